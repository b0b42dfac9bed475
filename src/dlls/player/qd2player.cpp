// CQD2_Player: the player class the game creates for each client, "player".
#include "dlls/player/qd2player.h"

#include "dlls/effects/infocameralink.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "interfaces/iqengineserver.h"

namespace
{
constexpr const char *QD2_PLAYER_MODEL = "models/player/vt_tamsel.mdl";
// The effect bit of a shining flashlight, which the client projects from the eye.
constexpr int QD2_FLASHLIGHT_EFFECT = 0x4;
} // namespace

ENTITY_FACTORY(player, CQD2_Player);

void CQD2_Player::Spawn()
{
	SetModel(QD2_PLAYER_MODEL);
	BaseClass::Spawn();
}

void CQD2_Player::Precache()
{
	BaseClass::Precache();
	PrecacheModel(QD2_PLAYER_MODEL);
}

void CQD2_Player::SetupVisibility(CBaseEntity *pViewEntity, unsigned char *pPVS, int nPVSSize)
{
	BaseClass::SetupVisibility(pViewEntity, pPVS, nPVSSize);
	if (g_pEngineServer)
		ActivateVisibleCameras(this, g_pEngineServer->GetArea(EyePosition()), pPVS, nPVSSize);
}

bool CQD2_Player::FlashlightIsOn()
{
	return IsEffectActive(QD2_FLASHLIGHT_EFFECT);
}

void CQD2_Player::FlashlightTurnOn()
{
	if (g_pGameRules && g_pGameRules->FlashlightAllowed())
		AddEffects(QD2_FLASHLIGHT_EFFECT);
}

void CQD2_Player::FlashlightTurnOff()
{
	RemoveEffects(QD2_FLASHLIGHT_EFFECT);
}

void respawn(CBaseEntity *pEntity, bool)
{
	if (CBasePlayer *pPlayer = ToBasePlayer(pEntity))
		pPlayer->Spawn();
}
