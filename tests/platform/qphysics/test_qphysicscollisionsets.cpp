// Collision sets made from collision texts through the module's collision
// interface, the sets kept by model name, the key parser it hands out, bodies
// made from convex pieces resting on each other, traces against models and the
// points of models farthest along directions.
#include "interfaces/iqphysicskeys.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "qphysicsscene.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace
{
// The second solid has index 3 but stands at position 1, so a test that mixes up index and
// position fails. The fluid shares index 3 and must not be counted as a solid.
constexpr const char *COLLISIONSETS_TWO_SOLIDS = "solid { index 0 box -8 -8 0 8 8 16 }\n"
												 "solid { index 3 mass 12 convex { 0 0 0  16 0 0  0 16 0  0 0 16 } }\n"
												 "fluid { index 3 surfaceprop default }\n";

// The corners of the box mins..maxs, for a hull of them.
std::vector<Vector> CollisionSetsBoxCorners(const Vector &mins, const Vector &maxs)
{
	std::vector<Vector> corners;
	// Bits 0, 1 and 2 of i pick the far side on x, y and z: i = 5 gives (maxs.x, mins.y, maxs.z).
	for (int i = 0; i < 8; ++i)
		corners.emplace_back(i & 1 ? maxs.x : mins.x, i & 2 ? maxs.y : mins.y, i & 4 ? maxs.z : mins.z);
	return corners;
}

void CollisionSetsExpectNear(const Vector &actual, const Vector &expected, float tolerance, const char *pszWhat)
{
	for (int axis = 0; axis < 3; ++axis)
		EXPECT_NEAR(actual[axis], expected[axis], tolerance) << pszWhat << " axis " << axis;
}
} // namespace

class QPhysicsCollisionSetTest : public CQPhysicsScene
{
protected:
	// Sets kept by model name belong to the module's table, not to this fixture's lists, so they
	// are dropped here. Otherwise a later test could find a name it expects to be unknown.
	void TearDown() override
	{
		m_pCollision->DestroyAllModelCollisionSets();
		CQPhysicsScene::TearDown();
	}
	// The model goes into m_Collides, so the base TearDown destroys it after the environments
	// whose bodies use it. The other makers below do the same.
	CPhysCollide *Hull(const Vector &mins, const Vector &maxs)
	{
		const std::vector<Vector> corners = CollisionSetsBoxCorners(mins, maxs);
		m_Collides.push_back(m_pCollision->ConvexHullToCollide(corners.data(), static_cast<int>(corners.size())));
		return m_Collides.back();
	}
	CPhysCollide *Ball(float radius)
	{
		m_Collides.push_back(m_pCollision->SphereToCollide(radius));
		return m_Collides.back();
	}
	// The corner at the origin and the three along the axes, the size away.
	CPhysCollide *Tetrahedron(float size)
	{
		const Vector corners[4] = {Vector(0, 0, 0), Vector(size, 0, 0), Vector(0, size, 0), Vector(0, 0, size)};
		m_Collides.push_back(m_pCollision->ConvexHullToCollide(corners, 4));
		return m_Collides.back();
	}
	// One model of two hull boxes.
	CPhysCollide *TwoHulls(const Vector &mins1, const Vector &maxs1, const Vector &mins2, const Vector &maxs2)
	{
		const std::vector<Vector> first = CollisionSetsBoxCorners(mins1, maxs1);
		const std::vector<Vector> second = CollisionSetsBoxCorners(mins2, maxs2);
		// The pieces point into the two corner vectors, which therefore have to stay alive until
		// the call below returns.
		const convexpiece_t pieces[2] = {{first.data(), 8, 0}, {second.data(), 8, 0}};
		m_Collides.push_back(m_pCollision->ConvexPiecesToCollide(pieces, 2));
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
	// The box is 16 units a side, 4096 cubic units. The tetrahedron is a sixth of such a cube,
	// about 682.7.
	EXPECT_NEAR(m_pCollision->CollideVolume(m_pCollision->CollisionSetSolid(pSet, 0)), 16.0f * 16.0f * 16.0f, 1.0f);
	EXPECT_NEAR(m_pCollision->CollideVolume(m_pCollision->CollisionSetFindSolid(pSet, 3)), 16.0f * 16.0f * 16.0f / 6.0f,
				1.0f);
	// 1 is a position in the set, not an index the text gave, so searching for it finds nothing.
	EXPECT_EQ(m_pCollision->CollisionSetFindSolid(pSet, 1), nullptr);
	EXPECT_STREQ(m_pCollision->CollisionSetText(pSet), COLLISIONSETS_TWO_SOLIDS);
	// A set from CreateCollisionSet is the caller's to destroy; the fixture's TearDown drops only
	// the sets kept by model name.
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
	// With two solids the valid positions are 0 and 1, so -1 and 2 lie just outside at either end.
	// The null set is asked for position 0, which would be valid in a real set.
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

// Models reach as far as the numbers of a collision text may (1e9 inches): a
// box, ball or hull of finite numbers farther out (a saved box's corners, say)
// is refused, where its body's place turned into NaNs in its first steps;
// one at the limit still makes a body that stays finite.
TEST_F(QPhysicsCollisionSetTest, ModelsReachingFartherThanATextsNumbersAreRefused)
{
	struct Case
	{
		float m_flReach;
		bool m_bMade;
	};
	// Only the first reach is at the limit. The others go from ten times past it up to 1.0e20,
	// whose square no longer fits in a float.
	const Case cases[] = {{1.0e9f, true}, {1.0e10f, false}, {1.0e14f, false}, {1.0e20f, false}};
	for (const Case &c : cases)
	{
		const Vector mins(-c.m_flReach, -c.m_flReach, -c.m_flReach);
		const Vector maxs(c.m_flReach, c.m_flReach, c.m_flReach);
		const std::vector<Vector> corners = CollisionSetsBoxCorners(mins, maxs);
		// Names and models are matched by position, so both arrays have to keep the same order.
		const char *const names[] = {"box", "ball", "hull"};
		CPhysCollide *models[] = {m_pCollision->BBoxToCollide(mins, maxs), m_pCollision->SphereToCollide(c.m_flReach),
								  m_pCollision->ConvexHullToCollide(corners.data(), static_cast<int>(corners.size()))};
		for (size_t i = 0; i < std::size(models); ++i)
		{
			CPhysCollide *pModel = models[i];
			SCOPED_TRACE(testing::Message() << names[i] << " reaching " << c.m_flReach);
			EXPECT_EQ(pModel != nullptr, c.m_bMade);
			// A refused model is null, which is the right answer past the limit; there is nothing
			// to simulate or to hand to TearDown.
			if (!pModel)
				continue;
			m_Collides.push_back(pModel);
			// Each model gets an environment of its own, so these huge bodies never meet each
			// other. It also keeps m_pEnvironment empty for the object count at the end.
			IPhysicsEnvironment *pEnvironment = NewEnvironment();
			Floor(pEnvironment);
			physobjectdesc_t params;
			params.mass = 10.0f;
			IPhysicsObject *pBody =
				pEnvironment->CreatePolyObject(pModel, Vector(0, 0, 20), QAngle(10, 20, 30), &params, false);
			ASSERT_NE(pBody, nullptr);
			pBody->Wake();
			Run(pEnvironment, 50);
			const Vector origin = Origin(pBody);
			// A model this large overlaps the floor from the start, so where it ends up is not
			// checked, only that no coordinate became infinite or NaN.
			EXPECT_TRUE(std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z));
		}
	}
	physobjectdesc_t params;
	// The same limit has to hold when the environment makes the sphere itself from a radius,
	// without a model made beforehand. The refused call must leave no object behind.
	EXPECT_EQ(m_pEnvironment->CreateSphereObject(1.0e20f, Vector(0, 0, 0), QAngle(0, 0, 0), &params, false), nullptr);
	EXPECT_EQ(m_pEnvironment->GetObjectCount(), 0);
}

TEST_F(QPhysicsCollisionSetTest, TextsWithoutASolidMakeNoSet)
{
	// In order: an empty text, a block that is no solid, a solid without a shape, a box of no
	// size, a box short of numbers, broken syntax and null. The list's type is spelled out because
	// it can't be deduced from string literals mixed with nullptr.
	for (const char *pszText : std::initializer_list<const char *>{"", "ragdollconstraint { parent a child b }", "solid { index 0 }",
								"solid { box 0 0 0 0 0 0 }", "solid { box 1 2 }", "{{{ \"", nullptr})
		EXPECT_EQ(m_pCollision->CreateCollisionSet(pszText, "broken.mdl"), nullptr) << (pszText ? pszText : "null");
}

TEST_F(QPhysicsCollisionSetTest, AModelsSetIsMadeOnceAndFoundByName)
{
	EXPECT_EQ(m_pCollision->FindModelCollisionSet("models/a.mdl"), nullptr);
	CPhysCollisionSet *pSet = m_pCollision->GetModelCollisionSet("models/a.mdl", COLLISIONSETS_TWO_SOLIDS);
	ASSERT_NE(pSet, nullptr);
	// A known name wins over the text: this different solid is ignored and the first set comes
	// back. The next line shows that a known name needs no text at all.
	EXPECT_EQ(m_pCollision->GetModelCollisionSet("models/a.mdl", "solid { box 0 0 0 1 1 1 }"), pSet);
	EXPECT_EQ(m_pCollision->GetModelCollisionSet("models/a.mdl", nullptr), pSet);
	EXPECT_EQ(m_pCollision->FindModelCollisionSet("models/a.mdl"), pSet);
	// An unknown name needs a text that yields a solid. Neither null nor a solid without a shape
	// will do, and the failed tries must not leave an entry that FindModelCollisionSet would
	// return.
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
	// The loop ends only if both ReadSolid and SkipBlock move the parser past the current block.
	// Reading the second block and skipping the others tests the two ways together.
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
	// The parser was made from the set's own text, so it goes before the set does.
	m_pCollision->DestroyKeyParser(pParser);
	m_pCollision->DestroyCollisionSet(pSet);

	// A null text still gives a parser, one that is finished at once, and it has to be destroyed
	// like any other.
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
	// The crates' points run from z = 0 to 32, so a crate's origin is at its base. The lower one
	// starts 8 above the floor and the upper one at 48, 8 above the lower one's top at 40.
	IPhysicsObject *pLower = m_pEnvironment->CreatePolyObject(Hull(Vector(-16, -16, 0), Vector(16, 16, 32)),
															  Vector(0, 0, 8), QAngle(0, 0, 0), &crate, false);
	IPhysicsObject *pUpper = m_pEnvironment->CreatePolyObject(Hull(Vector(-16, -16, 0), Vector(16, 16, 32)),
															  Vector(0, 0, 48), QAngle(0, 0, 0), &crate, false);
	pLower->Wake();
	pUpper->Wake();
	Run(m_pEnvironment, 400);
	// At rest the lower base is on the floor at 0 and the upper base on the lower crate's top at
	// 32. The upper crate gets twice the tolerance, as the errors of two contacts add up.
	EXPECT_NEAR(Origin(pLower).z, 0.0f, 0.05f);
	EXPECT_NEAR(Origin(pUpper).z, 32.0f, 0.1f);
	EXPECT_TRUE(pLower->IsAsleep());
	EXPECT_TRUE(pUpper->IsAsleep());
}

// Lines and swept boxes against boxes, a ball, a tetrahedron and a model of two
// pieces, placed and turned: where they stop, on which plane, and their starts
// inside. Bullet's casts stop within a millimetre of the surface.
TEST_F(QPhysicsCollisionSetTest, TracesStopAtTheNearestSurfaceOfTheModel)
{
	const CPhysCollide *pCube = Box(Vector(-16, -16, -16), Vector(16, 16, 16));
	const CPhysCollide *pBar = Box(Vector(-32, -4, -4), Vector(32, 4, 4));
	const CPhysCollide *pBall = Ball(16.0f);
	const CPhysCollide *pTetra = Tetrahedron(32.0f);
	// The first piece lies on the +x side and the second on the -x side. Traces from both ends
	// thus show that the nearer piece wins whatever its place in the list.
	const CPhysCollide *pPair = TwoHulls(Vector(24, -8, -8), Vector(40, 8, 8), Vector(-40, -8, -8), Vector(-24, 8, 8));

	// These are the components of unit normals: diagonal for a cube face yawed by 45 degrees,
	// slant for the tetrahedron's face x + y + z = 32.
	const float diagonal = 1.0f / std::sqrt(2.0f);
	const float slant = 1.0f / std::sqrt(3.0f);
	// The zero vector does double duty in the table: as mins and maxs it makes the trace a line,
	// as a normal it means that no plane is checked.
	const Vector none(0, 0, 0);
	struct Case
	{
		const char *m_pszName;
		const CPhysCollide *m_pCollide;
		Vector m_vecOrigin;
		QAngle m_Angles;
		Vector m_vecStart, m_vecEnd;
		Vector m_vecMins, m_vecMaxs; // the swept box about the start; none for a line
		// The part of the way from start to end covered before the hit, 1 for a miss and 0 for a
		// start inside.
		float m_flFraction;
		Vector m_vecNormal; // and distance of the plane met from outside; none at an edge
		float m_flDist;
		bool m_bStartSolid, m_bAllSolid;
		// Where along the trace the start solid is left, as a fraction: from the centre of a
		// 16-unit ball over 100 units that is 0.16. It is compared only in cases that start
		// inside.
		float m_flFractionLeftSolid;
	};
	// The usual line runs 200 units from x = -100. It meets the cube's face at -16 after 84 units,
	// 0.42; a box reaching 4 ahead of it touches after 80, 0.4. On the tetrahedron's slanted face,
	// y = z = 4 leaves x = 24, so a line from x = 100 stops after 76 units, 0.38. The box that
	// overlaps at its start is clear once its centre has gone from -18 to -20, 2 of its 82 units.
	const Case cases[] = {
		{"line passing beside the cube", pCube, none, QAngle(0, 0, 0), Vector(-100, 20, 0), Vector(100, 20, 0), none,
		 none, 1.0f, none, 0, false, false, 0},
		{"line meeting the cube's face", pCube, none, QAngle(0, 0, 0), Vector(-100, 0, -4), Vector(100, 0, -4), none,
		 none, 0.42f, Vector(-1, 0, 0), 16, false, false, 0},
		{"box meeting the cube before its line", pCube, none, QAngle(0, 0, 0), Vector(-100, 0, -4), Vector(100, 0, -4),
		 Vector(-4, -4, 0), Vector(4, 4, 8), 0.4f, Vector(-1, 0, 0), 16, false, false, 0},
		{"line through the empty corner of the tetrahedron's bounds", pTetra, none, QAngle(0, 0, 0),
		 Vector(20, 20, -100), Vector(20, 20, 100), none, none, 1.0f, none, 0, false, false, 0},
		{"line meeting the tetrahedron's slanted face", pTetra, none, QAngle(0, 0, 0), Vector(100, 4, 4),
		 Vector(-100, 4, 4), none, none, 0.38f, Vector(slant, slant, slant), 32 * slant, false, false, 0},
		{"box meeting the slanted face with its corner", pTetra, none, QAngle(0, 0, 0), Vector(100, 8, 8),
		 Vector(-100, 8, 8), Vector(-4, -4, -4), Vector(4, 4, 4), 0.36f, Vector(slant, slant, slant), 32 * slant,
		 false, false, 0},
		{"line meeting the placed ball", pBall, Vector(0, 0, 30), QAngle(0, 0, 0), Vector(-100, 12, 30),
		 Vector(100, 12, 30), none, none, (100 - std::sqrt(112.0f)) / 200, Vector(-std::sqrt(112.0f) / 16, 0.75f, 0),
		 16, false, false, 0},
		{"line from the ball's centre", pBall, Vector(0, 0, 30), QAngle(0, 0, 0), Vector(0, 0, 30), Vector(100, 0, 30),
		 none, none, 0.0f, none, 0, true, false, 0.16f},
		{"line meeting the bar yawed across it", pBar, Vector(0, 0, 50), QAngle(0, 90, 0), Vector(-100, 20, 50),
		 Vector(100, 20, 50), none, none, 0.48f, Vector(-1, 0, 0), 4, false, false, 0},
		{"line meeting a face of the cube yawed towards it", pCube, none, QAngle(0, 45, 0), Vector(-100, -100, 0),
		 Vector(100, 100, 0), none, none, (100 * std::sqrt(2.0f) - 16) / (200 * std::sqrt(2.0f)),
		 Vector(-diagonal, -diagonal, 0), 16, false, false, 0},
		{"line meeting an edge of the yawed cube", pCube, none, QAngle(0, 45, 0), Vector(-100, 0, 0),
		 Vector(100, 0, 0), none, none, (100 - 16 * std::sqrt(2.0f)) / 200, none, 0, false, false, 0},
		{"line meeting the nearer of two pieces from +x", pPair, none, QAngle(0, 0, 0), Vector(100, 0, 0),
		 Vector(-100, 0, 0), none, none, 0.3f, Vector(1, 0, 0), 40, false, false, 0},
		{"line meeting the nearer of two pieces from -x", pPair, none, QAngle(0, 0, 0), Vector(-100, 0, 0),
		 Vector(100, 0, 0), none, none, 0.3f, Vector(-1, 0, 0), 40, false, false, 0},
		{"box sliding along the cube's top", pCube, none, QAngle(0, 0, 0), Vector(0, 0, 16), Vector(50, 0, 16),
		 Vector(-4, -4, 0), Vector(4, 4, 8), 1.0f, none, 0, false, false, 0},
		{"box sliding along the cube's top a hair inside it", pCube, none, QAngle(0, 0, 0), Vector(0, 0, 15.995f),
		 Vector(50, 0, 15.995f), Vector(-4, -4, 0), Vector(4, 4, 8), 1.0f, none, 0, false, false, 0},
		{"line starting on the face, moving in", pCube, none, QAngle(0, 0, 0), Vector(-16, 0, 0), Vector(100, 0, 0),
		 none, none, 0.0f, Vector(-1, 0, 0), 16, false, false, 0},
		{"line starting inside, leaving", pCube, none, QAngle(0, 0, 0), Vector(0, 0, 0), Vector(100, 0, 0), none, none,
		 0.0f, none, 0, true, false, 0.16f},
		{"line inside all along", pCube, none, QAngle(0, 0, 0), Vector(0, 0, 0), Vector(8, 0, 0), none, none, 0.0f,
		 none, 0, true, true, 1.0f},
		{"box overlapping the cube at its start", pCube, none, QAngle(0, 0, 0), Vector(-18, 0, 0), Vector(-100, 0, 0),
		 Vector(-4, -4, -4), Vector(4, 4, 4), 0.0f, none, 0, true, false, 2.0f / 82.0f},
		{"null model", nullptr, none, QAngle(0, 0, 0), Vector(-100, 0, 0), Vector(100, 0, 0), none, none, 1.0f, none, 0,
		 false, false, 0},
	};
	// A millimetre and a little more, in inches.
	constexpr float REACH = 0.05f;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		raydesc_t ray;
		ray.Init(c.m_vecStart, c.m_vecEnd, c.m_vecMins, c.m_vecMaxs);
		traceresult_t trace;
		m_pCollision->TraceBox(ray, c.m_pCollide, c.m_vecOrigin, c.m_Angles, trace);

		const Vector delta = c.m_vecEnd - c.m_vecStart;
		EXPECT_EQ(trace.m_bStartSolid, c.m_bStartSolid);
		EXPECT_EQ(trace.m_bAllSolid, c.m_bAllSolid);
		// REACH is a distance, so dividing by the trace's length turns it into a fraction: 0.05
		// over 200 units allows 0.00025.
		EXPECT_NEAR(trace.m_flFraction, c.m_flFraction, REACH / delta.Length());
		CollisionSetsExpectNear(trace.m_vecStartPos, c.m_vecStart, 1e-4f, "start");
		// The end is checked twice: tightly against the fraction the trace itself reported, so
		// that the two agree, then within REACH against the expected place.
		CollisionSetsExpectNear(trace.m_vecEndPos, c.m_vecStart + delta * trace.m_flFraction, 1e-3f, "end");
		CollisionSetsExpectNear(trace.m_vecEndPos, c.m_vecStart + delta * c.m_flFraction, REACH, "end");
		// A start inside meets no plane from outside, so only the way out is compared. Misses and
		// hits on an edge, where either face's normal would do, skip the plane as well.
		if (c.m_bStartSolid)
			EXPECT_NEAR(trace.m_flFractionLeftSolid, c.m_flFractionLeftSolid, REACH / delta.Length());
		else if (c.m_flFraction < 1.0f && c.m_vecNormal != none)
		{
			CollisionSetsExpectNear(trace.m_Plane.m_vecNormal, c.m_vecNormal, 1e-3f, "normal");
			EXPECT_NEAR(trace.m_Plane.m_flDist, c.m_flDist, REACH);
		}
	}
}

// The farthest point of a placed model along a direction lies where the model
// meets its supporting plane: a corner, or anywhere on an edge or face, so each
// case gives the box of world points that may answer (one point for a corner).
TEST_F(QPhysicsCollisionSetTest, ExtentsAreTheFarthestPointsOfThePlacedModel)
{
	const CPhysCollide *pCube = Box(Vector(-16, -16, -16), Vector(16, 16, 16));
	const CPhysCollide *pOffCentre = Box(Vector(-8, -4, 0), Vector(24, 12, 16));
	// The rod starts at its origin rather than being centred on it, so yawing it swings the far
	// end sideways and the answer shows whether the angles were applied.
	const CPhysCollide *pRod = Box(Vector(0, -4, -4), Vector(32, 4, 4));
	const CPhysCollide *pBall = Ball(16.0f);
	const CPhysCollide *pTetra = Tetrahedron(32.0f);
	const CPhysCollide *pPair = TwoHulls(Vector(24, -8, -8), Vector(40, 8, 8), Vector(-40, -8, -8), Vector(-24, 8, 8));

	const float root2 = std::sqrt(2.0f);
	struct Case
	{
		const char *m_pszName;
		const CPhysCollide *m_pCollide;
		Vector m_vecOrigin;
		QAngle m_Angles;
		// Given in world space and not necessarily of unit length: the placed cases use (3, 3, 3)
		// and (5, 0, 0), so only the direction may affect the answer.
		Vector m_vecDirection;
		Vector m_vecMins, m_vecMaxs; // where the answer may lie
	};
	// The rod's far corner (32, -4) yawed by 45 degrees lands at x = (32 + 4) / root2 and y = (32
	// - 4) / root2, and its edge spans z = 50 - 4 to 50 + 4. For the ball, (0, 3, 4) has length 5,
	// so 16 units along it add 9.6 and 12.8 to the centre: -20 becomes -10.4 and 30 becomes 42.8.
	// The tetrahedron's y corner scores 2 * 32 against 32 for the x and z corners, so it wins.
	const Case cases[] = {
		{"cube along +x: its +x face", pCube, Vector(0, 0, 0), QAngle(0, 0, 0), Vector(1, 0, 0), Vector(16, -16, -16),
		 Vector(16, 16, 16)},
		{"placed off-centre box along a diagonal: its far corner", pOffCentre, Vector(100, -50, 8), QAngle(0, 0, 0),
		 Vector(3, 3, 3), Vector(124, -38, 24), Vector(124, -38, 24)},
		{"rod yawed 45 degrees along +x: the edge turned towards +x", pRod, Vector(0, 0, 50), QAngle(0, 45, 0),
		 Vector(5, 0, 0), Vector(36 / root2, 28 / root2, 46), Vector(36 / root2, 28 / root2, 54)},
		{"ball off the origin along a slant", pBall, Vector(10, -20, 30), QAngle(0, 0, 0), Vector(0, 3, 4),
		 Vector(10, -10.4f, 42.8f), Vector(10, -10.4f, 42.8f)},
		{"placed tetrahedron: the corner the direction picks", pTetra, Vector(5, 5, 5), QAngle(0, 0, 0),
		 Vector(1, 2, 1), Vector(5, 37, 5), Vector(5, 37, 5)},
		{"two pieces along +x: the first, farther piece", pPair, Vector(0, 0, 0), QAngle(0, 0, 0),
		 Vector(1, 0.1f, 0.1f), Vector(40, 8, 8), Vector(40, 8, 8)},
		{"two pieces along -x: the second, farther piece", pPair, Vector(0, 0, 0), QAngle(0, 0, 0),
		 Vector(-1, 0.1f, -0.1f), Vector(-40, 8, -8), Vector(-40, 8, -8)},
		{"null model: the origin", nullptr, Vector(7, 8, 9), QAngle(0, 30, 0), Vector(1, 0, 0), Vector(7, 8, 9),
		 Vector(7, 8, 9)},
		{"zero direction: the origin", pCube, Vector(7, 8, 9), QAngle(0, 30, 0), Vector(0, 0, 0), Vector(7, 8, 9),
		 Vector(7, 8, 9)},
	};
	constexpr float TOLERANCE = 1e-3f;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		const Vector extent = m_pCollision->CollideGetExtent(c.m_pCollide, c.m_vecOrigin, c.m_Angles, c.m_vecDirection);
		for (int axis = 0; axis < 3; ++axis)
		{
			// Where mins equals maxs the two checks pin the point to one corner. For the cube's
			// face only x is fixed at 16, while y and z may be anywhere from -16 to 16.
			EXPECT_GE(extent[axis], c.m_vecMins[axis] - TOLERANCE) << "axis " << axis;
			EXPECT_LE(extent[axis], c.m_vecMaxs[axis] + TOLERANCE) << "axis " << axis;
		}
	}
}
