// The explosion, smoke and sprite temporary entities: played back through the
// engine with their values, and never to the suppressed host.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/entities/effects/tempentssystem.h"
#include "game_shared/predictionsystem.h"
#include "support/slotsfilter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Sends effects through the shared "te" object and reads them back from the engine's log as text,
// with the table, tick, delay and recipients. The log is not emptied between tests. Each test
// therefore remembers the log's size at the start and counts or indexes from there. The engine's
// globals and the suppressed host are shared state too, so TearDown has to clear both.
class TempEntitiesTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		// An arbitrary tick that the log entry must repeat, which shows that it was stamped from
		// these globals.
		m_Globals.m_nTickCount = 9;
		EngineServer().SetGlobals(&m_Globals);
		m_nBefore = Log().size();
	}
	void TearDown() override
	{
		// Left set, the suppressed host would point to an entity that the base TearDown is about
		// to remove.
		IPredictionSystem::SuppressHostEvents(nullptr);
		EngineServer().SetGlobals(nullptr);
		EntityTest::TearDown();
	}
	static const std::deque<TempEntityLogEntry_t> &Log() { return EngineServer().TempEntityLog().Entries(); }
	size_t Sent() const { return Log().size() - m_nBefore; }

	size_t m_nBefore = 0;
};
} // namespace

TEST_F(TempEntitiesTest, AnExplosionCarriesItsValuesAndANormalOnlyAgainstASurface)
{
	CSlotsFilter filter({1}, true);
	const Vector up(0, 0, 1);
	te->Explosion(filter, -1.0f, Vector(0, 0, 0.6f), 4, 3.0f, 25, 0, 100, 80, &up, 'D');
	// Without the last two arguments the explosion is in the open: the normal is sent as zero and
	// the material as 'C', which is 67. The first call passes both, and its 'D' arrives as 68.
	te->Explosion(filter, -1.0f, Vector(0, 0, 50), 4, 3.0f, 25, 0, 100, 150);
	ASSERT_EQ(Sent(), 2u);
	const TempEntityLogEntry_t &against = Log()[m_nBefore];
	EXPECT_EQ(against.m_Table, "DT_TEExplosion");
	EXPECT_EQ(against.m_nTick, 9);
	EXPECT_FLOAT_EQ(against.m_flDelay, -1.0f);
	// The order of the strings matters, since the checks of the second explosion pick the normal,
	// the material and the magnitude by positions 5, 6 and 8.
	EXPECT_EQ(against.m_Values,
			  (std::vector<std::string>{"m_vecOrigin = (0 0 0.6)", "m_nModelIndex = 4", "m_fScale = 3",
										"m_nFrameRate = 25", "m_nFlags = 0", "m_vecNormal = (0 0 1)",
										"m_chMaterialType = 68", "m_nRadius = 100", "m_nMagnitude = 80"}));
	const TempEntityLogEntry_t &open = Log()[m_nBefore + 1];
	EXPECT_EQ(open.m_Values[5], "m_vecNormal = (0 0 0)");
	EXPECT_EQ(open.m_Values[6], "m_chMaterialType = 67") << "'C' in the open";
	EXPECT_EQ(open.m_Values[8], "m_nMagnitude = 150");
}

TEST_F(TempEntitiesTest, SmokeAndSpriteCarryTheirValues)
{
	CSlotsFilter filter({1, 2}, true);
	te->Smoke(filter, 0.0f, Vector(1, 2, 3), 7, 1.5f, 24);
	te->Sprite(filter, 0.0f, Vector(4, 5, 6), 8, 0.5f, 200);
	ASSERT_EQ(Sent(), 2u);
	EXPECT_EQ(Log()[m_nBefore].m_Table, "DT_TESmoke");
	EXPECT_EQ(Log()[m_nBefore].m_Values, (std::vector<std::string>{"m_vecOrigin = (1 2 3)", "m_nModelIndex = 7",
																	"m_fScale = 1.5", "m_nFrameRate = 24"}));
	EXPECT_EQ(Log()[m_nBefore + 1].m_Table, "DT_TESprite");
	EXPECT_EQ(Log()[m_nBefore + 1].m_Values, (std::vector<std::string>{"m_vecOrigin = (4 5 6)", "m_nModelIndex = 8",
																		"m_fScale = 0.5", "m_nBrightness = 200"}));
	EXPECT_EQ(Log()[m_nBefore + 1].m_Recipients, (std::vector<int>{1, 2}));
}

TEST_F(TempEntitiesTest, TheSuppressedHostIsLeftOutAndAloneGetsNothing)
{
	// The entity is created at index 1 to match slot 1 of the filters; suppression is expected to
	// take out that recipient.
	CBaseEntity *pHost = CreateEntityByName("info_null", 1);
	ASSERT_NE(pHost, nullptr);
	ASSERT_EQ(pHost->entindex(), 1);
	IPredictionSystem::SuppressHostEvents(pHost);

	CSlotsFilter both({1, 2}, true);
	te->Smoke(both, 0.0f, Vector(0, 0, 0), 1, 1.0f, 10);
	ASSERT_EQ(Sent(), 1u);
	// Slots 1 and 2 were asked for and 1 is the host, so only 2 is left.
	EXPECT_EQ(Log().back().m_Recipients, std::vector<int>{2});

	CSlotsFilter hostOnly({1}, true);
	te->Sprite(hostOnly, 0.0f, Vector(0, 0, 0), 1, 1.0f, 10);
	// The count stays at 1: once the host is taken out the list is empty, and no entry is logged
	// at all.
	EXPECT_EQ(Sent(), 1u) << "nobody else to send it to";

	// The switch belongs to the shared object, so it has to be turned on again. The filter and the
	// suppressed host are the same as before, which leaves the switch as the only difference.
	te->DisableFilter();
	te->Sprite(hostOnly, 0.0f, Vector(0, 0, 0), 1, 1.0f, 10);
	te->EnableFilter();
	EXPECT_EQ(Sent(), 2u) << "with filtering off the host gets it too";
}
