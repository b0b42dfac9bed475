// C_EnvWind: the client's mirror of "env_wind" (network class "CEnvWind"). It
// starts its own copy of the wind simulation from the received seed, start
// time and keys and runs it every frame with the client's clock.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "game_shared/effects/envwindshared.h"

class C_EnvWind : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_EnvWind, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_EnvWind"; }
	// On creation, starts the simulation and thinks from then on every frame.
	void OnDataChanged(DataUpdateType_t updateType) override;
	void ClientThink() override;

	CEnvWindShared m_EnvWindShared;
};
