// An attachment's frame as both libraries' animated entities read it back from
// GetAttachmentMatrix (numbered from 1): in the world as an origin and angles,
// or in the entity's own space.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"

inline void FrameOriginAngles(const Matrix3x4 &frame, Vector &origin, QAngle &angles)
{
	GetMatrixColumn(frame, 3, origin);
	Matrix3x4ToAngles(frame, angles);
}

// The attachment's world origin and angles; the entity's own, and false, when
// it has no such attachment.
template <typename Animating>
bool AttachmentOriginAngles(Animating &entity, int attachment, Vector &origin, QAngle &angles)
{
	Matrix3x4 world;
	if (!entity.GetAttachmentMatrix(attachment, world))
	{
		origin = entity.GetAbsOrigin();
		angles = entity.GetAbsAngles();
		return false;
	}
	FrameOriginAngles(world, origin, angles);
	return true;
}

// The attachment's frame in the entity's own space; false when it has no such
// attachment.
template <typename Animating> bool AttachmentInEntitySpace(Animating &entity, int attachment, Matrix3x4 &out)
{
	Matrix3x4 world;
	if (!entity.GetAttachmentMatrix(attachment, world))
		return false;
	Matrix3x4 worldToEntity;
	InvertMatrix3x4(entity.EntityToWorldTransform(), worldToEntity);
	ConcatMatrices3x4(worldToEntity, world, out);
	return true;
}

// The same as an origin and angles in the entity's own space.
template <typename Animating>
bool AttachmentOriginAnglesInEntitySpace(Animating &entity, int attachment, Vector &origin, QAngle &angles)
{
	Matrix3x4 local;
	if (!AttachmentInEntitySpace(entity, attachment, local))
		return false;
	FrameOriginAngles(local, origin, angles);
	return true;
}
