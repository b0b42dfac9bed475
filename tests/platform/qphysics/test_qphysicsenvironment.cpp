// The environment's clock, units, refusals, listeners and constraints on the
// physics module.
#include "qphysicsscene.h"

#include "support/testsupport.h"

#include <cmath>
#include <limits>

namespace
{
using QPhysicsEnvironmentTest = CQPhysicsScene;
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// Simulate runs whole substeps and keeps the rest; a step of 0 or less, or one
// that is not finite, advances nothing.
TEST_F(QPhysicsEnvironmentTest, SimulateRunsWholeSubstepsAndKeepsTheRest)
{
	struct Case
	{
		float m_flSteps[3];
		int m_nSubsteps;
	};
	const Case cases[] = {
		{{TICK, 0, 0}, 1},
		{{TICK * 0.5f, 0, 0}, 0},
		{{TICK * 0.5f, TICK * 0.5f, 0}, 1},
		{{TICK * 2.5f, TICK * 0.5f, 0}, 3},
		{{0.0f, -1.0f, NOT_A_NUMBER}, 0},
	};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		IPhysicsObject *pBox = Cube(pEnvironment, 4, Vector(0, 0, 0), QAngle(0, 0, 0));
		testsupport::CSpewCapture spew;
		for (float step : c.m_flSteps)
			pEnvironment->Simulate(step);
		Vector velocity;
		pBox->GetVelocity(&velocity, nullptr);
		// Gravity adds 600 units/s^2 x the substep each substep.
		EXPECT_NEAR(-velocity.z, GRAVITY * TICK * c.m_nSubsteps, 0.05f) << c.m_flSteps[0];
	}
}

TEST_F(QPhysicsEnvironmentTest, ResettingTheClockForgetsTheKeptRest)
{
	IPhysicsObject *pBox = Cube(m_pEnvironment, 4, Vector(0, 0, 0), QAngle(0, 0, 0));
	m_pEnvironment->Simulate(TICK * 0.75f);
	m_pEnvironment->ResetSimulationClock();
	m_pEnvironment->Simulate(TICK * 0.75f);
	Vector velocity;
	pBox->GetVelocity(&velocity, nullptr);
	EXPECT_EQ(velocity.z, 0.0f);
}

// Inches and degrees outside: a body falls 600 units/s^2 and keeps a spin in degrees.
TEST_F(QPhysicsEnvironmentTest, UnitsAreInchesAndDegreesPerSecond)
{
	m_pEnvironment->SetGravity(Vector(0, 0, 0));
	IPhysicsObject *pBox = Cube(m_pEnvironment, 4, Vector(10, 20, 30), QAngle(0, 45, 0));
	const Vector velocity(100, 0, 0);
	const AngularImpulse spin(0, 0, 90);
	pBox->SetVelocity(&velocity, &spin);
	Run(m_pEnvironment, 20);
	Vector origin;
	QAngle angles;
	pBox->GetPosition(&origin, &angles);
	EXPECT_NEAR(origin.x, 10 + 100 * 20 * TICK, 0.05f);
	EXPECT_NEAR(origin.y, 20, 0.01f);
	EXPECT_NEAR(angles.y, 45 + 90 * 20 * TICK, 0.1f);
}

TEST_F(QPhysicsEnvironmentTest, NonFiniteValuesAreRefusedWithAWarning)
{
	m_pEnvironment->SetGravity(Vector(0, 0, 0));
	IPhysicsObject *pBox = Cube(m_pEnvironment, 4, Vector(1, 2, 3), QAngle(0, 0, 0));
	const Vector bad(NOT_A_NUMBER, 0, 0);
	testsupport::CSpewCapture spew;
	pBox->SetPosition(bad, QAngle(0, 0, 0), true);
	pBox->SetVelocity(&bad, nullptr);
	pBox->ApplyForceCenter(bad);
	m_pEnvironment->Simulate(NOT_A_NUMBER);
	m_pEnvironment->SetGravity(bad);
	EXPECT_EQ(Origin(pBox), Vector(1, 2, 3));
	Vector velocity;
	pBox->GetVelocity(&velocity, nullptr);
	EXPECT_EQ(velocity, Vector(0, 0, 0));
	EXPECT_NE(spew.TextOf(SPEW_WARNING).find("non-finite position"), std::string::npos);
	EXPECT_NE(spew.TextOf(SPEW_WARNING).find("non-finite step"), std::string::npos);
}

TEST_F(QPhysicsEnvironmentTest, ActiveObjectsAreTheAwakeMoveableOnesInCreationOrder)
{
	Floor(m_pEnvironment);
	IPhysicsObject *pFirst = Cube(m_pEnvironment, 4, Vector(0, 0, 100), QAngle(0, 0, 0));
	IPhysicsObject *pSleeping = Cube(m_pEnvironment, 4, Vector(50, 0, 100), QAngle(0, 0, 0));
	IPhysicsObject *pLast = Cube(m_pEnvironment, 4, Vector(100, 0, 100), QAngle(0, 0, 0));
	pSleeping->Sleep();
	ASSERT_EQ(m_pEnvironment->GetActiveObjectCount(), 2);
	IPhysicsObject *active[2] = {};
	m_pEnvironment->GetActiveObjects(active);
	EXPECT_EQ(active[0], pFirst);
	EXPECT_EQ(active[1], pLast);
}

// Destroys the other body of each collision it is told of, and notes whether
// it was told from inside Simulate.
class CDestroyingListener final : public IPhysicsCollisionEvent
{
public:
	explicit CDestroyingListener(IPhysicsEnvironment *pEnvironment) : m_pEnvironment(pEnvironment) {}
	void PostCollision(physcontact_t *pEvent) override
	{
		m_Events.push_back(*pEvent);
		m_bInsideSimulate = m_pEnvironment->IsInSimulation();
		m_pEnvironment->DestroyObject(pEvent->pObjects[0] == m_pKeep ? pEvent->pObjects[1] : pEvent->pObjects[0]);
	}
	IPhysicsEnvironment *m_pEnvironment;
	IPhysicsObject *m_pKeep = nullptr;
	std::vector<physcontact_t> m_Events;
	bool m_bInsideSimulate = false;
};

TEST_F(QPhysicsEnvironmentTest, AListenerIsToldOfANewContactOnceAndMayDestroyItsBody)
{
	CDestroyingListener listener(m_pEnvironment);
	m_pEnvironment->SetCollisionEventHandler(&listener);
	listener.m_pKeep = Floor(m_pEnvironment);
	Cube(m_pEnvironment, 8, Vector(0, 0, 20), QAngle(0, 0, 0));
	Run(m_pEnvironment, 60);
	ASSERT_EQ(listener.m_Events.size(), 1u);
	EXPECT_TRUE(listener.m_bInsideSimulate);
	EXPECT_FALSE(m_pEnvironment->IsInSimulation());
	EXPECT_EQ(m_pEnvironment->GetObjectCount(), 1);
	const physcontact_t &event = listener.m_Events.front();
	EXPECT_GT(event.collisionSpeed, 50.0f);
	EXPECT_NEAR(std::fabs(event.surfaceNormal.z), 1.0f, 0.01f);
	EXPECT_NEAR(event.contactPoint.z, 0.0f, 1.0f);
	m_pEnvironment->SetCollisionEventHandler(nullptr);
}

// Handles the step's deferred events as the game does: the first destroys a
// body another event still names, and the later one reads that body.
class CDeferredEventsListener final : public IPhysicsCollisionEvent
{
public:
	explicit CDeferredEventsListener(IPhysicsEnvironment *pEnvironment) : m_pEnvironment(pEnvironment) {}
	void PostCollision(physcontact_t *) override {}
	void PostSimulationFrame() override
	{
		if (!m_pBroken)
			return;
		m_pEnvironment->DestroyObject(m_pBroken);
		m_flMassRead = m_pBroken->GetMass();
		m_nObjectsDuring = m_pEnvironment->GetObjectCount();
		m_pBroken = nullptr;
	}
	IPhysicsEnvironment *m_pEnvironment;
	IPhysicsObject *m_pBroken = nullptr;
	float m_flMassRead = 0.0f;
	int m_nObjectsDuring = -1;
};

// A body destroyed while the game handles the step's deferred events is gone
// from the environment at once, but its memory stays until the step ends, so
// a later event of the same step may still read it.
TEST_F(QPhysicsEnvironmentTest, ABodyDestroyedAfterTheSubstepsStaysReadableUntilTheStepEnds)
{
	CDeferredEventsListener listener(m_pEnvironment);
	m_pEnvironment->SetCollisionEventHandler(&listener);
	IPhysicsObject *pKept = Cube(m_pEnvironment, 4, Vector(0, 0, 100), QAngle(0, 0, 0));
	listener.m_pBroken = Cube(m_pEnvironment, 4, Vector(50, 0, 100), QAngle(0, 0, 0));
	const float mass = listener.m_pBroken->GetMass();
	Run(m_pEnvironment, 1);
	EXPECT_EQ(listener.m_nObjectsDuring, 1);
	EXPECT_EQ(listener.m_flMassRead, mass);
	EXPECT_EQ(m_pEnvironment->GetObjectCount(), 1);
	EXPECT_GT(pKept->GetMass(), 0.0f);
	m_pEnvironment->SetCollisionEventHandler(nullptr);
}

class CBreakListener final : public IPhysicsConstraintEvent
{
public:
	void ConstraintBroken(IPhysicsConstraint *pConstraint) override { m_Broken.push_back(pConstraint); }
	std::vector<IPhysicsConstraint *> m_Broken;
};

// A 10 kg box welded under a static anchor weighs 6000 kg x units/s^2: a limit
// above holds it, one below breaks once and lets it fall.
TEST_F(QPhysicsEnvironmentTest, AWeldHoldsItsLoadOrBreaksOnceOverItsForceLimit)
{
	struct Case
	{
		float m_flForceLimit;
		bool m_bBreaks;
	};
	const Case cases[] = {{0.0f, false}, {20000.0f, false}, {2000.0f, true}};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		CBreakListener listener;
		pEnvironment->SetConstraintEventHandler(&listener);
		IPhysicsObject *pAnchor = pEnvironment->CreatePolyObject(Box(Vector(-4, -4, -4), Vector(4, 4, 4)),
																 Vector(0, 0, 100), QAngle(0, 0, 0), nullptr, true);
		IPhysicsObject *pBox = Cube(pEnvironment, 4, Vector(0, 0, 80), QAngle(0, 0, 0));
		weldjointdesc_t weld;
		SetIdentityMatrix3x4(weld.attachedRefXform);
		weld.attachedRefXform[2][3] = -20.0f;
		weld.constraint.forceLimit = c.m_flForceLimit;
		IPhysicsConstraint *pWeld = pEnvironment->CreateFixedConstraint(pAnchor, pBox, weld);
		ASSERT_NE(pWeld, nullptr);
		Run(pEnvironment, 40);
		EXPECT_EQ(pWeld->IsBroken(), c.m_bBreaks) << c.m_flForceLimit;
		EXPECT_EQ(listener.m_Broken.size(), c.m_bBreaks ? 1u : 0u) << c.m_flForceLimit;
		EXPECT_EQ(Origin(pBox).z < 70.0f, c.m_bBreaks) << c.m_flForceLimit;
		pEnvironment->SetConstraintEventHandler(nullptr);
	}
}

TEST_F(QPhysicsEnvironmentTest, ABallAndSocketKeepsTheJointPointsTogether)
{
	IPhysicsObject *pAnchor = m_pEnvironment->CreatePolyObject(Box(Vector(-4, -4, -4), Vector(4, 4, 4)),
															   Vector(0, 0, 100), QAngle(0, 0, 0), nullptr, true);
	IPhysicsObject *pBox = Cube(m_pEnvironment, 4, Vector(20, 0, 100), QAngle(0, 0, 0));
	balljointdesc_t ball;
	ball.constraintPosition[0] = Vector(0, 0, 0);
	ball.constraintPosition[1] = Vector(-20, 0, 0);
	ASSERT_NE(m_pEnvironment->CreateBallsocketConstraint(pAnchor, pBox, ball), nullptr);
	Run(m_pEnvironment, 60);
	Vector joint;
	pBox->LocalToWorld(&joint, Vector(-20, 0, 0));
	EXPECT_LT((joint - Vector(0, 0, 100)).Length(), 1.0f) << "within the solver's slack while it swings";
	EXPECT_LT(Origin(pBox).z, 95.0f) << "it swings down about the joint";
}
} // namespace
