/*
 * Ties map-placed spawn points to their teams. On activation a point checks its team number and
 * joins that team's list; on removal it is taken out of the lists of all teams, so the lists hold
 * no pointer to a removed point. The order matters: the teams must be in the global list before
 * the points activate.
 */
#include "dlls/gameinterface/gamerules/teamspawnpoint.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/spawnclearance.h"
#include "dlls/gameinterface/gamerules/team.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendtable.h"

namespace
{
// Number 0 belongs to players on no team, so it gets no spawn points.
constexpr int MIN_SPAWN_TEAM = 1;
constexpr int MAX_SPAWN_TEAM = 32;
} // namespace

ENTITY_FACTORY(info_player_teamspawn, CTeamSpawnPoint);
ENTITY_FACTORY(info_vehicle_groundspawn, CTeamVehicleSpawnPoint);

DATADESC_BEGIN(CTeamSpawnPoint)
	DATADESC_KEY(m_iDisabled, FIELD_INTEGER, "StartDisabled"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_OUTPUT(m_OnPlayerSpawn, "OnPlayerSpawn"),
DATADESC_END(CTeamSpawnPoint)

DATADESC_BEGIN(CTeamVehicleSpawnPoint)
	DATADESC_OUTPUT(m_OnVehicleSpawn, "OnVehicleSpawn"),
DATADESC_END(CTeamVehicleSpawnPoint)

SEND_TABLE_BEGIN(DT_TeamSpawnPoint)
SEND_TABLE_END(DT_TeamSpawnPoint);

SEND_TABLE_BEGIN(DT_TeamVehicleSpawnPoint)
SEND_TABLE_END(DT_TeamVehicleSpawnPoint);

SERVER_NETCLASS_REGISTER(CTeamSpawnPoint, DT_TeamSpawnPoint)
SERVER_NETCLASS_REGISTER(CTeamVehicleSpawnPoint, DT_TeamVehicleSpawnPoint)

bool CTeamSpawnPoint::CheckTeamNumber(const char *pszClassName)
{
	int team = GetTeamNumber();
	if (team >= MIN_SPAWN_TEAM && team <= MAX_SPAWN_TEAM)
		return true;
	Warning("%s with invalid team number: %d\n", pszClassName, team);
	// The caller must stop when this returns false, since the entity is already on its way out.
	UTIL_Remove(this);
	return false;
}

void CTeamSpawnPoint::Activate()
{
	BaseClass::Activate();
	if (!CheckTeamNumber("info_player_teamspawn"))
		return;
	// A number in range may still have no team: with teams 0 to 3, a point numbered 5 stays in the
	// world but joins no list.
	if (CTeam *pTeam = GetGlobalTeam(GetTeamNumber()))
		pTeam->AddSpawnpoint(this);
}

void CTeamSpawnPoint::UpdateOnRemove()
{
	// The team number may have changed since the point registered.
	for (int i = 0; i < GetNumberOfTeams(); ++i)
		GetGlobalTeam(i)->RemoveSpawnpoint(this);
	BaseClass::UpdateOnRemove();
}

bool CTeamSpawnPoint::IsValid(CBasePlayer *pPlayer)
{
	// Distance alone decides; m_iDisabled is not looked at here.
	return !IsOtherPlayerNear(GetAbsOrigin(), pPlayer);
}

void CTeamVehicleSpawnPoint::Activate()
{
	BaseClass::Activate();
	CheckTeamNumber("info_vehicle_groundspawn");
}
