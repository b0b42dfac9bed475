/*
 * Reports how the level was started to the entities wired to it. Activate only schedules
 * FireStartOutputs as a think, which checks the global state, picks an output by the load type in
 * the shared frame state and may then remove the entity.
 */
#include "dlls/world/logic/logicauto.h"

#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"

namespace
{
constexpr int SF_AUTO_FIRE_ONCE = 0x1;
constexpr float FIRE_DELAY = 0.2f;
} // namespace

ENTITY_FACTORY(logic_auto, CLogicAuto);

DATADESC_BEGIN(CLogicAuto)
	DATADESC_KEY(m_globalstate, FIELD_STRING, "globalstate"),
	DATADESC_OUTPUT(m_OnMapSpawn, "OnMapSpawn"),
	DATADESC_OUTPUT(m_OnNewGame, "OnNewGame"),
	DATADESC_OUTPUT(m_OnLoadGame, "OnLoadGame"),
	DATADESC_OUTPUT(m_OnMapTransition, "OnMapTransition"),
	DATADESC_OUTPUT(m_OnBackgroundMap, "OnBackgroundMap"),
	DATADESC_FUNCTION(FireStartOutputs),
DATADESC_END(CLogicAuto)

void CLogicAuto::Activate()
{
	BaseClass::Activate();
	// Fired directly from Activate, the outputs could reach entities whose own Activate has not
	// run yet.
	SetThink(&CLogicAuto::FireStartOutputs);
	SetNextThink(CurrentTime() + FIRE_DELAY);
}

void CLogicAuto::FireStartOutputs()
{
	// A named global state must be on; otherwise nothing fires in this level start.
	if (m_globalstate != STRING_NONE && GlobalEntity_GetState(GlobalEntity_GetIndex(STRING(m_globalstate))) != GLOBAL_ON)
		return;
	// Without a frame state the start counts as a new game.
	switch (g_pFrameState ? g_pFrameState->m_nLoadType : MapLoad_NewGame)
	{
	case MapLoad_NewGame:
		m_OnNewGame.FireOutput(nullptr, this);
		break;
	case MapLoad_LoadGame:
		m_OnLoadGame.FireOutput(nullptr, this);
		break;
	case MapLoad_Transition:
		m_OnMapTransition.FireOutput(nullptr, this);
		break;
	case MapLoad_Background:
		m_OnBackgroundMap.FireOutput(nullptr, this);
		break;
	}
	m_OnMapSpawn.FireOutput(nullptr, this);
	// An entity held back by its global state has already returned, so it is not removed even with
	// this flag.
	if (HasSpawnFlags(SF_AUTO_FIRE_ONCE))
		UTIL_Remove(this);
}
