// The local player's ammunition pick-ups: every type whose count rose in a
// network update becomes an entry of the HUD's pick-up history.
#include "cl_dll/clientframework/player/c_baseplayer.h"

#include "cl_dll/hud/hudhistoryresource.h"
#include "cl_dll/hud/hudmanager.h"

#include <algorithm>
#include <cstdlib>

void C_BasePlayer::OnPreDataChanged(DataUpdateType_t updateType)
{
	std::copy(std::begin(m_iAmmo), std::end(m_iAmmo), std::begin(m_iPrevAmmo));
	BaseClass::OnPreDataChanged(updateType);
}

void C_BasePlayer::NoteAmmoPickups()
{
	CHudHistoryResource *pHistory = FindHudElement<CHudHistoryResource>("CHudHistoryResource");
	for (int type = 0; type < MAX_COMBAT_AMMO_TYPES; ++type)
	{
		if (m_iAmmo[type] <= m_iPrevAmmo[type])
			continue;
		if (pHistory)
			pHistory->AddPickup(HISTORY_PICKUP_AMMO, type, std::abs(m_iAmmo[type] - m_iPrevAmmo[type]));
	}
}
