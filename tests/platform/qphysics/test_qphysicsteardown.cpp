// The end of an environment's bodies: told that every body is about to go, an
// environment drops every pair of bodies at the first destruction (a step
// taken then finds the pairs again, as new contacts); what the game destroys
// while tearing down, and what is still in the environment when it goes, is
// taken apart safely.
#include "qphysicsscene.h"

#include "interfaces/iqphysicsconstraints.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/iqphysicsspring.h"

#include <algorithm>
#include <vector>

namespace
{
class CStartTouchCounter final : public IPhysicsCollisionEvent
{
public:
	void PostCollision(physcontact_t *) override {}
	void StartTouch(IPhysicsObject *, IPhysicsObject *, const phystouch_t *) override { ++m_nStarts; }
	int m_nStarts = 0;
};

bool Touches(const IPhysicsObject *pObject)
{
	Vector point;
	IPhysicsObject *pOther = nullptr;
	return pObject->GetContactPoint(&point, &pOther) && pOther;
}

struct TearDownCase
{
	const char *pszName;
	bool bTearingDown;
	// After the first cube is destroyed, before any step.
	bool bOthersStillTouch;
	// The next step tells of pairs starting to touch (the dropped pairs found again).
	bool bStepReportsNewTouches;
};
} // namespace

class QPhysicsTearDownTest : public CQPhysicsScene
{
protected:
	// Three cubes side by side on the floor, pressing a little into each
	// other, stepped until they touch.
	std::vector<IPhysicsObject *> Row(IPhysicsEnvironment *pEnvironment)
	{
		Floor(pEnvironment);
		std::vector<IPhysicsObject *> cubes;
		for (int i = 0; i < 3; ++i)
			cubes.push_back(Cube(pEnvironment, 8, Vector(15.5f * i, 0, 8), QAngle(0, 0, 0)));
		Run(pEnvironment, 2);
		return cubes;
	}
};

TEST_F(QPhysicsTearDownTest, TearingDownDropsEveryPairAtTheFirstDestruction)
{
	const TearDownCase cases[] = {
		{"not tearing down: only the cube's own pairs go", false, true, false},
		{"tearing down: every pair goes, found again by a step", true, false, true},
	};
	for (const TearDownCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		CStartTouchCounter counter;
		pEnvironment->SetCollisionEventHandler(&counter);
		std::vector<IPhysicsObject *> cubes = Row(pEnvironment);
		ASSERT_TRUE(Touches(cubes[1]) && Touches(cubes[2]));
		pEnvironment->SetTearingDown(test.bTearingDown);
		pEnvironment->DestroyObject(cubes[0]);
		EXPECT_EQ(Touches(cubes[1]), test.bOthersStillTouch);
		EXPECT_EQ(Touches(cubes[2]), test.bOthersStillTouch);
		counter.m_nStarts = 0;
		cubes[1]->Wake();
		cubes[2]->Wake();
		Run(pEnvironment, 1);
		EXPECT_EQ(counter.m_nStarts > 0, test.bStepReportsNewTouches) << counter.m_nStarts << " start touches";
		EXPECT_TRUE(Touches(cubes[1]) && Touches(cubes[2]));
		pEnvironment->SetCollisionEventHandler(nullptr);
	}
}

TEST_F(QPhysicsTearDownTest, WhatTheGameDestroysWhileTearingDownAndWhatIsLeftGoSafely)
{
	IPhysicsEnvironment *pEnvironment = m_pPhysics->CreateEnvironment();
	pEnvironment->SetSimulationTimestep(TICK);
	pEnvironment->SetGravity(Vector(0, 0, -GRAVITY));
	std::vector<IPhysicsObject *> cubes = Row(pEnvironment);
	// A pile at one place beside the row, so that many pairs are left.
	for (int i = 0; i < 8; ++i)
		cubes.push_back(Cube(pEnvironment, 8, Vector(200, 0, 8), QAngle(0, 0, 0)));
	hingejointdesc_t hinge;
	hinge.worldPosition = Vector(8, 0, 8);
	hinge.worldAxisDirection = Vector(0, 0, 1);
	IPhysicsConstraint *pHinge = pEnvironment->CreateHingeConstraint(cubes[0], cubes[1], nullptr, hinge);
	ASSERT_NE(pHinge, nullptr);
	springdesc_t spring;
	spring.constant = 10.0f;
	spring.naturalLength = 15.5f;
	IPhysicsSpring *pSpring = pEnvironment->CreateSpring(cubes[1], cubes[2], spring);
	ASSERT_NE(pSpring, nullptr);
	Run(pEnvironment, 3);
	IPhysicsFrictionSnapshot *pSnapshot = cubes[1]->CreateFrictionSnapshot();
	ASSERT_TRUE(pSnapshot->IsValid());

	pEnvironment->SetTearingDown(true);
	pEnvironment->DestroyObject(cubes[0]);
	// The snapshot outlives the pairs it was read from.
	for (; pSnapshot->IsValid(); pSnapshot->NextFrictionData())
		pSnapshot->ReleaseContact();
	cubes[1]->DestroyFrictionSnapshot(pSnapshot);
	pEnvironment->DestroyConstraint(pHinge);
	pEnvironment->DestroySpring(pSpring);
	for (size_t i = 3; i < 7; ++i)
		pEnvironment->DestroyObject(cubes[i]);
	EXPECT_EQ(pEnvironment->GetObjectCount(), 1 + 2 + 4) << "the floor, two of the row and half the pile";
	// A body destroyed is destroyed once; those destroyed are no longer among
	// the active ones, and a step goes on with those left.
	pEnvironment->DestroyObject(cubes[3]);
	EXPECT_EQ(pEnvironment->GetObjectCount(), 1 + 2 + 4);
	std::vector<IPhysicsObject *> active(static_cast<size_t>(pEnvironment->GetActiveObjectCount()));
	pEnvironment->GetActiveObjects(active.data());
	for (size_t i = 3; i < 7; ++i)
		EXPECT_EQ(std::count(active.begin(), active.end(), cubes[i]), 0) << "cube " << i;
	EXPECT_EQ(std::count(active.begin(), active.end(), cubes[0]), 0);
	Run(pEnvironment, 1);
	// The environment goes with the floor, two of the row and half the pile still in it.
	m_pPhysics->DestroyEnvironment(pEnvironment);
}
