/*
 * Stores the view planes with the values derived from them and rejects boxes wholly behind any one
 * plane. The test is conservative: a box outside the volume but behind no single plane is kept.
 */
#include "ostrum1/mathlib/frustum.h"

#include "ostrum1/mathlib/vectormath.h"

void Frustum::SetPlane(int index, int type, const Vector &normal, float dist)
{
	ClipPlane &plane = m_Planes[index];
	plane.m_vecNormal = normal;
	plane.m_flDist = dist;
	plane.m_nType = static_cast<uint8_t>(type);
	// Derived from the plane, so it follows the normal's assignment.
	plane.m_nSignBits = static_cast<uint8_t>(PlaneSignBits(plane));
	plane.m_nPad[0] = plane.m_nPad[1] = 0;
	// Must be refreshed with the normal, or GetAbsNormal would return stale values.
	VectorAbs(normal, m_vecAbsNormals[index]);
}

bool FrustumCullsBox(const Vector &mins, const Vector &maxs, const Frustum &frustum)
{
	for (int i = 0; i < FRUSTUM_NUMPLANES; ++i)
	{
		if (ClassifyBoxAgainstPlane(mins, maxs, frustum.GetPlane(i)) == BOX_BEHIND)
			return true;
	}
	return false;
}

bool FrustumCullsBoxSkipNear(const Vector &mins, const Vector &maxs, const Frustum &frustum)
{
	for (int i = 0; i < FRUSTUM_NUMPLANES; ++i)
	{
		if (i != FRUSTUM_NEARPLANE && ClassifyBoxAgainstPlane(mins, maxs, frustum.GetPlane(i)) == BOX_BEHIND)
			return true;
	}
	return false;
}
