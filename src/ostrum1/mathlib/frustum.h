// Six clip planes bounding a view volume, with each plane's absolute normal kept
// beside it, and the culling of boxes against them. Plane 4 is the near plane.
#pragma once

#include "ostrum1/mathlib/planes.h"

enum
{
	FRUSTUM_NUMPLANES = 6,
	FRUSTUM_NEARPLANE = 4,
};

class Frustum
{
public:
	// Writes plane index with its sign bits and its absolute normal.
	void SetPlane(int index, int type, const Vector &normal, float dist);
	const ClipPlane &GetPlane(int index) const { return m_Planes[index]; }
	const Vector &GetAbsNormal(int index) const { return m_vecAbsNormals[index]; }

private:
	ClipPlane m_Planes[FRUSTUM_NUMPLANES];
	Vector m_vecAbsNormals[FRUSTUM_NUMPLANES];
};

// True as soon as one plane has the whole box behind it.
bool FrustumCullsBox(const Vector &mins, const Vector &maxs, const Frustum &frustum);
// The same without testing the near plane.
bool FrustumCullsBoxSkipNear(const Vector &mins, const Vector &maxs, const Frustum &frustum);
