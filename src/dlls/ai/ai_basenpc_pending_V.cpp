// The NPC's side of the navigator's door waypoints and of reaching the end of
// a route.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_schedulestate.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/physics/props/propdoor.h"

void CAI_BaseNPC::OpenDoor(CBaseEntity *pDoor)
{
	if (!pDoor)
		return;
	// Prop doors have their own opening path; anything else is simply used, with the NPC as both
	// activator and caller.
	if (dynamic_cast<CBasePropDoor *>(pDoor))
	{
		OpenPropDoorNow(pDoor);
		return;
	}
	pDoor->Use(this, this, USEMODE_SWITCH_ON, 0.0f);
}

void CAI_BaseNPC::HandleMovementComplete()
{
	// A task that is new or runs beside its move carries on without the move, while one that only
	// waited for the move is complete.
	if (m_ScheduleState.fTaskStatus == TASKSTATUS_NEW || m_ScheduleState.fTaskStatus == TASKSTATUS_RUN_MOVE_AND_TASK)
		m_ScheduleState.fTaskStatus = TASKSTATUS_RUN_TASK;
	else if (m_ScheduleState.fTaskStatus == TASKSTATUS_RUN_MOVE)
		CompleteTask();

	CAI_Navigator *pNavigator = GetNavigator();
	const bool bGoalActive = pNavigator && pNavigator->IsGoalActive();
	if (m_NPCState != NPC_STATE_PRONE)
	{
		// Read while the goal still stands, because ClearGoal comes below.
		const Activity arrival = bGoalActive ? pNavigator->GetArrivalActivity() : ACT_INVALID;
		SetIdealActivity(arrival > ACT_RESET ? arrival : ACT_IDLE);
	}
	if (pNavigator)
	{
		if (bGoalActive)
			pNavigator->AdvancePath();
		pNavigator->ClearGoal();
	}
	OnMovementComplete();
}
