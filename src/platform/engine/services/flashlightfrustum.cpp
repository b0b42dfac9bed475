/*
 * Carries the unit cube of texture space back into the world as six inward-facing planes, or gives
 * a shared empty frustum when the matrix has no inverse.
 */
#include "engine/services/flashlightfrustum.h"

#include "ostrum1/mathlib/projection.h"

namespace
{
Frustum MakeEmptyFrustum()
{
	// Every plane has all of space behind it.
	Frustum frustum;
	// A zero normal gives dot product 0 at any point, below the distance 1.
	for (int nPlane = 0; nPlane < FRUSTUM_NUMPLANES; ++nPlane)
		frustum.SetPlane(nPlane, PLANE_TYPE_FRUSTUM, Vector(0.0f, 0.0f, 0.0f), 1.0f);
	return frustum;
}

void TurnPlanesAround(Frustum &frustum)
{
	// Negating normal and distance together keeps each plane in place and swaps its sides: x >= 2
	// becomes -x >= -2.
	for (int nPlane = 0; nPlane < FRUSTUM_NUMPLANES; ++nPlane)
	{
		const ClipPlane plane = frustum.GetPlane(nPlane);
		frustum.SetPlane(nPlane, PLANE_TYPE_FRUSTUM, plane.m_vecNormal * -1.0f, -plane.m_flDist);
	}
}
} // namespace

const Frustum &EmptyFrustum()
{
	static const Frustum s_Empty = MakeEmptyFrustum();
	return s_Empty;
}

Frustum FlashlightLitVolume(const Matrix4x4 &worldToTexture)
{
	Matrix4x4 textureToWorld;
	if (!InvertMatrix4x4General(worldToTexture, textureToWorld))
		return EmptyFrustum();
	Frustum frustum;
	FrustumFromInverseProjection(textureToWorld, frustum);
	// A projection that mirrors space leaves the planes facing outward.
	Vector centre;
	// The cube's middle must lie in front of every plane, so testing plane 0 tells whether all
	// need turning.
	Matrix4x4TransformPointProjective(textureToWorld, Vector(0.5f, 0.5f, 0.5f), centre);
	const ClipPlane &first = frustum.GetPlane(0);
	if (first.m_vecNormal.Dot(centre) < first.m_flDist)
		TurnPlanesAround(frustum);
	return frustum;
}
