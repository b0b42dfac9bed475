// Vehicles on the physics module: the sample buggy on a flat floor drives,
// steers and brakes; its operating record follows the body; a disabled engine
// gives no drive; wheel rays pass through trigger volumes and go through the
// game's traces when given; bad scripts and parameters are refused with a
// message; the wheel reads give the wheel records' values in every situation.
#include "qphysicsscene.h"

#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicskeys.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "qphysics/environment/units.h"
#include "qphysics/save/vehiclerecord.h"
#include "qphysics/text/qphysicskeyparser.h"
#include "qphysics/vehicles/physicsvehiclecontroller.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{
// The buggy's body: a box 72 x 140 x 24 inches above the wheels' ray starts,
// facing +y as the game's vehicle models do.
constexpr float BUGGY_MASS = 800.0f;

// A file that cannot be opened gives an empty string and no error of its own, so the caller has to
// notice that nothing was read. SetUp does so by asserting the parse result.
std::string ReadGameFile(const char *pszPath)
{
	std::ifstream file(std::string(VANTIRA_GAME_DIR) + "/" + pszPath);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

// The "vehicle" block of a script, or false with the parser's messages.
bool ReadVehicleScript(const std::string &text, physvehicledesc_t &vehicle, std::vector<std::string> *pMessages = nullptr)
{
	// The file name is just a label that the parser puts in its messages, whatever file the text
	// came from. BadScriptsAreRefusedWithAMessage searches for this exact name.
	CQPhysicsKeyParser parser(text, "scripts/vehicles/test.txt");
	bool bRead = false;
	// Each pass must consume one block, by reading it or by skipping it, or the loop would not
	// end. With several vehicle blocks, the result is that of the last one read.
	while (!parser.IsFinished())
	{
		// Block names are compared without regard to case.
		if (!strcasecmp(parser.GetCurrentBlockName(), "vehicle"))
			bRead = parser.ReadVehicle(&vehicle, nullptr);
		else
			parser.SkipBlock();
	}
	// The messages live in the local parser, so they are copied out before it goes away. They
	// replace whatever the caller's vector held.
	if (pMessages)
		*pMessages = parser.Messages();
	return bRead;
}

// Fixture of the vehicle tests. SetUp parses the buggy's script into m_Buggy; a test then lays a
// Road, calls Buggy to create and settle the vehicle, and advances both with Drive. The helpers
// other than Road work on m_pEnvironment, so a test that wants a fresh world must assign
// m_pEnvironment before it builds a body.
class CQPhysicsVehicleScene : public CQPhysicsScene
{
protected:
	void SetUp() override
	{
		CQPhysicsScene::SetUp();
		// A fatal failure in SetUp makes gtest skip the test body, so no test runs with a
		// description that was not read.
		ASSERT_TRUE(ReadVehicleScript(ReadGameFile("scripts/vehicles/buggy.txt"), m_Buggy));
	}

	// A static floor 2000 feet wide whose top is at z = 0, room to drive.
	IPhysicsObject *Road(IPhysicsEnvironment *pEnvironment)
	{
		// The last argument is what separates this static body from the moveable one in BuggyBody,
		// which passes false there.
		return pEnvironment->CreatePolyObject(Box(Vector(-12000, -12000, -16), Vector(12000, 12000, 0)),
											  Vector(0, 0, 0), QAngle(0, 0, 0), nullptr, true);
	}
	IPhysicsObject *BuggyBody(const Vector &origin, const QAngle &angles)
	{
		physobjectdesc_t params;
		params.mass = BUGGY_MASS;
		// The box starts at local z = 0, so the body's origin lies in its bottom face. Tests that
		// look at the origin's height therefore see the height of the underside.
		return m_pEnvironment->CreatePolyObject(Box(Vector(-36, -70, 0), Vector(36, 70, 24)), origin, angles,
												&params, false);
	}
	// The buggy on the floor, settled on its wheels.
	IPhysicsVehicleController *Buggy(IPhysicsGameTrace *pTrace = nullptr)
	{
		// The body starts at z = 26, a little above its resting height, and drops onto its wheels
		// during the 60 ticks below.
		IPhysicsObject *pBody = BuggyBody(Vector(0, 0, 26), QAngle(0, 0, 0));
		IPhysicsVehicleController *pVehicle = m_pEnvironment->CreateVehicleController(pBody, m_Buggy, 1, pTrace);
		if (pVehicle)
			Drive(pVehicle, vehiclecontrols_t{}, 60);
		// Null when the controller was refused, in which case nothing was simulated. Tests assert
		// on the result before they use it.
		return pVehicle;
	}
	// Advances vehicle and world together. Step comes first in each tick, so the controls are
	// handed over before the world moves by the same time step.
	void Drive(IPhysicsVehicleController *pVehicle, const vehiclecontrols_t &controls, int ticks)
	{
		for (int i = 0; i < ticks; ++i)
		{
			pVehicle->Step(TICK, controls);
			m_pEnvironment->Simulate(TICK);
		}
	}
	// Controls other than these two keep the defaults of vehiclecontrols_t. Positive steering is
	// to the right, and a negative throttle asks for reverse.
	static vehiclecontrols_t Throttle(float throttle, float steering = 0.0f)
	{
		vehiclecontrols_t controls;
		controls.throttle = throttle;
		controls.steering = steering;
		return controls;
	}
	static float Yaw(IPhysicsObject *pObject)
	{
		QAngle angles;
		pObject->GetPosition(nullptr, &angles);
		return angles.y;
	}

	// Filled anew for each test, since gtest builds a fixture object per test. Tests that need
	// other parameters change a copy.
	physvehicledesc_t m_Buggy;
};
using QPhysicsVehicleScene = CQPhysicsVehicleScene;

TEST_F(QPhysicsVehicleScene, TheBuggyRestsOnItsFourWheels)
{
	Road(m_pEnvironment);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	ASSERT_EQ(pVehicle->GetWheelCount(), 4);
	// The body's bottom stays above the wheels' lowest point (16 in radius).
	EXPECT_GT(Origin(pVehicle->GetBody()).z, 14.0f);
	// Below the 26 inches it was created at, so the body did come down onto its springs.
	EXPECT_LT(Origin(pVehicle->GetBody()).z, 26.0f);
	// Front left, front right, rear left, rear right: forward is +y, right +x.
	const Vector expected[4] = {Vector(-34, 50, 0), Vector(34, 50, 0), Vector(-34, -50, 0), Vector(34, -50, 0)};
	for (int i = 0; i < 4; ++i)
	{
		Vector contact, centre;
		// Neither a surface index the floor could give nor the expected 0, so the check below
		// passes just when the call has written the value.
		int surface = -2;
		ASSERT_TRUE(pVehicle->GetWheelContact(i, &contact, &surface)) << i;
		EXPECT_NEAR(contact.x, expected[i].x, 1.0f) << i;
		EXPECT_NEAR(contact.y, expected[i].y, 1.0f) << i;
		EXPECT_NEAR(contact.z, 0.0f, 0.5f) << i;
		EXPECT_EQ(surface, 0) << "the floor's surface";
		ASSERT_TRUE(pVehicle->GetWheelPlacement(i, &centre, nullptr));
		EXPECT_NEAR(centre.z, 16.0f, 0.5f) << "a wheel's centre stands its radius above the ground";
		// The wheels are rays cast from the body and have no physics object of their own.
		EXPECT_EQ(pVehicle->GetWheelObject(i), nullptr);
	}
	EXPECT_EQ(pVehicle->GetOperatingState().gear, 0);
}

// All wheels' contacts in one call answer as each wheel's own call does; the
// asked count may be smaller or larger than the wheel count, or none.
TEST_F(QPhysicsVehicleScene, AllWheelContactsAnswerAsEachWheelDoes)
{
	// One row of the table. Bit i of m_nTouching stands for wheel i, in the order front left,
	// front right, rear left, rear right. A road that begins at y = 0 carries the front wheels at
	// y = 50 and not the rear ones at y = -50, which gives binary 0011, or 0x3.
	struct Case
	{
		const char *m_pszWhat;
		float m_flRoadFromY; // the road covers y from here on; above 1000: no road
		// The cases with missing ground run 8 ticks instead of 60, so the contacts are read before
		// the unsupported body has fallen far.
		int m_nTicks;
		int m_nAsked;
		unsigned int m_nTouching;
	};
	const Case cases[] = {
		{"settled on the road", -12000.0f, 60, 4, 0xf},
		{"the rear wheels past the road's end", 0.0f, 8, 4, 0x3},
		{"no road", 2000.0f, 8, 4, 0x0},
		{"two asked", -12000.0f, 60, 2, 0x3},
		{"more asked than there are wheels", -12000.0f, 60, 6, 0xf},
		{"none asked", -12000.0f, 60, 0, 0x0},
	};
	for (const Case &c : cases)
	{
		// A new world per case, so that the road and body of the case before are not in the way.
		// It goes into the member because BuggyBody creates its object there.
		m_pEnvironment = NewEnvironment();
		if (c.m_flRoadFromY < 1000.0f)
			m_pEnvironment->CreatePolyObject(Box(Vector(-12000, c.m_flRoadFromY, -16), Vector(12000, 12000, 0)),
											 Vector(0, 0, 0), QAngle(0, 0, 0), nullptr, true);
		// Built by hand because Buggy would lay down its own 60 ticks of settling, while here the
		// case sets the number.
		IPhysicsVehicleController *pVehicle =
			m_pEnvironment->CreateVehicleController(BuggyBody(Vector(0, 0, 26), QAngle(0, 0, 0)), m_Buggy, 1, nullptr);
		ASSERT_NE(pVehicle, nullptr) << c.m_pszWhat;
		Drive(pVehicle, vehiclecontrols_t{}, c.m_nTicks);
		// Marks entries that were not written. A wheel without contact must leave its entry alone,
		// which the last comparison in the loop below checks.
		const Vector unset(-1, -1, -1);
		Vector contacts[6] = {unset, unset, unset, unset, unset, unset};
		// Both the wheel count and the asked count limit the mask: two asked of four touching
		// wheels give 0x3, and six asked still give 0xf.
		EXPECT_EQ(pVehicle->GetWheelContacts(contacts, c.m_nAsked), c.m_nTouching) << c.m_pszWhat;
		// Runs to the asked count, not the wheel count. With six asked, wheels 4 and 5 do not
		// exist, and the single call must answer false for them as well.
		for (int wheel = 0; wheel < c.m_nAsked; ++wheel)
		{
			Vector contact;
			int surface = -2;
			const bool bTouching = pVehicle->GetWheelContact(wheel, &contact, &surface);
			EXPECT_EQ(bTouching, (c.m_nTouching & (1u << wheel)) != 0) << c.m_pszWhat << ", wheel " << wheel;
			EXPECT_EQ(contacts[wheel], bTouching ? contact : unset) << c.m_pszWhat << ", wheel " << wheel;
		}
	}
}

TEST_F(QPhysicsVehicleScene, WheelsRestOnTheGroundThroughATriggerVolume)
{
	Road(m_pEnvironment);
	// A volume 10 inches deep over the road, all around the buggy.
	IPhysicsObject *pVolume = m_pEnvironment->CreatePolyObject(Box(Vector(-200, -200, 0), Vector(200, 200, 10)),
															   Vector(0, 0, 0), QAngle(0, 0, 0), nullptr, true);
	// The flag is added to those the object already has. This happens before the buggy is created,
	// so the wheels already settle through the volume.
	pVolume->SetCallbackFlags(pVolume->GetCallbackFlags() | PHYSCALLBACKFLAG_TRIGGER);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	for (int i = 0; i < pVehicle->GetWheelCount(); ++i)
	{
		Vector contact;
		ASSERT_TRUE(pVehicle->GetWheelContact(i, &contact, nullptr)) << i;
		// Wheels held up by the volume would report a contact at z = 10, far outside the tolerance
		// of 0.5.
		EXPECT_NEAR(contact.z, 0.0f, 0.5f) << "wheel " << i << " stands on the road, not on the volume";
	}
}

TEST_F(QPhysicsVehicleScene, ThrottleDrivesForwardAndTheOperatingRecordFollowsTheBody)
{
	Road(m_pEnvironment);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	// Taken after Buggy has settled the body, so the drop onto the wheels is not counted as
	// movement.
	const Vector start = Origin(pVehicle->GetBody());
	Drive(pVehicle, Throttle(1.0f), 120);
	const Vector moved = Origin(pVehicle->GetBody()) - start;
	EXPECT_GT(moved.y, 60.0f);
	EXPECT_LT(std::fabs(moved.x), 0.1f * moved.y) << "straight on";
	// A reference to the controller's record, not a copy. It is taken after the drive and read
	// without further steps, so it can be compared with the body's velocity of the same moment.
	const vehicleoperating_t &state = pVehicle->GetOperatingState();
	Vector velocity;
	pVehicle->GetBody()->GetVelocity(&velocity, nullptr);
	EXPECT_GT(state.speed, 100.0f);
	// The recorded speed must agree with the length of the body's velocity to within 2 percent: at
	// 300 inches per second, 6 either way.
	EXPECT_NEAR(state.speed, velocity.Length(), 0.02f * velocity.Length());
	EXPECT_GT(state.gear, 0);
	EXPECT_GT(state.engineRPM, 0.0f);
	EXPECT_LE(state.engineRPM, 4500.0f);
	EXPECT_FALSE(state.isBoosting);
}

TEST_F(QPhysicsVehicleScene, TheTopSpeedHoldsAndReverseGoesBackwards)
{
	Road(m_pEnvironment);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	// Long enough to run into the limit. The 5 percent allowance puts the bound at 739.2 inches
	// per second.
	Drive(pVehicle, Throttle(1.0f), 700);
	// 40 miles per hour are 704 inches per second.
	EXPECT_LT(pVehicle->GetOperatingState().speed, 704.0f * 1.05f);
	EXPECT_GT(pVehicle->GetOperatingState().gear, 1) << "the box shifted up";
	vehiclecontrols_t brake;
	brake.brake = 1.0f;
	// Brings the buggy down from top speed before the start point is taken. Otherwise its forward
	// roll would count against the distance it reverses.
	Drive(pVehicle, brake, 300);
	const Vector start = Origin(pVehicle->GetBody());
	Drive(pVehicle, Throttle(-1.0f), 120);
	EXPECT_LT(Origin(pVehicle->GetBody()).y - start.y, -20.0f);
	// The speed is signed along the vehicle's heading, so reversing shows as a negative number,
	// with gear -1 beside it.
	EXPECT_LT(pVehicle->GetOperatingState().speed, 0.0f);
	EXPECT_EQ(pVehicle->GetOperatingState().gear, -1);
}

TEST_F(QPhysicsVehicleScene, SteeringTurnsTheHeadingWithItsSign)
{
	// A sign of 0 marks the straight case. For the others, the turned angle times the sign must
	// exceed 10 degrees: steering 1 that changes the yaw by -30 gives -30 * -1 = 30.
	struct SteerCase
	{
		float m_flSteering;
		// Right is clockwise seen from above: the yaw falls.
		float m_flYawSign;
	};
	const SteerCase cases[] = {{1.0f, -1.0f}, {-1.0f, 1.0f}, {0.0f, 0.0f}};
	for (const SteerCase &c : cases)
	{
		// The member is replaced along with the local pointer, because Buggy and Drive use the
		// member.
		IPhysicsEnvironment *pEnvironment = m_pEnvironment = NewEnvironment();
		Road(pEnvironment);
		IPhysicsVehicleController *pVehicle = Buggy();
		ASSERT_NE(pVehicle, nullptr);
		const float startYaw = Yaw(pVehicle->GetBody());
		Drive(pVehicle, Throttle(0.6f, c.m_flSteering), 150);
		const float turned = Yaw(pVehicle->GetBody()) - startYaw;
		if (c.m_flYawSign == 0.0f)
			EXPECT_NEAR(turned, 0.0f, 1.0f) << "straight";
		else
			EXPECT_GT(turned * c.m_flYawSign, 10.0f) << c.m_flSteering;
	}
}

TEST_F(QPhysicsVehicleScene, TheWheelCentreAndRollAreThoseOfTheFullPlacement)
{
	Road(m_pEnvironment);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	// Turning and rolling: the wheels are steered, spun and tilted with the body.
	for (int step = 0; step < 4; ++step)
	{
		// The drive goes on from step to step, so the placements are compared after 25, 50, 75 and
		// 100 ticks, with the wheels turned further each time.
		Drive(pVehicle, Throttle(0.8f, 1.0f), 25);
		for (int i = 0; i < 4; ++i)
		{
			Vector placed, centre;
			QAngle angles;
			// No angle has this value, so a call that returned true without writing the roll would
			// be caught.
			float roll = 1000.0f;
			ASSERT_TRUE(pVehicle->GetWheelPlacement(i, &placed, &angles));
			ASSERT_TRUE(pVehicle->GetWheelCentreAndRoll(i, &centre, &roll));
			// Compared exactly, not within a tolerance: the short call has to arrive at the same
			// floats as the full placement.
			EXPECT_EQ(centre, placed) << i;
			EXPECT_EQ(roll, angles.z) << i;
		}
	}
	// Both outputs may be null. The index must lie from 0 to the wheel count less one, so 4 and -1
	// are refused even with nothing to write.
	EXPECT_TRUE(pVehicle->GetWheelCentreAndRoll(0, nullptr, nullptr));
	EXPECT_FALSE(pVehicle->GetWheelCentreAndRoll(4, nullptr, nullptr));
	EXPECT_FALSE(pVehicle->GetWheelCentreAndRoll(-1, nullptr, nullptr));
}

TEST_F(QPhysicsVehicleScene, AllWheelsAtOnceAreTheWheelsOneByOne)
{
	Road(m_pEnvironment);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	Drive(pVehicle, Throttle(0.8f, 1.0f), 60);
	// m_nFilled is m_nAsked clamped to the range from 0 to the buggy's four wheels.
	struct CountCase
	{
		int m_nAsked;
		int m_nFilled;
	};
	// Never more than the wheels there are, nor fewer than none.
	const CountCase cases[] = {{4, 4}, {2, 2}, {6, 4}, {0, 0}, {-1, 0}};
	for (const CountCase &c : cases)
	{
		Vector centres[6];
		float rolls[6];
		std::fill(std::begin(rolls), std::end(rolls), 1000.0f);
		// The expected mask has one low bit per filled wheel: 2 filled give (1 << 2) - 1 = 3, and
		// 4 give 15. A negative count is expected to answer like zero.
		const unsigned int filled = c.m_nFilled > 0 ? (1u << c.m_nFilled) - 1u : 0u;
		ASSERT_EQ(pVehicle->GetWheelCentresAndRolls(centres, rolls, c.m_nAsked), filled) << c.m_nAsked;
		for (int i = 0; i < c.m_nFilled; ++i)
		{
			Vector centre;
			float roll = 0.0f;
			ASSERT_TRUE(pVehicle->GetWheelCentreAndRoll(i, &centre, &roll));
			EXPECT_EQ(centres[i], centre) << i;
			EXPECT_EQ(rolls[i], roll) << i;
		}
		// Entries past the filled ones must still hold 1000. In the cases asking for 0 and -1 that
		// covers the whole array.
		for (int i = c.m_nFilled; i < 6; ++i)
			EXPECT_EQ(rolls[i], 1000.0f) << "untouched " << i;
	}
}

TEST_F(QPhysicsVehicleScene, TheBrakeStopsTheBuggy)
{
	Road(m_pEnvironment);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	Drive(pVehicle, Throttle(1.0f), 120);
	const float speed = pVehicle->GetOperatingState().speed;
	ASSERT_GT(speed, 100.0f);
	vehiclecontrols_t brake;
	brake.brake = 1.0f;
	brake.brakepedal = true;
	Drive(pVehicle, brake, 60);
	EXPECT_LT(pVehicle->GetOperatingState().speed, 0.5f * speed) << "slowing within a second";
	// The first 60 ticks show that it slows, these 120 that it comes to rest. The position is
	// taken after that, so the last check sees just creeping.
	Drive(pVehicle, brake, 120);
	EXPECT_LT(std::fabs(pVehicle->GetOperatingState().speed), 5.0f);
	const Vector stopped = Origin(pVehicle->GetBody());
	Drive(pVehicle, brake, 60);
	EXPECT_LT((Origin(pVehicle->GetBody()) - stopped).Length(), 2.0f) << "held still";
}

TEST_F(QPhysicsVehicleScene, TheHandbrakeSlowsTheBuggyWhereCoastingDoesNot)
{
	// Bounds on the final speed divided by the speed before. From 300 inches per second, the
	// handbrake must leave 180 or less and coasting at least 240. The lower bound of 0 also rules
	// out rolling backwards, as the speed is signed.
	struct HandbrakeCase
	{
		bool m_bHandbrake;
		float m_flMinShare;
		float m_flMaxShare;
	};
	// The share of the speed left after 1.5 s.
	const HandbrakeCase cases[] = {{true, 0.0f, 0.6f}, {false, 0.8f, 1.0f}};
	for (const HandbrakeCase &c : cases)
	{
		m_pEnvironment = NewEnvironment();
		Road(m_pEnvironment);
		IPhysicsVehicleController *pVehicle = Buggy();
		ASSERT_NE(pVehicle, nullptr);
		Drive(pVehicle, Throttle(1.0f), 120);
		const float speed = pVehicle->GetOperatingState().speed;
		// The throttle is released in both cases, which leaves the handbrake as the one difference
		// between them.
		vehiclecontrols_t controls;
		controls.handbrake = c.m_bHandbrake;
		Drive(pVehicle, controls, 100);
		const float share = pVehicle->GetOperatingState().speed / speed;
		EXPECT_GE(share, c.m_flMinShare) << c.m_bHandbrake;
		EXPECT_LE(share, c.m_flMaxShare) << c.m_bHandbrake;
	}
}

TEST_F(QPhysicsVehicleScene, NewParametersLayTheWheelsOutAgain)
{
	Road(m_pEnvironment);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	physvehicledesc_t trike = m_Buggy;
	trike.wheelsPerAxle = 1;
	trike.axleCount = 3;
	// The third axle starts as a copy of the second, so that it has a usable wheel and suspension.
	// Setting the offset alone would leave the rest at its defaults.
	trike.axles[2] = trike.axles[1];
	trike.axles[2].offset = Vector(0, -20, 0);
	// No tick follows before the wheels are read, so SetParameters itself must have placed them
	// anew.
	ASSERT_TRUE(pVehicle->SetParameters(trike));
	EXPECT_EQ(pVehicle->GetParameters().axleCount, 3);
	ASSERT_EQ(pVehicle->GetWheelCount(), 3);
	const float expectedY[3] = {50.0f, -50.0f, -20.0f};
	for (int i = 0; i < 3; ++i)
	{
		Vector centre;
		ASSERT_TRUE(pVehicle->GetWheelPlacement(i, &centre, nullptr));
		EXPECT_NEAR(centre.y, expectedY[i], 1.0f) << i;
		// With one wheel per axle, the wheel stands on the centre line and not 34 inches to a
		// side.
		EXPECT_NEAR(centre.x, 0.0f, 1.0f) << i;
	}
	// Wheel 3 existed before the change and must be gone now.
	EXPECT_FALSE(pVehicle->GetWheelPlacement(3, nullptr, nullptr));
}

TEST_F(QPhysicsVehicleScene, NonFiniteControlsAreRefusedAndTheLastOnesKept)
{
	Road(m_pEnvironment);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	// Gives the controller known good controls to fall back on. The values differ from each other
	// and from zero, so a reset or a mix-up would show.
	pVehicle->Step(TICK, Throttle(0.5f, 0.25f));
	vehiclecontrols_t bad = Throttle(NAN);
	bad.steering = INFINITY;
	// Captures from here on, so that just the refused step can have written the message.
	testsupport::CSpewCapture spew;
	pVehicle->Step(TICK, bad);
	EXPECT_NE(spew.Text().find("non-finite vehicle controls"), std::string::npos);
	EXPECT_EQ(pVehicle->GetControls().throttle, 0.5f);
	EXPECT_EQ(pVehicle->GetControls().steering, 0.25f);
	// One tick is simulated because a NaN that had slipped into the forces would reach the body's
	// position here.
	m_pEnvironment->Simulate(TICK);
	EXPECT_TRUE(std::isfinite(Origin(pVehicle->GetBody()).x));
}

TEST_F(QPhysicsVehicleScene, ADisabledEngineGivesNoDriveUntilEnabledAgain)
{
	Road(m_pEnvironment);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	pVehicle->SetEngineDisabled(true);
	EXPECT_TRUE(pVehicle->IsEngineDisabled());
	const Vector start = Origin(pVehicle->GetBody());
	vehiclecontrols_t full = Throttle(1.0f);
	// Boost is asked for together with full throttle, as it must not get round the disabled engine
	// either.
	full.boost = 1.0f;
	Drive(pVehicle, full, 120);
	EXPECT_LT((Origin(pVehicle->GetBody()) - start).Length(), 2.0f);
	EXPECT_LT(std::fabs(pVehicle->GetOperatingState().speed), 2.0f);
	EXPECT_FALSE(pVehicle->GetOperatingState().isBoosting);
	// The same vehicle goes on, which shows that disabling leaves nothing behind that would hold
	// it back.
	pVehicle->SetEngineDisabled(false);
	Drive(pVehicle, Throttle(1.0f), 120);
	EXPECT_GT(Origin(pVehicle->GetBody()).y - start.y, 60.0f);
}

TEST_F(QPhysicsVehicleScene, ABoostRaisesTheSpeedForItsDurationThenWaitsItsDelay)
{
	Road(m_pEnvironment);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	vehiclecontrols_t boosted = Throttle(1.0f);
	boosted.boost = 1.0f;
	Drive(pVehicle, boosted, 2);
	// Kept across the next Drive. The checks after it read the new values through this same
	// reference.
	const vehicleoperating_t &state = pVehicle->GetOperatingState();
	EXPECT_TRUE(state.isBoosting);
	// The buggy's boost lasts 1 s and may start again 15 s after it ended.
	EXPECT_GT(state.boostDelay, 15.0f);
	// Together with the first two this makes 72 ticks. At the 1.5 s per 100 ticks used for the
	// handbrake that is 1.08 s, just past the boost's 1 s. The delay counts the boost itself too:
	// it starts near 16 and is now about 14.9.
	Drive(pVehicle, boosted, 70);
	EXPECT_FALSE(state.isBoosting);
	EXPECT_LE(state.boostDelay, 15.0f);
	EXPECT_LT(state.boostTimeLeft, 100);
}

// A game whose world is the plane z = 0, telling how often it was asked.
class CFlatGroundTrace final : public IPhysicsGameTrace
{
public:
	// Intersects the ray with the plane z = 0. A ray from z = 20 with a delta of -30 ends at -10,
	// so the fraction is 20 / 30 and the hit lies at z = 0.
	void TraceRay(const raydesc_t &ray, void *pIgnoreEntity, traceresult_t *pTrace) override
	{
		++m_nRays;
		m_pIgnored = pIgnoreEntity;
		const float startZ = ray.m_vecStart.z;
		const float endZ = startZ + ray.m_vecDelta.z;
		// A ray that starts below the ground or ends above it hits nothing. The result is then
		// left as the caller prepared it.
		if (startZ < 0.0f || endZ > 0.0f)
			return;
		pTrace->m_flFraction = startZ / (startZ - endZ);
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * pTrace->m_flFraction;
		pTrace->m_Plane.m_vecNormal = Vector(0, 0, 1);
		// Differs from the 0 that the floor body gives, so the test can tell that the surface came
		// from this trace.
		pTrace->m_nSurfaceProps = 3;
	}
	void TraceRayWithFluids(const raydesc_t &ray, void *pIgnoreEntity, traceresult_t *pTrace) override
	{
		// This world has no fluids, so both kinds of trace give the same hit and count alike.
		TraceRay(ray, pIgnoreEntity, pTrace);
	}
	bool IsPointInFluid(const Vector &) override { return false; }

	int m_nRays = 0;
	// The entity passed with the latest ray.
	void *m_pIgnored = nullptr;
};

TEST_F(QPhysicsVehicleScene, WheelRaysGoThroughTheGamesTraceWhenGiven)
{
	// No floor body: only the game's ground holds the wheels up.
	CFlatGroundTrace ground;
	// Just its address matters: it stands for the game entity, and the trace must be handed the
	// same pointer back.
	int owner = 0;
	IPhysicsObject *pBody = BuggyBody(Vector(0, 0, 26), QAngle(0, 0, 0));
	pBody->SetGameData(&owner);
	IPhysicsVehicleController *pVehicle = m_pEnvironment->CreateVehicleController(pBody, m_Buggy, 1, &ground);
	ASSERT_NE(pVehicle, nullptr);
	Drive(pVehicle, vehiclecontrols_t{}, 60);
	// At least one ray per wheel and tick: 4 * 60 = 240.
	EXPECT_GE(ground.m_nRays, 4 * 60);
	EXPECT_EQ(ground.m_pIgnored, &owner) << "the vehicle's own entity is skipped";
	EXPECT_NEAR(Origin(pBody).z, 20.0f, 6.0f);
	int surface = -1;
	ASSERT_TRUE(pVehicle->GetWheelContact(0, nullptr, &surface));
	EXPECT_EQ(surface, 3);
}

TEST_F(QPhysicsVehicleScene, BadScriptsAreRefusedWithAMessage)
{
	const char *const scripts[] = {
		"vehicle { wheelsperaxle 9 axle { wheel { radius 12 } } }",
		"vehicle { axle { wheel { radius twelve } } }",
		"vehicle { engine { horsepower 100 }",
	};
	for (const char *pszScript : scripts)
	{
		physvehicledesc_t vehicle;
		std::vector<std::string> messages;
		EXPECT_FALSE(ReadVehicleScript(pszScript, vehicle, &messages)) << pszScript;
		// One mistake must give one message, without others following from it.
		ASSERT_EQ(messages.size(), 1u) << pszScript;
		EXPECT_NE(messages[0].find("scripts/vehicles/test.txt:1:"), std::string::npos) << messages[0];
	}
}

TEST_F(QPhysicsVehicleScene, ParametersAControllerCannotUseAreRefusedWithAMessage)
{
	// m_pBreak spoils a copy of the good parameters in one place. m_pszMessage is a word that the
	// refusal must contain, so that it points at the part that was wrong.
	struct BadCase
	{
		const char *m_pszWhat;
		void (*m_pBreak)(physvehicledesc_t &);
		const char *m_pszMessage;
	};
	const BadCase cases[] = {
		{"no axles", [](physvehicledesc_t &v) { v.axleCount = 0; }, "axles"},
		{"a flat wheel", [](physvehicledesc_t &v) { v.axles[1].wheel.radius = 0.0f; }, "radius"},
		{"no spring", [](physvehicledesc_t &v) { v.axles[0].suspension.travel = 0.0f; }, "suspension"},
		{"no top speed", [](physvehicledesc_t &v) { v.engine.maxSpeed = NAN; }, "engine"},
		{"a gear of 0", [](physvehicledesc_t &v) { v.engine.gearRatio[1] = 0.0f; }, "gear"},
	};
	IPhysicsObject *pBody = BuggyBody(Vector(0, 0, 26), QAngle(0, 0, 0));
	IPhysicsVehicleController *pGood = m_pEnvironment->CreateVehicleController(pBody, m_Buggy, 1, nullptr);
	ASSERT_NE(pGood, nullptr);
	for (const BadCase &c : cases)
	{
		physvehicledesc_t vehicle = m_Buggy;
		c.m_pBreak(vehicle);
		testsupport::CSpewCapture spew;
		EXPECT_EQ(m_pEnvironment->CreateVehicleController(pBody, vehicle, 1, nullptr), nullptr) << c.m_pszWhat;
		EXPECT_FALSE(pGood->SetParameters(vehicle)) << c.m_pszWhat;
		// The refused creation and the refused change each write one line, which makes two.
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "\n"), 2) << spew.Text();
		EXPECT_NE(spew.Text().find(c.m_pszMessage), std::string::npos) << spew.Text();
	}
	EXPECT_EQ(pGood->GetWheelCount(), 4) << "a refused change keeps the wheels";
	testsupport::CSpewCapture spew;
	// A static floor and a null body are both refused, even with good parameters.
	EXPECT_EQ(m_pEnvironment->CreateVehicleController(Floor(m_pEnvironment), m_Buggy, 1, nullptr), nullptr);
	EXPECT_EQ(m_pEnvironment->CreateVehicleController(nullptr, m_Buggy, 1, nullptr), nullptr);
	EXPECT_NE(spew.Text().find("moveable body"), std::string::npos);
}

TEST_F(QPhysicsVehicleScene, ADriverKeepsTheBodyAwakeAndLeavingLetsItSleep)
{
	Road(m_pEnvironment);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	pVehicle->DriverEntered();
	EXPECT_TRUE(pVehicle->HasDriver());
	// The same 400 idle ticks are run with and without a driver, so the difference in sleeping
	// comes from the driver alone.
	Drive(pVehicle, vehiclecontrols_t{}, 400);
	EXPECT_FALSE(pVehicle->GetBody()->IsAsleep());
	pVehicle->DriverLeft();
	EXPECT_FALSE(pVehicle->HasDriver());
	Drive(pVehicle, vehiclecontrols_t{}, 400);
	EXPECT_TRUE(pVehicle->GetBody()->IsAsleep());
	Drive(pVehicle, Throttle(1.0f), 60);
	EXPECT_FALSE(pVehicle->GetBody()->IsAsleep()) << "the throttle wakes it";
}

TEST_F(QPhysicsVehicleScene, TheControllerOutlivesItsBodyHarmlessly)
{
	Road(m_pEnvironment);
	IPhysicsVehicleController *pVehicle = Buggy();
	ASSERT_NE(pVehicle, nullptr);
	// The body is destroyed while its controller still exists. From then on the controller must
	// report a null body, bear being stepped, and answer no wheel contact.
	m_pEnvironment->DestroyObject(pVehicle->GetBody());
	EXPECT_EQ(pVehicle->GetBody(), nullptr);
	Drive(pVehicle, Throttle(1.0f), 10);
	EXPECT_FALSE(pVehicle->GetWheelContact(0, nullptr, nullptr));
	// The controller is not destroyed along with its body and has to be given back separately. The
	// tick after it runs the world with both gone.
	m_pEnvironment->DestroyVehicleController(pVehicle);
	m_pEnvironment->Simulate(TICK);
}

// One wheel as its record in the controller holds it: the centre and roll of
// its full placement, and its contact point when it touches.
struct WheelFromRecord
{
	Vector m_Centre;
	float m_flRoll = 0.0f;
	bool m_bTouching = false;
	// Filled just when m_bTouching is true.
	Vector m_Contact;
};

// Read through the saved state, which copies each wheel's record as it is.
std::vector<WheelFromRecord> WheelsFromRecords(IPhysicsVehicleController *pVehicle)
{
	VehicleSaveState_t state;
	// The cast relies on the environment's controllers being CPhysicsVehicleController objects, as
	// the interface offers no access to the saved state.
	static_cast<CPhysicsVehicleController *>(pVehicle)->CaptureSaveState(state);
	std::vector<WheelFromRecord> wheels;
	for (const VehicleWheelSaveState_t &saved : state.wheels)
	{
		// The saved frame has its axle column turned over; the record's has not.
		btMatrix3x3 basis = saved.worldTransform.getBasis();
		// Negating column 0 again undoes the turn, so an entry saved as -0.5 becomes 0.5. Without
		// this the angles, and so the roll, would not match what the reads give.
		for (int row = 0; row < 3; ++row)
			basis[row][0] = -basis[row][0];
		WheelFromRecord wheel;
		QAngle angles;
		TransformToPlacement(btTransform(basis, saved.worldTransform.getOrigin()), &wheel.m_Centre, &angles);
		wheel.m_flRoll = angles.z;
		wheel.m_bTouching = saved.inContact;
		if (saved.inContact)
			wheel.m_Contact = MetresToInches(saved.contactPoint);
		wheels.push_back(wheel);
	}
	return wheels;
}

// Stricter than ==, which takes 0.0 and -0.0 as equal although their sign bits differ. A NaN, on
// the other hand, matches itself here when the bits agree.
bool SameBits(float a, float b)
{
	return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool SameBits(const Vector &a, const Vector &b)
{
	return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// Every wheel read, one wheel at a time and all at once, gives the records' values bit for bit.
void ExpectReadsAreTheRecords(IPhysicsVehicleController *pVehicle, const std::string &what)
{
	// The most wheels the limits allow, so the arrays fit any vehicle. Vehicles with fewer wheels
	// are thereby asked for more than they have.
	constexpr int ASKED = PHYS_VEHICLE_MAX_AXLES * PHYS_VEHICLE_MAX_WHEELS_PER_AXLE;
	const std::vector<WheelFromRecord> records = WheelsFromRecords(pVehicle);
	const int wheels = static_cast<int>(records.size());
	// A failed ASSERT leaves this function alone. The calling test goes on.
	ASSERT_EQ(pVehicle->GetWheelCount(), wheels) << what;
	Vector centres[ASKED];
	float rolls[ASKED];
	Vector contacts[ASKED];
	ASSERT_EQ(pVehicle->GetWheelCentresAndRolls(centres, rolls, ASKED), (1u << wheels) - 1u) << what;
	const unsigned int touching = pVehicle->GetWheelContacts(contacts, ASKED);
	for (int i = 0; i < wheels; ++i)
	{
		const WheelFromRecord &record = records[static_cast<size_t>(i)];
		Vector centre, contact;
		float roll = 0.0f;
		ASSERT_TRUE(pVehicle->GetWheelCentreAndRoll(i, &centre, &roll)) << what << ", wheel " << i;
		EXPECT_TRUE(SameBits(centres[i], record.m_Centre) && SameBits(centre, record.m_Centre))
			<< what << ", wheel " << i;
		EXPECT_TRUE(SameBits(rolls[i], record.m_flRoll) && SameBits(roll, record.m_flRoll))
			<< what << ", wheel " << i;
		EXPECT_EQ((touching >> i) & 1u, record.m_bTouching ? 1u : 0u) << what << ", wheel " << i;
		EXPECT_EQ(pVehicle->GetWheelContact(i, &contact, nullptr), record.m_bTouching) << what << ", wheel " << i;
		// Without contact there is no point to compare, and the array entry may never have been
		// written.
		if (record.m_bTouching)
		{
			EXPECT_TRUE(SameBits(contacts[i], record.m_Contact) && SameBits(contact, record.m_Contact))
				<< what << ", wheel " << i;
		}
	}
	// No bit may be set for a wheel that does not exist.
	EXPECT_EQ(touching >> wheels, 0u) << what;
}

TEST_F(QPhysicsVehicleScene, TheWheelReadsAreTheWheelRecordsInEverySituation)
{
	physvehicledesc_t trike = m_Buggy;
	trike.wheelsPerAxle = 1;
	trike.axleCount = 3;
	trike.axles[2] = trike.axles[1];
	trike.axles[2].offset = Vector(0, -20, 0);
	physvehicledesc_t sixWheels = m_Buggy;
	sixWheels.axleCount = 3;
	// The rear axle is copied to the third place before the second is moved to the middle. In the
	// other order both would stand at y = 0.
	sixWheels.axles[2] = sixWheels.axles[1];
	sixWheels.axles[1].offset = Vector(0, 0, 0);
	// Drives the vehicle, comparing after every tick.
	const auto drive = [this](IPhysicsVehicleController *pVehicle, const vehiclecontrols_t &controls, int ticks,
							  const std::string &what) {
		for (int i = 0; i < ticks; ++i)
		{
			Drive(pVehicle, controls, 1);
			ExpectReadsAreTheRecords(pVehicle, what + ", tick " + std::to_string(i));
		}
	};
	// The situations are std::function because most of them capture the locals above. The
	// parameter pointers also refer to those locals, which outlive the loop.
	struct Case
	{
		const char *m_pszWhat;
		const physvehicledesc_t *m_pParameters;
		std::function<void(IPhysicsVehicleController *, const std::string &)> m_Situation;
	};
	const Case cases[] = {
		{"before the first step", &m_Buggy, [](IPhysicsVehicleController *, const std::string &) {}},
		{"settling on the road", &m_Buggy,
		 [&](IPhysicsVehicleController *pVehicle, const std::string &what) {
			 drive(pVehicle, vehiclecontrols_t{}, 60, what);
		 }},
		{"turning under throttle", &m_Buggy,
		 [&](IPhysicsVehicleController *pVehicle, const std::string &what) {
			 Drive(pVehicle, vehiclecontrols_t{}, 60);
			 drive(pVehicle, Throttle(0.8f, 1.0f), 60, what);
		 }},
		{"the body teleported", &m_Buggy,
		 [&](IPhysicsVehicleController *pVehicle, const std::string &what) {
			 Drive(pVehicle, Throttle(0.5f), 30);
			 pVehicle->GetBody()->SetPosition(Vector(200, 300, 60), QAngle(10, 30, 20), true);
			 // The reads and the records must already agree right after the teleport, before a
			 // step has had the chance to refresh either.
			 ExpectReadsAreTheRecords(pVehicle, what + ", before a step");
			 drive(pVehicle, Throttle(0.5f), 5, what);
		 }},
		{"in the air", &m_Buggy,
		 [&](IPhysicsVehicleController *pVehicle, const std::string &what) {
			 Drive(pVehicle, vehiclecontrols_t{}, 30);
			 pVehicle->GetBody()->SetPosition(Vector(0, 0, 2000), QAngle(0, 0, 0), true);
			 drive(pVehicle, Throttle(1.0f), 5, what);
		 }},
		{"asleep", &m_Buggy,
		 [&](IPhysicsVehicleController *pVehicle, const std::string &what) {
			 Drive(pVehicle, vehiclecontrols_t{}, 460);
			 // Makes sure the case tests what it says: were the body still awake, the comparisons
			 // would pass without covering sleep.
			 ASSERT_TRUE(pVehicle->GetBody()->IsAsleep()) << what;
			 drive(pVehicle, vehiclecontrols_t{}, 3, what);
		 }},
		{"the engine off", &m_Buggy,
		 [&](IPhysicsVehicleController *pVehicle, const std::string &what) {
			 pVehicle->SetEngineDisabled(true);
			 drive(pVehicle, Throttle(1.0f, -0.5f), 30, what);
		 }},
		{"restored to an earlier state", &m_Buggy,
		 [&](IPhysicsVehicleController *pVehicle, const std::string &what) {
			 Drive(pVehicle, Throttle(1.0f), 40);
			 auto *pController = static_cast<CPhysicsVehicleController *>(pVehicle);
			 VehicleSaveState_t earlier;
			 pController->CaptureSaveState(earlier);
			 const std::vector<WheelFromRecord> before = WheelsFromRecords(pVehicle);
			 // Steers away from the captured state, so that restoring it has something to change.
			 Drive(pVehicle, Throttle(1.0f, 1.0f), 20);
			 ASSERT_TRUE(pController->ApplySaveState(earlier)) << what;
			 // Shows that the state really went back. The comparison after it would also pass if
			 // nothing had been restored, since it sets reads against current records.
			 ASSERT_TRUE(SameBits(WheelsFromRecords(pVehicle)[0].m_Centre, before[0].m_Centre)) << what;
			 ExpectReadsAreTheRecords(pVehicle, what + ", before a step");
			 drive(pVehicle, Throttle(1.0f), 3, what);
		 }},
		{"new parameters", &m_Buggy,
		 [&](IPhysicsVehicleController *pVehicle, const std::string &what) {
			 Drive(pVehicle, Throttle(1.0f), 20);
			 // Goes from four wheels to three on a living controller, so entries of the old layout
			 // must not show up in the reads.
			 ASSERT_TRUE(pVehicle->SetParameters(trike)) << what;
			 ExpectReadsAreTheRecords(pVehicle, what + ", before a step");
			 drive(pVehicle, Throttle(1.0f), 10, what);
		 }},
		{"three wheels", &trike,
		 [&](IPhysicsVehicleController *pVehicle, const std::string &what) {
			 drive(pVehicle, Throttle(1.0f, 0.5f), 30, what);
		 }},
		{"six wheels", &sixWheels,
		 [&](IPhysicsVehicleController *pVehicle, const std::string &what) {
			 drive(pVehicle, Throttle(1.0f, 0.5f), 30, what);
		 }},
	};
	for (const Case &c : cases)
	{
		m_pEnvironment = NewEnvironment();
		Road(m_pEnvironment);
		// Not done through Buggy, whose settling ticks would spoil the case before the first step.
		IPhysicsObject *pBody = BuggyBody(Vector(0, 0, 26), QAngle(0, 0, 0));
		IPhysicsVehicleController *pVehicle =
			m_pEnvironment->CreateVehicleController(pBody, *c.m_pParameters, 1, nullptr);
		ASSERT_NE(pVehicle, nullptr) << c.m_pszWhat;
		c.m_Situation(pVehicle, c.m_pszWhat);
		// The one check for the case before the first step, and a last look after the others.
		ExpectReadsAreTheRecords(pVehicle, c.m_pszWhat);
	}
}
} // namespace
