/*
 * Hosts a wind simulation in a hidden, non-solid entity and replicates the values that drive it.
 * Spawn clamps the keys, initialises the simulation and schedules the first think; from then on
 * each think steps the simulation and asks it how long to wait. The send table carries the limits,
 * seed, start time and starting wind, and OnRestore feeds the last four back into the same
 * initialisation.
 */
#include "dlls/effects/envwind.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

ENTITY_FACTORY(env_wind, CEnvWind);

DATADESC_BEGIN(CEnvWind)
	DATADESC_EMBEDDED(m_EnvWindShared),
	DATADESC_THINK(WindThink),
DATADESC_END(CEnvWind)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_EnvWindShared)
	MakeSendPropInt("m_iMinWind", offsetof(CEnvWindShared, m_iMinWind), sizeof(int), 10, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_iMaxWind", offsetof(CEnvWindShared, m_iMaxWind), sizeof(int), 10, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_iMinGust", offsetof(CEnvWindShared, m_iMinGust), sizeof(int), 10, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_iMaxGust", offsetof(CEnvWindShared, m_iMaxGust), sizeof(int), 10, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flMinGustDelay", offsetof(CEnvWindShared, m_flMinGustDelay), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flMaxGustDelay", offsetof(CEnvWindShared, m_flMaxGustDelay), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_iGustDirChange", offsetof(CEnvWindShared, m_iGustDirChange), sizeof(int), 9, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_iWindSeed", offsetof(CEnvWindShared, m_iWindSeed), sizeof(int), 32, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_iInitialWindDir", offsetof(CEnvWindShared, m_iInitialWindDir), sizeof(int), 9, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flInitialWindSpeed", offsetof(CEnvWindShared, m_flInitialWindSpeed), sizeof(float), 32,
					  SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flStartTime", offsetof(CEnvWindShared, m_flStartTime), sizeof(float), 32, SENDFLAG_NOSCALE),
SEND_TABLE_END(DT_EnvWindShared);

// Nests the shared struct's table at the member's offset, which is why the offsets in that table
// count from the struct and not from the entity.
SEND_TABLE_BEGIN(DT_EnvWind)
	MakeSendPropDataTable("m_EnvWindShared", offsetof(CEnvWind, m_EnvWindShared), &DT_EnvWindShared),
SEND_TABLE_END(DT_EnvWind);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CEnvWind, DT_EnvWind)

CEnvWind::CEnvWind()
{
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	UpdateTransmitState();
}

void CEnvWind::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_NONE);
	AddEffects(EF_HIDDEN);
	// Clamping comes before Init so that the simulation starts from keys already in range. The
	// wind begins along the entity's yaw with speed 0.
	m_EnvWindShared.ClampKeys();
	m_EnvWindShared.Init(entindex(), 0, FrameTime(), WindDirectionFromYaw(GetAbsAngles().y), 0.0f);
	NetworkStateChanged();
	SetThink(&CEnvWind::WindThink);
	SetNextThink(CurrentTime());
}

void CEnvWind::OnRestore()
{
	BaseClass::OnRestore();
	CEnvWindShared &wind = m_EnvWindShared;
	// Spawn passes seed 0 and speed 0; here the object's own saved values go back in, so the base
	// class must have restored first.
	wind.Init(entindex(), wind.m_iWindSeed, wind.m_flStartTime, wind.m_iInitialWindDir, wind.m_flInitialWindSpeed);
}

int CEnvWind::UpdateTransmitState()
{
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

void CEnvWind::WindThink()
{
	// The simulation returns a delay, not a time: 0.1 returned at time 20 schedules the next step
	// for 20.1.
	SetNextThink(CurrentTime() + m_EnvWindShared.WindThink(CurrentTime()));
}
