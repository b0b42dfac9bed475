// The physics volumes: a wind's quiet at speed 0, its hold and its push on the
// objects inside; a motion volume's floating, its limit blend, its slowing of what
// turns, its switching off, the players it slows and the trails it gives the
// objects inside; and "showtriggers_toggle" over the motion volumes beside
// the other trigger volumes.
#include "qphysicsvolumefixture.h"

#include "dlls/effects/entityparticletrail.h"
#include "dlls/entities/movement/movementconvars.h"
#include "ostrum1/convar/convar.h"
#include "dlls/world/triggers/triggerqphysicsmotion.h"
#include "dlls/world/triggers/triggermultiple.h"
#include "dlls/world/triggers/triggervolume.h"
#include "dlls/world/triggers/triggerwind.h"
#include "engine/console/hostconsole.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>

namespace
{
// Builds wind and motion volumes around crates and checks them in two ways. Some tests step the
// world with RunWith, so that the volume's controller picks up the crate and physics moves it.
// Others call Simulate or WindThink directly and compare the returned push or the wind's state
// with figures worked out by hand. Direct Simulate calls need no attached object, while tests that
// read velocities or object counts must run the world first. The fixture sets the gravity of the
// physics world, which several tests then set to zero to isolate a single effect.
class QPhysicsVolumesTest : public QPhysicsVolumeTest
{
protected:
	// The base set-up has to come first, because physenv is used right after it. Gravity is taken
	// from sv_gravity so that the acceleration a motion volume derives from that variable cancels
	// what the physics world really applies.
	void SetUp() override
	{
		QPhysicsVolumeTest::SetUp();
		physenv->SetGravity(Vector(0, 0, -sv_gravity.GetFloat()));
	}
	// Counts the trails by walking the entity's move children. Children of other classes fail the
	// dynamic_cast and add 0.
	static int TrailsOn(CBaseEntity *pEntity)
	{
		int count = 0;
		for (CBaseEntity *pChild = pEntity->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
			count += dynamic_cast<CEntityParticleTrail *>(pChild) ? 1 : 0;
		return count;
	}
	// Gives the first trail among the move children, or null when there is none, so callers must
	// check before they read its fields.
	static CEntityParticleTrail *TrailOn(CBaseEntity *pEntity)
	{
		for (CBaseEntity *pChild = pEntity->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
		{
			if (auto *pTrail = dynamic_cast<CEntityParticleTrail *>(pChild))
				return pTrail;
		}
		return nullptr;
	}
};
} // namespace

// Separates being attached from being pushed: the controller does hold the crate, yet the callback
// reports no motion at all instead of a force of zero length.
TEST_F(QPhysicsVolumesTest, AWindOfSpeedZeroAddsNothing)
{
	CPhysBox *pCrate = Crate("0 0 0");
	auto *pWind = Volume<CTriggerWind>("trigger_wind", {{"Speed", "0"}});
	RunWith(pWind, 3);
	ASSERT_EQ(pWind->WindController()->CountObjects(), 1) << "the crate inside is attached";
	// The outputs start at nonzero values, but only the result code is checked, so the test
	// promises nothing about what is left in them.
	Vector linear(1, 1, 1);
	AngularImpulse angular(1, 1, 1);
	EXPECT_EQ(pWind->m_WindCallback.Simulate(pWind->WindController(), pCrate->GetPhysicsObject(), 0.015f, linear,
											 angular),
			  MOTION_RESULT_NONE);
}

TEST_F(QPhysicsVolumesTest, TheWindBlowsAlongItsYawAndLiftsWhatIsInside)
{
	// Without gravity, an upward velocity can come only from the wind, and the crate outside can
	// be expected to rest at exactly zero.
	physenv->SetGravity(Vector(0, 0, 0));
	CPhysBox *pInside = Crate("0 0 0");
	CPhysBox *pOutside = Crate("400 0 0");
	// Yaw 90 points along +y, so the sideways push has to appear in the y component, with the lift
	// in z.
	auto *pWind = Volume<CTriggerWind>("trigger_wind", {{"speed", "100"}, {"angles", "0 90 0"}});
	RunWith(pWind, 20);
	EXPECT_EQ(pWind->m_WindCallback.m_nWindYaw, 90);
	EXPECT_EQ(pWind->m_WindCallback.m_flWindSpeed, 100.0f) << "the key is read without regard to case";
	EXPECT_GT(Velocity(pInside).y, 0.0f);
	EXPECT_GT(Velocity(pInside).z, 0.0f);
	EXPECT_EQ(Velocity(pOutside), Vector(0, 0, 0));
}

TEST_F(QPhysicsVolumesTest, AWindYawOfManyTurnsBlowsWithinOneTurn)
{
	// 1e20 degrees lies far outside the range of an int, so the yaw has to be brought within one
	// turn before it is stored as an integer. The bounds checked allow either sign, from -359 to
	// 359.
	auto *pWind = Volume<CTriggerWind>("trigger_wind", {{"speed", "100"}, {"angles", "0 1e20 0"}});
	RunWith(pWind, 3);
	EXPECT_GT(pWind->m_WindCallback.m_nWindYaw, -360);
	EXPECT_LT(pWind->m_WindCallback.m_nWindYaw, 360);
}

TEST_F(QPhysicsVolumesTest, ObjectsSwayAtRatesOfTheirCreationOrder)
{
	CPhysBox *pFirst = Crate("0 0 0");
	CPhysBox *pSecond = Crate("40 0 0");
	// The callback works without a trigger or a controller: a bare CPhysicsWind with a speed is
	// enough, and null is passed for the controller.
	CPhysicsWind wind;
	wind.m_flWindSpeed = 10.0f;
	Vector first, second;
	AngularImpulse angular;
	ASSERT_EQ(wind.Simulate(nullptr, pFirst->GetPhysicsObject(), 0.015f, first, angular), MOTION_RESULT_WORLD_FORCE);
	ASSERT_EQ(wind.Simulate(nullptr, pSecond->GetPhysicsObject(), 0.015f, second, angular), MOTION_RESULT_WORLD_FORCE);
	// Both calls happen at the same time with the same wind, so a difference can come only from
	// the objects themselves.
	EXPECT_NE(first, second);
	// Asking for the first crate again after the second must repeat the first answer exactly. The
	// sway may depend on the object and the time, but not on how many calls were made before or
	// for which objects.
	Vector again;
	wind.Simulate(nullptr, pFirst->GetPhysicsObject(), 0.015f, again, angular);
	EXPECT_EQ(first, again);
}

// No time passes between the calls, so the sway is the same in each and the pushes can be compared
// directly. A result kept from earlier in the tick must not hide a change of yaw or speed.
TEST_F(QPhysicsVolumesTest, AWindTurnedOrSpedUpWithinATickPushesByItsNewYawAndSpeed)
{
	IPhysicsObject *pObject = Crate("0 0 0")->GetPhysicsObject();
	CPhysicsWind wind;
	wind.m_flWindSpeed = 10.0f;
	Vector before, turned, faster;
	AngularImpulse angular;
	wind.Simulate(nullptr, pObject, 0.015f, before, angular);
	wind.m_nWindYaw = 90;
	wind.Simulate(nullptr, pObject, 0.015f, turned, angular);
	// A quarter turn maps (x, y) to (-y, x); a push of (3, 4) would become (-4, 3). The lift does
	// not depend on the yaw.
	EXPECT_NEAR(turned.x, -before.y, 0.01f);
	EXPECT_NEAR(turned.y, before.x, 0.01f);
	EXPECT_FLOAT_EQ(turned.z, before.z);
	wind.m_flWindSpeed = 20.0f;
	wind.Simulate(nullptr, pObject, 0.015f, faster, angular);
	// The whole push, lift included, grows in proportion to the speed, so going from 10 to 20
	// doubles every component.
	EXPECT_EQ(faster, turned * 2.0f);
}

TEST_F(QPhysicsVolumesTest, AWindStepsTowardsItsSpeedHoweverFarApartTheIntsLie)
{
	auto *pWind = Volume<CTriggerWind>("trigger_wind", {{"Speed", "2147483647"}});
	// Two thinks are needed: one picks the targets, the next finds the speed already reached and
	// leaves it at INT_MAX.
	pWind->WindThink();
	pWind->WindThink();
	ASSERT_EQ(pWind->m_nSpeedCurrent, INT_MAX);
	inputparams_t params;
	// The distance from INT_MAX down to INT_MIN is 4294967295, more than an int can hold. If the
	// difference were taken in int, it could come out small or with the wrong sign, and the wind
	// would jump or step the wrong way instead of falling by 5 to 2147483642.
	params.value.SetInt(INT_MIN);
	pWind->InputSetSpeed(params);
	pWind->WindThink();
	pWind->WindThink();
	EXPECT_EQ(pWind->m_nSpeedCurrent, INT_MAX - 5) << "one step of five a think";
}

TEST_F(QPhysicsVolumesTest, AReachedWindHoldsForHoldTimeBeforeNewTargets)
{
	auto *pWind = Volume<CTriggerWind>("trigger_wind", {{"Speed", "10"}, {"HoldTime", "2"}});
	// m_bSwitch tells what the next think does. While it is true the think picks new targets and
	// clears it; while it is false the think moves towards them and sets it again on arrival.
	pWind->WindThink();
	EXPECT_FALSE(pWind->m_bSwitch) << "targets picked";
	// Speed 10 is both the start and the target, so the second think arrives at once. The time is
	// read just before it, and the next think is due HoldTime, 2 s, later, give or take about one
	// tick.
	const float now = CurrentTime();
	pWind->WindThink();
	EXPECT_TRUE(pWind->m_bSwitch);
	EXPECT_NEAR(pWind->GetNextThink(CTriggerWind::THINK_CONTEXT), now + 2.0f, 0.016f);
}

TEST_F(QPhysicsVolumesTest, AWindApproachesItsTargetFiveAtATime)
{
	auto *pWind = Volume<CTriggerWind>("trigger_wind", {{"Speed", "0"}});
	pWind->WindThink();
	FireValue(pWind, "SetSpeed", "20");
	// The think after the input only adopts 20 as the target. The speed is still 0 afterwards,
	// which is why the first value in the loop below is 5.
	pWind->WindThink();
	EXPECT_EQ(pWind->m_nSpeedTarget, 20);
	for (const int expected : {5, 10, 15})
	{
		pWind->WindThink();
		EXPECT_EQ(pWind->m_nSpeedCurrent, expected);
	}
	// The fourth step covers the last 5 and arrives at exactly 20, which ends the approach and
	// raises m_bSwitch.
	pWind->WindThink();
	EXPECT_EQ(pWind->m_nSpeedCurrent, 20);
	EXPECT_TRUE(pWind->m_bSwitch);
}

TEST_F(QPhysicsVolumesTest, GravityScaleZeroFloatsWhatIsInsideWhileOutsideFalls)
{
	CPhysBox *pInside = Crate("0 0 0");
	CPhysBox *pOutside = Crate("400 0 0");
	auto *pMotion = Volume<CTriggerQPhysicsMotion>("trigger_qphysics_motion", {{"SetGravityScale", "0"}});
	Vector linear;
	AngularImpulse angular;
	// The direct call pins the acceleration before the world runs. With a scale of 0 the volume
	// answers with the full sv_gravity upwards, which cancels the pull of the physics world.
	EXPECT_EQ(pMotion->Simulate(nullptr, pInside->GetPhysicsObject(), 0.015f, linear, angular),
			  MOTION_RESULT_WORLD_ACCELERATION);
	EXPECT_EQ(linear, Vector(0, 0, sv_gravity.GetFloat()));
	// The volume learns of the crate before gravity first acts on it.
	RunWith(pMotion, 1);
	ASSERT_EQ(pMotion->Controller()->CountObjects(), 1);
	RunWith(pMotion, 61);
	EXPECT_NEAR(Velocity(pInside).z, 0.0f, 0.01f) << "no acceleration inside";
	EXPECT_NEAR(Origin(pInside->GetPhysicsObject()).z, 0.0f, 0.01f);
	EXPECT_LT(Origin(pOutside->GetPhysicsObject()).z, -100.0f);
}

// The input takes a new limit and a duration in seconds. From 300 to 100 in 2 s the limit falls by
// 100 a second, so it reads 250 after 0.5 s and 200 after 1 s, then stays at 100.
TEST_F(QPhysicsVolumesTest, SetVelocityLimitTimeBlendsTheLimitToTheNewValue)
{
	auto *pMotion = Volume<CTriggerQPhysicsMotion>("trigger_qphysics_motion", {{"SetVelocityLimit", "300"}});
	SetTick(1000);
	FireValue(pMotion, "SetVelocityLimitTime", "100 2");
	struct Case
	{
		float seconds;
		float limit;
	};
	const Case cases[] = {{0.0f, 300.0f}, {0.5f, 250.0f}, {1.0f, 200.0f}, {2.0f, 100.0f}, {3.0f, 100.0f}};
	for (const Case &c : cases)
	{
		// Seconds are rounded to the nearest tick, so the times are slightly off: 0.5 s becomes 33
		// ticks, or 0.495 s, where the limit is 250.5. The tolerance of 1 covers this.
		SetTick(1000 + static_cast<int>(c.seconds / 0.015f + 0.5f));
		EXPECT_NEAR(pMotion->LinearLimit(), c.limit, 1.0f) << c.seconds << " s";
	}
	// This relies on the last case. The 2 s case lands on tick 133, 1.995 s in, just short of the
	// end, and only the reading at 3 s lies past it.
	EXPECT_EQ(pMotion->m_linearLimitTime, 0.0f) << "the blend is over";
	FireValue(pMotion, "SetVelocityLimitTime", "50");
	EXPECT_EQ(pMotion->LinearLimit(), 50.0f) << "a missing duration is 0";
}

TEST_F(QPhysicsVolumesTest, TheSpeedLimitSlowsWhatIsFasterNoMoreThanTheDeltaAllows)
{
	physenv->SetGravity(Vector(0, 0, 0));
	CPhysBox *pCrate = Crate("0 0 0");
	const Vector fast(400, 0, 0);
	pCrate->GetPhysicsObject()->SetVelocity(&fast, nullptr);
	auto *pMotion = Volume<CTriggerQPhysicsMotion>("trigger_qphysics_motion",
												  {{"SetVelocityLimit", "100"}, {"SetVelocityLimitDelta", "150"}});
	Vector linear;
	AngularImpulse angular;
	// The crate is 300 over the limit, but the delta lets one call take off just 150. Spread over
	// the 0.1 s step, that is an acceleration of -1500.
	pMotion->Simulate(nullptr, pCrate->GetPhysicsObject(), 0.1f, linear, angular);
	EXPECT_NEAR(linear.x, -1500.0f, 1.0f) << "150 a second at most";
	// A delta of 0 means no cap, not no slowing: all 300 go in the one step, which makes -300 /
	// 0.1 = -3000.
	pMotion->m_linearLimitDelta = 0.0f;
	pMotion->Simulate(nullptr, pCrate->GetPhysicsObject(), 0.1f, linear, angular);
	EXPECT_NEAR(linear.x, -3000.0f, 1.0f) << "down to the limit in the step";
}

TEST_F(QPhysicsVolumesTest, TheAngularLimitScaleAndExtraAirSlowWhatTurns)
{
	physenv->SetGravity(Vector(0, 0, 0));
	IPhysicsObject *pObject = Crate("0 0 0")->GetPhysicsObject();
	const AngularImpulse spin(0, 0, 200);
	pObject->SetVelocity(nullptr, &spin);
	constexpr float STEP = 0.1f;
	// The drag for a unit spin is asked of the crate itself, so the expected value for the air
	// density follows the object instead of a fixed number.
	const float drag = pObject->CalculateAngularDrag(AngularImpulse(0, 0, 1));
	ASSERT_GT(drag, 0.0f);
	struct Case
	{
		const char *m_pszKey;
		const char *m_pszValue;
		float m_flExpected;
	};
	// The limit removes the excess within the step: -50 / 0.1 = -500. The scale is a rate that
	// does not depend on the step: 200 * -0.5 = -100. The air density removes a fraction of the
	// spin that is held at -1, so that dense air can at most stop the crate and never turn it the
	// other way.
	const Case cases[] = {
		{"SetAngVelocityLimit", "150", (150.0f - 200.0f) / STEP},
		{"SetAngVelocityScale", "0.5", 200.0f * (0.5f - 1.0f)},
		{"SetAdditionalAirDensity", "2", 200.0f * std::max(-1.0f, STEP * drag * 2.0f * -0.5f) / STEP},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszKey);
		// Each case sets one key alone, so the angular acceleration shows the effect of that key.
		// Simulate only reports an acceleration, and the physics world is not stepped here, so the
		// crate still spins at 200 in every case.
		auto *pMotion = Volume<CTriggerQPhysicsMotion>("trigger_qphysics_motion", {{c.m_pszKey, c.m_pszValue}});
		Vector linear;
		AngularImpulse angular;
		EXPECT_EQ(pMotion->Simulate(nullptr, pObject, STEP, linear, angular), MOTION_RESULT_WORLD_ACCELERATION);
		EXPECT_NEAR(angular.z, c.m_flExpected, 0.01f);
		EXPECT_EQ(angular.x, 0.0f);
		EXPECT_EQ(angular.y, 0.0f);
		EXPECT_EQ(linear, Vector(0, 0, 0)) << "a crate that does not move is not pushed";
	}
}

TEST_F(QPhysicsVolumesTest, ADisabledMotionVolumeKeepsItsObjectsAndDoesNothing)
{
	Crate("0 0 0");
	auto *pMotion = Volume<CTriggerQPhysicsMotion>("trigger_qphysics_motion", {{"SetGravityScale", "0"}});
	RunWith(pMotion, 2);
	ASSERT_EQ(pMotion->Controller()->CountObjects(), 1);
	Fire(pMotion, "Disable");
	EXPECT_TRUE(pMotion->m_bDisabled);
	EXPECT_EQ(pMotion->Controller()->CountObjects(), 1);
	Vector linear;
	AngularImpulse angular;
	IPhysicsObject *pObject = nullptr;
	// GetObjects writes into room for a single pointer. That is enough only because the count was
	// found to be 1 just above.
	pMotion->Controller()->GetObjects(&pObject);
	EXPECT_EQ(pMotion->Simulate(nullptr, pObject, 0.015f, linear, angular), MOTION_RESULT_NONE);
	// Physics steps while switched off part nothing from the volume, and
	// switching it on again finds the same object attached once.
	RunWith(pMotion, 3);
	EXPECT_EQ(pMotion->Controller()->CountObjects(), 1);
	Fire(pMotion, "Toggle");
	EXPECT_FALSE(pMotion->m_bDisabled);
	RunWith(pMotion, 3);
	EXPECT_EQ(pMotion->Controller()->CountObjects(), 1);
}

TEST_F(QPhysicsVolumesTest, APlayerInsideMovesSlowlyUntilItLeaves)
{
	EngineServer().SetMaxClients(1);
	CBasePlayer *pPlayer = Player(1);
	ASSERT_NE(pPlayer, nullptr);
	auto *pMotion = Volume<CTriggerQPhysicsMotion>("trigger_qphysics_motion", {});
	// The touches are called directly, so no physics step is needed. The slow movement and the
	// player flag must be set together and cleared together.
	pMotion->StartTouch(pPlayer);
	EXPECT_TRUE(pPlayer->m_Local.m_bSlowMovement);
	EXPECT_TRUE(pPlayer->m_afPhysicsFlags & CBasePlayer::PFLAG_IN_QPHYSICS_MOTION);
	pMotion->EndTouch(pPlayer);
	EXPECT_FALSE(pPlayer->m_Local.m_bSlowMovement);
	EXPECT_FALSE(pPlayer->m_afPhysicsFlags & CBasePlayer::PFLAG_IN_QPHYSICS_MOTION);
}

TEST_F(QPhysicsVolumesTest, OnlyPhysicsMovedEntitiesAndPlayersPass)
{
	auto *pMotion = Volume<CTriggerQPhysicsMotion>("trigger_qphysics_motion", {});
	CPhysBox *pCrate = Crate("0 0 0");
	// A plain point entity stands for what physics does not move; the crate stands for what it
	// does.
	CBaseEntity *pPoint = SpawnWithKeys("info_target", {});
	EXPECT_TRUE(pMotion->PassesTriggerFilters(pCrate));
	EXPECT_FALSE(pMotion->PassesTriggerFilters(pPoint));
}

TEST_F(QPhysicsVolumesTest, EachObjectInsideGetsATrailThatGoesWhenItLeaves)
{
	CPhysBox *pCrate = Crate("0 0 0");
	auto *pMotion = Volume<CTriggerQPhysicsMotion>(
		"trigger_qphysics_motion", {{"ParticleTrailMaterial", "sprites/glow"}, {"ParticleTrailLifetime", "1"}});
	pMotion->StartTouch(pCrate);
	CEntityParticleTrail *pTrail = TrailOn(pCrate);
	ASSERT_NE(pTrail, nullptr);
	// The trail is tied to the volume that made it. The lifetime comes from the key, while the
	// start size of 2 is what a volume without a key for it gives.
	EXPECT_EQ(pTrail->m_hConstraintEntity.Get(), pMotion);
	EXPECT_EQ(pTrail->m_Info.m_flLifetime, 1.0f);
	EXPECT_EQ(pTrail->m_Info.m_flStartSize, 2.0f);
	pMotion->EndTouch(pCrate);
	// The trail must be gone from the children as soon as the touch ends, without a further tick
	// or a clean-up of the entity list.
	EXPECT_EQ(TrailsOn(pCrate), 0);
}

TEST_F(QPhysicsVolumesTest, ShowTriggersTogglesTheTriggersTheMotionVolumesAndTheTransitionVolumes)
{
	auto *pMultiple = Volume<CTriggerMultiple>("trigger_multiple", {});
	auto *pMotion = Volume<CTriggerQPhysicsMotion>("trigger_qphysics_motion", {});
	auto *pTransition = Volume<CTriggerVolume>("trigger_transition", {{"targetname", "landmark"}});
	auto *pBox = Crate("0 0 0");
	ASSERT_TRUE(pMultiple && pMotion && pTransition);
	const CBaseEntity *const volumes[] = {pMultiple, pMotion, pTransition};
	// All three must start hidden, or the first toggle would hide them instead of showing them.
	for (const CBaseEntity *pVolume : volumes)
		ASSERT_TRUE(pVolume->IsEffectActive(EF_HIDDEN)) << pVolume->GetClassname();

	// The command reads its words from the console through the engine.
	CHostConsole console;
	auto *pCommand = static_cast<ConCommand *>(ConCommandBase::FindCommand("showtriggers_toggle"));
	ASSERT_NE(pCommand, nullptr);
	// The forwarding command ignores its own arguments, because the dispatched command gets its
	// words from the console that is set on the engine below.
	console.RegisterCommand("showtriggers_toggle", "", [pCommand](const CCommandArgs &) { pCommand->Dispatch(); });
	EngineServer().SetConsole(&console);
	console.ExecuteCommand("showtriggers_toggle");
	for (const CBaseEntity *pVolume : volumes)
		EXPECT_FALSE(pVolume->IsEffectActive(EF_HIDDEN)) << pVolume->GetClassname();
	EXPECT_FALSE(pBox->IsEffectActive(EF_HIDDEN)) << "a crate is no trigger volume";

	// With a class name, only the volumes of that class.
	console.ExecuteCommand("showtriggers_toggle trigger_q*");
	// The star matches any ending, so trigger_q* takes in trigger_qphysics_motion but not
	// trigger_multiple. After the first toggle all three were visible, so only the motion volume
	// is hidden again.
	EXPECT_TRUE(pMotion->IsEffectActive(EF_HIDDEN));
	EXPECT_FALSE(pMultiple->IsEffectActive(EF_HIDDEN));
	EXPECT_FALSE(pTransition->IsEffectActive(EF_HIDDEN));
	console.ExecuteCommand("showtriggers_toggle trigger_transition");
	EXPECT_TRUE(pTransition->IsEffectActive(EF_HIDDEN));
	EXPECT_FALSE(pBox->IsEffectActive(EF_HIDDEN));
	// The console is a local object. The engine has to let go of it before the test returns, or it
	// would keep a pointer to a destroyed console.
	EngineServer().SetConsole(nullptr);
}
