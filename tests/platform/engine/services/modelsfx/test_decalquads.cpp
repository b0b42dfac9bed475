// A decal shot at a brush model becomes a quad on the face at that point, in
// the model's space, and is recorded with its material each time the entity
// is drawn, carried to where the model is then.
#include "recordedview.h"

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/services/engineeffects.h"
#include "engine/services/engineserver.h"
#include "engine/services/materialsystem.h"
#include "interfaces/iqmaterialsystem.h"

#include <gtest/gtest.h>
#include <string>

using modelsfxtest::Bounds_t;
using modelsfxtest::ExpectBounds;
using modelsfxtest::Recorded;
using modelsfxtest::VertexBounds;

namespace
{
// A floor, a wall facing -x at x = 100 and a brush entity (model 2) whose
// brush is 32 units a side around its origin.
const char *const WALL_LEVEL = "{ \"classname\" \"worldspawn\"\n"
							   "  { box ( -64 -64 -8 ) ( 64 64 0 ) }\n"
							   "  { box ( 100 -64 0 ) ( 108 64 64 ) }\n"
							   "}\n"
							   "{ \"classname\" \"func_wall\" \"origin\" \"0 -200 32\"\n"
							   "  { box ( -16 -216 16 ) ( 16 -184 48 ) }\n"
							   "}\n";
// The world is the first model of the level, and the brush entity's model follows it.
constexpr int WORLD_MODEL = 1;
constexpr int WALL_ENTITY_MODEL = 2;
// A decal is centred on the point it hits, so its quad reaches this far to each side.
constexpr float HALF = CEngineEffects::DECAL_SIZE / 2;

// Each test loads the level above, precaches one decal and shoots it through an effects service of
// its own. The quads kept for an entity are then read directly, or recorded as draw items at a
// place the test chooses. Entity numbers serve as the keys the decals are kept under, so cases
// that must not mix use different numbers.
class DecalQuadsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::string error;
		std::unique_ptr<CLevel> pLevel = LoadLevelText("walls", WALL_LEVEL, error);
		ASSERT_NE(pLevel, nullptr) << error;
		// The level has to be in place before Model() is called, because the models are looked up
		// in the host's current level.
		HostLevel().SetLevel(std::move(pLevel));
		m_nDecal = EngineServer().PrecacheDecal("decals/scorch", false);
		ASSERT_GT(m_nDecal, 0);
	}
	// Takes the level away again, as the host level is shared and would outlive the test.
	void TearDown() override { HostLevel().SetLevel(nullptr); }

	static const modeldata_t *Model(int nIndex) { return HostLevel().Models().Get(nIndex); }
	static Bounds_t QuadBounds(const CEngineEffects::ShotDecal_t &decal)
	{
		DrawItem_t item;
		// Turns the quad's corners into the vertices of a draw item, so the bounds helper for
		// recorded items serves for kept decals too.
		AppendQuad(item.m_Vertices, decal.m_Quad);
		return VertexBounds(item, 0, item.m_Vertices.size());
	}

	CEngineEffects m_Effects;
	int m_nDecal = 0;
};

TEST_F(DecalQuadsTest, ADecalIsAQuadOnTheFaceItHits)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nModel;
		Vector m_vecModelOrigin;
		Vector m_vecPosition;
		Vector m_vecMins;
		Vector m_vecMaxs;
	};
	// Each quad lies 0.1 off its face, on the side the face looks to: 100 - 0.1 = 99.9 for the
	// wall and 16 + 0.1 = 16.1 for the brush entity. That entity stands at (0, -200, 32), so the
	// hit at (16, -200, 40) is (16, 0, 8) in its own space.
	const Case cases[] = {
		{"the wall, lifted off it towards -x", WORLD_MODEL, Vector(0, 0, 0), Vector(100, 10, 20),
		 Vector(99.9f, 10 - HALF, 20 - HALF), Vector(99.9f, 10 + HALF, 20 + HALF)},
		{"the floor", WORLD_MODEL, Vector(0, 0, 0), Vector(3, 4, 0), Vector(3 - HALF, 4 - HALF, 0.1f),
		 Vector(3 + HALF, 4 + HALF, 0.1f)},
		{"the brush entity's +x face, in its space", WALL_ENTITY_MODEL, Vector(0, -200, 32), Vector(16, -200, 40),
		 Vector(16.1f, -HALF, 8 - HALF), Vector(16.1f, HALF, 8 + HALF)},
	};
	int nEntity = 10;
	for (const Case &test : cases)
	{
		m_Effects.DecalShoot(m_nDecal, nEntity, Model(test.m_nModel), test.m_vecModelOrigin, QAngle(0, 0, 0),
							 test.m_vecPosition, nullptr, 0);
		ASSERT_EQ(m_Effects.Decals(nEntity).size(), 1u) << test.m_pszWhat;
		EXPECT_EQ(m_Effects.Decals(nEntity).front().m_nDecalIndex, m_nDecal);
		ExpectBounds(QuadBounds(m_Effects.Decals(nEntity).front()), test.m_vecMins, test.m_vecMaxs, test.m_pszWhat);
		// The next case gets a new entity, so each finds exactly one decal.
		++nEntity;
	}
	m_Effects.DecalShoot(m_nDecal, 20, Model(WORLD_MODEL), Vector(0, 0, 0), QAngle(0, 0, 0), Vector(0, 0, 30), nullptr,
						 0);
	EXPECT_TRUE(m_Effects.Decals(20).empty()) << "a point in the air is on no face";
	m_Effects.DecalShoot(m_nDecal, 21, nullptr, Vector(0, 0, 0), QAngle(0, 0, 0), Vector(0, 0, 0), nullptr, 0);
	EXPECT_TRUE(m_Effects.Decals(21).empty()) << "no model, no decal";
}

TEST_F(DecalQuadsTest, AnEntitysDecalsAreRecordedWhereItsModelIsDrawn)
{
	m_Effects.DecalShoot(m_nDecal, 7, Model(WALL_ENTITY_MODEL), Vector(0, -200, 32), QAngle(0, 0, 0),
						 Vector(16, -200, 40), nullptr, 0);
	const std::vector<DrawItem_t> items = Recorded([&] {
		// The entity was at y = -200 when shot and is drawn at y = -100. The kept quad, centred on
		// (16.1, 0, 8) in the model's space, must come out around (16.1, -100, 40).
		m_Effects.RecordDecals(7, Vector(0, -100, 32), QAngle(0, 0, 0));
		// Nothing was shot at entity 8, so this must add no item; the loop below expects entity 7
		// in each one.
		m_Effects.RecordDecals(8, Vector(0, 0, 0), QAngle(0, 0, 0));
	});
	ASSERT_FALSE(items.empty());
	for (const DrawItem_t &item : items)
	{
		EXPECT_EQ(item.m_eKind, DRAW_ITEM_DECAL);
		EXPECT_EQ(item.m_nEntity, 7);
		EXPECT_EQ(item.m_strMaterial, "decals/scorch");
		EXPECT_EQ(item.m_Vertices.size(), 6u);
		ExpectBounds({{item.m_flMins[0], item.m_flMins[1], item.m_flMins[2]},
					  {item.m_flMaxs[0], item.m_flMaxs[1], item.m_flMaxs[2]}},
					 Vector(16.1f, -100 - HALF, 40 - HALF), Vector(16.1f, -100 + HALF, 40 + HALF),
					 "moved with the entity");
	}
}

TEST_F(DecalQuadsTest, ADecalWithAnAxisRunsItsWidthAlongIt)
{
	struct Case
	{
		const char *m_pszWhat;
		const Vector *m_pAxis;
		// The expected direction from the quad's first corner to its second, of length one; the
		// check scales it by the decal's full size.
		Vector m_vecWidth;
	};
	// Two units long on purpose: the axis gives a direction, and its length must not stretch the
	// quad.
	const Vector alongX(2, 0, 0);
	// This runs straight along the floor's normal, so no part of it lies in the face and the usual
	// orientation has to step in.
	const Vector intoFloor(0, 0, -1);
	// Without its part along the normal this is (0, 3, 0), which scaled to length one gives (0, 1,
	// 0).
	const Vector slanted(0, 3, 4);
	const Case cases[] = {
		{"no axis: the usual orientation", nullptr, Vector(0, -1, 0)},
		{"along +x", &alongX, Vector(1, 0, 0)},
		{"square to the face: the usual orientation", &intoFloor, Vector(0, -1, 0)},
		{"slanted: its part along the face", &slanted, Vector(0, 1, 0)},
	};
	int nEntity = 30;
	for (const Case &test : cases)
	{
		m_Effects.DecalShoot(m_nDecal, nEntity, Model(WORLD_MODEL), Vector(0, 0, 0), QAngle(0, 0, 0), Vector(3, 4, 0),
							 test.m_pAxis, 0);
		ASSERT_EQ(m_Effects.Decals(nEntity).size(), 1u) << test.m_pszWhat;
		const QuadCorners_t &quad = m_Effects.Decals(nEntity).front().m_Quad;
		for (int axis = 0; axis < 3; ++axis)
			EXPECT_NEAR(quad.m_flPosition[1][axis] - quad.m_flPosition[0][axis], test.m_vecWidth[axis] * 2 * HALF,
						1e-4f)
				<< test.m_pszWhat << ", axis " << axis;
		// The decal is square and these axes turn it by quarter turns, so the bounds are the same
		// in each case and only the corners tell the orientations apart.
		ExpectBounds(QuadBounds(m_Effects.Decals(nEntity).front()), Vector(3 - HALF, 4 - HALF, 0.1f),
					 Vector(3 + HALF, 4 + HALF, 0.1f), test.m_pszWhat);
		++nEntity;
	}
}

TEST_F(DecalQuadsTest, APlayersLogoIsATintedQuadOfItsOwnMaterial)
{
	IQMaterial *pLogo = MaterialSystem().FindMaterial("decals/scorch", "Decal textures", false);
	ASSERT_NE(pLogo, nullptr);
	// Bytes become fractions of 255, so the alpha of 51 is 0.2.
	const unsigned char colour[4] = {255, 128, 0, 51};
	m_Effects.PlayerDecalShoot(pLogo, 2, 4, Model(WORLD_MODEL), Vector(0, 0, 0), QAngle(0, 0, 0), Vector(100, 10, 20),
							   nullptr, 0, colour);
	ASSERT_EQ(m_Effects.Decals(4).size(), 1u);
	const CEngineEffects::ShotDecal_t &decal = m_Effects.Decals(4).front();
	// A logo has no entry in the decal table; the index is -1 and the material's own name is kept
	// in its place.
	EXPECT_EQ(decal.m_nDecalIndex, -1);
	EXPECT_EQ(decal.m_strMaterial, pLogo->GetName());
	EXPECT_FLOAT_EQ(decal.m_Quad.m_flColour[1], 128.0f / 255.0f);
	EXPECT_FLOAT_EQ(decal.m_Quad.m_flColour[3], 0.2f);
	ExpectBounds(QuadBounds(decal), Vector(99.9f, 10 - HALF, 20 - HALF), Vector(99.9f, 10 + HALF, 20 + HALF),
				 "on the wall like any decal");
	const std::vector<DrawItem_t> items =
		Recorded([&] { m_Effects.RecordDecals(4, Vector(0, 0, 0), QAngle(0, 0, 0)); });
	for (const DrawItem_t &item : items)
		EXPECT_EQ(item.m_strMaterial, pLogo->GetName());

	// Shot at the same entity, this joins the logo as a second decal. It must not take over the
	// logo's tint.
	m_Effects.DecalShoot(m_nDecal, 4, Model(WORLD_MODEL), Vector(0, 0, 0), QAngle(0, 0, 0), Vector(3, 4, 0), nullptr,
						 DECAL_SHOOT_ON_BRUSH_ENTITY);
	ASSERT_EQ(m_Effects.Decals(4).size(), 2u);
	EXPECT_EQ(m_Effects.Decals(4).back().m_Quad.m_flColour[1], 1.0f) << "a decal of the table is untinted";
}

TEST_F(DecalQuadsTest, AnEntityKeepsItsNewestDecalsForItsLevelOnly)
{
	// Three shots more than an entity can keep, so the three oldest must go.
	const size_t nShots = CEngineEffects::MAX_DECALS_PER_ENTITY + 3;
	for (size_t i = 0; i < nShots; ++i)
		m_Effects.DecalShoot(m_nDecal, 3, Model(WORLD_MODEL), Vector(0, 0, 0), QAngle(0, 0, 0),
							 Vector(static_cast<float>(i % 60), 0, 0), nullptr, 0);
	ASSERT_EQ(m_Effects.Decals(3).size(), CEngineEffects::MAX_DECALS_PER_ENTITY);
	// Shot i lands at x = i % 60, which keeps the points on the floor that ends at 64. With the
	// shots at x = 0, 1 and 2 dropped, the oldest left is centred on x = 3.
	ExpectBounds(QuadBounds(m_Effects.Decals(3).front()), Vector(3 - HALF, -HALF, 0.1f), Vector(3 + HALF, HALF, 0.1f),
				 "the oldest kept is the fourth");
	std::string error;
	// The same text loaded again is still a new level, so decals kept for the old one must not
	// show up in it.
	HostLevel().SetLevel(LoadLevelText("walls", WALL_LEVEL, error));
	EXPECT_TRUE(m_Effects.Decals(3).empty()) << "a new level starts clean";
}
} // namespace
