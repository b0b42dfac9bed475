#include "dlls/ai/ai_idspace.h"

#include "dlls/ai/ai_condition.h"
#include "dlls/ai/ai_schedule.h"

void CAI_GlobalIdTable::AddShared(const char *pszName, int id)
{
	m_NameToId[pszName] = id;
	m_IdToName[id] = pszName;
}

int CAI_GlobalIdTable::Intern(const char *pszName)
{
	const int existing = Find(pszName);
	if (existing >= 0)
		return existing;
	const int id = m_iNextId++;
	AddShared(pszName, id);
	return id;
}

int CAI_GlobalIdTable::Find(const char *pszName) const
{
	const auto it = m_NameToId.find(pszName);
	return it == m_NameToId.end() ? -1 : it->second;
}

const char *CAI_GlobalIdTable::IdToName(int id) const
{
	const auto it = m_IdToName.find(id);
	return it == m_IdToName.end() ? nullptr : it->second.c_str();
}

void CAI_LocalIdSpace::Init(CAI_GlobalIdTable *pGlobalTable, int localBase)
{
	m_pGlobal = pGlobalTable;
	m_iLocalBase = localBase;
	m_LocalToGlobal.clear();
}

bool CAI_LocalIdSpace::AddSymbol(const char *pszName, int localId)
{
	if (!m_pGlobal || localId < m_iLocalBase)
		return false;
	const size_t index = static_cast<size_t>(localId - m_iLocalBase);
	if (index < m_LocalToGlobal.size() && m_LocalToGlobal[index] >= 0)
		return false;
	if (index >= m_LocalToGlobal.size())
		m_LocalToGlobal.resize(index + 1, -1);
	m_LocalToGlobal[index] = m_pGlobal->Intern(pszName);
	return true;
}

int CAI_LocalIdSpace::LocalToGlobal(int localId) const
{
	if (localId < m_iLocalBase)
		return localId;
	const size_t index = static_cast<size_t>(localId - m_iLocalBase);
	return index < m_LocalToGlobal.size() ? m_LocalToGlobal[index] : -1;
}

int CAI_LocalIdSpace::GlobalToLocal(int globalId) const
{
	if (globalId < 0)
		return -1;
	if (globalId < m_iLocalBase)
		return globalId;
	for (size_t i = 0; i < m_LocalToGlobal.size(); ++i)
	{
		if (m_LocalToGlobal[i] == globalId)
			return m_iLocalBase + static_cast<int>(i);
	}
	return -1;
}

int CAI_LocalIdSpace::FindGlobal(const char *pszName) const
{
	return m_pGlobal ? m_pGlobal->Find(pszName) : -1;
}

const char *CAI_LocalIdSpace::IdToName(int globalId) const
{
	return m_pGlobal ? m_pGlobal->IdToName(globalId) : nullptr;
}

void CAI_ClassIdSpaces::Init()
{
	m_Schedules.Init(&AI_ScheduleIdTable(), LAST_SHARED_SCHEDULE);
	m_Tasks.Init(&AI_TaskIdTable(), LAST_SHARED_TASK);
	m_Conditions.Init(&AI_ConditionIdTable(), LAST_SHARED_CONDITION);
	m_SquadSlots.Init(&AI_SquadSlotIdTable(), LAST_SHARED_SQUADSLOT);
}

#define AI_SHARED_ID(table, id) table.AddShared(#id, id)

CAI_GlobalIdTable &AI_ScheduleIdTable()
{
	static CAI_GlobalIdTable table = [] {
		CAI_GlobalIdTable t(LAST_SHARED_SCHEDULE);
		AI_SHARED_ID(t, SCHED_IDLE_STAND);
		AI_SHARED_ID(t, SCHED_ALERT_STAND);
		AI_SHARED_ID(t, SCHED_ALERT_FACE);
		AI_SHARED_ID(t, SCHED_COMBAT_FACE);
		AI_SHARED_ID(t, SCHED_CHASE_ENEMY);
		AI_SHARED_ID(t, SCHED_CHASE_ENEMY_FAILED);
		AI_SHARED_ID(t, SCHED_RANGE_ATTACK1);
		AI_SHARED_ID(t, SCHED_RANGE_ATTACK2);
		AI_SHARED_ID(t, SCHED_FAIL);
		AI_SHARED_ID(t, SCHED_SCENE_GENERIC);
		return t;
	}();
	return table;
}

CAI_GlobalIdTable &AI_TaskIdTable()
{
	static CAI_GlobalIdTable table = [] {
		CAI_GlobalIdTable t(LAST_SHARED_TASK);
		AI_SHARED_ID(t, TASK_WAIT_INDEFINITE);
		AI_SHARED_ID(t, TASK_WAIT);
		AI_SHARED_ID(t, TASK_WAIT_PVS);
		AI_SHARED_ID(t, TASK_WALK_PATH);
		AI_SHARED_ID(t, TASK_RUN_PATH);
		AI_SHARED_ID(t, TASK_FACE_IDEAL);
		AI_SHARED_ID(t, TASK_FACE_ENEMY);
		AI_SHARED_ID(t, TASK_RANGE_ATTACK1);
		AI_SHARED_ID(t, TASK_RANGE_ATTACK2);
		AI_SHARED_ID(t, TASK_PLAY_SCENE);
		AI_SHARED_ID(t, TASK_WAIT_FOR_MOVEMENT);
		return t;
	}();
	return table;
}

CAI_GlobalIdTable &AI_ConditionIdTable()
{
	static CAI_GlobalIdTable table = [] {
		CAI_GlobalIdTable t(LAST_SHARED_CONDITION);
		AI_SHARED_ID(t, COND_NO_PRIMARY_AMMO);
		AI_SHARED_ID(t, COND_TOO_CLOSE_TO_ATTACK);
		AI_SHARED_ID(t, COND_TOO_FAR_TO_ATTACK);
		AI_SHARED_ID(t, COND_NOT_FACING_ATTACK);
		AI_SHARED_ID(t, COND_CAN_RANGE_ATTACK1);
		AI_SHARED_ID(t, COND_WEAPON_BLOCKED_BY_FRIEND);
		AI_SHARED_ID(t, COND_WEAPON_SIGHT_OCCLUDED);
		AI_SHARED_ID(t, COND_CAN_RANGE_ATTACK2);
		AI_SHARED_ID(t, COND_IDLE_INTERRUPT);
		AI_SHARED_ID(t, COND_PROVOKED);
		AI_SHARED_ID(t, COND_NEW_ENEMY);
		AI_SHARED_ID(t, COND_ENEMY_DEAD);
		AI_SHARED_ID(t, COND_SEE_ENEMY);
		AI_SHARED_ID(t, COND_LIGHT_DAMAGE);
		AI_SHARED_ID(t, COND_HEAVY_DAMAGE);
		AI_SHARED_ID(t, COND_FLOATING_OFF_GROUND);
		AI_SHARED_ID(t, COND_TASK_FAILED);
		AI_SHARED_ID(t, COND_SCHEDULE_DONE);
		return t;
	}();
	return table;
}

CAI_GlobalIdTable &AI_SquadSlotIdTable()
{
	static CAI_GlobalIdTable table(LAST_SHARED_SQUADSLOT);
	return table;
}
#undef AI_SHARED_ID
