/*
 * Translates between the ids an AI class numbers for itself and the global ids shared by all
 * classes. A local space maps its own range onto a range of a global table by a fixed offset, and
 * passes ids outside it to the parent's space. Init() takes the table's next free id as the global
 * base, so a class must add its symbols before the next space on that table is initialised, or
 * their ranges would overlap.
 */
#include "dlls/ai/ai_idspace.h"

#include "ostrum0/dbg.h"

CAI_GlobalIdTable::CAI_GlobalIdTable()
{
	m_Names.Init();
}

void CAI_GlobalIdTable::Clear()
{
	m_Names.Clear();
	m_Names.Init();
	m_nNextId = AI_GLOBAL_ID_BASE;
}

void CAI_GlobalIdTable::AddSymbol(const char *pszName, int globalId)
{
	if (globalId == -1 || !pszName)
		return;
	m_Names.Set(pszName, globalId);
	// Staying above the ids added so far gives a space initialised later a range of its own.
	if (m_nNextId < globalId + 1)
		m_nNextId = globalId + 1;
}

int CAI_GlobalIdTable::NameToId(const char *pszName)
{
	return m_Names.GetIndex(pszName);
}

const char *CAI_GlobalIdTable::IdToName(int globalId) const
{
	if (globalId == -1)
		return "<<null>>";
	return m_Names.GetStringForValue(globalId);
}

CAI_LocalIdSpace::CAI_LocalIdSpace(bool bRoot)
	: m_nGlobalBase(bRoot ? 0 : -1), m_nLocalBase(bRoot ? 0 : AI_UNSET_LOCAL_BASE)
{
}

bool CAI_LocalIdSpace::Init(CAI_GlobalIdTable *pGlobalTable, CAI_LocalIdSpace *pParent)
{
	// A space that already holds symbols is emptied first, so that it can be filled again.
	if (m_nGlobalTop != -1)
	{
		m_nLocalBase = pParent ? AI_UNSET_LOCAL_BASE : 0;
		m_nLocalTop = -1;
		m_nGlobalTop = -1;
	}
	// The space keeps both pointers without owning them: the parent and the table must outlive it.
	m_pParent = pParent;
	m_pGlobalTable = pGlobalTable;
	m_nGlobalBase = pGlobalTable ? pGlobalTable->GetNextId() : -1;
	return true;
}

bool CAI_LocalIdSpace::SetLocalBase(int localBase)
{
	if (IsLocalBaseSet())
		return false;
	m_nLocalBase = localBase;
	// The parent's base must be the lower one: with a parent base of 0, a base of 5 passes and 0
	// fails.
	return !(m_pParent && m_pParent->IsLocalBaseSet() && m_pParent->m_nLocalBase >= localBase);
}

bool CAI_LocalIdSpace::AddSymbol(const char *pszName, int localId, const char *pszKindName, const char *pszClassName)
{
	if (!m_pGlobalTable)
	{
		DevMsg("ERROR: Adding symbol to uninitialized table %s\n", pszClassName);
		return false;
	}
	// The first symbol fixes the base of a space that has none, so the lowest id must be added
	// first; a lower one is refused afterwards.
	if (!IsLocalBaseSet() && !SetLocalBase(localId))
	{
		DevMsg("ERROR: Bad %s LOCALID for %s\n", pszKindName, pszClassName);
		return false;
	}
	if (localId < m_nLocalBase)
	{
		DevMsg("ERROR: %s First added %s must be first LOCALID!\n", pszKindName, pszClassName);
		return false;
	}
	if (m_nLocalTop == -1)
	{
		m_nLocalTop = m_nLocalBase;
		m_nGlobalTop = m_nGlobalBase;
	}
	else if (localId > m_nLocalTop)
	{
		// Ids skipped on the way up count as part of the range. With local base 10 and global base
		// 500, adding 13 makes the global top 503.
		m_nLocalTop = localId;
		m_nGlobalTop = m_nGlobalBase + localId - m_nLocalBase;
	}
	const int globalId = LocalToGlobal(localId);
	if (globalId != -1)
		m_pGlobalTable->AddSymbol(pszName, globalId);
	return true;
}

int CAI_LocalIdSpace::LocalToGlobal(int localId) const
{
	if (localId == -1)
		return -1;
	// The class's own range is tried before its ancestors'. A space without symbols matches
	// nothing, since its top is still -1.
	for (const CAI_LocalIdSpace *pSpace = this; pSpace; pSpace = pSpace->m_pParent)
	{
		if (pSpace->IsLocalBaseSet() && localId >= pSpace->m_nLocalBase && localId <= pSpace->m_nLocalTop)
			return pSpace->m_nGlobalBase + localId - pSpace->m_nLocalBase;
	}
	return -1;
}

int CAI_LocalIdSpace::GlobalToLocal(int globalId) const
{
	if (globalId == -1)
		return -1;
	for (const CAI_LocalIdSpace *pSpace = this; pSpace; pSpace = pSpace->m_pParent)
	{
		// The same offset in reverse: with those bases, global 503 gives local 13.
		if (pSpace->IsLocalBaseSet() && globalId >= pSpace->m_nGlobalBase && globalId <= pSpace->m_nGlobalTop)
			return pSpace->m_nLocalBase + globalId - pSpace->m_nGlobalBase;
	}
	return -1;
}

CAI_ClassIdSpaces::CAI_ClassIdSpaces(bool bRoot) : m_ScheduleIds(bRoot), m_TaskIds(bRoot), m_ConditionIds(bRoot)
{
}

bool CAI_ClassIdSpaces::Init(const char *pszClassName, CAI_GlobalIdTable *pScheduleTable,
							 CAI_GlobalIdTable *pTaskTable, CAI_GlobalIdTable *pConditionTable,
							 CAI_ClassIdSpaces *pParent)
{
	m_ClassName = pszClassName ? pszClassName : "";
	// Each kind is linked to the same kind in the parent, so lookups never cross from schedules to
	// tasks or conditions.
	return m_ScheduleIds.Init(pScheduleTable, pParent ? &pParent->m_ScheduleIds : nullptr) &&
		   m_TaskIds.Init(pTaskTable, pParent ? &pParent->m_TaskIds : nullptr) &&
		   m_ConditionIds.Init(pConditionTable, pParent ? &pParent->m_ConditionIds : nullptr);
}

CAI_GlobalIdTable &AI_ScheduleIdTable()
{
	// The table is built on the first call, so static initialisers elsewhere can use it in any
	// order. Each kind has its own table, so one number can stand for both a schedule and a task.
	static CAI_GlobalIdTable s_Table;
	return s_Table;
}

CAI_GlobalIdTable &AI_TaskIdTable()
{
	static CAI_GlobalIdTable s_Table;
	return s_Table;
}

CAI_GlobalIdTable &AI_ConditionIdTable()
{
	static CAI_GlobalIdTable s_Table;
	return s_Table;
}

CAI_GlobalIdTable &AI_SquadSlotIdTable()
{
	static CAI_GlobalIdTable s_Table;
	return s_Table;
}

int ScheduleIdForName(const char *pszName)
{
	return AI_ScheduleIdTable().NameToId(pszName);
}

int TaskIdForName(const char *pszName)
{
	return AI_TaskIdTable().NameToId(pszName);
}

int ConditionIdForName(const char *pszName)
{
	return AI_ConditionIdTable().NameToId(pszName);
}

const char *ScheduleNameForId(int globalId)
{
	return AI_ScheduleIdTable().IdToName(globalId);
}

const char *TaskNameForId(int globalId)
{
	return AI_TaskIdTable().IdToName(globalId);
}

const char *ConditionNameForId(int globalId)
{
	return AI_ConditionIdTable().IdToName(globalId);
}
