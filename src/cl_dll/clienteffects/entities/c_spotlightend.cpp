/*
 * Keeps a dynamic light burning at the end of a spotlight by pushing its death time forward at
 * each think. Creation starts the thinking, and a think that finds a light scale above 0 writes
 * place, radius, colour and death time into the light held in m_pDynamicLight. Once the renewing
 * stops, the light runs out by itself. The entity's own pose is interpolated separately from the
 * light.
 */
#include "cl_dll/clienteffects/entities/c_spotlightend.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/interpolation/interpolationconvars.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum1/convar/convar.h"

#include <cstddef>

RECEIVE_TABLE_BEGIN_DERIVED(DT_SpotlightEnd, DT_BaseEntity)
	MakeRecvPropFloat("m_flLightScale", static_cast<int>(offsetof(C_SpotlightEnd, m_flLightScale))),
	MakeRecvPropFloat("m_Radius", static_cast<int>(offsetof(C_SpotlightEnd, m_Radius))),
RECEIVE_TABLE_END(DT_SpotlightEnd);

CLIENT_NETCLASS_REGISTER(C_SpotlightEnd, DT_SpotlightEnd, CSpotlightEnd)

unsigned char SpotlightLightByte(int colorByte, int alpha)
{
	// The alpha is a switch here, not a scale: a colour byte of 200 stays 200 at alpha 1 as at
	// alpha 255, and becomes 0 at alpha 0.
	return static_cast<unsigned char>(alpha > 0 ? colorByte : 0);
}

void C_SpotlightEnd::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
		SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
}

void C_SpotlightEnd::ClientThink()
{
	if (m_flLightScale <= 0.0f || !g_pEngineEffects)
		return;
	const Vector origin = GetAbsOrigin() + Vector(0.0f, 0.0f, LIGHT_HEIGHT);
	const float radius = m_flLightScale * RADIUS_PER_SCALE;
	// The held light serves while its key is still this entity's index; once the key differs, the
	// pointer no longer stands for this entity's light and a new one is asked for.
	if (!m_pDynamicLight || m_pDynamicLight->m_nKey != entindex())
		m_pDynamicLight = g_pEngineEffects->AllocDynamicLight(entindex(), origin, radius, LIGHT_SECONDS);
	if (!m_pDynamicLight)
		return;
	const float now = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	m_pDynamicLight->m_vecOrigin = origin;
	m_pDynamicLight->m_flRadius = radius;
	m_pDynamicLight->m_flDieTime = now + LIGHT_SECONDS;
	m_pDynamicLight->m_nRed = SpotlightLightByte(m_clrRender.r(), m_clrRender.a());
	m_pDynamicLight->m_nGreen = SpotlightLightByte(m_clrRender.g(), m_clrRender.a());
	m_pDynamicLight->m_nBlue = SpotlightLightByte(m_clrRender.b(), m_clrRender.a());
	m_pDynamicLight->m_nExponent = 0;
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
}

bool C_SpotlightEnd::Interpolate(float currentTime)
{
	const C_BaseEntity *pParent = GetMoveParent();
	if ((pParent && pParent->IsEffectActive(kEffectBoneMerge)) || !cl_interpolate.GetBool())
	{
		MoveToLastReceivedPosition();
		return true;
	}
	// Read before Interp_Interpolate runs, since FinishInterpolation is handed the pose from
	// before the step.
	const Vector oldOrigin = GetLocalOrigin();
	const QAngle oldAngles = GetLocalAngles();
	Interp_Interpolate(currentTime);
	FinishInterpolation(oldOrigin, oldAngles, 0);
	return true;
}
