// The motion controller entities: a thruster's timed push and its scaling, the
// force entities' switching on, a torque's axis, a motor's ramp, its stall
// torque and its torque limit, and the keep-upright's turn back to its axis.
#include "physicsmotionfixture.h"

#include "dlls/physics/constraints/keepupright.h"
#include "dlls/physics/constraints/physmotor.h"
#include "dlls/physics/constraints/physthruster.h"
#include "dlls/physics/constraints/phystorque.h"
#include "dlls/physics/physbox.h"

#include <cmath>
#include <limits>

namespace
{
// Spawns a box in a world without gravity, attaches force, motor or keep-upright entities to it,
// and compares the push they compute with hand-worked values. The box has to exist before an
// entity that names it in "attach1" is activated, since the name is resolved at Activate and not
// at Spawn. From there a test either fires inputs and reads the controller's fields, steps the
// world with Run, steps the clock and thinks with Advance, or calls Simulate directly on a body
// whose velocity or position it has just set.
class MotionControllerTest : public PhysicsMotionTest
{
protected:
	void SetUp() override
	{
		PhysicsMotionTest::SetUp();
		// With no gravity, a velocity read back after a step comes from the controller under test.
		physenv->SetGravity(Vector(0, 0, 0));
	}
	// A physics box named "box" (its model spans -8..8, -4..4, 0..32).
	CPhysBox *Box()
	{
		auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"targetname", "box"}});
		// A sleeping body is not moved by the simulation, so the box is woken before a controller
		// gets to act on it.
		pBox->GetPhysicsObject()->Wake();
		return pBox;
	}
	// Runs the entity's thinks that are due now.
	static void RunThinks(CBaseEntity *pEntity)
	{
		// A negative next think means that none is scheduled. The 1e-4 absorbs float rounding in
		// the tick's time, and the limit of four keeps a think that reschedules itself for the
		// current time from looping forever.
		for (int guard = 0; guard < 4 && pEntity->GetNextThink() >= 0.0f &&
							pEntity->GetNextThink() <= CurrentTime() + 1e-4f;
			 ++guard)
			pEntity->PhysicsRunThink();
	}
	// Ticks forward, running the entity's thinks at each tick.
	void Advance(CBaseEntity *pEntity, int ticks)
	{
		for (int i = 0; i < ticks; ++i)
		{
			// The clock moves before the thinks run, so a think due exactly at the new tick runs
			// in this round and not one tick late.
			SetTick(Tick() + 1);
			RunThinks(pEntity);
		}
	}
	// Spawn alone leaves the thruster unattached. Activate looks up the "attach1" entity, so call
	// Box() first unless the test wants a thruster without an object.
	CPhysThruster *Thruster(EntityKeys keys)
	{
		auto *pThruster = Spawn<CPhysThruster>("phys_thruster", keys);
		pThruster->Activate();
		return pThruster;
	}
	static void Scale(CBaseEntity *pEntity, float scale)
	{
		// The input takes its factor as a float variant, so it is sent through AcceptInput with a
		// value.
		variant_t value;
		value.SetFloat(scale);
		pEntity->AcceptInput("scale", nullptr, nullptr, value, 0);
	}
	static Vector Velocity(CBaseEntity *pEntity)
	{
		Vector velocity;
		pEntity->GetPhysicsObject()->GetVelocity(&velocity, nullptr);
		return velocity;
	}
};
} // namespace

TEST_F(MotionControllerTest, AThrusterWithForceTimeTwoPushesUntilTheThinkTwoSecondsLater)
{
	Box();
	CPhysThruster *pThruster =
		Thruster({{"attach1", "box"}, {"force", "100"}, {"forcetime", "2"}, {"spawnflags", "2"}, {"origin", "0 0 16"}});
	ASSERT_FALSE(pThruster->IsOn());
	Fire(pThruster, "Activate");
	ASSERT_TRUE(pThruster->IsOn());
	const int start = Tick();
	// 2 / 0.015 is 133.33, which rounds to 133 ticks. The think time is thus expected on the
	// nearest tick (1.995 s), not on the first one past two seconds, which would be 134.
	const int ticksToOff = static_cast<int>(std::lround(2.0f / 0.015f));

	// Stopping one tick short, at 132, pins the switch-off to a single tick: still on here, off
	// after the next.
	Advance(pThruster, ticksToOff - 1);
	EXPECT_TRUE(pThruster->IsOn()) << "tick " << Tick() - start;
	Advance(pThruster, 1);
	EXPECT_FALSE(pThruster->IsOn()) << "tick " << Tick() - start;
	// The switch-off must not leave another think scheduled.
	EXPECT_LT(pThruster->GetNextThink(), 0.0f);
}

TEST_F(MotionControllerTest, ScaleSwitchesAThrusterOnAtThatShareAndALaterScaleKeepsTheUnscaledPush)
{
	CPhysBox *pBox = Box();
	CPhysThruster *pThruster = Thruster({{"attach1", "box"}, {"force", "100"}, {"spawnflags", "2"}});
	ASSERT_FALSE(pThruster->IsOn());

	// No "Activate" is fired here: the scale input itself switches the thruster on.
	Scale(pThruster, 0.5f);
	ASSERT_TRUE(pThruster->IsOn());
	ExpectVectorNear(pThruster->m_integrator.m_linearSave, Vector(100, 0, 0), "unscaled");
	ExpectVectorNear(pThruster->m_integrator.m_linear, Vector(50, 0, 0), "half");
	Run(1);
	// The push is an acceleration, so the box's mass plays no part: 50 for one step of 0.015 s
	// gives a speed of 0.75.
	EXPECT_NEAR(Velocity(pBox).x, 50.0f * 0.015f, 0.05f);

	// The factor applies to the saved push and not to the current one: 100 x 2 = 200. Scaling the
	// already halved 50 would give only 100.
	Scale(pThruster, 2.0f);
	ExpectVectorNear(pThruster->m_integrator.m_linearSave, Vector(100, 0, 0), "unscaled after");
	ExpectVectorNear(pThruster->m_integrator.m_linear, Vector(200, 0, 0), "double");
}

TEST_F(MotionControllerTest, ScaleOnAForceWithoutAnObjectStoresTheScaleAndMakesNoController)
{
	CPhysThruster *pThruster = Thruster({{"attach1", "nothing"}, {"force", "100"}, {"spawnflags", "2"}});
	Scale(pThruster, 3.0f);
	EXPECT_FALSE(pThruster->IsOn());
	// Switching off a force that never got a controller has to be harmless too.
	Fire(pThruster, "Deactivate");
	EXPECT_FALSE(pThruster->IsOn());
}

TEST_F(MotionControllerTest, SpawnFlagOneSwitchesTheForceOnAtActivateAndASecondActivateKeepsTheController)
{
	Box();
	// Flags 3 are 1 (start switched on) plus 2 (push linearly).
	auto *pThruster = Spawn<CPhysThruster>("phys_thruster", {{"attach1", "box"}, {"force", "10"}, {"spawnflags", "3"}});
	EXPECT_FALSE(pThruster->IsOn()) << "the attached entity is not known at spawn";
	pThruster->Activate();
	ASSERT_TRUE(pThruster->IsOn());
	IPhysicsMotionController *pController = pThruster->m_pController;
	EXPECT_EQ(pController->CountObjects(), 1);
	// Repeating Activate and the input must neither replace the controller nor attach the box a
	// second time, hence the check of both the pointer and the count of 1.
	pThruster->Activate();
	Fire(pThruster, "Activate");
	EXPECT_EQ(pThruster->m_pController, pController);
	EXPECT_EQ(pController->CountObjects(), 1);
}

TEST_F(MotionControllerTest, TheThrusterPushesOnlyTheFlaggedParts)
{
	struct Case
	{
		const char *pszFlags;
		bool bLinear;
		bool bAngular;
	};
	// Bit 2 asks for the linear part, bit 4 for the angular part, and 6 for both.
	const Case cases[] = {{"2", true, false}, {"4", false, true}, {"6", true, true}};
	for (const Case &c : cases)
	{
		Box();
		// The push runs along x at height 30, 14 above the middle of a box that spans 0 to 32.
		// That lever arm is what gives an angular part to test; a push through the centre of mass
		// would have none.
		CPhysThruster *pThruster =
			Thruster({{"attach1", "box"}, {"force", "100"}, {"spawnflags", c.pszFlags}, {"origin", "0 0 30"}});
		Fire(pThruster, "Activate");
		EXPECT_EQ(pThruster->m_integrator.m_linear.Length() > 0.0f, c.bLinear) << c.pszFlags;
		EXPECT_EQ(pThruster->m_integrator.m_angular.Length() > 0.0f, c.bAngular) << c.pszFlags;
		EXPECT_EQ(pThruster->m_integrator.m_controlType, MOTION_RESULT_WORLD_ACCELERATION) << c.pszFlags;
		UTIL_Remove(pThruster);
	}
}

TEST_F(MotionControllerTest, ATorqueTurnsItsAxisPointIntoASnappedUnitAxisAndSpinsTheBoxAboutIt)
{
	CPhysBox *pBox = Box();
	// The axis key is a point, not a direction: seen from the entity's origin, (0.5, 0, 100) leans
	// by only 0.005 in x, little enough to be snapped to straight up. The flag 2 given here asks
	// for a linear push, which Spawn must replace by the angular and mass flags.
	auto *pTorque = Spawn<CPhysTorque>("phys_torque", {{"attach1", "box"},
														{"force", "90"},
														{"axis", "0.5 0 100"},
														{"spawnflags", "2"}});
	EXPECT_TRUE(pTorque->HasSpawnFlags(CPhysForce::SF_FORCE_ANGULAR | CPhysForce::SF_FORCE_MASS));
	EXPECT_FALSE(pTorque->HasSpawnFlags(CPhysForce::SF_FORCE_LINEAR));
	ExpectVectorNear(pTorque->m_axis, Vector(0, 0, 1), "snapped");
	pTorque->Activate();
	Fire(pTorque, "Activate");
	// The torque is the force times the unit axis, 90 x (0, 0, 1).
	ExpectVectorNear(pTorque->m_integrator.m_angular, Vector(0, 0, 90), "angular");
	Run(1);
	AngularImpulse spin;
	pBox->GetPhysicsObject()->GetVelocity(nullptr, &spin);
	EXPECT_GT(spin.z, 0.0f);
}

TEST_F(MotionControllerTest, AMotorReachesItsSpeedInOneThinkWithoutSpinUpAndRampsWithIt)
{
	struct Case
	{
		const char *pszSpinUp;
		float expectedFirst;
	};
	// Without spin-up the first step jumps to 90. With a spin-up of 2 seconds the motor gains 90 /
	// 2 = 45 a second, so one step of 0.015 s reaches 0.675.
	const Case cases[] = {{"0", 90.0f}, {"2", 45.0f * 0.015f}};
	for (const Case &c : cases)
	{
		Box();
		auto *pMotor = Spawn<CPhysMotor>(
			"phys_motor", {{"attach1", "box"}, {"speed", "90"}, {"spinup", c.pszSpinUp}, {"axis", "0 0 1"},
						   {"inertiafactor", "1"}});
		pMotor->Activate();
		ASSERT_NE(pMotor->m_pController, nullptr) << c.pszSpinUp;
		Fire(pMotor, "TurnOn");
		// No tick passes after the input, so TurnOn itself has to take the first step of the ramp.
		EXPECT_NEAR(pMotor->m_motor.m_speed, c.expectedFirst, 1e-3f) << c.pszSpinUp;
		Fire(pMotor, "TurnOff");
		// Switching off drops the speed to zero at once, even for the motor with a spin-up.
		EXPECT_EQ(pMotor->m_motor.m_speed, 0.0f);
		UTIL_Remove(pMotor);
	}
}

TEST_F(MotionControllerTest, AMotorWithoutAPhysicsObjectMakesNoControllerAndSetSpeedOnlyStoresTheSpeed)
{
	auto *pMotor = Spawn<CPhysMotor>("phys_motor", {{"attach1", "nothing"}, {"speed", "90"}, {"axis", "0 0 1"}});
	pMotor->Activate();
	EXPECT_EQ(pMotor->m_pController, nullptr);
	variant_t value;
	value.SetFloat(30.0f);
	pMotor->AcceptInput("SetSpeed", nullptr, nullptr, value, 0);
	EXPECT_FLOAT_EQ(pMotor->m_flSpeed, 30.0f);
	Fire(pMotor, "TurnOn");
	// The target of 30 is stored, but without a controller turning on must not start the motor.
	EXPECT_EQ(pMotor->m_motor.m_speed, 0.0f);
}

TEST_F(MotionControllerTest, AMotorKeepsItsSpeedWhenGivenOneThatIsNoFiniteNumber)
{
	Box();
	auto *pMotor = Spawn<CPhysMotor>("phys_motor", {{"attach1", "box"}, {"speed", "nan"}, {"spinup", "inf"},
													{"axis", "0 0 1"}, {"inertiafactor", "1"}});
	// The text "nan" is turned into 0 when the key is read, so the motor starts from a finite
	// speed.
	EXPECT_EQ(pMotor->m_flSpeed, 0.0f);
	pMotor->Activate();
	ASSERT_NE(pMotor->m_pController, nullptr);
	variant_t value;
	value.SetFloat(60.0f);
	pMotor->AcceptInput("SetSpeed", nullptr, nullptr, value, 0);
	for (float bad : {NAN, INFINITY, -INFINITY})
	{
		value.SetFloat(bad);
		pMotor->AcceptInput("SetSpeed", nullptr, nullptr, value, 0);
		// Turning on takes the target speed at once (no spin-up).
		Fire(pMotor, "TurnOn");
		// An exact comparison also catches a stored NaN, which equals nothing. Reaching 60 at once
		// shows that the infinite "spinup" was not kept as a ramp either.
		EXPECT_EQ(pMotor->m_flSpeed, 60.0f) << bad;
		EXPECT_EQ(pMotor->m_motor.m_speed, 60.0f) << bad;
	}
}

TEST_F(MotionControllerTest, AStalledMotorAddsItsFullTorqueAgainAndTheExtraFadesAsTheSpeedRises)
{
	CPhysBox *pBox = Box();
	IPhysicsObject *pBody = pBox->GetPhysicsObject();
	// The controller remembers the speed and torque of its previous call, so the Simulate calls
	// below depend on their order.
	CMotorController motor;
	motor.m_speed = 90.0f;
	motor.m_axis = Vector(0, 0, 1);
	motor.m_inertiaFactor = 1.0f;
	motor.m_restistanceDamping = 1.0f;
	const float inertia = CMotorController::InertiaAboutAxis(pBody, Vector(0, 0, 1));
	ASSERT_GT(inertia, 0.0f);

	const AngularImpulse slow(0, 0, 10);
	pBody->SetVelocity(nullptr, &slow);
	Vector linear;
	AngularImpulse angular;
	ASSERT_EQ(motor.Simulate(nullptr, pBody, 0.015f, linear, angular), MOTION_RESULT_LOCAL_FORCE);
	// The error is 90 - 10 = 80, and with no earlier torque to add, the result is 80 times the
	// inertia.
	const float first = 80.0f * inertia;
	EXPECT_NEAR(angular.z, first, first * 1e-3f);

	// Stalled: the speed did not change.
	motor.Simulate(nullptr, pBody, 0.015f, linear, angular);
	EXPECT_NEAR(angular.z, 2.0f * first, first * 1e-3f);
	const float stalled = angular.z;

	// A quarter of the expected speed change: three quarters of the previous torque are added.
	const float expectedChange = stalled / inertia;
	// In units of the inertia: the stalled torque is 160, so the full expected change is 160 and a
	// quarter of it is 40. The body then turns at 50, the error is 40, and the torque is 40 + 0.75
	// x 160 = 160.
	const AngularImpulse faster(0, 0, 10.0f + 0.25f * expectedChange);
	pBody->SetVelocity(nullptr, &faster);
	motor.Simulate(nullptr, pBody, 0.015f, linear, angular);
	const float error = 90.0f - faster.z;
	ASSERT_GT(error, 0.0f);
	EXPECT_NEAR(angular.z, error * inertia + 0.75f * stalled, stalled * 1e-3f);

	// A target speed of zero means no torque at all; the motor does not brake the body, which is
	// still turning.
	motor.m_speed = 0.0f;
	EXPECT_EQ(motor.Simulate(nullptr, pBody, 0.015f, linear, angular), MOTION_RESULT_NONE);
}

TEST_F(MotionControllerTest, AMotorsTorqueLimitBoundsItsTorqueBySizeEvenWhenTheLimitIsNegative)
{
	CPhysBox *pBox = Box();
	IPhysicsObject *pBody = pBox->GetPhysicsObject();
	const float inertia = CMotorController::InertiaAboutAxis(pBody, Vector(0, 0, 1));
	ASSERT_GT(inertia, 0.0f);
	struct LimitCase
	{
		float speed;
		// The limit and the torque in units of the inertia about the axis.
		float limit;
		float expected;
	};
	const float infinity = std::numeric_limits<float>::infinity();
	// The body turns at 10 degrees/s: the unlimited torque is the speed error times the inertia.
	const LimitCase cases[] = {
		{90.0f, 40.0f, 40.0f},		   {90.0f, -40.0f, 40.0f},		  {90.0f, -160.0f, 80.0f},
		{90.0f, -infinity, 80.0f},	   {-90.0f, -40.0f, -40.0f},	  {-90.0f, 40.0f, -40.0f},
		{-90.0f, -infinity, -100.0f},
	};
	for (const LimitCase &c : cases)
	{
		// A new motor for each case keeps the stall torque of the previous case out of the result.
		CMotorController motor;
		motor.m_speed = c.speed;
		motor.m_axis = Vector(0, 0, 1);
		motor.m_inertiaFactor = 1.0f;
		motor.m_maxTorque = c.limit * inertia;
		const AngularImpulse spin(0, 0, 10);
		pBody->SetVelocity(nullptr, &spin);
		Vector linear;
		AngularImpulse angular;
		motor.Simulate(nullptr, pBody, 0.015f, linear, angular);
		EXPECT_NEAR(angular.z, c.expected * inertia, std::fabs(c.expected * inertia) * 1e-4f)
			<< "speed " << c.speed << ", limit " << c.limit;
	}

	// A negative "addangaccel" larger than the spin-up's acceleration makes the limit negative.
	const AngularImpulse still(0, 0, 0);
	pBody->SetVelocity(nullptr, &still);
	auto *pMotor = Spawn<CPhysMotor>("phys_motor", {{"attach1", "box"},
													{"speed", "90"},
													{"axis", "0 0 1"},
													{"inertiafactor", "1"},
													{"addangaccel", "-1000"}});
	pMotor->Activate();
	Fire(pMotor, "TurnOn");
	// Guards the premise: with a limit that is not negative, the check below would prove nothing.
	ASSERT_LT(pMotor->m_motor.m_maxTorque, 0.0f);
	Vector linear;
	AngularImpulse angular;
	pMotor->m_motor.Simulate(nullptr, pBody, 0.015f, linear, angular);
	// The body is at rest, so the error is the full 90. The limit's size is large enough to leave
	// that torque whole, and its sign must not turn it backwards.
	EXPECT_NEAR(angular.z, 90.0f * inertia, 90.0f * inertia * 1e-4f);
}

TEST(KeepUprightAlignment, TheTurnIsTheAngleOverTheStepSquaredClampedToTheLimit)
{
	constexpr float dt = 0.015f;
	// The scale is 1 / 0.015², about 4444, so a turn of 90 degrees asks for about 400000, far over
	// the limit of 15 / 0.015 = 1000 in the third case.
	const float scale = 1.0f / (dt * dt);
	struct Case
	{
		Vector goal;
		float limit;
		Vector expected;
	};
	// The turn axis is the cross product of the current axis and the goal: z to x turns about +y,
	// z to -y about +x. Equal axes have no turn axis and must give zero, not NaN.
	const Case cases[] = {
		{Vector(0, 0, 1), 1e9f, Vector(0, 0, 0)},
		{Vector(1, 0, 0), 1e9f, Vector(0, 90.0f * scale, 0)},
		{Vector(1, 0, 0), 15.0f / dt, Vector(0, 15.0f / dt, 0)},
		{Vector(0, -1, 0), 1e9f, Vector(90.0f * scale, 0, 0)},
	};
	for (const Case &c : cases)
	{
		const AngularImpulse push =
			AlignmentAngularPush(Vector(0, 0, 1), c.goal, AngularImpulse(0, 0, 0), 1.0f, scale, c.limit);
		// The fixed 1e-3 gives the components expected to be zero a tolerance, as the relative
		// part vanishes there.
		EXPECT_NEAR(push.x, c.expected.x, std::fabs(c.expected.x) * 1e-4f + 1e-3f);
		EXPECT_NEAR(push.y, c.expected.y, std::fabs(c.expected.y) * 1e-4f + 1e-3f);
		EXPECT_NEAR(push.z, c.expected.z, 1e-3f);
	}
	// Damping takes the spin about the turn axis off.
	const AngularImpulse damped =
		AlignmentAngularPush(Vector(0, 0, 1), Vector(1, 0, 0), AngularImpulse(0, 100, 0), 1.0f, 1.0f, 1e9f);
	// With a scale of 1 the push is the 90 degree turn less the spin of 100, so it brakes: -10.
	EXPECT_NEAR(damped.y, -10.0f, 1e-3f);
}

TEST_F(MotionControllerTest, AKeepUprightMadeForAnOwnerTurnsItsTiltedBodyBackOnlyWhileOn)
{
	CPhysBox *pBox = Box();
	IPhysicsObject *pBody = pBox->GetPhysicsObject();
	CKeepUpright *pUpright = CreateKeepUpright(Vector(0, 0, 0), QAngle(0, 0, 0), pBox, 15.0f, false);
	ASSERT_NE(pUpright, nullptr);
	ASSERT_NE(pUpright->m_pController, nullptr);
	EXPECT_FALSE(pUpright->m_bActive);
	EXPECT_EQ(pUpright->m_attachedObject.Get(), pBox);

	// Tilts the body by a quarter turn, so that its up axis is far from the goal.
	pBody->SetPosition(Vector(0, 0, 0), QAngle(0, 0, 90), true);
	Vector linear;
	AngularImpulse angular;
	EXPECT_EQ(pUpright->Simulate(nullptr, pBody, 0.015f, linear, angular), MOTION_RESULT_NONE);
	Fire(pUpright, "TurnOn");
	EXPECT_EQ(pUpright->Simulate(nullptr, pBody, 0.015f, linear, angular), MOTION_RESULT_LOCAL_ACCELERATION);
	// The unclamped push would be about 400000, so the limit decides: 15 / 0.015 = 1000. Comparing
	// the length leaves the direction in the body's own axes out of the check.
	EXPECT_NEAR(angular.Length(), 15.0f / 0.015f, 0.5f);
}

TEST_F(MotionControllerTest, AKeepUprightWithoutAnObjectRemovesItself)
{
	auto *pUpright = Spawn<CKeepUpright>("phys_keepupright", {{"attach1", "nothing"}});
	pUpright->Activate();
	// The entity is only marked here, so its fields can still be read on the next line.
	EXPECT_TRUE(pUpright->IsMarkedForDeletion());
	EXPECT_EQ(pUpright->m_pController, nullptr);
}
