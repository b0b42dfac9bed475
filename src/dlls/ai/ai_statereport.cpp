// The NPC's state report and the NPC chosen for debugging.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/effects/effectsserver.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"

#include <iterator>

namespace
{
// A handle rather than a plain pointer, so once the chosen NPC is gone this resolves to null
// instead of dangling.
EHANDLE g_hDebuggedNPC;
// Sparks mark the enemy this far above its feet.
constexpr float ENEMY_MARK_HEIGHT = 64.0f;
// The report's names of the NPC states, by value.
constexpr const char *NPC_STATE_NAMES[] = {"None", "Idle", "Alert", "Combat", "Scripted", "PlayDead", "PRONE", "Dead"};
} // namespace

CAI_BaseNPC *GetDebuggedNPC()
{
	return ToAINPC(g_hDebuggedNPC.Get());
}

void SetDebuggedNPC(CAI_BaseNPC *pNPC)
{
	g_hDebuggedNPC = pNPC;
}

// Builds the report piece by piece. Most pieces carry no newline, so the order of the calls shapes
// the printed lines. The NPC's own class name and its activity names are replaced by empty text
// when null, because a null must not reach %s.
void CAI_BaseNPC::ReportAIState()
{
	const char *pszClassName = GetClassname();
	DevMsg("%s: ", pszClassName ? pszClassName : "");
	// The table covers states 0 to 7. A value outside it prints no state instead of reading past
	// the array.
	if (m_NPCState >= 0 && m_NPCState < static_cast<int>(std::size(NPC_STATE_NAMES)))
		DevMsg("State: %s, ", NPC_STATE_NAMES[m_NPCState]);
	if (m_Activity != ACT_INVALID && m_IdealActivity != ACT_INVALID)
	{
		const char *pszActivity = GetActivityName(m_Activity);
		const char *pszIdeal = GetActivityName(m_IdealActivity);
		DevMsg("Activity: %s  -  Ideal Activity: %s\n", pszActivity ? pszActivity : "", pszIdeal ? pszIdeal : "");
	}
	if (m_pSchedule)
	{
		const char *pszName = m_pSchedule->GetName();
		DevMsg("Schedule %s, ", pszName && *pszName ? pszName : "Unknown");
		if (const Task_t *pTask = GetCurTask())
			DevMsg("Task %d (#%d), ", pTask->m_iTask, m_ScheduleState.iCurTask);
	}
	else
		DevMsg("No Schedule, ");
	if (CBaseEntity *pEnemy = GetEnemy())
	{
		if (g_pEffects)
			g_pEffects->Sparks(pEnemy->GetAbsOrigin() + Vector(0.0f, 0.0f, ENEMY_MARK_HEIGHT), 1, 1, nullptr);
		DevMsg("\nEnemy is %s", pEnemy->GetClassname());
	}
	else
		DevMsg("No enemy ");
	if (IsMoving())
	{
		DevMsg(" Moving ");
		// With the wait ending at 12.5 and the time now 10, this prints "Stopped for 2.50".
		if (m_flMoveWaitFinished > CurrentTime())
			DevMsg(": Stopped for %.2f. ", m_flMoveWaitFinished - CurrentTime());
		else
		{
			const CAI_Navigator *pNavigator = GetNavigator();
			// Without an active goal, or with a movement activity below 1, the NPC counts as
			// idling. A match with the ideal activity then means it has a move under way but plays
			// the animation of standing.
			int movement = pNavigator && pNavigator->IsGoalActive() ? pNavigator->GetMovementActivity() : ACT_IDLE;
			if (movement < 1)
				movement = ACT_IDLE;
			if (movement == m_IdealActivity)
				DevMsg(": In stopped anim. ");
		}
	}
	DevMsg("Leader.");
	DevMsg("\n");
	DevMsg("Yaw speed:%3.1f,Health: %3d\n", GetMotor() ? GetMotor()->GetYawSpeed() : 0.0f, m_iHealth);
	if (CBaseEntity *pGround = GetGroundEntity())
		DevMsg("Groundent:%s\n\n", pGround->GetClassname());
	else
		DevMsg("Groundent: NULL\n\n");
}
