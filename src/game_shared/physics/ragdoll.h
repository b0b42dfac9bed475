// A ragdoll's physics: one rigid object per solid of a studio model's collision
// text, each riding on one bone, joined child to parent by ragdoll constraints
// in one constraint group; what a ragdoll entity builds, starts, updates and
// frees through.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

class CPhysCollisionSet;
class IPhysicsConstraint;
class IPhysicsConstraintGroup;
class IPhysicsEnvironment;
class IPhysicsObject;
class CBaseEntity;
struct StudioHeader_t;

// The most elements one ragdoll holds; a model with more solids builds none.
constexpr int RAGDOLL_MAX_ELEMENTS = 48;

struct RagdollElement
{
	// The element's bone origin in the parent element's bone frame (reference pose).
	Vector originParentSpace{0.0f, 0.0f, 0.0f};
	IPhysicsObject *pObject = nullptr;
	// The joint to the parent element; null for the root.
	IPhysicsConstraint *pConstraint = nullptr;
	// -1 for the root.
	int parentIndex = -1;
};

// Joint friction animated over time, as the model's "animatedfriction" block
// gives it.
struct RagdollFrictionRamp
{
	float timeIn = 0.0f;
	float timeOut = 0.0f;
	float timeHold = 0.0f;
	int frictionMin = 0;
	int frictionMax = 0;
};

struct RagdollObjectList
{
	int listCount = 0;
	IPhysicsConstraintGroup *pGroup = nullptr;
	// In creation order; element 0 is the root.
	RagdollElement list[RAGDOLL_MAX_ELEMENTS];
	// The model bone of each element.
	int boneIndex[RAGDOLL_MAX_ELEMENTS] = {};
	RagdollFrictionRamp frictionRamp;
};

// What one build is made from.
struct RagdollBuildParams
{
	// The entity owning the objects (each object's game data).
	void *pGameData = nullptr;
	// The model's solids and collision text.
	const CPhysCollisionSet *pCollide = nullptr;
	const StudioHeader_t *pStudioHdr = nullptr;
	// Keys the collision rules shared by every ragdoll of the model.
	int modelIndex = -1;
	// The initial push: where and how hard, and the element taking its full
	// force (-1 or out of range for none).
	Vector forcePosition{0.0f, 0.0f, 0.0f};
	Vector forceVector{0.0f, 0.0f, 0.0f};
	int forceBoneIndex = -1;
	// Bone-to-world matrices, one per model bone, a step before the current pose
	// and of the current pose, and the seconds between them.
	const Matrix3x4 *pPrevBones = nullptr;
	const Matrix3x4 *pCurrentBones = nullptr;
	float boneDt = 0.0f;
	// Scales every joint's friction torque when above 0.
	float jointFrictionScale = 0.0f;
};

// Fills the list from the collision text: objects placed at their bones'
// current matrices, joints, collision rules and the friction ramp. An empty
// list for a missing collision set or one of more than RAGDOLL_MAX_ELEMENTS solids.
void RagdollCreateObjects(IPhysicsEnvironment *pEnvironment, RagdollObjectList &ragdoll,
						  const RagdollBuildParams &params);
// The objects, the initial push and the animation's velocity; false when no
// element was made.
bool RagdollBuild(RagdollObjectList &ragdoll, const RagdollBuildParams &params, IPhysicsEnvironment *pEnvironment);
// Sets up the collision rules shared by every ragdoll of the model, once.
void RagdollApplyCollisionRules(const RagdollObjectList &ragdoll, const CPhysCollisionSet *pCollide, int modelIndex);
// Applies the collision rules and lets the objects and the joints simulate.
void RagdollStart(RagdollObjectList &ragdoll, const CPhysCollisionSet *pCollide, int modelIndex, bool forceWake);
// The list's count held within 0..RAGDOLL_MAX_ELEMENTS: a count a save gave
// is not checked before the restore ends, and a walk of the list must not
// leave it.
int RagdollElementCount(const RagdollObjectList &ragdoll);
// Destroys the joints, objects and group of the elements within the list's
// count (as RagdollElementCount holds it) and empties the list.
void RagdollFreeObjects(RagdollObjectList &ragdoll);
// True when every element's object sleeps (and for an empty list).
bool RagdollAllAsleep(const RagdollObjectList &ragdoll);
// Whether an element may hang from the parent element: parents come before
// their children, so that the parent's bone is set before the child's is.
bool RagdollParentPrecedes(int parentIndex, int childIndex);
// Writes the element's object into its bone; a child hangs exactly at its joint
// on the parent bone already in the set. False when the element has no bone,
// no object or a bone outside the model's range.
bool RagdollObjectToBoneMatrix(const RagdollObjectList &ragdoll, Matrix3x4 *pBoneToWorld, int element);
// Makes a restored list whole: it ends before the first element without an
// object or with a bone out of range (the objects and joints restored past it
// are destroyed, the root's object excepted), and a parent that does not come
// before its child becomes none, its joint destroyed. False when anything had
// to go.
bool RagdollKeepWholeElements(RagdollObjectList &ragdoll);
// Puts back to their joints the elements that went through solid.
void RagdollRepairSeparation(RagdollObjectList &ragdoll, CBaseEntity *pOwner);
// Adds the velocity of the animation between the two bone sets to every element.
void RagdollAddAnimationVelocity(RagdollObjectList &ragdoll, const Matrix3x4 *pPrevBones,
								 const Matrix3x4 *pCurrentBones, float dt);
// Adds the velocity each element's delta transform stands for.
void RagdollAddDeltaVelocity(RagdollObjectList &ragdoll, const Matrix3x4 *pDeltaTransforms);
// The world box of every element's shape, grown from the origin.
void RagdollExactBounds(const RagdollObjectList &ragdoll, const Vector &origin, Vector &mins, Vector &maxs);
// The bone of each solid of the collision text (-1 for an unknown name), at
// most RAGDOLL_MAX_ELEMENTS; the number listed.
int RagdollListBoneIndices(int *pBoneIndices, const StudioHeader_t &studioHdr, const CPhysCollisionSet *pCollide);
// Reads the model's "animatedfriction" blocks into the list's friction ramp
// (the environment is not consulted).
void RagdollReadFrictionRamp(IPhysicsEnvironment *pEnvironment, RagdollObjectList &ragdoll, int modelIndex);
