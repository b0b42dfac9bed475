/*
 * Covers movement other than walking: brush ladders, noclip flight, roaming observers and flyers
 * that bounce. Levels are given as text and the player is placed in them. Whole ticks run through
 * Move where the resulting motion matters; Bind with a direct UpdateLadder call shows the ladder
 * decision before the rest of a tick can alter the velocity.
 */
#include "movementtestfixture.h"

#include "game_shared/movement/gamemovementconvars.h"
#include "ostrum1/convar/convar.h"

namespace
{
// A ladder face at x 40 in front of a player at the origin looking along +x.
std::string LadderLevel()
{
	return MovementTest::Floor() + "{ box ( 40 -64 0 ) ( 48 64 512 ) contents playerclip ladder }";
}

class SpecialMoveTest : public MovementTest
{
protected:
	// A player in the air before the ladder, attached by one move forward.
	void StartClimbing()
	{
		World(LadderLevel());
		Place(Vector(26.5f, 0, 40));
		// Off the ground, the upward speed after the move can come only from the ladder.
		m_pPlayer->SetGroundEntity(nullptr);
		m_flForward = 320.0f;
		m_nButtons = BUTTON_FORWARD;
		Move();
	}
};

TEST_F(SpecialMoveTest, ALadderWithinReachAttachesAWalkingPlayer)
{
	struct Case
	{
		float x;
		float forward;
		bool attached;
	};
	// The hull's front is 12 ahead of the origin: the face is 1.5, 2.5 and 1.5
	// units away.
	const Case cases[] = {{26.5f, 320.0f, true}, {25.5f, 320.0f, false}, {26.5f, 0.0f, false}};
	World(LadderLevel());
	for (const Case &c : cases)
	{
		Place(Vector(c.x, 0, 1));
		// An attached row leaves the player climbing, so the next one has to start from walking
		// again.
		m_pPlayer->m_MoveType = MOVETYPE_WALKING;
		m_flForward = c.forward;
		Bind();
		EXPECT_EQ(m_Movement.UpdateLadder(), c.attached) << c.x << " " << c.forward;
		EXPECT_EQ(m_pPlayer->GetMoveType() == MOVETYPE_CLIMB, c.attached) << c.x << " " << c.forward;
	}
}

TEST_F(SpecialMoveTest, ForwardClimbsAt200AndJumpPushesOffAt270)
{
	StartClimbing();
	ASSERT_EQ(m_pPlayer->GetMoveType(), MOVETYPE_CLIMB);
	EXPECT_NEAR(m_pPlayer->GetAbsVelocity().z, 200.0f, 0.01f);
	EXPECT_EQ(m_pPlayer->m_flGravity, 0.0f);
	const float height = Origin().z;
	Move(10);
	// Ten ticks at 200 give 10 x 200 x 0.015 = 30 units.
	EXPECT_NEAR(Origin().z, height + 10 * 200.0f * TICK, 0.1f);

	m_nButtons = BUTTON_FORWARD | BUTTON_JUMP;
	Bind();
	// The call still returns true on the jump, although the move type is already walking. The push
	// follows the ladder face's normal, here -x.
	ASSERT_TRUE(m_Movement.UpdateLadder());
	EXPECT_EQ(m_pPlayer->GetMoveType(), MOVETYPE_WALKING);
	EXPECT_NEAR(m_Move.m_vecVelocity.x, -270.0f, 0.01f);
}

TEST_F(SpecialMoveTest, WithoutButtonsAClimberHangsStill)
{
	StartClimbing();
	m_nButtons = 0;
	m_flForward = 0.0f;
	Move(5);
	EXPECT_EQ(m_pPlayer->GetMoveType(), MOVETYPE_CLIMB);
	EXPECT_EQ(m_pPlayer->GetAbsVelocity(), Vector(0, 0, 0));
}

TEST_F(SpecialMoveTest, NoclipFlightIsLimitedTo1600AndPassesWalls)
{
	World(Floor() + "{ box ( 100 -512 0 ) ( 116 512 512 ) }");
	Place(Vector(0, 0, 100));
	m_pPlayer->m_MoveType = MOVETYPE_NOCLIP;
	// Far above the limit, so that the cap and not the input decides the speed.
	m_flForward = 10000.0f;
	Move(60);
	EXPECT_LE(m_pPlayer->GetAbsVelocity().Length(), 1600.0f + 0.01f);
	EXPECT_GT(m_pPlayer->GetAbsVelocity().Length(), 1000.0f);
	EXPECT_GT(Origin().x, 200.0f) << "through the wall";

	// The speed button must not lift the cap either.
	m_nButtons = BUTTON_SPEED;
	Move(60);
	EXPECT_LE(m_pPlayer->GetAbsVelocity().Length(), 1600.0f + 0.01f);
}

TEST_F(SpecialMoveTest, ARoamingObserverWithoutNoclipStopsAtWalls)
{
	World(Floor() + "{ box ( 100 -512 0 ) ( 116 512 512 ) }");
	Place(Vector(0, 0, 100));
	m_pPlayer->m_MoveType = MOVETYPE_SPECTATE;
	m_pPlayer->m_iObserverMode = 5;
	sv_specnoclip.SetValue("0");
	m_flForward = 320.0f;
	Move(100);
	// The second half needs noclip on again: the same observer then passes the wall that held its
	// hull at x 88.
	sv_specnoclip.SetValue("1");
	EXPECT_LT(Origin().x, 100.0f - 12.0f + 0.1f);
	EXPECT_GT(Origin().x, 80.0f);

	Move(100);
	EXPECT_GT(Origin().x, 200.0f) << "with noclip the observer passes";
}

TEST_F(SpecialMoveTest, ABouncingFlyerSlidesOnWhileFasterThan30UnitsPerSecond)
{
	struct Case
	{
		float speed;
		bool stops;
	};
	const Case cases[] = {{20.0f, true}, {400.0f, false}};
	World(Floor());
	for (const Case &c : cases)
	{
		// At 100 downwards a tick covers 1.5 units, so the flyer reaches the floor 0.5 below
		// within this one move.
		Place(Vector(0, 0, 0.5f), Vector(c.speed, 0, -100));
		m_pPlayer->SetGroundEntity(nullptr);
		m_pPlayer->m_MoveType = MOVETYPE_FLY;
		m_pPlayer->m_MoveCollide = MOVECOLLIDE_BOUNCE;
		Move();
		EXPECT_EQ(m_pPlayer->GetAbsVelocity() == Vector(0, 0, 0), c.stops) << c.speed;
		EXPECT_TRUE(OnGround()) << c.speed;
	}
}
} // namespace
