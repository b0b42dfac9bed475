// The wind's network class "CEnvWind" with its receive tables "DT_EnvWind"
// and "DT_EnvWindShared".
#include "cl_dll/clientworld/c_envwind.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"

#include <cmath>
#include <cstddef>

namespace
{
// The server starts its wind a tick after the level's start, and the first
// think walks the simulation from the start time up to the present in 0.1 s
// steps. A received start time that is no finite number or lies before the
// level's start would make that walk endless (or its steps vanish against the
// time's magnitude): the wind then starts with the level.
float WindStartTimeFromNetwork(float startTime)
{
	return std::isfinite(startTime) && startTime >= 0.0f ? startTime : 0.0f;
}
} // namespace

RECEIVE_TABLE_BEGIN(DT_EnvWindShared)
	MakeRecvPropInt("m_iMinWind", static_cast<int>(offsetof(CEnvWindShared, m_iMinWind))),
	MakeRecvPropInt("m_iMaxWind", static_cast<int>(offsetof(CEnvWindShared, m_iMaxWind))),
	MakeRecvPropInt("m_iMinGust", static_cast<int>(offsetof(CEnvWindShared, m_iMinGust))),
	MakeRecvPropInt("m_iMaxGust", static_cast<int>(offsetof(CEnvWindShared, m_iMaxGust))),
	MakeRecvPropFloat("m_flMinGustDelay", static_cast<int>(offsetof(CEnvWindShared, m_flMinGustDelay))),
	MakeRecvPropFloat("m_flMaxGustDelay", static_cast<int>(offsetof(CEnvWindShared, m_flMaxGustDelay))),
	MakeRecvPropInt("m_iGustDirChange", static_cast<int>(offsetof(CEnvWindShared, m_iGustDirChange))),
	MakeRecvPropInt("m_iWindSeed", static_cast<int>(offsetof(CEnvWindShared, m_iWindSeed))),
	MakeRecvPropInt("m_iInitialWindDir", static_cast<int>(offsetof(CEnvWindShared, m_iInitialWindDir))),
	MakeRecvPropFloat("m_flInitialWindSpeed", static_cast<int>(offsetof(CEnvWindShared, m_flInitialWindSpeed))),
	MakeRecvPropFloat("m_flStartTime", static_cast<int>(offsetof(CEnvWindShared, m_flStartTime))),
RECEIVE_TABLE_END(DT_EnvWindShared);

RECEIVE_TABLE_BEGIN_DERIVED(DT_EnvWind, DT_BaseEntity)
	MakeRecvPropDataTable("m_EnvWindShared", static_cast<int>(offsetof(C_EnvWind, m_EnvWindShared)), 0,
						  &DT_EnvWindShared),
RECEIVE_TABLE_END(DT_EnvWind);

CLIENT_NETCLASS_REGISTER(C_EnvWind, DT_EnvWind, CEnvWind)

void C_EnvWind::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType != DATA_UPDATE_CREATED)
		return;
	CEnvWindShared &wind = m_EnvWindShared;
	wind.ClampKeys();
	wind.Init(entindex(), wind.m_iWindSeed, WindStartTimeFromNetwork(wind.m_flStartTime), wind.m_iInitialWindDir,
			  wind.m_flInitialWindSpeed);
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
}

void C_EnvWind::ClientThink()
{
	if (g_pFrameState)
		m_EnvWindShared.WindThink(g_pFrameState->m_flCurTime);
}
