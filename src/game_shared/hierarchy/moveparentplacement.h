// An entity's placement under its move parent as both libraries work it out:
// the root of its parent chain, its world frame and velocity from its local
// ones, and a world velocity made local. Entity is the library's entity class.
#pragma once

#include "dlls/entities/base/entityflags.h"
#include "interfaces/basehandle.h"
#include "ostrum1/mathlib/transform3x4.h"

// The last entity of the parent chain: the entity itself without a parent. A
// chain is never longer than the entity list; the bound keeps a damaged chain
// from hanging.
template <typename Entity> Entity *RootMoveParentOf(Entity *pEntity)
{
	Entity *pRoot = pEntity;
	int steps = NUM_ENT_ENTRIES;
	while (Entity *pParent = pRoot->GetMoveParent())
	{
		if (steps-- <= 0)
			break;
		pRoot = pParent;
	}
	return pRoot;
}

// The world frame, origin and angles of a parented entity from its local origin
// and angles in its parent's frame. Not turned on its parent itself (not at an
// attachment), it takes the parent's angles as they are.
template <typename Entity> void PlaceInParentFrame(Entity &entity, Entity &parent)
{
	Matrix3x4 parentToWorld, localTransform;
	entity.GetParentToWorldTransform(parentToWorld);
	AnglesOriginToMatrix3x4(entity.m_angRotation, entity.m_vecOrigin, localTransform);
	ConcatMatrices3x4(parentToWorld, localTransform, entity.m_rgflCoordinateFrame);
	GetMatrixColumn(entity.m_rgflCoordinateFrame, 3, entity.m_vecAbsOrigin);
	if (entity.m_angRotation == QAngle(0, 0, 0) && entity.m_iParentAttachment == 0)
		entity.m_angAbsRotation = parent.GetAbsAngles();
	else
		Matrix3x4ToAngles(entity.m_rgflCoordinateFrame, entity.m_angAbsRotation);
}

// The world velocity of an entity moving at localVelocity in its parent's
// frame, the parent's own velocity added; localVelocity itself without parent.
template <typename Entity> Vector AbsVelocityUnder(Entity *pParent, const Vector &localVelocity)
{
	if (!pParent)
		return localVelocity;
	Vector rotated;
	RotateVector(localVelocity, pParent->EntityToWorldTransform(), rotated);
	return rotated + pParent->GetAbsVelocity();
}

// The inverse: the velocity in the parent's frame of an entity moving at
// absVelocity in the world.
template <typename Entity> Vector LocalVelocityUnder(Entity *pParent, const Vector &absVelocity)
{
	if (!pParent)
		return absVelocity;
	const Vector relative = absVelocity - pParent->GetAbsVelocity();
	Vector local;
	InverseRotateVector(relative, pParent->EntityToWorldTransform(), local);
	return local;
}

// Brings a stale world velocity up to date.
template <typename Entity> void CalcAbsVelocityUnderParent(Entity &entity)
{
	if (!entity.IsEFlagSet(ENTFLAG_STALE_ABS_VELOCITY))
		return;
	entity.RemoveEFlags(ENTFLAG_STALE_ABS_VELOCITY);
	entity.m_vecAbsVelocity = AbsVelocityUnder(entity.GetMoveParent(), entity.m_vecVelocity);
}
