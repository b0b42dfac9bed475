// CEnvWind ("env_wind"): runs the level's wind simulation on every tick and
// sends its keys, seed and start time to every client, whose mirror runs the
// same simulation.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/player/playerlocaldata.h"
#include "game_shared/effects/envwindshared.h"

class CEnvWind : public CBaseEntity
{
public:
	CLASS_ALIASES(CEnvWind, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	CEnvWind();
	void Spawn() override;
	// Starts the simulation again from its saved start: like the client's
	// copy, it walks up to the present at its next think, so both agree.
	void OnRestore() override;
	int UpdateTransmitState() override;

	void WindThink();

	CNetworkMember<CEnvWindShared, CEnvWind> m_EnvWindShared{this};
};
