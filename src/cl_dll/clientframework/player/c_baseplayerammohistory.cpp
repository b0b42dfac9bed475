// The local player's ammunition pick-ups: every type whose count rose in a
// network update becomes an entry of the HUD's pick-up history, unless the
// held weapon that fires it takes no ammunition pick-ups.
#include "cl_dll/clientframework/player/c_baseplayer.h"

#include "cl_dll/clientframework/player/playerconvars.h"
#include "cl_dll/hud/hudhistoryresource.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/weaponhudresource.h"
#include "game_shared/weaponparse.h"

#include <algorithm>
#include <cstdlib>

ConVar hud_drawhistory_time("hud_drawhistory_time", "5");

void C_BasePlayer::OnPreDataChanged(DataUpdateType_t updateType)
{
	std::copy(std::begin(m_iAmmo), std::end(m_iAmmo), std::begin(m_iPrevAmmo));
	BaseClass::OnPreDataChanged(updateType);
}

void C_BasePlayer::NoteAmmoPickups()
{
	for (int type = 0; type < MAX_COMBAT_AMMO_TYPES; ++type)
	{
		if (m_iAmmo[type] <= m_iPrevAmmo[type])
			continue;
		const FileWeaponInfo_t *pWeaponData = g_WeaponHudResource.GetWeaponFromAmmo(type);
		if (pWeaponData && (pWeaponData->iFlags & ITEM_FLAG_NOAMMOPICKUPS))
			continue;
		// Looked up for each pick-up, as the HUD may make or drop the element between updates; in play the HUD
		// holds none.
		if (auto *pHistory = FindOptionalHudElement<CHudHistoryResource>("CHudHistoryResource"))
			pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, type, std::abs(m_iAmmo[type] - m_iPrevAmmo[type]));
	}
}
