/*
 * Tests the server's move helper, mostly by calling it directly. AddTouch keeps a hit entity
 * together with the velocity of the hit; DispatchTouches later calls Touch with that velocity on
 * the host, restores the host's own and empties the list. SetHostPlayer also empties it, so it
 * belongs at the start of a move. The remaining tests cover entity names, world handles, sounds
 * and the single shared helper.
 */
#include "movementtestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simple/simpleentities.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/services/enginesoundserver.h"

namespace
{
// A solid box that counts the touches it receives.
class CTouchCounter : public CEntityBlocker
{
public:
	CLASS_ALIASES(CTouchCounter, CEntityBlocker);
	void Touch(CBaseEntity *pOther) override
	{
		++m_nTouches;
		// Read during the touch, since the host has the recorded velocity just for the length of
		// the call.
		m_vecToucherVelocity = pOther->GetAbsVelocity();
	}
	int m_nTouches = 0;
	Vector m_vecToucherVelocity{0.0f, 0.0f, 0.0f};
};
// Lets Create build the box by this name, which GetEntityName also returns for an entity without a
// model.
ENTITY_FACTORY(test_move_touch_counter, CTouchCounter);

class MoveHelperTest : public MovementTest
{
protected:
	void SetUp() override
	{
		MovementTest::SetUp();
		World(Floor());
		m_pBox = static_cast<CTouchCounter *>(Create("test_move_touch_counter"));
		m_pBox->SetSolid(SOLIDTYPE_BOX);
		m_pBox->SetSize(Vector(-8, -8, 0), Vector(8, 8, 64));
		m_pBox->SetAbsOrigin(Vector(64, 0, 0));
		// Tests that call the helper without Move() need the host set here.
		m_Helper.SetHostPlayer(m_pPlayer);
	}
	traceresult_t HitOn(CBaseEntity *pEntity)
	{
		traceresult_t trace{};
		trace.m_flFraction = 0.5f;
		trace.m_pEntity = pEntity;
		return trace;
	}
	CTouchCounter *m_pBox = nullptr;
};

TEST_F(MoveHelperTest, EachEntityIsTouchedOncePerMoveWithTheFirstVelocity)
{
	EXPECT_TRUE(m_Helper.AddTouch(HitOn(m_pBox), Vector(100, 0, 0)));
	EXPECT_FALSE(m_Helper.AddTouch(HitOn(m_pBox), Vector(300, 0, 0)));
	EXPECT_FALSE(m_Helper.AddTouch(HitOn(m_pPlayer), Vector(1, 0, 0))) << "the host never touches itself";
	EXPECT_FALSE(m_Helper.AddTouch(HitOn(nullptr), Vector(1, 0, 0)));
	ASSERT_EQ(m_Helper.Touches().size(), 1u);

	// Differs from the recorded 100, so the check below can tell a restored velocity from a
	// leftover one.
	m_pPlayer->SetAbsVelocity(Vector(5, 0, 0));
	m_Helper.DispatchTouches();
	EXPECT_EQ(m_pBox->m_nTouches, 1);
	EXPECT_EQ(m_pBox->m_vecToucherVelocity, Vector(100, 0, 0));
	EXPECT_EQ(m_pPlayer->GetAbsVelocity(), Vector(5, 0, 0)) << "the host's velocity is restored";
	EXPECT_TRUE(m_Helper.Touches().empty());
}

TEST_F(MoveHelperTest, ANonSolidHostDispatchesNothingAndKeepsItsList)
{
	m_Helper.AddTouch(HitOn(m_pBox), Vector(100, 0, 0));
	m_pPlayer->SetSolid(SOLIDTYPE_NONE);
	m_Helper.DispatchTouches();
	EXPECT_EQ(m_pBox->m_nTouches, 0);
	EXPECT_EQ(m_Helper.Touches().size(), 1u);
	m_Helper.SetHostPlayer(m_pPlayer);
	EXPECT_TRUE(m_Helper.Touches().empty()) << "the next move clears it";
}

TEST_F(MoveHelperTest, TouchesOfEntitiesGoneSinceTheMoveAreSkipped)
{
	m_Helper.AddTouch(HitOn(m_pBox), Vector(100, 0, 0));
	UTIL_Remove(m_pBox);
	// Deletes the box for real before the dispatch; m_pBox dangles from here and must not be read.
	gEntList.CleanupDeleteList();
	m_Helper.DispatchTouches();
	EXPECT_TRUE(m_Helper.Touches().empty());
}

TEST_F(MoveHelperTest, WalkingIntoABoxTouchesIt)
{
	m_flForward = 320.0f;
	Move(30);
	EXPECT_GE(m_pBox->m_nTouches, 1);
	// The box's near face is at 64 - 8 = 56 and the player reaches 12 ahead, so its origin stops
	// at about 44.
	EXPECT_LT(Origin().x, 64.0f - 8.0f - 12.0f + 0.1f);
}

TEST_F(MoveHelperTest, NamesAreModelClassOrMap)
{
	m_Globals.m_pszMapName = "movement";
	EXPECT_STREQ(m_Helper.GetEntityName(m_pBox->GetRefEHandle()), "test_move_touch_counter");
	EXPECT_STREQ(m_Helper.GetEntityName(m_pWorld->GetRefEHandle()), "movement");
	EXPECT_STREQ(m_Helper.GetEntityName(CEntityHandleBase()), "movement");
	EXPECT_TRUE(m_Helper.IsWorldHandle(m_pWorld->GetRefEHandle()));
	EXPECT_FALSE(m_Helper.IsWorldHandle(m_pBox->GetRefEHandle()));
	// The fixture's world entity is not spawned, so the level has no world
	// registered: an invalid handle counts as the world.
	EXPECT_TRUE(m_Helper.IsWorldHandle(CEntityHandleBase()));
}

TEST_F(MoveHelperTest, SamplesGoThroughTheSoundService)
{
	g_pEngineSound = &EngineSoundServer();
	// Both names are playable files to the engine: only the first is one to
	// the game.
	EngineSoundServer().PrecacheSound("player/pl_fallpain.wav");
	EngineSoundServer().PrecacheSound("Player.NoSuchEntry");
	// The log may already hold entries, so the new one is looked up at this index.
	const size_t before = EngineSoundServer().Log().size();
	// A raw sample plays as given from the host; a name that is no file or
	// sentence is a sound-script entry, and this level has none of that name.
	m_Helper.PlaySoundSample(Vector(0, 0, 8), 6, "player/pl_fallpain.wav", 0.7f, 80, 0, 110);
	m_Helper.PlaySoundSample(Vector(0, 0, 8), 6, "Player.NoSuchEntry", 1.0f, 75, 0, 100);
	// Reset before the asserts: a failing ASSERT leaves the test at once and would leave the
	// global set.
	g_pEngineSound = nullptr;
	const auto &log = EngineSoundServer().Log();
	// One entry for two calls: the unknown script name reached no sound.
	ASSERT_EQ(log.size(), before + 1);
	EXPECT_EQ(log[before].m_Sample, "player/pl_fallpain.wav");
	EXPECT_EQ(log[before].m_nEntityIndex, m_pPlayer->entindex());
	EXPECT_EQ(log[before].m_nChannel, 6);
	EXPECT_EQ(log[before].m_nPitch, 110);
	EXPECT_EQ(log[before].m_vecOrigin, Vector(0, 0, 8));
}

TEST_F(MoveHelperTest, TheServerHasOneHelper)
{
	IMoveHelperServer *pHelper = GetServerMoveHelper();
	ASSERT_NE(pHelper, nullptr);
	EXPECT_EQ(pHelper, GetServerMoveHelper());
}
} // namespace
