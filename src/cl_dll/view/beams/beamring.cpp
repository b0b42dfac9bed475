/*
 * Draws a beam as a closed ring whose diameter is the delta vector. DrawBeamRing binds the sprite,
 * derives point count and scales, and skips the ring if its box is out of sight. It then walks
 * round the circle, pushing each point out by noise and writing a vertex pair across the direction
 * of travel on screen. The caller's noise buffer may be refilled several times on the way.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/beams/beammaterials.h"
#include "cl_dll/view/beams/beamstripshading.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float RING_PI = 3.14159265358979f;

// The ring's box must lie in the visible set and in the view.
bool RingBoxVisible(const Vector &centre, float flRadius, float flHeight)
{
	// Without an engine client the ring counts as unseen and is not drawn.
	if (!g_pEngineClient)
		return false;
	const Vector extent(flRadius, flRadius, flHeight);
	const Vector mins = centre - extent;
	const Vector maxs = centre + extent;
	return g_pEngineClient->IsBoxInVisibleSet(mins, maxs) && !g_pEngineClient->CullBox(mins, maxs);
}
} // namespace

void DrawBeamRing(int nNoiseSize, float *pNoise, BeamNoiseFunc_t pNoiseFunc, const modeldata_t *pSprite,
				  float flFrame, int nRenderMode, const Vector &source, const Vector &delta, float flWidth,
				  float flAmplitude, float flFreq, float flSpeed, int nSegments, const float *pColor)
{
	if (!BindBeamSprite(pSprite, static_cast<int>(flFrame), nRenderMode) || nSegments < 2)
		return;
	// Segments count along the diameter, so pi times as many go round: 20 segments give 62 points.
	// The cap allows eight passes over the noise.
	const int nPoints = std::min(static_cast<int>(static_cast<float>(nSegments) * RING_PI), nNoiseSize * 8);
	if (nPoints < 2)
		return;
	const float flDiv = 1.0f / static_cast<float>(nPoints - 1);
	// A diameter of 200 gives 200 * pi / 100, about 6.28; small rings are held at 0.5 so that
	// their noise and texture step do not vanish.
	const float s = std::max(delta.Length() * RING_PI / 100.0f, 0.5f);
	const float flVStep = flDiv * s * 0.125f;
	const float flScale = flAmplitude * s * 0.125f;
	const int nNoiseStep = 8 * BeamNoiseStep(nNoiseSize, flDiv);

	const Vector half = delta * 0.5f;
	const Vector centre = source + half;
	const float flRadius = half.Length();
	if (!RingBoxVisible(centre, flRadius, flScale))
		return;
	// This is the horizontal perpendicular of the half diameter, brought to radius length. The
	// other axis is the half diameter itself, which already has that length, so neither needs
	// scaling in the loop.
	Vector xAxis(half.y, -half.x, 0.0f);
	VectorNormalize(xAxis);
	xAxis *= flRadius;
	const Vector &yAxis = half;

	IQMatRenderContext *pContext = BeamRenderContext();
	CMeshBuilder mesh;
	mesh.Begin(pContext ? pContext->GetDynamicMesh() : nullptr, MESH_PRIMITIVE_TRIANGLE_STRIP, 2 * nPoints);
	// How many points go round before the noise is made afresh.
	const int nRegenerateEvery = nPoints / 8;
	float flV = BeamTexCoordStart(flFreq, flSpeed);
	int nNoiseIndex = 0;
	Vector lastScreen(0.0f, 0.0f, 0.0f);
	// The first pass only records a screen position, leaving nPoints vertex pairs. The pair at i =
	// nPoints lies at 1 + flDiv turns, the same angle as the pair at i = 1, which closes the ring.
	for (int i = 0; i <= nPoints; ++i)
	{
		const float f = static_cast<float>(i) * flDiv;
		const float a = 2.0f * RING_PI * f;
		// The index is 16.16 fixed point and wraps at 128, so the buffer must hold at least 128
		// values.
		const float n = pNoise[(nNoiseIndex >> 16) & 127];
		Vector point = xAxis * std::cos(a) + yAxis * std::sin(a) + centre;
		point += CurrentViewUp() * (n * flScale);
		point += CurrentViewRight() * (std::cos(flFreq + f * 24.0f * RING_PI) * flScale * n);
		Vector screen;
		CViewRender::WorldToNormalizedScreen(point, screen);
		if (i > 0)
		{
			Vector direction(screen.x - lastScreen.x, screen.y - lastScreen.y, 0.0f);
			VectorNormalize(direction);
			// Turns the screen direction by a quarter so that the width lies across the ring as
			// seen by the viewer.
			const Vector side = CurrentViewUp() * direction.x - CurrentViewRight() * direction.y;
			flV += flVStep;
			const Vector inner = point - side * flWidth;
			mesh.Position3fv(inner.Base());
			mesh.Color3fv(pColor);
			mesh.TexCoord2f(0, 1.0f, flV);
			mesh.AdvanceVertex();
			const Vector outer = point + side * flWidth;
			mesh.Position3fv(outer.Base());
			mesh.Color3fv(pColor);
			mesh.TexCoord2f(0, 0.0f, flV);
			mesh.AdvanceVertex();
		}
		lastScreen = screen;
		nNoiseIndex += nNoiseStep;
		// With 62 points the noise is remade after every 7. Fewer than 8 points make the interval
		// 0, which must be caught before the modulo.
		if (nRegenerateEvery > 0 && (i + 1) % nRegenerateEvery == 0 && flAmplitude != 0.0f && pNoiseFunc)
			pNoiseFunc(pNoise, nNoiseSize, 1.0f);
	}
	mesh.End(false, true);
}
