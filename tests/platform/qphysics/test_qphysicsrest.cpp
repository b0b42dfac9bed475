// A level whose bodies all sleep steps without looking at them; what wakes a
// sleeping body (a push, a body falling on it) still wakes it, and what a
// step does to a body that sleeps (its velocity dropped) still happens.
#include "qphysicsscene.h"

#include "interfaces/iqphysicsobject.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
class CWakeCounter final : public IPhysicsObjectEvent
{
public:
	void ObjectAwake(IPhysicsObject *pObject) override { m_Woken.push_back(pObject); }
	void ObjectAsleep(IPhysicsObject *) override {}
	std::vector<IPhysicsObject *> m_Woken;
};

struct RestCase
{
	const char *pszName;
	// What disturbs the sleeping row (the first cube given).
	std::function<void(CQPhysicsScene &, IPhysicsEnvironment *, IPhysicsObject *)> disturb;
	// Whether the first cube is told awake, and ends higher than it lay.
	bool bWakes;
	bool bRises;
};
} // namespace

class QPhysicsRestTest : public CQPhysicsScene
{
protected:
	// Three cubes apart on the floor, stepped until all sleep, then some steps more.
	std::vector<IPhysicsObject *> SleepingRow(IPhysicsEnvironment *pEnvironment)
	{
		Floor(pEnvironment);
		std::vector<IPhysicsObject *> cubes;
		for (int i = 0; i < 3; ++i)
			cubes.push_back(Cube(pEnvironment, 8, Vector(40.0f * i, 0, 8.5f), QAngle(0, 0, 0)));
		for (int tick = 0; tick < 600 && !AllAsleep(cubes); ++tick)
			Run(pEnvironment, 1);
		Run(pEnvironment, 10);
		return cubes;
	}
	static bool AllAsleep(const std::vector<IPhysicsObject *> &cubes)
	{
		for (const IPhysicsObject *pCube : cubes)
		{
			if (!pCube->IsAsleep())
				return false;
		}
		return true;
	}

public:
	IPhysicsObject *DropCube(IPhysicsEnvironment *pEnvironment, const Vector &origin)
	{
		return Cube(pEnvironment, 8, origin, QAngle(0, 0, 0));
	}
};

TEST_F(QPhysicsRestTest, WhatWakesASleepingBodyStillWakesItInALevelAtRest)
{
	const RestCase cases[] = {
		{"a push upwards", [](CQPhysicsScene &, IPhysicsEnvironment *, IPhysicsObject *pCube) {
			 pCube->ApplyForceCenter(Vector(0, 0, 3000));
		 }, true, true},
		{"a cube falling on it", [](CQPhysicsScene &scene, IPhysicsEnvironment *pEnvironment, IPhysicsObject *pCube) {
			 static_cast<QPhysicsRestTest &>(scene).DropCube(pEnvironment, Origin(pCube) + Vector(0, 0, 40));
		 }, true, false},
		{"a velocity given, then put to sleep again: the step drops the velocity",
		 [](CQPhysicsScene &, IPhysicsEnvironment *pEnvironment, IPhysicsObject *pCube) {
			 const Vector up(0, 0, 300);
			 pCube->SetVelocity(&up, nullptr);
			 pCube->Sleep();
			 pEnvironment->Simulate(TICK);
			 pCube->Wake();
		 }, true, false},
		{"nothing", [](CQPhysicsScene &, IPhysicsEnvironment *, IPhysicsObject *) {}, false, false},
	};
	for (const RestCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		std::vector<IPhysicsObject *> cubes = SleepingRow(pEnvironment);
		ASSERT_TRUE(AllAsleep(cubes));
		CWakeCounter counter;
		pEnvironment->SetObjectEventHandler(&counter);
		const float restingHeight = Origin(cubes[0]).z;
		test.disturb(*this, pEnvironment, cubes[0]);
		Run(pEnvironment, 20);
		EXPECT_EQ(std::count(counter.m_Woken.begin(), counter.m_Woken.end(), cubes[0]) > 0, test.bWakes);
		EXPECT_EQ(Origin(cubes[0]).z > restingHeight + 1.0f, test.bRises) << Origin(cubes[0]).z;
		// The others lie as they lay.
		EXPECT_TRUE(cubes[2]->IsAsleep());
		pEnvironment->SetObjectEventHandler(nullptr);
	}
}
