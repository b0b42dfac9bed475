// The volumes and points that shove or restrain: an impact's single push, view
// kick, reported force and its switching off; the obsolete flag of the
// player-movement volume; a move constraint's catch, its release of a
// player who breaks out and its rest once its players have left the game.
#include "qphysicsvolumefixture.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/triggers/pointplayermoveconstraint.h"
#include "dlls/world/triggers/triggerimpact.h"
#include "dlls/world/triggers/triggerplayermovement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Works with the physics objects, volumes and players of the base fixture. Time moves by hand
// through Advance, and outputs are read from the pending queue.
class ImpactAndConstraintTest : public QPhysicsVolumeTest
{
protected:
	void SetUp() override
	{
		QPhysicsVolumeTest::SetUp();
		// Done after the base SetUp, which is where physenv comes from. Without gravity a crate's
		// velocity comes from the impact alone, so the y and z parts can be compared with exactly
		// 0.
		physenv->SetGravity(Vector(0, 0, 0));
	}
	void TearDown() override
	{
		// One test raises the limit to 2; it is put back before the base fixture cleans up.
		EngineServer().SetMaxClients(1);
		QPhysicsVolumeTest::TearDown();
	}
	CTriggerImpact *Impact(EntityKeys keys) { return Volume<CTriggerImpact>("trigger_impact", keys); }
	// Advances the ticks, running the entity's thinks due at each.
	void Advance(CBaseEntity *pEntity, int ticks)
	{
		// Moves the clock one tick at a time and runs the thinks of this entity alone, so a think
		// that schedules another is followed up at its proper tick.
		for (int i = 0; i < ticks; ++i)
		{
			SetTick(Tick() + 1);
			pEntity->PhysicsRunThink();
		}
	}
	// Looks at the solid flag and not at m_bDisabled, so the tests can check the two separately.
	static bool IsOn(CBaseTrigger *pTrigger) { return pTrigger->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER); }
	CPointPlayerMoveConstraint *Constraint()
	{
		auto *pConstraint = Spawn<CPointPlayerMoveConstraint>(
			"point_playermoveconstraint",
			{{"radius", "100"}, {"width", "20"}, {"speedfactor", "0.5"}, {"OnConstraintBroken", "log,Broken,,0,-1"}});
		// Activated by hand after the spawn. The constraint holds nobody until "TurnOn" is fired.
		pConstraint->Activate();
		return pConstraint;
	}
	static int Count(const std::vector<std::string> &events, const std::string &event)
	{
		return static_cast<int>(std::count(events.begin(), events.end(), event));
	}
};
} // namespace

TEST_F(ImpactAndConstraintTest, AnImpactPushesOnceKicksTheViewReportsTheForceAndEndsATenthLater)
{
	EngineServer().SetMaxClients(1);
	CBasePlayer *pPlayer = Player(1);
	ASSERT_NE(pPlayer, nullptr);
	CPhysBox *pCrate = Crate("0 0 0");
	CTriggerImpact *pImpact =
		Impact({{"Magnitude", "100"}, {"Viewkick", "1"}, {"ImpactForce", "log,Force,,0,-1"}});
	ASSERT_TRUE(pImpact->m_bDisabled) << "off until told";
	ASSERT_FALSE(IsOn(pImpact));

	// The input switches the volume on and reports the force before anything is touched. Without a
	// direction key the force points along +x with the magnitude 100.
	Fire(pImpact, "Impact");
	EXPECT_TRUE(IsOn(pImpact));
	EXPECT_EQ(pImpact->m_pOutputForce.Get(), Vector(100, 0, 0));
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"log.Force"});

	pImpact->StartTouch(pCrate);
	pImpact->StartTouch(pPlayer);
	// Kept for the later comparison: the push belongs to StartTouch, so the Touch below must leave
	// the velocity as it is.
	const Vector pushed = Velocity(pCrate);
	EXPECT_GT(pushed.x, 0.0f);
	EXPECT_EQ(pushed.y, 0.0f);
	EXPECT_EQ(pushed.z, 0.0f);
	// The kick of -10 arrives as an angular velocity 20 times as large, -200.
	ExpectVectorNear(pPlayer->m_Local.m_vecPunchAngleVel, Vector(0, 0, -200), "kick of -10 on the roll");
	pImpact->Touch(pCrate);
	EXPECT_EQ(Velocity(pCrate), pushed) << "a touch that goes on pushes no more";

	// At 15 ms a tick, 6 ticks are 0.09 s and the seventh reaches 0.105 s, the first tick past the
	// tenth.
	Advance(pImpact, 6);
	EXPECT_TRUE(IsOn(pImpact)) << "still on before a tenth of a second";
	Advance(pImpact, 1);
	EXPECT_FALSE(IsOn(pImpact));
	EXPECT_TRUE(pImpact->m_bDisabled);
}

TEST_F(ImpactAndConstraintTest, NoiseAndViewkickAreHeldBetweenZeroAndOne)
{
	struct Case
	{
		const char *pszValue;
		float expected;
	};
	const Case cases[] = {{"2", 1.0f}, {"-1", 0.0f}, {"0.25", 0.25f}};
	for (const Case &c : cases)
	{
		CTriggerImpact *pImpact = Impact({{"Noise", c.pszValue}, {"Viewkick", c.pszValue}});
		EXPECT_EQ(pImpact->m_flNoise, c.expected) << c.pszValue;
		EXPECT_EQ(pImpact->m_flViewkick, c.expected) << c.pszValue;
	}
}

TEST_F(ImpactAndConstraintTest, SetMagnitudeTakesAFloatAndZeroForAnythingElse)
{
	CTriggerImpact *pImpact = Impact({{"Magnitude", "100"}});
	variant_t value;
	value.SetFloat(40.0f);
	pImpact->AcceptInput("SetMagnitude", nullptr, nullptr, value, 0);
	EXPECT_EQ(pImpact->m_flMagnitude, 40.0f);
	// Text that is no number counts as 0 and replaces the 40, unlike a float that is not finite,
	// which a later test shows is ignored.
	FireValue(pImpact, "SetMagnitude", "strong");
	EXPECT_EQ(pImpact->m_flMagnitude, 0.0f);
}

TEST_F(ImpactAndConstraintTest, NonFiniteKeysNeverReachTheViewKick)
{
	EngineServer().SetMaxClients(1);
	CBasePlayer *pPlayer = Player(1);
	ASSERT_NE(pPlayer, nullptr);
	const EntityKeys cases[] = {
		{{"Magnitude", "nan"}, {"Viewkick", "1"}},
		{{"Magnitude", "inf"}, {"Viewkick", "1"}},
		{{"Magnitude", "100"}, {"Viewkick", "nan"}},
		{{"Magnitude", "100"}, {"Viewkick", "1"}, {"Noise", "nan"}},
	};
	for (const EntityKeys &keys : cases)
	{
		CTriggerImpact *pImpact = Impact(keys);
		EXPECT_TRUE(std::isfinite(pImpact->m_flMagnitude));
		EXPECT_TRUE(std::isfinite(pImpact->m_flViewkick));
		EXPECT_TRUE(std::isfinite(pImpact->m_flNoise));
		// The player is shared by the cases, so an earlier kick is cleared to leave just this one.
		// StartTouch is called directly, so the volume need not be switched on.
		pPlayer->m_Local.m_vecPunchAngleVel = Vector(0, 0, 0);
		pImpact->StartTouch(pPlayer);
		const Vector kick = pPlayer->m_Local.m_vecPunchAngleVel;
		EXPECT_TRUE(std::isfinite(kick.x) && std::isfinite(kick.y) && std::isfinite(kick.z));
	}
}

TEST_F(ImpactAndConstraintTest, SetMagnitudeKeepsTheMagnitudeForANonFiniteValue)
{
	CTriggerImpact *pImpact = Impact({{"Magnitude", "100"}});
	// One trigger takes all three values in turn, so each must leave the 100 as it was.
	for (const float value : {NAN, INFINITY, -INFINITY})
	{
		variant_t parameter;
		parameter.SetFloat(value);
		pImpact->AcceptInput("SetMagnitude", nullptr, nullptr, parameter, 0);
		EXPECT_EQ(pImpact->m_flMagnitude, 100.0f) << value;
	}
}

TEST_F(ImpactAndConstraintTest, TheObsoleteFlagOfPlayerMovementActsAsTheNewOne)
{
	EngineServer().SetMaxClients(1);
	CBasePlayer *pPlayer = Player(1);
	ASSERT_NE(pPlayer, nullptr);
	// 17 is 16 + 1 and 129 is 128 + 1. After the spawn both must carry the new flag and not the
	// obsolete one.
	for (const char *pszFlags : {"17", "129"})
	{
		auto *pVolume = Spawn<CTriggerPlayerMovement>("trigger_playermovement", {{"model", "*2"}, {"spawnflags", pszFlags}});
		EXPECT_TRUE(pVolume->HasSpawnFlags(CTriggerPlayerMovement::SF_DISABLE_AUTO_MOVEMENT)) << pszFlags;
		EXPECT_FALSE(pVolume->HasSpawnFlags(CTriggerPlayerMovement::SF_DISABLE_AUTO_MOVEMENT_OBSOLETE)) << pszFlags;
		// Set to true first, so that the change made by StartTouch can be seen and EndTouch has
		// something to give back.
		pPlayer->m_Local.m_bAllowAutoMovement = true;
		pVolume->StartTouch(pPlayer);
		EXPECT_FALSE(pPlayer->m_Local.m_bAllowAutoMovement) << pszFlags;
		pVolume->EndTouch(pPlayer);
		EXPECT_TRUE(pPlayer->m_Local.m_bAllowAutoMovement) << pszFlags;
	}
}

TEST_F(ImpactAndConstraintTest, APlayerWhoLeavesTheCircleIsReleasedWithinATenthAndReportedOnce)
{
	// Two clients are needed: with a limit of one, "TurnOn" catches the player at any distance and
	// the circle would not be tested.
	EngineServer().SetMaxClients(2);
	CBasePlayer *pLeaving = Player(1);
	CBasePlayer *pStaying = Player(2);
	ASSERT_TRUE(pLeaving && pStaying);
	pLeaving->SetAbsOrigin(Vector(50, 0, 0));
	pStaying->SetAbsOrigin(Vector(0, 30, 0));
	CPointPlayerMoveConstraint *pConstraint = Constraint();
	Fire(pConstraint, "TurnOn");
	ASSERT_EQ(pConstraint->m_hConstrainedPlayers.size(), 2u);
	EXPECT_EQ(pLeaving->m_hConstraintEntity.Get(), pConstraint);
	EXPECT_EQ(pLeaving->m_flConstraintRadius, 100.0f);
	EXPECT_EQ(pLeaving->m_flConstraintSpeedFactor, 0.5f);
	Fire(pConstraint, "TurnOn");
	EXPECT_EQ(pConstraint->m_hConstrainedPlayers.size(), 2u) << "nobody is held twice";

	// 150 is past the radius of 100 and also past the added width of 20, so the player has broken
	// out completely.
	pLeaving->SetAbsOrigin(Vector(150, 0, 0));
	// 7 ticks are 0.105 s, enough for one check at a pace of a tenth of a second.
	Advance(pConstraint, 7);
	EXPECT_EQ(pLeaving->m_hConstraintEntity.Get(), nullptr);
	EXPECT_EQ(pStaying->m_hConstraintEntity.Get(), pConstraint);
	// More checks pass in these 20 ticks. The released player must be off the list, or the output
	// would be queued again.
	Advance(pConstraint, 20);
	EXPECT_EQ(Count(PendingEvents(), "log.Broken"), 1);

	Fire(pConstraint, "TurnOff");
	EXPECT_EQ(pStaying->m_hConstraintEntity.Get(), nullptr);
	EXPECT_TRUE(pConstraint->m_hConstrainedPlayers.empty());
}

TEST_F(ImpactAndConstraintTest, AConstraintWhosePlayersLeftTheGameForgetsThemAndStopsThinking)
{
	EngineServer().SetMaxClients(1);
	CBasePlayer *pPlayer = Player(1);
	ASSERT_NE(pPlayer, nullptr);
	CPointPlayerMoveConstraint *pConstraint = Constraint();
	Fire(pConstraint, "TurnOn");
	ASSERT_EQ(pConstraint->m_hConstrainedPlayers.size(), 1u);
	UTIL_Remove(pPlayer);
	// UTIL_Remove just marks the player; emptying the delete list frees the entity now, so the
	// constraint is left with a handle to nobody.
	gEntList.CleanupDeleteList();

	Advance(pConstraint, 20);
	EXPECT_TRUE(pConstraint->m_hConstrainedPlayers.empty());
	// A negative next think time means that none is scheduled.
	EXPECT_LT(pConstraint->GetNextThink(), 0.0f) << "no think is left scheduled";
	EXPECT_EQ(Count(PendingEvents(), "log.Broken"), 0) << "a player who left broke nothing";
}

TEST_F(ImpactAndConstraintTest, WithOneClientTurnOnCatchesThePlayerHoweverFar)
{
	EngineServer().SetMaxClients(1);
	CBasePlayer *pPlayer = Player(1);
	ASSERT_NE(pPlayer, nullptr);
	// 5000 units away with a radius of 100: with a single client the distance is not asked for.
	pPlayer->SetAbsOrigin(Vector(5000, 0, 0));
	CPointPlayerMoveConstraint *pConstraint = Constraint();
	Fire(pConstraint, "TurnOn");
	EXPECT_EQ(pPlayer->m_hConstraintEntity.Get(), pConstraint);
}
