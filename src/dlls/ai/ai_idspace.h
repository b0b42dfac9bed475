// Id spaces of the AI's named numbers (schedules, tasks, conditions, squad
// slots). Each kind has one global table of names; the shared names sit at
// fixed ids below the table's first free id, and names a class adds get the
// next free global ids. A class numbers its own names locally from the end of
// the shared range and maps them to the global ids through its local space.
#pragma once

#include <map>
#include <string>
#include <vector>

class CAI_GlobalIdTable
{
public:
	explicit CAI_GlobalIdTable(int firstFreeId) : m_iNextId(firstFreeId) {}

	// Registers a shared name at its fixed id.
	void AddShared(const char *pszName, int id);
	// The name's id, giving a new name the next free id.
	int Intern(const char *pszName);
	// The name's id, or -1.
	int Find(const char *pszName) const;
	// The id's name, or null.
	const char *IdToName(int id) const;

private:
	std::map<std::string, int> m_NameToId;
	std::map<int, std::string> m_IdToName;
	int m_iNextId;
};

class CAI_LocalIdSpace
{
public:
	// Local ids from localBase up are the class's own; ids below it are shared
	// and map to themselves.
	void Init(CAI_GlobalIdTable *pGlobalTable, int localBase);
	// Gives the local id the name's global id; false for a local id below the
	// base or already used.
	bool AddSymbol(const char *pszName, int localId);
	// The global id, or -1 for a local id the class never added.
	int LocalToGlobal(int localId) const;
	// The local id, or -1 for a global id this class does not know.
	int GlobalToLocal(int globalId) const;
	// The id of a name for the schedule text: shared or interned names; -1 when unknown.
	int FindGlobal(const char *pszName) const;
	const char *IdToName(int globalId) const;

private:
	CAI_GlobalIdTable *m_pGlobal = nullptr;
	int m_iLocalBase = 0;
	std::vector<int> m_LocalToGlobal;
};

// The id spaces a class numbers its own schedules, tasks, conditions and squad slots in.
struct CAI_ClassIdSpaces
{
	void Init();

	CAI_LocalIdSpace m_Schedules;
	CAI_LocalIdSpace m_Tasks;
	CAI_LocalIdSpace m_Conditions;
	CAI_LocalIdSpace m_SquadSlots;
};

// The global tables, with the shared names registered.
CAI_GlobalIdTable &AI_ScheduleIdTable();
CAI_GlobalIdTable &AI_TaskIdTable();
CAI_GlobalIdTable &AI_ConditionIdTable();
CAI_GlobalIdTable &AI_SquadSlotIdTable();

// The first local id of a class's squad slots.
constexpr int LAST_SHARED_SQUADSLOT = 0;
