// Level transitions: the rows the level-change code marked in the old level's
// save data travel into a new level; positions move by the landmark, references
// between travellers are kept, a global entity is merged into its counterpart
// (its global fields stay the new level's), and a traveller that would stand in
// solid geometry is dropped. What did not travel never appears.
#include "../leveltracefixture.h"
#include "../scopedsavedata.h"

#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/saverestore/leveltransition.h"
#include "game_shared/saverestore/restore.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "qstdlib/strtools.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Counts OnRestore calls over all probes. It outlives a single test, so SetUp sets it back to
// zero.
int g_nTransitRestoreHooks = 0;

// Carries one field for each rule the transition applies: a plain value, a global value, a
// position that has to follow the landmark, and a handle to another entity.
class CTransitProbe : public CBaseEntity
{
public:
	CLASS_ALIASES(CTransitProbe, CBaseEntity);
	DATADESC_DECLARE();

	void OnRestore() override
	{
		BaseClass::OnRestore();
		++g_nTransitRestoreHooks;
	}

	int m_nValue = 0;
	int m_nGlobalValue = 0;
	Vector m_vecSpot{};
	EHANDLE m_hFriend;
};

DATADESC_BEGIN(CTransitProbe)
	DATADESC_MEMBER(m_nValue, FIELD_INTEGER),
	DATADESC_GLOBAL_MEMBER(m_nGlobalValue, FIELD_INTEGER),
	DATADESC_MEMBER(m_vecSpot, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_hFriend, FIELD_EHANDLE),
DATADESC_END(CTransitProbe)

ENTITY_FACTORY(test_transit_probe, CTransitProbe);
// A second class name for the same C++ class. A counterpart can then have the wrong class name
// while the cast in Probe stays valid.
ENTITY_FACTORY(test_transit_other, CTransitProbe);

// The value 8. A row travels when its flags share a bit with the mask: 8 meets LINK_BIT | 1 (9),
// but neither 0 nor LINK_BIT << 1 (16).
constexpr int LINK_BIT = 1 << 3;
// Where the landmark stands in each level.
const Vector OLD_LANDMARK(100.0f, 0.0f, 16.0f);
// New minus old gives the shift (-300, 300, 0), so an entity saved at (150, 40, 8) arrives at
// (-150, 340, 8).
const Vector NEW_LANDMARK(-200.0f, 300.0f, 16.0f);

// Runs a transition in two halves that share m_pRecord and m_nHeaderStart. SaveOldLevel writes the
// record, empties the entity list and switches the level name; Transition reads the headers back
// and restores the rows the mask selects. Entities of the new level have to be created between the
// two calls, because the first one clears the list.
class LevelTransitionTest : public LevelTraceTest
{
protected:
	void SetUp() override
	{
		LevelTraceTest::SetUp();
		// The new level: open floor (its top at z 0 counts as solid) but for a
		// solid block around (0 0 32).
		LoadLevel("level_b", "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) }"
							 " { box ( -16 -16 0 ) ( 16 16 64 ) } }\n");
		m_pRecord = std::make_unique<CScopedSaveData>(BUFFER_SIZE);
		// The block set is global, so TearDown removes the handler again; otherwise the next test
		// would register it a second time.
		g_pGameSaveRestoreBlockSet->AddBlockHandler(GetEntitySaveRestoreBlockHandler());
		GlobalEntity_Clear();
		g_nTransitRestoreHooks = 0;
		// The name says level_a although the geometry loaded is that of level_b. That is enough
		// here, since solid ground matters to these tests on arrival.
		SetLevel("level_a");
	}
	void TearDown() override
	{
		g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler());
		GlobalEntity_Clear();
		m_pRecord.reset();
		LevelTraceTest::TearDown();
	}

	// The globals hold a bare pointer into m_MapName. Change the name through this method, or the
	// pointer may be left on a buffer the string has given up.
	void SetLevel(const char *pszMapName)
	{
		m_MapName = pszMapName;
		m_Globals.m_pszMapName = m_MapName.c_str();
	}

	CTransitProbe *Probe(const char *pszName, const Vector &origin, const char *pszClass = "test_transit_probe")
	{
		// The cast is unchecked, so pszClass has to be one of the two names registered for
		// CTransitProbe.
		auto *pProbe = static_cast<CTransitProbe *>(Create(pszClass, pszName));
		pProbe->SetAbsOrigin(origin);
		return pProbe;
	}
	static CTransitProbe *Find(const char *pszName)
	{
		return static_cast<CTransitProbe *>(gEntList.FindEntityByName(nullptr, pszName));
	}
	static void MakeGlobal(CBaseEntity *pEntity, const char *pszGlobalName)
	{
		pEntity->KeyValue("globalname", pszGlobalName);
	}

	// Saves the old level with the given entities marked as the level-change code
	// marks them, then ends it: every entity is gone. Answers the marked rows.
	std::vector<int> SaveOldLevel(std::initializer_list<std::pair<CBaseEntity *, int>> marks)
	{
		// Row numbers are returned in the order of the marks, so rows[0] belongs to the first pair
		// given.
		std::vector<int> rows;
		CSaveGameData *pData = m_pRecord->Get();
		ISaveRestoreBlockSet *pSet = g_pGameSaveRestoreBlockSet;
		Q_strncpy(pData->m_GameInfo.szCurrentMapName, m_MapName.c_str(), sizeof(pData->m_GameInfo.szCurrentMapName));
		// PreSave has to come before the marks: EntityIndex answers with a row of the entity
		// table, and an entity outside the table gets -1. The marks in turn have to be set before
		// the headers are written.
		pSet->PreSave(pData);
		CSave save(pData);
		for (const auto &[pEntity, flags] : marks)
		{
			rows.push_back(save.EntityIndex(pEntity));
			save.EntityFlagsSet(rows.back(), flags);
		}
		pSet->Save(&save);
		// The headers follow the entity data in the buffer. Their start is kept here because
		// Transition has to read them first.
		m_nHeaderStart = save.GetWritePos();
		pSet->WriteSaveHeaders(&save);
		pSet->PostSave();
		EXPECT_TRUE(save.WriteSucceeded());
		// From here on the pointers the caller passed in are dead. Tests find the arrivals again
		// by name, by handle or by edict.
		gEntList.Clear();
		SetLevel("level_b");
		return rows;
	}

	// Brings what travels with the mask into the new level; answers the count.
	int Transition(int levelMask)
	{
		CSaveGameData *pData = m_pRecord->Get();
		BeginRestoreEntities();
		{
			CRestore restore(pData);
			// Seeking on each call lets one record be used for several transitions, as the test
			// without a common level bit does.
			restore.SetReadPos(m_nHeaderStart);
			g_pGameSaveRestoreBlockSet->PreRestore();
			g_pGameSaveRestoreBlockSet->ReadRestoreHeaders(&restore);
		}
		pData->m_GameInfo.fUseLandmark = 1;
		// Set by hand after the headers are read and before the entities are restored, because the
		// restore moves positions by this offset.
		pData->m_GameInfo.vecLandmarkOffset = NEW_LANDMARK - OLD_LANDMARK;
		const int count = RestoreTransitionEntities(pData, levelMask);
		EndRestoreEntities();
		return count;
	}

	const entitytable_t &Row(int i) const { return m_pRecord->Get()->m_GameInfo.m_pTable[i]; }
	int Rows() const { return m_pRecord->Get()->m_GameInfo.m_nEntities; }
	static int CountClass(const char *pszClass)
	{
		int n = 0;
		for (CBaseEntity *p = gEntList.FirstEnt(); p; p = gEntList.NextEntity(p))
			n += p->ClassMatches(pszClass) ? 1 : 0;
		return n;
	}

	static constexpr int BUFFER_SIZE = 65536;
	std::unique_ptr<CScopedSaveData> m_pRecord;
	std::string m_MapName;
	int m_nHeaderStart = 0;
};
} // namespace

TEST_F(LevelTransitionTest, TravellersArriveByTheLandmarkAndAGlobalMergesIntoItsCounterpart)
{
	CTransitProbe *pWalker = Probe("walker", Vector(150.0f, 40.0f, 8.0f));
	CTransitProbe *pFollower = Probe("follower", Vector(130.0f, -40.0f, 8.0f));
	CTransitProbe *pStayer = Probe("stayer", Vector(120.0f, 0.0f, 8.0f));
	CTransitProbe *pGate = Probe("gate", Vector(90.0f, 20.0f, 8.0f));
	MakeGlobal(pGate, "gate");
	// The entry names level_a, the level being left, as the one that defines the global. With
	// another level here the merge is refused, as the level_c case below shows.
	GlobalEntity_Add("gate", "level_a", GLOBAL_ON);
	pWalker->m_vecSpot = Vector(160.0f, 50.0f, 8.0f);
	pWalker->m_hFriend = pFollower;
	pWalker->m_nValue = 11;
	// The stayer is not marked, so this reference has no target in the new level and is expected
	// to come back empty.
	pFollower->m_hFriend = pStayer;
	pGate->m_nValue = 7;
	pGate->m_nGlobalValue = 1;
	SaveOldLevel({{pWalker, ETABLE_MOVEABLE | LINK_BIT},
				  {pFollower, ETABLE_MOVEABLE | LINK_BIT},
				  {pGate, ETABLE_GLOBAL | LINK_BIT}});

	CTransitProbe *pCounterpart = Probe("gate_b", Vector(0.0f, 0.0f, 0.0f));
	// The different case is deliberate: global names have to match without regard to case.
	MakeGlobal(pCounterpart, "GATE");
	pCounterpart->m_nGlobalValue = 2;
	// A handle stops resolving once its entity is removed, so it shows whether the counterpart
	// itself was kept and not replaced by the travelling copy.
	const EHANDLE hCounterpart(pCounterpart);
	// Three is the two movable entities plus the merged global. A global that is not merged adds
	// nothing to the count.
	EXPECT_EQ(Transition(LINK_BIT | 1), 3);

	const Vector shift = NEW_LANDMARK - OLD_LANDMARK;
	CTransitProbe *pNewWalker = Find("walker");
	CTransitProbe *pNewFollower = Find("follower");
	ASSERT_TRUE(pNewWalker && pNewFollower);
	EXPECT_EQ(Find("stayer"), nullptr) << "an unmarked row stays behind";
	// Exact comparison works because all the coordinates are small whole numbers, which floats
	// hold without rounding.
	EXPECT_EQ(pNewWalker->GetAbsOrigin(), Vector(150.0f, 40.0f, 8.0f) + shift);
	EXPECT_EQ(pNewWalker->m_vecSpot, Vector(160.0f, 50.0f, 8.0f) + shift);
	EXPECT_EQ(pNewWalker->m_nValue, 11);
	EXPECT_EQ(pNewWalker->m_hFriend.Get(), pNewFollower) << "a reference between travellers";
	EXPECT_EQ(pNewFollower->m_hFriend.Get(), nullptr) << "a reference to what stayed behind";

	ASSERT_EQ(hCounterpart.Get(), pCounterpart) << "the counterpart itself takes the saved state";
	// Walker, follower and counterpart make three; a travelling copy of the gate left behind would
	// make four.
	EXPECT_EQ(CountClass("test_transit_probe"), 3) << "the travelling copy of the global is gone";
	EXPECT_EQ(pCounterpart->m_nValue, 7) << "other fields come from the old level";
	EXPECT_EQ(pCounterpart->m_nGlobalValue, 2) << "global fields stay the new level's";
	EXPECT_EQ(pCounterpart->GetAbsOrigin(), Vector(90.0f, 20.0f, 8.0f) + shift);
	// After a merge the new level becomes the defining one, so the global can travel on from
	// there.
	EXPECT_STREQ(GlobalEntity_GetMap(GlobalEntity_GetIndex("gate")), "level_b");
	EXPECT_EQ(g_nTransitRestoreHooks, 3);

	int arrived = 0;
	for (int i = 0; i < Rows(); ++i)
	{
		// Rows are recognised by their handles, so the check does not depend on the order of the
		// table.
		if (Row(i).entityhandle.Get() == pNewWalker || Row(i).entityhandle.Get() == pNewFollower)
		{
			// The whole flag word is compared, so the movable mark and the link bit have to be
			// gone as well.
			EXPECT_EQ(Row(i).flags, ETABLE_REMOVED) << "row " << i;
			EXPECT_EQ(Row(i).restoreindex, Row(i).entityhandle.Get()->entindex());
			++arrived;
		}
	}
	// Without this count the loop would pass even if no row matched.
	EXPECT_EQ(arrived, 2);
}

TEST_F(LevelTransitionTest, NothingTravelsWithoutACommonLevelBit)
{
	CTransitProbe *pWalker = Probe("walker", Vector(150.0f, 40.0f, 8.0f));
	const int row = SaveOldLevel({{pWalker, ETABLE_MOVEABLE | LINK_BIT}})[0];
	for (int mask : {0, LINK_BIT << 1})
	{
		EXPECT_EQ(Transition(mask), 0) << mask;
		// The list was emptied by SaveOldLevel, so any entity here would have come from the
		// transition.
		EXPECT_EQ(gEntList.FirstEnt(), nullptr) << mask;
		EXPECT_EQ(Row(row).flags, ETABLE_MOVEABLE | LINK_BIT) << "the row is left for a later transition";
	}
}

TEST_F(LevelTransitionTest, ATravellerThatWouldStandInSolidIsDropped)
{
	// Subtracting the shift gives (300, -300, 32) in the old level, which lands at (0, 0, 32), in
	// the middle of the block that spans -16 to 16 across and 0 to 64 in height.
	CTransitProbe *pBuried = Probe("buried", Vector(0.0f, 0.0f, 32.0f) - (NEW_LANDMARK - OLD_LANDMARK));
	CTransitProbe *pFree = Probe("free", Vector(150.0f, 40.0f, 8.0f));
	const std::vector<int> rows =
		SaveOldLevel({{pBuried, ETABLE_MOVEABLE | LINK_BIT}, {pFree, ETABLE_MOVEABLE | LINK_BIT}});
	// Raised just for the transition so that the developer message reaches the capture, then
	// lowered before the checks.
	SetDeveloperLevel(2);
	testsupport::CSpewCapture output;
	EXPECT_EQ(Transition(LINK_BIT), 1);
	SetDeveloperLevel(0);
	EXPECT_NE(output.Text().find("Suppressing test_transit_probe"), std::string::npos) << output.Text();
	EXPECT_EQ(Find("buried"), nullptr);
	EXPECT_NE(Find("free"), nullptr);
	EXPECT_EQ(Row(rows[0]).flags, ETABLE_MOVEABLE | LINK_BIT) << "a dropped row is not marked as arrived";
	EXPECT_EQ(Row(rows[1]).flags, ETABLE_REMOVED);
	// Two rows were marked but one hook ran: the dropped traveller gets no OnRestore call.
	EXPECT_EQ(g_nTransitRestoreHooks, 1);
}

TEST_F(LevelTransitionTest, AGlobalWithoutAFittingCounterpartOrFromAnotherLevelIsNotMerged)
{
	// A null counterpart class means that none is created, and a null message means that the
	// output is not checked.
	struct Case
	{
		const char *m_pszCase;
		const char *m_pszDefiningMap;
		const char *m_pszCounterpartClass;
		const char *m_pszMessage;
	};
	const Case cases[] = {
		{"wrong class", "level_a", "test_transit_other", "Global entity found gate, wrong class test_transit_other"},
		{"no counterpart", "level_a", nullptr, "Warning: No match for global entity gate found in destination level"},
		{"defined by another level", "level_c", "test_transit_probe", nullptr},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		// The cases share one fixture, so global state and level name are reset here and the
		// entity list is cleared at the end of the loop.
		GlobalEntity_Clear();
		SetLevel("level_a");
		CTransitProbe *pGate = Probe("gate", Vector(90.0f, 20.0f, 8.0f));
		MakeGlobal(pGate, "gate");
		pGate->m_nValue = 7;
		GlobalEntity_Add("gate", c.m_pszDefiningMap, GLOBAL_ON);
		SaveOldLevel({{pGate, ETABLE_GLOBAL | LINK_BIT}});

		CTransitProbe *pCounterpart = nullptr;
		if (c.m_pszCounterpartClass)
		{
			pCounterpart = Probe("gate_b", Vector(0.0f, 0.0f, 0.0f), c.m_pszCounterpartClass);
			MakeGlobal(pCounterpart, "gate");
		}
		SetDeveloperLevel(1);
		testsupport::CSpewCapture output;
		EXPECT_EQ(Transition(LINK_BIT), 0);
		SetDeveloperLevel(0);
		if (c.m_pszMessage)
		{
			EXPECT_NE(output.Text().find(c.m_pszMessage), std::string::npos) << output.Text();
		}
		EXPECT_EQ(Find("gate"), nullptr) << "the travelling copy is removed";
		if (pCounterpart)
		{
			EXPECT_EQ(pCounterpart->m_nValue, 0) << "the counterpart keeps its own state";
		}
		// Where nothing is merged the entry keeps its defining level, unlike the successful merge,
		// which moves it to level_b.
		EXPECT_STREQ(GlobalEntity_GetMap(GlobalEntity_GetIndex("gate")), c.m_pszDefiningMap);
		gEntList.Clear();
	}
}

TEST_F(LevelTransitionTest, EntityFlagsSetMarksOnlyRowsOfTheTable)
{
	CTransitProbe *pWalker = Probe("walker", Vector(150.0f, 40.0f, 8.0f));
	CBaseEntity *pOutsider = Probe("outsider", Vector(0.0f, 0.0f, 0.0f));
	// Sets up a table of one row directly, without PreSave, so row 0 is valid while -1 and 1 lie
	// just outside it.
	m_pRecord->SetEntityTable({pWalker});
	CSave save(m_pRecord->Get());
	EXPECT_EQ(save.EntityIndex(pWalker), 0);
	EXPECT_EQ(save.EntityIndex(pOutsider), -1);
	EXPECT_EQ(save.EntityFlagsSet(0, ETABLE_MOVEABLE), ETABLE_MOVEABLE);
	// Flags are added to those already set, and the result is returned. An index outside the
	// table, or a save without data, answers 0.
	EXPECT_EQ(save.EntityFlagsSet(0, LINK_BIT), ETABLE_MOVEABLE | LINK_BIT);
	EXPECT_EQ(save.EntityFlagsSet(-1, LINK_BIT), 0);
	EXPECT_EQ(save.EntityFlagsSet(1, LINK_BIT), 0);
	CSave detached(nullptr);
	EXPECT_EQ(detached.EntityFlagsSet(0, LINK_BIT), 0);
}

TEST_F(LevelTransitionTest, APlayerTravelsOnItsClientsEdict)
{
	m_Globals.m_nMaxClients = 1;
	EngineServer().SetMaxClients(1);
	EngineServer().Clients().Connect("traveller", false);
	CBaseEntity *pPlayer = CreateEntityByName("player", 1);
	ASSERT_NE(pPlayer, nullptr);
	pPlayer->SetAbsOrigin(Vector(150.0f, 40.0f, 8.0f));
	pPlayer->m_iHealth = 61;
	SaveOldLevel({{pPlayer, ETABLE_PLAYER | ETABLE_MOVEABLE | LINK_BIT}});
	// SaveOldLevel has cleared the entities, so edict 1 is made again for the player to arrive on.
	EngineServer().CreateEdict(1);

	EXPECT_EQ(Transition(LINK_BIT), 1);
	CBaseEntity *pArrived = EntityFromEdictIndex(1);
	ASSERT_NE(pArrived, nullptr);
	EXPECT_TRUE(pArrived->IsPlayer());
	EXPECT_EQ(pArrived->m_iHealth, 61);
	EXPECT_EQ(pArrived->GetAbsOrigin(), Vector(150.0f, 40.0f, 8.0f) + NEW_LANDMARK - OLD_LANDMARK);
}
