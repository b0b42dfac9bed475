// How long an environment remembers when a pair of bodies last came into
// contact: the gap a new contact reports is the time since then, within five
// seconds; a pair apart longer meets as for the first time.
#include "qphysicsscene.h"

#include <vector>

namespace
{
class CGapRecorder final : public IPhysicsCollisionEvent
{
public:
	void PostCollision(physcontact_t *pEvent) override { m_Gaps.push_back(pEvent->deltaCollisionTime); }
	std::vector<float> m_Gaps;
};

struct ContactMemoryCase
{
	const char *pszName;
	// Seconds the cube rests on the floor before it is lifted and dropped again.
	float restSeconds;
	float expectedGapMin;
	float expectedGapMax;
};
} // namespace

class QPhysicsContactMemoryTest : public CQPhysicsScene
{
};

TEST_F(QPhysicsContactMemoryTest, ANewContactReportsTheGapSinceThePairsLastWithinFiveSeconds)
{
	const ContactMemoryCase cases[] = {
		{"met a second before", 1.0f, 1.0f, 1.6f},
		{"met four seconds before", 4.0f, 4.0f, 4.6f},
		{"met seven seconds before", 7.0f, 999.0f, 1001.0f},
		{"met twenty seconds before", 20.0f, 999.0f, 1001.0f},
	};
	const int mud = Surface("memorymud", 0.8f, 0.0f);
	for (const ContactMemoryCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		CGapRecorder recorder;
		pEnvironment->SetCollisionEventHandler(&recorder);
		Floor(pEnvironment, mud);
		IPhysicsObject *pCube = Cube(pEnvironment, 8, Vector(0, 0, 9), QAngle(0, 0, 0), mud);
		Run(pEnvironment, 10);
		ASSERT_FALSE(recorder.m_Gaps.empty());
		EXPECT_GT(recorder.m_Gaps.front(), 999.0f) << "the first meeting";
		Run(pEnvironment, static_cast<int>(test.restSeconds / TICK));
		recorder.m_Gaps.clear();
		pCube->SetPosition(Vector(0, 0, 24), QAngle(0, 0, 0), true);
		pCube->Wake();
		Run(pEnvironment, 40);
		ASSERT_FALSE(recorder.m_Gaps.empty());
		EXPECT_GE(recorder.m_Gaps.front(), test.expectedGapMin);
		EXPECT_LE(recorder.m_Gaps.front(), test.expectedGapMax);
	}
}

TEST_F(QPhysicsContactMemoryTest, EachContactOfASnapshotTellsWhereItTouches)
{
	IPhysicsEnvironment *pEnvironment = NewEnvironment();
	IPhysicsObject *pFloor = Floor(pEnvironment);
	// A wall whose face is at x = 8, against the cube's side.
	physobjectdesc_t wallParams;
	IPhysicsObject *pWall = pEnvironment->CreatePolyObject(Box(Vector(8, -64, 0), Vector(24, 64, 64)), Vector(0, 0, 0),
														   QAngle(0, 0, 0), &wallParams, true);
	IPhysicsObject *pCube = Cube(pEnvironment, 8, Vector(0, 0, 8.5f), QAngle(0, 0, 0));
	Run(pEnvironment, 30);
	bool bFloor = false;
	bool bWall = false;
	IPhysicsFrictionSnapshot *pSnapshot = pCube->CreateFrictionSnapshot();
	for (; pSnapshot->IsValid(); pSnapshot->NextFrictionData())
	{
		Vector point;
		pSnapshot->GetContactPoint(point);
		if (pSnapshot->GetObject(1) == pFloor)
		{
			bFloor = true;
			EXPECT_NEAR(point.z, 0.0f, 0.5f) << "on the floor's top";
		}
		if (pSnapshot->GetObject(1) == pWall)
		{
			bWall = true;
			EXPECT_NEAR(point.x, 8.0f, 0.5f) << "on the wall's face";
		}
	}
	pCube->DestroyFrictionSnapshot(pSnapshot);
	EXPECT_TRUE(bFloor);
	EXPECT_TRUE(bWall);
}
