/*
 * Builds the single quads used for beam halos and sprites. The halo and sprite routines work out
 * four corners from view or given axes, and share one helper that writes them to a mesh with a
 * colour callback. DrawHaloSprite binds its sprite first and then goes through DrawHaloQuad, which
 * beam code with a material at hand can call directly.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/beams/beammaterials.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqenginerenderview.h"

namespace
{
// One corner of a camera-facing quad.
struct QuadCorner_t
{
	Vector m_vecPos;
	float m_flS;
	float m_flT;
};

// The quad with the colour colourFunc writes at each corner.
template <typename ColourFunc>
void DrawQuadCorners(IQMesh *pMesh, const QuadCorner_t (&corners)[4], ColourFunc colourFunc)
{
	CMeshBuilder mesh;
	mesh.Begin(pMesh, MESH_PRIMITIVE_QUADS, 1);
	// The corners must come in order round the edge, as both callers list them: bottom left, top
	// left, top right, bottom right. Another order would make the quad cross itself.
	for (const QuadCorner_t &corner : corners)
	{
		mesh.Position3fv(corner.m_vecPos.Base());
		colourFunc(mesh);
		mesh.TexCoord2f(0, corner.m_flS, corner.m_flT);
		mesh.AdvanceVertex();
	}
	mesh.End(false, true);
}
} // namespace

void DrawHaloQuad(IQMaterial *pMaterial, const Vector &origin, float flScale, const float *pColor)
{
	IQMatRenderContext *pContext = BeamRenderContext();
	if (!pContext)
		return;
	// The scale is half the side, so a scale of 8 makes a quad 16 units across.
	const Vector up = CurrentViewUp() * flScale;
	const Vector right = CurrentViewRight() * flScale;
	const QuadCorner_t corners[4] = {
		{origin - up - right, 0.0f, 1.0f},
		{origin + up - right, 0.0f, 0.0f},
		{origin + up + right, 1.0f, 0.0f},
		{origin - up + right, 1.0f, 1.0f},
	};
	DrawQuadCorners(pContext->GetDynamicMesh(true, pMaterial), corners,
					[pColor](CMeshBuilder &mesh) { mesh.Color3fv(pColor); });
}

void DrawHaloSprite(const modeldata_t *pHaloSprite, float flFrame, int nRenderMode, const Vector &origin,
					float flScale, const float *pColor)
{
	if (!BindBeamSprite(pHaloSprite, static_cast<int>(flFrame), nRenderMode))
		return;
	// Uses the bound material rather than the sprite's own, so the wireframe material that
	// BindBeamSprite may have bound carries over to the halo.
	IQMatRenderContext *pContext = BeamRenderContext();
	DrawHaloQuad(pContext ? pContext->GetBoundMaterial() : nullptr, origin, flScale, pColor);
}

void DrawSpriteQuad(IClientRenderable *pRenderable, CSpriteMaterial *pSprite, const Vector &origin, float flScale,
					float flFrame, int nRenderMode, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const Vector &,
					const Vector &right, const Vector &up)
{
	// A zero or negative scale means natural size.
	if (flScale <= 0.0f)
		flScale = 1.0f;
	// This happens before the checks below, so a solid sprite resets the blend even when nothing
	// is then drawn.
	if (nRenderMode == BEAM_RENDERMODE_SOLID && g_pRenderView)
		g_pRenderView->SetBlend(1.0f);
	IQMatRenderContext *pContext = BeamRenderContext();
	if (!pSprite || !pSprite->GetMaterial() || !pContext)
		return;
	// Mode and frame are set on the sprite before its material is bound and the mesh filled.
	pSprite->ApplyRenderMode(nRenderMode);
	pSprite->SelectFrame(flFrame);
	pContext->Bind(pSprite->GetMaterial(), pRenderable);
	const float flUp = flScale * pSprite->GetUp();
	const float flDown = flScale * pSprite->GetDown();
	const float flLeft = flScale * pSprite->GetLeft();
	const float flRight = flScale * pSprite->GetRight();
	// Down and left are added just like up and right, so they act as signed offsets from the
	// origin.
	const QuadCorner_t corners[4] = {
		{origin + up * flDown + right * flLeft, 0.0f, 1.0f},
		{origin + up * flUp + right * flLeft, 0.0f, 0.0f},
		{origin + up * flUp + right * flRight, 1.0f, 0.0f},
		{origin + up * flDown + right * flRight, 1.0f, 1.0f},
	};
	const auto colour = [r, g, b, a](CMeshBuilder &mesh) { mesh.Color4ub(r, g, b, a); };
	DrawQuadCorners(pContext->GetDynamicMesh(), corners, colour);
	// Wireframe mode draws the same corners a second time, over the normal sprite.
	if (mat_wireframe.GetInt() != 0)
		DrawQuadCorners(pContext->GetDynamicMesh(true, SpriteWireframeMaterial()), corners, colour);
}
