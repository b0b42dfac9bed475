// The player's physics shadow over the host's physics stand-in: its two boxes
// and their states, the step after a command, and the reconciliation after a
// physics step.
#include "playerentitytestfixture.h"

#include "commandplayerfixture.h"

#include "dlls/physics/collisionevent.h"
#include "dlls/physics/environment/shadowentities.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physsaverestoremanager.h"
#include "game_shared/physics/physmodelcreate.h"
#include "qphysics/qphysicsfactory.h"
#include "qphysics/controllers/physicsplayercontroller.h"
#include "game_shared/movement/playermovedata.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"

namespace
{
// Checks the two-way link between a walking player and its physics shadow. The fixture builds a
// floor with a wall, a physics environment and one player whose shadow is initialised. One group
// of tests calls PostCommandPhysicsShadowUpdate, which turns the player's state and the outputs in
// g_pMoveData into the active box and its target. The other calls PhysicsShadowUpdate, which may
// move the player back to its shadow. The environment is never stepped here, so results come from
// those calls alone. physenv, physcollision and g_pMoveData are globals shared with other tests
// and are reset on teardown.
class PlayerShadowTest : public PlayerEntityTest
{
protected:
	void SetUp() override
	{
		PlayerEntityTest::SetUp();
		// The floor's top is at z 0 and the wall fills x 200 to 216, so a player at x 208 is stuck
		// inside it.
		LoadLevel("shadow", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) }\n"
							"  { box ( 200 -512 0 ) ( 216 512 256 ) } }\n");
		m_pPhysics = static_cast<IQPhysics *>(QPhysicsFactory()(QPHYSICS_INTERFACE_VERSION, nullptr));
		physcollision =
			static_cast<IQPhysicsCollision *>(QPhysicsFactory()(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
		ASSERT_TRUE(m_pPhysics && physcollision);
		// The environment has to exist before InitPhysicsShadow, which creates its two boxes in
		// it.
		physenv = m_pPhysics->CreateEnvironment();
		m_Globals.m_flFrameTime = 0.015f;
		*g_pMoveData = PlayerMoveData();
		m_pPlayer = AddPlayers(1)[0];
		m_pPlayer->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
		m_pPlayer->SetMoveType(MOVETYPE_WALKING);
		m_pPlayer->InitPhysicsShadow();
	}
	void TearDown() override
	{
		// The entities go first, while the environment that holds their bodies still exists.
		gEntList.Clear();
		m_pPhysics->DestroyEnvironment(physenv);
		physenv = nullptr;
		// The box models the save block keeps for a level go with it.
		GetPhysSaveRestoreManager()->ForgetAllModels();
		physcollision = nullptr;
		*g_pMoveData = PlayerMoveData();
		PlayerEntityTest::TearDown();
	}

	// The cast reaches the concrete controller for what the tests read from it, such as Jumped and
	// the push limits.
	CPhysicsPlayerController *Controller()
	{
		return static_cast<CPhysicsPlayerController *>(m_pPlayer->m_pPhysicsController);
	}
	// Reads whichever box is active, since GetPhysicsObject follows the stance.
	Vector ShadowPosition()
	{
		Vector position;
		m_pPlayer->GetPhysicsObject()->GetPosition(&position, nullptr);
		return position;
	}

	IQPhysics *m_pPhysics = nullptr;
	CBasePlayer *m_pPlayer = nullptr;
};
} // namespace

TEST_F(PlayerShadowTest, TwoBoxesOneActiveDrivenByAController)
{
	ASSERT_NE(Controller(), nullptr);
	ASSERT_NE(m_pPlayer->m_pShadowStand, nullptr);
	ASSERT_NE(m_pPlayer->m_pShadowCrouch, nullptr);
	// Both boxes exist all the time; a change of stance switches collisions and the controller's
	// object, and creates nothing.
	EXPECT_EQ(physenv->GetObjectCount(), 2);
	EXPECT_EQ(m_pPlayer->GetPhysicsObject(), m_pPlayer->m_pShadowStand);
	EXPECT_EQ(Controller()->GetObject(), m_pPlayer->m_pShadowStand);
	EXPECT_TRUE(PhysIsShadowEntity(m_pPlayer));
	EXPECT_EQ(m_pPlayer->m_pShadowStand->GetMass(), 85.0f);
	EXPECT_STREQ(m_pPlayer->m_pShadowStand->GetName(), "player_stand");
	EXPECT_STREQ(m_pPlayer->m_pShadowCrouch->GetName(), "player_crouch");
	for (IPhysicsObject *pBox : {m_pPlayer->m_pShadowStand, m_pPlayer->m_pShadowCrouch})
		EXPECT_NE(pBox->GetCallbackFlags() & PHYSCALLBACKFLAG_SHADOW_COLLISIONS, 0) << "its hits come as shadow collisions";
	EXPECT_EQ(Controller()->GetPushMassLimit(), 350.0f);
	EXPECT_EQ(Controller()->GetPushSpeedLimit(), 50.0f);
	EXPECT_EQ(m_pPlayer->GetPhysicsShadowState(), CBasePlayer::PHYSICS_SHADOW_STANDING);
	EXPECT_TRUE(m_pPlayer->m_pShadowStand->IsCollisionEnabled());
	EXPECT_FALSE(m_pPlayer->m_pShadowCrouch->IsCollisionEnabled());

	// Ducking switches to the crouching box.
	m_pPlayer->AddFlag(PLAYER_FL_DUCKING);
	// The flag alone changes nothing in the physics; the update after the command makes the
	// switch.
	m_pPlayer->PostCommandPhysicsShadowUpdate();
	EXPECT_EQ(m_pPlayer->GetPhysicsShadowState(), CBasePlayer::PHYSICS_SHADOW_CROUCHING);
	EXPECT_EQ(m_pPlayer->GetPhysicsObject(), m_pPlayer->m_pShadowCrouch);
	EXPECT_EQ(Controller()->GetObject(), m_pPlayer->m_pShadowCrouch);
	EXPECT_FALSE(m_pPlayer->m_pShadowStand->IsCollisionEnabled());

	// The boxes are of the "player" material where the game has it.
	IQPhysicsSurfaceProps *pPrevious = g_pPhysicsSurfaceProps;
	g_pPhysicsSurfaceProps =
		static_cast<IQPhysicsSurfaceProps *>(QPhysicsFactory()(QPHYSICSSURFACEPROPS_INTERFACE_VERSION, nullptr));
	ASSERT_NE(g_pPhysicsSurfaceProps, nullptr);
	g_pPhysicsSurfaceProps->ParseSurfaceData("shadowtest", "\"player\" { \"density\" \"985\" }");
	// The shadow is built anew here because the boxes of SetUp were made before the table knew
	// "player".
	m_pPlayer->InitPhysicsShadow();
	EXPECT_EQ(m_pPlayer->m_pShadowStand->GetMaterialIndex(), g_pPhysicsSurfaceProps->GetSurfaceIndex("player"));
	g_pPhysicsSurfaceProps = pPrevious;

	// Initialising again replaces both boxes; removing the player frees them.
	m_pPlayer->InitPhysicsShadow();
	// Two and not four: the earlier pair is destroyed before the new one counts.
	EXPECT_EQ(physenv->GetObjectCount(), 2);
	m_pPlayer->DestroyPhysicsObject();
	EXPECT_EQ(physenv->GetObjectCount(), 0);
	EXPECT_EQ(m_pPlayer->GetPhysicsObject(), nullptr);
	EXPECT_EQ(m_pPlayer->m_pPhysicsController, nullptr);
	EXPECT_FALSE(PhysIsShadowEntity(m_pPlayer));
}

TEST_F(PlayerShadowTest, ADeletedPlayerTakesBothShadowBoxesAndItsControllerAlong)
{
	ASSERT_EQ(physenv->GetObjectCount(), 2);
	// UTIL_Remove leaves the entity itself on the delete list, so the count just after it shows
	// that the bodies do not wait for that list.
	UTIL_Remove(m_pPlayer);
	EXPECT_EQ(physenv->GetObjectCount(), 0) << "the removal itself takes the shadow";
	gEntList.Clear();
	EXPECT_EQ(physenv->GetObjectCount(), 0) << "no body is left with a deleted player as its owner";
}

TEST_F(PlayerShadowTest, ATallStepTeleportsTheShadowAShortOneStepsIt)
{
	struct Case
	{
		float step;
		Vector expected;
	};
	// A step of 6 puts the shadow at the player's origin. A step of 3 only lifts it from z 1 to z
	// 4 and leaves x at 0, although the player stands at x 10.
	for (const Case &c : {Case{6.0f, Vector(10.0f, 0.0f, 6.0f)}, Case{3.0f, Vector(0.0f, 0.0f, 4.0f)}})
	{
		// Starting at z 1 tells the two outcomes apart: stepping gives 1 + 3 = 4, while
		// teleporting would give 3.
		m_pPlayer->GetPhysicsObject()->SetPosition(Vector(0.0f, 0.0f, 1.0f), QAngle(0, 0, 0), true);
		m_pPlayer->SetAbsOrigin(Vector(10.0f, 0.0f, c.step));
		g_pMoveData->m_flStepHeightOut = c.step;
		m_pPlayer->PostCommandPhysicsShadowUpdate();
		EXPECT_EQ(ShadowPosition(), c.expected) << "step " << c.step;
		EXPECT_TRUE(Controller()->Jumped());
		// The update uses the step height up, so the next command does not step again.
		EXPECT_EQ(g_pMoveData->m_flStepHeightOut, 0.0f);
		EXPECT_EQ(m_pPlayer->m_oldOrigin, Vector(10.0f, 0.0f, c.step));
		EXPECT_EQ(m_pPlayer->m_vNewQPhysicsPosition, Vector(10.0f, 0.0f, c.step));
	}
}

TEST_F(PlayerShadowTest, WithoutContactTheShadowIsAskedToMoveAtFullSpeed)
{
	// The maximum speed differs from the wish velocity, which shows which of the two was taken.
	m_pPlayer->SetMaxSpeed(190.0f);
	g_pMoveData->m_vecWishVelocityOut = Vector(5.0f, 0.0f, 0.0f);
	m_pPlayer->PostCommandPhysicsShadowUpdate();
	// The speed stands on all three axes, whatever the direction of the wish.
	EXPECT_EQ(m_pPlayer->m_vNewQPhysicsVelocity, Vector(190.0f, 190.0f, 190.0f));

	// With contact the shadow gets the wish velocity itself, 5 along x.
	m_pPlayer->m_bPhysContactThisCmd = true;
	g_pMoveData->m_vecWishVelocityOut = Vector(5.0f, 0.0f, 0.0f);
	m_pPlayer->PostCommandPhysicsShadowUpdate();
	EXPECT_EQ(m_pPlayer->m_vNewQPhysicsVelocity, Vector(5.0f, 0.0f, 0.0f));
}

TEST_F(PlayerShadowTest, PenetratingAnObjectMovedByPhysicsCountsAsContact)
{
	for (bool bMovedByPhysics : {false, true})
	{
		CBaseEntity *pCrate = Box();
		IPhysicsObject *pBody =
			PhysModelCreateBox(pCrate, Vector(-8, -8, -8), Vector(8, 8, 8), Vector(0, 0, 40), false);
		ASSERT_NE(pBody, nullptr);
		pCrate->SetPhysicsObject(pBody);
		pCrate->SetMoveType(bMovedByPhysics ? MOVETYPE_QPHYSICS : MOVETYPE_PUSH);
		// Calling the solver's callback directly marks the player's body as penetrating without a
		// simulated collision.
		PhysCollisionEvents().ShouldSolvePenetration(m_pPlayer->GetPhysicsObject(), pBody, m_pPlayer, pCrate, 0.015f);
		ASSERT_TRUE(m_pPlayer->GetPhysicsObject()->GetGameFlags() & PHYSGAME_PENETRATING);
		// Cleared in both rounds, so that the value checked below comes from this update.
		m_pPlayer->m_bPhysContactThisCmd = false;
		m_pPlayer->PhysicsShadowUpdate(m_pPlayer->GetPhysicsObject());
		// A crate of MOVETYPE_PUSH penetrates just as well but does not count as contact.
		EXPECT_EQ(m_pPlayer->m_bPhysContactThisCmd, bMovedByPhysics);
		UTIL_RemoveImmediate(pCrate);
	}
}

TEST_F(PlayerShadowTest, ANoclipPlayersShadowHasNoCollisionsAndIsNeverReconciled)
{
	m_pPlayer->SetMoveType(MOVETYPE_NOCLIP);
	m_pPlayer->PostCommandPhysicsShadowUpdate();
	EXPECT_EQ(m_pPlayer->GetPhysicsShadowState(), CBasePlayer::PHYSICS_SHADOW_NO_COLLISIONS);
	EXPECT_FALSE(m_pPlayer->m_pShadowStand->IsCollisionEnabled());
	EXPECT_FALSE(m_pPlayer->m_pShadowCrouch->IsCollisionEnabled());

	// A player stuck in the wall with its shadow free beside it stays where it is.
	m_pPlayer->UpdatePhysicsShadow(Vector(100.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f), 0.015f);
	// x 208 is the middle of the wall, the position from which a walking player would be moved to
	// its shadow.
	m_pPlayer->SetAbsOrigin(Vector(208.0f, 0.0f, 10.0f));
	m_pPlayer->PhysicsShadowUpdate(m_pPlayer->GetPhysicsObject());
	EXPECT_EQ(m_pPlayer->GetAbsOrigin(), Vector(208.0f, 0.0f, 10.0f));
	// The old origin is still recorded, even though no correction is made.
	EXPECT_EQ(m_pPlayer->m_oldOrigin, Vector(208.0f, 0.0f, 10.0f));
}

TEST_F(PlayerShadowTest, AStuckPlayerMovesToItsShadowUnlessPhysicsIsPaused)
{
	for (const char *pszTimeScale : {"0", "1"})
	{
		CScopedConVar timeScale("phys_timescale", pszTimeScale);
		// The new target is what allows a correction; the last part of this test leaves this call
		// out.
		m_pPlayer->UpdatePhysicsShadow(Vector(100.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f), 0.015f);
		m_pPlayer->SetAbsOrigin(Vector(208.0f, 0.0f, 10.0f));
		m_pPlayer->PhysicsShadowUpdate(m_pPlayer->GetPhysicsObject());
		// With a time scale of 0 the player stays in the wall; with 1 it goes to x 100, where its
		// shadow was sent.
		const Vector expected = pszTimeScale[0] == '0' ? Vector(208.0f, 0.0f, 10.0f) : Vector(100.0f, 0.0f, 0.0f);
		EXPECT_EQ(m_pPlayer->GetAbsOrigin(), expected) << "phys_timescale " << pszTimeScale;
	}

	// Without a new target nothing is corrected.
	CScopedConVar timeScale("phys_timescale", "1");
	// The last round's reconciliation has used up the target, so the same stuck position now
	// stays.
	m_pPlayer->SetAbsOrigin(Vector(208.0f, 0.0f, 10.0f));
	m_pPlayer->PhysicsShadowUpdate(m_pPlayer->GetPhysicsObject());
	EXPECT_EQ(m_pPlayer->GetAbsOrigin(), Vector(208.0f, 0.0f, 10.0f));
}

TEST_F(PlayerShadowTest, AFreePlayerCloseToItsShadowIsLeftAlone)
{
	CScopedConVar timeScale("phys_timescale", "1");
	const Vector free(0.0f, 0.0f, 1.0f);
	// The shadow is sent one unit to the side of a player that stands clear of the floor at z 1.
	m_pPlayer->UpdatePhysicsShadow(Vector(1.0f, 0.0f, 1.0f), Vector(0.0f, 0.0f, 0.0f), 0.015f);
	m_pPlayer->SetAbsOrigin(free);
	m_pPlayer->PhysicsShadowUpdate(m_pPlayer->GetPhysicsObject());
	EXPECT_EQ(m_pPlayer->GetAbsOrigin(), free);

	// Far from it but free, and without contact, too.
	m_pPlayer->UpdatePhysicsShadow(Vector(100.0f, 0.0f, 1.0f), Vector(0.0f, 0.0f, 0.0f), 0.015f);
	// The distance is now 100 units. It is not distance alone that moves a player: this one is
	// neither stuck nor in contact.
	m_pPlayer->PhysicsShadowUpdate(m_pPlayer->GetPhysicsObject());
	EXPECT_EQ(m_pPlayer->GetAbsOrigin(), free);
}
