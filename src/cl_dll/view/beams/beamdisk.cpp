/*
 * Draws disks and cylinders as one triangle strip bent round a full circle. DrawRoundStrip owns
 * the mesh, the angles and the texture steps, while each shape passes a callback that turns a sine
 * and cosine into two coloured vertices. The radius comes from flFreq times the delta's z, and
 * flFreq also feeds the texture start.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "cl_dll/view/beams/beammaterials.h"
#include "cl_dll/view/beams/beamstripshading.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float DISK_TWO_PI = 2.0f * 3.14159265358979f;

// The two vertices of one step round a disk or cylinder.
struct DiskStep_t
{
	Vector m_vecInner;
	// The colours are borrowed pointers and must stay valid until the step's vertices are written.
	const float *m_pInnerColor;
	Vector m_vecOuter;
	const float *m_pOuterColor;
};

// The disk's and the cylinder's common frame: a strip of two vertices a step.
template <typename StepFunc>
void DrawRoundStrip(int nNoiseSize, const modeldata_t *pSprite, float flFrame, int nRenderMode, const Vector &delta,
					float flFreq, float flSpeed, int nSegments, StepFunc step)
{
	if (!BindBeamSprite(pSprite, static_cast<int>(flFrame), nRenderMode) || nSegments < 2)
		return;
	// Tested again after the cap, since a small noise table can leave fewer than the two steps
	// flDiv needs.
	nSegments = std::min(nSegments, nNoiseSize);
	if (nSegments < 2)
		return;
	const float flDiv = 1.0f / static_cast<float>(nSegments - 1);
	// At least half a texture goes round: a delta of 30 units gives 0.3, raised to 0.5, while 200
	// gives 2.
	const float flVStep = std::max(delta.Length() * 0.01f, 0.5f) * flDiv;
	IQMatRenderContext *pContext = BeamRenderContext();
	CMeshBuilder mesh;
	// Two vertices a step make 2n - 2 triangles: 16 steps give 32 vertices and 30 triangles.
	mesh.Begin(pContext ? pContext->GetDynamicMesh() : nullptr, MESH_PRIMITIVE_TRIANGLE_STRIP, 2 * nSegments - 2);
	float flV = BeamTexCoordStart(flFreq, flSpeed);
	for (int i = 0; i < nSegments; ++i)
	{
		// The last step reaches the full turn and meets the first, which closes the shape.
		const float a = static_cast<float>(i) * flDiv * DISK_TWO_PI;
		const DiskStep_t vertices = step(std::sin(a), std::cos(a));
		mesh.Position3fv(vertices.m_vecInner.Base());
		mesh.Color3fv(vertices.m_pInnerColor);
		mesh.TexCoord2f(0, 1.0f, flV);
		mesh.AdvanceVertex();
		mesh.Position3fv(vertices.m_vecOuter.Base());
		mesh.Color3fv(vertices.m_pOuterColor);
		mesh.TexCoord2f(0, 0.0f, flV);
		mesh.AdvanceVertex();
		flV += flVStep;
	}
	mesh.End(false, true);
}

const float DISK_BLACK[3] = {0.0f, 0.0f, 0.0f};
} // namespace

void DrawBeamDisk(int nNoiseSize, const float *, const modeldata_t *pSprite, float flFrame, int nRenderMode,
				  const Vector &source, const Vector &delta, float, float, float flFreq, float flSpeed, int nSegments,
				  const float *pColor)
{
	const float flRadius = flFreq * delta.z;
	DrawRoundStrip(nNoiseSize, pSprite, flFrame, nRenderMode, delta, flFreq, flSpeed, nSegments,
				   [&](float s, float c) {
					   // The inner vertex is the centre at every step, so half the triangles have
					   // no area and the others form a fan.
					   return DiskStep_t{source, pColor,
										 Vector(source.x + s * flRadius, source.y + c * flRadius, source.z), pColor};
				   });
}

void DrawBeamCylinder(int nNoiseSize, const float *, const modeldata_t *pSprite, float flFrame, int nRenderMode,
					  const Vector &source, const Vector &delta, float flWidth, float, float flFreq, float flSpeed,
					  int nSegments, const float *pColor)
{
	// With delta.z 100, flWidth 10 and flFreq 0.5 the upper rim has radius 50 and the lower 55, 20
	// units apart in height. The black upper rim makes the colour fade out upward.
	const float flUpper = delta.z * flFreq;
	const float flLower = (delta.z + flWidth) * flFreq;
	DrawRoundStrip(nNoiseSize, pSprite, flFrame, nRenderMode, delta, flFreq, flSpeed, nSegments,
				   [&](float s, float c) {
					   return DiskStep_t{
						   Vector(source.x + s * flUpper, source.y + c * flUpper, source.z + flWidth), DISK_BLACK,
						   Vector(source.x + s * flLower, source.y + c * flLower, source.z - flWidth), pColor};
				   });
}
