// The client entity's thinks as the simulation runs them: the base think and the
// think contexts that are due, each timed against "think_limit".
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <typeinfo>

ConVar think_limit("think_limit", "10", FCVAR_SHARED_VALUE,
				   "Maximum think time in milliseconds, warning is printed if this is exceeded.");

namespace
{
constexpr int NEVER_THINK_TICK = -1;
} // namespace

bool C_BaseEntity::RunThinkFunctions(ThinkMode_t mode)
{
	if (IsEFlagSet(ENTFLAG_NO_THINK))
		return true;
	if (mode != THINK_RUN_ALL_BUT_BASE && !RunOneThinkFunction(-1, &C_BaseEntity::Think))
		return false;
	if (mode == THINK_RUN_BASE_ONLY)
		return true;
	// The count is read again after every think: a context added meanwhile runs in this pass.
	for (int i = 0; i < m_aThinkFunctions.Count(); ++i)
	{
		if (!RunOneThinkFunction(i, m_aThinkFunctions[i].m_pfnThink))
			return false;
	}
	return true;
}

bool C_BaseEntity::RunOneThinkFunction(int contextIndex, CLIENT_THINK_FUNC pfnThink)
{
	int &nextThinkTick = contextIndex < 0 ? m_nNextThinkTick : m_aThinkFunctions[contextIndex].m_nNextThinkTick;
	if (nextThinkTick <= 0 || nextThinkTick > SimulationTickCount())
		return true;
	nextThinkTick = NEVER_THINK_TICK;
	DispatchThink(pfnThink);
	// The think may have added contexts and moved the array.
	const int lastThinkTick = SimulationTimeToTicks(SimulationCurrentTime());
	if (contextIndex < 0)
		m_nLastThinkTick = lastThinkTick;
	else if (contextIndex < m_aThinkFunctions.Count())
		m_aThinkFunctions[contextIndex].m_nLastThinkTick = lastThinkTick;
	return !IsMarkedForDeletion();
}

void C_BaseEntity::DispatchThink(CLIENT_THINK_FUNC pfnThink)
{
	const float limit = think_limit.GetFloat();
	const bool timed = limit != 0.0f && g_pEngineClient;
	const float start = timed ? g_pEngineClient->Time() : 0.0f;
	if (pfnThink)
		(this->*pfnThink)();
	if (!timed)
		return;
	const float elapsed = (g_pEngineClient->Time() - start) * 1000.0f;
	if (elapsed > limit)
		Msg("CLIENT:  %s(%s) thinking for %.02f ms!!!\n", SimulationClassName(this), typeid(C_BaseEntity *).name(), elapsed);
}
