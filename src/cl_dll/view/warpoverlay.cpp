/*
 * Draws an overlay's sprites as textured quads and ages short flashes. Draw reduces the overlay to
 * a unit direction, gives up when that lies too far off the view's axis or nothing of it is
 * visible, and hands each sprite's corners and colour to WriteWarpQuad. AgeWarpFlash is the
 * per-frame step that rewrites the sprite colours and sizes Draw reads.
 */
#include "cl_dll/view/warpoverlay.h"

#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr const char *WARP_MATERIAL = "sun/overlay";
constexpr const char *WARP_TEXTURE_GROUP = "ClientEffect textures";

CClientEffectMaterials s_PrecacheEffectWarp{WARP_MATERIAL};

// A flash lasts this long; its colour is gone by then.
constexpr float WARP_FLASH_SECONDS = 0.1f;

// The cosine of the widest angle off the view's axis an overlay is drawn at.
const float s_flWarpViewCos = std::cos(40.0f * std::numbers::pi_v<float> / 180.0f);

void WriteWarpQuad(const Vector corners[4], const Vector &colour)
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	IQMaterial *pMaterial =
		g_pMaterialSystem ? g_pMaterialSystem->FindMaterial(WARP_MATERIAL, WARP_TEXTURE_GROUP) : nullptr;
	if (!pContext || !pMaterial)
		return;
	// Paired with the corners by index: Draw's first corner, up and left, takes (0, 1) and its
	// third, down and right, takes (1, 0).
	static constexpr float TEXCOORDS[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
	const uint32_t packed = CParticleQuadWriter::PackColour(colour.x, colour.y, colour.z, 1.0f);
	pContext->Bind(pMaterial);
	CParticleQuadWriter writer;
	writer.Begin(pContext->GetDynamicMesh(true, pMaterial), 4, 6);
	for (int i = 0; i < 4; ++i)
		writer.Vertex(corners[i].x, corners[i].y, corners[i].z, packed, TEXCOORDS[i][0], TEXCOORDS[i][1]);
	writer.EndAndDraw();
}
} // namespace

void CWarpOverlay::Draw()
{
	Vector toOverlay = m_bIsDirectional ? m_vecDirection : m_vecPos - CurrentViewOrigin();
	VectorNormalize(toOverlay);
	const float flDot = toOverlay.Dot(CurrentViewForward());
	// With unit vectors the dot product is the cosine of the angle between them: 30 degrees gives
	// 0.87 and passes the limit of about 0.77, 45 degrees gives 0.71 and is dropped.
	if (flDot <= s_flWarpViewCos)
		return;
	UpdateGlowObstruction(toOverlay);
	if (m_flVisibility == 0.0f)
		return;
	// The clamp keeps a bad count from indexing outside m_Sprites.
	for (int i = 0; i < std::clamp(m_nSpriteCount, 0, MAX_SPRITES); ++i)
	{
		float flHorzSize = 0.0f;
		float flVertSize = 0.0f;
		Vector colour;
		CalcSpriteColorAndSize(flDot, m_Sprites[i], flHorzSize, flVertSize, colour);
		Vector centre;
		Vector up;
		Vector right;
		CalcBasis(toOverlay, flHorzSize, flVertSize, centre, up, right);
		const Vector corners[4] = {centre + up - right, centre + up + right, centre - up + right,
								   centre - up - right};
		WriteWarpQuad(corners, colour);
	}
}

bool AgeWarpFlash(CGlowOverlay &overlay, float &flAge, const Vector *pBaseColours, float flGrowthRate)
{
	const float flFrameTime = g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
	flAge += flFrameTime;
	if (flAge >= WARP_FLASH_SECONDS)
		return false;
	const float flFade = 1.0f - flAge / WARP_FLASH_SECONDS;
	for (int i = 0; i < std::clamp(overlay.m_nSpriteCount, 0, CGlowOverlay::MAX_SPRITES); ++i)
	{
		GlowOverlaySprite &sprite = overlay.m_Sprites[i];
		// Scaled from the base colour, which needs an entry for each sprite in use, so the fade
		// stays linear: at 0.025 s the factor is 0.75. The sizes below accumulate instead.
		sprite.m_vecColour = pBaseColours[i] * flFade;
		sprite.m_flHorzSize += flGrowthRate * flFrameTime;
		sprite.m_flVertSize += flGrowthRate * flFrameTime;
	}
	return true;
}
