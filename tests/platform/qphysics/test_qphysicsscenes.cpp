// Small scenes on the physics module: resting and sleeping, bounces by
// elasticity, sliding by friction, pairs the game keeps apart, and the same
// scene giving the same result in two environments.
#include "qphysicsscene.h"

#include <cmath>
#include <cstring>

namespace
{
using QPhysicsSceneTest = CQPhysicsScene;

TEST_F(QPhysicsSceneTest, ABoxComesToRestOnTheFloorAndFallsAsleep)
{
	Floor(m_pEnvironment);
	IPhysicsObject *pBox = Cube(m_pEnvironment, 8, Vector(0, 0, 40), QAngle(0, 0, 0));
	Run(m_pEnvironment, 300);
	EXPECT_NEAR(Origin(pBox).z, 8.0f, 0.5f);
	Vector velocity;
	pBox->GetVelocity(&velocity, nullptr);
	EXPECT_LT(velocity.Length(), 0.5f);
	EXPECT_TRUE(pBox->IsAsleep());
	EXPECT_EQ(m_pEnvironment->GetActiveObjectCount(), 0);
}

// Tells which bodies fell asleep and woke by themselves.
class CSleepListener final : public IPhysicsObjectEvent
{
public:
	void ObjectAwake(IPhysicsObject *pObject) override { m_Woken.push_back(pObject); }
	void ObjectAsleep(IPhysicsObject *pObject) override { m_Slept.push_back(pObject); }
	std::vector<IPhysicsObject *> m_Woken;
	std::vector<IPhysicsObject *> m_Slept;
};

TEST_F(QPhysicsSceneTest, ASleepingBoxWakesOnContactForceTeleportOrJoint)
{
	enum class Wakener
	{
		Contact,
		Force,
		Teleport,
		Joint,
	};
	for (Wakener wakener : {Wakener::Contact, Wakener::Force, Wakener::Teleport, Wakener::Joint})
	{
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		CSleepListener listener;
		pEnvironment->SetObjectEventHandler(&listener);
		IPhysicsObject *pFloor = Floor(pEnvironment);
		IPhysicsObject *pBox = Cube(pEnvironment, 8, Vector(0, 0, 8), QAngle(0, 0, 0));
		pBox->Sleep();
		Run(pEnvironment, 2);
		ASSERT_TRUE(pBox->IsAsleep());
		switch (wakener)
		{
		case Wakener::Contact:
			Cube(pEnvironment, 4, Vector(0, 0, 30), QAngle(0, 0, 0));
			Run(pEnvironment, 30);
			break;
		case Wakener::Force:
			pBox->ApplyForceCenter(Vector(0, 0, 100));
			break;
		case Wakener::Teleport:
			pBox->SetPosition(Vector(0, 0, 20), QAngle(0, 0, 0), true);
			break;
		case Wakener::Joint:
		{
			balljointdesc_t joint;
			joint.constraintPosition[0] = Vector(0, 0, 16);
			joint.constraintPosition[1] = Vector(0, 0, 8);
			pEnvironment->CreateBallsocketConstraint(pFloor, pBox, joint);
			break;
		}
		}
		EXPECT_FALSE(pBox->IsAsleep()) << static_cast<int>(wakener);
		pEnvironment->SetObjectEventHandler(nullptr);
	}
}

// A box left on the floor falls asleep by itself, and the listener is told once.
TEST_F(QPhysicsSceneTest, TheListenerIsToldWhenABodyFallsAsleep)
{
	CSleepListener listener;
	m_pEnvironment->SetObjectEventHandler(&listener);
	Floor(m_pEnvironment);
	IPhysicsObject *pBox = Cube(m_pEnvironment, 8, Vector(0, 0, 8), QAngle(0, 0, 0));
	Run(m_pEnvironment, 200);
	ASSERT_EQ(listener.m_Slept.size(), 1u);
	EXPECT_EQ(listener.m_Slept.front(), pBox);
	m_pEnvironment->SetObjectEventHandler(nullptr);
}

// The larger elasticity of the two surfaces counts: a ball dropped from 100
// units on a floor of none rebounds by its own.
TEST_F(QPhysicsSceneTest, TheBounceOfABallFollowsItsElasticity)
{
	struct Case
	{
		float m_flElasticity;
		float m_flLowestPeak;
		float m_flHighestPeak;
	};
	const Case cases[] = {{0.0f, 0.0f, 2.0f}, {0.9f, 50.0f, 90.0f}};
	const int floorSurface = Surface("scene_deadfloor", 0.8f, 0.0f);
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		Floor(pEnvironment, floorSurface);
		physobjectdesc_t params;
		params.mass = 5.0f;
		params.materialIndex = Surface(c.m_flElasticity > 0 ? "scene_bouncy" : "scene_dull", 0.8f, c.m_flElasticity);
		IPhysicsObject *pBall = pEnvironment->CreateSphereObject(4, Vector(0, 0, 104), QAngle(0, 0, 0), &params, false);
		pBall->Wake();
		// Down to the floor, then the highest point of the rebound.
		int tick = 0;
		for (; tick < 200 && Origin(pBall).z > 6.0f; ++tick)
			pEnvironment->Simulate(TICK);
		float peak = 0.0f;
		for (int i = 0; i < 100; ++i, pEnvironment->Simulate(TICK))
			peak = std::max(peak, Origin(pBall).z - 4.0f);
		EXPECT_GE(peak, c.m_flLowestPeak) << c.m_flElasticity;
		EXPECT_LE(peak, c.m_flHighestPeak) << c.m_flElasticity;
	}
}

// A box on a 30-degree ramp of its own surface: friction 0.3 is below the
// slope's 0.577 and lets it slide, 0.8 holds it.
TEST_F(QPhysicsSceneTest, ABoxOnARampSlidesOrHoldsByFriction)
{
	struct Case
	{
		float m_flFriction;
		bool m_bSlides;
	};
	const Case cases[] = {{0.3f, true}, {0.8f, false}};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		physobjectdesc_t params;
		params.materialIndex = Surface(c.m_bSlides ? "scene_ice" : "scene_rubber", c.m_flFriction, 0.0f);
		const QAngle slope(30, 0, 0);
		IPhysicsObject *pRamp = pEnvironment->CreatePolyObject(Box(Vector(-256, -64, -8), Vector(256, 64, 8)),
															   Vector(0, 0, 0), slope, &params, true);
		Vector start;
		pRamp->LocalToWorld(&start, Vector(0, 0, 16.05f));
		IPhysicsObject *pBox = Cube(pEnvironment, 8, start, slope, params.materialIndex);
		Run(pEnvironment, 60);
		const float moved = (Origin(pBox) - start).Length();
		if (c.m_bSlides)
			EXPECT_GT(moved, 20.0f) << c.m_flFriction;
		else
			EXPECT_LT(moved, 1.0f) << c.m_flFriction;
	}
}

// Answers the game's question with a fixed answer and counts the questions.
class CFixedCollisionSolver final : public IPhysicsCollisionSolver
{
public:
	explicit CFixedCollisionSolver(bool bCollide) : m_bCollide(bCollide) {}
	int ShouldCollide(IPhysicsObject *, IPhysicsObject *, void *, void *) override
	{
		++m_nQuestions;
		return m_bCollide ? 1 : 0;
	}
	bool m_bCollide;
	int m_nQuestions = 0;
};

// A box falls onto the floor: the solver's answer decides whether it lands,
// asked once per new pair and again after the box re-checks its filter.
TEST_F(QPhysicsSceneTest, APairTheSolverKeepsApartPassesThroughAlsoAfterARecheck)
{
	struct Case
	{
		bool m_bCollide;
		bool m_bRecheck;
		bool m_bPassesThrough;
		int m_nQuestions;
	};
	const Case cases[] = {
		{true, false, false, 1},
		{false, false, true, 1},
		{false, true, true, 2},
	};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		CFixedCollisionSolver solver(c.m_bCollide);
		pEnvironment->SetCollisionSolver(&solver);
		Floor(pEnvironment);
		IPhysicsObject *pBox = Cube(pEnvironment, 8, Vector(0, 0, 12), QAngle(0, 0, 0));
		Run(pEnvironment, 10);
		if (c.m_bRecheck)
			pBox->RecheckCollisionFilter();
		Run(pEnvironment, 30);
		EXPECT_EQ(Origin(pBox).z < -20.0f, c.m_bPassesThrough) << c.m_bCollide << c.m_bRecheck;
		EXPECT_EQ(solver.m_nQuestions, c.m_nQuestions) << c.m_bCollide << c.m_bRecheck;
		pEnvironment->SetCollisionSolver(nullptr);
	}
}

// Without a solver, a pair in the object pair set does not collide.
TEST_F(QPhysicsSceneTest, WithoutASolverThePairSetKeepsAPairApart)
{
	IPhysicsObjectPairHash *pHash = m_pPhysics->CreateObjectPairHash();
	m_pEnvironment->SetObjectPairHash(pHash);
	IPhysicsObject *pFloor = Floor(m_pEnvironment);
	IPhysicsObject *pBox = Cube(m_pEnvironment, 8, Vector(0, 0, 12), QAngle(0, 0, 0));
	pHash->AddObjectPair(pFloor, pBox);
	Run(m_pEnvironment, 40);
	EXPECT_LT(Origin(pBox).z, -20.0f);
	m_pEnvironment->SetObjectPairHash(nullptr);
	m_pPhysics->DestroyObjectPairHash(pHash);
}

struct SceneState
{
	Vector m_vecOrigin;
	QAngle m_angAngles;
	Vector m_vecVelocity;
	AngularImpulse m_vecAngular;
};

TEST_F(QPhysicsSceneTest, OneSceneInTwoEnvironmentsEndsBitIdentical)
{
	std::vector<SceneState> results[2];
	for (std::vector<SceneState> &result : results)
	{
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		Floor(pEnvironment);
		std::vector<IPhysicsObject *> bodies;
		for (int i = 0; i < 4; ++i)
			bodies.push_back(Cube(pEnvironment, 6, Vector(i * 3.0f, i * 2.0f, 10 + i * 14.0f), QAngle(i * 7.0f, i * 11.0f, 0)));
		physobjectdesc_t params;
		params.mass = 3.0f;
		IPhysicsObject *pBall = pEnvironment->CreateSphereObject(5, Vector(4, -3, 80), QAngle(0, 0, 0), &params, false);
		pBall->Wake();
		bodies.push_back(pBall);
		Run(pEnvironment, 300);
		for (IPhysicsObject *pBody : bodies)
		{
			SceneState state;
			pBody->GetPosition(&state.m_vecOrigin, &state.m_angAngles);
			pBody->GetVelocity(&state.m_vecVelocity, &state.m_vecAngular);
			result.push_back(state);
		}
	}
	ASSERT_EQ(results[0].size(), results[1].size());
	EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(SceneState)), 0);
}
} // namespace
