// The shared movement on usable ladders: getting on by walking into one's
// axis, climbing up and down along it, stepping off at a dismount point past
// the top, walking off below the bottom, jumping off, and the got-on and
// got-off reports.
#include "movementtestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "game_shared/movement/usableladder.h"

#include <algorithm>
#include <vector>

namespace
{
// A usable ladder whose points and switches the test sets, counting reports.
class CTestUsableLadder : public CBaseEntity, public IUsableLadder
{
public:
	CLASS_ALIASES(CTestUsableLadder, CBaseEntity);
	// Registering in the shared list is how the movement finds the ladder. The destructor has to
	// take it out again, or the list would keep a pointer to a destroyed object.
	CTestUsableLadder() { UsableLadders().push_back(this); }
	~CTestUsableLadder() override
	{
		std::vector<IUsableLadder *> &ladders = UsableLadders();
		// The list holds pointers to the interface part of the object, which the cast selects.
		// std::remove only moves the remaining entries forward; erase then shortens the list.
		ladders.erase(std::remove(ladders.begin(), ladders.end(), static_cast<IUsableLadder *>(this)), ladders.end());
	}
	void GetTopPosition(Vector &top) override { top = m_vecTop; }
	void GetBottomPosition(Vector &bottom) override { bottom = m_vecBottom; }
	bool IsEnabled() const override { return m_bEnabled; }
	bool IsFake() const override { return m_bFake; }
	CBaseEntity *GetLadderEntity() override { return this; }
	int DismountCount() const override { return static_cast<int>(m_Dismounts.size()); }
	bool GetDismountPosition(int index, Vector &position) override
	{
		// There is no range check: the index must be from 0 to DismountCount() - 1.
		position = m_Dismounts[static_cast<size_t>(index)];
		return true;
	}
	void PlayerGotOn(CBasePlayer *) override { ++m_nGotOn; }
	void PlayerGotOff(CBasePlayer *) override { ++m_nGotOff; }

	// The axis stands upright at x 10, 128 units long, with its lower end one unit above the
	// floor.
	Vector m_vecTop{10.0f, 0.0f, 129.0f};
	Vector m_vecBottom{10.0f, 0.0f, 1.0f};
	bool m_bEnabled = true;
	bool m_bFake = false;
	std::vector<Vector> m_Dismounts;
	int m_nGotOn = 0;
	int m_nGotOff = 0;
};

ENTITY_FACTORY(test_usable_ladder, CTestUsableLadder);

class UsableLadderMoveTest : public MovementTest
{
protected:
	void SetUp() override
	{
		MovementTest::SetUp();
		World(Floor());
		// The cast relies on the factory above, which ties this name to CTestUsableLadder.
		m_pLadder = static_cast<CTestUsableLadder *>(CreateEntityByName("test_usable_ladder"));
		ASSERT_NE(m_pLadder, nullptr);
	}
	void TearDown() override
	{
		// Only the pointer is dropped; nothing is deleted here.
		m_pLadder = nullptr;
		MovementTest::TearDown();
	}
	// Walks forward (along +x) into the ladder from the point.
	void WalkIn(const Vector &from)
	{
		Place(from);
		m_flForward = 320.0f;
		m_nButtons = BUTTON_FORWARD;
		Move();
	}
	bool Climbing() const { return m_pPlayer->GetMoveType() == MOVETYPE_CLIMB; }

	CTestUsableLadder *m_pLadder = nullptr;
};
} // namespace

TEST_F(UsableLadderMoveTest, WalkingIntoTheAxisGetsOnAndForwardClimbsAt200)
{
	WalkIn(Vector(0, 0, 1));
	ASSERT_TRUE(Climbing());
	EXPECT_EQ(m_pLadder->m_nGotOn, 1);
	// Getting on moves the player from x 0 onto the axis itself.
	EXPECT_NEAR(Origin().x, 10.0f, 0.01f);
	EXPECT_NEAR(Origin().y, 0.0f, 0.01f);
	EXPECT_NEAR(m_pPlayer->GetAbsVelocity().z, 200.0f, 0.01f);
	EXPECT_EQ(m_pPlayer->m_flGravity, 0.0f);
	const float height = Origin().z;
	Move(10);
	EXPECT_NEAR(Origin().z, height + 10 * 200.0f * TICK, 0.1f);
	// Staying on the ladder must not repeat the report.
	EXPECT_EQ(m_pLadder->m_nGotOn, 1);
	EXPECT_EQ(m_pLadder->m_nGotOff, 0);

	m_nButtons = 0;
	m_flForward = 0.0f;
	Move(3);
	EXPECT_TRUE(Climbing());
	EXPECT_EQ(m_pPlayer->GetAbsVelocity(), Vector(0, 0, 0)) << "no keys, no climbing";
}

TEST_F(UsableLadderMoveTest, OnlyAnEnabledRealLadderInReachAndInFrontIsMounted)
{
	struct Case
	{
		const char *pszWhat;
		Vector from;
		float yaw;
		float forward;
		bool bEnabled;
		bool bFake;
	};
	// Each row differs in one thing from a start that does get on: 10 units from the axis, facing
	// it, pressing forward, ladder enabled and real. In the first row the axis is 30 away.
	const Case cases[] = {
		{"too far", Vector(-20, 0, 1), 0.0f, 320.0f, true, false},
		{"facing away", Vector(0, 0, 1), 180.0f, 320.0f, true, false},
		{"not pressing forward", Vector(0, 0, 1), 0.0f, 0.0f, true, false},
		{"disabled", Vector(0, 0, 1), 0.0f, 320.0f, false, false},
		{"fake", Vector(0, 0, 1), 0.0f, 320.0f, true, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszWhat);
		m_pLadder->m_bEnabled = c.bEnabled;
		m_pLadder->m_bFake = c.bFake;
		Place(c.from);
		m_pPlayer->SetMoveType(MOVETYPE_WALKING);
		m_angView = QAngle(0, c.yaw, 0);
		m_flForward = c.forward;
		m_nButtons = c.forward > 0.0f ? BUTTON_FORWARD : 0;
		Bind();
		EXPECT_FALSE(m_Movement.UpdateUsableLadder());
		EXPECT_FALSE(Climbing());
		// The count runs over all rows, so it must still be 0 after the last.
		EXPECT_EQ(m_pLadder->m_nGotOn, 0);
	}
}

TEST_F(UsableLadderMoveTest, LookingDownClimbsDownAndTheBottomLetsGo)
{
	WalkIn(Vector(0, 0, 60));
	ASSERT_TRUE(Climbing());
	m_angView = QAngle(60, 0, 0);
	Move();
	EXPECT_NEAR(m_pPlayer->GetAbsVelocity().z, -200.0f, 0.01f);
	// The climb down takes 200 x 0.015 = 3 units per tick, so about 20 ticks lead from 60 to the
	// bottom. The rest let the player drop to the floor.
	Move(40);
	EXPECT_FALSE(Climbing());
	EXPECT_EQ(m_pLadder->m_nGotOff, 1);
	EXPECT_NEAR(Origin().z, 0.0f, 2.0f);
}

TEST_F(UsableLadderMoveTest, PastTheTopTheNearestFreeDismountPointTakesThePlayer)
{
	// From the axis at x 10 the points are 80, 30 and 10 units away sideways. The last would be
	// the nearest, but it lies 271 above the top and has to be passed over.
	m_pLadder->m_Dismounts = {Vector(90, 0, 128), Vector(40, 0, 128), Vector(0, 0, 400)};
	WalkIn(Vector(0, 0, 100));
	ASSERT_TRUE(Climbing());
	// Stops on the tick that ends the climb, because forward is still pressed and further moves
	// would walk away from the dismount point. From 100 to 129 takes about 10 ticks.
	for (int tick = 0; tick < 20 && Climbing(); ++tick)
		Move();
	EXPECT_FALSE(Climbing());
	EXPECT_EQ(m_pLadder->m_nGotOff, 1);
	EXPECT_NEAR(Origin().x, 40.0f, 2.0f) << "the nearer of the two within reach";
	EXPECT_NEAR(Origin().z, 129.0f, 2.0f);
	EXPECT_NEAR(Origin().y, 0.0f, 0.01f);
}

TEST_F(UsableLadderMoveTest, WithoutADismountPointTheClimberHoldsAtTheTop)
{
	WalkIn(Vector(0, 0, 100));
	// 20 ticks would climb 60 units, twice what is left, so the height shows the hold at the top.
	Move(20);
	EXPECT_TRUE(Climbing());
	EXPECT_NEAR(Origin().z, 129.0f, 0.01f);
	EXPECT_EQ(m_pLadder->m_nGotOff, 0);
}

TEST_F(UsableLadderMoveTest, JumpingPushesOffAndNoclipLetsGo)
{
	WalkIn(Vector(0, 0, 60));
	ASSERT_TRUE(Climbing());
	m_nButtons = BUTTON_FORWARD | BUTTON_JUMP;
	Bind();
	// Returns false, as the player is no longer on the ladder. The push goes the way the player
	// looks, 200 forward and 50 up.
	EXPECT_FALSE(m_Movement.UpdateUsableLadder());
	EXPECT_EQ(m_pPlayer->GetMoveType(), MOVETYPE_WALKING);
	EXPECT_NEAR(m_Move.m_vecVelocity.x, 200.0f, 0.01f);
	EXPECT_NEAR(m_Move.m_vecVelocity.z, 50.0f, 0.01f);
	EXPECT_EQ(m_pLadder->m_nGotOff, 1);

	// Forward without jump gets the player back on at once, which the second half needs.
	m_nButtons = BUTTON_FORWARD;
	Move();
	ASSERT_TRUE(Climbing());
	EXPECT_EQ(m_pLadder->m_nGotOn, 2);
	// The move type is changed from outside here, so the movement has to notice on its next move
	// that the climb is over and still report it.
	m_pPlayer->SetMoveType(MOVETYPE_NOCLIP);
	Move();
	EXPECT_EQ(m_pLadder->m_nGotOff, 2);
}

TEST_F(UsableLadderMoveTest, ALadderSwitchedOffOrGoneLetsGo)
{
	WalkIn(Vector(0, 0, 60));
	ASSERT_TRUE(Climbing());
	m_pLadder->m_bEnabled = false;
	Move();
	EXPECT_FALSE(Climbing());
	EXPECT_EQ(m_pLadder->m_nGotOff, 1);

	m_pLadder->m_bEnabled = true;
	WalkIn(Vector(0, 0, 60));
	ASSERT_TRUE(Climbing());
	// UTIL_Remove only marks the entity. CleanupDeleteList destroys it, which also takes it off
	// the ladder list, and the test's pointer has to be cleared with it.
	UTIL_Remove(m_pLadder);
	gEntList.CleanupDeleteList();
	m_pLadder = nullptr;
	// The climber's ladder no longer exists, so this move must let go without calling it.
	Move();
	EXPECT_FALSE(Climbing());
}
