// The level-change list: the connections the engine names are completed with
// their landmark or dropped, and every entity the landmark sees that may cross
// is marked in the save data's entity table with the connection's bit and how
// it crosses, as is what a traveller depends on.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/scopedsavedata.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/world/levelchangelist.h"
#include "qstdlib/strtools.h"

#include <cstring>
#include <memory>
#include <gtest/gtest.h>

namespace
{
// These tests fill in a save record's list of level links by hand, build the transition list from
// it and read back the completed links and the flags of the entity table. A probe entity that can
// be switched to "not saved" stands among the landmark, travellers and globals. The order matters:
// entities are spawned first, then placed in the table, then dependencies and links are added, and
// only then is the list built. The build rewrites the link list in place, so a link's index
// afterwards can differ from the one it was given.
class CChangeProbe : public CBaseEntity
{
public:
	CLASS_ALIASES(CChangeProbe, CBaseEntity);
	int ObjectCaps() override { return BaseClass::ObjectCaps() | (m_bUnsaved ? FCAP_NOT_SAVED : 0); }
	bool m_bUnsaved = false;
};
ENTITY_FACTORY(test_change_probe, CChangeProbe);

// Holds a fresh save record for each test. The current map is called "world", which makes a link
// to "world" one that leads back to the level itself.
class LevelChangeListTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		m_Globals.m_pszMapName = "world";
		m_pRecord = std::make_unique<CScopedSaveData>(4096);
	}
	void TearDown() override
	{
		// Save and global state outlive a single test, so they are reset here. The record is
		// released before the base fixture takes down the world whose entities its table refers
		// to.
		EntitySaveRestoreBlockHandler().PostSave();
		GlobalEntity_Clear();
		m_pRecord.reset();
		WorldTest::TearDown();
	}

	// Replaces the whole list, as the count restarts at 0 and doubles as the index of the next
	// free slot. The copies are bounded by the size of each name field.
	void NameLinks(std::initializer_list<std::pair<const char *, const char *>> links)
	{
		CSaveGameInfo &info = (*m_pRecord)->m_GameInfo;
		info.levelLinkCount = 0;
		for (const auto &[pszMap, pszLandmark] : links)
		{
			SaveLevelLink_t &link = info.levelList[info.levelLinkCount++];
			Q_strncpy(link.mapName, pszMap, sizeof(link.mapName));
			Q_strncpy(link.landmarkName, pszLandmark, sizeof(link.landmarkName));
		}
	}
	// A row is the entity's position in the list given to SetEntityTable, starting at 0.
	int FlagsOf(int row) const { return (*m_pRecord)->m_GameInfo.m_pTable[row].flags; }

	std::unique_ptr<CScopedSaveData> m_pRecord;
};
} // namespace

TEST_F(LevelChangeListTest, LinksGetTheirLandmarkAndTravellersTheirBits)
{
	CBaseEntity *pLandmark = Spawn<CBaseEntity>("info_landmark", {{"targetname", "gate"}, {"origin", "32 0 16"}});
	CBaseEntity *pTraveller = Spawn<CBaseEntity>("test_change_probe", {{"origin", "64 0 8"}});
	CBaseEntity *pNeeded = Spawn<CBaseEntity>("info_player_start", {{"origin", "-64 0 8"}});
	CBaseEntity *pGlobal = Spawn<CBaseEntity>("func_wall", {{"model", "*1"}, {"globalname", "bridge"}});
	CBaseEntity *pDormant = Spawn<CBaseEntity>("func_wall", {{"model", "*2"}, {"globalname", "elsewhere"}});
	pDormant->MakeDormant();
	auto *pUnsaved = Spawn<CChangeProbe>("test_change_probe", {{"origin", "0 64 8"}});
	pUnsaved->m_bUnsaved = true;
	m_pRecord->SetEntityTable({pLandmark, pTraveller, pNeeded, pGlobal, pDormant, pUnsaved});
	// The player start is not a traveller itself; this dependency is what takes it across along
	// with the probe.
	GetEntitySaveUtils()->AddTransitionDependency(pTraveller, pNeeded);
	// Three of the five are dropped: "world" is the current map, "nowhere" has no landmark, and
	// "LEVEL_B" repeats "level_b" in another case. The two that remain close up into slots 0 and
	// 1.
	NameLinks({{"level_b", "gate"},
			   {"world", "gate"},
			   {"level_c", "nowhere"},
			   {"LEVEL_B", "gate"},
			   {"level_d", "gate"}});

	// Must exist before the build, so that the message about the missing landmark is caught.
	testsupport::CSpewCapture output;
	EXPECT_EQ(BuildTransitionList(m_pRecord->Get()), 2);
	EXPECT_NE(output.Text().find("Can't find landmark nowhere"), std::string::npos) << output.Text();

	const CSaveGameInfo &info = (*m_pRecord)->m_GameInfo;
	ASSERT_EQ(info.levelLinkCount, 2);
	EXPECT_STREQ(info.levelList[0].mapName, "level_b");
	EXPECT_STREQ(info.levelList[1].mapName, "level_d");
	for (int i = 0; i < 2; ++i)
	{
		EXPECT_STREQ(info.levelList[i].landmarkName, "gate");
		EXPECT_EQ(info.levelList[i].pentLandmark, pLandmark->edict());
		EXPECT_EQ(info.levelList[i].vecLandmarkOrigin, Vector(32, 0, 16));
	}
	// Each link has the bit of its slot after the dropped ones are gone: "level_b" in slot 0 has
	// 1, and "level_d", named fifth but now in slot 1, has 2.
	const int bothLinks = 1 | 2;
	EXPECT_EQ(FlagsOf(0), 0) << "a landmark stays";
	EXPECT_EQ(FlagsOf(1), ETABLE_MOVEABLE | bothLinks);
	EXPECT_EQ(FlagsOf(2), ETABLE_MOVEABLE | bothLinks) << "carried for the traveller that needs it";
	EXPECT_EQ(FlagsOf(3), ETABLE_GLOBAL | bothLinks);
	EXPECT_EQ(FlagsOf(4), 0) << "a dormant global belongs to another level";
	EXPECT_EQ(FlagsOf(5), 0) << "an entity that is never saved";
}

TEST_F(LevelChangeListTest, WithoutATableOnlyTheLinksAreCompleted)
{
	Spawn<CBaseEntity>("info_landmark", {{"targetname", "gate"}, {"origin", "32 0 16"}});
	// No entity table is set in this test, so the build has nothing to mark and must still
	// complete the link.
	NameLinks({{"level_b", "gate"}});
	EXPECT_EQ(BuildTransitionList(m_pRecord->Get()), 1);
	EXPECT_EQ((*m_pRecord)->m_GameInfo.levelList[0].vecLandmarkOrigin, Vector(32, 0, 16));
}
