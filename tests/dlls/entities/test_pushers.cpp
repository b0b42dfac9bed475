// Pushers through the real simulation step: platforms carrying what stands on
// them, pushers shoving what is in front, rotating pushes, blocked pushes undone
// exactly with the blocked callbacks in order, players and unblockable pushers,
// and the push list a physics pusher leaves.
#include "physicstestfixture.h"

#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/dataobjects/physicspushlist.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/player/baseplayer.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A pusher that records its callbacks in order.
class CTestPusher : public CBaseEntity
{
public:
	CLASS_ALIASES(CTestPusher, CBaseEntity);
	void StartBlocked(CBaseEntity *pOther) override { m_Calls.push_back("start:" + Name(pOther)); }
	void Blocked(CBaseEntity *pOther) override { m_Calls.push_back("blocked:" + Name(pOther)); }
	void EndBlocked() override { m_Calls.push_back("end"); }
	void MoveDone() override { m_Calls.push_back("done"); }
	static std::string Name(CBaseEntity *pEntity) { return STRING(pEntity->GetEntityName()); }
	std::vector<std::string> m_Calls;
};
ENTITY_FACTORY(test_pusher, CTestPusher);

class CTestPushed : public CBaseEntity
{
public:
	CLASS_ALIASES(CTestPushed, CBaseEntity);
};
ENTITY_FACTORY(test_pushed, CTestPushed);

class PusherTest : public PhysicsEntityTest
{
protected:
	CBaseEntity *Box(const char *pszClass, const char *pszName, const Vector &origin, const Vector &mins,
					 const Vector &maxs, MoveType_t moveType)
	{
		CBaseEntity *pEntity = Create(pszClass, pszName);
		pEntity->SetSolid(SOLIDTYPE_BOX);
		pEntity->SetCollisionBounds(mins, maxs);
		pEntity->SetMoveType(moveType);
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}
	CTestPusher *Pusher(const Vector &origin, const Vector &mins, const Vector &maxs)
	{
		return static_cast<CTestPusher *>(Box("test_pusher", "pusher", origin, mins, maxs, MOVETYPE_PUSH));
	}
	// A crate that a push may move: 16 units wide, 16 high, origin at its base.
	// It flies, so that gravity leaves it where the test puts it.
	CBaseEntity *Crate(const Vector &origin, const char *pszName = "crate")
	{
		CBaseEntity *pCrate = Box("test_pushed", pszName, origin, Vector(-8, -8, 0), Vector(8, 8, 16), MOVETYPE_STEP);
		pCrate->AddFlag(FL_FLY);
		return pCrate;
	}
	CBaseEntity *Wall(const Vector &origin)
	{
		return Box("test_pushed", "wall", origin, Vector(-8, -64, 0), Vector(8, 64, 64), MOVETYPE_NONE);
	}
	// Starts a move of the pusher at the velocities for the duration.
	static void StartMove(CBaseEntity *pPusher, const Vector &velocity, const QAngle &angVelocity, float duration)
	{
		pPusher->SetLocalVelocity(velocity);
		pPusher->SetLocalAngularVelocity(angVelocity);
		pPusher->SetMoveDoneTime(duration);
	}
	void RunTicks(int count)
	{
		for (int i = 0; i < count; ++i)
		{
			SetTick(Tick() + 1);
			Physics_RunThinkFunctions(true);
		}
	}
};
} // namespace

// The crate stands a unit above the platform, so their boxes never overlap: it is
// carried because the platform is its ground.
TEST_F(PusherTest, PlatformCarriesWhatStandsOnItWithoutOverlap)
{
	CTestPusher *pPlatform = Pusher(Vector(0, 0, 0), Vector(-32, -32, -8), Vector(32, 32, 0));
	CBaseEntity *pRider = Crate(Vector(0, 0, 1));
	CBaseEntity *pBystander = Crate(Vector(200, 0, 1), "bystander");
	pRider->SetGroundEntity(pPlatform);
	StartMove(pPlatform, Vector(0, 0, 40), QAngle(0, 0, 0), 0.6f);

	RunTicks(20);
	ExpectVectorNear(pPlatform->GetAbsOrigin(), Vector(0, 0, 12), "platform");
	ExpectVectorNear(pRider->GetAbsOrigin(), Vector(0, 0, 13), "rider keeps its distance");
	EXPECT_EQ(pBystander->GetAbsOrigin(), Vector(200, 0, 1));
	RunTicks(40);
	ExpectVectorNear(pPlatform->GetAbsOrigin(), Vector(0, 0, 24), "platform at its move-done time");
	EXPECT_EQ(pPlatform->m_Calls, std::vector<std::string>{"done"});
	EXPECT_EQ(pPlatform->m_flMoveDoneTime, -1.0f);
}

TEST_F(PusherTest, PusherShovesWhatIsInFront)
{
	CTestPusher *pPusher = Pusher(Vector(0, 0, 0), Vector(-8, -32, 0), Vector(8, 32, 32));
	CBaseEntity *pCrate = Crate(Vector(17, 0, 0));
	StartMove(pPusher, Vector(100, 0, 0), QAngle(0, 0, 0), 1.0f);

	RunTicks(10);
	ExpectVectorNear(pPusher->GetAbsOrigin(), Vector(15, 0, 0), "pusher");
	EXPECT_NEAR(pCrate->GetAbsOrigin().x - pPusher->GetAbsOrigin().x, 16.0f, 1.0f) << "kept just ahead";
	EXPECT_GE(pCrate->GetAbsOrigin().x - pPusher->GetAbsOrigin().x, 16.0f) << "never inside the pusher";
	EXPECT_TRUE(pPusher->m_Calls.empty());
}

// The crate is wedged between the pusher and a wall that never moves: every
// tick the push is undone exactly and the blocker reported.
TEST_F(PusherTest, BlockedPushIsUndoneExactlyAndReported)
{
	CTestPusher *pPusher = Pusher(Vector(0, 0, 0), Vector(-8, -32, 0), Vector(8, 32, 32));
	CBaseEntity *pCrate = Crate(Vector(16.5f, 0, 0));
	CBaseEntity *pWall = Wall(Vector(33, 0, 0));
	StartMove(pPusher, Vector(100, 0, 0), QAngle(0, 0, 0), 1.0f);
	const Vector pusherStart = pPusher->GetAbsOrigin();
	const Vector crateStart = pCrate->GetAbsOrigin();

	RunTicks(1);
	EXPECT_EQ(pPusher->m_Calls, (std::vector<std::string>{"start:crate", "blocked:crate"}));
	EXPECT_EQ(pPusher->GetAbsOrigin(), pusherStart);
	EXPECT_EQ(pCrate->GetAbsOrigin(), crateStart);
	EXPECT_EQ(pPusher->m_flLocalTime, 0.0f) << "a blocked pusher's clock stands still";
	EXPECT_EQ(pPusher->m_pBlocker.Get(), pCrate);

	RunTicks(1);
	EXPECT_EQ(pPusher->m_Calls, (std::vector<std::string>{"start:crate", "blocked:crate", "blocked:crate"}));
	EXPECT_EQ(pPusher->GetAbsOrigin(), pusherStart);
	EXPECT_EQ(pCrate->GetAbsOrigin(), crateStart);

	UTIL_Remove(pWall);
	gEntList.CleanupDeleteList();
	pPusher->m_Calls.clear();
	RunTicks(1);
	EXPECT_EQ(pPusher->m_Calls, std::vector<std::string>{"end"});
	EXPECT_EQ(pPusher->m_pBlocker.Get(), nullptr);
	ExpectVectorNear(pPusher->GetAbsOrigin(), Vector(1.5f, 0, 0), "resumes where it stopped");
}

TEST_F(PusherTest, ABlockerRemovedWhileBlockingEndsTheBlock)
{
	CTestPusher *pPusher = Pusher(Vector(0, 0, 0), Vector(-8, -32, 0), Vector(8, 32, 32));
	CBaseEntity *pCrate = Crate(Vector(16.5f, 0, 0));
	Wall(Vector(33, 0, 0));
	StartMove(pPusher, Vector(100, 0, 0), QAngle(0, 0, 0), 1.0f);
	RunTicks(1);
	ASSERT_EQ(pPusher->m_pBlocker.Get(), pCrate);
	UTIL_Remove(pCrate);
	gEntList.CleanupDeleteList();
	pPusher->m_Calls.clear();
	RunTicks(1);
	EXPECT_EQ(pPusher->m_Calls, std::vector<std::string>{"end"});
}

TEST_F(PusherTest, RotatingPushCarriesAndTurnsWhatStandsOnIt)
{
	CTestPusher *pDoor = Pusher(Vector(0, 0, 0), Vector(-64, -64, -8), Vector(64, 64, 0));
	pDoor->SetSolid(SOLIDTYPE_ORIENTED_BOX);
	CBaseEntity *pRider = Crate(Vector(40, 0, 1));
	pRider->SetGroundEntity(pDoor);
	StartMove(pDoor, Vector(0, 0, 0), QAngle(0, 90, 0), 1.0f);

	RunTicks(67);
	EXPECT_NEAR(pDoor->GetLocalAngles().y, 90.0f, 1e-3f);
	ExpectVectorNear(pRider->GetAbsOrigin(), Vector(0, 40, 1), "carried a quarter turn round the hinge");
	EXPECT_NEAR(pRider->GetAbsAngles().y, 90.0f, 1e-3f);
	EXPECT_EQ(pDoor->m_Calls, std::vector<std::string>{"done"});
}

TEST_F(PusherTest, BlockedRotationKeepsThePreviousAnglesAndDoesNotTranslate)
{
	CTestPusher *pDoor = Pusher(Vector(0, 0, 0), Vector(0, -2, 0), Vector(64, 2, 64));
	pDoor->SetSolid(SOLIDTYPE_ORIENTED_BOX);
	CBaseEntity *pCrate = Crate(Vector(40, 10.5f, 0));
	Box("test_pushed", "wall", Vector(40, 19.25f, 0), Vector(-64, -0.5f, 0), Vector(64, 0.5f, 64), MOVETYPE_NONE);
	StartMove(pDoor, Vector(10, 0, 0), QAngle(0, 90, 0), 1.0f);
	const Vector crateStart = pCrate->GetAbsOrigin();

	RunTicks(1);
	EXPECT_EQ(pDoor->m_Calls, (std::vector<std::string>{"start:crate", "blocked:crate"}));
	EXPECT_EQ(pDoor->GetLocalAngles(), QAngle(0, 0, 0));
	EXPECT_EQ(pDoor->GetLocalOrigin(), Vector(0, 0, 0)) << "no translation after a blocked turn";
	EXPECT_EQ(pCrate->GetAbsOrigin(), crateStart);
	EXPECT_EQ(pCrate->GetAbsAngles(), QAngle(0, 0, 0));
}

TEST_F(PusherTest, ChildrenMoveWithThePusherAndAreNotPushed)
{
	CTestPusher *pPusher = Pusher(Vector(0, 0, 0), Vector(-8, -8, 0), Vector(8, 8, 8));
	CBaseEntity *pChild = Box("test_pushed", "child", Vector(20, 0, 0), Vector(-8, -8, 0), Vector(8, 8, 16), MOVETYPE_NONE);
	pChild->SetParent(pPusher);
	StartMove(pPusher, Vector(0, 0, 100), QAngle(0, 0, 0), 0.15f);

	RunTicks(11);
	ExpectVectorNear(pChild->GetAbsOrigin(), Vector(20, 0, 15), "child");
	EXPECT_EQ(pPusher->m_Calls, std::vector<std::string>{"done"});
}

// A move of no distance still runs the pusher's clock to the move-done time; a
// pusher without a move-done time never moves.
TEST_F(PusherTest, MovesWithoutDistanceOrTimeMoveNothing)
{
	struct Case
	{
		Vector m_vecVelocity;
		float m_flDuration;
		int m_nTicks;
		std::vector<std::string> m_Calls;
		float m_flLocalTime;
	};
	const Case cases[] = {
		{Vector(0, 0, 0), 0.3f, 21, {"done"}, 0.3f},
		{Vector(50, 0, 0), -1.0f, 20, {}, 0.0f},
	};
	for (const Case &c : cases)
	{
		CTestPusher *pPusher = Pusher(Vector(0, 0, 0), Vector(-8, -8, 0), Vector(8, 8, 8));
		CBaseEntity *pCrate = Crate(Vector(0, 0, 8.5f));
		pCrate->SetGroundEntity(pPusher);
		StartMove(pPusher, c.m_vecVelocity, QAngle(0, 0, 0), c.m_flDuration);
		RunTicks(c.m_nTicks);
		EXPECT_EQ(pPusher->GetAbsOrigin(), Vector(0, 0, 0)) << c.m_flDuration;
		EXPECT_EQ(pCrate->GetAbsOrigin(), Vector(0, 0, 8.5f)) << c.m_flDuration;
		EXPECT_EQ(pPusher->m_Calls, c.m_Calls) << c.m_flDuration;
		EXPECT_NEAR(pPusher->m_flLocalTime, c.m_flLocalTime, 1e-5f) << c.m_flDuration;
		gEntList.Clear();
	}
}

namespace
{
class CTestPushPlayer : public CBasePlayer
{
public:
	CLASS_ALIASES(CTestPushPlayer, CBasePlayer);
};
ENTITY_FACTORY(test_push_player, CTestPushPlayer);
} // namespace

// A player wedged against a wall blocks an ordinary pusher; a pusher players
// cannot block goes on, leaves the player where the push put it (no nudge frees
// it here) and says so at developer level 1.
TEST_F(PusherTest, PlayersCannotBlockAnUnblockablePusher)
{
	struct Case
	{
		bool m_bUnblockable;
		std::vector<std::string> m_Calls;
		float m_flPusherX;
		float m_flPlayerX;
		const char *m_pszMessage;
	};
	const Case cases[] = {
		{false, {"start:player", "blocked:player"}, 0.0f, 16.5f, ""},
		{true, {}, 1.5f, 18.0f, "Ignoring player blocking train!\n"},
	};
	const int developer = GetDeveloperLevel();
	SetDeveloperLevel(1);
	for (const Case &c : cases)
	{
		CTestPusher *pPusher = Pusher(Vector(0, 0, 0), Vector(-8, -32, 0), Vector(8, 32, 32));
		if (c.m_bUnblockable)
			pPusher->AddFlag(FL_PLAYER_UNBLOCKABLE);
		CBaseEntity *pPlayer = Box("test_push_player", "player", Vector(16.5f, 0, 0), Vector(-8, -8, 0),
								   Vector(8, 8, 16), MOVETYPE_STEP);
		Wall(Vector(33, 0, 0));
		StartMove(pPusher, Vector(100, 0, 0), QAngle(0, 0, 0), 1.0f);
		testsupport::CSpewCapture capture;
		RunTicks(1);
		EXPECT_EQ(pPusher->m_Calls, c.m_Calls) << c.m_bUnblockable;
		EXPECT_NEAR(pPusher->GetAbsOrigin().x, c.m_flPusherX, 1e-4f) << c.m_bUnblockable;
		EXPECT_NEAR(pPlayer->GetAbsOrigin().x, c.m_flPlayerX, 1e-4f) << c.m_bUnblockable;
		EXPECT_EQ(capture.Text(), c.m_pszMessage) << c.m_bUnblockable;
		gEntList.Clear();
	}
	SetDeveloperLevel(developer);
}

// A player carried round by a turning pusher has its view turned with it.
TEST_F(PusherTest, RotatingPushTurnsACarriedPlayersView)
{
	CTestPusher *pDoor = Pusher(Vector(0, 0, 0), Vector(-64, -64, -8), Vector(64, 64, 0));
	pDoor->SetSolid(SOLIDTYPE_ORIENTED_BOX);
	auto *pPlayer = static_cast<CBasePlayer *>(
		Box("test_push_player", "player", Vector(40, 0, 1), Vector(-8, -8, 0), Vector(8, 8, 16), MOVETYPE_STEP));
	pPlayer->SetGroundEntity(pDoor);
	StartMove(pDoor, Vector(0, 0, 0), QAngle(0, 90, 0), 1.0f);

	RunTicks(10);
	EXPECT_EQ(pPlayer->m_iFixAngle, CBasePlayer::FIXANGLE_RELATIVE);
	EXPECT_NEAR(pPlayer->m_angAngleChange.y, 13.5f, 1e-3f);
	EXPECT_NEAR(pPlayer->GetLocalAngularVelocity().y, 1.35f, 1e-4f) << "the last tick's turn";
	EXPECT_EQ(pPlayer->GetAbsAngles(), QAngle(0, 0, 0)) << "the view, not the body, turns";
	ExpectVectorNear(pPlayer->GetAbsOrigin(), Vector(40 * std::cos(0.2356194f), 40 * std::sin(0.2356194f), 1), "carried");
}

// A physics-solid pusher with a shadow leaves what it moved for the physics
// step, at most 32 entities, and leaves the move-done call to the physics step.
TEST_F(PusherTest, APhysicsPusherLeavesItsPushListForThePhysicsStep)
{
	CTestPusher *pPusher = Pusher(Vector(0, 0, 0), Vector(-8, -4, 0), Vector(8, 4, 32));
	char model[8] = "*1";
	ASSERT_TRUE(UTIL_SetModel(pPusher, model));
	pPusher->SetSolid(SOLIDTYPE_PHYSICS);
	ASSERT_NE(pPusher->PhysicsInitShadow(true, true), nullptr);
	// Points side by side, so that their sweeps never meet one another.
	std::vector<CBaseEntity *> riders;
	for (int i = 0; i < 40; ++i)
	{
		CBaseEntity *pRider = Box("test_pushed", "rider", Vector(-7.5f + 0.375f * i, 0, 32.5f), Vector(0, 0, 0),
								  Vector(0, 0, 0), MOVETYPE_STEP);
		pRider->SetGroundEntity(pPusher);
		riders.push_back(pRider);
	}
	StartMove(pPusher, Vector(0, 0, 100), QAngle(0, 0, 0), 0.015f);

	RunTicks(1);
	const auto *pList = static_cast<const physicspushlist_t *>(pPusher->GetDataObject(PHYSICSPUSHLIST));
	ASSERT_NE(pList, nullptr);
	EXPECT_EQ(pList->movedCount, 32);
	EXPECT_EQ(pList->moveLocalTime, 0.0f);
	EXPECT_EQ(pList->pusherLocalOrigin, Vector(0, 0, 0));
	for (int i = 0; i < pList->movedCount; ++i)
	{
		EXPECT_NE(pList->movedEnts[i].Get(), nullptr);
		ExpectVectorNear(pList->pushDelta[i], Vector(0, 0, 1.5f), "pushed");
	}
	for (CBaseEntity *pRider : riders)
		EXPECT_NEAR(pRider->GetAbsOrigin().z, 34.0f, 1e-3f) << "every rider moves";
	EXPECT_TRUE(pPusher->m_Calls.empty()) << "the physics step calls MoveDone";
	EXPECT_FALSE(pPusher->GetPhysicsObject()->IsAsleep()) << "a push wakes the shadow";
}

// A physics pusher that stands still gives its shadow nothing to follow, so
// the physics step has no motion of it to report; its move-done time still
// comes, once, at the time set (a door waiting to close again does this).
TEST_F(PusherTest, AStillPhysicsPusherCallsMoveDoneWhenItsTimeComes)
{
	CTestPusher *pPusher = Pusher(Vector(0, 0, 0), Vector(-8, -4, 0), Vector(8, 4, 32));
	char model[8] = "*1";
	ASSERT_TRUE(UTIL_SetModel(pPusher, model));
	pPusher->SetSolid(SOLIDTYPE_PHYSICS);
	ASSERT_NE(pPusher->PhysicsInitShadow(true, true), nullptr);
	StartMove(pPusher, Vector(0, 0, 0), QAngle(0, 0, 0), 0.5f);

	const auto runFrames = [this](int count) {
		for (int i = 0; i < count; ++i)
		{
			RunTicks(1);
			PhysicsGameSystem().FrameUpdatePostEntityThink();
		}
	};
	runFrames(30);
	EXPECT_TRUE(pPusher->m_Calls.empty()) << "0.45 s: not yet due";
	runFrames(10);
	EXPECT_EQ(pPusher->m_Calls, std::vector<std::string>{"done"});
	runFrames(40);
	EXPECT_EQ(pPusher->m_Calls, std::vector<std::string>{"done"}) << "once";
	EXPECT_EQ(pPusher->GetAbsOrigin(), Vector(0, 0, 0));
}

TEST_F(PusherTest, AMovingPusherWithAShadowEndsItsMoveOnTheTickItArrives)
{
	struct Case
	{
		SolidType_t solid;
		int lastTick;
	} cases[] = {
		{SOLIDTYPE_BRUSH, 12},	 // 4 units at 24 a second: 11.1 ticks
		{SOLIDTYPE_PHYSICS, 13}, // at the latest the tick after, when the physics step did not report it
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.solid));
		CTestPusher *pPusher = Pusher(Vector(0, 0, 0), Vector(-8, -4, 0), Vector(8, 4, 32));
		char model[8] = "*1";
		ASSERT_TRUE(UTIL_SetModel(pPusher, model));
		pPusher->SetSolid(c.solid);
		ASSERT_NE(pPusher->PhysicsInitShadow(false, false), nullptr);
		StartMove(pPusher, Vector(0, 0, 24), QAngle(0, 0, 0), 4.0f / 24.0f);
		int doneTick = 0;
		for (int tick = 1; tick <= 40 && doneTick == 0; ++tick)
		{
			RunTicks(1);
			PhysicsGameSystem().FrameUpdatePostEntityThink();
			if (!pPusher->m_Calls.empty())
				doneTick = tick;
		}
		EXPECT_GE(doneTick, 12);
		EXPECT_LE(doneTick, c.lastTick);
		EXPECT_EQ(pPusher->m_Calls, std::vector<std::string>{"done"});
		EXPECT_NEAR(pPusher->GetAbsOrigin().z, 4.0f, 1e-4f);
		UTIL_RemoveImmediate(pPusher);
	}
}
