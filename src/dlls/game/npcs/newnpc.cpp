// The template NPC's set-up and the registration of its private ids.
#include "dlls/game/npcs/newnpc.h"

#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/gameinterface/combat/relationship.h"
#include "game_shared/animation/activityregistry.h"

namespace
{
constexpr const char *NEWNPC_MODEL = "models/mymodel.mdl";
constexpr const char *NEWNPC_CLASS = "CNewNPC";
constexpr const char *NEWNPC_ACTIVITY = "ACT_MYCUSTOMACTIVITY";
constexpr int NEWNPC_HEALTH = 20;
constexpr int NEWNPC_BLOOD = 247;
constexpr float NEWNPC_FIELD_OF_VIEW = 0.5f;

// The schedule library generation the class's ids were registered under; none yet.
int s_iNewNPCSchedulesGeneration = -1;
int s_iMyCustomActivity = -1;

// The private activity's number from the activity registry, made known to
// the NPC activity id space; -1 when the registry refuses the name.
int RegisterMyCustomActivity()
{
	const int activity = ActivityRegistry_RegisterPrivate(NEWNPC_ACTIVITY);
	if (activity != -1)
		CAI_BaseNPC::AddActivityName(NEWNPC_ACTIVITY, activity);
	return activity;
}
} // namespace

ENTITY_FACTORY(npc_newnpc, CNewNPC);

DATADESC_BEGIN(CNewNPC)
DATADESC_END(CNewNPC)

CAI_ClassIdSpaces &CNewNPC::ClassIdSpaces()
{
	static CAI_ClassIdSpaces spaces;
	return spaces;
}

int CNewNPC::MyCustomActivity()
{
	return s_iMyCustomActivity;
}

bool CNewNPC::LoadClassSchedules()
{
	CAI_ScheduleLibrary &library = AI_ScheduleLibrary();
	if (s_iNewNPCSchedulesGeneration == library.GetGeneration())
		return true;
	// The base NPC's ids come first: without them (no level yet) the class waits.
	if (library.NumSchedules() == 0)
		return false;
	s_iNewNPCSchedulesGeneration = library.GetGeneration();
	s_iMyCustomActivity = -1;
	CAI_ClassIdSpaces &spaces = ClassIdSpaces();
	spaces.Init(NEWNPC_CLASS, &AI_ScheduleIdTable(), &AI_TaskIdTable(), &AI_ConditionIdTable(),
				&CAI_BaseNPC::BaseClassIdSpaces());
	// In order, stopping at the first the id spaces refuse. The schedule has a
	// name only: no text defines it and nothing selects it.
	if (!spaces.m_TaskIds.AddSymbol("TASK_MYCUSTOMTASK", TASK_MYCUSTOMTASK, "task", NEWNPC_CLASS))
		return true;
	if (!spaces.m_ScheduleIds.AddSymbol("SCHED_MYCUSTOMSCHEDULE", SCHED_MYCUSTOMSCHEDULE, "schedule", NEWNPC_CLASS))
		return true;
	s_iMyCustomActivity = RegisterMyCustomActivity();
	if (s_iMyCustomActivity == -1)
		return true;
	spaces.m_ConditionIds.AddSymbol("COND_MYCUSTOMCONDITION", COND_MYCUSTOMCONDITION, "condition", NEWNPC_CLASS);
	return true;
}

CNewNPC::CNewNPC()
{
	LoadClassSchedules();
}

void CNewNPC::Precache()
{
	PrecacheModel(NEWNPC_MODEL);
	BaseClass::Precache();
}

void CNewNPC::Spawn()
{
	Precache();
	SetModel(NEWNPC_MODEL);
	SetHullType(HULL_HUMAN);
	RestoreNormalHull(true);
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_STANDABLE);
	SetMoveType(MOVETYPE_STEP);
	SetBloodColor(NEWNPC_BLOOD);
	SetHealth(NEWNPC_HEALTH);
	m_flFieldOfView = NEWNPC_FIELD_OF_VIEW;
	SetNPCState(NPC_STATE_NONE);
	ClearCapabilities();
	InitNPC();
}

int CNewNPC::Classify()
{
	return CLASS_NONE;
}

const char *CNewNPC::GetSquadSlotName(int slot)
{
	return AI_SquadSlotIdTable().IdToName(slot);
}
