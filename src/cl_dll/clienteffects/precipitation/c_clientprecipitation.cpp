// The precipitation's network class "CPrecipitation" with its receive table
// "DT_Precipitation", the list of live volumes, and each volume's simulated
// frame.
#include "cl_dll/clienteffects/precipitation/c_clientprecipitation.h"

#include "cl_dll/clienteffects/precipitation/precipitationconvars.h"
#include "cl_dll/clienteffects/precipitation/precipitationemission.h"
#include "cl_dll/clienteffects/precipitation/precipitationsimulation.h"
#include "cl_dll/clienteffects/precipitation/precipitationwind.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/clientworld/clientworld.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"

#include <cstddef>
#include <vector>

namespace
{
// The fall speeds set a drop's lifetime in StepParticles; the ramps are handed on with each spawn
// request.
constexpr float PRECIP_RAIN_SPEED = 425.0f;
constexpr float PRECIP_SNOW_SPEED = 80.0f;
constexpr float PRECIP_RAIN_RAMP = 1.0f;
constexpr float PRECIP_SNOW_RAMP = 0.6f;
constexpr int PRECIP_SIMULATION_PROFILE_LINE = 15;

// Every live volume, in the order they were made. Volumes are entities, all
// released with their level, before the library's static objects go.
std::vector<CClient_Precipitation *> &PrecipitationVolumes()
{
	// Built on first use, so a volume constructed during static initialization would still find a
	// list.
	static std::vector<CClient_Precipitation *> s_PrecipitationVolumes;
	return s_PrecipitationVolumes;
}
} // namespace

// The receive table needs the member's offset, and offsetof on a class with virtual functions
// draws this GCC warning, so it is silenced for the table alone.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_Precipitation, DT_BaseEntity)
	MakeRecvPropInt("m_nPrecipType", static_cast<int>(offsetof(CClient_Precipitation, m_nPrecipType))),
RECEIVE_TABLE_END(DT_Precipitation);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(CClient_Precipitation, DT_Precipitation, CPrecipitation)

CClient_Precipitation::CClient_Precipitation()
{
	// The list holds plain pointers and owns nothing; the destructor must take the entry out, or
	// DrawAll would reach a dead volume.
	PrecipitationVolumes().push_back(this);
}

CClient_Precipitation::~CClient_Precipitation()
{
	std::erase(PrecipitationVolumes(), this);
}

const std::vector<CClient_Precipitation *> &CClient_Precipitation::LiveVolumes()
{
	return PrecipitationVolumes();
}

void CClient_Precipitation::Precache()
{
	if (m_pMaterial)
		return;
	const bool bSnow = IsSnow();
	// Set before the material system is checked, because StepParticles divides by the speed, which
	// starts at 0.
	m_flSpeed = bSnow ? PRECIP_SNOW_SPEED : PRECIP_RAIN_SPEED;
	m_flInitialRamp = bSnow ? PRECIP_SNOW_RAMP : PRECIP_RAIN_RAMP;
	if (!g_pMaterialSystem)
		return;
	IQMaterial *pMaterial =
		g_pMaterialSystem->FindMaterial(bSnow ? "particle/snow" : "particle/rain", "ClientEffect textures", true);
	// A missing or error material is not kept, so the next step looks again; until one is found
	// the volume draws no streaks.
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

void CClient_Precipitation::GetVolume(Vector &mins, Vector &maxs) const
{
	// With r_RainHack set but no world entity, the volume falls back to its own box.
	const C_World *pWorld = r_RainHack.GetBool() ? GetClientWorldEntity() : nullptr;
	mins = pWorld ? pWorld->m_WorldMins : WorldAlignMins();
	maxs = pWorld ? pWorld->m_WorldMaxs : WorldAlignMaxs();
}

void CClient_Precipitation::StepParticles(float flFrameTime)
{
	CFastTimer timer;
	timer.Start();
	Precache();
	// A screen not yet sized keeps the width last had.
	if (ScreenWidth() > 0)
		m_flHalfScreenWidth = static_cast<float>(ScreenWidth()) * 0.5f;
	if (flFrameTime != 0.0f)
		JitterPrecipitationWind();
	Vector mins;
	Vector maxs;
	GetVolume(mins, maxs);
	// The time to fall the whole height: 850 units take 2 s as rain and 10.625 s as snow.
	m_flLifetime = (maxs.z - mins.z) / m_flSpeed;
	// With simulation off the drops stay where they are, but the lifetime above is still refreshed
	// for drawing.
	if (!r_RainSimulate.GetBool())
		return;
	const float flNow = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	// Drops are made first, so new ones are simulated in this same step.
	SpawnDrops(flFrameTime, flNow);
	SimulateParticles(flFrameTime, flNow);
	timer.End();
	// Milliseconds times 1000 are microseconds: 0.25 ms shows as 250u.
	if (r_RainProfile.GetBool() && g_pEngineClient)
		g_pEngineClient->Con_NPrintf(PRECIP_SIMULATION_PROFILE_LINE, "Rain simulation: %du (%d tracers)",
									 static_cast<int>(timer.GetDurationInMilliseconds() * 1000.0),
									 m_Particles.Count());
}

void CClient_Precipitation::SpawnDrops(float flFrameTime, float flNow)
{
	PrecipitationSpawnRequest request;
	GetVolume(request.m_vecMins, request.m_vecMaxs);
	request.m_flFrameTime = flFrameTime;
	request.m_flNow = flNow;
	request.m_flInitialRamp = m_flInitialRamp;
	// The spawn call must stay on the left: || would skip it once m_bWarnedFull is set, and no
	// drops would be made after the first warning.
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
		// Read before the drop can be removed, since its index may not lead on through the list
		// afterwards.
		const uint16_t next = m_Particles.Next(index);
		PrecipitationParticle &particle = m_Particles[index];
		// Only rain is handed the splash points; they gather over the steps until MakeRipples
		// empties them at a draw.
		const bool bLives =
			bSnow ? SimulateSnowParticle(particle, step) : SimulateRainParticle(particle, step, m_SplashPoints);
		if (!bLives)
			m_Particles.Remove(index);
		index = next;
	}
}
