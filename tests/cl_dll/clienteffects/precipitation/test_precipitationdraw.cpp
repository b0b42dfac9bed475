// Drawing rain: every live volume's streaks in its own batch of view-space
// quads, drops frozen by r_RainSimulate 0 still drawn where they stand,
// nothing drawn and no ripples made with r_DrawRain 0 (splash points then stop
// at 20) or in reflections, refractions and views of the hidden flag, more
// streaks than one mesh lock holds drawn in further batches, a streak beyond
// a pixel's width widened to one pixel and faded by as much, and the
// profiling lines.
#include "precipitationfixture.h"

#include "../../view/glowrenderfixture.h"

#include "cl_dll/clienteffects/precipitation/precipitationstreak.h"
#include "cl_dll/clienteffects/precipitation/precipitationstreakbatch.h"
#include "cl_dll/view/iviewrender.h"
#include "cl_dll/view/stubviewrender.h"
#include "cl_dll/view/viewstate.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace precipitationdrawtest
{
using glowrendertest::CGlowMaterialSystem;
using glowrendertest::CGlowRenderContext;
using glowrendertest::DrawnMesh_t;

// Far behind the volumes on -x, looking along +x, so every drop is in front.
const Vector PRECIP_TEST_EYE(-5000.0f, 0.0f, 200.0f);

// Runs rain and snow volumes and single streaks against a recording render context, then compares
// the meshes it caught with worked-out geometry. The fixture swaps the global material system and
// view renderer for its own and puts back the saved ones in reverse order before the base fixture
// is torn down. In the volume tests, Step moves and spawns drops, and Draw empties the record,
// runs DrawAll and hands back a copy of what was caught. The streak tests skip the volumes: they
// build a view from the current view matrix, feed one hand-made particle to a batch, and must call
// End before looking at the record.
class PrecipitationDrawTest : public precipitationtest::PrecipitationTest
{
protected:
	void SetUp() override
	{
		PrecipitationTest::SetUp();
		m_pSavedMaterials = g_pMaterialSystem;
		m_pSavedViewRender = g_pViewRender;
		g_pMaterialSystem = &m_Materials;
		g_pViewRender = &m_ViewRender;
		SetCurrentView(PRECIP_TEST_EYE, QAngle(0.0f, 0.0f, 0.0f), VIEW_ID_MAIN);
		AllowCurrentViewAccess(true);
	}
	void TearDown() override
	{
		AllowCurrentViewAccess(m_bSavedAccess);
		SetCurrentView(m_vecSavedOrigin, m_angSavedAngles, m_nSavedViewId);
		g_pViewRender = m_pSavedViewRender;
		g_pMaterialSystem = m_pSavedMaterials;
		PrecipitationTest::TearDown();
	}

	// What one DrawAll drew.
	std::vector<DrawnMesh_t> Draw()
	{
		m_Context.m_Drawn.clear();
		CClient_Precipitation::DrawAll();
		return m_Context.m_Drawn;
	}
	static size_t VerticesOf(const std::vector<DrawnMesh_t> &meshes)
	{
		size_t nVertices = 0;
		for (const DrawnMesh_t &mesh : meshes)
			nVertices += mesh.m_Vertices.size();
		return nVertices;
	}

	// Declared before m_Materials, whose initialiser takes it: members are constructed in order of
	// declaration, so swapping the two would hand over a context that is not yet constructed.
	CGlowRenderContext m_Context;
	CGlowMaterialSystem m_Materials{m_Context};
	CStubViewRender m_ViewRender;
	// Holds for the whole test; a test that needs another value puts a scoped one of its own on
	// top, which ends first.
	CScopedConVar m_DrawRain{"r_DrawRain", "1"};
	CScopedConVar m_Profile{"r_RainProfile", "0"};

private:
	IQMaterialSystem *m_pSavedMaterials = nullptr;
	IViewRender *m_pSavedViewRender = nullptr;
	// These initialisers run when the fixture is constructed, before SetUp moves the view, so they
	// hold the view that TearDown must restore. Filling them in after SetCurrentView would save
	// the test's own eye instead.
	Vector m_vecSavedOrigin = CurrentViewOrigin();
	QAngle m_angSavedAngles = CurrentViewAngles();
	int m_nSavedViewId = CurrentViewId();
	bool m_bSavedAccess = IsCurrentViewAccessAllowed();
};

TEST_F(PrecipitationDrawTest, EveryLiveVolumeIsDrawnInABatchOfItsOwnOneQuadADrop)
{
	CScopedConVar radius("r_RainRadius", "1000");
	CClient_Precipitation *pRain = Volume(0);
	CClient_Precipitation *pSnow = Volume(CClient_Precipitation::PRECIPITATION_SNOW);
	Step(*pRain, 0.075f);
	Step(*pSnow, 0.075f);
	ASSERT_GT(pRain->GetParticles().Count(), 100);
	ASSERT_GT(pSnow->GetParticles().Count(), 100);
	std::vector<DrawnMesh_t> drawn = Draw();
	ASSERT_EQ(drawn.size(), 2u);
	EXPECT_EQ(drawn[0].m_Material, "particle/rain");
	// Four corners a drop, with no drop left out: this holds because the eye lies far behind the
	// volumes and because each volume's drops fit in one mesh here.
	EXPECT_EQ(drawn[0].m_Vertices.size(), 4u * static_cast<size_t>(pRain->GetParticles().Count()));
	EXPECT_EQ(drawn[1].m_Material, "particle/snow");
	EXPECT_EQ(drawn[1].m_Vertices.size(), 4u * static_cast<size_t>(pSnow->GetParticles().Count()));

	pSnow->Release();
	// The snow volume was made last, so its entry is at the back; removing it keeps a released
	// pointer out of the fixture's list.
	m_Volumes.pop_back();
	drawn = Draw();
	ASSERT_EQ(drawn.size(), 1u) << "a released volume is no longer drawn";
	EXPECT_EQ(drawn[0].m_Material, "particle/rain");
}

TEST_F(PrecipitationDrawTest, WithSimulationOffTheDropsStayFrozenAndAreStillDrawn)
{
	CClient_Precipitation *pVolume = Volume(0);
	CScopedConVar radius("r_RainRadius", "1000");
	Step(*pVolume, 0.075f);
	ASSERT_GT(pVolume->GetParticles().Count(), 100);
	// A copy, so it outlives the second Draw, which clears the record it came from.
	const std::vector<DrawnMesh_t> before = Draw();
	ASSERT_EQ(before.size(), 1u);
	CScopedConVar simulate("r_RainSimulate", "0");
	// 0.3 s on, still short of a drop's 0.94 s life less its 0.1 s streak.
	for (int i = 0; i < 3; ++i)
		Step(*pVolume, 0.1f);
	const std::vector<DrawnMesh_t> after = Draw();
	ASSERT_EQ(after.size(), 1u);
	ASSERT_EQ(after[0].m_Vertices.size(), before[0].m_Vertices.size());
	// Compared exactly, not within a tolerance: a frozen drop must give the very same corners
	// although the clock has moved on.
	for (size_t i = 0; i < after[0].m_Vertices.size(); ++i)
		ASSERT_EQ(after[0].m_Vertices[i], before[0].m_Vertices[i]) << i;
}

TEST_F(PrecipitationDrawTest, RainDrawingOffDrawsNothingMakesNoRipplesAndKeepsAtMost20SplashPoints)
{
	struct Case
	{
		const char *m_pszDrawRain;
		size_t m_nMeshes;
		size_t m_nSplashesLeft;
		int m_nRippleProbes;
	};
	// Nothing here releases a case's volume, so the drawing case goes first, while one volume is
	// all there is to make a mesh.
	const Case cases[] = {{"1", 1, 0, 20}, {"0", 0, 20, 0}};
	CScopedConVar radius("r_RainRadius", "1000");
	// Above 100, so that no landing drop goes without a splash by chance.
	CScopedConVar splash("r_RainSplashPercentage", "101");
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszDrawRain);
		m_World.m_bWater = true;
		CClient_Precipitation *pVolume = Volume(0);
		Step(*pVolume, 0.075f);
		{
			// With no density nothing new falls, and the drops already in the air land or die.
			// Twenty steps of 0.075 s are 1.5 s, more than a drop's 0.94 s life. The scope then
			// restores the density for the fresh drops below.
			CScopedConVar density("r_raindensity", "0");
			for (int i = 0; i < 20 && pVolume->GetParticles().Count() > 0; ++i)
				Step(*pVolume, 0.075f);
		}
		ASSERT_EQ(pVolume->GetSplashPoints().size(), 20u);
		// Fresh drops to draw, high above the ground.
		Step(*pVolume, 0.075f);
		ASSERT_GT(pVolume->GetParticles().Count(), 0);

		CScopedConVar drawRain("r_DrawRain", c.m_pszDrawRain);
		// A ripple probes the water under its point; it finds none here, so
		// nothing joins the effects list.
		m_World.m_bWater = false;
		// The counter runs on through the steps as well, so just the difference across Draw tells
		// how many ripples were tried.
		const int nTracesBefore = m_World.m_nWaterTraces;
		EXPECT_EQ(Draw().size(), c.m_nMeshes);
		EXPECT_EQ(m_World.m_nWaterTraces - nTracesBefore, c.m_nRippleProbes);
		// Drawing uses the points up: 20 become 20 probes and an empty list. With drawing off they
		// stay where they are.
		EXPECT_EQ(pVolume->GetSplashPoints().size(), c.m_nSplashesLeft);

		m_World.m_bWater = true;
		for (int i = 0; i < 20; ++i)
			Step(*pVolume, 0.075f);
		// No Draw empties the list during these steps, so the limit itself has to hold it, whether
		// it started from 0 or from a full 20.
		EXPECT_LE(pVolume->GetSplashPoints().size(), 20u);
	}
}

TEST_F(PrecipitationDrawTest, ReflectionsRefractionsAndHiddenViewsDrawNoRain)
{
	struct Case
	{
		int m_nDrawFlags;
		size_t m_nMeshes;
	};
	// The bits 0x1, 0x2 and 0x10000 each stop the drawing alone. 0x10020 shows that 0x10000 counts
	// as a bit among others, and 0x20 alone that the other bit is harmless. The same drops serve
	// all the cases, so the last two also show that a skipped draw does not use them up.
	const Case cases[] = {{0x1, 0}, {0x2, 0}, {0x10000, 0}, {0x10020, 0}, {0x20, 1}, {0, 1}};
	CClient_Precipitation *pVolume = Volume(0);
	Step(*pVolume, 0.075f);
	ASSERT_GT(pVolume->GetParticles().Count(), 0);
	for (const Case &c : cases)
	{
		m_ViewRender.m_nDrawFlags = c.m_nDrawFlags;
		EXPECT_EQ(Draw().size(), c.m_nMeshes) << std::hex << c.m_nDrawFlags;
	}
}

TEST_F(PrecipitationDrawTest, MoreStreaksThanOneMeshLockHoldsGoOnInFurtherBatches)
{
	// 2000 x 2000 units make 3000 drops in a 0.075 s frame.
	CScopedConVar radius("r_RainRadius", "2000");
	CClient_Precipitation *pVolume = Volume(0);
	// Four steps last 0.3 s, less than a drop's life, so the drops of the early steps are still
	// there and the count builds up past one lock.
	for (int i = 0; i < 4; ++i)
		Step(*pVolume, 0.075f);
	const int nDrops = pVolume->GetParticles().Count();
	ASSERT_GT(nDrops, CPrecipitationStreakBatch::MAX_QUADS_PER_LOCK);
	const std::vector<DrawnMesh_t> drawn = Draw();
	ASSERT_GE(drawn.size(), 2u);
	for (const DrawnMesh_t &mesh : drawn)
		EXPECT_LE(mesh.m_Vertices.size(), static_cast<size_t>(IQMesh::MAX_VERTICES));
	// Summed over the batches, so a streak lost or drawn twice where one lock ends and the next
	// begins would show.
	EXPECT_EQ(VerticesOf(drawn), 4u * static_cast<size_t>(nDrops));
}

// A mesh whose lock gives room for fewer vertices than asked; it counts what
// each draw drew.
class CRoomCappedMesh final : public IQMesh
{
public:
	// Not a multiple of four on purpose: ten vertices hold two whole quads and leave two over,
	// which the batch must not start a third quad in.
	static constexpr int ROOM = 10;

	void SetPrimitive(MeshPrimitiveKind_t) override {}
	void Lock(int nVertexCount, int nIndexCount, MeshLock_t &lock) override
	{
		// Just the positions get a buffer; the lock's other members keep their defaults. The same
		// buffer serves every lock, and the index count is granted as asked, so vertices are the
		// one thing in short supply.
		lock = MeshLock_t{};
		lock.m_pPosition = m_flPositions;
		lock.m_nPositionStride = 3 * sizeof(float);
		lock.m_nVertexCount = std::min(nVertexCount, ROOM);
		lock.m_nIndexCount = nIndexCount;
	}
	// Draw records the count kept here, so a batch has to unlock before it draws.
	void Unlock(int nVertexCount, int) override { m_nUnlocked = nVertexCount; }
	int GenerateIndices(MeshPrimitiveKind_t, int, int nVertexCount) override { return nVertexCount / 4 * 6; }
	void Draw() override { m_Draws.push_back(m_nUnlocked); }

	float m_flPositions[3 * ROOM] = {};
	int m_nUnlocked = 0;
	std::vector<int> m_Draws;
};

TEST(PrecipitationStreakBatchTest, AMeshGivingLessRoomThanAskedDrawsEveryQuadInFurtherLocks)
{
	CRoomCappedMesh mesh;
	CPrecipitationStreakBatch batch;
	batch.Begin(&mesh, 7);
	const Vector corners[4] = {Vector(0, 0, -10), Vector(1, 0, -10), Vector(1, 1, -10), Vector(0, 1, -10)};
	// One quad more than Begin was told of. Two fit in a lock, so seven go out as 2 + 2 + 2 + 1,
	// which is 8, 8, 8 and 4 vertices.
	for (int i = 0; i < 8; ++i)
		batch.AddQuad(corners, 0xFFFFFFFFu);
	batch.End();
	EXPECT_EQ(mesh.m_Draws, (std::vector<int>{8, 8, 8, 4})) << "two quads a lock; the eighth is past the seven asked";
	EXPECT_EQ(batch.QuadsDrawn(), 7);
}

TEST_F(PrecipitationDrawTest, AStreakFartherThanAPixelWideFadesInsteadOfThinning)
{
	// Half a 640-pixel screen: at 0.5 units wide a streak is a pixel wide 160 units out.
	struct Case
	{
		float m_flDistance;
		bool m_bDrawn;
		float m_flWidth;
		float m_flAlpha;
	};
	// A streak covers 0.5 * 320 / distance pixels. At 320 units that is half a pixel, so the width
	// doubles to 1.0 and the alpha halves to 0.2; at 640 it is a quarter, giving 2.0 and 0.1. At
	// 100 it is 1.6 pixels and nothing changes. The drop half a unit away is refused.
	const Case cases[] = {
		{0.5f, false, 0.0f, 0.0f},
		{100.0f, true, 0.5f, 0.4f},
		{160.0f, true, 0.5f, 0.4f},
		{320.0f, true, 1.0f, 0.2f},
		{640.0f, true, 2.0f, 0.1f},
	};
	CScopedConVar width("r_rainwidth", "0.5");
	CScopedConVar alpha("r_rainalpha", "0.4");
	CScopedConVar alphaPow("r_rainalphapow", "0.8");
	CScopedConVar length("r_rainlength", "0.1");
	// Replaces the eye SetUp chose, so that a drop's x is its distance. It has to come before the
	// view is made, which reads the current matrix.
	SetCurrentView(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f), VIEW_ID_MAIN);
	const PrecipitationStreakView view =
		MakePrecipitationStreakView(CurrentWorldToViewMatrix(), 320.0f, 10.0f, 5.0f, false);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flDistance);
		PrecipitationParticle drop;
		drop.m_vecPos = Vector(c.m_flDistance, 0.0f, 0.0f);
		drop.m_vecVelocity = Vector(0.0f, 0.0f, -600.0f);
		// The same as the time given to the view, so the drop is newly spawned.
		drop.m_flSpawnTime = 10.0f;
		m_Context.m_Drawn.clear();
		CPrecipitationStreakBatch batch;
		batch.Begin(m_Context.GetDynamicMesh(true, nullptr), 1);
		EXPECT_EQ(DrawPrecipitationStreak(batch, drop, view), c.m_bDrawn);
		batch.End();
		if (!c.m_bDrawn)
		{
			// End on a batch that took no quad must not draw an empty mesh.
			EXPECT_TRUE(m_Context.m_Drawn.empty());
			continue;
		}
		ASSERT_EQ(m_Context.m_Drawn.size(), 1u);
		const DrawnMesh_t &drawn = m_Context.m_Drawn[0];
		ASSERT_EQ(drawn.m_Vertices.size(), 4u);
		// Across the view (view x), and 0.1 s of the fall long (view y).
		EXPECT_NEAR((drawn.m_Vertices[1] - drawn.m_Vertices[0]).Length(), c.m_flWidth, 1e-4f);
		EXPECT_NEAR(drawn.m_Vertices[2].y - drawn.m_Vertices[1].y, -60.0f, 1e-3f);
		EXPECT_FLOAT_EQ(drawn.m_Vertices[0].z, -c.m_flDistance);
		const int nAlpha = static_cast<int>(drawn.m_Colours[0] >> 24);
		// The power comes after the fade: 0.4 halved to 0.2, raised to 0.8, is about 0.276, which
		// makes 70 of 255.
		EXPECT_EQ(nAlpha, static_cast<int>(std::pow(c.m_flAlpha, 0.8f) * 255.0f + 0.5f));
		EXPECT_EQ(drawn.m_Colours[0] & 0xFFFFFFu, 0xFFFFFFu) << "white";
	}
}

TEST_F(PrecipitationDrawTest, HeavyFlakesCircleTheirPlaceAndEveryDrawnFlakeTakesTheShortRamp)
{
	struct Case
	{
		float m_flMass;
		bool m_bSwirls;
	};
	const Case cases[] = {{1.0f, false}, {1.2f, true}};
	CScopedConVar length("r_rainlength", "0.1");
	SetCurrentView(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f), VIEW_ID_MAIN);
	const float flNow = 10.0f;
	const PrecipitationStreakView view =
		MakePrecipitationStreakView(CurrentWorldToViewMatrix(), 320.0f, flNow, 5.0f, true);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flMass);
		PrecipitationParticle flake;
		flake.m_vecPos = Vector(100.0f, 0.0f, 0.0f);
		flake.m_vecVelocity = Vector(0.0f, 0.0f, -80.0f);
		flake.m_flSpawnTime = flNow;
		flake.m_flMass = c.m_flMass;
		flake.m_flRamp = 0.6f;
		m_Context.m_Drawn.clear();
		CPrecipitationStreakBatch batch;
		batch.Begin(m_Context.GetDynamicMesh(true, nullptr), 1);
		ASSERT_TRUE(DrawPrecipitationStreak(batch, flake, view));
		batch.End();
		ASSERT_EQ(m_Context.m_Drawn.size(), 1u);
		const std::vector<Vector> &corners = m_Context.m_Drawn[0].m_Vertices;
		ASSERT_EQ(corners.size(), 4u);
		// Looking along +x: view x is world -y, view y world z, view z world -x.
		const float flAngle = (c.m_flMass * 0.1f + 1.0f) * flNow * 3.14159265f + c.m_flMass * 5.0f;
		const Vector swirl = c.m_bSwirls ? Vector(-28.0f * std::sin(flAngle), 0.0f, -28.0f * std::cos(flAngle))
										 : Vector(0.0f, 0.0f, 0.0f);
		// The middle of the two leading corners, which takes the streak's width out of the
		// comparison.
		const Vector start = (corners[0] + corners[1]) * 0.5f;
		EXPECT_NEAR(start.x, swirl.x, 0.01f);
		EXPECT_NEAR(start.y, 0.0f, 0.01f);
		EXPECT_NEAR(start.z, -100.0f + swirl.z, 0.01f);
		// 0.1 s of the fall and the swirl at the ramp it was drawn with.
		const Vector delta = corners[2] - corners[1];
		EXPECT_NEAR(delta.x, swirl.x * 0.06f, 0.01f);
		EXPECT_NEAR(delta.y, -80.0f * 0.06f, 0.01f);
		// Drawing changes the flake: the streak just checked used 0.6, and 0.3 is left for the
		// next draw, with or without a swirl.
		EXPECT_FLOAT_EQ(flake.m_flRamp, 0.3f);
	}
}

TEST_F(PrecipitationDrawTest, ProfilingPrintsTheSimulationAndRenderLines)
{
	for (const char *pszProfile : {"1", "0"})
	{
		SCOPED_TRACE(pszProfile);
		CScopedConVar profile("r_RainProfile", pszProfile);
		m_EngineClient.m_Lines.clear();
		CClient_Precipitation *pVolume = Volume(0);
		Step(*pVolume, 0.075f);
		Draw();
		if (pszProfile[0] == '0')
		{
			EXPECT_TRUE(m_EngineClient.m_Lines.empty());
			continue;
		}
		ASSERT_EQ(m_EngineClient.m_Lines.size(), 2u);
		EXPECT_EQ(m_EngineClient.m_Lines[0].first, 15);
		const std::string &simulation = m_EngineClient.m_Lines[0].second;
		EXPECT_EQ(simulation.rfind("Rain simulation: ", 0), 0u) << simulation;
		// Step printed this line, and Draw neither adds nor removes drops, so the present count is
		// still the one printed.
		const std::string tracers = "u (" + std::to_string(pVolume->GetParticles().Count()) + " tracers)";
		EXPECT_NE(simulation.find(tracers), std::string::npos) << simulation;
		EXPECT_EQ(m_EngineClient.m_Lines[1].first, 16);
		const std::string &render = m_EngineClient.m_Lines[1].second;
		EXPECT_EQ(render.rfind("Rain render    : ", 0), 0u) << render;
		EXPECT_EQ(render.back(), 'u') << render;
	}
}
} // namespace precipitationdrawtest
