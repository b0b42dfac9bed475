// thinkfunc_t: one named think context of an entity, with its own function and
// its own next and last tick, beside the entity's default think.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "interfaces/string_t.h"

class CBaseEntity;
using BASEPTR = void (CBaseEntity::*)();

struct thinkfunc_t
{
	CLASS_ALIASES_ROOT(thinkfunc_t);
	DATADESC_DECLARE();
	virtual ~thinkfunc_t() = default;

	BASEPTR m_pfnThink = nullptr;
	string_t m_iszContext;
	int m_nNextThinkTick = 0;
	int m_nLastThinkTick = 0;
};

// Which thinks CBaseEntity::PhysicsRunThink runs.
enum ThinkRunSelector_t
{
	THINK_RUN_ALL = 0,
	THINK_RUN_BASE_ONLY = 1,
	THINK_RUN_ALL_BUT_BASE = 2,
};

class ISaveRestoreOps;
// The save operations of an entity's think contexts: their names and ticks as a
// list, then each one's function by name against the entity's description.
ISaveRestoreOps *ThinkContextsSaveDataOps();
