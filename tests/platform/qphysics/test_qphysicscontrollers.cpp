// Scenes of the environment's controllers: motion handlers and what each of
// their result codes does to a body (a push cancelling gravity holds even a
// damped body still), shadows driven toward a target within
// their speed limits, and bodies floating or sinking in a fluid.
#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicskeys.h"
#include "qphysicsscene.h"

#include <cmath>

namespace
{
using QPhysicsControllerTest = CQPhysicsScene;

// Answers every body with the same code and vectors and notes each call.
class CFixedMotion final : public IMotionEvent
{
public:
	// The result code and both vectors are fixed for the handler's life, so the velocity a body
	// should end up with can be worked out before the run.
	CFixedMotion(MotionResult result, const Vector &linear, const AngularImpulse &angular)
		: m_Result(result), m_vecLinear(linear), m_vecAngular(angular)
	{
	}
	// Noting the calls lets a test check who was asked and how often. m_Calls grows by one per
	// call, while m_pController and m_flDeltaTime keep just the last call's values.
	MotionResult Simulate(IPhysicsMotionController *pController, IPhysicsObject *pObject, float deltaTime,
						  Vector &linear, AngularImpulse &angular) override
	{
		m_Calls.push_back(pObject);
		m_pController = pController;
		m_flDeltaTime = deltaTime;
		linear = m_vecLinear;
		angular = m_vecAngular;
		if (m_pLog)
			m_pLog->push_back(m_nTag);
		return m_Result;
	}

	MotionResult m_Result;
	Vector m_vecLinear;
	AngularImpulse m_vecAngular;
	std::vector<IPhysicsObject *> m_Calls;
	IPhysicsMotionController *m_pController = nullptr;
	float m_flDeltaTime = 0.0f;
	// Two handlers may point at one list, so their tags land in it in the order the calls were
	// made. Null means no log.
	std::vector<int> *m_pLog = nullptr;
	int m_nTag = 0;
};

// The tolerance is absolute and applies to each component on its own, so stray motion along an
// axis expected to be zero fails too.
void ExpectVectorNear(const Vector &actual, const Vector &expected, float tolerance, const char *pszWhat)
{
	EXPECT_NEAR(actual.x, expected.x, tolerance) << pszWhat;
	EXPECT_NEAR(actual.y, expected.y, tolerance) << pszWhat;
	EXPECT_NEAR(actual.z, expected.z, tolerance) << pszWhat;
}

// Gravity is off, so the handler's answer alone moves the body. An acceleration of 100 over 0.3 s
// should give 30 units/s, while a force of 100 on the 10 kg cube should give a tenth of that, 3
// units/s.
TEST_F(QPhysicsControllerTest, EachMotionResultChangesTheBodysVelocityAsItSays)
{
	// A body turned 90 degrees of yaw: its own x axis is the world's y axis.
	// Pushed along its x axis and turned about it for 20 substeps (0.3 s).
	const Vector linear(100, 0, 0);
	// The spin is about the same axis as the push. Turning about its own x axis leaves that axis
	// in place, so a push given in body space keeps pointing along world y through all 20
	// substeps.
	const AngularImpulse angular(90, 0, 0);
	constexpr int TICKS = 20;
	constexpr float SECONDS = TICKS * TICK;
	struct Case
	{
		MotionResult m_Result;
		// Whether the vectors are forces, and whether they are in world space.
		bool m_bForce;
		bool m_bWorld;
	};
	const Case cases[] = {
		{MOTION_RESULT_NONE, false, false},
		{MOTION_RESULT_LOCAL_ACCELERATION, false, false},
		{MOTION_RESULT_LOCAL_FORCE, true, false},
		{MOTION_RESULT_WORLD_ACCELERATION, false, true},
		{MOTION_RESULT_WORLD_FORCE, true, true},
	};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		pEnvironment->SetGravity(Vector(0, 0, 0));
		IPhysicsObject *pBox = Cube(pEnvironment, 8, Vector(0, 0, 100), QAngle(0, 90, 0));
		CFixedMotion handler(c.m_Result, linear, angular);
		IPhysicsMotionController *pController = pEnvironment->CreateMotionController(&handler);
		pController->AttachObject(pBox, true);
		Run(pEnvironment, TICKS);

		// The x inertia serves for the world-space spin as well, although that one turns the body
		// about another of its own axes, because a cube's inertia is the same about each of them.
		const float inertia = pBox->GetInertia().x;
		const float linearScale = c.m_Result == MOTION_RESULT_NONE ? 0.0f : (c.m_bForce ? 1.0f / 10.0f : 1.0f);
		const float angularScale = c.m_Result == MOTION_RESULT_NONE ? 0.0f : (c.m_bForce ? 1.0f / inertia : 1.0f);
		// One direction is expected of both push and spin, so GetVelocity has to report the spin
		// in world axes, as it does the velocity.
		const Vector direction = c.m_bWorld ? Vector(1, 0, 0) : Vector(0, 1, 0);
		Vector velocity;
		AngularImpulse rotation;
		pBox->GetVelocity(&velocity, &rotation);
		SCOPED_TRACE(static_cast<int>(c.m_Result));
		// The tolerance is 2 percent of the unscaled acceleration result, 0.6 units/s here and
		// 0.54 degrees/s for the spin, and stays the same for the force cases.
		ExpectVectorNear(velocity, direction * (100.0f * linearScale * SECONDS), 0.02f * 100.0f * SECONDS, "linear");
		ExpectVectorNear(rotation, direction * (90.0f * angularScale * SECONDS), 0.02f * 90.0f * SECONDS, "angular");
		EXPECT_EQ(handler.m_Calls.size(), static_cast<size_t>(TICKS)) << "once per substep";
		EXPECT_EQ(handler.m_pController, pController);
		EXPECT_FLOAT_EQ(handler.m_flDeltaTime, TICK);
	}
}

TEST_F(QPhysicsControllerTest, AnAccelerationCancellingGravityHoldsADampedBodyStill)
{
	physobjectdesc_t params;
	params.mass = 10.0f;
	params.damping = 0.5f;
	IPhysicsObject *pBox = m_pEnvironment->CreatePolyObject(Box(Vector(-8, -8, -8), Vector(8, 8, 8)), Vector(0, 0, 100),
															QAngle(0, 0, 0), &params, false);
	// A body made straight from CreatePolyObject starts asleep, and a sleeping body's controller
	// is not asked about it, so without this the box would hold still for the wrong reason.
	pBox->Wake();
	CFixedMotion handler(MOTION_RESULT_WORLD_ACCELERATION, Vector(0, 0, GRAVITY), AngularImpulse(0, 0, 0));
	m_pEnvironment->CreateMotionController(&handler)->AttachObject(pBox, true);
	Run(m_pEnvironment, 200);
	Vector velocity;
	pBox->GetVelocity(&velocity, nullptr);
	EXPECT_NEAR(velocity.z, 0.0f, 1e-3f);
	EXPECT_NEAR(Origin(pBox).z, 100.0f, 1e-3f);
}

TEST_F(QPhysicsControllerTest, OnlyAttachedAwakeBodiesAreAskedAndOnlyOnce)
{
	// Without gravity and with 100 units between the cubes, nothing falls or touches, so no
	// contact can wake the sleeping one.
	m_pEnvironment->SetGravity(Vector(0, 0, 0));
	IPhysicsObject *pAwake = Cube(m_pEnvironment, 8, Vector(0, 0, 0), QAngle(0, 0, 0));
	IPhysicsObject *pAsleep = Cube(m_pEnvironment, 8, Vector(100, 0, 0), QAngle(0, 0, 0));
	IPhysicsObject *pGone = Cube(m_pEnvironment, 8, Vector(200, 0, 0), QAngle(0, 0, 0));
	pAsleep->Sleep();
	CFixedMotion handler(MOTION_RESULT_NONE, Vector(0, 0, 0), AngularImpulse(0, 0, 0));
	IPhysicsMotionController *pController = m_pEnvironment->CreateMotionController(&handler);
	for (IPhysicsObject *pObject : {pAwake, pAwake, pAsleep, pGone})
		pController->AttachObject(pObject, true);
	// Four attachments leave three bodies, because the second one of pAwake is dropped by the
	// check asked for with true.
	ASSERT_EQ(pController->CountObjects(), 3) << "the already-attached check";
	m_pEnvironment->DestroyObject(pGone);
	EXPECT_EQ(pController->CountObjects(), 2) << "a destroyed body is let go";
	Run(m_pEnvironment, 3);
	// Three substeps give three calls, each for pAwake: the sleeper is passed over although it is
	// still attached, and the double attachment does not double the calls.
	EXPECT_EQ(handler.m_Calls, std::vector<IPhysicsObject *>(3, pAwake));

	handler.m_Calls.clear();
	// Waking goes through the controller, so it reaches the attached sleeper. With pAwake then
	// detached, the one call of the next substep can come from pAsleep alone.
	pController->WakeObjects();
	EXPECT_FALSE(pAsleep->IsAsleep());
	pController->DetachObject(pAwake);
	Run(m_pEnvironment, 1);
	EXPECT_EQ(handler.m_Calls, std::vector<IPhysicsObject *>(1, pAsleep));

	handler.m_Calls.clear();
	pController->SetEventHandler(nullptr);
	Run(m_pEnvironment, 1);
	EXPECT_TRUE(handler.m_Calls.empty()) << "no handler, nothing asked";
	m_pEnvironment->DestroyMotionController(pController);
	m_pEnvironment->DestroyMotionController(pController);
}

// The tags equal the priorities, so the shared log reads as the order of priorities run: 2 then 0
// in each of the two substeps.
TEST_F(QPhysicsControllerTest, ControllersOfHigherPriorityRunFirst)
{
	IPhysicsObject *pBox = Cube(m_pEnvironment, 8, Vector(0, 0, 100), QAngle(0, 0, 0));
	std::vector<int> order;
	CFixedMotion low(MOTION_RESULT_NONE, Vector(0, 0, 0), AngularImpulse(0, 0, 0));
	CFixedMotion high(MOTION_RESULT_NONE, Vector(0, 0, 0), AngularImpulse(0, 0, 0));
	low.m_pLog = high.m_pLog = &order;
	low.m_nTag = 0;
	high.m_nTag = 2;
	IPhysicsMotionController *pLow = m_pEnvironment->CreateMotionController(&low);
	IPhysicsMotionController *pHigh = m_pEnvironment->CreateMotionController(&high);
	pLow->AttachObject(pBox, false);
	pHigh->AttachObject(pBox, false);
	// The priority is raised after the body is attached, and on the controller that was made
	// second, so neither creation order nor the order of attaching can produce the expected log.
	pHigh->SetPriority(2);
	EXPECT_EQ(pHigh->GetPriority(), 2);
	EXPECT_EQ(pLow->GetPriority(), 0);
	Run(m_pEnvironment, 2);
	EXPECT_EQ(order, (std::vector<int>{2, 0, 2, 0}));
}

// A body resting on the floor sleeps in time; one a controller answers every
// substep stays awake, even when the answer is no push at all.
TEST_F(QPhysicsControllerTest, ABodyAControllerAnswersEverySubstepStaysAwake)
{
	// The unpushed pass is the control: it shows that 400 substeps (6 s) are enough for this box
	// to fall asleep, so staying awake in the second pass is down to the controller.
	for (const bool bPushed : {false, true})
	{
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		Floor(pEnvironment);
		IPhysicsObject *pBox = Cube(pEnvironment, 8, Vector(0, 0, 8), QAngle(0, 0, 0));
		CFixedMotion handler(MOTION_RESULT_WORLD_ACCELERATION, Vector(0, 0, 0), AngularImpulse(0, 0, 0));
		if (bPushed)
			pEnvironment->CreateMotionController(&handler)->AttachObject(pBox, true);
		Run(pEnvironment, 400);
		SCOPED_TRACE(bPushed ? "pushed" : "left alone");
		EXPECT_EQ(pBox->IsAsleep(), !bPushed);
		EXPECT_NEAR(Origin(pBox).z, 8.0f, 0.5f);
	}
}

// A shadow controller's body, under gravity, led to targets it may reach only
// within its speed limits.
TEST_F(QPhysicsControllerTest, AShadowReachesItsTargetWithinItsSpeedLimits)
{
	struct Case
	{
		Vector m_vecTarget;
		QAngle m_angTarget;
		bool m_bTranslate;
		bool m_bRotate;
	};
	const Case cases[] = {
		{Vector(200, 0, 0), QAngle(0, 0, 0), true, false},
		{Vector(-60, 80, 120), QAngle(0, 0, 0), true, false},
		{Vector(0, 0, 0), QAngle(0, 90, 0), false, true},
		{Vector(100, 100, 0), QAngle(30, -45, 0), true, true},
	};
	// At these limits the longest move, 200 units, takes 2 s and the 90 degree turn 1.5 s, so the
	// 300 substeps (4.5 s) below leave time to arrive and settle.
	constexpr float MAX_SPEED = 100.0f;
	constexpr float MAX_ANGULAR_SPEED = 60.0f;
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		IPhysicsObject *pBox = Cube(pEnvironment, 8, Vector(0, 0, 0), QAngle(0, 0, 0));
		IPhysicsShadowController *pShadow = pEnvironment->CreateShadowController(pBox, c.m_bTranslate, c.m_bRotate);
		ASSERT_NE(pShadow, nullptr);
		EXPECT_EQ(pShadow->GetObject(), pBox);
		EXPECT_EQ(pBox->GetShadowController(), pShadow);
		pShadow->SetMaxSpeed(MAX_SPEED, MAX_ANGULAR_SPEED);
		// The target is given once, before the run, so the shadow has to keep steering toward it
		// on its own in the substeps that follow.
		pShadow->Update(c.m_vecTarget, c.m_angTarget, 0.1f);
		float fastest = 0.0f;
		float fastestTurn = 0.0f;
		for (int tick = 0; tick < 300; ++tick)
		{
			Run(pEnvironment, 1);
			Vector velocity;
			AngularImpulse rotation;
			pBox->GetVelocity(&velocity, &rotation);
			// The peak is taken over every substep, because the speed at the end says nothing
			// about a burst on the way.
			fastest = std::max(fastest, velocity.Length());
			fastestTurn = std::max(fastestTurn, rotation.Length());
		}
		SCOPED_TRACE(testing::Message() << c.m_vecTarget.x << " " << c.m_vecTarget.y << " " << c.m_vecTarget.z);
		Vector origin;
		QAngle angles;
		pBox->GetPosition(&origin, &angles);
		// A shadow that may not move leaves its body to fall; one that may not
		// turn leaves its body's angles alone.
		if (c.m_bTranslate)
		{
			ExpectVectorNear(origin, c.m_vecTarget, 1.0f, "position");
			// Speed is checked just for shadows that may move: in the turning case the body falls
			// freely and would pass 2000 units/s within the 4.5 s.
			EXPECT_LE(fastest, MAX_SPEED + 1.0f);
		}
		EXPECT_NEAR(angles.x, c.m_angTarget.x, 1.0f);
		EXPECT_NEAR(angles.y, c.m_angTarget.y, 1.0f);
		EXPECT_NEAR(angles.z, c.m_angTarget.z, 1.0f);
		EXPECT_LE(fastestTurn, MAX_ANGULAR_SPEED + 1.0f);
		Vector target;
		pShadow->GetTargetPosition(&target, nullptr);
		EXPECT_EQ(target, c.m_vecTarget);
		Vector desired;
		// In the case that may only turn, the body has fallen far from its target by now, so this
		// also expects a shadow that may not move to ask for no linear velocity.
		pShadow->GetDesiredVelocity(&desired);
		EXPECT_LT(desired.Length(), 1.0f) << "at the target it asks for no more";
		pEnvironment->DestroyShadowController(pShadow);
		EXPECT_EQ(pBox->GetShadowController(), nullptr);
	}
}

// The shadow outlives its body: destroying the body clears the shadow's pointer to it, and the
// shadow can still be called afterwards.
TEST_F(QPhysicsControllerTest, AShadowWithoutATargetOrBodyLeavesThingsAlone)
{
	IPhysicsObject *pBox = Cube(m_pEnvironment, 8, Vector(0, 0, 100), QAngle(0, 0, 0));
	IPhysicsShadowController *pShadow = m_pEnvironment->CreateShadowController(pBox, true, true);
	Run(m_pEnvironment, 10);
	EXPECT_LT(Origin(pBox).z, 100.0f) << "no target yet: the body falls";
	EXPECT_EQ(m_pEnvironment->CreateShadowController(nullptr, true, true), nullptr);
	m_pEnvironment->DestroyObject(pBox);
	EXPECT_EQ(pShadow->GetObject(), nullptr);
	// The shadow has no body by now and the target is not a number. Nothing is checked after this;
	// the update and the two substeps just have to finish.
	pShadow->Update(Vector(NAN, 0, 0), QAngle(0, 0, 0), 1.0f);
	Run(m_pEnvironment, 2);
}

// A fluid volume of water (1000 kg/m^3) whose surface is at z = 0, with cubes
// of 16 units dropped into it from above.
class CFluidScene : public CQPhysicsScene
{
protected:
	// The fluid parameters carry the damping but no density: that comes from the volume's
	// material, which is why the surface has to exist and be given its density before the volume
	// is made.
	IPhysicsFluidController *Water(IPhysicsEnvironment *pEnvironment, float damping)
	{
		// The surface table is shared by the environments of one test, so a later call finds the
		// entry and registers it just the first time. A negative index means the name is not known
		// yet.
		const int water = m_pSurfaces->GetSurfaceIndex("water") >= 0 ? m_pSurfaces->GetSurfaceIndex("water")
																	   : Surface("water", 0.8f, 0.1f);
		m_pSurfaces->ParseSurfaceData("scene.txt", "\"water\" { \"density\" \"1000\" }");
		physobjectdesc_t params;
		params.materialIndex = water;
		// The volume marks out a region and must not act as a solid, or the cubes would land on
		// its top face.
		params.enableCollisions = false;
		IPhysicsObject *pVolume = pEnvironment->CreatePolyObject(Box(Vector(-512, -512, -1024), Vector(512, 512, 0)),
																  Vector(0, 0, 0), QAngle(0, 0, 0), &params, true);
		physfluidparams_t fluid;
		fluid.damping = damping;
		return pEnvironment->CreateFluidController(pVolume, fluid);
	}
	// A cube of the density (kg/m^3) 40 units above the surface.
	IPhysicsObject *Dropped(IPhysicsEnvironment *pEnvironment, float density, bool floats, float x = 0.0f)
	{
		// 16 units a side at 0.0254 m per unit give about 0.067 cubic metres, so a density of 500
		// makes a cube of about 33.6 kg.
		constexpr float CUBIC_METRES = 16.0f * 16.0f * 16.0f * 0.0254f * 0.0254f * 0.0254f;
		IPhysicsObject *pCube = Cube(pEnvironment, 8, Vector(x, 0, 40), QAngle(0, 0, 0), 0, density * CUBIC_METRES);
		if (floats)
			pCube->SetCallbackFlags(PHYSCALLBACKFLAG_FLOATS);
		return pCube;
	}
};

TEST_F(CFluidScene, LightBodiesFloatAndHeavyOnesSink)
{
	struct Case
	{
		float m_flDensity;
		bool m_bFloats;
		// Where the cube's centre is after 10 s: between these heights.
		float m_flLowest;
		float m_flHighest;
	};
	// A floating cube settles with density / 1000 of its height under water. At 250 that is 4 of
	// its 16 units, which puts the centre at 8 - 4 = 4, midway between 2.5 and 5.5. The unflagged
	// cube's lower bound is very loose because 10 s of free fall covers about 30000 units.
	const Case cases[] = {
		// Half under water: its centre on the surface.
		{500.0f, true, -1.5f, 1.5f},
		// A quarter under water.
		{250.0f, true, 2.5f, 5.5f},
		{2000.0f, true, -1024.0f, -100.0f},
		// Without the floating flag the water does not hold it up.
		{500.0f, false, -1.0e9f, -100.0f},
	};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		IPhysicsFluidController *pWater = Water(pEnvironment, 4.0f);
		ASSERT_NE(pWater, nullptr);
		EXPECT_FLOAT_EQ(pWater->GetDensity(), 1000.0f);
		IPhysicsObject *pCube = Dropped(pEnvironment, c.m_flDensity, c.m_bFloats);
		Run(pEnvironment, 667);
		SCOPED_TRACE(testing::Message() << c.m_flDensity << (c.m_bFloats ? " floats" : " no flag"));
		EXPECT_GE(Origin(pCube).z, c.m_flLowest);
		EXPECT_LE(Origin(pCube).z, c.m_flHighest);
	}
}

// A negative drag used as given would speed the cube up substep by substep, and a NaN would spread
// into its position.
TEST_F(CFluidScene, ADampingBelowZeroOrNoNumberSlowsNothing)
{
	for (float damping : {-1.0e6f, -4.0f, NAN})
	{
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		ASSERT_NE(Water(pEnvironment, damping), nullptr);
		IPhysicsObject *pCube = Dropped(pEnvironment, 500.0f, true);
		Run(pEnvironment, 667);
		SCOPED_TRACE(testing::Message() << "damping " << damping);
		// Under water a cube of half the water's density is pushed up as hard as gravity pulls it
		// down in the air, so a drop from 40 swings to about -40 and back. The limit of 64 leaves
		// room above that.
		const Vector origin = Origin(pCube);
		EXPECT_TRUE(std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z));
		// Undamped, it bobs about the surface; it is not flung out of the water.
		EXPECT_LT(std::fabs(origin.z), 64.0f);
		EXPECT_LT(std::fabs(origin.x) + std::fabs(origin.y), 64.0f);
	}
}

TEST_F(CFluidScene, TheFluidActsOnlyInsideItsVolume)
{
	IPhysicsFluidController *pWater = Water(m_pEnvironment, 4.0f);
	IPhysicsObject *pInside = Dropped(m_pEnvironment, 500.0f, true);
	// The volume reaches 512 units from the origin, so a cube at x = 2000 falls past it although
	// it carries the floating flag.
	IPhysicsObject *pOutside = Dropped(m_pEnvironment, 500.0f, true, 2000.0f);
	Run(m_pEnvironment, 200);
	EXPECT_NEAR(Origin(pInside).z, 0.0f, 4.0f);
	EXPECT_LT(Origin(pOutside).z, -100.0f);
	Vector normal;
	// Starting at 1 shows that the 0 checked below was really written by the call.
	float distance = 1.0f;
	pWater->GetSurfacePlane(&normal, &distance);
	EXPECT_EQ(normal, Vector(0, 0, 1));
	EXPECT_FLOAT_EQ(distance, 0.0f);

	// Losing its volume leaves the controller alive with a null fluid object, so it still has to
	// be destroyed on its own at the end.
	m_pEnvironment->DestroyObject(pWater->GetFluidObject());
	EXPECT_EQ(pWater->GetFluidObject(), nullptr);
	Run(m_pEnvironment, 100);
	EXPECT_LT(Origin(pInside).z, -10.0f) << "the water went with its volume";
	m_pEnvironment->DestroyFluidController(pWater);
}
} // namespace
