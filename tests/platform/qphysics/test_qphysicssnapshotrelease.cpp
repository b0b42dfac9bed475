// Releasing contacts through a friction snapshot: the released contact leaves
// the snapshot (the walk goes on at the next one) and the body's later
// snapshots until the two touch again, while its other contacts stay. A
// contact whose pair has parted since the snapshot was taken releases nothing.
#include "qphysicsscene.h"

#include "support/frictiontouched.h"

#include <algorithm>
#include <vector>

namespace
{
bool SnapshotReleaseHas(const std::vector<IPhysicsObject *> &touched, IPhysicsObject *pObject)
{
	return std::find(touched.begin(), touched.end(), pObject) != touched.end();
}
} // namespace

class QPhysicsSnapshotReleaseTest : public CQPhysicsScene
{
protected:
	void SetUp() override
	{
		CQPhysicsScene::SetUp();
		m_pFloor = Floor(m_pEnvironment);
		// A wall whose face is at x = 8, against the cube's side.
		physobjectdesc_t wallParams;
		m_pWall = m_pEnvironment->CreatePolyObject(Box(Vector(8, -64, 0), Vector(24, 64, 64)), Vector(0, 0, 0),
												   QAngle(0, 0, 0), &wallParams, true);
		m_pCube = Cube(m_pEnvironment, 8, Vector(0, 0, 8.5f), QAngle(0, 0, 0));
		Run(m_pEnvironment, 30);
	}

	IPhysicsObject *m_pFloor = nullptr;
	IPhysicsObject *m_pWall = nullptr;
	IPhysicsObject *m_pCube = nullptr;
};

TEST_F(QPhysicsSnapshotReleaseTest, AReleasedContactIsGoneUntilTheTwoTouchAgainAndTheOthersStay)
{
	ASSERT_TRUE(SnapshotReleaseHas(FrictionTouched(m_pCube), m_pFloor));
	ASSERT_TRUE(SnapshotReleaseHas(FrictionTouched(m_pCube), m_pWall));

	IPhysicsFrictionSnapshot *pSnapshot = m_pCube->CreateFrictionSnapshot();
	while (pSnapshot->IsValid() && pSnapshot->GetObject(1) != m_pFloor)
		pSnapshot->NextFrictionData();
	ASSERT_TRUE(pSnapshot->IsValid());
	pSnapshot->ReleaseContact();
	EXPECT_NE(pSnapshot->GetObject(1), m_pFloor) << "the walk goes on at the next contact";
	m_pCube->DestroyFrictionSnapshot(pSnapshot);

	const std::vector<IPhysicsObject *> after = FrictionTouched(m_pCube);
	EXPECT_FALSE(SnapshotReleaseHas(after, m_pFloor)) << "released";
	EXPECT_TRUE(SnapshotReleaseHas(after, m_pWall)) << "the other contact stays";

	m_pCube->Wake();
	Run(m_pEnvironment, 2);
	EXPECT_TRUE(SnapshotReleaseHas(FrictionTouched(m_pCube), m_pFloor)) << "the two touch again";
}

TEST_F(QPhysicsSnapshotReleaseTest, ReleasingEveryContactEmptiesTheSnapshot)
{
	IPhysicsFrictionSnapshot *pSnapshot = m_pCube->CreateFrictionSnapshot();
	while (pSnapshot->IsValid())
		pSnapshot->ReleaseContact();
	pSnapshot->ReleaseContact();
	EXPECT_FALSE(pSnapshot->IsValid());
	m_pCube->DestroyFrictionSnapshot(pSnapshot);
	EXPECT_TRUE(FrictionTouched(m_pCube).empty());
}

TEST_F(QPhysicsSnapshotReleaseTest, AContactWhosePairPartedSinceTheSnapshotReleasesNothing)
{
	// A second cube on the floor, whose contact must survive the first's stale release.
	IPhysicsObject *pOther = Cube(m_pEnvironment, 8, Vector(-100, 0, 8.5f), QAngle(0, 0, 0));
	Run(m_pEnvironment, 30);
	ASSERT_TRUE(SnapshotReleaseHas(FrictionTouched(pOther), m_pFloor));

	IPhysicsFrictionSnapshot *pSnapshot = m_pCube->CreateFrictionSnapshot();
	ASSERT_TRUE(pSnapshot->IsValid());
	// The cube's pairs are asked for again: its contacts go.
	m_pCube->RecheckCollisionFilter();
	while (pSnapshot->IsValid())
		pSnapshot->ReleaseContact();
	m_pCube->DestroyFrictionSnapshot(pSnapshot);
	EXPECT_TRUE(SnapshotReleaseHas(FrictionTouched(pOther), m_pFloor));

	Run(m_pEnvironment, 2);
	EXPECT_TRUE(SnapshotReleaseHas(FrictionTouched(m_pCube), m_pFloor));
}
