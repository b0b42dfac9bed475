// A ragdoll's objects, joints and rules made from the model's collision text,
// and the push and animation velocity it starts with.
#include "game_shared/physics/ragdoll.h"

#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/physics/ragdollphysicsservices.h"
#include "game_shared/physics/ragdollkeyhandlers.h"
#include "game_shared/physics/ragdollrules.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studiobonetransforms.h"
#include "game_shared/studio/studiobonevelocities.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicskeys.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <strings.h>

namespace
{
// What the blocks of one build share.
struct RagdollCreateContext
{
	IPhysicsEnvironment *pEnvironment;
	// A reference to the caller's list, so the context must not outlive the build that made it.
	RagdollObjectList &ragdoll;
	const RagdollBuildParams &params;
	const char *pszModelName;
	// Solids in the collision set, which bounds a solid block's index; the list's listCount counts
	// the elements made so far and can be lower.
	int solidCount;
};

// Tries the named surface, then "default", then index 0, so the result is never negative.
int RagdollCreateSurfaceIndex(const char *pszSurfaceProp)
{
	int index = PhysSurfaceIndex(pszSurfaceProp);
	if (index < 0)
		index = PhysSurfaceIndex("default");
	return index < 0 ? 0 : index;
}

void RagdollCreateTeleportToBone(IPhysicsObject *pObject, const RagdollBuildParams &params, int bone)
{
	// Without a starting pose the object stays at the world origin, where it was created.
	if (!params.pCurrentBones)
		return;
	const Matrix3x4 &boneToWorld = params.pCurrentBones[bone];
	QAngle angles;
	Vector origin;
	Matrix3x4ToAngles(boneToWorld, angles);
	GetMatrixColumn(boneToWorld, 3, origin);
	pObject->SetPosition(origin, angles, true);
}

void RagdollCreateSolid(RagdollCreateContext &context, IQPhysicsKeyParser &parser)
{
	physsoliddesc_t solid;
	if (!parser.ReadSolid(&solid, &PhysSolidSetDefaults()))
		return;
	// The element limit is tested here too, because the text may hold more solid blocks than the
	// set has solids, for example by repeating an index, and the list array has a fixed size.
	if (solid.index < 0 || solid.index >= context.solidCount || context.ragdoll.listCount >= RAGDOLL_MAX_ELEMENTS)
		return;
	const int bone = Studio_BoneIndexForName(*context.params.pStudioHdr, solid.name);
	if (bone < 0)
	{
		Msg("CRagdollProp::CreateObjects:  Couldn't Lookup Bone %s\n", solid.name);
		return;
	}
	const CPhysCollide *pCollide = physcollision->CollisionSetFindSolid(context.params.pCollide, solid.index);
	if (!pCollide)
		return;
	solid.params.pGameData = context.params.pGameData;
	solid.params.pName = context.pszModelName;
	solid.params.rotInertiaLimit = 0.1f;
	const physobjectdesc_t desc = PhysObjectDescOf(solid, RagdollCreateSurfaceIndex(solid.surfaceprop));
	IPhysicsObject *pObject =
		context.pEnvironment->CreatePolyObject(pCollide, Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f), &desc, false);
	if (!pObject)
		return;
	RagdollCreateTeleportToBone(pObject, context.params, bone);
	RagdollObjectList &ragdoll = context.ragdoll;
	// The number is taken only once the object exists, so a skipped solid leaves no empty entry
	// and the entries below listCount all have an object and a bone during the build.
	const int element = ragdoll.listCount++;
	ragdoll.list[element].pObject = pObject;
	ragdoll.list[element].parentIndex = -1;
	ragdoll.boneIndex[element] = bone;
	pObject->SetGameIndex(static_cast<unsigned short>(element));
}

// The child bone's frame in its parent bone's space, which the joint holds:
// from the bind pose, or, when a damaged model file gives either bone no rigid
// bind pose, from the pose the ragdoll starts in. False, with a warning, when
// neither gives one.
bool RagdollCreateJointFrame(const RagdollCreateContext &context, const ragdolljointdesc_t &joint, Matrix3x4 &frame)
{
	const StudioHeader_t &model = *context.params.pStudioHdr;
	const int childBone = context.ragdoll.boneIndex[joint.childIndex];
	const int parentBone = context.ragdoll.boneIndex[joint.parentIndex];
	// The child is tested first, so when both bones are damaged the warnings name the child only.
	int damagedBone = -1;
	if (!Studio_BoneHasRigidBindPose(model, childBone))
		damagedBone = childBone;
	else if (!Studio_BoneHasRigidBindPose(model, parentBone))
		damagedBone = parentBone;
	if (damagedBone < 0)
	{
		Studio_BoneToBoneTransform(model, childBone, parentBone, frame);
		return true;
	}
	const Matrix3x4 *pBones = context.params.pCurrentBones;
	// The fallback frame is computed from both starting matrices, so one that is not rigid would
	// carry its damage into the joint.
	if (!pBones || !Studio_IsRigidTransform(pBones[childBone]) || !Studio_IsRigidTransform(pBones[parentBone]))
	{
		DevWarning("Ragdoll %s: bone %s has no rigid bind pose and the starting pose gives none either; constraint "
				   "%d -> %d ignored\n",
				   context.pszModelName, model.Bone(damagedBone).Name(), joint.childIndex, joint.parentIndex);
		return false;
	}
	DevWarning("Ragdoll %s: bone %s has no rigid bind pose; constraint %d -> %d takes its frame from the starting "
			   "pose\n",
			   context.pszModelName, model.Bone(damagedBone).Name(), joint.childIndex, joint.parentIndex);
	// World-to-parent times child-to-world gives child-to-parent. With an unrotated parent at (10,
	// 0, 0) and a child at (10, 0, 5), the frame's origin becomes (0, 0, 5).
	Matrix3x4 worldToParent;
	InvertMatrix3x4(pBones[parentBone], worldToParent);
	ConcatMatrices3x4(worldToParent, pBones[childBone], frame);
	return true;
}

void RagdollCreateJoint(RagdollCreateContext &context, IQPhysicsKeyParser &parser)
{
	ragdolljointdesc_t joint;
	if (!parser.ReadRagdollJoint(&joint, nullptr))
		return;
	// Tested before the sign check, so a joint with both indices at -1 is reported here, while one
	// with a single negative index is dropped without a message.
	if (joint.parentIndex == joint.childIndex)
	{
		DevMsg(1, "Bogus constraint on ragdoll %s\n", context.pszModelName);
		return;
	}
	if (joint.parentIndex < 0 || joint.childIndex < 0)
		return;
	RagdollObjectList &ragdoll = context.ragdoll;
	// The indices are held against the elements made so far, so a joint block has to come after
	// the solid blocks it refers to.
	if (joint.parentIndex >= ragdoll.listCount || joint.childIndex >= ragdoll.listCount)
	{
		DevWarning("Ragdoll %s: constraint %d -> %d names an element outside 0..%d; ignored\n", context.pszModelName,
				   joint.childIndex, joint.parentIndex, ragdoll.listCount - 1);
		return;
	}
	if (!RagdollParentPrecedes(joint.parentIndex, joint.childIndex))
	{
		DevWarning("Ragdoll %s: constraint %d -> %d has its parent after its child; ignored\n", context.pszModelName,
				   joint.childIndex, joint.parentIndex);
		return;
	}
	// The frame is worked out before the child is changed, so a failure leaves any earlier parent
	// and joint of that child as they were.
	if (!RagdollCreateJointFrame(context, joint, joint.constraintToAttached))
		return;
	RagdollElement &child = ragdoll.list[joint.childIndex];
	const RagdollElement &parent = ragdoll.list[joint.parentIndex];
	child.parentIndex = joint.parentIndex;
	// A scale of 0 or below keeps the model's own torques; a scale of 0.5 turns a torque of 8 into
	// 4.
	if (context.params.jointFrictionScale > 0.0f)
	{
		for (jointaxislimit_t &axis : joint.axes)
			axis.torque *= context.params.jointFrictionScale;
	}
	// The frame's translation is the child's bone origin in parent space, the point
	// RagdollRepairSeparation later measures the limb against.
	GetMatrixColumn(joint.constraintToAttached, 3, child.originParentSpace);
	// The joint sits at the child's own origin with the child's axes, so the child's side is the
	// identity and the whole offset lies on the parent's side.
	SetIdentityMatrix3x4(joint.constraintToReference);
	// A later joint of the same child takes the place of the earlier one.
	if (child.pConstraint)
		context.pEnvironment->DestroyConstraint(child.pConstraint);
	child.pConstraint =
		context.pEnvironment->CreateRagdollConstraint(child.pObject, parent.pObject, ragdoll.pGroup, joint);
}

void RagdollCreateCollisionRules(RagdollCreateContext &context, IQPhysicsKeyParser &parser)
{
	// The count is taken when the block is met, so pairs naming elements whose solid blocks come
	// later fall outside it and are ignored.
	const int count = context.ragdoll.listCount;
	CRagdollCollisionRules rules(RagdollFindOrCreatePairRules(context.params.modelIndex, count), count,
								 context.pszModelName);
	parser.ReadCustom(nullptr, &rules);
}
} // namespace

// Makes everything in one pass over the text, block by block in file order; joints and collision
// rules therefore see only the elements made before them.
void RagdollCreateObjects(IPhysicsEnvironment *pEnvironment, RagdollObjectList &ragdoll,
						  const RagdollBuildParams &params)
{
	// This overwrites the pointers without destroying anything, so a list that still owns objects
	// has to go through RagdollFreeObjects first.
	ragdoll = RagdollObjectList();
	if (!params.pCollide || !params.pStudioHdr || !pEnvironment || !physcollision)
		return;
	const int solidCount = physcollision->CollisionSetSolidCount(params.pCollide);
	const char *pszModelName = params.pStudioHdr->ModelName();
	if (solidCount > RAGDOLL_MAX_ELEMENTS)
	{
		DevWarning("Ragdoll %s: %d solids, more than %d; no ragdoll physics\n", pszModelName, solidCount,
				   RAGDOLL_MAX_ELEMENTS);
		return;
	}
	IQPhysicsKeyParser *pParser = physcollision->CreateKeyParser(physcollision->CollisionSetText(params.pCollide),
																 pszModelName);
	// The group exists before the first joint, which is created into it. It is made even if no
	// solid yields an element, so a caller can get an empty list with a group; RagdollBuild
	// destroys it in that case.
	ragdoll.pGroup = pEnvironment->CreateConstraintGroup(RagdollConstraintGroupParams());
	RagdollCreateContext context{pEnvironment, ragdoll, params, pszModelName, solidCount};
	CRagdollAnimatedFriction friction(ragdoll);
	// Each branch has to consume its block, unknown ones by skipping, or the parser would not
	// reach the end.
	while (!pParser->IsFinished())
	{
		const char *pszBlock = pParser->GetCurrentBlockName();
		if (!strcasecmp(pszBlock, "solid"))
			RagdollCreateSolid(context, *pParser);
		else if (!strcasecmp(pszBlock, "ragdollconstraint"))
			RagdollCreateJoint(context, *pParser);
		else if (!strcasecmp(pszBlock, "collisionrules"))
			RagdollCreateCollisionRules(context, *pParser);
		else if (!strcasecmp(pszBlock, "animatedfriction"))
			pParser->ReadCustom(nullptr, &friction);
		else
			pParser->SkipBlock();
	}
	physcollision->DestroyKeyParser(pParser);
}

void RagdollAddAnimationVelocity(RagdollObjectList &ragdoll, const Matrix3x4 *pPrevBones,
								 const Matrix3x4 *pCurrentBones, float dt)
{
	// Either pose missing means there is no motion to derive, and the objects keep the velocities
	// they have.
	if (!pPrevBones || !pCurrentBones)
		return;
	for (int i = 0; i < ragdoll.listCount; ++i)
	{
		const int bone = ragdoll.boneIndex[i];
		Vector linear, angular;
		Studio_BoneVelocities(pPrevBones[bone], pCurrentBones[bone], dt, linear, angular);
		Vector localLinear, localAngular;
		// The velocity is turned into the bone's frame and then out through the object's own
		// orientation. When the object stands exactly as its bone, as after a build from the
		// current pose, the two turns cancel and the original world velocity remains.
		InverseRotateVector(linear, pCurrentBones[bone], localLinear);
		InverseRotateVector(angular, pCurrentBones[bone], localAngular);
		Vector worldLinear, worldAngular;
		IPhysicsObject *pObject = ragdoll.list[i].pObject;
		pObject->LocalToWorldVector(&worldLinear, localLinear);
		pObject->LocalToWorldVector(&worldAngular, localAngular);
		pObject->AddVelocity(&worldLinear, &worldAngular);
	}
}

// Order matters: objects first, then the push, which needs their masses and positions, then the
// animation's velocity, which is added to what the objects already have.
bool RagdollBuild(RagdollObjectList &ragdoll, const RagdollBuildParams &params, IPhysicsEnvironment *pEnvironment)
{
	RagdollCreateObjects(pEnvironment, ragdoll, params);
	if (!ragdoll.listCount)
	{
		// A build without elements leaves nothing behind in the environment.
		if (ragdoll.pGroup)
			pEnvironment->DestroyConstraintGroup(ragdoll.pGroup);
		ragdoll.pGroup = nullptr;
		return false;
	}
	float totalMass = 0.0f;
	for (int i = 0; i < ragdoll.listCount; ++i)
		totalMass += ragdoll.list[i].pObject->GetMass();
	// Keeps the division below away from zero. A ragdoll lighter than 1 in total spreads only part
	// of the force: at a mass of 0.5 the shares add up to half.
	if (totalMass <= 1.0f)
		totalMass = 1.0f;
	Vector forcePosition = params.forcePosition;
	const int forceBone = params.forceBoneIndex;
	const bool bForceBone = forceBone >= 0 && forceBone < ragdoll.listCount;
	// The struck element takes the full force at its centre, and its position replaces the given
	// one as the point where the others are pushed.
	if (bForceBone)
	{
		IPhysicsObject *pForced = ragdoll.list[forceBone].pObject;
		pForced->ApplyForceCenter(params.forceVector);
		pForced->GetPosition(&forcePosition, nullptr);
	}
	// A position of exactly the world origin counts as no position, and the spread push is
	// skipped.
	if (forcePosition != Vector(0.0f, 0.0f, 0.0f))
	{
		// Elements share the force by mass: one of mass 10 in a total of 80 gets an eighth. The
		// struck element is left out because it already took the whole force, though its mass
		// still counts in the total.
		for (int i = 0; i < ragdoll.listCount; ++i)
		{
			IPhysicsObject *pObject = ragdoll.list[i].pObject;
			pObject->SetGameFlags(pObject->GetGameFlags() | PHYSGAME_RAGDOLL_PART);
			if (i != forceBone)
				pObject->ApplyForceOffset(params.forceVector * (pObject->GetMass() / totalMass), forcePosition);
		}
	}
	RagdollAddAnimationVelocity(ragdoll, params.pPrevBones, params.pCurrentBones, params.boneDt);
	return true;
}
