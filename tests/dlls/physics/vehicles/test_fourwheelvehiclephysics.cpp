// The four-wheel physics of a vehicle: how driving commands become throttle,
// brake and steering, the wheel dust gate, the driver's view curve, the
// wheel geometry measured from the sample car's attachments and pose
// parameters, and the wheels' spin poses while the car drives.
#include "dlls/physics/vehicles/vehicleentityfixture.h"

#include "dlls/entities/util/util.h"
#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int FWTEST_FORWARD = 0x8;
constexpr int FWTEST_BACK = 0x10;
constexpr int FWTEST_LEFT = 0x200;
constexpr float FWTEST_TICK = 0.015f;

// The four-wheel physics on a scripted controller, no entity.
class FourWheelControlsTest : public VehicleEntityTest
{
protected:
	void SetUp() override
	{
		VehicleEntityTest::SetUp();
		m_Controller.m_Parameters.engine.throttleTime = 0.0f;
		m_Controller.m_Parameters.steering.restFactor = 1.0f;
		m_Physics.Spawn();
		m_Physics.AttachController(&m_Controller);
	}
	void TearDown() override
	{
		m_Physics.AttachController(nullptr);
		VehicleEntityTest::TearDown();
	}
	void Drive(int buttons, float sideMove = 0.0f)
	{
		CUserCmd cmd;
		cmd.m_iButtons = buttons;
		cmd.m_flSideMove = sideMove;
		m_Physics.UpdateDriverControls(&cmd, FWTEST_TICK);
	}

	CScriptedVehicleController m_Controller;
	CFourWheelVehiclePhysics m_Physics;
};
} // namespace

TEST_F(FourWheelControlsTest, ThrottleAgainstTheMotionBrakesForwardTwiceAsFastAsReverse)
{
	const float brakeRate = 1.5f * FWTEST_TICK;
	const struct
	{
		const char *pszCase;
		int buttons;
		float speed;
		float brake;
	} rows[] = {
		{"forward while rolling back", FWTEST_FORWARD, -100.0f, 2.0f * brakeRate},
		{"reverse while rolling forward", FWTEST_BACK, 100.0f, brakeRate},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszCase);
		m_Physics.MutableControls() = vehiclecontrols_t();
		m_Physics.SetHasBrakePedal(true);
		m_Controller.m_Operating.speed = row.speed;
		Drive(row.buttons);
		EXPECT_NEAR(m_Physics.Controls().brake, row.brake, 1e-6f);
		EXPECT_EQ(m_Physics.Controls().throttle, 0.0f);
		EXPECT_TRUE(m_Physics.Controls().brakepedal);
	}
}

TEST_F(FourWheelControlsTest, AResetKeepsTheBrakePedalAndPutsTheHandbrakeOn)
{
	m_Physics.SetHasBrakePedal(true);
	m_Physics.MutableControls().throttle = 1.0f;
	m_Physics.MutableControls().steering = 0.5f;
	m_Physics.ResetControls();
	EXPECT_TRUE(m_Physics.Controls().bHasBrakePedal);
	EXPECT_TRUE(m_Physics.Controls().handbrake);
	EXPECT_EQ(m_Physics.Controls().throttle, 0.0f);
	EXPECT_EQ(m_Physics.Controls().steering, 0.0f);

	// So a car driven again still brakes against its motion.
	m_Controller.m_Operating.speed = -100.0f;
	Drive(FWTEST_FORWARD);
	EXPECT_TRUE(m_Physics.Controls().brakepedal);
}

TEST_F(FourWheelControlsTest, FullThrottleReductionStillLeavesATenth)
{
	m_Physics.AddThrottleReduction(1.0f);
	m_Controller.m_Operating.speed = 0.0f;
	Drive(FWTEST_FORWARD);
	EXPECT_NEAR(m_Physics.Controls().throttle, 0.1f, 1e-6f);
	// Reverse throttle while already rolling backwards (else it brakes).
	m_Controller.m_Operating.speed = -1.0f;
	Drive(FWTEST_BACK);
	EXPECT_NEAR(m_Physics.Controls().throttle, -0.1f, 1e-6f);
	// The reduction never drops below 0.
	m_Physics.RemoveThrottleReduction(5.0f);
	m_Controller.m_Operating.speed = 0.0f;
	Drive(FWTEST_FORWARD);
	EXPECT_NEAR(m_Physics.Controls().throttle, 1.0f, 1e-6f);
}

TEST_F(FourWheelControlsTest, HeldSteeringKeyRampsFromTwoLnTwoToTwoLnThirty)
{
	const float frame = m_Globals.m_flFrameTime;
	// A fresh press moves the steering by 2 ln 2 per second of frame time.
	Drive(FWTEST_LEFT);
	EXPECT_NEAR(m_Physics.Controls().steering, -2.0f * std::log(2.0f) * frame, 1e-6f);
	// The 29th held command steps by 2 ln 30, and so does every one after it.
	for (int i = 0; i < 27; ++i)
		Drive(FWTEST_LEFT);
	for (int i = 0; i < 2; ++i)
	{
		m_Physics.MutableControls().steering = 0.0f;
		Drive(FWTEST_LEFT);
		EXPECT_NEAR(-m_Physics.Controls().steering, 2.0f * std::log(30.0f) * frame, 1e-5f);
	}
}

TEST_F(FourWheelControlsTest, SideMovesSteerAtTheirRateAndSmallOnesHold)
{
	const float frame = m_Globals.m_flFrameTime;
	// Side move 400 is full (rate 2 ln 30); under a thirtieth of full the
	// rate would be negative, so the steering holds where it is.
	const struct
	{
		float sideMove;
		float steering;
	} rows[] = {{1.0f, 0.0f},
	            {-12.0f, 0.0f},
	            {400.0f, -2.0f * std::log(30.0f) * frame},
	            {-400.0f, 2.0f * std::log(30.0f) * frame},
	            {-40.0f, 2.0f * std::log(3.0f) * frame}};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.sideMove);
		m_Physics.MutableControls().steering = 0.0f;
		Drive(0, row.sideMove);
		EXPECT_NEAR(m_Physics.Controls().steering, row.steering, 1e-5f);
	}
}

// With no steering asked the steering is scaled by half the rest factor each
// command; a factor of 2 or more would turn the wheels further each time
// (without end, until the controls were no numbers), so it stops at full lock.
TEST_F(FourWheelControlsTest, SteeringLeftAloneStaysWithinFullLockWhateverTheRestFactor)
{
	const struct
	{
		float restFactor;
		float start;
		float afterOne;
		float afterMany;
	} rows[] = {{1.0f, 0.6f, 0.3f, 0.0f}, {2.0f, 0.6f, 0.6f, 0.6f}, {4.0f, 0.6f, 1.0f, 1.0f}, {4.0f, -0.3f, -0.6f, -1.0f}};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.restFactor);
		m_Controller.m_Parameters.steering.restFactor = row.restFactor;
		m_Physics.AttachController(&m_Controller);
		m_Physics.MutableControls().steering = row.start;
		Drive(0);
		EXPECT_NEAR(m_Physics.Controls().steering, row.afterOne, 1e-6f);
		for (int i = 0; i < 200; ++i)
			Drive(0);
		EXPECT_NEAR(m_Physics.Controls().steering, row.afterMany, 1e-6f);
	}
}

TEST_F(FourWheelControlsTest, WheelDustNeedsMoreThanFiveMilesPerHourUnlessSkidding)
{
	CBaseAnimating *pOwner = SpawnCar();
	ASSERT_NE(pOwner, nullptr);
	ASSERT_NE(pOwner->GetPhysicsObject(), nullptr);
	pOwner->GetPhysicsObject()->Wake();
	m_Physics.SetOuter(pOwner, nullptr);
	m_Physics.AttachController(&m_Controller);
	m_Controller.m_Parameters.steering.wheelDust = true;
	m_Physics.AttachController(&m_Controller);
	m_Physics.TurnOn();
	EXPECT_EQ(m_Physics.WheelDustScale(5.0f), 0.0f);
	const struct
	{
		const char *pszCase;
		float mph;
		bool bSkid;
		bool bDust;
	} rows[] = {
		{"5 mph", 5.0f, false, false},
		{"5 mph skidding", 5.0f, true, true},
		{"1 mph skidding", 1.0f, true, true},
		{"20 mph", 20.0f, false, true},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszCase);
		m_Controller.m_Operating.speed = row.mph / VEHICLE_MPH_PER_INCH_PER_SECOND;
		m_Controller.m_Operating.isSkidding = row.bSkid;
		// The first think reads the speed, the second acts on it.
		m_Physics.Think();
		const int before = m_Physics.WheelDustCount();
		m_Physics.Think();
		EXPECT_EQ(m_Physics.WheelDustCount() > before, row.bDust);
	}
	m_Physics.SetOuter(nullptr, nullptr);
}

TEST(FourWheelViewTest, RemapAngleRangeFlattensSmallAnglesAndKeepsLargeOnes)
{
	const struct
	{
		float angle;
		float expected;
	} rows[] = {{8.0f, 0.0f}, {-8.0f, 0.0f}, {50.0f, 50.0f}, {-50.0f, -50.0f}, {45.0f, 45.0f}, {370.0f, 0.0f}};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.angle);
		EXPECT_NEAR(RemapAngleRange(10.0f, 45.0f, row.angle), row.expected, 1e-4f);
	}
	// Between the ends the curve rises smoothly: half way gives half of the end.
	EXPECT_NEAR(RemapAngleRange(10.0f, 45.0f, 27.5f), 22.5f, 1e-4f);
}

TEST_F(VehicleEntityTest, WheelGeometryComesFromTheCarsAttachmentsAndDropPoses)
{
	CPropVehicleDriveable *pCar = SpawnCar();
	ASSERT_NE(pCar, nullptr);
	CFourWheelVehiclePhysics &physics = pCar->VehiclePhysics();
	ASSERT_NE(physics.GetVehicle(), nullptr);
	const physvehicledesc_t &params = physics.Parameters();
	// The wheel bones sit 52 ahead and behind, 36 to the sides, 14 up, and
	// drop 10 as their height parameters go to 1.
	for (int wheel = 0; wheel < 4; ++wheel)
	{
		SCOPED_TRACE(wheel);
		EXPECT_NEAR(physics.WheelBaseHeight(wheel), 14.0f, 1e-3f);
		EXPECT_NEAR(physics.WheelTotalHeight(wheel), 10.0f, 1e-3f);
	}
	EXPECT_NEAR(params.axles[0].offset.y, 52.0f, 1e-3f);
	EXPECT_NEAR(params.axles[1].offset.y, -52.0f, 1e-3f);
	EXPECT_NEAR(params.axles[0].wheelOffset.x, 36.0f, 1e-3f);
	EXPECT_NEAR(params.axles[0].suspension.travel, 10.0f, 1e-3f);
	EXPECT_NEAR(params.axles[0].raytraceCenterOffset.z, 26.0f, 1e-3f);
	EXPECT_NEAR(params.axles[1].raytraceOffset.x, 36.0f, 1e-3f);
	// The poses are back at rest afterwards.
	EXPECT_EQ(pCar->GetPoseParameterByIndex(physics.PoseParameterIndex(VEHICLE_POSE_FL_HEIGHT)), 0.0f);
	EXPECT_EQ(pCar->GetPhysicsObject()->GetGameFlags() & 0x8010, 0x8010);
}

TEST_F(VehicleEntityTest, AWheelWithoutTravelKeepsItsHeightParameter)
{
	CPropVehicleDriveable *pCar = SpawnCar();
	ASSERT_NE(pCar, nullptr);
	CFourWheelVehiclePhysics &physics = pCar->VehiclePhysics();
	const int pose = physics.PoseParameterIndex(VEHICLE_POSE_FL_HEIGHT);
	ASSERT_GE(pose, 0);
	pCar->SetPoseParameterByIndex(pose, 0.25f);
	physics.SetWheelHeights(0, 14.0f, 0.0f);
	physics.UpdateWheelPose(0, pCar->GetAbsOrigin() + Vector(-36, 52, 9), QAngle(0, 0, 0));
	EXPECT_NEAR(pCar->GetPoseParameterByIndex(pose), 0.25f, 1e-3f);
	// With travel the height follows the wheel: 5 of 10 down is half way.
	physics.SetWheelHeights(0, 14.0f, 10.0f);
	physics.UpdateWheelPose(0, pCar->GetAbsOrigin() + Vector(-36, 52, 9), QAngle(0, 0, 0));
	EXPECT_NEAR(pCar->GetPoseParameterByIndex(pose), 0.5f, 1e-2f);
}

TEST_F(VehicleEntityTest, AStepSetsEachWheelsPosesAsSettingThemOneByOneWould)
{
	// The car sits on its wheels, the rear left without travel; each pose the
	// step stored is what setting that parameter alone stores, from where the
	// library's wheel is after the step.
	CPropVehicleDriveable *pCar = SpawnCar(0.0f, 0.0f, "0 30 0");
	ASSERT_NE(pCar, nullptr);
	CFourWheelVehiclePhysics &physics = pCar->VehiclePhysics();
	ASSERT_NE(physics.GetVehicle(), nullptr);
	constexpr int STILL = 2;
	physics.SetWheelHeights(STILL, physics.WheelBaseHeight(STILL), 0.0f);
	const int stillHeight = physics.PoseParameterIndex(VEHICLE_POSE_FL_HEIGHT + STILL);
	constexpr float UNTOUCHED = 0.125f;
	pCar->SetPoseParameterEncoded(stillHeight, UNTOUCHED);
	pCar->GetPhysicsObject()->Wake();
	for (int tick = 0; tick < 20; ++tick)
	{
		physics.MutableControls().throttle = 1.0f;
		physics.Think();
		RunFrame();
	}
	EXPECT_EQ(pCar->GetPoseParameterEncoded(stillHeight), UNTOUCHED);
	float stored[VEHICLE_POSE_COUNT];
	for (int pose = 0; pose < VEHICLE_POSE_STEER; ++pose)
		stored[pose] = pCar->GetPoseParameterEncoded(physics.PoseParameterIndex(pose));
	const auto setAlone = [&](int pose, float flValue) {
		const int index = physics.PoseParameterIndex(pose);
		pCar->SetPoseParameterEncoded(index, UNTOUCHED);
		pCar->SetPoseParameterByIndex(index, flValue);
		return pCar->GetPoseParameterEncoded(index);
	};
	for (int wheel = 0; wheel < VEHICLE_MAX_WHEELS; ++wheel)
	{
		SCOPED_TRACE(wheel);
		Vector centre;
		float flRoll = 0.0f;
		ASSERT_TRUE(physics.GetVehicle()->GetWheelCentreAndRoll(wheel, &centre, &flRoll));
		EXPECT_EQ(stored[VEHICLE_POSE_FL_SPIN + wheel], setAlone(VEHICLE_POSE_FL_SPIN + wheel, -flRoll));
		if (wheel == STILL)
			continue;
		Vector local;
		InverseTransformPoint(centre, pCar->EntityToWorldTransform(), local);
		const float flHeight = (physics.WheelBaseHeight(wheel) - local.z) / physics.WheelTotalHeight(wheel);
		EXPECT_EQ(stored[VEHICLE_POSE_FL_HEIGHT + wheel], setAlone(VEHICLE_POSE_FL_HEIGHT + wheel, flHeight));
	}
}

TEST_F(VehicleEntityTest, AWheelPoseFollowsTheRangesOfTheModelTheCarHasNow)
{
	CPropVehicleDriveable *pCar = SpawnCar();
	ASSERT_NE(pCar, nullptr);
	CFourWheelVehiclePhysics &physics = pCar->VehiclePhysics();
	const int spin = physics.PoseParameterIndex(VEHICLE_POSE_FL_SPIN);
	ASSERT_GE(spin, 0);
	const Vector wheel = pCar->GetAbsOrigin() + Vector(-36, 52, 9);
	constexpr float UNTOUCHED = 0.125f;
	// What the vehicle stores for a roll, next to what setting the parameter
	// by its index stores for the model the car has.
	const auto storedByVehicle = [&](float flRoll) {
		pCar->SetPoseParameterEncoded(spin, UNTOUCHED);
		physics.UpdateWheelPose(0, wheel, QAngle(0, 0, flRoll));
		return pCar->GetPoseParameterEncoded(spin);
	};
	const auto storedByIndex = [&](float flRoll) {
		pCar->SetPoseParameterEncoded(spin, UNTOUCHED);
		pCar->SetPoseParameterByIndex(spin, -flRoll);
		return pCar->GetPoseParameterEncoded(spin);
	};
	EXPECT_NE(storedByVehicle(30.0f), UNTOUCHED);
	EXPECT_EQ(storedByVehicle(30.0f), storedByIndex(30.0f));
	// A model without the vehicle's parameters: the old ranges no longer apply.
	WriteBoxModel("posebox.mdl", Vector(16, 16, 16), 10.0f, "");
	CBaseEntity::PrecacheModel("models/posebox.mdl");
	pCar->SetModel("models/posebox.mdl");
	EXPECT_EQ(storedByVehicle(60.0f), storedByIndex(60.0f));
	// Back on the car's model the ranges are the car's again.
	pCar->SetModel("models/vehicles/car.mdl");
	EXPECT_EQ(storedByVehicle(90.0f), storedByIndex(90.0f));
}

TEST_F(VehicleEntityTest, AThinkSetsItsPosesAgainWhenSomethingElseMovedThem)
{
	CPropVehicleDriveable *pCar = SpawnCar();
	ASSERT_NE(pCar, nullptr);
	CFourWheelVehiclePhysics &physics = pCar->VehiclePhysics();
	ASSERT_NE(physics.GetVehicle(), nullptr);
	physics.TurnOn();
	const int poses[] = {VEHICLE_POSE_ACTION, VEHICLE_POSE_GAUGE};
	// A standing car: no action, gauge at 0, the same values every think.
	for (int think = 0; think < 2; ++think)
	{
		physics.Think();
		for (int pose : poses)
			EXPECT_EQ(pCar->GetPoseParameterByIndex(physics.PoseParameterIndex(pose)), 0.0f) << pose;
	}
	for (int pose : poses)
		pCar->SetPoseParameterByIndex(physics.PoseParameterIndex(pose), 0.75f);
	physics.Think();
	for (int pose : poses)
		EXPECT_EQ(pCar->GetPoseParameterByIndex(physics.PoseParameterIndex(pose)), 0.0f) << pose;
}

TEST_F(VehicleEntityTest, TheGaugeShowsAHundredthOfTheSpeedOnlyWhileTheEngineRuns)
{
	CPropVehicleDriveable *pCar = SpawnCar(0.0f, 0.0f, "0 30 0");
	ASSERT_NE(pCar, nullptr);
	CFourWheelVehiclePhysics &physics = pCar->VehiclePhysics();
	ASSERT_NE(physics.GetVehicle(), nullptr);
	const int gauge = physics.PoseParameterIndex(VEHICLE_POSE_GAUGE);
	ASSERT_GE(gauge, 0);
	constexpr float UNTOUCHED = 0.125f;
	physics.TurnOn();
	pCar->GetPhysicsObject()->Wake();
	for (int tick = 0; tick < 30; ++tick)
	{
		physics.MutableControls().throttle = 1.0f;
		physics.Think();
		RunFrame();
	}
	pCar->SetPoseParameterEncoded(gauge, UNTOUCHED);
	physics.Think();
	ASSERT_GT(physics.GetSpeed(), 0);
	const float byThink = pCar->GetPoseParameterEncoded(gauge);
	pCar->SetPoseParameterEncoded(gauge, UNTOUCHED);
	pCar->SetPoseParameterByIndex(gauge, physics.GetSpeed() * 0.01f);
	EXPECT_NE(byThink, UNTOUCHED);
	EXPECT_EQ(byThink, pCar->GetPoseParameterEncoded(gauge));
	// With the engine off the gauge stays where it was put.
	physics.TurnOff();
	pCar->SetPoseParameterEncoded(gauge, UNTOUCHED);
	physics.Think();
	EXPECT_EQ(pCar->GetPoseParameterEncoded(gauge), UNTOUCHED);
}

TEST_F(VehicleEntityTest, AThinkEasesTheSteeringPoseAFifthOfTheWayFromWhereItStands)
{
	CPropVehicleDriveable *pCar = SpawnCar();
	ASSERT_NE(pCar, nullptr);
	CFourWheelVehiclePhysics &physics = pCar->VehiclePhysics();
	ASSERT_NE(physics.GetVehicle(), nullptr);
	const int steer = physics.PoseParameterIndex(VEHICLE_POSE_STEER);
	ASSERT_GE(steer, 0);
	// Wherever something else left the pose, a think stores what setting the
	// eased value by index stores.
	for (const float flStart : {0.0f, 0.3f, -0.7f})
	{
		SCOPED_TRACE(flStart);
		pCar->SetPoseParameterByIndex(steer, flStart);
		const float before = pCar->GetPoseParameterEncoded(steer);
		const float current = pCar->GetPoseParameterByIndex(steer);
		physics.MutableControls().steering = 1.0f;
		physics.Think();
		const float byThink = pCar->GetPoseParameterEncoded(steer);
		EXPECT_NE(byThink, before);
		pCar->SetPoseParameterByIndex(steer, 0.8f * current + 0.2f);
		EXPECT_EQ(byThink, pCar->GetPoseParameterEncoded(steer));
	}
}

TEST_F(VehicleEntityTest, WheelsRollingForwardTurnTheirSpinPoseForward)
{
	// The car faces its model's +y; whatever its yaw, a wheel rolling forward
	// turns backwards about the axle (+x), its roll falls, and the spin pose
	// (the negated roll) rises by the distance over the radius.
	for (const char *pszAngles : {"0 0 0", "0 90 0", "0 -135 0"})
	{
		SCOPED_TRACE(pszAngles);
		CPropVehicleDriveable *pCar = SpawnCar(0.0f, 0.0f, pszAngles);
		ASSERT_NE(pCar, nullptr);
		CFourWheelVehiclePhysics &physics = pCar->VehiclePhysics();
		ASSERT_NE(physics.GetVehicle(), nullptr);
		pCar->GetPhysicsObject()->Wake();
		for (int settle = 0; settle < 40; ++settle)
			RunFrame();
		Vector forward;
		GetMatrixColumn(pCar->EntityToWorldTransform(), 1, forward);
		const Vector start = pCar->GetAbsOrigin();
		float spin[VEHICLE_MAX_WHEELS] = {};
		float turned[VEHICLE_MAX_WHEELS] = {};
		for (int wheel = 0; wheel < VEHICLE_MAX_WHEELS; ++wheel)
			spin[wheel] = pCar->GetPoseParameterByIndex(physics.PoseParameterIndex(VEHICLE_POSE_FL_SPIN + wheel));
		for (int tick = 0; tick < 60; ++tick)
		{
			physics.MutableControls().throttle = 1.0f;
			physics.MutableControls().handbrake = false;
			physics.MutableControls().brake = 0.0f;
			// A car without a driver does not think by itself.
			physics.Think();
			RunFrame();
			for (int wheel = 0; wheel < VEHICLE_MAX_WHEELS; ++wheel)
			{
				const float now =
					pCar->GetPoseParameterByIndex(physics.PoseParameterIndex(VEHICLE_POSE_FL_SPIN + wheel));
				turned[wheel] += std::remainder(now - spin[wheel], 360.0f);
				spin[wheel] = now;
			}
		}
		const float travelled = DotProduct(pCar->GetAbsOrigin() - start, forward);
		ASSERT_GT(travelled, 20.0f);
		const float expected = travelled / physics.Parameters().axles[0].wheel.radius * 180.0f / static_cast<float>(M_PI);
		for (int wheel = 0; wheel < VEHICLE_MAX_WHEELS; ++wheel)
		{
			SCOPED_TRACE(wheel);
			EXPECT_NEAR(turned[wheel], expected, 0.1f * expected);
		}
		UTIL_RemoveImmediate(pCar);
	}
}
