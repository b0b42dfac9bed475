// A built ragdoll's life: starting it, its bones from its objects, the
// velocities added to it, its bounds and its end.
#include "game_shared/physics/ragdoll.h"

#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/physics/ragdollphysicsservices.h"
#include "game_shared/studio/studiobone.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>

namespace
{
bool BoneInRange(int bone)
{
	return bone >= 0 && bone < MAX_POSED_BONES;
}

void DestroyJoint(RagdollElement &element)
{
	// The pointer is cleared even when the environment is already gone, so a second call on the
	// same element does nothing.
	if (element.pConstraint && physenv)
		physenv->DestroyConstraint(element.pConstraint);
	element.pConstraint = nullptr;
}
} // namespace

void RagdollStart(RagdollObjectList &ragdoll, const CPhysCollisionSet *pCollide, int modelIndex, bool forceWake)
{
	// The pair rules are in place before any object has its collisions enabled below, so touching
	// neighbours do not start out colliding against the model's rules.
	RagdollApplyCollisionRules(ragdoll, pCollide, modelIndex);
	for (int i = 0; i < ragdoll.listCount; ++i)
	{
		IPhysicsObject *pObject = ragdoll.list[i].pObject;
		// The object carries its element number, which leads from a physics object back to its
		// place in the list.
		pObject->SetGameIndex(static_cast<unsigned short>(i));
		pObject->SetGameFlags(pObject->GetGameFlags() | PHYSGAME_ONE_OF_MANY);
		pObject->EnableCollisions(true);
		if (forceWake)
			pObject->Wake();
	}
	// The joints' group is activated last, once each object has its flags, collisions and, if
	// asked for, its wake.
	if (ragdoll.pGroup)
		ragdoll.pGroup->Activate();
}

int RagdollElementCount(const RagdollObjectList &ragdoll)
{
	// Keeps loops inside the fixed array when the stored count is out of range: -1 gives 0, and
	// anything above RAGDOLL_MAX_ELEMENTS gives that limit.
	return std::clamp(ragdoll.listCount, 0, RAGDOLL_MAX_ELEMENTS);
}

void RagdollFreeObjects(RagdollObjectList &ragdoll)
{
	if (!ragdoll.listCount)
		return;
	const int count = RagdollElementCount(ragdoll);
	// Joints are destroyed in a pass of their own, before the objects they connect: a joint may
	// hold an object that comes later in the list. The group follows when no listed joint is left.
	for (int i = 0; i < count; ++i)
		DestroyJoint(ragdoll.list[i]);
	for (int i = 0; i < count; ++i)
	{
		if (ragdoll.list[i].pObject && physenv)
			PhysDestroyObject(ragdoll.list[i].pObject);
		ragdoll.list[i].pObject = nullptr;
	}
	if (ragdoll.pGroup && physenv)
		physenv->DestroyConstraintGroup(ragdoll.pGroup);
	ragdoll.pGroup = nullptr;
	ragdoll.listCount = 0;
}

bool RagdollAllAsleep(const RagdollObjectList &ragdoll)
{
	for (int i = 0; i < ragdoll.listCount; ++i)
	{
		if (!ragdoll.list[i].pObject->IsAsleep())
			return false;
	}
	return true;
}

bool RagdollParentPrecedes(int parentIndex, int childIndex)
{
	// Parents have to come earlier in the list because bones are set in list order and a child
	// reads its parent's finished bone. Parent 2 with child 5 passes; parent 5 with child 5, or
	// parent -1, does not.
	return parentIndex >= 0 && parentIndex < childIndex;
}

bool RagdollObjectToBoneMatrix(const RagdollObjectList &ragdoll, Matrix3x4 *pBoneToWorld, int element)
{
	if (element < 0 || element >= ragdoll.listCount)
		return false;
	const int bone = ragdoll.boneIndex[element];
	const RagdollElement &item = ragdoll.list[element];
	if (!BoneInRange(bone) || !item.pObject)
		return false;
	// Rotation and position both come from the object at first. For a child the position is then
	// replaced by the joint's place in the parent's bone matrix, so bones stay attached even if
	// the solver let the objects drift apart. The parent's matrix must therefore have been written
	// before this call.
	item.pObject->GetPositionMatrix(&pBoneToWorld[bone]);
	if (item.parentIndex >= 0 && item.parentIndex < ragdoll.listCount &&
		BoneInRange(ragdoll.boneIndex[item.parentIndex]))
	{
		Vector jointPosition;
		TransformPoint(item.originParentSpace, pBoneToWorld[ragdoll.boneIndex[item.parentIndex]], jointPosition);
		SetMatrixColumn(jointPosition, 3, pBoneToWorld[bone]);
	}
	return true;
}

bool RagdollKeepWholeElements(RagdollObjectList &ragdoll)
{
	const int count = RagdollElementCount(ragdoll);
	int whole = 0;
	// Stops at the first element without an object or a usable bone. With five elements and no
	// object at 2, only 0 and 1 are kept, even if 3 and 4 are whole.
	while (whole < count && ragdoll.list[whole].pObject && BoneInRange(ragdoll.boneIndex[whole]))
		++whole;
	// Compared with the raw count, not the clamped one, so a count that was out of range also
	// reports false.
	bool bKept = whole == ragdoll.listCount;
	ragdoll.listCount = whole;
	// A restore brings back every element's object and joint the save holds:
	// those past the kept list go now, as nothing else would free them. The
	// root's object is its entity's own.
	for (int i = whole; i < RAGDOLL_MAX_ELEMENTS; ++i)
	{
		RagdollElement &element = ragdoll.list[i];
		DestroyJoint(element);
		if (i > 0 && element.pObject && physenv)
			PhysDestroyObject(element.pObject);
		if (i > 0)
			element.pObject = nullptr;
	}
	for (int i = 0; i < whole; ++i)
	{
		RagdollElement &element = ragdoll.list[i];
		if (element.parentIndex != -1 && !RagdollParentPrecedes(element.parentIndex, i))
		{
			// Its joint held it to an element that is gone, to itself or to one
			// whose bone would be set after its own.
			DestroyJoint(element);
			element.parentIndex = -1;
			bKept = false;
		}
	}
	return bKept;
}

void RagdollAddDeltaVelocity(RagdollObjectList &ragdoll, const Matrix3x4 *pDeltaTransforms)
{
	if (!pDeltaTransforms)
		return;
	for (int i = 0; i < ragdoll.listCount; ++i)
	{
		Matrix3x4 inverse;
		// The matrices are indexed by element, not by bone. Each is inverted, and the inverse's
		// translation and rotation are then used as linear and angular velocity in the object's
		// own space.
		InvertMatrix3x4(pDeltaTransforms[i], inverse);
		Quaternion rotation;
		Vector linear;
		Matrix3x4ToQuaternionOrigin(inverse, rotation, linear);
		Vector axis;
		float degrees = 0.0f;
		QuaternionToAxisAngle(rotation, axis, degrees);
		// Brings the angle into the range above -180 up to 180, so the object turns the short way:
		// 350 degrees become -10, and -180 becomes 180.
		while (degrees > 180.0f)
			degrees -= 360.0f;
		while (degrees <= -180.0f)
			degrees += 360.0f;
		const Vector angular = axis * degrees;
		Vector worldLinear, worldAngular;
		IPhysicsObject *pObject = ragdoll.list[i].pObject;
		// AddVelocity is given world vectors, so both local velocities are turned by the object's
		// present orientation first.
		pObject->LocalToWorldVector(&worldLinear, linear);
		pObject->LocalToWorldVector(&worldAngular, angular);
		pObject->AddVelocity(&worldLinear, &worldAngular);
	}
}

void RagdollExactBounds(const RagdollObjectList &ragdoll, const Vector &origin, Vector &mins, Vector &maxs)
{
	// Both corners start at the origin, so the box contains it even when no element widens the
	// bounds.
	mins = origin;
	maxs = origin;
	if (!physcollision)
		return;
	for (int i = 0; i < ragdoll.listCount; ++i)
	{
		const IPhysicsObject *pObject = ragdoll.list[i].pObject;
		Vector position;
		QAngle angles;
		pObject->GetPosition(&position, &angles);
		Vector shapeMins, shapeMaxs;
		physcollision->CollideGetAABB(&shapeMins, &shapeMaxs, pObject->GetCollide(), position, angles);
		for (int axis = 0; axis < 3; ++axis)
		{
			mins[axis] = shapeMins[axis] < mins[axis] ? shapeMins[axis] : mins[axis];
			maxs[axis] = shapeMaxs[axis] > maxs[axis] ? shapeMaxs[axis] : maxs[axis];
		}
	}
}
