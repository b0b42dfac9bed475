// The client entity's thinks: the default think and named think contexts, each
// with its next and last tick, and the mark of an entity that never thinks.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientframework/clienttickinterval.h"
#include "game_shared/stringpool/gamestringpool.h"

#include <cstring>

namespace
{
// A context is found by the first characters of its name.
constexpr size_t kContextNameCompare = 32;

// -1 (never) stays -1; other times round to the nearest tick.
int TimeToTicks(float time)
{
	if (time == -1.0f)
		return -1;
	// Adding a half before truncation does the rounding: 2.6 intervals become 3.1, so tick 3. A
	// time under half an interval becomes tick 0, which WillThink does not count as scheduled.
	return static_cast<int>(time * (1.0f / CLIENT_TICK_INTERVAL) + 0.5f);
}

float TicksToTime(int ticks)
{
	return ticks == -1 ? -1.0f : static_cast<float>(ticks) * CLIENT_TICK_INTERVAL;
}
} // namespace

// Case matters, and two names that agree in their first 32 characters are the same context. A null
// name matches nothing.
int C_BaseEntity::GetIndexForThinkContext(const char *pszContext) const
{
	for (int i = 0; i < m_aThinkFunctions.Count(); ++i)
	{
		const char *pszName = m_aThinkFunctions[i].m_pszContext;
		if (pszName && pszContext && strncmp(pszName, pszContext, kContextNameCompare) == 0)
			return i;
	}
	return -1;
}

// Registering a known name returns its existing index and leaves its ticks and function untouched.
// New contexts go to the tail, so indices handed out earlier still fit.
int C_BaseEntity::RegisterThinkContext(const char *pszContext)
{
	const int index = GetIndexForThinkContext(pszContext);
	if (index != -1)
		return index;
	ClientThinkContext_t context;
	// The name is kept pooled: the caller's text may not outlive the call.
	context.m_pszContext = g_GameStringPool.Allocate(pszContext);
	// Tick 0 means nothing is scheduled yet.
	context.m_nNextThinkTick = 0;
	context.m_nLastThinkTick = 0;
	return m_aThinkFunctions.AddToTail(context);
}

// Without a context only the default function is set and thinkTime is ignored; SetNextThink has to
// schedule it. With a context, a time of 0 keeps the tick it had and -1 cancels it.
CLIENT_THINK_FUNC C_BaseEntity::SetThink(CLIENT_THINK_FUNC pfnThink, float thinkTime, const char *pszContext)
{
	if (!pszContext)
	{
		m_pfnThink = pfnThink;
		return pfnThink;
	}
	const int index = RegisterThinkContext(pszContext);
	m_aThinkFunctions[index].m_pfnThink = pfnThink;
	if (thinkTime != 0.0f)
	{
		const int ticks = TimeToTicks(thinkTime);
		m_aThinkFunctions[index].m_nNextThinkTick = ticks;
		CheckHasThinkFunction(ticks != -1);
	}
	return pfnThink;
}

void C_BaseEntity::SetNextThink(float thinkTime, const char *pszContext)
{
	// Index -1 selects the default think. A name not seen before is registered here, unlike in the
	// getters.
	SetNextThink(pszContext ? RegisterThinkContext(pszContext) : -1, thinkTime);
}

void C_BaseEntity::SetNextThink(int contextIndex, float thinkTime)
{
	// The tick is written first because the check may call WillThink, which reads it; in the other
	// order a think just cancelled would still count as pending.
	SetNextThinkNoCheck(contextIndex, thinkTime);
	CheckHasThinkFunction(TimeToTicks(thinkTime) != -1);
}

// Leaves the no-think flag as it was, so the caller must bring it up to date. A contextIndex of 0
// or more must come from RegisterThinkContext or GetIndexForThinkContext.
void C_BaseEntity::SetNextThinkNoCheck(int contextIndex, float thinkTime)
{
	const int ticks = TimeToTicks(thinkTime);
	if (contextIndex < 0)
		m_nNextThinkTick = ticks;
	else
		m_aThinkFunctions[contextIndex].m_nNextThinkTick = ticks;
}

float C_BaseEntity::GetNextThink(const char *pszContext) const
{
	if (!pszContext)
		return TicksToTime(m_nNextThinkTick);
	const int index = GetIndexForThinkContext(pszContext);
	// An unknown context answers -1, the same as one that never thinks.
	return index == -1 ? -1.0f : TicksToTime(m_aThinkFunctions[index].m_nNextThinkTick);
}

int C_BaseEntity::GetNextThinkTick(const char *pszContext) const
{
	if (!pszContext)
		return m_nNextThinkTick;
	const int index = GetIndexForThinkContext(pszContext);
	return index == -1 ? -1 : m_aThinkFunctions[index].m_nNextThinkTick;
}

float C_BaseEntity::GetLastThink(const char *pszContext) const
{
	return TicksToTime(GetLastThinkTick(pszContext));
}

int C_BaseEntity::GetLastThinkTick(const char *pszContext) const
{
	if (!pszContext)
		return m_nLastThinkTick;
	const int index = GetIndexForThinkContext(pszContext);
	return index == -1 ? -1 : m_aThinkFunctions[index].m_nLastThinkTick;
}

// Both 0 and -1 count as not scheduled, for the default think and for the contexts.
bool C_BaseEntity::WillThink() const
{
	if (m_nNextThinkTick > 0)
		return true;
	for (int i = 0; i < m_aThinkFunctions.Count(); ++i)
	{
		if (m_aThinkFunctions[i].m_nNextThinkTick > 0)
			return true;
	}
	return false;
}

// Scheduling clears the flag at once, but cancelling sets it only when no other think is left.
// Example: cancelling a context while the default think waits for tick 500 leaves the flag clear.
void C_BaseEntity::CheckHasThinkFunction(bool bThinking)
{
	if (IsEFlagSet(ENTFLAG_NO_THINK) && bThinking)
		RemoveEFlags(ENTFLAG_NO_THINK);
	else if (!bThinking && !IsEFlagSet(ENTFLAG_NO_THINK) && !WillThink())
		AddEFlags(ENTFLAG_NO_THINK);
}
