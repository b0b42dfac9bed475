// The ways something becomes a server ragdoll: a dying animated entity in its
// current pose and motion with the push of the killing blow, a model made into
// a ragdoll at a place, and a character pinned to an impaling prop.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseAnimating;
class CBaseEntity;
class CRagdollProp;
class CTakeDamageInfo;
class IPhysicsObject;

// A "prop_ragdoll" replacing the entity, posed and moving as it is; with use
// retirement (and unless the entity dissolves) it joins the retirement list.
CBaseEntity *CreateServerRagdoll(CBaseAnimating *pAnimating, int forceBone, const CTakeDamageInfo &info,
								 int collisionGroup, bool useLRURetirement);
// A "prop_ragdoll" of the model at the place, posed as the owner's bones.
CBaseEntity *CreateRagdollFromModelName(CBaseAnimating *pOwner, const char *pszModelName, const Vector &origin,
										const QAngle &angles, int collisionGroup);
// A "prop_ragdoll_attached" of the source, the element of its pin bone pinned
// at the world point to the parent's physics object, where the pin point in
// that object's space lies.
CBaseEntity *CreateRagdollPropAttached(CBaseAnimating *pSource, const Vector &forceVector, int forceBone,
									   int collisionGroup, IPhysicsObject *pParentObject, CBaseEntity *pParentEntity,
									   int parentBoneIndex, const Vector &pinWorld, int sourcePinBone,
									   const Vector &pinParentSpace);
// Every attached ragdoll among the entity's children lets go at its next physics update.
void DetachAttachedRagdollsForEntity(CBaseEntity *pEntity);
// The entity lets go at its next physics update when it is an attached ragdoll.
void DetachAttachedRagdoll(CBaseEntity *pEntity);
// The attached ragdolls among the entity's children let go at once: the entity
// is going, and its children would go with it.
void ReleaseAttachedRagdolls(CBaseEntity *pEntity);
