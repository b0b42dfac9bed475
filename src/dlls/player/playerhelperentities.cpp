/*
 * Turns level inputs into calls on a player. The strip and speed inputs first ask
 * HelperTargetPlayer whom to act on and do nothing if there is nobody. The reload runs in two
 * steps: a fade that schedules a think, then the think that gives the engine its command.
 * Animation events share one global entity, which is filled and sent anew for each event.
 */
#include "dlls/player/playerhelperentities.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/screeneffects.h"
#include "dlls/gameinterface/gamerules/gamemodequeries.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/screenfade.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

CBasePlayer *HelperTargetPlayer(CBaseEntity *pActivator)
{
	if (pActivator && pActivator->IsPlayer())
		return ToBasePlayer(pActivator);
	// Deathmatch has no single player to fall back on, so an input without a player as activator
	// acts on nobody.
	if (IsDeathmatch())
		return nullptr;
	return UTIL_GetLocalPlayer();
}

ENTITY_FACTORY(player_weaponstrip, CStripWeapons);

DATADESC_BEGIN(CStripWeapons)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Strip", InputStripWeapons),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StripWeaponsAndSuit", InputStripWeaponsAndSuit),
DATADESC_END(CStripWeapons)

void CStripWeapons::InputStripWeapons(inputparams_t &params)
{
	// The flag passed to RemoveAllItems is all that separates this input from the one that also
	// takes the suit.
	if (CBasePlayer *pPlayer = HelperTargetPlayer(params.pActivator))
		pPlayer->RemoveAllItems(false);
}

void CStripWeapons::InputStripWeaponsAndSuit(inputparams_t &params)
{
	if (CBasePlayer *pPlayer = HelperTargetPlayer(params.pActivator))
		pPlayer->RemoveAllItems(true);
}

ENTITY_FACTORY(player_loadsaved, CRevertSaved);

DATADESC_BEGIN(CRevertSaved)
	DATADESC_KEY(m_loadTime, FIELD_FLOAT, "loadtime"),
	DATADESC_KEY(m_Duration, FIELD_FLOAT, "duration"),
	DATADESC_KEY(m_HoldTime, FIELD_FLOAT, "holdtime"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Reload", InputReload),
	DATADESC_THINK(LoadThink),
DATADESC_END(CRevertSaved)

void CRevertSaved::Use(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	StartReload();
}

void CRevertSaved::InputReload(inputparams_t &)
{
	StartReload();
}

void CRevertSaved::StartReload()
{
	UTIL_ScreenFadeAll(GetRenderColor(), m_Duration, m_HoldTime, FADE_TO_COLOR);
	SetThink(&CRevertSaved::LoadThink);
	// The wait counts from now, not from the end of the fade: with a duration of 2 and a load time
	// of 1 the reload comes halfway through. Triggering the entity again restarts the wait.
	SetNextThink(CurrentTime() + m_loadTime);
	if (CBasePlayer *pPlayer = UTIL_GetLocalPlayer())
	{
		// Only the flag changes; health and life state stay, so this does not start the player's
		// own death think.
		pPlayer->pl.deadflag = true;
		pPlayer->AddFlag(FL_IGNORED_BY_SIGHT);
	}
}

void CRevertSaved::LoadThink()
{
	// In deathmatch the fade has already been shown, but no reload follows.
	if (!IsDeathmatch() && g_pEngineServer)
		g_pEngineServer->ServerCommand("reload\n");
}

namespace
{
// The fastest a player's movement time may run at "ModifySpeed".
constexpr float MAX_MOVEMENT_SCALE = 10.0f;
} // namespace

ENTITY_FACTORY(player_speedmod, CMovementSpeedMod);

DATADESC_BEGIN(CMovementSpeedMod)
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "ModifySpeed", InputSpeedMod),
DATADESC_END(CMovementSpeedMod)

void CMovementSpeedMod::InputSpeedMod(inputparams_t &params)
{
	CBasePlayer *pPlayer = HelperTargetPlayer(params.pActivator);
	if (!pPlayer)
		return;
	// A value of another type counts as 0 and so stops the player. Of the floats, 0.5 is kept, 25
	// becomes 10 and -1 becomes 0.
	const float scale = params.value.FieldType() == FIELD_FLOAT ? params.value.Float() : 0.0f;
	// A scale that is no finite number changes nothing; a negative one stops the player.
	if (std::isfinite(scale))
		pPlayer->SetLaggedMovementValue(std::clamp(scale, 0.0f, MAX_MOVEMENT_SCALE));
}

// GCC warns about offsetof on classes that are not standard-layout, as these with a base class and
// virtual methods are not; the warning is off for this table only.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_TEPlayerAnimEvent)
	SendPropEHandle("m_hPlayer", offsetof(CTEPlayerAnimEvent, m_hPlayer), 0, sizeof(EHANDLE)),
	MakeSendPropInt("m_iEvent", offsetof(CTEPlayerAnimEvent, m_iEvent), sizeof(int), 8, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_TEPlayerAnimEvent);

_Pragma("GCC diagnostic pop")

TEMPENT_KIND_REGISTER(CTEPlayerAnimEvent, DT_TEPlayerAnimEvent)

// Made at load, as every kind is, so the kinds' list holds it from the start.
CTEPlayerAnimEvent g_TEPlayerAnimEvent;

CTEPlayerAnimEvent &TE_PlayerAnimEventEntity()
{
	return g_TEPlayerAnimEvent;
}

// Both fields are overwritten before each Create, since the one entity still holds the last
// event's values. The event travels as 8 unsigned bits, so it must lie between 0 and 255.
void TE_PlayerAnimEvent(CBasePlayer *pPlayer, int event)
{
	CPVSFilter filter(pPlayer->EyePosition());
	CTEPlayerAnimEvent &animEvent = TE_PlayerAnimEventEntity();
	animEvent.m_hPlayer = pPlayer;
	animEvent.m_iEvent = event;
	animEvent.Create(filter, 0.0f);
}
