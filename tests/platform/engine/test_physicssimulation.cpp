// The environment's step: gravity, the motion switch, contacts between bodies
// and what the collision listener hears of them, and fixed and ball-and-socket
// constraints that hold their bodies until a force or torque over their limits
// breaks them.
#include "qphysics/qphysicsfactory.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "support/cubebody.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <vector>

namespace
{
// One step of gravity changes a free body's speed by 600 * 0.015 = 9 units a second.
constexpr float STEP = 0.015f;
constexpr float GRAVITY = 600.0f;

// Records each contact the environment reports, then passes it to an optional hook through which a
// test can act in the middle of a step.
class Collisions final : public IPhysicsCollisionEvent
{
public:
	void PostCollision(physcontact_t *pEvent) override
	{
		// The event is copied before the hook runs, so it is counted and stays readable even if
		// the hook destroys the bodies in it.
		m_Events.push_back(*pEvent);
		if (m_OnCollision)
			m_OnCollision(*pEvent);
	}
	std::vector<physcontact_t> m_Events;
	std::function<void(const physcontact_t &)> m_OnCollision;
};

// Does the same for broken constraints: the record is made first, then the hook runs and may
// destroy the constraint.
class Breaks final : public IPhysicsConstraintEvent
{
public:
	void ConstraintBroken(IPhysicsConstraint *pConstraint) override
	{
		m_Broken.push_back(pConstraint);
		if (m_OnBreak)
			m_OnBreak(pConstraint);
	}
	// A pointer stays here after its constraint is destroyed, so tests compare these entries and
	// do not read through them.
	std::vector<IPhysicsConstraint *> m_Broken;
	std::function<void(IPhysicsConstraint *)> m_OnBreak;
};

// Gives each test its own environment with gravity and both listeners attached. The environment
// holds the addresses of m_Collisions and m_Breaks, so TearDown destroys it while those members
// are still alive.
class PhysicsSimulationTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pPhysics = static_cast<IQPhysics *>(QPhysicsFactory()(QPHYSICS_INTERFACE_VERSION, nullptr));
		m_pCollision =
			static_cast<IQPhysicsCollision *>(QPhysicsFactory()(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
		ASSERT_TRUE(m_pPhysics && m_pCollision);
		m_pEnvironment = m_pPhysics->CreateEnvironment();
		m_pEnvironment->SetGravity(Vector(0.0f, 0.0f, -GRAVITY));
		m_pEnvironment->SetCollisionEventHandler(&m_Collisions);
		m_pEnvironment->SetConstraintEventHandler(&m_Breaks);
	}
	void TearDown() override { m_pPhysics->DestroyEnvironment(m_pEnvironment); }

	// An awake body of a cube of the half size, of the mass.
	IPhysicsObject *Box(const Vector &origin, float mass = 10.0f, float halfSize = 8.0f, bool isStatic = false)
	{
		// With the default half size of 8 a cube is 16 across, so two cubes whose centres are 16
		// apart along an axis just touch.
		return CreateCubeBody(m_pEnvironment, m_pCollision, origin, mass, halfSize, isStatic);
	}
	// A static floor whose top is at height 0.
	IPhysicsObject *Floor()
	{
		CPhysCollide *pModel = m_pCollision->BBoxToCollide(Vector(-512, -512, -16), Vector(512, 512, 0));
		IPhysicsObject *pBody = m_pEnvironment->CreatePolyObject(pModel, Vector(0, 0, 0), QAngle(0, 0, 0), nullptr, true);
		// The body keeps working without the caller's model, so the model is released here instead
		// of being tracked until TearDown.
		m_pCollision->DestroyCollide(pModel);
		return pBody;
	}
	// Advances the environment by whole steps: Run(10) covers 0.15 seconds, Run(200) three
	// seconds.
	void Run(int steps)
	{
		for (int i = 0; i < steps; ++i)
			m_pEnvironment->Simulate(STEP);
	}
	static Vector Origin(const IPhysicsObject *pBody)
	{
		Vector origin;
		pBody->GetPosition(&origin, nullptr);
		return origin;
	}
	static Vector Velocity(const IPhysicsObject *pBody)
	{
		Vector velocity;
		pBody->GetVelocity(&velocity, nullptr);
		return velocity;
	}
	// A weld holding the attached body where it is now in the reference's space.
	IPhysicsConstraint *Weld(IPhysicsObject *pReference, IPhysicsObject *pAttached, float forceLimit,
							 float torqueLimit = 0.0f)
	{
		// The joint needs the attached body's transform in the reference's space, which is the
		// inverse of the reference's transform times the attached one's. With an unturned
		// reference at z 200 and the attached body at z 180, the offset is (0, 0, -20).
		Vector referenceOrigin, attachedOrigin;
		QAngle referenceAngles, attachedAngles;
		pReference->GetPosition(&referenceOrigin, &referenceAngles);
		pAttached->GetPosition(&attachedOrigin, &attachedAngles);
		Matrix3x4 referenceToWorld, worldToReference, attachedToWorld;
		AnglesOriginToMatrix3x4(referenceAngles, referenceOrigin, referenceToWorld);
		InvertMatrix3x4(referenceToWorld, worldToReference);
		AnglesOriginToMatrix3x4(attachedAngles, attachedOrigin, attachedToWorld);
		weldjointdesc_t params;
		ConcatMatrices3x4(worldToReference, attachedToWorld, params.attachedRefXform);
		// A limit of 0 means the weld does not break from that kind of load.
		params.constraint.forceLimit = forceLimit;
		params.constraint.torqueLimit = torqueLimit;
		return m_pEnvironment->CreateFixedConstraint(pReference, pAttached, params);
	}

	IQPhysics *m_pPhysics = nullptr;
	IQPhysicsCollision *m_pCollision = nullptr;
	IPhysicsEnvironment *m_pEnvironment = nullptr;
	Collisions m_Collisions;
	Breaks m_Breaks;
};

TEST_F(PhysicsSimulationTest, AnAwakeBodyFallsAndASleepingOneWaits)
{
	IPhysicsObject *pAwake = Box(Vector(0, 0, 100));
	IPhysicsObject *pAsleep = Box(Vector(100, 0, 100));
	// Box returns an awake body, so this one has to be put to sleep explicitly.
	pAsleep->Sleep();
	Run(10);
	// Ten steps of 9 make 90 units a second downwards.
	EXPECT_NEAR(Velocity(pAwake).z, -GRAVITY * STEP * 10, 1e-2f);
	EXPECT_LT(Origin(pAwake).z, 100.0f);
	EXPECT_EQ(Origin(pAsleep), Vector(100, 0, 100));
	// Had the negative time been simulated, gravity would have changed the speed by 600.
	m_pEnvironment->Simulate(0.0f);
	m_pEnvironment->Simulate(-1.0f);
	EXPECT_NEAR(Velocity(pAwake).z, -GRAVITY * STEP * 10, 1e-2f) << "no step without time";
}

TEST_F(PhysicsSimulationTest, MotionOffHoldsABodyUnderGravityAndPushesAndSwitchingItOnLetsItFall)
{
	IPhysicsObject *pBody = Box(Vector(0, 0, 100));
	Vector push(50, 0, 0);
	// The push comes before the switch, so the zero velocity below shows that switching motion off
	// clears it.
	pBody->SetVelocity(&push, nullptr);
	pBody->EnableMotion(false);
	EXPECT_FALSE(pBody->IsMotionEnabled());
	EXPECT_FALSE(pBody->IsMoveable());
	EXPECT_EQ(Velocity(pBody), Vector(0, 0, 0)) << "switching motion off stops the body";

	// While motion is off, a set velocity, an added one and an off-centre force must all be
	// dropped, and so must the 20 steps of gravity, which would otherwise give a speed of 180.
	pBody->SetVelocity(&push, nullptr);
	pBody->AddVelocity(&push, nullptr);
	pBody->ApplyForceOffset(Vector(1000, 0, 0), Vector(0, 0, 100));
	Run(20);
	EXPECT_EQ(Velocity(pBody), Vector(0, 0, 0));
	EXPECT_EQ(Origin(pBody), Vector(0, 0, 100));

	// The body is put to sleep first, so that being awake afterwards can only come from
	// EnableMotion.
	pBody->Sleep();
	pBody->EnableMotion(true);
	EXPECT_FALSE(pBody->IsAsleep()) << "switching motion on wakes the body";
	EXPECT_TRUE(pBody->IsMoveable());
	Run(5);
	EXPECT_LT(Origin(pBody).z, 100.0f);
	EXPECT_LT(Velocity(pBody).z, 0.0f);
}

// The default surface's elasticity (0.25) sends the body back at a quarter of its speed.
TEST_F(PhysicsSimulationTest, ABodyHittingAMotionlessOneBouncesOffItAndBothAreToldOnce)
{
	m_pEnvironment->SetGravity(Vector(0, 0, 0));
	IPhysicsObject *pHeld = Box(Vector(0, 0, 0));
	pHeld->EnableMotion(false);
	// The faces are 4 units apart, at x -12 and -8. At 200 units a second the body moves 3 units a
	// step and closes the gap during the second step.
	IPhysicsObject *pMoving = Box(Vector(-20, 0, 0), 30.0f);
	Vector velocity(200, 0, 0);
	pMoving->SetVelocity(&velocity, nullptr);
	Run(10);

	EXPECT_EQ(Origin(pHeld), Vector(0, 0, 0)) << "keeps its place when hit";
	EXPECT_EQ(Velocity(pHeld), Vector(0, 0, 0));
	// Centres 16 apart mean touching faces, so at -16 or less no overlap is left.
	EXPECT_LE(Origin(pMoving).x, -16.0f + 1e-3f) << "pushed back out";
	// 200 * 0.25 = 50, in the opposite direction. The striker's mass of 30 plays no part, because
	// the held body does not give way.
	EXPECT_NEAR(Velocity(pMoving).x, -50.0f, 0.5f);
	ASSERT_EQ(m_Collisions.m_Events.size(), 1u) << "a contact that lasts is told once";
	const physcontact_t &event = m_Collisions.m_Events[0];
	// Either body may come first in the event, so the checks below pick their index by looking.
	const bool movingFirst = event.pObjects[0] == pMoving;
	EXPECT_EQ(event.pObjects[movingFirst ? 1 : 0], pHeld);
	EXPECT_FLOAT_EQ(event.collisionSpeed, 200.0f);
	EXPECT_FLOAT_EQ(event.preVelocity[movingFirst ? 0 : 1].x, 200.0f);
	EXPECT_NEAR(event.postVelocity[movingFirst ? 0 : 1].x, -50.0f, 0.5f);
	EXPECT_NEAR(event.contactPoint.x, -8.0f, 3.0f) << "between the two";
	// The normal points from the second body towards the first: the mover is on the -x side, so it
	// is -1 when the mover comes first and 1 otherwise.
	EXPECT_FLOAT_EQ(event.surfaceNormal.x, movingFirst ? -1.0f : 1.0f);
}

TEST_F(PhysicsSimulationTest, TheContactTellsTheSpinABodyHadBeforeTheHitChangedIt)
{
	m_pEnvironment->SetGravity(Vector(0, 0, 0));
	IPhysicsObject *pHeld = Box(Vector(0, 0, 0));
	pHeld->EnableMotion(false);
	IPhysicsObject *pMoving = Box(Vector(-20, 0, 0), 30.0f);
	const Vector velocity(200, 0, 0);
	const AngularImpulse spin(0, 0, 720);
	pMoving->SetVelocity(&velocity, &spin);
	Run(10);
	ASSERT_FALSE(m_Collisions.m_Events.empty());
	const physcontact_t &event = m_Collisions.m_Events[0];
	const int moving = event.pObjects[0] == pMoving ? 0 : 1;
	AngularImpulse spinAfter;
	pMoving->GetVelocity(nullptr, &spinAfter);
	// If the hit had left the spin alone, the check below could not tell the spin before the
	// contact from the one after it.
	ASSERT_GT(std::fabs(spinAfter.z - 720.0f), 10.0f) << "the hit changed the spin";
	EXPECT_NEAR(event.preAngularVelocity[moving].z, 720.0f, 1.0f);
	// The held body did not spin, so a value here would mean that the two bodies' entries were
	// mixed up.
	EXPECT_NEAR(event.preAngularVelocity[1 - moving].z, 0.0f, 1e-3f);
}

// Contacts are found at the start of a substep: the bodies a unit apart meet in
// the second. The default surface's elasticity (0.25) parts them again.
TEST_F(PhysicsSimulationTest, TwoMovableBodiesShareTheSpeedByMassAndBodiesWithoutCollisionsPassThrough)
{
	m_pEnvironment->SetGravity(Vector(0, 0, 0));
	IPhysicsObject *pStruck = Box(Vector(0, 0, 0));
	// The gap is 1 unit and the striker moves 1.5 units a step, so the bodies overlap after the
	// first step and the contact is found in the second.
	IPhysicsObject *pStriker = Box(Vector(-17, 0, 0));
	Vector velocity(100, 0, 0);
	pStriker->SetVelocity(&velocity, nullptr);
	IPhysicsObject *pGhost = Box(Vector(0, 100, 0));
	IPhysicsObject *pGhostStriker = Box(Vector(-17, 100, 0));
	// Switching collisions off on one body of a pair is enough; its striker keeps them on. This
	// pair is 100 units away in y, clear of the first.
	pGhost->EnableCollisions(false);
	pGhostStriker->SetVelocity(&velocity, nullptr);
	Run(2);
	EXPECT_NEAR(Velocity(pStruck).x + Velocity(pStriker).x, 100.0f, 0.1f) << "the momentum stays";
	// With equal masses and elasticity 0.25 the struck body gets 100 * (1 + 0.25) / 2 = 62.5, and
	// the striker keeps 37.5.
	EXPECT_GT(Velocity(pStruck).x, 55.0f) << "the bounce gives the struck body more than half";
	EXPECT_LT(Velocity(pStruck).x, 75.0f);
	EXPECT_EQ(m_Collisions.m_Events.size(), 1u);
	Run(30);
	// After 32 steps of 1.5 units the striker is at -17 + 48 = 31, past the point where the two
	// cubes would still overlap.
	EXPECT_GT(Origin(pGhostStriker).x, 16.0f) << "passed through";
	EXPECT_EQ(Origin(pGhost), Vector(0, 100, 0));
}

TEST_F(PhysicsSimulationTest, ABodyComesToRestOnTheFloor)
{
	IPhysicsObject *pFloor = Floor();
	IPhysicsObject *pBody = Box(Vector(0, 0, 40));
	Run(200);
	// Resting on a floor at height 0, a cube of half size 8 has its centre at 8.
	EXPECT_NEAR(Origin(pBody).z, 8.0f, 0.5f);
	EXPECT_EQ(Origin(pFloor), Vector(0, 0, 0));
	// The default surface's elasticity (0.25) lets it bounce: each landing is told.
	EXPECT_GE(m_Collisions.m_Events.size(), 1u);
}

TEST_F(PhysicsSimulationTest, AWeldToAStaticBodyHoldsItsWeightAndBreaksOverItsForceLimit)
{
	IPhysicsObject *pAnchor = Box(Vector(0, 0, 200), 10.0f, 8.0f, true);
	// Its top is at 188 and the anchor's bottom at 192, so the weld alone carries it, not a
	// contact.
	IPhysicsObject *pHeld = Box(Vector(0, 0, 180), 10.0f);
	IPhysicsObject *pDropped = Box(Vector(100, 0, 180), 10.0f);
	// The weight is 10 * 600 = 6000, so the limits are 9000, which holds, and 3000, which breaks.
	const float weight = 10.0f * GRAVITY;
	IPhysicsConstraint *pStrong = Weld(pAnchor, pHeld, weight * 1.5f);
	IPhysicsConstraint *pWeak = Weld(pAnchor, pDropped, weight * 0.5f);
	ASSERT_TRUE(pStrong && pWeak);
	EXPECT_EQ(m_pEnvironment->GetConstraintCount(), 2);
	EXPECT_EQ(pStrong->GetReferenceObject(), pAnchor);
	EXPECT_EQ(pStrong->GetAttachedObject(), pHeld);
	Run(50);

	EXPECT_FALSE(pStrong->IsBroken());
	EXPECT_NEAR(Origin(pHeld).z, 180.0f, 1e-3f);
	EXPECT_TRUE(pWeak->IsBroken());
	EXPECT_LT(Origin(pDropped).z, 170.0f) << "falls once let go";
	ASSERT_EQ(m_Breaks.m_Broken.size(), 1u) << "a break is told once";
	EXPECT_EQ(m_Breaks.m_Broken[0], pWeak);

	m_pEnvironment->DestroyConstraint(pWeak);
	// Destroying the same constraint again must do nothing: the count goes from 2 to 1, not to 0.
	m_pEnvironment->DestroyConstraint(pWeak);
	EXPECT_EQ(m_pEnvironment->GetConstraintCount(), 1);
}

TEST_F(PhysicsSimulationTest, AWeldBreaksWhenTheTorqueToStopASpinIsOverItsLimit)
{
	m_pEnvironment->SetGravity(Vector(0, 0, 0));
	IPhysicsObject *pAnchor = Box(Vector(0, 0, 0), 10.0f, 8.0f, true);
	IPhysicsObject *pSpun = Box(Vector(0, 0, -20), 10.0f);
	// The force limit of 0 is no limit, which leaves the torque as the only thing that can break
	// this weld.
	IPhysicsConstraint *pWeld = Weld(pAnchor, pSpun, 0.0f, 1000.0f);
	Vector none(0, 0, 0);
	// The static anchor lets the body keep no spin, so the torque grows with the spin to be
	// stopped. The fast spin is 3600 times the slow one, and the limit of 1000 lies between what
	// the two need.
	AngularImpulse slow(0, 0, 0.1f), fast(0, 0, 360.0f);
	pSpun->SetVelocity(&none, &slow);
	Run(1);
	EXPECT_FALSE(pWeld->IsBroken());
	pSpun->SetVelocity(&none, &fast);
	Run(1);
	EXPECT_TRUE(pWeld->IsBroken());
}

// Welded, the two move as one rigid body: the carrier's push is shared with the
// carried one (the pair also turns, for the push is off their common centre).
TEST_F(PhysicsSimulationTest, AWeldBetweenBodiesCarriesTheAttachedOneAlongAndKeepsThemApart)
{
	m_pEnvironment->SetGravity(Vector(0, 0, 0));
	IPhysicsObject *pCarrier = Box(Vector(0, 0, 0));
	// The cubes' faces touch from the start, so the empty event list below shows that the weld
	// keeps the pair from colliding.
	IPhysicsObject *pCarried = Box(Vector(0, 0, -16));
	// The carrier is turned before the weld is made, so the weld has to keep a quarter turn
	// between the bodies rather than line up their axes.
	pCarrier->SetPosition(Vector(0, 0, 0), QAngle(0, 90, 0), true);
	IPhysicsConstraint *pWeld = Weld(pCarrier, pCarried, 0.0f);
	ASSERT_NE(pWeld, nullptr);
	Vector velocity(0, 100, 0);
	pCarrier->SetVelocity(&velocity, nullptr);
	Run(10);
	EXPECT_NEAR((Origin(pCarried) - Origin(pCarrier)).Length(), 16.0f, 0.25f) << "within the solver's slack";
	EXPECT_GT(Origin(pCarried).y, 0.0f);
	// The masses are equal, so the sum of the velocities stands for the momentum: the carrier's
	// 100 is shared, not lost.
	EXPECT_NEAR(Velocity(pCarried).y + Velocity(pCarrier).y, 100.0f, 0.5f);
	EXPECT_TRUE(m_Collisions.m_Events.empty()) << "welded bodies do not collide";
	EXPECT_FALSE(pWeld->IsBroken()) << "no limit";
}

TEST_F(PhysicsSimulationTest, ABallAndSocketKeepsTheJointPointsTogether)
{
	IPhysicsObject *pAnchor = Box(Vector(0, 0, 100), 10.0f, 8.0f, true);
	IPhysicsObject *pHanging = Box(Vector(0, 0, 76));
	balljointdesc_t params;
	// Each point is in its own body's space, and both name the same place: 100 - 8 = 92 and 76 +
	// 16 = 92. The joint therefore starts with nothing to correct.
	params.constraintPosition[0] = Vector(0, 0, -8);
	params.constraintPosition[1] = Vector(0, 0, 16);
	IPhysicsConstraint *pJoint = m_pEnvironment->CreateBallsocketConstraint(pAnchor, pHanging, params);
	ASSERT_NE(pJoint, nullptr);
	Run(20);
	// The body hangs straight below the joint, so gravity does not swing it. Falling freely for
	// these 0.3 seconds it would have dropped about 27 units.
	EXPECT_NEAR(Origin(pHanging).z, 76.0f, 1e-3f);
	EXPECT_FALSE(pJoint->IsBroken());
}

TEST_F(PhysicsSimulationTest, ConstraintsNeedTwoBodiesOfTheEnvironmentAndOutliveTheirBodies)
{
	IPhysicsObject *pAnchor = Box(Vector(0, 0, 100), 10.0f, 8.0f, true);
	IPhysicsObject *pHeld = Box(Vector(0, 0, 80));
	EXPECT_EQ(Weld(pAnchor, pAnchor, 0.0f), nullptr);
	weldjointdesc_t params;
	// The transform is valid, so the null results below come from the bodies passed in.
	SetIdentityMatrix3x4(params.attachedRefXform);
	EXPECT_EQ(m_pEnvironment->CreateFixedConstraint(pAnchor, nullptr, params), nullptr);
	int notABody = 0;
	// The address of an int stands for a body the environment does not know. It has to be turned
	// down without being read as a body.
	EXPECT_EQ(m_pEnvironment->CreateFixedConstraint(pAnchor, reinterpret_cast<IPhysicsObject *>(&notABody), params),
			  nullptr);

	IPhysicsConstraint *pWeld = Weld(pAnchor, pHeld, 0.0f);
	pWeld->SetGameData(&notABody);
	EXPECT_EQ(pWeld->GetGameData(), &notABody);
	// Destroying a body leaves its constraint in place with that end null. Stepping it must still
	// work, and the caller still has to destroy the constraint.
	m_pEnvironment->DestroyObject(pHeld);
	EXPECT_EQ(pWeld->GetAttachedObject(), nullptr);
	Run(5);
	EXPECT_TRUE(m_Breaks.m_Broken.empty()) << "a lost body is no break";
	m_pEnvironment->DestroyConstraint(pWeld);
	EXPECT_EQ(m_pEnvironment->GetConstraintCount(), 0);
}

TEST_F(PhysicsSimulationTest, ListenersMayDestroyBodiesAndConstraintsTheyAreToldOf)
{
	m_pEnvironment->SetGravity(Vector(0, 0, 0));
	// The welded pair is 300 units up, out of reach of the bodies that collide around the origin.
	IPhysicsObject *pAnchor = Box(Vector(0, 0, 300), 10.0f, 8.0f, true);
	IPhysicsObject *pSpun = Box(Vector(0, 0, 280));
	// With a torque limit of 1, stopping the spin set below breaks the weld, and the hook then
	// destroys it from inside the callback.
	IPhysicsConstraint *pWeld = Weld(pAnchor, pSpun, 0.0f, 1.0f);
	Vector none(0, 0, 0);
	AngularImpulse spin(0, 0, 90.0f);
	pSpun->SetVelocity(&none, &spin);
	m_Breaks.m_OnBreak = [this](IPhysicsConstraint *pBroken) { m_pEnvironment->DestroyConstraint(pBroken); };

	// Two contacts in one step; the first one's listener destroys the body of the second.
	Box(Vector(0, 0, 0), 10.0f, 8.0f, true);
	// Both movers start 1 unit from the static cube's faces at equal speed, so their contacts fall
	// in the same step.
	IPhysicsObject *pFirst = Box(Vector(-17, 0, 0));
	IPhysicsObject *pSecond = Box(Vector(17, 0, 0));
	Vector right(100, 0, 0), left(-100, 0, 0);
	pFirst->SetVelocity(&right, nullptr);
	pSecond->SetVelocity(&left, nullptr);
	// The hook destroys pSecond whichever contact is told first. The single event expected below
	// therefore depends on pFirst's contact being told before pSecond's.
	m_Collisions.m_OnCollision = [this, pSecond](const physcontact_t &) {
		m_pEnvironment->DestroyObject(pSecond);
		// Clearing the hook keeps a later contact from destroying pSecond again. It has to stay
		// the last statement, since it discards the lambda that is running, captures included.
		m_Collisions.m_OnCollision = nullptr;
	};
	// Contacts are found at the start of a substep: the bodies a unit away meet in the second.
	Run(2);
	EXPECT_EQ(m_pEnvironment->GetConstraintCount(), 0);
	ASSERT_EQ(m_Breaks.m_Broken.size(), 1u);
	EXPECT_EQ(m_Breaks.m_Broken[0], pWeld);
	EXPECT_EQ(m_Collisions.m_Events.size(), 1u) << "the destroyed body's contact is not told";
	// Five bodies were made, the anchor, the spun one, the static cube and the two movers, and
	// pSecond is gone.
	EXPECT_EQ(m_pEnvironment->GetObjectCount(), 4);
}
} // namespace
