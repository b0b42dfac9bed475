// thinkfunc_t: one named think context of an entity, with its own function and
// its own next and last tick, beside the entity's default think.
#pragma once

#include "interfaces/string_t.h"

class CBaseEntity;
using BASEPTR = void (CBaseEntity::*)();

struct thinkfunc_t
{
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
