/*
 * Turns a sprite draw request into one quad. DrawSprite checks the model, picks axes from the
 * material's orientation type and an origin from the attachment, then hands both to
 * DrawSpriteQuad. In a non-zero render mode it first works out a blend. The two glow modes pass
 * through the virtual GlowBlend, which can dim the sprite and also change its scale. Axes and glow
 * depend on the view being drawn, so nothing computed here carries over to another view except the
 * visibility handle.
 */
#include "cl_dll/clienteffects/sprites/spriterenderer.h"

#include "cl_dll/clienteffects/sprites/spriteconvars.h"
#include "cl_dll/clienteffects/sprites/spritemodeldata.h"
#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Beyond this a direction counts as vertical for the upright types.
constexpr float SPRITE_VERTICAL_LIMIT = 0.999848f;
// Glows fade with the square of distance beyond 1200 units.
constexpr float SPRITE_GLOW_FULL_DISTANCE_SQR = 1440000.0f;
// Glows keep their screen size: the scale grows this much a unit away.
constexpr float SPRITE_GLOW_SCALE_PER_UNIT = 0.005f;
constexpr float SPRITE_GLOW_PROXY_SIZE = 2.0f;
constexpr float SPRITE_GLOW_FADE_TIME = 0.0625f;

// Upright axes across a direction; the up reference is world +z, or world +x
// when the direction is nearly vertical.
void UprightAxes(const Vector &direction, SpriteAxes_t &axes)
{
	// For a unit direction the limit is about the cosine of one degree. Nearer to vertical than
	// that, a cross product with world +z would shrink toward zero and leave no steady direction
	// to normalize.
	const bool bVertical = direction.z > SPRITE_VERTICAL_LIMIT || direction.z < -SPRITE_VERTICAL_LIMIT;
	axes.m_vecUp = bVertical ? Vector(1.0f, 0.0f, 0.0f) : Vector(0.0f, 0.0f, 1.0f);
	// A direction of +x gives right = -y, and the second cross product then gives forward = +x.
	// With +z as up, forward is thus the direction flattened to the horizontal.
	axes.m_vecRight = CrossProduct(direction, axes.m_vecUp);
	VectorNormalize(axes.m_vecRight);
	axes.m_vecForward = CrossProduct(axes.m_vecUp, axes.m_vecRight);
}

void RolledViewAxes(float flRollDegrees, SpriteAxes_t &axes)
{
	const float r = flRollDegrees * std::numbers::pi_v<float> / 180.0f;
	const float c = std::cos(r), s = std::sin(r);
	axes.m_vecForward = CurrentViewForward();
	// Right and up turn together about the view's forward axis. At a roll of 90 degrees right
	// becomes the view's up and up becomes the view's left.
	axes.m_vecRight = CurrentViewRight() * c + CurrentViewUp() * s;
	axes.m_vecUp = CurrentViewUp() * c - CurrentViewRight() * s;
}

bool IsViewModelGroup(int nRenderGroup)
{
	return nRenderGroup == RENDER_GROUP_VIEW_MODEL_OPAQUE || nRenderGroup == RENDER_GROUP_VIEW_MODEL_TRANSLUCENT;
}

// Where the sprite is drawn: the attachment of the entity it sits on, or its
// own origin. False when it is not drawn in this view (on the view model,
// seen in the water reflection).
bool DrawingOrigin(const SpriteDrawRequest_t &request, Vector &origin)
{
	origin = request.m_vecOrigin;
	C_BaseEntity *pAttachedTo = request.m_pAttachedTo;
	if (!pAttachedTo)
		return true;
	if (CurrentViewId() == VIEW_ID_REFLECTION && IsViewModelGroup(pAttachedTo->ComputeRenderGroup()))
		return false;
	QAngle unused;
	// Only the position is taken from the attachment; its angles don't turn the quad.
	pAttachedTo->GetAttachment(request.m_nAttachment, origin, unused);
	return true;
}

int GlowScaledChannel(int nChannel, float flBlend)
{
	return static_cast<int>(static_cast<float>(nChannel) * flBlend);
}
} // namespace

bool C_SpriteRenderer::GetSpriteAxes(int nType, const Vector &origin, const QAngle &angles, SpriteAxes_t &axes)
{
	// Plain parallel axes have no roll, so a sprite with a non-zero roll angle is switched to the
	// type that applies it.
	if (nType == SPRITE_PARALLEL && angles.z != 0.0f)
		nType = SPRITE_PARALLEL_ORIENTED;
	switch (nType)
	{
	case SPRITE_PARALLEL_UPRIGHT:
		UprightAxes(CurrentViewForward(), axes);
		return true;
	case SPRITE_FACING_UPRIGHT:
	{
		Vector toWorldOrigin = -origin;
		VectorNormalize(toWorldOrigin);
		UprightAxes(toWorldOrigin, axes);
		return true;
	}
	case SPRITE_PARALLEL:
		axes.m_vecForward = CurrentViewForward();
		axes.m_vecRight = CurrentViewRight();
		axes.m_vecUp = CurrentViewUp();
		return true;
	case SPRITE_ORIENTED:
		AnglesToVectors(angles, &axes.m_vecForward, &axes.m_vecRight, &axes.m_vecUp);
		return true;
	case SPRITE_PARALLEL_ORIENTED:
		RolledViewAxes(angles.z, axes);
		return true;
	default:
		Warning("GetSpriteAxes: Bad sprite type %d\n", nType);
		return false;
	}
}

float GlowBlendAtDistance(float flVisible, float flDistance, int nRenderMode, int nRenderFX, int nAlpha,
						  float &flScale)
{
	// Zero distance has to leave here, because the fade below divides by its square.
	if (flVisible <= 0.0f || flDistance <= 0.0f)
		return 0.0f;
	// Alpha takes the place of the distance fade and the scale stays as it was: full visibility
	// with alpha 51 gives 0.2.
	if (nRenderFX == SPRITE_RENDERFX_NO_DISSIPATION)
		return flVisible * static_cast<float>(nAlpha) / 255.0f;
	// At 2400 units this is 1440000 / 5760000 = 0.25; at 1200 units or nearer the clamp holds it
	// at 1.
	const float flFade = std::clamp(SPRITE_GLOW_FULL_DISTANCE_SQR / (flDistance * flDistance), 0.0f, 1.0f);
	if (nRenderMode != SPRITE_RENDERMODE_WORLD_GLOW)
	{
		if (flScale == 0.0f)
			flScale = 1.0f;
		// A scale of 1 stays 1 at 200 units and becomes 2 at 400, which cancels the shrinking by
		// perspective.
		flScale = flDistance * flScale * SPRITE_GLOW_SCALE_PER_UNIT;
	}
	return flFade * flVisible;
}

float StandardGlowBlend(const PixelVisParams &params, PixelVisHandle *pHandle, int nRenderMode, int nRenderFX,
						int nAlpha, float &flScale)
{
	// An unseen glow returns before its distance is measured, and its scale is left untouched.
	const float flVisible = PixelVisibility_FractionVisible(params, pHandle);
	if (flVisible <= 0.0f)
		return 0.0f;
	return GlowBlendAtDistance(flVisible, PixelVisibility_TraceDistance(params, false), nRenderMode, nRenderFX,
							   nAlpha, flScale);
}

float C_SpriteRenderer::GlowBlend(const Vector &origin, int nRenderMode, int nRenderFX, int nAlpha, float &flScale)
{
	PixelVisParams params;
	params.m_vecOrigin = origin;
	params.m_flProxySize = SPRITE_GLOW_PROXY_SIZE;
	params.m_flFadeTime = SPRITE_GLOW_FADE_TIME;
	params.m_bScreenSpaceSize = false;
	// The handle belongs to this renderer, so each renderer passes its own one on every draw.
	return StandardGlowBlend(params, &m_hGlowVisibility, nRenderMode, nRenderFX, nAlpha, flScale);
}

int C_SpriteRenderer::DrawSprite(const SpriteDrawRequest_t &request)
{
	PROFILE_SCOPE_IN_GROUP("C_SpriteRenderer::DrawSprite", "Particle/Effect Rendering");
	// The order matters: the model and the model info pointer are tested before GetModelType uses
	// them.
	if (!r_drawsprites.GetBool() || !request.m_pModel || !g_pModelInfo ||
		g_pModelInfo->GetModelType(request.m_pModel) != MODELKIND_SPRITE)
		return 0;
	CSpriteMaterial *pSprite = GetSpriteMaterialOfModel(request.m_pModel);
	if (!pSprite)
		return 0;
	SpriteAxes_t axes;
	if (!GetSpriteAxes(pSprite->QueryOrientation(), request.m_vecOrigin, request.m_angAngles, axes))
		return 0;
	Vector origin;
	if (!DrawingOrigin(request, origin))
		return 0;

	// The colour stays in ints and the scale in a local, since the glow step changes them while
	// the request is const.
	int r = request.m_nRed, g = request.m_nGreen, b = request.m_nBlue;
	float flScale = request.m_flScale;
	// Mode 0 neither reads nor writes the view's blend and ignores the glow test.
	if (request.m_nRenderMode != 0)
	{
		float flBlend = g_pRenderView ? g_pRenderView->GetBlend() : 1.0f;
		if (request.m_nRenderMode == SPRITE_RENDERMODE_GLOW || request.m_nRenderMode == SPRITE_RENDERMODE_WORLD_GLOW)
		{
			const float flGlow = GlowBlend(origin, request.m_nRenderMode, request.m_nRenderFX, request.m_nAlpha, flScale);
			// The glow dims both the blend and the colour. With a glow of 0.5 a blend of 1 becomes
			// 0.5 and a red of 255 becomes 127, as the fraction is cut off.
			flBlend *= flGlow;
			r = GlowScaledChannel(r, flGlow);
			g = GlowScaledChannel(g, flGlow);
			b = GlowScaledChannel(b, flGlow);
		}
		// The product is written back before the quad is drawn, and also when it is zero. It is
		// not restored here, so the next GetBlend may see it.
		if (g_pRenderView)
			g_pRenderView->SetBlend(flBlend);
		if (flBlend <= 0.0f)
			return 0;
	}
	IClientRenderable *pRenderable = request.m_pOwner ? request.m_pOwner->GetClientRenderable() : nullptr;
	// Clamping comes before the narrowing cast, which would otherwise wrap: 300 would turn into
	// 44.
	DrawSpriteQuad(pRenderable, pSprite, origin, flScale, request.m_flFrame, request.m_nRenderMode,
				   static_cast<uint8_t>(std::clamp(r, 0, 255)), static_cast<uint8_t>(std::clamp(g, 0, 255)),
				   static_cast<uint8_t>(std::clamp(b, 0, 255)), static_cast<uint8_t>(std::clamp(request.m_nAlpha, 0, 255)),
				   axes.m_vecForward, axes.m_vecRight, axes.m_vecUp);
	return 1;
}
