// Level changes through landmarks: the connections the level's changelevel
// volumes give, which entities travel by capability and transition volume, the
// names a changelevel keeps, and a rehearsed change that dumps and stays.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/scopedsavedata.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/world/levelchangelist.h"
#include "dlls/world/transitionvolume.h"
#include "dlls/world/triggers/changelevel.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// An entity with the capabilities the test gives it and a 16-unit box.
class CTravelProbe : public CBaseEntity
{
public:
	CLASS_ALIASES(CTravelProbe, CBaseEntity);
	// The size is set after the base spawn, giving the probe a real extent to test against a
	// transition volume.
	void Spawn() override
	{
		BaseClass::Spawn();
		SetSolid(SOLIDTYPE_BOX);
		SetSize(Vector(-8, -8, -8), Vector(8, 8, 8));
	}
	// Returns m_nCaps alone and adds nothing from the base class, so a probe without given
	// capabilities has none. Probe() sets them after the spawn, which is early enough because the
	// tests build their transition list later.
	int ObjectCaps() override { return m_nCaps; }
	int m_nCaps = 0;
};
ENTITY_FACTORY(test_travel_probe, CTravelProbe);

class ChangeLevelTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		// Names the running level. A changelevel to "world" therefore leads to the level itself
		// and must give no connection.
		m_Globals.m_pszMapName = "world";
		m_pRecord = std::make_unique<CScopedSaveData>(4096);
	}
	void TearDown() override
	{
		// The convar outlives the test, so a value left at 2 would turn level changes in later
		// tests into rehearsals.
		g_debug_transitions.SetValue(0);
		// The handler finishes while the save record still exists; the record goes next, and the
		// world last.
		EntitySaveRestoreBlockHandler().PostSave();
		m_pRecord.reset();
		WorldTest::TearDown();
	}
	CTravelProbe *Probe(const char *pszOrigin, int caps)
	{
		auto *pProbe = Spawn<CTravelProbe>("test_travel_probe", {{"origin", pszOrigin}});
		pProbe->m_nCaps = caps;
		return pProbe;
	}
	// The row is an index into the entity table the test has set, counted from 0.
	int FlagsOf(int row) const { return (*m_pRecord)->m_GameInfo.m_pTable[row].flags; }

	std::unique_ptr<CScopedSaveData> m_pRecord;
};
} // namespace

// Nineteen volumes are spawned. One leads to the running level and level_1 appears twice, which
// leaves 17 different maps, one more than the list holds. The first 16 in spawn order stay,
// level_1 at index 0 to level_16 at index 15, and level_17 is dropped.
TEST_F(ChangeLevelTest, SeventeenChangelevelVolumesGiveSixteenConnections)
{
	Spawn<CBaseEntity>("info_landmark", {{"targetname", "gate"}, {"origin", "32 0 16"}});
	Spawn<CChangeLevel>("trigger_changelevel", {{"model", "*1"}, {"map", "world"}, {"landmark", "gate"}});
	Spawn<CChangeLevel>("trigger_changelevel", {{"model", "*1"}, {"map", "level_1"}, {"landmark", "gate"}});
	for (int i = 1; i <= 17; ++i)
	{
		const std::string map = "level_" + std::to_string(i);
		Spawn<CChangeLevel>("trigger_changelevel", {{"model", "*1"}, {"map", map.c_str()}, {"landmark", "gate"}});
	}
	EXPECT_EQ(BuildTransitionList(m_pRecord->Get()), 16);
	const CSaveGameInfo &info = (*m_pRecord)->m_GameInfo;
	EXPECT_EQ(info.levelLinkCount, 16);
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ(std::string(info.levelList[i].mapName), "level_" + std::to_string(i + 1))
			<< "none to the running level, none twice";
}

TEST_F(ChangeLevelTest, EntitiesTravelByCapabilityAndTransitionVolume)
{
	struct Case
	{
		const char *pszOrigin;
		int caps;
		bool bTravels;
	};
	// Crossing needs FCAP_CROSSES_LEVELS in every case. FCAP_TRANSITION_ALWAYS_INSIDE replaces
	// just the position test, so the last probe stays behind although it is inside the volume.
	const Case cases[] = {
		{"200 0 24", FCAP_CROSSES_LEVELS | FCAP_TRANSITION_ALWAYS_INSIDE, true}, // outside every volume
		{"200 0 24", FCAP_CROSSES_LEVELS, false},								   // outside, no override
		{"0 0 8", FCAP_CROSSES_LEVELS, true},									   // inside the volume
		{"0 0 8", FCAP_TRANSITION_ALWAYS_INSIDE, false},						   // may not cross
	};
	CBaseEntity *pLandmark = Spawn<CBaseEntity>("info_landmark", {{"targetname", "gate"}, {"origin", "32 0 16"}});
	// The volume belongs to the landmark by sharing its name "gate". Its origin is that of the two
	// inside probes; the other two stand 200 units away.
	Spawn<CBaseEntity>("trigger_transition", {{"model", "*1"}, {"targetname", "gate"}, {"origin", "0 0 8"}});
	Spawn<CChangeLevel>("trigger_changelevel", {{"model", "*1"}, {"map", "level_b"}, {"landmark", "gate"}});
	CBaseEntity *pProbes[std::size(cases)];
	for (size_t i = 0; i < std::size(cases); ++i)
		pProbes[i] = Probe(cases[i].pszOrigin, cases[i].caps);
	// The landmark takes row 0, so probe i is in row i + 1. The probes are listed by hand: a new
	// case needs its entry here too, or the loop below reads a row that was not set.
	m_pRecord->SetEntityTable({pLandmark, pProbes[0], pProbes[1], pProbes[2], pProbes[3]});
	ASSERT_EQ(BuildTransitionList(m_pRecord->Get()), 1);
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		// With a single connection, a travelling row holds ETABLE_MOVEABLE and the value 1; a row
		// left behind holds 0.
		EXPECT_EQ(FlagsOf(static_cast<int>(i) + 1), cases[i].bTravels ? (ETABLE_MOVEABLE | 1) : 0)
			<< "case " << i;
	}
	EXPECT_EQ(TestTransitionVolume(pProbes[1], "gate"), TRANSITION_OUTSIDE);
	EXPECT_EQ(TestTransitionVolume(pProbes[2], "gate"), TRANSITION_INSIDE);
	// A landmark name without any volume has its own answer, different from being outside an
	// existing one.
	EXPECT_EQ(TestTransitionVolume(pProbes[1], "elsewhere"), TRANSITION_NO_VOLUME);
}

TEST_F(ChangeLevelTest, ANameOfThirtyTwoCharactersWarnsAndKeepsThirtyOne)
{
	// One character too many: the kept name has 31 characters, which with the terminator makes 32.
	const std::string longName(32, 'm');
	struct Case
	{
		const char *pszKey;
		const char *pszWarning;
	};
	for (const Case c : {Case{"map", "Map name '"}, Case{"landmark", "Landmark name '"}})
	{
		// A new capture for each key, so the warning for "map" cannot satisfy the check for
		// "landmark".
		testsupport::CSpewCapture output;
		auto *pChange = Spawn<CChangeLevel>("trigger_changelevel", {{"model", "*1"}, {c.pszKey, longName.c_str()}});
		EXPECT_NE(output.Text().find(std::string(c.pszWarning) + longName + "' too long (32 chars)"),
				  std::string::npos)
			<< output.Text();
		// Chooses the field by the first letter of the key, which works as long as "map" is the
		// one key starting with m.
		const char *pszKept = c.pszKey[0] == 'm' ? pChange->m_szMapName : pChange->m_szLandmarkName;
		EXPECT_EQ(std::string(pszKept), std::string(31, 'm'));
	}
	testsupport::CSpewCapture output;
	// The longest name that fits, so no warning is expected. The temporary string lives until the
	// end of this statement, long enough for the spawn to read its text.
	Spawn<CChangeLevel>("trigger_changelevel", {{"model", "*1"}, {"map", std::string(31, 'm').c_str()}});
	EXPECT_EQ(output.Text().find("too long"), std::string::npos);
}

TEST_F(ChangeLevelTest, ARehearsedChangeDumpsTheEntitiesAndStays)
{
	Spawn<CBaseEntity>("info_landmark", {{"targetname", "gate"}, {"origin", "32 0 16"}});
	Probe("0 0 8", FCAP_CROSSES_LEVELS);
	auto *pChange = Spawn<CChangeLevel>("trigger_changelevel",
										{{"model", "*1"}, {"map", "level_b"}, {"landmark", "gate"}});
	pChange->Activate();
	// The block set is global, so the handler is taken out again at the end. The checks between
	// are EXPECTs, which do not leave the test early and skip that removal.
	g_pGameSaveRestoreBlockSet->AddBlockHandler(GetEntitySaveRestoreBlockHandler());
	// With the value 2 the change goes through choosing and dumping the entities but asks the
	// engine for no new level.
	g_debug_transitions.SetValue(2);
	CSaveGameData *pBefore = g_pFrameState->m_pSaveData;
	testsupport::CSpewCapture output;
	pChange->StartLevelChange(nullptr);
	EXPECT_NE(output.Text().find("CHANGE LEVEL: level_b gate"), std::string::npos) << output.Text();
	EXPECT_NE(output.Text().find("Trying test_travel_probe"), std::string::npos) << output.Text();
	EXPECT_NE(output.Text().find("ADDED."), std::string::npos) << output.Text();
	EXPECT_EQ(EngineServer().PendingLevel(), "") << "no level change was asked for";
	// The touch function is cleared even though the level stays, so further touches start no
	// second change.
	EXPECT_EQ(pChange->m_pfnTouch, nullptr);
	EXPECT_EQ(g_pFrameState->m_pSaveData, pBefore) << "the scratch save is gone";
	g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler());
}
