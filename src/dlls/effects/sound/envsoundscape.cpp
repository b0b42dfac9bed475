/*
 * Chooses the soundscape a player hears and writes the choice into the player's networked audio
 * parameters. Placed soundscapes compete: ContendForPlayers refreshes a cached list of players in
 * the entity's visible set, tests radius and line, and takes a player over when the current holder
 * cannot keep it. Trigger volumes bypass that contest and work from a list kept on the player,
 * most recently entered first. Both ways end in ApplyToPlayer, where OnPlay fires. A proxy borrows
 * the script index and position names of another soundscape but competes with its own place and
 * radius.
 */
#include "dlls/effects/sound/envsoundscape.h"

#include "dlls/effects/sound/soundscapesystem.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "qstdlib/strtools.h"

#include <algorithm>

namespace
{
// How often the visible players are looked for, with a random spread so that
// the refreshes of many soundscapes do not fall on one frame.
constexpr float SOUNDSCAPE_PVS_REFRESH_INTERVAL = 2.0f;
constexpr float SOUNDSCAPE_PVS_REFRESH_SPREAD = 0.3f;
constexpr int SOUNDSCAPE_PVS_BYTES = 16384;
// What blocks a soundscape's line to a player.
constexpr unsigned int SOUNDSCAPE_LINE_MASK = 0x403B;
// Debug-overlay bits that draw the line to the local player it plays for.
constexpr int SOUNDSCAPE_DEBUG_OVERLAY_BITS = 0x04 | 0x08 | 0x20;
} // namespace

ENTITY_FACTORY(env_soundscape, CEnvSoundscape);
ENTITY_FACTORY(env_soundscape_triggerable, CEnvSoundscapeTriggerable);
ENTITY_FACTORY(env_soundscape_proxy, CEnvSoundscapeProxy);

DATADESC_BEGIN(CEnvSoundscape)
	DATADESC_KEY(m_flRadius, FIELD_FLOAT, "radius"),
	DATADESC_MEMBER(m_soundscapeName, FIELD_STRING),
	DATADESC_MEMBER(m_hProxySoundscape, FIELD_EHANDLE),
	DATADESC_KEY(m_positionNames[0], FIELD_STRING, "position0"),
	DATADESC_KEY(m_positionNames[1], FIELD_STRING, "position1"),
	DATADESC_KEY(m_positionNames[2], FIELD_STRING, "position2"),
	DATADESC_KEY(m_positionNames[3], FIELD_STRING, "position3"),
	DATADESC_KEY(m_positionNames[4], FIELD_STRING, "position4"),
	DATADESC_KEY(m_positionNames[5], FIELD_STRING, "position5"),
	DATADESC_KEY(m_positionNames[6], FIELD_STRING, "position6"),
	DATADESC_KEY(m_positionNames[7], FIELD_STRING, "position7"),
	DATADESC_CUSTOM(m_hPlayersInPVS, (GetUtlVectorDataOps<std::vector<EHANDLE>, FIELD_EHANDLE>())),
	DATADESC_MEMBER(m_flNextUpdatePlayersInPVS, FIELD_TIME),
	DATADESC_KEY(m_bDisabled, FIELD_BOOLEAN, "StartDisabled"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ToggleEnabled", InputToggleEnabled),
	DATADESC_OUTPUT(m_OnPlay, "OnPlay"),
DATADESC_END(CEnvSoundscape)

DATADESC_BEGIN(CEnvSoundscapeTriggerable)
DATADESC_END(CEnvSoundscapeTriggerable)

DATADESC_BEGIN(CEnvSoundscapeProxy)
	DATADESC_KEY(m_MainSoundscapeName, FIELD_STRING, "MainSoundscapeName"),
DATADESC_END(CEnvSoundscapeProxy)

CEnvSoundscape::CEnvSoundscape()
{
	SoundscapeSystem().RegisterEntity(this);
}

CEnvSoundscape::~CEnvSoundscape()
{
	// The constructor gave the system a raw pointer, which must not outlive the entity.
	SoundscapeSystem().UnregisterEntity(this);
}

bool CEnvSoundscape::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "soundscape") == 0)
	{
		m_soundscapeName = AllocPooledString(pszValue);
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

int CEnvSoundscape::UpdateTransmitState()
{
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

void CEnvSoundscape::Spawn()
{
	Precache();
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	UpdateTransmitState();
}

void CEnvSoundscape::Precache()
{
	// Without a name the index is left as it was, -1 on a new entity. A proxy placed without a
	// "soundscape" key also leaves here and gets its index later, in Activate.
	if (m_soundscapeName == STRING_NONE)
	{
		DevMsg("Found soundscape entity with no soundscape name.\n");
		return;
	}
	LookupScriptIndex();
	if (!SoundscapeSystem().IndexInRange(m_iScriptIndex))
		DevMsg("Can't find soundscape: %s\n", STRING(m_soundscapeName));
}

void CEnvSoundscape::LookupScriptIndex()
{
	if (m_soundscapeName != STRING_NONE)
		m_iScriptIndex = SoundscapeSystem().LookupSoundscape(STRING(m_soundscapeName));
}

void CEnvSoundscape::InputEnable(inputparams_t &)
{
	m_bDisabled = false;
}

void CEnvSoundscape::InputDisable(inputparams_t &)
{
	// Just the flag changes: a player who holds this soundscape keeps it until another takes over,
	// but the claim is no longer defended, so even a farther soundscape that reaches the player
	// wins.
	m_bDisabled = true;
}

void CEnvSoundscape::InputToggleEnabled(inputparams_t &)
{
	m_bDisabled = !m_bDisabled;
}

void CEnvSoundscape::RefreshVisiblePlayers()
{
	if (CurrentTime() < m_flNextUpdatePlayersInPVS)
		return;
	// With the spread the next refresh is due 1.7 to 2.3 s from now: at time 10 it falls between
	// 11.7 and 12.3. Until then the old list stands, even if a player has moved out of view.
	m_flNextUpdatePlayersInPVS = CurrentTime() + SOUNDSCAPE_PVS_REFRESH_INTERVAL +
								 EngineRandomFloat(-SOUNDSCAPE_PVS_REFRESH_SPREAD, SOUNDSCAPE_PVS_REFRESH_SPREAD);
	m_hPlayersInPVS.clear();
	if (!g_pEngineServer)
		return;
	// Static to keep 16 KB off the stack. The soundscapes share it, which works because a refresh
	// fills it anew and is done with it before returning.
	static unsigned char s_SoundscapeVisibleSet[SOUNDSCAPE_PVS_BYTES];
	const int cluster = g_pEngineServer->GetClusterForOrigin(GetAbsOrigin());
	g_pEngineServer->GetPVSForCluster(cluster, SOUNDSCAPE_PVS_BYTES, s_SoundscapeVisibleSet);
	for (int client = 1; client <= MaxClients(); ++client)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(client);
		if (!pPlayer)
			continue;
		// The whole bounding box is tested, not just the origin, so a player counts as soon as
		// part of the box touches the visible set.
		Vector mins;
		Vector maxs;
		pPlayer->CollisionProp()->WorldSpaceAABB(pPlayer->CollisionProp()->OBBMins(),
												 pPlayer->CollisionProp()->OBBMaxs(), &mins, &maxs);
		if (g_pEngineServer->CheckBoxInPVS(mins, maxs, s_SoundscapeVisibleSet, SOUNDSCAPE_PVS_BYTES))
			m_hPlayersInPVS.emplace_back(pPlayer);
	}
}

bool CEnvSoundscape::CanReachPlayer(CBasePlayer *pPlayer)
{
	const Vector ear = EarPosition();
	const Vector playerEar = pPlayer->EarPosition();
	const float distance = (playerEar - ear).Length();
	// The distance must be strictly inside: with radius 500, 499 passes and 500 fails. The -1 of
	// an unlimited radius would fail at any distance, hence the exception.
	if (!(distance < m_flRadius) && m_flRadius != UNLIMITED_RADIUS)
		return false;
	traceresult_t trace;
	// The player is the entity to ignore, or the trace would stop at the body it is aimed at. A
	// fraction of 1 means nothing was met on the way to the ear.
	UTIL_TraceLine(ear, playerEar, SOUNDSCAPE_LINE_MASK, pPlayer, 0, &trace);
	return trace.m_flFraction == 1.0f && !trace.m_bStartSolid;
}

void CEnvSoundscape::ContendForPlayers()
{
	RefreshVisiblePlayers();
	if (m_bDisabled)
		return;
	for (const EHANDLE &hPlayer : m_hPlayersInPVS)
	{
		CBasePlayer *pPlayer = ToBasePlayer(hPlayer.Get());
		if (!pPlayer || !CanReachPlayer(pPlayer))
			continue;
		// The holder keeps the player while it is enabled, still reaches the player and is not
		// farther away: a holder at 300 loses to this one at 200, and a tie changes nothing. When
		// the holder is this very soundscape the distances are equal, so it is not applied again
		// and OnPlay does not fire on every pass.
		auto *pCurrent = dynamic_cast<CEnvSoundscape *>(pPlayer->m_Local.m_audio.ent.Get());
		if (pCurrent && pCurrent->IsEnabled() && pCurrent->CanReachPlayer(pPlayer))
		{
			const Vector playerEar = pPlayer->EarPosition();
			const float distanceToThis = (EarPosition() - playerEar).Length();
			const float distanceToCurrent = (pCurrent->EarPosition() - playerEar).Length();
			if (!(distanceToCurrent > distanceToThis))
				continue;
		}
		ApplyToPlayer(pPlayer);
	}
}

void CEnvSoundscape::ApplyToPlayer(CBasePlayer *pPlayer)
{
	audioparams_t &audio = pPlayer->m_Local.m_audio;
	audio.SetNetworked(audio.ent, this);
	audio.SetNetworked(audio.soundscapeIndex, m_iScriptIndex);
	// Cleared first so that positions of the previous soundscape do not linger. A position entity
	// that is found sets its bit: finding 0 and 3 gives 1 | 8 = 9. Coordinates are copied now, so
	// a later move of that entity is not followed until the next application.
	audio.SetNetworked(audio.localBits, 0);
	for (int i = 0; i < NUM_POSITIONS; ++i)
	{
		if (m_positionNames[i] == STRING_NONE)
			continue;
		CBaseEntity *pPosition = gEntList.FindEntityByName(nullptr, STRING(m_positionNames[i]), this);
		if (!pPosition)
			continue;
		audio.SetNetworked(audio.localBits, audio.localBits | (1 << i));
		audio.SetNetworked(audio.localSound[i], pPosition->GetAbsOrigin());
	}
	m_OnPlay.FireOutput(this, this);
}

void CEnvSoundscape::DrawDebugGeometryOverlays()
{
	if (m_debugOverlays & SOUNDSCAPE_DEBUG_OVERLAY_BITS)
	{
		CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
		if (pPlayer && pPlayer->m_Local.m_audio.ent.Get() == this)
			DebugDrawLine(GetAbsOrigin(), pPlayer->WorldSpaceCenter(), 255, 0, 255, false, 0.0f);
	}
	BaseClass::DrawDebugGeometryOverlays();
}

void CEnvSoundscapeTriggerable::OnTriggerEnter(CBaseEntity *pOther)
{
	CBasePlayer *pPlayer = dynamic_cast<CBasePlayer *>(pOther);
	if (!pPlayer)
		return;
	std::vector<EHANDLE> &triggers = pPlayer->m_hTriggerSoundscapeList;
	// A soundscape removed while the player was inside its trigger never hears
	// the player leave: its dead entry goes here, before the list grows by one.
	std::erase_if(triggers, [this](const EHANDLE &hSoundscape) {
		return !hSoundscape.Get() || hSoundscape.Get() == this;
	});
	// With its old entry erased above, a soundscape entered again moves to the front instead of
	// being listed twice: A, B becomes B, A when B is entered.
	triggers.insert(triggers.begin(), EHANDLE(this));
	ApplyToPlayer(pPlayer);
}

void CEnvSoundscapeTriggerable::OnTriggerLeave(CBaseEntity *pOther)
{
	CBasePlayer *pPlayer = dynamic_cast<CBasePlayer *>(pOther);
	if (!pPlayer)
		return;
	std::vector<EHANDLE> &triggers = pPlayer->m_hTriggerSoundscapeList;
	std::erase_if(triggers, [this](const EHANDLE &hSoundscape) { return hSoundscape.Get() == this; });
	// The front entry is the most recently entered one that is left. Entries whose entity is gone
	// are dropped until one can be applied.
	while (!triggers.empty())
	{
		if (auto *pNext = dynamic_cast<CEnvSoundscapeTriggerable *>(triggers.front().Get()))
		{
			pNext->ApplyToPlayer(pPlayer);
			return;
		}
		triggers.erase(triggers.begin());
	}
	audioparams_t &audio = pPlayer->m_Local.m_audio;
	if (audio.ent.Get())
		audio.SetNetworked(audio.ent, nullptr);
}

void CEnvSoundscapeProxy::Activate()
{
	// An entity of another kind becomes null through the cast, and CopyMainSoundscape then warns.
	// The copy takes the target's index as it stands, so the target must have looked its own up by
	// now.
	if (m_MainSoundscapeName != STRING_NONE)
	{
		if (CBaseEntity *pMain = gEntList.FindEntityByName(nullptr, STRING(m_MainSoundscapeName)))
			m_hProxySoundscape = dynamic_cast<CEnvSoundscape *>(pMain);
	}
	CopyMainSoundscape();
	CBaseEntity::Activate();
}

void CEnvSoundscapeProxy::CopyMainSoundscape()
{
	auto *pMain = dynamic_cast<CEnvSoundscape *>(m_hProxySoundscape.Get());
	if (!pMain)
	{
		Warning("env_soundscape_proxy can't find target soundscape: '%s'\n",
				m_MainSoundscapeName != STRING_NONE ? STRING(m_MainSoundscapeName) : "");
		return;
	}
	m_iScriptIndex = pMain->m_iScriptIndex;
	for (int i = 0; i < NUM_POSITIONS; ++i)
		m_positionNames[i] = pMain->m_positionNames[i];
}

void CEnvSoundscapeProxy::LookupScriptIndex()
{
	BaseClass::LookupScriptIndex();
	auto *pMain = dynamic_cast<CEnvSoundscape *>(m_hProxySoundscape.Get());
	if (!pMain || m_bLookingUp)
		return;
	// Ends a ring: when A names B and B names A, A calls B, B calls A, and the second visit to A
	// returns at the check above instead of recursing without end.
	m_bLookingUp = true;
	pMain->LookupScriptIndex();
	m_bLookingUp = false;
	m_iScriptIndex = pMain->m_iScriptIndex;
}
