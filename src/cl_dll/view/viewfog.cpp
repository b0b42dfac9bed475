// World and sky-box fog: the local player's fog records, each value replaced
// under "fog_override" by its variable unless that is -1; the colour blended
// between the two record colours by the view direction when the record asks.
#include "cl_dll/view/viewfog.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/view/viewfogconvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum0/vprof.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
constexpr float FOG_COLOUR_SCALE = 1.0f / 255.0f;
constexpr float FOG_VALUE_KEPT = -1.0f;

// Points into the player's own record, so writes through it change the player; null without a
// local player.
fogparams_t *LocalWorldFog()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	return pPlayer ? &pPlayer->m_Local.m_fog : nullptr;
}

fogparams_t *LocalSkyboxFog()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	return pPlayer ? &pPlayer->m_Local.m_skybox3d.fog : nullptr;
}

// The record's value, or the override variable's when it replaces it.
float FogDistance(const fogparams_t *pFog, const ConVar &overrideValue, float fogparams_t::*pValue)
{
	if (!pFog)
		return 0.0f;
	// The comparison is exact: -1 itself cannot be set as a distance, but other negative values
	// can.
	if (fog_override.GetBool() && overrideValue.GetFloat() != FOG_VALUE_KEPT)
		return overrideValue.GetFloat();
	return pFog->*pValue;
}

// The record's colour, blended by the local player's facing when it blends.
void RecordFogColour(fogparams_t &fog, float *pflColor)
{
	if (!fog.blend)
	{
		for (int i = 0; i < 3; ++i)
			pflColor[i] = fog.colorPrimary[i];
		return;
	}
	// Normalised in place in the player's record, which is why the fog is taken by non-const
	// reference.
	VectorNormalize(fog.dirPrimary);
	Vector forward;
	// The player is not tested for null here because the record passed in was reached through the
	// local player.
	AnglesToForward(C_BasePlayer::GetLocalPlayer()->GetAbsAngles(), forward);
	// Maps the dot product from -1 .. 1 to 0 .. 1. Looking along the primary direction gives the
	// primary colour alone, looking away gives the secondary, and looking sideways (dot 0) gives
	// half of each.
	const float flPrimary = (DotProduct(fog.dirPrimary, forward) + 1.0f) * 0.5f;
	for (int i = 0; i < 3; ++i)
		pflColor[i] = (1.0f - flPrimary) * fog.colorSecondary[i] + flPrimary * fog.colorPrimary[i];
}

void FogColour(fogparams_t *pFog, const ConVar &overrideColour, float *pflColor)
{
	if (!pFog)
		return;
	// Read into a scratch array so that a string with fewer than three numbers has no effect and
	// the record's colour is used.
	float flRead[3];
	if (fog_override.GetBool() && overrideColour.GetString() &&
		std::sscanf(overrideColour.GetString(), "%f%f%f", &flRead[0], &flRead[1], &flRead[2]) == 3)
		std::copy(flRead, flRead + 3, pflColor);
	else
		RecordFogColour(*pFog, pflColor);
	// Record and override colours both count 0 .. 255 up to here; callers get 0 .. 1.
	for (int i = 0; i < 3; ++i)
		pflColor[i] *= FOG_COLOUR_SCALE;
}

// Rounds and then clamps, since a value out of range would wrap in the byte: 0.5 gives 128, and
// 1.2 gives 306, held at 255.
uint8_t FogColourByte(float flChannel)
{
	return static_cast<uint8_t>(std::clamp(std::lround(flChannel * 255.0f), 0l, 255l));
}

IQMatRenderContext *FogContext()
{
	return g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
}

// The values first, so that fog is switched on with all of them.
void SetLinearFog(IQMatRenderContext &context, const float *pflColor, float flStart, float flEnd)
{
	context.SetFogColour(FogColourByte(pflColor[0]), FogColourByte(pflColor[1]), FogColourByte(pflColor[2]));
	context.SetFogStart(flStart);
	context.SetFogEnd(flEnd);
	context.SetFogMode(FOG_MODE_LINEAR);
}
} // namespace

float GetWorldFogStart()
{
	return FogDistance(LocalWorldFog(), fog_start, &fogparams_t::start);
}

float GetWorldFogEnd()
{
	return FogDistance(LocalWorldFog(), fog_end, &fogparams_t::end);
}

// The client mode can veto the fog even under the override; having no client mode counts as no
// veto.
bool IsWorldFogEnabled()
{
	const fogparams_t *pFog = LocalWorldFog();
	if (!pFog || (g_pClientMode && !g_pClientMode->ShouldDrawFog()))
		return false;
	return fog_override.GetBool() ? fog_enable.GetBool() : pFog->enable;
}

void GetWorldFogColor(float *pflColor)
{
	FogColour(LocalWorldFog(), fog_color, pflColor);
}

float GetSkyboxFogStart()
{
	return FogDistance(LocalSkyboxFog(), fog_startskybox, &fogparams_t::start);
}

float GetSkyboxFogEnd()
{
	return FogDistance(LocalSkyboxFog(), fog_endskybox, &fogparams_t::end);
}

// Unlike the world's fog, this one does not ask the client mode.
bool IsSkyboxFogEnabled()
{
	const fogparams_t *pFog = LocalSkyboxFog();
	if (!pFog)
		return false;
	return fog_override.GetBool() ? fog_enableskybox.GetBool() : pFog->enable;
}

void GetSkyboxFogColor(float *pflColor)
{
	FogColour(LocalSkyboxFog(), fog_colorskybox, pflColor);
}

void EnableWorldFog()
{
	PROFILE_SCOPE("CViewRender::EnableWorldFog");
	IQMatRenderContext *pContext = FogContext();
	if (!pContext)
		return;
	// Switched off explicitly, so that a mode set by an earlier pass does not carry over into this
	// one.
	if (!IsWorldFogEnabled())
	{
		pContext->SetFogMode(FOG_MODE_NONE);
		return;
	}
	float flColor[3] = {0.0f, 0.0f, 0.0f};
	GetWorldFogColor(flColor);
	SetLinearFog(*pContext, flColor, GetWorldFogStart(), GetWorldFogEnd());
}

void EnableSkyboxFog()
{
	IQMatRenderContext *pContext = FogContext();
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	// Without a local player the fog mode stays as it was, whereas EnableWorldFog switches it off.
	if (!pContext || !pPlayer)
		return;
	if (!IsSkyboxFogEnabled())
	{
		pContext->SetFogMode(FOG_MODE_NONE);
		return;
	}
	// Fog distances are divided by the sky box's scale, overrides included: at scale 16 a start of
	// 2000 becomes 125. A scale of zero or less counts as 1.
	const int nScale = pPlayer->m_Local.m_skybox3d.scale;
	const float flFactor = nScale > 0 ? 1.0f / static_cast<float>(nScale) : 1.0f;
	float flColor[3] = {0.0f, 0.0f, 0.0f};
	GetSkyboxFogColor(flColor);
	SetLinearFog(*pContext, flColor, GetSkyboxFogStart() * flFactor, GetSkyboxFogEnd() * flFactor);
}

void DisableFog()
{
	PROFILE_SCOPE("CViewRander::DisableFog()");
	if (IQMatRenderContext *pContext = FogContext())
		pContext->SetFogMode(FOG_MODE_NONE);
}
