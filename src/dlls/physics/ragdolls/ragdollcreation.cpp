/*
 * Builds server ragdolls from posed models and makes pinned ones let go. The three creation
 * functions follow one course: create the entity without spawning it, give it a model and
 * sequence, set up the bone matrices, and hand those to the ragdoll's own build method.
 * CreateServerRagdoll also passes a second pose, moved on by the source's velocity, from which the
 * ragdoll gets its starting motion. The release functions look for attached ragdolls among an
 * entity's children and either mark them for a later detach or detach them within the call.
 */
#include "dlls/physics/ragdolls/ragdollcreation.h"

#include "dlls/effects/entitydissolve.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/ragdolls/ragdollprop.h"
#include "dlls/physics/ragdolls/ragdollpropattached.h"
#include "game_shared/physics/ragdollretirement.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiomodelproperties.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int RAGDOLLCREATE_BONE_MASK = 0x7FF00;
constexpr float RAGDOLLCREATE_DT = 0.1f;
constexpr int RAGDOLLCREATE_EFL_NO_DISSOLVE = 0x08000000;
constexpr int RAGDOLLCREATE_MAX_HITBOXES = 128;
constexpr float RAGDOLLCREATE_MIN_MASS = 1.0f;
constexpr float RAGDOLLCREATE_MAX_MASS = 10000.0f;

// The ragdoll takes the source's animation state, reset for ragdoll use.
void RagdollCreateCopyAnimation(CRagdollProp *pRagdoll, CBaseAnimating *pSource)
{
	pRagdoll->CopyAnimationFrom(pSource);
	pRagdoll->SetAnimTime(CurrentTime());
	pRagdoll->SetPlaybackRate(0.0f);
	pRagdoll->SetCycle(0.0f);
	const int sequence = pRagdoll->SelectRagdollDeathSequence();
	// A negative result means no sequence was chosen, and sequence 0 stands in for it.
	pRagdoll->ResetSequence(sequence < 0 ? 0 : sequence);
}

// The bone count of the entity's model, at most the studio limit.
int RagdollCreateBoneCount(CBaseAnimating *pAnimating)
{
	const StudioHeader_t *pStudioHdr = pAnimating->GetStudioHeader();
	// Capped because the callers' matrix arrays hold MAX_POSED_BONES entries. Without a model the
	// count is 0, and no bones are copied or moved.
	return pStudioHdr ? std::min(pStudioHdr->m_nBones, MAX_POSED_BONES) : 0;
}

// The element the bone moves with, the model's physics bone; -1 for one the
// ragdoll does not have.
int RagdollCreateElementForBone(const RagdollObjectList &ragdoll, CBaseAnimating *pAnimating, int bone)
{
	const int element = pAnimating->GetPhysicsBone(bone);
	return element >= 0 && element < ragdoll.listCount ? element : -1;
}

// Pushes the elements of the hitboxes at or below the damage's height, each by
// the share of the force its mass is of the model's.
void RagdollCreatePushLowerLimbs(CRagdollProp *pRagdoll, CBaseAnimating *pAnimating, const CTakeDamageInfo &info)
{
	int hitboxes[RAGDOLLCREATE_MAX_HITBOXES];
	// The plane faces straight down, so its distance is the negated height. For damage at height
	// 40, a point at height 30 gives -30, which is more than -40, and so lies in front.
	const int count = pAnimating->GetHitboxesInFront(hitboxes, RAGDOLLCREATE_MAX_HITBOXES, Vector(0.0f, 0.0f, -1.0f),
													 -info.GetDamagePosition().z);
	const StudioHeader_t *pStudioHdr = pAnimating->GetStudioHeader();
	// The lower bound keeps the division below away from zero when the model is missing or states
	// no mass.
	const float modelMass = std::clamp(pStudioHdr ? Studio_GetMass(*pStudioHdr) : 0.0f, RAGDOLLCREATE_MIN_MASS,
									   RAGDOLLCREATE_MAX_MASS);
	RagdollObjectList &ragdoll = pRagdoll->GetRagdoll();
	for (int i = 0; i < count; ++i)
	{
		const int element = RagdollCreateElementForBone(ragdoll, pAnimating, pAnimating->GetHitboxBone(hitboxes[i]));
		if (element < 0)
			continue;
		IPhysicsObject *pObject = ragdoll.list[element].pObject;
		if (!pObject)
			continue;
		Vector centre;
		pObject->LocalToWorld(&centre, pObject->GetMassCenterLocalSpace());
		// An element of mass 10 in a model of mass 80 takes an eighth of the force. Applying it at
		// the mass centre adds no spin of its own. An element with several of these hitboxes is
		// pushed once for each.
		pObject->ApplyForceOffset(info.GetDamageForce() * (pObject->GetMass() / modelMass), centre);
	}
}
} // namespace

CBaseEntity *CreateServerRagdoll(CBaseAnimating *pAnimating, int forceBone, const CTakeDamageInfo &info,
								 int collisionGroup, bool useLRURetirement)
{
	if (!pAnimating)
		return nullptr;
	// An entity with a physics shadow is first moved to where the shadow stands, so that the
	// ragdoll starts from there. If no shadow position is given, the origin stays as it is.
	if (IPhysicsObject *pPhysics = pAnimating->GetPhysicsObject())
	{
		Vector position;
		if (pPhysics->GetShadowPosition(&position, nullptr))
			pAnimating->SetAbsOrigin(position);
	}
	// The origin may just have changed, and both the ragdoll's position and the bones below are
	// taken from the absolute one.
	pAnimating->CalcAbsolutePosition();
	auto *pRagdoll = static_cast<CRagdollProp *>(
		CBaseEntity::CreateNoSpawn("prop_ragdoll", pAnimating->GetAbsOrigin(), QAngle(0.0f, 0.0f, 0.0f)));
	if (!pRagdoll)
		return nullptr;
	RagdollCreateCopyAnimation(pRagdoll, pAnimating);
	if (pAnimating->GetEFlags() & RAGDOLLCREATE_EFL_NO_DISSOLVE)
		pRagdoll->AddEFlags(RAGDOLLCREATE_EFL_NO_DISSOLVE);
	pRagdoll->SetKiller(info.GetInflictor());
	pRagdoll->SetSourceClassName(pAnimating->GetClassname());

	Matrix3x4 prevBones[MAX_POSED_BONES];
	Matrix3x4 currentBones[MAX_POSED_BONES];
	// This goes before SetupBones because the mask limits which bones that call computes; the
	// others keep the matrices put here.
	RagdollBonesAtEntity(*pAnimating, prevBones);
	pAnimating->SetupBones(prevBones, RAGDOLLCREATE_BONE_MASK);
	const int boneCount = RagdollCreateBoneCount(pAnimating);
	std::copy(prevBones, prevBones + boneCount, currentBones);
	const Vector velocity = pAnimating->GetAbsVelocity();
	// Only the translation column moves: at 200 units per second each bone lies 20 units further
	// on after the 0.1 seconds. With no velocity the two poses stay equal.
	if (velocity != Vector(0.0f, 0.0f, 0.0f))
	{
		for (int i = 0; i < boneCount; ++i)
		{
			Vector origin;
			GetMatrixColumn(currentBones[i], 3, origin);
			SetMatrixColumn(origin + velocity * RAGDOLLCREATE_DT, 3, currentBones[i]);
		}
	}

	// For an NPC hit by a vehicle the build gets no force and no force bone; the push is then
	// spread over the elements at or below the point of damage. This must follow the build, which
	// makes the elements to push.
	if ((info.GetDamageType() & DMG_VEHICLE) && pAnimating->IsNPC())
	{
		pRagdoll->BuildRagdollFromModel(Vector(0.0f, 0.0f, 0.0f), -1, Vector(0.0f, 0.0f, 0.0f), prevBones,
										currentBones, RAGDOLLCREATE_DT, collisionGroup, true);
		RagdollCreatePushLowerLimbs(pRagdoll, pAnimating, info);
	}
	else
	{
		pRagdoll->BuildRagdollFromModel(info.GetDamageForce(), forceBone, info.GetDamagePosition(), prevBones,
										currentBones, RAGDOLLCREATE_DT, collisionGroup, true);
	}

	// The dissolve test comes first, so a ragdoll of a dissolving source never joins the
	// retirement list, even when CreateFrom yields nothing. The flag and start time are copied
	// only once the effect exists.
	if (pAnimating->GetFlags() & FL_BEING_DISSOLVED)
	{
		if (CEntityDissolve::CreateFrom(pRagdoll, pAnimating))
		{
			pRagdoll->AddFlag(FL_BEING_DISSOLVED);
			pRagdoll->m_flDissolveStartTime = pAnimating->m_flDissolveStartTime;
		}
	}
	else if (useLRURetirement)
	{
		pRagdoll->AddSpawnFlags(CRagdollProp::kRagdollFlagUseLruRetirement);
		RagdollRetirement().MarkMostRecent(pRagdoll);
	}
	pRagdoll->SetCollisionBounds(pAnimating->CollisionProp()->OBBMins(), pAnimating->CollisionProp()->OBBMaxs());
	return pRagdoll;
}

CBaseEntity *CreateRagdollFromModelName(CBaseAnimating *pOwner, const char *pszModelName, const Vector &origin,
										const QAngle &angles, int collisionGroup)
{
	auto *pRagdoll = static_cast<CRagdollProp *>(CBaseEntity::CreateNoSpawn("prop_ragdoll", origin, angles, pOwner));
	if (!pRagdoll)
		return nullptr;
	// The name goes in as a key value and is read back for SetModel; a null name becomes an empty
	// string.
	pRagdoll->KeyValue("model", pszModelName ? pszModelName : "");
	pRagdoll->SetModel(STRING(pRagdoll->GetModelName()));
	pRagdoll->ResetSequence(0);
	Matrix3x4 bones[MAX_POSED_BONES];
	// The ragdoll is a child of the owner only while its bones are set up, so that it can take the
	// owner's pose; it must be free again before the physics bodies are built.
	if (pOwner)
		pRagdoll->SetParent(pOwner);
	RagdollBonesAtEntity(*pRagdoll, bones);
	pRagdoll->SetupBones(bones, RAGDOLLCREATE_BONE_MASK);
	if (pOwner)
		pRagdoll->SetParent(nullptr);
	// The same pose is passed twice and the force is zero, so the ragdoll starts without motion.
	pRagdoll->BuildRagdollFromModel(Vector(0.0f, 0.0f, 0.0f), -1, Vector(0.0f, 0.0f, 0.0f), bones, bones,
									RAGDOLLCREATE_DT, collisionGroup, true);
	return pRagdoll;
}

CBaseEntity *CreateRagdollPropAttached(CBaseAnimating *pSource, const Vector &forceVector, int forceBone,
									   int collisionGroup, IPhysicsObject *pParentObject, CBaseEntity *pParentEntity,
									   int parentBoneIndex, const Vector &pinWorld, int sourcePinBone,
									   const Vector &pinParentSpace)
{
	// The pin needs a physics object to hold on to, so without one nothing is created. The parent
	// entity is not checked here.
	if (!pSource || !pParentObject)
		return nullptr;
	pSource->CalcAbsolutePosition();
	auto *pRagdoll = static_cast<CRagdollPropAttached *>(
		CBaseEntity::CreateNoSpawn("prop_ragdoll_attached", pSource->GetAbsOrigin(), QAngle(0.0f, 0.0f, 0.0f)));
	if (!pRagdoll)
		return nullptr;
	RagdollCreateCopyAnimation(pRagdoll, pSource);
	Matrix3x4 bones[MAX_POSED_BONES];
	RagdollBonesAtEntity(*pSource, bones);
	pSource->SetupBones(bones, RAGDOLLCREATE_BONE_MASK);
	// Pin bones of 0 or below map to element 0 without asking the model.
	const int element = sourcePinBone > 0 ? pSource->GetPhysicsBone(sourcePinBone) : 0;
	pRagdoll->InitRagdollAttached(pParentObject, forceVector, forceBone, bones, collisionGroup, pParentEntity,
								  parentBoneIndex, element, pinWorld, pinParentSpace);
	return pRagdoll;
}

namespace
{
// The attached ragdolls among the entity's children, in child order, gathered
// first: letting go changes the child list.
std::vector<CRagdollPropAttached *> AttachedRagdollsOf(CBaseEntity *pEntity)
{
	std::vector<CRagdollPropAttached *> attached;
	for (CBaseEntity *pChild = pEntity ? pEntity->FirstMoveChild() : nullptr; pChild; pChild = pChild->NextMovePeer())
	{
		if (auto *pRagdoll = dynamic_cast<CRagdollPropAttached *>(pChild))
			attached.push_back(pRagdoll);
	}
	return attached;
}
} // namespace

void DetachAttachedRagdollsForEntity(CBaseEntity *pEntity)
{
	const std::vector<CRagdollPropAttached *> attached = AttachedRagdollsOf(pEntity);
	// Marks from the last child to the first, the reverse of the order in which
	// ReleaseAttachedRagdolls detaches.
	for (auto it = attached.rbegin(); it != attached.rend(); ++it)
		(*it)->MarkForDetach();
}

void ReleaseAttachedRagdolls(CBaseEntity *pEntity)
{
	for (CRagdollPropAttached *pRagdoll : AttachedRagdollsOf(pEntity))
		pRagdoll->Detach();
}

void DetachAttachedRagdoll(CBaseEntity *pEntity)
{
	// The cast fails for null and for other entities, which are ignored.
	if (auto *pAttached = dynamic_cast<CRagdollPropAttached *>(pEntity))
		pAttached->MarkForDetach();
}
