/*
 * Holds a table of named entries, each with a state and a level name, and lets the rest of the
 * game reach them by index through free functions. Both texts of an entry are symbols of one
 * string table that lives beside the list, so the two are emptied together. A save goes through
 * the data descriptions below, and a restore clears the table before it reads. State changes are
 * ignored between the two level-shutdown hooks.
 */
#include "dlls/entities/globals/globalstate.h"

#include "dlls/entities/globals/utlsymboldataops.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "game_shared/datadesc/datadesc.h"
#include "game_shared/gamesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/containers/symboltable.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/convar/convar.h"

#include <iterator>

namespace
{
// One global name's entry.
struct globalentity_t
{
	CLASS_ALIASES_ROOT(globalentity_t);
	DATADESC_DECLARE();
	virtual ~globalentity_t() = default;

	CUtlSymbol name;
	CUtlSymbol levelName;
	int state = GLOBAL_OFF;
};

// The table: a game system, so that it can hold states still while a level shuts down.
class CGlobalState final : public CAutoGameSystem
{
public:
	CLASS_ALIASES_ROOT(CGlobalState);
	DATADESC_DECLARE();

	// From here until LevelShutdownPostEntity, SetState does nothing; Add, SetMap and Clear do not
	// look at the flag.
	void LevelShutdownPreEntity() override { m_bDisableStateUpdates = true; }
	void LevelShutdownPostEntity() override { m_bDisableStateUpdates = false; }

	CSymbolTable &Names() { return m_nameList; }
	bool IsIndex(int index) const { return index >= 0 && index < m_list.Count(); }
	const globalentity_t &Entry(int index) const { return m_list[index]; }
	int Count() const { return m_list.Count(); }

	// Finds the symbol first, so a name the string table does not know costs no scan. Level names
	// share that table, so a known symbol may still match no entry, which also gives -1. The scan
	// runs from the end, so the last of several equal names wins.
	int GetIndex(const char *pszGlobalName) const
	{
		const CUtlSymbol symName = m_nameList.Find(pszGlobalName);
		if (!symName.IsValid())
			return -1;
		for (int i = m_list.Count() - 1; i >= 0; --i)
		{
			if (m_list[i].name == symName)
				return i;
		}
		return -1;
	}

	void SetState(int index, int state)
	{
		if (!m_bDisableStateUpdates && IsIndex(index))
			m_list[index].state = state;
	}

	void SetMap(int index, const char *pszMapName)
	{
		if (IsIndex(index))
			m_list[index].levelName = m_nameList.AddString(pszMapName ? pszMapName : "");
	}

	// An existing entry is returned untouched. If "door" sits at index 3 as dead, adding it again
	// as on returns 3 and it stays dead.
	int Add(const char *pszGlobalName, const char *pszMapName, int state)
	{
		if (!pszGlobalName)
			return -1;
		const int existing = GetIndex(pszGlobalName);
		if (existing >= 0)
			return existing;
		globalentity_t entry;
		entry.name = m_nameList.AddString(pszGlobalName);
		entry.levelName = m_nameList.AddString(pszMapName ? pszMapName : "");
		entry.state = state;
		return m_list.AddToTail(entry);
	}

	void Clear()
	{
		// The entries hold symbols of m_nameList, so neither may be emptied without the other.
		// Indices handed out earlier are void afterwards.
		m_list.RemoveAll();
		m_nameList.RemoveAll();
	}

	void Dump() const;

private:
	CSymbolTable m_nameList{0, 32, false};
	bool m_bDisableStateUpdates = false;
	// A position here is the index callers hold. Add appends at the end and no single entry is
	// removed, so an index stays good until the table is cleared.
	CUtlVector<globalentity_t> m_list;
};

CGlobalState g_GlobalState;
// Must be defined after g_GlobalState, whose string table it points to; the entries' symbols
// belong to that same table.
CUtlSymbolDataOps g_GlobalSymbolOps(&g_GlobalState.Names());

const char *StateName(int state)
{
	// Indexed by state, so the order must follow GlobalEntityState_t: 0 is "Off", 1 "On", 2
	// "Dead".
	static const char *const s_Names[] = {"Off", "On", "Dead"};
	// States come from saves too; a value without a name is shown as unknown.
	if (state < 0 || state >= static_cast<int>(std::size(s_Names)))
		return "Unknown";
	return s_Names[state];
}

void CGlobalState::Dump() const
{
	Msg("-- Globals --\n");
	for (const globalentity_t &entry : m_list)
		Msg("%s: %s (%s)\n", m_nameList.String(entry.name), m_nameList.String(entry.levelName), StateName(entry.state));
}

ConCommand dump_globals("dump_globals", GlobalEntity_Dump, "Dump all global entities/states");
} // namespace

// A symbol is just a number in this run's string table, so both names are saved through
// g_GlobalSymbolOps as text.
DATADESC_BEGIN_ROOT(globalentity_t)
	DATADESC_CUSTOM(name, &g_GlobalSymbolOps),
	DATADESC_CUSTOM(levelName, &g_GlobalSymbolOps),
	DATADESC_MEMBER(state, FIELD_INTEGER),
DATADESC_END(globalentity_t)

DATADESC_BEGIN_ROOT(CGlobalState)
	DATADESC_CUSTOM(m_list, (GetUtlVectorDataOps<CUtlVector<globalentity_t>, FIELD_EMBEDDED>())),
DATADESC_END(CGlobalState)

int GlobalEntity_GetIndex(const char *pszGlobalName)
{
	return g_GlobalState.GetIndex(pszGlobalName);
}

int GlobalEntity_GetState(int globalIndex)
{
	// An index outside the table reads the same as an entry that is off; callers who need the
	// difference must check the index.
	return g_GlobalState.IsIndex(globalIndex) ? g_GlobalState.Entry(globalIndex).state : GLOBAL_OFF;
}

const char *GlobalEntity_GetMap(int globalIndex)
{
	return g_GlobalState.IsIndex(globalIndex) ? g_GlobalState.Names().String(g_GlobalState.Entry(globalIndex).levelName)
											  : nullptr;
}

const char *GlobalEntity_GetName(int globalIndex)
{
	return g_GlobalState.IsIndex(globalIndex) ? g_GlobalState.Names().String(g_GlobalState.Entry(globalIndex).name)
											  : nullptr;
}

int GlobalEntity_GetCount()
{
	return g_GlobalState.Count();
}

void GlobalEntity_SetState(int globalIndex, int state)
{
	g_GlobalState.SetState(globalIndex, state);
}

void GlobalEntity_SetMap(int globalIndex, const char *pszMapName)
{
	g_GlobalState.SetMap(globalIndex, pszMapName);
}

int GlobalEntity_Add(const char *pszGlobalName, const char *pszMapName, int state)
{
	return g_GlobalState.Add(pszGlobalName, pszMapName, state);
}

void GlobalEntity_Clear()
{
	g_GlobalState.Clear();
}

void GlobalEntity_Dump()
{
	g_GlobalState.Dump();
}

void SaveGlobalState(CSaveGameData *pSaveData)
{
	CSave saveHelper(pSaveData);
	// The map describes m_list alone: the string table is rebuilt from the entries' texts, and the
	// shutdown flag is not saved.
	const datadescmap_t &map = CGlobalState::m_DataMap;
	saveHelper.WriteFields("GLOBAL", &g_GlobalState, nullptr, map.m_pEntries, map.m_nEntries);
}

void RestoreGlobalState(CSaveGameData *pSaveData)
{
	CRestore restoreHelper(pSaveData);
	// Clearing first keeps the previous game's entries from remaining when the save has no such
	// record.
	g_GlobalState.Clear();
	const datadescmap_t &map = CGlobalState::m_DataMap;
	restoreHelper.ReadFields("GLOBAL", &g_GlobalState, nullptr, map.m_pEntries, map.m_nEntries);
}
