// The player's per-command client data: the HUD reset after a spawn with the
// game's join and spawn notices, the game title, the train state and the
// poison indicator, all for this player's own client.
#include "dlls/effects/ambientsoundrestart.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/simple/world.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/messagewriters.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/playerthinkbits.h"

namespace
{
constexpr const char *PLAYER_MANAGER_NAME = "game_player_manager";

// A message without data, or with one byte, reliably to this player alone.
void SendToPlayer(CBasePlayer *pPlayer, const char *pszMessage)
{
	CSingleUserRecipientFilter filter(pPlayer);
	filter.MakeReliable();
	UserMessageBegin(filter, pszMessage);
}

void NotifyPlayerManagers(CBasePlayer *pPlayer, const char *pszInput)
{
	g_InputEventQueue.AddEvent(PLAYER_MANAGER_NAME, pszInput, variant_t(), 0.0f, pPlayer, pPlayer);
}
} // namespace

void CBasePlayer::UpdateClientData()
{
	if (m_fInitHUD)
	{
		m_fInitHUD = false;
		g_bInitHUD = false;
		SendToPlayer(this, "ResetHUD");
		WRITE_BYTE(0);
		MessageEnd();

		if (!m_fGameHUDInitialized)
		{
			if (g_pGameRules)
				g_pGameRules->InitHUD(this);
			InitHUD();
			m_fGameHUDInitialized = true;
			if (g_pGameRules && g_pGameRules->IsMultiplayer())
				NotifyPlayerManagers(this, "OnPlayerJoin");
		}
		NotifyPlayerManagers(this, "OnPlayerSpawn");
	}

	CWorld *pWorld = GetWorldEntity();
	if (pWorld && pWorld->GetDisplayTitle())
	{
		SendToPlayer(this, "GameTitle");
		MessageEnd();
		pWorld->SetDisplayTitle(false);
	}

	if (m_ArmorValue != m_iClientBattery)
		m_iClientBattery = m_ArmorValue;

	UpdateTrainState();

	for (int i = 0; i < WeaponCount(); ++i)
	{
		if (CBaseCombatWeapon *pWeapon = GetWeapon(i))
			pWeapon->UpdateClientData(this);
	}

	m_Local.SetNetworked(m_Local.m_bPoisoned, (m_bitsDamageType & PlayerThinkBits::DMG_POISON_RECOVERY) &&
												  m_nPoisonRestored < m_nPoisonDmg && GetHealth() < 100);

	if (g_pGameRules)
		g_pGameRules->UpdateClientData(this);
}

void CBasePlayer::UpdateTrainState()
{
	if (m_iTrain >= 0x40)
		m_iTrain &= ~PlayerThinkBits::TRAINSTATE_UPDATE;
}

void CBasePlayer::ForceClientDllUpdate()
{
	m_iTrain |= PlayerThinkBits::TRAINSTATE_UPDATE;
	m_iClientBattery = -1;
	m_fInitHUD = true;
	UpdateClientData();
	UTIL_RestartAmbientSounds();
}
