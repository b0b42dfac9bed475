/*
 * Draws a grey quad over the whole view, as strong as the alpha last set. The material is held
 * between InitSmokeFogOverlay and TermSmokeFogOverlay, and DrawSmokeFogOverlay swaps in its own
 * matrices, writes the quad and restores the old ones. The strength stays until it is set again or
 * the overlay is initialised again; drawing does not reset it.
 */
#include "cl_dll/clienteffects/smokefogoverlay.h"

#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

#include <algorithm>

namespace
{
constexpr const char *SMOKE_FOG_MATERIAL = "particle/screenspace_fog";
constexpr const char *SMOKE_FOG_TEXTURE_GROUP = "ClientEffect textures";
constexpr float SMOKE_FOG_GREY = 0.3f;
// The orthographic box is the unit square; the quad lies at this depth in it.
constexpr double SMOKE_FOG_DEPTH_RANGE = 99999.0;
constexpr float SMOKE_FOG_QUAD_DEPTH = 10.0f;

CClientEffectMaterials s_PrecacheSmokeFogOverlay{SMOKE_FOG_MATERIAL};

IQMaterial *g_pSmokeFogMaterial = nullptr;
float g_flSmokeFogAlpha = 0.0f;

constexpr MatrixStack_t SMOKE_FOG_STACKS[] = {MATRIX_STACK_PROJECTION, MATRIX_STACK_VIEW, MATRIX_STACK_MODEL};

// Each stack keeps what it held under an identity of the draw's own; the
// projection becomes the unit square's box. The stack selected before is
// selected again once they are popped.
void PushSmokeFogMatrices(IQMatRenderContext &context)
{
	for (const MatrixStack_t eStack : SMOKE_FOG_STACKS)
	{
		context.SelectMatrixStack(eStack);
		context.PushMatrix();
		context.LoadIdentity();
	}
	// The loop ends with the model stack selected, so the projection has to be selected again or
	// Ortho would change the wrong matrix.
	context.SelectMatrixStack(MATRIX_STACK_PROJECTION);
	context.Ortho(0.0, 0.0, 1.0, 1.0, -SMOKE_FOG_DEPTH_RANGE, SMOKE_FOG_DEPTH_RANGE);
}

// Must follow one PushSmokeFogMatrices, with the stack that was selected before that push. The
// stacks are independent, so they need no reverse order.
void PopSmokeFogMatrices(IQMatRenderContext &context, MatrixStack_t eSelected)
{
	for (const MatrixStack_t eStack : SMOKE_FOG_STACKS)
	{
		context.SelectMatrixStack(eStack);
		context.PopMatrix();
	}
	context.SelectMatrixStack(eSelected);
}

void WriteSmokeFogQuad(IQMatRenderContext &context)
{
	// The corners run around the unit square, which the projection stretches over the whole
	// viewport, so the quad fits any resolution.
	static constexpr float CORNERS[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
	// Only the upper end needs a clamp, since DrawSmokeFogOverlay lets through nothing but values
	// above 0: a strength of 2.5 is drawn as 1, while SmokeFogOverlayAlpha still returns 2.5.
	const uint32_t packed = CParticleQuadWriter::PackColour(SMOKE_FOG_GREY, SMOKE_FOG_GREY, SMOKE_FOG_GREY,
															std::min(g_flSmokeFogAlpha, 1.0f));
	context.Bind(g_pSmokeFogMaterial);
	CParticleQuadWriter writer;
	writer.Begin(context.GetDynamicMesh(true, g_pSmokeFogMaterial), 4, 6);
	// All corners share texture coordinate 0, 0, so the texture adds no pattern across the screen.
	for (const auto &corner : CORNERS)
		writer.Vertex(corner[0], corner[1], SMOKE_FOG_QUAD_DEPTH, packed, 0.0f, 0.0f);
	writer.EndAndDraw();
}
} // namespace

void InitSmokeFogOverlay()
{
	// Releases the material of an earlier call first, so calling this twice still leaves one
	// reference held.
	TermSmokeFogOverlay();
	g_flSmokeFogAlpha = 0.0f;
	if (!g_pMaterialSystem)
		return;
	g_pSmokeFogMaterial = g_pMaterialSystem->FindMaterial(SMOKE_FOG_MATERIAL, SMOKE_FOG_TEXTURE_GROUP, true);
	if (g_pSmokeFogMaterial)
		g_pSmokeFogMaterial->IncrementReferenceCount();
}

void TermSmokeFogOverlay()
{
	if (g_pSmokeFogMaterial)
		g_pSmokeFogMaterial->DecrementReferenceCount();
	// Clearing the pointer makes a second call harmless and makes DrawSmokeFogOverlay skip its
	// work.
	g_pSmokeFogMaterial = nullptr;
}

void DrawSmokeFogOverlay()
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	// A strength that is not above 0 (or not a number) shows nothing.
	if (!(g_flSmokeFogAlpha > 0.0f) || !g_pSmokeFogMaterial || !pContext)
		return;
	// Read before the push, which changes the selection. The early return above comes before any
	// push, so each push is matched by its pop.
	const MatrixStack_t eSelected = pContext->GetMatrixStack();
	PushSmokeFogMatrices(*pContext);
	WriteSmokeFogQuad(*pContext);
	PopSmokeFogMatrices(*pContext, eSelected);
}

void SetSmokeFogOverlayAlpha(float flAlpha)
{
	// Stored as given; the limits are applied when drawing.
	g_flSmokeFogAlpha = flAlpha;
}

float SmokeFogOverlayAlpha()
{
	return g_flSmokeFogAlpha;
}

IQMaterial *SmokeFogOverlayMaterial()
{
	return g_pSmokeFogMaterial;
}
