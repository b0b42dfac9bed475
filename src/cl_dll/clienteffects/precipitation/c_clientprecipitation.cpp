// The precipitation's network class "CPrecipitation" with its receive table
// "DT_Precipitation".
#include "cl_dll/clienteffects/precipitation/c_clientprecipitation.h"

#include "cl_dll/clienteffects/precipitation/precipitationconvars.h"
#include "cl_dll/clienteffects/precipitation/precipitationemission.h"
#include "cl_dll/clienteffects/precipitation/precipitationsimulation.h"
#include "cl_dll/clienteffects/precipitation/precipitationwind.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/dbg.h"

#include <cstddef>

namespace
{
constexpr float PRECIP_RAIN_SPEED = 425.0f;
constexpr float PRECIP_SNOW_SPEED = 80.0f;
constexpr float PRECIP_RAIN_RAMP = 1.0f;
constexpr float PRECIP_SNOW_RAMP = 0.6f;
} // namespace

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_Precipitation, DT_BaseEntity)
	MakeRecvPropInt("m_nPrecipType", static_cast<int>(offsetof(CClient_Precipitation, m_nPrecipType))),
RECEIVE_TABLE_END(DT_Precipitation);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(CClient_Precipitation, DT_Precipitation, CPrecipitation)

void CClient_Precipitation::Precache()
{
	if (m_pMaterial)
		return;
	const bool bSnow = IsSnow();
	m_flSpeed = bSnow ? PRECIP_SNOW_SPEED : PRECIP_RAIN_SPEED;
	m_flInitialRamp = bSnow ? PRECIP_SNOW_RAMP : PRECIP_RAIN_RAMP;
	if (!g_pMaterialSystem)
		return;
	IQMaterial *pMaterial =
		g_pMaterialSystem->FindMaterial(bSnow ? "particle/snow" : "particle/rain", "ClientEffect textures", true);
	if (pMaterial && !pMaterial->IsErrorMaterial())
		m_pMaterial = pMaterial;
}

void CClient_Precipitation::OnDataChanged(DataUpdateType_t updateType)
{
	if (updateType == DATA_UPDATE_CREATED)
		SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
	BaseClass::OnDataChanged(updateType);
}

void CClient_Precipitation::ClientThink()
{
	if (g_pFrameState)
		StepParticles(g_pFrameState->m_flFrameTime);
}

void CClient_Precipitation::StepParticles(float flFrameTime)
{
	Precache();
	if (flFrameTime != 0.0f)
		JitterPrecipitationWind();
	m_flLifetime = (WorldAlignMaxs().z - WorldAlignMins().z) / m_flSpeed;
	if (!r_RainSimulate.GetBool())
		return;
	const float flNow = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	SpawnDrops(flFrameTime, flNow);
	SimulateParticles(flFrameTime, flNow);
}

void CClient_Precipitation::SpawnDrops(float flFrameTime, float flNow)
{
	PrecipitationSpawnRequest request;
	request.m_vecMins = WorldAlignMins();
	request.m_vecMaxs = WorldAlignMaxs();
	request.m_flFrameTime = flFrameTime;
	request.m_flNow = flNow;
	request.m_flInitialRamp = m_flInitialRamp;
	if (SpawnPrecipitationDrops(request, m_flRemainder, m_Particles) || m_bWarnedFull)
		return;
	m_bWarnedFull = true;
	DevWarning("func_precipitation %d: %d particles live at once; no more are made while the volume is full\n",
			   entindex(), CPrecipitationParticleList::PRECIPITATION_PARTICLE_LIMIT);
}

void CClient_Precipitation::SimulateParticles(float flFrameTime, float flNow)
{
	PrecipitationStep step;
	step.m_flFrameTime = flFrameTime;
	step.m_flNow = flNow;
	step.m_flLifetime = m_flLifetime;
	const bool bSnow = IsSnow();
	uint16_t index = m_Particles.Head();
	while (index != CPrecipitationParticleList::INVALID_INDEX)
	{
		const uint16_t next = m_Particles.Next(index);
		PrecipitationParticle &particle = m_Particles[index];
		const bool bLives =
			bSnow ? SimulateSnowParticle(particle, step) : SimulateRainParticle(particle, step, m_SplashPoints);
		if (!bLives)
			m_Particles.Remove(index);
		index = next;
	}
}
