/*
 * Splits the use of a track changer in two: a train as activator starts the move, anything else
 * picks the next target. m_targetState holds that choice, and m_use shuts out uses while a move
 * runs. On arrival the base class calls UpdateTrackSwitches, which also sends the carried train
 * on.
 */
#include "dlls/world/trains/functrackauto.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/world/paths/pathtrack.h"
#include "dlls/world/trains/functracktrain.h"

ENTITY_FACTORY(func_trackautochange, CFuncTrackAuto);

DATADESC_BEGIN(CFuncTrackAuto)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Trigger", TriggerTrackChange),
DATADESC_END(CFuncTrackAuto)

void CFuncTrackAuto::TriggerTrackChange(inputparams_t &params)
{
	Use(params.pActivator, params.pCaller, USEMODE_TOGGLE, 0.0f);
}

// The argument is ignored: m_targetState decides, and the nodes switched are those after the top
// and bottom nodes.
void CFuncTrackAuto::UpdateTrackSwitches(int)
{
	CPathTrack *pTop = m_trackTop.Get();
	CPathTrack *pBottom = m_trackBottom.Get();
	if (!pTop || !pBottom)
		return;
	const bool bBottomNext = m_targetState == TOGGLE_AT_BOTTOM;
	CPathTrack *pTarget = (bBottomNext ? pBottom : pTop)->GetNext();
	CPathTrack *pOther = (bBottomNext ? pTop : pBottom)->GetNext();
	if (pTarget)
	{
		pTarget->EnablePath();
		CFuncTrackTrain *pTrain = m_train.Get();
		if (m_code == TRAIN_FOLLOWING && pTrain && pTrain->m_flSpeed == 0.0f)
		{
			pTrain->ChangeSpeed(pTarget->m_flSpeed);
			// Rounds the speed of a train going forward down to quarters of its full speed: 60 of
			// 100 becomes 50.
			pTrain->Use(this, this, USEMODE_SET, 0.0f);
		}
	}
	if (pOther)
		pOther->DisablePath();
}

void CFuncTrackAuto::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t useType, float)
{
	if (!m_use)
		return;
	CPathTrack *pNode = CurrentNode();
	if (dynamic_cast<CFuncTrackTrain *>(pActivator))
	{
		m_code = TrainRelation(pNode);
		if (m_code == TRAIN_FOLLOWING && m_toggle_state != m_targetState)
		{
			m_use = 0;
			if (m_toggle_state == TOGGLE_AT_BOTTOM)
				GoUp();
			else
				GoDown();
		}
		return;
	}
	CFuncTrackTrain *pTrain = m_train.Get();
	CPathTrack *pNext = pNode ? pNode->GetNext() : nullptr;
	// The target stays as it is once the train has reached the node beyond.
	if (pNext && (!pTrain || pNext != pTrain->m_ppath.Get()) && ShouldToggle(useType, m_targetState != 0))
		m_targetState = m_targetState == TOGGLE_AT_TOP ? TOGGLE_AT_BOTTOM : TOGGLE_AT_TOP;
	UpdateTrackSwitches(m_toggle_state);
}
