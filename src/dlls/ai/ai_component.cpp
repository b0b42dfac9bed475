/*
 * Passes a component's task results on to its owning NPC; without an owner they are dropped.
 */
#include "dlls/ai/ai_component.h"

#include "dlls/ai/ai_basenpc.h"

void CAI_Component::TaskFail(int failCode)
{
	if (m_pOuter)
		m_pOuter->TaskFail(failCode);
}

void CAI_Component::TaskComplete(bool bIgnoreSetFailedCondition)
{
	if (m_pOuter)
		m_pOuter->CompleteTask(bIgnoreSetFailedCondition);
}
