// The entities every level has, whatever its rules.
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/playerresource/playerresource.h"

void CGameRules::CreateStandardEntities()
{
	g_pPlayerResource = static_cast<CPlayerResource *>(
		CBaseEntity::Create("player_manager", Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f), nullptr));
}
