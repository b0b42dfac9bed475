// Team spawn points: map entities that register with the team of their number
// and where that team's players enter the world. "info_player_teamspawn" is
// the plain point, "info_vehicle_groundspawn" the point a team's vehicles use.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CBasePlayer;

class CTeamSpawnPoint : public CBaseEntity
{
public:
	CLASS_ALIASES(CTeamSpawnPoint, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Registers with the team of its number; an invalid number removes it.
	void Activate() override;
	// Leaves every team that lists it, so that none keeps a point that is gone.
	void UpdateOnRemove() override;
	// False when a player other than the given one stands within 128 units.
	virtual bool IsValid(CBasePlayer *pPlayer);

	void InputEnable(inputparams_t &) { m_iDisabled = 0; }
	void InputDisable(inputparams_t &) { m_iDisabled = 1; }

	int m_iDisabled = 0;
	COutputNoValue m_OnPlayerSpawn;

protected:
	// False, with the warning of the class name given and the entity removed,
	// for a team number outside 1 .. 32.
	bool CheckTeamNumber(const char *pszClassName);
};

class CTeamVehicleSpawnPoint : public CTeamSpawnPoint
{
public:
	CLASS_ALIASES(CTeamVehicleSpawnPoint, CTeamSpawnPoint);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	void Activate() override;

	COutputNoValue m_OnVehicleSpawn;
};
