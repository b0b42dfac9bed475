// The surfaces of the pieces of a level's world: each piece of the world's
// collision text names an entry of the world material table, and a body
// touching it meets the surface the table gives that entry: in its bounce,
// in the collision it reports and in the friction it scrapes with. A piece of
// entry 0 shows the world body's own surface. The table keeps what the game
// gives it and answers surface 0 for anything it does not name.
#include "qphysicsscene.h"

#include "interfaces/iqphysicskeys.h"
#include "qphysics/surfaces/physicssurfaceprops.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
// Three floor pieces side by side: entry 0 (x -384..-128), entry 1 (-128..128), entry 2 (128..384).
constexpr const char *PIECE_SURFACES_WORLD = "solid { index 0\n"
											 "box -384 -64 -16 -128 64 0\n"
											 "material 1 box -128 -64 -16 128 64 0\n"
											 "material 2 box 128 -64 -16 384 64 0 }\n";

// The surface each body's first collision with the world showed on the world's side.
class CWorldSideRecorder final : public IPhysicsCollisionEvent
{
public:
	explicit CWorldSideRecorder(IPhysicsObject *pWorld) : m_pWorld(pWorld) {}
	void PostCollision(physcontact_t *pEvent) override
	{
		// The event may name the world on either side, so both are tried; the body is then at 1 -
		// index.
		for (int index = 0; index < 2; ++index)
		{
			// emplace leaves an existing entry alone, so later bounces do not replace the surface
			// of the first collision.
			if (pEvent->pObjects[index] == m_pWorld)
				m_WorldSurfaces.emplace(pEvent->pObjects[1 - index], pEvent->surfaceProps[index]);
		}
	}
	// Every report is kept, in order, whatever the body slides on; the test picks its span by
	// clearing the list.
	void Friction(IPhysicsObject *pObject, float, int, int surfaceHit, const phystouch_t *) override
	{
		m_ScrapedSurfaces.push_back({pObject, surfaceHit});
	}

	IPhysicsObject *m_pWorld;
	std::map<IPhysicsObject *, int> m_WorldSurfaces;
	std::vector<std::pair<IPhysicsObject *, int>> m_ScrapedSurfaces;
};
} // namespace

class QPhysicsPieceSurfacesTest : public CQPhysicsScene
{
protected:
	void SetUp() override
	{
		CQPhysicsScene::SetUp();
		m_nPlain = Surface("piece plain", 0.8f, 0.5f);
		m_nBouncy = Surface("piece bouncy", 0.2f, 0.95f);
		m_nDull = Surface("piece dull", 0.8f, 0.0f);
		// The cube's own elasticity is 0, so differences in bounce come from the piece it lands
		// on.
		m_nCube = Surface("piece cube", 0.8f, 0.0f);
		// Entry 0 stays 0, yet the test expects a piece of entry 0 to show m_nPlain, the surface
		// given to the world body below.
		int table[PHYS_MATERIAL_TABLE_SIZE] = {};
		table[1] = m_nBouncy;
		table[2] = m_nDull;
		m_pSurfaces->SetWorldMaterialTable(table, PHYS_MATERIAL_TABLE_SIZE);
		m_pWorldSet = m_pCollision->CreateCollisionSet(PIECE_SURFACES_WORLD, "piece world");
		ASSERT_NE(m_pWorldSet, nullptr);
		physobjectdesc_t params;
		params.materialIndex = m_nPlain;
		m_pWorld = m_pEnvironment->CreatePolyObject(m_pCollision->CollisionSetSolid(m_pWorldSet, 0), Vector(0, 0, 0),
													QAngle(0, 0, 0), &params, true);
		ASSERT_NE(m_pWorld, nullptr);
	}
	void TearDown() override
	{
		m_pSurfaces->SetWorldMaterialTable(nullptr, 0);
		CQPhysicsScene::TearDown();
		// The world body was made from a solid of this set, so the set goes last, after the scene
		// is torn down.
		m_pCollision->DestroyCollisionSet(m_pWorldSet);
	}
	// The highest a body gets after its first landing.
	static float Rebound(const std::vector<float> &heights)
	{
		// The first sample higher than the one before marks the end of the fall, and the highest
		// from there on is the rebound. Heights 20, 10, 9, 14, 12 first rise at index 3 and give
		// 14. The maximum of the whole list would just be the drop height.
		for (size_t i = 1; i < heights.size(); ++i)
		{
			if (heights[i] > heights[i - 1])
				return *std::max_element(heights.begin() + static_cast<std::ptrdiff_t>(i), heights.end());
		}
		// A body that never rises gives its last height, which for one that has landed is where it
		// rests.
		return heights.empty() ? 0.0f : heights.back();
	}

	int m_nPlain = 0;
	int m_nBouncy = 0;
	int m_nDull = 0;
	int m_nCube = 0;
	CPhysCollisionSet *m_pWorldSet = nullptr;
	IPhysicsObject *m_pWorld = nullptr;
};

TEST_F(QPhysicsPieceSurfacesTest, ABodyMeetsTheSurfaceOfThePieceItLandsOn)
{
	struct PieceCase
	{
		const char *pszPiece;
		// Each x is the middle of a piece 256 units wide, so a cube stays far from the seams.
		float x;
		int expectedSurface;
	};
	const PieceCase cases[] = {
		{"entry 0: the world's own surface", -256.0f, m_nPlain},
		{"entry 1", 0.0f, m_nBouncy},
		{"entry 2", 256.0f, m_nDull},
	};
	CWorldSideRecorder recorder(m_pWorld);
	m_pEnvironment->SetCollisionEventHandler(&recorder);
	std::vector<IPhysicsObject *> cubes;
	for (const PieceCase &c : cases)
		cubes.push_back(Cube(m_pEnvironment, 8, Vector(c.x, 0, 100), QAngle(0, 0, 0), m_nCube));
	// heights, cubes and cases share one index.
	std::vector<std::vector<float>> heights(cubes.size());
	// Stepped one tick at a time because Rebound needs the height after each step.
	for (int tick = 0; tick < 120; ++tick)
	{
		Run(m_pEnvironment, 1);
		for (size_t i = 0; i < cubes.size(); ++i)
			heights[i].push_back(Origin(cubes[i]).z);
	}
	for (size_t i = 0; i < cubes.size(); ++i)
	{
		SCOPED_TRACE(cases[i].pszPiece);
		// Checked first because operator[] would add a missing cube with surface 0.
		ASSERT_TRUE(recorder.m_WorldSurfaces.contains(cubes[i]));
		EXPECT_EQ(recorder.m_WorldSurfaces[cubes[i]], cases[i].expectedSurface);
	}
	const float plain = Rebound(heights[0]);
	const float bouncy = Rebound(heights[1]);
	const float dull = Rebound(heights[2]);
	EXPECT_GT(bouncy, 2.0f * plain) << "elasticity 0.95 against 0.5";
	// Heights are of the cube's centre, which rests at 8 on a piece whose top is at 0, so this
	// asks for a rebound of more than 4 units.
	EXPECT_GT(plain, 8.0f + 4.0f) << "the plain piece throws the cube back too";
	EXPECT_LT(dull, 8.0f + 0.5f) << "the dull piece keeps it down";
}

TEST_F(QPhysicsPieceSurfacesTest, ABodySlidingOnAPieceScrapesItsSurface)
{
	CWorldSideRecorder recorder(m_pWorld);
	m_pEnvironment->SetCollisionEventHandler(&recorder);
	// Starts on entry 1, which spans x -128 to 128. At 200 units a second its front edge, at -52,
	// has 180 units to go to the next piece, about 0.9 seconds.
	IPhysicsObject *pCube = Cube(m_pEnvironment, 8, Vector(-60, 0, 8.5f), QAngle(0, 0, 0), m_nCube);
	Run(m_pEnvironment, 20);
	// Drops any scrapes from landing and settling, so the loop judges the slide alone.
	recorder.m_ScrapedSurfaces.clear();
	const Vector slide(200, 0, 0);
	pCube->SetVelocity(&slide, nullptr);
	Run(m_pEnvironment, 10);
	// Without this an empty list would pass the loop below unchecked.
	ASSERT_FALSE(recorder.m_ScrapedSurfaces.empty());
	for (const auto &[pObject, surface] : recorder.m_ScrapedSurfaces)
	{
		EXPECT_EQ(pObject, pCube);
		EXPECT_EQ(surface, m_nBouncy) << "the piece of entry 1, not the world's own surface";
	}
}

TEST(QPhysicsWorldMaterialTableTest, AnEntryStandsForTheSurfaceTheTableGivesItOrFor0)
{
	CPhysicsSurfaceProps surfaces;
	surfaces.ParseSurfaceData("table.txt", "\"metal\" { } \"wood\" { }");
	const int metal = surfaces.GetSurfaceIndex("metal");
	const int wood = surfaces.GetSurfaceIndex("wood");
	// 0 is the answer for whatever the table does not name, so real surfaces must differ from it
	// for the cases to prove anything.
	ASSERT_GT(metal, 0);
	ASSERT_GT(wood, 0);
	// Longer than the table kept: entry 127 is the last that is held, and 150 is dropped although
	// the count covers it.
	std::vector<int> longTable(200, 0);
	longTable[127] = metal;
	longTable[150] = wood;
	struct TableCase
	{
		const char *pszWhat;
		std::vector<int> table;
		// Separate from the vector's size, so a case can give fewer entries than it holds: {0,
		// metal, wood} with count 2 hides wood, and entry 2 answers 0.
		int count;
		int entry;
		int expected;
	};
	const TableCase cases[] = {
		{"an entry the table names", {0, metal, wood}, 3, 2, wood},
		{"an entry past the count given", {0, metal, wood}, 2, 2, 0},
		{"an index of no surface", {0, 999}, 2, 1, 0},
		{"a negative index", {0, -4}, 2, 1, 0},
		{"the last entry of a longer table", longTable, 200, 127, metal},
		{"an entry past the table's size", longTable, 200, 150, 0},
		{"a negative entry", {metal}, 1, -1, 0},
		{"a negative count", {0, metal}, -5, 1, 0},
		{"no table", {}, 0, 1, 0},
	};
	// All cases use one surfaces object, so each table also has to replace the one before it.
	for (const TableCase &c : cases)
	{
		SCOPED_TRACE(c.pszWhat);
		// An empty vector's data() need not be null, so the case without a table passes nullptr
		// itself.
		surfaces.SetWorldMaterialTable(c.table.empty() ? nullptr : c.table.data(), c.count);
		EXPECT_EQ(surfaces.WorldMaterialSurface(c.entry), c.expected);
	}
	// Entry 1 would answer wood if the empty table set next left the old entries in place.
	const int first[] = {0, wood};
	surfaces.SetWorldMaterialTable(first, 2);
	surfaces.SetWorldMaterialTable(nullptr, 0);
	EXPECT_EQ(surfaces.WorldMaterialSurface(1), 0) << "a new table leaves nothing of the last";
}
