// The dynamic light's network class "CDynamicLight" with its receive table
// "DT_DynamicLight", and its two engine lights.
#include "cl_dll/clientworld/c_dynamiclight.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "game_shared/collision/collisiongroups.h"
#include "interfaces/contents.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <cstddef>

namespace
{
constexpr float kDynamicLightFirstThinkDelay = 0.05f;
constexpr float kDynamicLightThinkInterval = 0.001f;
// How long a light lives past its last update: as long as its entity thinks.
constexpr float kDynamicLightLifetime = 1000000.0f;
// What stops the cone's axis: solids, windows, grates and monster clips.
constexpr unsigned int kDynamicLightEndTraceMask = CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE |
												   CONTENTS_MONSTERCLIP;
// The engine's flag bits the lights are given: a main light with a cone, an
// end light; and the part of the entity's flags an end light keeps.
constexpr int kDynamicLightConeFlag = 0x01;
constexpr int kDynamicLightEndFlag = 0x02;
constexpr int kDynamicLightEndKeptFlags = 0x0C;

float DynamicLightClock()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// Lets the held light go out now and forgets it.
void ExtinguishLight(DynamicLight_t *&pLight, float flNow)
{
	if (!pLight)
		return;
	pLight->m_flDieTime = flNow;
	pLight = nullptr;
}

// The held light when it still belongs to the key, else the engine's light of the key.
DynamicLight_t *LightOfKey(DynamicLight_t *pHeld, int nKey, const Vector &origin, float flRadius)
{
	if (pHeld && pHeld->m_nKey == nKey)
		return pHeld;
	return g_pEngineEffects ? g_pEngineEffects->AllocDynamicLight(nKey, origin, flRadius, 0.0f) : nullptr;
}
} // namespace

RECEIVE_TABLE_BEGIN_DERIVED(DT_DynamicLight, DT_BaseEntity)
	MakeRecvPropInt("m_Flags", offsetof(C_DynamicLight, m_Flags), sizeof(unsigned char)),
	MakeRecvPropInt("m_LightStyle", offsetof(C_DynamicLight, m_LightStyle), sizeof(unsigned char)),
	MakeRecvPropFloat("m_Radius", offsetof(C_DynamicLight, m_Radius)),
	MakeRecvPropInt("m_Exponent", offsetof(C_DynamicLight, m_Exponent)),
	MakeRecvPropFloat("m_InnerAngle", offsetof(C_DynamicLight, m_InnerAngle)),
	MakeRecvPropFloat("m_OuterAngle", offsetof(C_DynamicLight, m_OuterAngle)),
	MakeRecvPropFloat("m_SpotRadius", offsetof(C_DynamicLight, m_SpotRadius)),
RECEIVE_TABLE_END(DT_DynamicLight);

CLIENT_NETCLASS_REGISTER(C_DynamicLight, DT_DynamicLight, CDynamicLight)

void C_DynamicLight::OnDataChanged(DataUpdateType_t updateType)
{
	if (updateType == DATA_UPDATE_CREATED)
		SetNextClientThink(DynamicLightClock() + kDynamicLightFirstThinkDelay);
}

void C_DynamicLight::ClientThink()
{
	const float flNow = DynamicLightClock();
	Vector forward;
	AnglesToForward(GetAbsAngles(), forward);
	UpdateMainLight(forward, flNow);
	UpdateEndLight(forward, flNow);
	SetNextClientThink(flNow + kDynamicLightThinkInterval);
}

void C_DynamicLight::UpdateMainLight(const Vector &forward, float flNow)
{
	if (m_Flags & DYNLIGHT_NO_MAIN_LIGHT)
	{
		ExtinguishLight(m_pMainLight, flNow);
		return;
	}
	m_pMainLight = LightOfKey(m_pMainLight, entindex(), GetAbsOrigin(), m_Radius);
	if (!m_pMainLight)
		return;
	DynamicLight_t &light = *m_pMainLight;
	light.m_nStyle = m_LightStyle;
	light.m_flRadius = m_Radius;
	light.m_nFlags = m_Flags | (m_OuterAngle > 0.0f ? kDynamicLightConeFlag : 0);
	light.m_nRed = m_clrRender.r();
	light.m_nGreen = m_clrRender.g();
	light.m_nBlue = m_clrRender.b();
	light.m_nExponent = static_cast<signed char>(static_cast<unsigned int>(m_Exponent) & 0xFFu);
	light.m_vecOrigin = GetAbsOrigin();
	light.m_flInnerAngle = m_InnerAngle;
	light.m_flOuterAngle = m_OuterAngle;
	light.m_flDieTime = flNow + kDynamicLightLifetime;
	light.m_vecDirection = forward;
}

void C_DynamicLight::UpdateEndLight(const Vector &forward, float flNow)
{
	if (m_OuterAngle <= 0.0f || (m_Flags & DYNLIGHT_NO_END_LIGHT))
	{
		ExtinguishLight(m_pEndLight, flNow);
		return;
	}
	CClientTraceFilterSimple filter(nullptr, COLGROUP_ANY);
	traceresult_t trace;
	ClientTraceLine(GetAbsOrigin(), GetAbsOrigin() + forward * m_Radius, kDynamicLightEndTraceMask, &filter, trace);
	// A cone that meets nothing has no end light: none is taken for it.
	if (trace.m_flFraction == 1.0f)
	{
		ExtinguishLight(m_pEndLight, flNow);
		return;
	}
	m_pEndLight = LightOfKey(m_pEndLight, -entindex(), GetAbsOrigin(), m_SpotRadius);
	if (!m_pEndLight)
		return;
	m_pEndLight->m_vecOrigin = trace.m_vecEndPos;
	const float flFalloff = (1.0f - trace.m_flFraction) * (1.0f - trace.m_flFraction);
	DynamicLight_t &light = *m_pEndLight;
	light.m_nStyle = m_LightStyle;
	light.m_nFlags = (m_Flags & kDynamicLightEndKeptFlags) | kDynamicLightEndFlag;
	light.m_flRadius = m_SpotRadius;
	light.m_flDieTime = flNow + kDynamicLightLifetime;
	light.m_nRed = static_cast<unsigned char>(m_clrRender.r() * flFalloff);
	light.m_nGreen = static_cast<unsigned char>(m_clrRender.g() * flFalloff);
	light.m_nBlue = static_cast<unsigned char>(m_clrRender.b() * flFalloff);
	light.m_nExponent = static_cast<signed char>(static_cast<unsigned int>(m_Exponent) & 0xFFu);
	light.m_vecDirection = forward;
}
