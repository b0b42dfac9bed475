// The driver's view: the vehicle's pitch and roll softened before they reach
// it (dead zones, eased ramps, the roll fading out at steep pitch, holds), the
// blend in from the last view during the enter animation with the engine's
// angles set to the eyes at its end, and the blend out to the exit point with
// the field of view settling on "default_fov" at 85 % of the exit.
#include "cl_dll/clientworld/vehicletestfixture.h"

#include "cl_dll/view/playerviewconvars.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vehicletest
{
namespace
{
// The ease curve worked out apart from the code under test: 0 at 0, 0.5 at 0.5, 1 at 1, flat at
// both ends. It does not clamp, so t must already lie in 0..1.
float SmoothstepOf(float t)
{
	return 3.0f * t * t - 2.0f * t * t * t;
}

void ExpectVectorNear(const Vector &actual, const Vector &expected, float flTolerance, const char *pszWhat)
{
	for (int i = 0; i < 3; ++i)
		EXPECT_NEAR(actual[i], expected[i], flTolerance) << pszWhat << " axis " << i;
}

// Each axis is compared as a plain number with no wrapping, so 359 and -1 would count as 360
// apart.
void ExpectAnglesNear(const QAngle &actual, const QAngle &expected, float flTolerance, const char *pszWhat)
{
	for (int i = 0; i < 3; ++i)
		EXPECT_NEAR(actual[i], expected[i], flTolerance) << pszWhat << " axis " << i;
}
} // namespace

TEST(VehicleEyeAngles, PitchAndRollLoseTheirDeadZoneAndRampInEased)
{
	// Pitch has a dead zone of 10 and is eased up to 45: 30 gives (30 - 10) / 35 = 0.571, eased to
	// about 0.606, so about 27.3 degrees.
	const float flPitchRamp = 45.0f * SmoothstepOf(20.0f / 35.0f);
	// Roll has a dead zone of 20 and is eased up to 90: 55 gives (55 - 20) / 70 = 0.5, which the
	// curve leaves at 0.5, so 45 degrees.
	const float flRollRamp = 90.0f * SmoothstepOf(35.0f / 70.0f);
	const struct
	{
		float pitch, roll;
		float expectedPitch, expectedRoll;
	} rows[] = {
		{5.0f, 0.0f, 0.0f, 0.0f},
		{45.0f, 0.0f, 45.0f, 0.0f},
		{30.0f, 0.0f, flPitchRamp, 0.0f},
		{-30.0f, 0.0f, -flPitchRamp, 0.0f},
		{0.0f, 10.0f, 0.0f, 0.0f},
		{0.0f, -55.0f, 0.0f, -flRollRamp},
		// The roll is brought into -180..180 first.
		{0.0f, 375.0f, 0.0f, 0.0f},
		// At pitch 70 the roll keeps half of its own value.
		{70.0f, 10.0f, 70.0f, 5.0f},
		{85.0f, 10.0f, 85.0f, 10.0f},
	};
	// In the last rows a roll of 10 lies inside the dead zone and would become 0 at level pitch.
	// At pitch 70 it is halfway back to its raw value, 5, and at 85 it is fully raw, 10. The roll
	// of 375 wraps to 15, also inside the dead zone.
	for (const auto &row : rows)
	{
		// Fresh data for each row keeps smoothing state from one row out of the next. No vehicle
		// is needed for the limits alone.
		ViewSmoothingData_t data(nullptr);
		QAngle angles(row.pitch, 123.0f, row.roll);
		LimitEyeAttachmentAngles(data, angles);
		EXPECT_NEAR(angles[0], row.expectedPitch, 1e-4f) << row.pitch << " " << row.roll;
		EXPECT_FLOAT_EQ(angles[1], 123.0f) << "yaw is untouched";
		EXPECT_NEAR(angles[2], row.expectedRoll, 1e-4f) << row.pitch << " " << row.roll;
	}
}

TEST(VehicleEyeAngles, TheZoneOfAnAngleIsWhereItsMagnitudeFalls)
{
	const struct
	{
		// Zone 0 is below 10, zone 1 runs from 10 to 45 with both ends included, and zone 2 lies
		// above. The sign does not matter, and 350 is wrapped to -10 first, which puts it in zone
		// 1.
		float angle;
		int zone;
	} rows[] = {{9.9f, 0}, {-9.9f, 0}, {10.0f, 1}, {45.0f, 1}, {-45.0f, 1}, {45.5f, 2}, {350.0f, 1}};
	for (const auto &row : rows)
	{
		// No row expects -1, so a call that failed to write the zone would be caught.
		int nZone = -1;
		RemapAngleWithDeadZone(10.0f, 45.0f, row.angle, nZone);
		EXPECT_EQ(nZone, row.zone) << row.angle;
	}
}

TEST_F(VehicleViewTest, AHeldAngleStaysRawThenReleasesToTheTargetOverTheReleaseTime)
{
	ViewAngleHold_t hold;
	hold.flHoldDuration = 1.0f;
	hold.flReleaseDuration = 2.0f;
	const struct
	{
		// Raw 40, target 10. The hold lasts until 11, but the release is timed from the first call
		// after that, at 11.5. At 12.5 half of the 2 seconds has gone, giving 40 + (10 - 40) * 0.5
		// = 25, and at 13.5 the target is reached.
		float time;
		int zone;
		float expected;
	} steps[] = {
		{10.0f, 2, 40.0f}, // out of the dead zone: held at the raw angle until 11
		{10.5f, 0, 40.0f}, {11.5f, 0, 40.0f}, // released at 11.5, nothing of it yet
		{12.5f, 0, 25.0f}, {13.5f, 0, 10.0f}, {14.0f, 0, 10.0f},
	};
	for (const auto &step : steps)
	{
		// The hold reads this clock and keeps its progress in the hold object, so the steps share
		// one object and must run in time order.
		m_Globals.m_flCurTime = step.time;
		EXPECT_FLOAT_EQ(ApplyAngleHold(40.0f, 10.0f, hold, step.zone), step.expected) << step.time;
	}
	ViewAngleHold_t none;
	EXPECT_FLOAT_EQ(ApplyAngleHold(40.0f, 10.0f, none, 2), 10.0f) << "no hold: the target";
}

TEST_F(VehicleViewTest, ALevelLookFromAVehiclePitchedFiveDegreesShowsALevelView)
{
	auto *pVehicle = Networked<C_EyedVehicle<C_PropVehicleDriveable>>(5);
	pVehicle->m_vecEyes = Vector(10.0f, 20.0f, 30.0f);
	pVehicle->m_angEyes = QAngle(5.0f, 40.0f, 0.0f);
	// Looking straight out of the eyes.
	Seat(pVehicle, QAngle(5.0f, 40.0f, 0.0f));
	Vector origin;
	QAngle angles;
	// The driver's look equals the eyes' angles, so relative to the vehicle it is zero and the
	// view shows just the softened eyes. Pitch 5 falls in the dead zone and becomes 0, while yaw
	// 40 passes through.
	pVehicle->GetOccupantView(0, origin, angles);
	ExpectVectorNear(origin, pVehicle->m_vecEyes, 1e-3f, "origin");
	EXPECT_NEAR(angles[0], 0.0f, 0.05f) << "the vehicle's 5 degrees do not reach the view";
	EXPECT_NEAR(angles[1], 40.0f, 0.05f);
	pVehicle->m_ViewSmoothingData.bLimitEyeAngles = false;
	pVehicle->GetOccupantView(0, origin, angles);
	EXPECT_NEAR(angles[0], 5.0f, 0.05f) << "unsoftened, the look follows the eyes";
}

TEST_F(VehicleViewTest, TheEnterBlendStartsAtTheLastViewAndEndsAtTheEyes)
{
	auto *pVehicle = Networked<C_EyedVehicle<C_PropVehicleDriveable>>(5);
	pVehicle->m_vecEyes = Vector(100.0f, 20.0f, 50.0f);
	pVehicle->m_angEyes = QAngle(0.0f, 90.0f, 0.0f);
	Seat(pVehicle, QAngle(10.0f, 30.0f, 0.0f));
	const Vector lastOrigin(0.0f, 0.0f, 64.0f);
	const QAngle lastAngles(10.0f, 0.0f, 0.0f);
	SetMainView(lastOrigin, lastAngles);
	SetMainView(lastOrigin, lastAngles);
	// Zero differs from both the eyes and the driver's look, so the moment the engine's angles are
	// written can be seen.
	m_Engine.m_angView = QAngle(0.0f, 0.0f, 0.0f);
	pVehicle->m_bEnterAnimOn = true;

	// Frame 1: 0.01 s of the model-less vehicle's 0.1 s sequence played.
	Vector origin;
	QAngle angles;
	pVehicle->GetOccupantView(0, origin, angles);
	// 0.01 s of 0.1 s is 0.1, eased to 0.028. The origin's x goes from 0 to 2.8, the pitch from 10
	// to 9.72 and the yaw from 0 to 2.52. The 3 % bound below sits just above that 0.028.
	const float t = SmoothstepOf(0.1f);
	ExpectVectorNear(origin, lastOrigin + (pVehicle->m_vecEyes - lastOrigin) * t, 1e-3f, "frame 1 origin");
	ExpectAnglesNear(angles, lastAngles + (pVehicle->m_angEyes - lastAngles) * t, 1e-3f, "frame 1 angles");
	EXPECT_LT(origin.DistTo(lastOrigin), 0.03f * pVehicle->m_vecEyes.DistTo(lastOrigin)) << "at the last view";
	EXPECT_EQ(m_Engine.m_angView, QAngle(0.0f, 0.0f, 0.0f)) << "the engine's angles wait for the end";

	int nFrames = 1;
	// The limit of 20 frames ends the loop even if the running flag never clears; the frame count
	// below then fails.
	while (pVehicle->m_ViewSmoothingData.bRunningEnterExit && nFrames < 20)
	{
		pVehicle->GetOccupantView(0, origin, angles);
		++nFrames;
	}
	// Ten steps of 0.01 s fill the 0.1 s sequence, but rounding in the running sum may cost one
	// more frame.
	EXPECT_GE(nFrames, 10);
	EXPECT_LE(nFrames, 11);
	ExpectVectorNear(origin, pVehicle->m_vecEyes, 1e-3f, "last frame origin");
	ExpectAnglesNear(angles, pVehicle->m_angEyes, 1e-3f, "last frame angles");
	// Only at the end of the blend do the engine's angles take the eyes' values, so the player's
	// look continues from where the animation left the view.
	ExpectAnglesNear(m_Engine.m_angView, pVehicle->m_angEyes, 1e-4f, "engine angles");

	// Seated: the driver's own look, carried on the eyes.
	pVehicle->m_bEnterAnimOn = false;
	// With the animation off, the view comes from the driver's look of (10, 30) given to Seat, not
	// from the eyes' yaw of 90.
	pVehicle->GetOccupantView(0, origin, angles);
	ExpectAnglesNear(angles, QAngle(10.0f, 30.0f, 0.0f), 1e-3f, "seated angles");
}

TEST_F(VehicleViewTest, TheExitFieldOfViewReachesDefaultFovAt85PercentAndTheEyeTheExitPoint)
{
	auto *pVehicle = Networked<C_EyedVehicle<C_PropVehicleDriveable>>(5);
	pVehicle->m_vecEyes = Vector(100.0f, 20.0f, 50.0f);
	pVehicle->m_vecEyeExitEndpoint = Vector(100.0f, 120.0f, 64.0f);
	pVehicle->m_ViewSmoothingData.flVehicleFOV = 90.0f;
	default_fov.SetValue(75);
	Seat(pVehicle, QAngle(0.0f, 0.0f, 0.0f));
	pVehicle->m_bExitAnimOn = true;
	Vector origin;
	QAngle angles;
	// Twelve frames run past the ten that the sequence lasts, so the last checks also show that
	// the field of view and the eye stay at their ends.
	for (int nFrame = 1; nFrame <= 12; ++nFrame)
	{
		pVehicle->GetOccupantView(0, origin, angles);
		// The 0.1 s sequence: 0.01 s more of it each frame.
		const float flPlayed = std::min(0.01f * static_cast<float>(nFrame), 0.1f);
		// 0.085 s is 85 % of the 0.1 s sequence, and the change is linear. Frame 5 gives 0.05 /
		// 0.085 = 0.588, so 90 - 15 * 0.588 = 81.2; from frame 9 on it is 75.
		const float g = std::min(flPlayed / 0.085f, 1.0f);
		EXPECT_NEAR(pVehicle->m_flViewFov, 90.0f + (75.0f - 90.0f) * g, 1e-3f) << "frame " << nFrame;
	}
	EXPECT_FLOAT_EQ(pVehicle->m_flViewFov, 75.0f);
	ExpectVectorNear(origin, pVehicle->m_vecEyeExitEndpoint, 1e-3f, "exit origin");
	// The variable is shared by the whole process. The checks above do not end the test when they
	// fail, so this line is still reached.
	default_fov.Revert();
}

TEST_F(VehicleViewTest, TheCommandsPitchIsClampedRelativeToTheEyesPitch)
{
	auto *pVehicle = Networked<C_EyedVehicle<C_PropVehicleDriveable>>(5);
	pVehicle->m_angEyes = QAngle(10.0f, 90.0f, 0.0f);
	const struct
	{
		// The limits are 85 up and 25 down from the eyes' pitch of 10. 70 is 60 below the eyes, is
		// held to 25 and becomes 35; -90 is 100 above, is held to 85 and becomes -75. The other
		// two rows lie within the limits and pass unchanged.
		float pitch;
		float expected;
	} rows[] = {{70.0f, 35.0f}, {-90.0f, -75.0f}, {30.0f, 30.0f}, {-70.0f, -70.0f}};
	for (const auto &row : rows)
	{
		CUserCmd cmd;
		cmd.m_angViewAngles = QAngle(row.pitch, 200.0f, 3.0f);
		pVehicle->AdjustViewAngles(nullptr, &cmd);
		EXPECT_FLOAT_EQ(cmd.m_angViewAngles[0], row.expected) << row.pitch;
		EXPECT_FLOAT_EQ(cmd.m_angViewAngles[1], 200.0f);
	}
}

TEST_F(VehicleViewTest, AVehicleWithoutAFieldOfViewGivesZeroOutsideAnimationsAndNothingDuringThem)
{
	auto *pVehicle = Networked<C_EyedVehicle<C_PropVehicleDriveable>>(5);
	Seat(pVehicle, QAngle(0.0f, 0.0f, 0.0f));
	Vector origin;
	QAngle angles;
	// 33 is a leftover value that shows whether the call writes the field. Outside an animation it
	// is overwritten with 0; during the exit below it must survive.
	pVehicle->m_flViewFov = 33.0f;
	pVehicle->GetOccupantView(0, origin, angles);
	EXPECT_FLOAT_EQ(pVehicle->m_flViewFov, 0.0f);
	// Starting from -1 shows that GetViewFov really writes its argument, even when the result is
	// 0.
	float flFov = -1.0f;
	pVehicle->GetViewFov(flFov);
	EXPECT_FLOAT_EQ(flFov, 0.0f);
	pVehicle->m_bExitAnimOn = true;
	pVehicle->m_flViewFov = 33.0f;
	pVehicle->GetOccupantView(0, origin, angles);
	EXPECT_FLOAT_EQ(pVehicle->m_flViewFov, 33.0f);
}
} // namespace vehicletest
