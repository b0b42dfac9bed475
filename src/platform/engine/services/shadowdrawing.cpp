#include "engine/services/shadowdrawing.h"

#include "engine/level/hostlevel.h"
#include "engine/level/level.h"
#include "engine/services/materialshading.h"
#include "engine/services/quadvertices.h"
#include "interfaces/contents.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/mathlib/matrix4x4.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// A shadow floats this far off the surface it falls on.
constexpr float SHADOW_LIFT = 0.1f;
// Below this a silhouette's direction runs too nearly along the surface to carry its frame onto it.
constexpr float SHADOW_EDGE_ON = 0.01f;

// Where a shadow's centre line meets the world's solid brushes: the point on
// the surface and the surface's plane.
struct ShadowSurface_t
{
	Vector m_vecPoint;
	Vector m_vecNormal;
	float m_flDist;
};

std::optional<ShadowSurface_t> FindShadowSurface(const ShadowProjection_t &projection)
{
	const CLevel *pLevel = HostLevel().Level();
	if (!pLevel)
		return std::nullopt;
	const Vector reach = projection.m_vecDirection * projection.m_flMaxDistance;
	BrushRay_t ray = {projection.m_vecOrigin, reach, Vector(0.0f, 0.0f, 0.0f), true};
	BrushTrace_t trace;
	pLevel->World().ClipRay(ray, CONTENTS_SOLID, trace);
	if (trace.m_flFraction >= 1.0f || trace.m_bStartSolid || !trace.m_bHitPlane)
		return std::nullopt;
	// The trace stops a little short of the surface: the shadow lies on it.
	const Vector stop = projection.m_vecOrigin + reach * trace.m_flFraction;
	const Vector point = stop - trace.m_vecNormal * (trace.m_vecNormal.Dot(stop) - trace.m_flDist);
	return ShadowSurface_t{point, trace.m_vecNormal, trace.m_flDist};
}

// How much of a shadow is left at that distance from its origin.
float ShadowFade(const ShadowProjection_t &projection, float flDistance)
{
	if (projection.m_flFalloffAmount <= 0.0f)
		return 1.0f;
	return std::clamp(1.0f - (flDistance - projection.m_flFalloffOffset) / projection.m_flFalloffAmount, 0.0f, 1.0f);
}

// Dark, faded by the distance from the shadow's origin to the surface.
void ColourShadowQuad(const ShadowProjection_t &projection, const ShadowSurface_t &surface, QuadCorners_t &quad)
{
	quad.m_flColour[0] = quad.m_flColour[1] = quad.m_flColour[2] = 0.0f;
	quad.m_flColour[3] = SHADOW_OPACITY * ShadowFade(projection, surface.m_vecPoint.DistTo(projection.m_vecOrigin));
}

// The material's first pass, blended over the surface without hiding what is drawn after it.
void ShadeShadowItem(IQMaterial *pMaterial, DrawItem_t &item)
{
	const std::vector<DrawShading_t> passes =
		pMaterial ? ShadeMaterial(pMaterial, nullptr) : std::vector<DrawShading_t>();
	if (!passes.empty())
		item.m_Shading = passes.front();
	item.m_Shading.m_eBlend = RENDER_BLEND_ALPHA;
	item.m_Shading.m_bDepthWrite = false;
	if (pMaterial)
		item.m_strMaterial = pMaterial->GetName();
}

Vector TransformedPoint(const Matrix4x4 &matrix, const Vector &point)
{
	Vector4D out;
	Matrix4x4TransformPosition4(matrix, point, out);
	return Vector(out.x, out.y, out.z);
}
} // namespace

void AppendBlobShadow(const ShadowProjection_t &projection, IQMaterial *pMaterial, DrawItem_t &item)
{
	const std::optional<ShadowSurface_t> surface = FindShadowSurface(projection);
	if (!surface)
		return;
	QuadCorners_t quad = QuadOnPlane(surface->m_vecPoint, surface->m_vecNormal, projection.m_flWidth / 2,
									 projection.m_flHeight / 2, SHADOW_LIFT);
	ColourShadowQuad(projection, *surface, quad);
	AppendQuad(item.m_Vertices, quad);
	ShadeShadowItem(pMaterial, item);
}

void AppendSilhouetteShadow(const ShadowProjection_t &projection, const ShadowTextureRect_t &rect,
							IQMaterial *pMaterial, DrawItem_t &item)
{
	const std::optional<ShadowSurface_t> surface = FindShadowSurface(projection);
	Matrix4x4 textureToWorld;
	if (!surface || !InvertMatrix4x4General(projection.m_WorldToTexture, textureToWorld))
		return;
	const float flFacing = surface->m_vecNormal.Dot(projection.m_vecDirection);
	if (std::fabs(flFacing) < SHADOW_EDGE_ON)
		return;
	// The frame's corners where the texture runs from 0 to 1, carried along the
	// direction onto the surface; each takes the texture coordinates the matrix
	// gives it there, within the rectangle.
	QuadCorners_t quad;
	for (int nCorner = 0; nCorner < 4; ++nCorner)
	{
		const float s = quad.m_flTexCoord[nCorner][0], t = quad.m_flTexCoord[nCorner][1];
		const Vector corner = TransformedPoint(textureToWorld, Vector(s, t, 0.0f));
		const Vector onSurface = corner + projection.m_vecDirection *
											  ((surface->m_flDist - surface->m_vecNormal.Dot(corner)) / flFacing);
		const Vector texture = TransformedPoint(projection.m_WorldToTexture, onSurface);
		quad.m_flTexCoord[nCorner][0] = rect.m_flRect[0] + texture.x * rect.m_flRect[2];
		quad.m_flTexCoord[nCorner][1] = rect.m_flRect[1] + texture.y * rect.m_flRect[3];
		const Vector lifted = onSurface + surface->m_vecNormal * SHADOW_LIFT;
		std::copy_n(&lifted.x, 3, quad.m_flPosition[nCorner]);
	}
	ColourShadowQuad(projection, *surface, quad);
	AppendQuad(item.m_Vertices, quad);
	ShadeShadowItem(pMaterial, item);
}
