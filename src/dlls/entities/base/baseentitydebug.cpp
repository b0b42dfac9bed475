// CBaseEntity's input/output tracing: the timed lines of traced inputs and outputs.
#include "dlls/entities/base/baseentity.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"

#include <cstdio>

namespace
{
constexpr size_t TRACE_LINE_SIZE = 1024;

// The name a trace shows for an entity: its name, else its class name; a missing
// caller shows as "<<null>>".
const char *TraceName(const CBaseEntity *pEntity)
{
	return pEntity ? pEntity->GetDebugName() : "<<null>>";
}
} // namespace

void CBaseEntity::AddTimedOverlayText(const char *pszText, int duration)
{
	const float flNow = CurrentTime();
	m_TimedOverlayList.insert(m_TimedOverlayList.begin(),
							  TimedOverlayLine{pszText ? pszText : "", static_cast<int>(flNow + duration),
											   static_cast<int>(flNow)});
	if (m_TimedOverlayList.size() > MAX_TIMED_OVERLAY_LINES)
		m_TimedOverlayList.resize(MAX_TIMED_OVERLAY_LINES);
}

void CBaseEntity::AddTimedDebugMessage(const char *pszInputName, CBaseEntity *pCaller, const variant_t &value)
{
	char line[TRACE_LINE_SIZE];
	const char *pszCaller = TraceName(pCaller);
	switch (value.FieldType())
	{
	case FIELD_INTEGER:
		snprintf(line, sizeof(line), "%3.1f  (%s,%d) <-- (%s)\n", CurrentTime(), pszInputName, value.Int(), pszCaller);
		AddTimedOverlayText(line, 10);
		DevMsg(2, "input: (%s,%d) -> (%s,%s), from (%s)\n", pszInputName, value.Int(), GetClassname(),
			   GetDebugName(), pszCaller);
		break;
	case FIELD_STRING:
		snprintf(line, sizeof(line), "%3.1f  (%s,%s) <-- (%s)\n", CurrentTime(), pszInputName,
				 STRING(value.StringID()), pszCaller);
		AddTimedOverlayText(line, 10);
		DevMsg(2, "input: (%s,%s) -> (%s,%s), from (%s)\n", pszInputName, STRING(value.StringID()), GetClassname(),
			   GetDebugName(), pszCaller);
		break;
	default:
		snprintf(line, sizeof(line), "%3.1f  (%s) <-- (%s)\n", CurrentTime(), pszInputName, pszCaller);
		AddTimedOverlayText(line, 10);
		DevMsg(2, "input: (%s) -> (%s,%s), from (%s)\n", pszInputName, GetClassname(), GetDebugName(), pszCaller);
		break;
	}
}

void CBaseEntity::AddTimedOutputMessage(const CEventAction &action)
{
	char line[TRACE_LINE_SIZE];
	const char *pszTarget = STRING(action.m_iTarget);
	const char *pszInput = STRING(action.m_iTargetInput);
	if (action.m_flDelay == 0.0f)
	{
		snprintf(line, sizeof(line), "%3.1f  (%s) --> (%s)\n", CurrentTime(), pszInput, pszTarget);
		AddTimedOverlayText(line, 10);
		DevMsg(2, "output: (%s,%s) -> (%s,%s)\n", GetClassname(), GetDebugName(), pszTarget, pszInput);
	}
	else
	{
		snprintf(line, sizeof(line), "%3.1f  (%s) --> (%s),%.1f) \n", CurrentTime(), pszInput, pszTarget,
				 action.m_flDelay);
		AddTimedOverlayText(line, 10);
		DevMsg(2, "output: (%s,%s) -> (%s,%s,%.1f)\n", GetClassname(), GetDebugName(), pszTarget, pszInput,
			   action.m_flDelay);
	}
}
