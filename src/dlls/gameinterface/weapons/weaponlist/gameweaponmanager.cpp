// "game_weapon_manager": keeps the dropped weapons of one class at or below a
// count, removing first those no player sees.
#include "dlls/gameinterface/weapons/weaponlist/gameweaponmanager.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"

ENTITY_FACTORY(game_weapon_manager, CGameWeaponManager);

DATADESC_BEGIN(CGameWeaponManager)
	DATADESC_KEY(m_iszWeaponName, FIELD_STRING, "weaponname"),
	DATADESC_KEY(m_iMaxPieces, FIELD_INTEGER, "maxpieces"),
	DATADESC_THINK(Think),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "SetMaxPieces", InputSetMaxPieces),
DATADESC_END(CGameWeaponManager)

namespace
{
constexpr float MANAGER_THINK_INTERVAL = 2.0f;

// Whether a player could see the weapon: some client has it in its visible set
// and, with a single client slot, it lies in the local player's view cone.
bool IsSeenByAPlayer(CBaseEntity *pWeapon)
{
	if (!FindPVSPlayerFor(pWeapon))
		return false;
	if (g_pFrameState->m_nMaxClients > 1)
		return true;
	CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
	return pPlayer && pPlayer->IsInViewCone(pWeapon);
}

bool IsRemovableWeapon(CBaseEntity *pEntity)
{
	CBaseCombatWeapon *pWeapon = ToBaseCombatWeapon(pEntity);
	return pWeapon && pWeapon->IsRemoveable();
}
} // namespace

void CGameWeaponManager::Spawn()
{
	SetThink(&CGameWeaponManager::Think);
	SetNextThink(CurrentTime());
}

void CGameWeaponManager::InputSetMaxPieces(inputparams_t &params)
{
	m_iMaxPieces = params.value.Int();
}

void CGameWeaponManager::Think()
{
	SetNextThink(CurrentTime() + MANAGER_THINK_INTERVAL);
	const char *pszClass = STRING(m_iszWeaponName);
	if (!pszClass[0])
		return;
	long long surplus = -static_cast<long long>(m_iMaxPieces);
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, pszClass); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, pszClass))
		surplus += IsRemovableWeapon(pEntity) ? 1 : 0;

	bool removing = false;
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, pszClass); pEntity && surplus > 0;
		 pEntity = gEntList.FindEntityByClassname(pEntity, pszClass))
	{
		if (pEntity->IsEffectActive(EF_HIDDEN) || !IsRemovableWeapon(pEntity))
			continue;
		// Once one weapon out of sight goes, the rest of the pass goes whether seen or not.
		if (!removing && IsSeenByAPlayer(pEntity))
			continue;
		removing = true;
		pEntity->AddEffects(EF_HIDDEN);
		UTIL_Remove(pEntity);
		DevMsg(2, "Surplus %s removed\n", pszClass);
		--surplus;
	}
}
