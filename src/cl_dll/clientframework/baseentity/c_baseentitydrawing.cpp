// The client entity's drawing answers that the client's renderer asks for:
// model drawing, the blend of the render effect, bounds, dynamic lights, and
// where the engine's sound system hears the entity's sounds from.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientframework/baseentity/c_baseentitydebugboxes.h"
#include "cl_dll/clientframework/baseentity/c_baseentitymodeltype.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/clientframework/util/clientview.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqengineeffects.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/soundspatialization.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <cmath>

namespace
{
// Render effects that change the blend.
enum
{
	kRenderFxPulseSlow = 1,
	kRenderFxPulseFast,
	kRenderFxPulseSlowWide,
	kRenderFxPulseFastWide,
	kRenderFxFadeSlow,
	kRenderFxFadeFast,
	kRenderFxSolidSlow,
	kRenderFxSolidFast,
	kRenderFxStrobeSlow,
	kRenderFxStrobeFast,
	kRenderFxStrobeFaster,
	kRenderFxFlickerSlow,
	kRenderFxFlickerFast,
	kRenderFxDistort = 15,
	kRenderFxHologram,
	kRenderFxPulseFastWider = 24
};

// Beyond this distance in front of the view a hologram starts to fade.
constexpr float kHologramFadeStart = 100.0f;
constexpr float kHologramFadeRate = 0.0025f;
// The alpha a distorted entity or a hologram is drawn with.
constexpr int kDistortAlpha = 180;

// How far in front of the view the point lies; 0 without a view.
float DistanceInFrontOfView(const Vector &point)
{
	Vector viewOrigin, viewForward;
	if (!GetClientViewOrigin(viewOrigin) || !GetClientViewForward(viewForward))
		return 0.0f;
	return (point - viewOrigin).Dot(viewForward);
}

// A strobe: off while the wave is below zero.
int Strobe(float wave, int alpha)
{
	return static_cast<int>(wave * 20.0f) < 0 ? 0 : alpha;
}
} // namespace

int C_BaseEntity::DrawModel(int flags)
{
	if (!m_bDrawReady || !m_pModelRef)
		return 0;
	int drawn = 0;
	switch (ClientModelType(m_pModelRef))
	{
	case MODELKIND_BRUSH:
		drawn = DrawBrushModel(flags);
		break;
	case MODELKIND_SPRITE:
		Warning("ERROR:  Sprite model's not supported any more except in legacy temp ents\n");
		break;
	case MODELKIND_STUDIO:
	{
		const ClientClassRegistration *pClass = GetClientClass();
		Warning("ERROR:  Can't draw studio model %s because %s is not derived from C_BaseAnimating\n",
				g_pModelInfo->GetModelName(m_pModelRef),
				pClass && pClass->m_pNetworkName ? pClass->m_pNetworkName : "unknown");
		break;
	}
	default:
		break;
	}
	DrawBBoxVisualizations(*this);
	return drawn;
}

int C_BaseEntity::DrawBrushModel(int flags)
{
	PROFILE_SCOPE_IN_GROUP("C_BaseEntity::DrawBrushModel", "Brush Model Rendering");
	if (g_pRenderView)
		g_pRenderView->DrawBrushModel(m_nIndex, m_nModelIndex, GetAbsOrigin(), GetAbsAngles(), flags);
	return 1;
}

void C_BaseEntity::ComputeFxBlend()
{
	int alpha = m_clrRender.a();
	const float time = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	const float offset = static_cast<float>(m_nIndex) * 363.0f;
	int blend;
	switch (m_nRenderFX)
	{
	case kRenderFxPulseSlow:
		blend = static_cast<int>(std::sin(offset + 2.0f * time) * 16.0f + alpha);
		break;
	case kRenderFxPulseFast:
		blend = static_cast<int>(std::sin(offset + 8.0f * time) * 16.0f + alpha);
		break;
	case kRenderFxPulseSlowWide:
		blend = static_cast<int>(std::sin(offset + 2.0f * time) * 64.0f + alpha);
		break;
	case kRenderFxPulseFastWide:
		blend = static_cast<int>(std::sin(offset + 8.0f * time) * 64.0f + alpha);
		break;
	case kRenderFxFadeSlow:
		SetRenderColorA(alpha > 0 ? alpha - 1 : 0);
		blend = m_clrRender.a();
		break;
	case kRenderFxFadeFast:
		SetRenderColorA(alpha >= 4 ? alpha - 4 : 0);
		blend = m_clrRender.a();
		break;
	case kRenderFxSolidSlow:
		SetRenderColorA(alpha < 255 ? alpha + 1 : 255);
		blend = m_clrRender.a();
		break;
	case kRenderFxSolidFast:
		SetRenderColorA(alpha > 251 ? 255 : alpha + 4);
		blend = m_clrRender.a();
		break;
	case kRenderFxStrobeSlow:
		blend = Strobe(std::sin(offset + 4.0f * time), alpha);
		break;
	case kRenderFxStrobeFast:
		blend = Strobe(std::sin(offset + 16.0f * time), alpha);
		break;
	case kRenderFxStrobeFaster:
		blend = Strobe(std::sin(offset + 36.0f * time), alpha);
		break;
	case kRenderFxFlickerSlow:
		blend = Strobe(std::sin(offset + 17.0f * time) + std::sin(2.0f * time), alpha);
		break;
	case kRenderFxFlickerFast:
		blend = Strobe(std::sin(offset + 23.0f * time) + std::sin(16.0f * time), alpha);
		break;
	case kRenderFxDistort:
	case kRenderFxHologram:
	{
		SetRenderColorA(kDistortAlpha);
		alpha = kDistortAlpha;
		blend = alpha;
		if (m_nRenderFX == kRenderFxHologram)
		{
			const float distance = DistanceInFrontOfView(GetAbsOrigin());
			if (distance <= 0.0f)
				blend = 0;
			else if (distance > kHologramFadeStart)
				blend = static_cast<int>((1.0f - (distance - kHologramFadeStart) * kHologramFadeRate) * alpha);
		}
		blend += EngineRandomInt(-32, 31);
		break;
	}
	case kRenderFxPulseFastWider:
		blend = static_cast<int>(std::fabs(std::sin(offset + 12.0f * time)) * 255.0f);
		break;
	default:
		blend = m_nRenderMode != 0 ? alpha : 255;
		break;
	}
	blend = std::clamp(blend, 0, 255);

	const unsigned char fade = GetClientSideFade();
	if (fade != 255)
		blend = std::clamp(static_cast<int>((fade / 255.0f) * (blend / 255.0f) * 255.0f + 0.5f), 0, 255);

	m_nFxBlend = blend;
	if (m_hLeafRender != INVALID_CLIENT_RENDER_HANDLE)
		ClientLeafSystem().SetRenderGroupOverride(m_hLeafRender, ComputeRenderGroup());
	if (m_hShadow != CLIENTSHADOW_INVALID_HANDLE)
		ClientShadowMgr().SetFalloffBias(m_hShadow, 255 - blend);
}

void C_BaseEntity::GetRenderBounds(Vector &mins, Vector &maxs)
{
	const int modelType = ClientModelType(m_pModelRef);
	if (modelType == MODELKIND_BRUSH || modelType == MODELKIND_STUDIO)
	{
		g_pModelInfo->GetModelRenderBounds(m_pModelRef, mins, maxs);
		return;
	}
	if (GetDrawAngles() == m_Collision.GetCollisionAngles())
	{
		mins = m_Collision.OBBMins();
		maxs = m_Collision.OBBMaxs();
	}
	else if (m_Collision.BoundingRadius() != 0.0f)
	{
		// The collision box turns apart from the entity: bound it in the entity's own space.
		Vector worldMins, worldMaxs;
		TransformBox(m_Collision.GetCollisionToWorld(), m_Collision.OBBMins(), m_Collision.OBBMaxs(), worldMins,
					 worldMaxs);
		InverseTransformBox(EntityToWorldTransform(), worldMins, worldMaxs, mins, maxs);
	}
	else
	{
		// No box: the point at the collision origin, which is the entity's own
		// origin, the zero of its space (the bounds are in the entity's space,
		// carried into the world through its draw origin and angles).
		mins = maxs = Vector(0.0f, 0.0f, 0.0f);
	}
}

void C_BaseEntity::CreateLightEffects()
{
	if (!g_pEngineEffects || (g_pEngineClient && m_nIndex == g_pEngineClient->GetLocalPlayer()))
		return;
	// A light lasts a moment past this frame, so it is renewed while the bit stays.
	constexpr float kLightLifetime = 0.001f;
	if (IsEffectActive(kEffectBrightLight))
		g_pEngineEffects->AllocDynamicLight(m_nIndex, GetAbsOrigin() + Vector(0, 0, 16),
											static_cast<float>(EngineRandomInt(400, 431)), kLightLifetime);
	if (IsEffectActive(kEffectDimLight))
		g_pEngineEffects->AllocDynamicLight(m_nIndex, GetAbsOrigin(), static_cast<float>(EngineRandomInt(200, 231)),
											kLightLifetime);
}

bool C_BaseEntity::GetSoundSpatialization(SpatializationInfo_t &info)
{
	if (IsWorld())
		return true;
	if (IsDormant())
		return false;
	if (info.m_pflRadius)
		*info.m_pflRadius = m_pModelRef && g_pModelInfo ? g_pModelInfo->GetModelRadius(m_pModelRef) : 0.0f;
	if (info.m_pOrigin)
	{
		*info.m_pOrigin = GetAbsOrigin();
		// A brush model's origin is often far from its brushes: the sound comes from their middle.
		if (ClientModelType(m_pModelRef) == MODELKIND_BRUSH)
		{
			Vector mins, maxs;
			g_pModelInfo->GetModelBounds(m_pModelRef, mins, maxs);
			*info.m_pOrigin += (mins + maxs) * 0.5f;
		}
	}
	if (info.m_pAngles)
		*info.m_pAngles = GetAbsAngles();
	return true;
}
