/*
 * Passes the entities that enter and leave a trigger volume on to the triggerable soundscape it
 * names. Living players arrive through the ordinary touch calls, while a repeating think looks for
 * dead ones inside and makes the same StartTouch and EndTouch calls for them. Activate resolves
 * the name into a handle, which Soundscape turns back into a pointer at each use, so a removed
 * soundscape reads as null.
 */
#include "dlls/effects/sound/triggersoundscape.h"

#include "dlls/effects/sound/envsoundscape.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"

#include <algorithm>

ENTITY_FACTORY(trigger_soundscape, CTriggerSoundscape);

DATADESC_BEGIN(CTriggerSoundscape)
	DATADESC_THINK(PlayerUpdateThink),
	DATADESC_KEY(m_SoundscapeName, FIELD_STRING, "soundscape"),
	DATADESC_MEMBER(m_hSoundscape, FIELD_EHANDLE),
DATADESC_END(CTriggerSoundscape)

namespace
{
bool TriggerSoundscapeHolds(const std::vector<EHANDLE> &players, CBaseEntity *pPlayer)
{
	return std::any_of(players.begin(), players.end(),
					   [pPlayer](const EHANDLE &hPlayer) { return hPlayer.Get() == pPlayer; });
}
} // namespace

CEnvSoundscapeTriggerable *CTriggerSoundscape::Soundscape() const
{
	return dynamic_cast<CEnvSoundscapeTriggerable *>(m_hSoundscape.Get());
}

void CTriggerSoundscape::Spawn()
{
	BaseClass::Spawn();
	InitTrigger();
	SetThink(&CTriggerSoundscape::PlayerUpdateThink);
	SetNextThink(CurrentTime() + PLAYER_UPDATE_INTERVAL);
}

void CTriggerSoundscape::Activate()
{
	// Cleared first, so an empty name or one that finds nothing leaves no old target. An entity of
	// another class fails the cast and also gives null.
	m_hSoundscape = nullptr;
	if (m_SoundscapeName != STRING_NONE)
		m_hSoundscape =
			dynamic_cast<CEnvSoundscapeTriggerable *>(gEntList.FindEntityByName(nullptr, STRING(m_SoundscapeName)));
	BaseClass::Activate();
}

void CTriggerSoundscape::StartTouch(CBaseEntity *pOther)
{
	if (CEnvSoundscapeTriggerable *pSoundscape = Soundscape())
		pSoundscape->OnTriggerEnter(pOther);
	BaseClass::StartTouch(pOther);
}

void CTriggerSoundscape::EndTouch(CBaseEntity *pOther)
{
	if (CEnvSoundscapeTriggerable *pSoundscape = Soundscape())
		pSoundscape->OnTriggerLeave(pOther);
	BaseClass::EndTouch(pOther);
}

void CTriggerSoundscape::PlayerUpdateThink()
{
	SetNextThink(CurrentTime() + PLAYER_UPDATE_INTERVAL);
	const std::vector<EHANDLE> previous = std::move(m_hDeadPlayersInside);
	// A moved-from vector has no guaranteed content, so it is emptied before being refilled.
	m_hDeadPlayersInside.clear();
	for (int client = 1; client <= MaxClients(); ++client)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(client);
		if (!pPlayer || pPlayer->m_lifeState == 0 || !IsIntersecting(pPlayer))
			continue;
		// Only a player missing from the last pass counts as entering; one lying inside for
		// several passes gets a single StartTouch.
		if (!TriggerSoundscapeHolds(previous, pPlayer))
			StartTouch(pPlayer);
		m_hDeadPlayersInside.emplace_back(pPlayer);
	}
	for (const EHANDLE &hPlayer : previous)
	{
		CBaseEntity *pPlayer = hPlayer.Get();
		// Covers players who left the volume and those alive again; a handle that no longer
		// resolves is skipped.
		if (pPlayer && !TriggerSoundscapeHolds(m_hDeadPlayersInside, pPlayer))
			EndTouch(pPlayer);
	}
}
