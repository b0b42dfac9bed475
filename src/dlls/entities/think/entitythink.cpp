// The think operations of CBaseEntity: setting and querying the default think
// and the named contexts, the simulation-list rule, and the dispatch that runs
// due thinks with the dormant and over-limit checks.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/think/overthinklimit.h"
#include "dlls/entities/think/thinklimit.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/think/thinktimerecorder.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vcr.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

ConVar think_limit("think_limit", "10", FCVAR_SHARED_VALUE,
				   "Maximum think time in milliseconds, warning is printed if this is exceeded.");

void ApplyActivationThinkLimit(int developer)
{
	if (developer == 0)
		think_limit.SetValue(0);
}

namespace
{
// Context names compare over at most this many characters.
constexpr size_t THINK_CONTEXT_NAME_LENGTH = 32;

// Whether a think scheduled at the tick runs at the current tick: neither never
// nor unscheduled, and not later.
bool IsThinkDue(int tick)
{
	return tick > 0 && tick <= CurrentTick();
}

// The next tick of the default think (negative index) or of a context, with the
// simulation-list flag kept right.
[[gnu::always_inline]] inline void StoreNextThinkTick(CBaseEntity &entity, int contextIndex, int tick)
{
	if (contextIndex < 0)
	{
		if (tick != entity.m_nNextThinkTick)
		{
			entity.NetworkVarChanged_m_nNextThinkTick();
			entity.m_nNextThinkTick = tick;
		}
	}
	else if (contextIndex < entity.GetThinkContextCount())
	{
		entity.m_aThinkFunctions[contextIndex].m_nNextThinkTick = tick;
	}
	entity.RefreshThinkFlag(tick != NEVER_THINK_TICK);
}

// The next think of a named context, registered when missing. Out of line, so
// that the default think's path does not save the registers this one needs.
[[gnu::noinline]] void SetContextNextThink(CBaseEntity &entity, const char *pszContext, float time)
{
	entity.SetNextThink(entity.AddThinkContext(pszContext), time);
}

// Runs the think function, if any, under the cache lock.
[[gnu::always_inline]] inline void CallThink(CBaseEntity &entity, BASEPTR pfnThink)
{
	if (!pfnThink)
		return;
	CScopedCacheLock lock;
	(entity.*pfnThink)();
}

// Runs the think against the engine's clock and reports a think that took
// longer than the limit (milliseconds).
[[gnu::noinline]] void CallTimedThink(CBaseEntity &entity, BASEPTR pfnThink, float limit)
{
	const float start = g_pEngineServer->Time();
	CallThink(entity, pfnThink);
	if (!g_pEngineServer)
		return;
	const float elapsed = (g_pEngineServer->Time() - start) * 1000.0f;
	if (elapsed <= limit)
		return;
	if (entity.IsNPC() && ReportNPCOverThinkLimit(&entity, elapsed))
		return;
	Msg("%s(%s) thinking for %.02f ms!!!\n", entity.GetClassname(), typeid(CBaseEntity *).name(), elapsed);
}

// Runs the think with the dormant warning, timed while "think_limit" is set.
// Inline in the think pass, which takes it for every think.
[[gnu::always_inline]] inline void DispatchThink(CBaseEntity &entity, BASEPTR pfnThink)
{
	PROFILE_SCOPE("CBaseEntity::PhysicsDispatchThink");
	float limit = think_limit.GetFloat();
	if (limit != 0.0f && g_pVCR && g_pVCR->GetMode() != VCR_Disabled)
		limit = 0.0f;
	if (entity.IsDormant())
		Warning("Dormant entity %s (%s) is thinking!!\n", entity.GetClassname(), entity.GetDebugName());
	if (limit == 0.0f || !g_pEngineServer)
		CallThink(entity, pfnThink);
	else
		CallTimedThink(entity, pfnThink, limit);
}

// Runs the default think (negative index) or a context's when it is due: the
// tick cleared first, so that the think may schedule itself again. False when
// the think marked the entity for deletion.
[[gnu::always_inline]] inline bool RunOneThink(CBaseEntity &entity, int contextIndex, BASEPTR pfnThink)
{
	const int currentTick = CurrentTick();
	const int tick = entity.GetNextThinkTick(contextIndex);
	if (!IsThinkDue(tick))
		return true;
	const float thinkTime = std::max(TicksToTime(tick), CurrentTime());
	ThinkTimeRecorder().RecordThink(currentTick, &entity, thinkTime, entity.m_nNextThinkTick);

	StoreNextThinkTick(entity, contextIndex, NEVER_THINK_TICK);
	DispatchThink(entity, pfnThink);
	entity.SetLastThink(contextIndex, CurrentTime());
	return !entity.IsMarkedForDeletion();
}
} // namespace

int CBaseEntity::FindThinkContext(const char *pszName) const
{
	const char *pszWanted = pszName ? pszName : "";
	for (size_t i = 0; i < m_aThinkFunctions.size(); ++i)
	{
		if (strncmp(STRING(m_aThinkFunctions[i].m_iszContext), pszWanted, THINK_CONTEXT_NAME_LENGTH) == 0)
			return static_cast<int>(i);
	}
	return -1;
}

int CBaseEntity::AddThinkContext(const char *pszName)
{
	int index = FindThinkContext(pszName);
	if (index >= 0)
		return index;
	thinkfunc_t context;
	context.m_iszContext = AllocPooledString(pszName);
	m_aThinkFunctions.push_back(context);
	return static_cast<int>(m_aThinkFunctions.size()) - 1;
}

BASEPTR CBaseEntity::SetThink(BASEPTR pfnThink, float thinkTime, const char *pszContext)
{
	if (!pszContext)
	{
		m_pfnThink = pfnThink;
		return pfnThink;
	}
	int index = AddThinkContext(pszContext);
	m_aThinkFunctions[index].m_pfnThink = pfnThink;
	if (thinkTime != 0.0f)
		SetNextThink(index, thinkTime);
	return pfnThink;
}

void CBaseEntity::SetNextThink(float time, const char *pszContext)
{
	// The default think's path, taken by most thinks, stays clear of the context search.
	if (pszContext)
		SetContextNextThink(*this, pszContext, time);
	else
		StoreNextThinkTick(*this, -1, TimeToTicks(time));
}

void CBaseEntity::SetNextThink(int contextIndex, float time)
{
	StoreNextThinkTick(*this, contextIndex, TimeToTicks(time));
}

void CBaseEntity::SetLastThink(int contextIndex, float time)
{
	int tick = TimeToTicks(time);
	if (contextIndex < 0)
		m_nLastThinkTick = tick;
	else if (contextIndex < GetThinkContextCount())
		m_aThinkFunctions[contextIndex].m_nLastThinkTick = tick;
}

int CBaseEntity::GetNextThinkTick(int contextIndex) const
{
	if (contextIndex < 0)
		return m_nNextThinkTick;
	return contextIndex < GetThinkContextCount() ? m_aThinkFunctions[contextIndex].m_nNextThinkTick
												 : NEVER_THINK_TICK;
}

int CBaseEntity::GetNextThinkTick(const char *pszContext) const
{
	if (!pszContext)
		return m_nNextThinkTick;
	int index = FindThinkContext(pszContext);
	return index >= 0 ? m_aThinkFunctions[index].m_nNextThinkTick : NEVER_THINK_TICK;
}

float CBaseEntity::GetNextThink(int contextIndex) const
{
	return TicksToTime(GetNextThinkTick(contextIndex));
}

float CBaseEntity::GetNextThink(const char *pszContext) const
{
	return TicksToTime(GetNextThinkTick(pszContext));
}

int CBaseEntity::GetLastThinkTick(const char *pszContext) const
{
	if (!pszContext)
		return m_nLastThinkTick;
	int index = FindThinkContext(pszContext);
	return index >= 0 ? m_aThinkFunctions[index].m_nLastThinkTick : NEVER_THINK_TICK;
}

float CBaseEntity::GetLastThink(const char *pszContext) const
{
	return TicksToTime(GetLastThinkTick(pszContext));
}

bool CBaseEntity::HasScheduledThink() const
{
	if (m_nNextThinkTick > 0)
		return true;
	for (const thinkfunc_t &context : m_aThinkFunctions)
	{
		if (context.m_nNextThinkTick > 0)
			return true;
	}
	return false;
}

void CBaseEntity::RefreshThinkFlag(bool isThinking)
{
	bool flagSet = IsEFlagSet(ENTFLAG_NO_THINK);
	if (flagSet && isThinking)
	{
		RemoveEFlags(ENTFLAG_NO_THINK);
		SimThink_EntityChanged(this);
	}
	else if (!flagSet && !isThinking && !HasScheduledThink())
	{
		AddEFlags(ENTFLAG_NO_THINK);
		SimThink_EntityChanged(this);
	}
}

bool CBaseEntity::PhysicsRunOneThink(int contextIndex, BASEPTR pfnThink)
{
	return RunOneThink(*this, contextIndex, pfnThink);
}

bool CBaseEntity::PhysicsRunThink(int selector)
{
	if (IsEFlagSet(ENTFLAG_NO_THINK))
		return true;
	// A think not due leaves RunOneThink nothing to do: it is not entered.
	if (selector != THINK_RUN_ALL_BUT_BASE && IsThinkDue(m_nNextThinkTick) &&
		!RunOneThink(*this, -1, &CBaseEntity::Think))
		return false;
	if (selector == THINK_RUN_BASE_ONLY)
		return true;
	// The count is read again after every think: a context added meanwhile runs in this pass.
	for (int i = 0; i < GetThinkContextCount(); ++i)
	{
		if (IsThinkDue(m_aThinkFunctions[i].m_nNextThinkTick) &&
			!PhysicsRunOneThink(i, m_aThinkFunctions[i].m_pfnThink))
			return false;
	}
	return true;
}

void CBaseEntity::PhysicsDispatchThink(BASEPTR pfnThink)
{
	DispatchThink(*this, pfnThink);
}
