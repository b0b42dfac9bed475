// Precaching other classes once per level, decals, removal with deferral, size
// checks, default key values, masters and the formatting helpers.
#include "entitytestfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/util/masters.h"
#include "dlls/entities/util/playermessages.h"
#include "game_shared/collision/collisionproperty.h"
#include "game_shared/gamesystem.h"

#include <string>

namespace
{
// The counters are global because the helpers create and destroy the entities themselves. They
// keep their values between tests, so each test resets the one it uses.
int g_nPrecacheCount = 0;
int g_nRemoveCount = 0;

class CTestPrecached : public CLogicalEntity
{
public:
	void Precache() override { ++g_nPrecacheCount; }
};
ENTITY_FACTORY(test_util_precached, CTestPrecached);

class CTestRemoveCounter : public CLogicalEntity
{
public:
	void UpdateOnRemove() override
	{
		++g_nRemoveCount;
		// The base call has to stay, since this override only adds counting to the normal removal.
		CLogicalEntity::UpdateOnRemove();
	}
};
ENTITY_FACTORY(test_util_removecounter, CTestRemoveCounter);

// A master that answers whether the activator is the one it waits for.
class CActivatorMaster : public CLogicalEntity
{
public:
	// The capability bit is what marks an entity as a master. The entity named plain in the master
	// test lacks it and is treated like a missing one.
	int ObjectCaps() override { return CLogicalEntity::ObjectCaps() | FCAP_GATEKEEPER; }
	bool IsTriggered(CBaseEntity *pActivator) override { return pActivator == m_pWanted; }
	CBaseEntity *m_pWanted = nullptr;
};
ENTITY_FACTORY(test_util_master, CActivatorMaster);

// Shuts the old level down before starting the next, as in a real level change. This is what makes
// UTIL_PrecacheOther forget the classes it has already handled.
void ChangeLevel()
{
	GameSystems_LevelShutdownPostEntity();
	GameSystems_LevelInitPreEntity();
}
} // namespace

TEST_F(EntityTest, PrecacheOtherRunsOncePerLevelAndLeavesNoEntity)
{
	// An earlier test in the same process may have precached this class already, so start from a
	// fresh level.
	ChangeLevel();
	g_nPrecacheCount = 0;
	UTIL_PrecacheOther("test_util_precached");
	UTIL_PrecacheOther("test_util_precached", "models/box.mdl");
	EXPECT_EQ(g_nPrecacheCount, 1);
	EXPECT_EQ(gEntList.FindEntityByClassname(nullptr, "test_util_precached"), nullptr);
	ChangeLevel();
	UTIL_PrecacheOther("test_util_precached");
	EXPECT_EQ(g_nPrecacheCount, 2);
}

TEST_F(EntityTest, PrecacheOtherOfAnUnknownClassWarns)
{
	ChangeLevel();
	testsupport::CSpewCapture capture;
	UTIL_PrecacheOther("test_util_no_such_class");
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("NULL Ent in UTIL_PrecacheOther\n"), std::string::npos);
}

TEST_F(EntityTest, LateDecalPrecacheWarnsOnlyForNewDecals)
{
	// The engine keeps its decal table across tests: each run takes fresh names.
	static int s_nRun = 0;
	std::string early = "decals/early" + std::to_string(s_nRun);
	// The increment sits in the second use, so both names of one run carry the same number.
	std::string late = "decals/late" + std::to_string(s_nRun++);
	CBaseEntity::SetAllowPrecache(true);
	int index = UTIL_PrecacheDecal(early.c_str());
	EXPECT_GT(index, 0);
	CBaseEntity::SetAllowPrecache(false);
	testsupport::CSpewCapture capture;
	// A known decal returns its old index without a warning even when precaching is closed. A new
	// one still gets an index and is merely reported as late.
	EXPECT_EQ(UTIL_PrecacheDecal(early.c_str()), index);
	EXPECT_EQ(capture.TextOf(SPEW_WARNING), "");
	EXPECT_GT(UTIL_PrecacheDecal(late.c_str()), 0);
	EXPECT_EQ(capture.TextOf(SPEW_WARNING), "Late precache of " + late + "\n");
}

TEST_F(EntityTest, RemovingTwiceUpdatesOnRemoveOnce)
{
	g_nRemoveCount = 0;
	CBaseEntity *pEntity = Create("test_util_removecounter", "victim");
	UTIL_Remove(pEntity);
	UTIL_Remove(pEntity);
	// The pointer is used again after two removals, so the test relies on UTIL_Remove marking the
	// entity and leaving its memory in place for now. Only the first call may reach
	// UpdateOnRemove.
	UTIL_RemoveImmediate(pEntity);
	EXPECT_EQ(g_nRemoveCount, 1);
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "victim"), nullptr);

	CBaseEntity *pDeferred = Create("test_util_removecounter");
	// While deletes are deferred, an immediate removal leaves the object in memory, which lets the
	// second call see that it is already being removed. The counter goes from 1 to 2, not 3.
	UTIL_BeginDeferDeletes();
	UTIL_RemoveImmediate(pDeferred);
	UTIL_RemoveImmediate(pDeferred);
	UTIL_EndDeferDeletes();
	EXPECT_EQ(g_nRemoveCount, 2);
}

TEST_F(EntityTest, BackwardsBoundsWarnAndChangeNothing)
{
	CBaseEntity *pEntity = Create("test_util_removecounter");
	ASSERT_TRUE(SetMinMaxSize(pEntity, Vector(-1, -2, -3), Vector(1, 2, 3)));
	testsupport::CSpewCapture capture;
	// Only y is reversed, 5 against 2; one bad axis is enough to refuse the whole box.
	EXPECT_FALSE(SetMinMaxSize(pEntity, Vector(0, 5, 0), Vector(1, 2, 3)));
	// The bounds are checked even without an entity, and the warning then names it as <NULL>.
	EXPECT_FALSE(SetMinMaxSize(nullptr, Vector(0, 0, 1), Vector(0, 0, 0)));
	EXPECT_EQ(capture.TextOf(SPEW_WARNING), std::string(pEntity->GetDebugName()) +
												": backwards mins/maxs\n<NULL>: backwards mins/maxs\n");
	EXPECT_EQ(pEntity->CollisionProp()->GetCollisionMins(), Vector(-1, -2, -3));
}

TEST_F(EntityTest, DefaultKeyValueReplacesEmptyAndZero)
{
	struct Case
	{
		const char *m_pszValue;
		const char *m_pszExpected;
	};
	// Only an empty value or exactly "0" gives way to the default. "00" stays, so the test is on
	// the text and not on its numeric value.
	const Case cases[] = {{nullptr, "dflt"}, {"", "dflt"}, {"0", "dflt"}, {"00", "00"}, {"x", "x"}};
	for (const Case &c : cases)
	{
		string_t value = c.m_pszValue ? AllocPooledString(c.m_pszValue) : STRING_NONE;
		SetDefaultKeyValue(value, "dflt");
		EXPECT_STREQ(STRING(value), c.m_pszExpected) << (c.m_pszValue ? c.m_pszValue : "<null>");
	}
}

TEST_F(EntityTest, MasterAnswersOrWarnsAndAllows)
{
	auto *pMaster = static_cast<CActivatorMaster *>(Create("test_util_master", "gate"));
	CBaseEntity *pActivator = Create("test_util_removecounter", "plain");
	pMaster->m_pWanted = pActivator;
	// No master name means nothing holds the entity back.
	EXPECT_TRUE(UTIL_IsMasterTriggered(STRING_NONE, nullptr));
	EXPECT_TRUE(UTIL_IsMasterTriggered(AllocPooledString("gate"), pActivator));
	EXPECT_FALSE(UTIL_IsMasterTriggered(AllocPooledString("gate"), nullptr));

	// One name belongs to an entity that is no master, the other to nothing. Both warn and allow,
	// so a wrong name in a map does not lock the entity for good.
	for (const char *pszName : {"plain", "missing"})
	{
		testsupport::CSpewCapture capture;
		EXPECT_TRUE(UTIL_IsMasterTriggered(AllocPooledString(pszName), nullptr)) << pszName;
		EXPECT_EQ(capture.TextOf(SPEW_WARNING), "Master was null or not a master!\n") << pszName;
	}
}

TEST_F(EntityTest, FormattingHelpersStayInsideTheirBuffers)
{
	std::string longText(3000, 'x');
	// The buffer holds 1024 characters including the terminator, so 1023 of the 3000 remain.
	EXPECT_EQ(std::string(UTIL_VarArgs("%s", longText.c_str())).size(), 1023u);
	EXPECT_STREQ(UTIL_VarArgs("%d-%s", 7, "a"), "7-a");

	testsupport::CSpewCapture capture;
	UTIL_LogPrintf("%s\n", longText.c_str());
	UTIL_LogPrintf("round %d\n", 3);
	// The long line is cut to 1022 characters plus its newline. Keeping the newline is what lets
	// the next entry start on a line of its own.
	EXPECT_EQ(capture.TextOf(SPEW_LOG), std::string(1022, 'x') + "\nround 3\n");
}
