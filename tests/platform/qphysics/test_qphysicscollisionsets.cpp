// Collision sets made from collision texts through the module's collision
// interface, the sets kept by model name, the key parser it hands out, and
// bodies made from convex pieces resting on each other.
#include "interfaces/iqphysicskeys.h"
#include "qphysicsscene.h"

#include <cstring>
#include <strings.h>

namespace
{
constexpr const char *COLLISIONSETS_TWO_SOLIDS = "solid { index 0 box -8 -8 0 8 8 16 }\n"
												 "solid { index 3 mass 12 convex { 0 0 0  16 0 0  0 16 0  0 0 16 } }\n"
												 "fluid { index 3 surfaceprop default }\n";

// The corners of the box mins..maxs, for a hull of them.
std::vector<Vector> CollisionSetsBoxCorners(const Vector &mins, const Vector &maxs)
{
	std::vector<Vector> corners;
	for (int i = 0; i < 8; ++i)
		corners.emplace_back(i & 1 ? maxs.x : mins.x, i & 2 ? maxs.y : mins.y, i & 4 ? maxs.z : mins.z);
	return corners;
}
} // namespace

class QPhysicsCollisionSetTest : public CQPhysicsScene
{
protected:
	void TearDown() override
	{
		m_pCollision->DestroyAllModelCollisionSets();
		CQPhysicsScene::TearDown();
	}
	CPhysCollide *Hull(const Vector &mins, const Vector &maxs)
	{
		const std::vector<Vector> corners = CollisionSetsBoxCorners(mins, maxs);
		m_Collides.push_back(m_pCollision->ConvexHullToCollide(corners.data(), static_cast<int>(corners.size())));
		return m_Collides.back();
	}
};

TEST_F(QPhysicsCollisionSetTest, ASetHoldsEachSolidOfTheTextWithItsIndex)
{
	CPhysCollisionSet *pSet = m_pCollision->CreateCollisionSet(COLLISIONSETS_TWO_SOLIDS, "two.mdl");
	ASSERT_NE(pSet, nullptr);
	ASSERT_EQ(m_pCollision->CollisionSetSolidCount(pSet), 2);
	EXPECT_EQ(m_pCollision->CollisionSetSolidIndex(pSet, 0), 0);
	EXPECT_EQ(m_pCollision->CollisionSetSolidIndex(pSet, 1), 3);
	EXPECT_NEAR(m_pCollision->CollideVolume(m_pCollision->CollisionSetSolid(pSet, 0)), 16.0f * 16.0f * 16.0f, 1.0f);
	EXPECT_NEAR(m_pCollision->CollideVolume(m_pCollision->CollisionSetFindSolid(pSet, 3)), 16.0f * 16.0f * 16.0f / 6.0f,
				1.0f);
	EXPECT_EQ(m_pCollision->CollisionSetFindSolid(pSet, 1), nullptr);
	EXPECT_STREQ(m_pCollision->CollisionSetText(pSet), COLLISIONSETS_TWO_SOLIDS);
	m_pCollision->DestroyCollisionSet(pSet);
}

TEST_F(QPhysicsCollisionSetTest, OutOfRangeAndNullQueriesAnswerNothing)
{
	CPhysCollisionSet *pSet = m_pCollision->CreateCollisionSet(COLLISIONSETS_TWO_SOLIDS, "two.mdl");
	struct Case
	{
		const CPhysCollisionSet *m_pSet;
		int m_nSolid;
	};
	for (const Case &c : {Case{pSet, -1}, Case{pSet, 2}, Case{nullptr, 0}})
	{
		EXPECT_EQ(m_pCollision->CollisionSetSolid(c.m_pSet, c.m_nSolid), nullptr) << c.m_nSolid;
		EXPECT_EQ(m_pCollision->CollisionSetSolidIndex(c.m_pSet, c.m_nSolid), -1) << c.m_nSolid;
	}
	EXPECT_EQ(m_pCollision->CollisionSetSolidCount(nullptr), 0);
	EXPECT_STREQ(m_pCollision->CollisionSetText(nullptr), "");
	m_pCollision->DestroyCollisionSet(pSet);
	m_pCollision->DestroyCollisionSet(nullptr);
}

TEST_F(QPhysicsCollisionSetTest, TextsWithoutASolidMakeNoSet)
{
	for (const char *pszText : std::initializer_list<const char *>{"", "ragdollconstraint { parent a child b }", "solid { index 0 }",
								"solid { box 0 0 0 0 0 0 }", "solid { box 1 2 }", "{{{ \"", nullptr})
		EXPECT_EQ(m_pCollision->CreateCollisionSet(pszText, "broken.mdl"), nullptr) << (pszText ? pszText : "null");
}

TEST_F(QPhysicsCollisionSetTest, AModelsSetIsMadeOnceAndFoundByName)
{
	EXPECT_EQ(m_pCollision->FindModelCollisionSet("models/a.mdl"), nullptr);
	CPhysCollisionSet *pSet = m_pCollision->GetModelCollisionSet("models/a.mdl", COLLISIONSETS_TWO_SOLIDS);
	ASSERT_NE(pSet, nullptr);
	EXPECT_EQ(m_pCollision->GetModelCollisionSet("models/a.mdl", "solid { box 0 0 0 1 1 1 }"), pSet);
	EXPECT_EQ(m_pCollision->GetModelCollisionSet("models/a.mdl", nullptr), pSet);
	EXPECT_EQ(m_pCollision->FindModelCollisionSet("models/a.mdl"), pSet);
	EXPECT_EQ(m_pCollision->GetModelCollisionSet("models/b.mdl", nullptr), nullptr);
	EXPECT_EQ(m_pCollision->GetModelCollisionSet("models/b.mdl", "solid { index 0 }"), nullptr);
	EXPECT_EQ(m_pCollision->FindModelCollisionSet("models/b.mdl"), nullptr);
	EXPECT_EQ(m_pCollision->GetModelCollisionSet(nullptr, COLLISIONSETS_TWO_SOLIDS), nullptr);
	m_pCollision->DestroyAllModelCollisionSets();
	EXPECT_EQ(m_pCollision->FindModelCollisionSet("models/a.mdl"), nullptr);
}

TEST_F(QPhysicsCollisionSetTest, TheKeyParserWalksTheSetsBlocks)
{
	CPhysCollisionSet *pSet = m_pCollision->CreateCollisionSet(COLLISIONSETS_TWO_SOLIDS, "two.mdl");
	IQPhysicsKeyParser *pParser = m_pCollision->CreateKeyParser(m_pCollision->CollisionSetText(pSet), "two.mdl");
	std::vector<std::string> names;
	physsoliddesc_t second;
	while (!pParser->IsFinished())
	{
		names.emplace_back(pParser->GetCurrentBlockName());
		if (names.size() == 2)
			EXPECT_TRUE(pParser->ReadSolid(&second, nullptr));
		else
			pParser->SkipBlock();
	}
	EXPECT_EQ(names, (std::vector<std::string>{"solid", "solid", "fluid"}));
	EXPECT_EQ(second.index, 3);
	EXPECT_FLOAT_EQ(second.params.mass, 12.0f);
	m_pCollision->DestroyKeyParser(pParser);
	m_pCollision->DestroyCollisionSet(pSet);

	IQPhysicsKeyParser *pEmpty = m_pCollision->CreateKeyParser(nullptr, nullptr);
	EXPECT_TRUE(pEmpty->IsFinished());
	m_pCollision->DestroyKeyParser(pEmpty);
}

// Hulls keep their margin inside their points: a hull crate rests on a hull
// floor and on another hull crate at the contact heights.
TEST_F(QPhysicsCollisionSetTest, HullsRestOnHullsAtTheirSurfaces)
{
	physobjectdesc_t floor;
	m_pEnvironment->CreatePolyObject(Hull(Vector(-512, -512, -16), Vector(512, 512, 0)), Vector(0, 0, 0),
									 QAngle(0, 0, 0), &floor, true);
	physobjectdesc_t crate;
	crate.mass = 30.0f;
	IPhysicsObject *pLower = m_pEnvironment->CreatePolyObject(Hull(Vector(-16, -16, 0), Vector(16, 16, 32)),
															  Vector(0, 0, 8), QAngle(0, 0, 0), &crate, false);
	IPhysicsObject *pUpper = m_pEnvironment->CreatePolyObject(Hull(Vector(-16, -16, 0), Vector(16, 16, 32)),
															  Vector(0, 0, 48), QAngle(0, 0, 0), &crate, false);
	pLower->Wake();
	pUpper->Wake();
	Run(m_pEnvironment, 400);
	EXPECT_NEAR(Origin(pLower).z, 0.0f, 0.05f);
	EXPECT_NEAR(Origin(pUpper).z, 32.0f, 0.1f);
	EXPECT_TRUE(pLower->IsAsleep());
	EXPECT_TRUE(pUpper->IsAsleep());
}
