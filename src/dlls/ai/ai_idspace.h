// Id spaces of the AI's named numbers (schedules, tasks, conditions, squad
// slots). Each kind has one global table of names with global ids from
// AI_GLOBAL_ID_BASE up. A class numbers its own names locally (the base NPC
// from 0, a derived class after its base class's last id) and a local id space
// per class and kind maps its run of local ids onto the run of global ids it
// took when it was initialised; a derived space asks its parent for the ids of
// its base class, so a class sees its base class's local ids unchanged.
#pragma once

#include "game_shared/stringpool/stringindexregistry.h"

#include <string>

// Every global id is at least this; every local id is below it. -1 is "no id".
constexpr int AI_GLOBAL_ID_BASE = 1000000000;
// A space's local base before its first id is known.
constexpr int AI_UNSET_LOCAL_BASE = 9999;

class CAI_GlobalIdTable
{
public:
	CAI_GlobalIdTable();
	CAI_GlobalIdTable(const CAI_GlobalIdTable &) = delete;
	CAI_GlobalIdTable &operator=(const CAI_GlobalIdTable &) = delete;

	// Forgets every name; the next global id is the base again.
	void Clear();
	// Records name -> id (a name registered again takes the new id) and raises
	// the next global id past it; an id of -1 is ignored.
	void AddSymbol(const char *pszName, int globalId);
	// The global id of a name, or -1.
	int NameToId(const char *pszName);
	// "<<null>>" for -1; otherwise the first name with the id, or null.
	const char *IdToName(int globalId) const;
	int GetNextId() const { return m_nNextId; }

private:
	CStringIndexRegistry m_Names;
	int m_nNextId = AI_GLOBAL_ID_BASE;
};

class CAI_LocalIdSpace
{
public:
	// A root space (the base NPC's) starts at local id 0; a derived one learns
	// its local base from its first id.
	explicit CAI_LocalIdSpace(bool bRoot = false);

	// Empties a space holding ids, keeps the parent and the table, and takes
	// the table's next global id as the space's global base. Always true.
	bool Init(CAI_GlobalIdTable *pGlobalTable, CAI_LocalIdSpace *pParent = nullptr);
	// Registers a local id under the name; false after an "ERROR:" developer
	// message when the space has no table or the id is out of order.
	bool AddSymbol(const char *pszName, int localId, const char *pszKindName, const char *pszClassName);
	// False when the base is already set; otherwise sets it and answers false
	// when the parent's base is set and not below it.
	bool SetLocalBase(int localBase);
	// The global id of a local id (through the parents), or -1.
	int LocalToGlobal(int localId) const;
	// The local id of a global id (through the parents), or -1.
	int GlobalToLocal(int globalId) const;
	int GetLocalBase() const { return m_nLocalBase; }
	int GetGlobalBase() const { return m_nGlobalBase; }
	int GetLocalTop() const { return m_nLocalTop; }
	int GetGlobalTop() const { return m_nGlobalTop; }
	CAI_GlobalIdTable *GetGlobalTable() const { return m_pGlobalTable; }

private:
	bool IsLocalBaseSet() const { return m_nLocalBase != AI_UNSET_LOCAL_BASE; }

	int m_nGlobalBase;
	int m_nLocalBase;
	int m_nLocalTop = -1;
	int m_nGlobalTop = -1;
	CAI_LocalIdSpace *m_pParent = nullptr;
	CAI_GlobalIdTable *m_pGlobalTable = nullptr;
};

// The id spaces of one NPC class that has schedules of its own: its
// scheduling name and its schedule, task and condition spaces.
class CAI_ClassIdSpaces
{
public:
	// bRoot: the base NPC's record, whose spaces are root spaces.
	explicit CAI_ClassIdSpaces(bool bRoot = false);

	// Stores the name and initialises the three spaces against the three
	// tables and the parent class's matching spaces (null for the base NPC).
	bool Init(const char *pszClassName, CAI_GlobalIdTable *pScheduleTable, CAI_GlobalIdTable *pTaskTable,
			  CAI_GlobalIdTable *pConditionTable, CAI_ClassIdSpaces *pParent = nullptr);
	const char *GetClassName() const { return m_ClassName.c_str(); }

	CAI_LocalIdSpace m_ScheduleIds;
	CAI_LocalIdSpace m_TaskIds;
	CAI_LocalIdSpace m_ConditionIds;

private:
	std::string m_ClassName;
};

// The four global tables, living for the library's lifetime. The first three
// are the global scheduling namespace.
CAI_GlobalIdTable &AI_ScheduleIdTable();
CAI_GlobalIdTable &AI_TaskIdTable();
CAI_GlobalIdTable &AI_ConditionIdTable();
CAI_GlobalIdTable &AI_SquadSlotIdTable();

// Name lookups in the global scheduling namespace: global ids, -1 when unknown.
int ScheduleIdForName(const char *pszName);
int TaskIdForName(const char *pszName);
int ConditionIdForName(const char *pszName);
// The reverse lookups: "<<null>>" for -1, null for an id without a name.
const char *ScheduleNameForId(int globalId);
const char *TaskNameForId(int globalId);
const char *ConditionNameForId(int globalId);
