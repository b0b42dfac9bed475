// Detail sprites as the translucent pass draws them: meshes of at most 4096
// quads, each leaf's sprites far to near, the per-leaf path drawing what lies
// behind a translucent renderable first and the rest later (a leaf of more
// than 4096 sprites included), the quad's corners, texture and mirroring, and
// its colour from the object's light or "mat_fullbright".
#include "detailobjectfixture.h"

#include "cl_dll/view/viewrendersceneconvars.h"

#include <cmath>
#include <set>

namespace detailobjecttest
{
namespace
{
const Vector VIEW_FORWARD(0.0f, 1.0f, 0.0f);

// The sprites' origins in the drawn quads' order: the first corner of an
// unturned sprite (GrassSprite, scale 1) lies 8 units along -right (= +y) and
// 8 up from its origin.
std::vector<Vector> QuadOrigins(const std::vector<glowrendertest::DrawnMesh_t> &meshes)
{
	std::vector<Vector> origins;
	for (const glowrendertest::DrawnMesh_t &mesh : meshes)
		for (size_t i = 0; i + 3 < mesh.m_Vertices.size(); i += 4)
			origins.push_back(mesh.m_Vertices[i] - Vector(0.0f, 8.0f, 8.0f));
	return origins;
}

std::vector<LumpRecord_t> SpritesAlongY(int nCount, float flX, int nLeaf, float flStep = 1.0f)
{
	std::vector<LumpRecord_t> records;
	for (int i = 0; i < nCount; ++i)
		records.push_back(SpriteAt(Vector(flX, 10.0f + flStep * static_cast<float>(i), 0.0f), nLeaf));
	return records;
}

bool IsFarToNear(const std::vector<Vector> &origins, size_t nFrom, size_t nTo)
{
	for (size_t i = nFrom + 1; i < nTo; ++i)
	{
		if ((origins[i] - VIEW_ORIGIN).Length() > (origins[i - 1] - VIEW_ORIGIN).Length() + 0.001f)
			return false;
	}
	return true;
}
} // namespace

TEST_F(DetailObjectTest, FiveThousandSpritesDrawInMeshesOf4096And904)
{
	std::vector<LumpRecord_t> records = SpritesAlongY(2500, 50.0f, 0);
	const std::vector<LumpRecord_t> second = SpritesAlongY(2500, 150.0f, 1);
	records.insert(records.end(), second.begin(), second.end());
	StartLevel(records);

	const int leaves[] = {0, 1};
	DetailObjectSystem().RenderTranslucentDetailObjects(VIEW_ORIGIN, VIEW_FORWARD, 2, leaves);
	EXPECT_EQ(TakeMeshQuads(), (std::vector<int>{4096, 904}));
	for (const glowrendertest::DrawnMesh_t &mesh : m_Drawn)
		EXPECT_EQ(mesh.m_Material, "detail/detailsprites");
	const std::vector<Vector> origins = QuadOrigins(m_Drawn);
	ASSERT_EQ(origins.size(), 5000u);
	// Leaf by leaf in the order given, each far to near.
	EXPECT_FLOAT_EQ(origins[0].x, 50.0f);
	EXPECT_FLOAT_EQ(origins[2500].x, 150.0f);
	EXPECT_TRUE(IsFarToNear(origins, 0, 2500));
	EXPECT_TRUE(IsFarToNear(origins, 2500, 5000));
	EXPECT_FLOAT_EQ(origins[0].y, 2509.0f);
	EXPECT_FLOAT_EQ(origins[2499].y, 10.0f);

	// Wireframe swaps the material; no leaves draw nothing.
	mat_wireframe.SetValue(1);
	DetailObjectSystem().RenderTranslucentDetailObjects(VIEW_ORIGIN, VIEW_FORWARD, 1, leaves);
	mat_wireframe.Revert();
	EXPECT_EQ(TakeMeshQuads(), (std::vector<int>{2500}));
	EXPECT_EQ(m_Drawn[0].m_Material, "debug/debugspritewireframe");
	DetailObjectSystem().RenderTranslucentDetailObjects(VIEW_ORIGIN, VIEW_FORWARD, 0, leaves);
	EXPECT_TRUE(TakeMeshQuads().empty());
}

TEST_F(DetailObjectTest, FadedOutSpritesAreNotDrawn)
{
	StartLevel({SpriteAt(VIEW_ORIGIN + Vector(0, 500, 0), 0), SpriteAt(VIEW_ORIGIN + Vector(0, 1500, 0), 0),
				SpriteAt(VIEW_ORIGIN + Vector(0, 1000, 0), 0)});
	DetailObjectSystem().BuildDetailObjectRenderLists();
	const int leaves[] = {0};
	DetailObjectSystem().RenderTranslucentDetailObjects(VIEW_ORIGIN, VIEW_FORWARD, 1, leaves);
	TakeMeshQuads();
	const std::vector<Vector> origins = QuadOrigins(m_Drawn);
	ASSERT_EQ(origins.size(), 2u);
	EXPECT_FLOAT_EQ(origins[0].y, 1000.0f);
	EXPECT_FLOAT_EQ(origins[1].y, 500.0f);
	// The fading one carries its alpha.
	EXPECT_EQ(m_Drawn[0].m_Colours[0] >> 24, 140u);
	EXPECT_EQ(m_Drawn[0].m_Colours[4] >> 24, 255u);
}

TEST_F(DetailObjectTest, LeafPathDrawsWhatLiesBehindFirstAndTheRestLater)
{
	StartLevel(SpritesAlongY(10, VIEW_ORIGIN.x, 0, 10.0f));
	DetailObjectSystem().BeginTranslucentDetailRendering();
	const Vector behind = VIEW_ORIGIN + Vector(0, 65, 0);
	const Vector nearer = VIEW_ORIGIN + Vector(0, 35, 0);
	const Vector nearest = VIEW_ORIGIN + Vector(0, 15, 0);

	// Sprites at 10, 20 .. 100 units: 100 .. 70 lie behind the first renderable.
	DetailObjectSystem().RenderTranslucentDetailObjectsInLeaf(VIEW_ORIGIN, VIEW_FORWARD, 0, &behind);
	EXPECT_EQ(TakeMeshQuads(), (std::vector<int>{4}));
	std::vector<Vector> origins = QuadOrigins(m_Drawn);
	EXPECT_FLOAT_EQ(origins.front().y, 100.0f);
	EXPECT_FLOAT_EQ(origins.back().y, 70.0f);
	// A renderable farther than what is left draws nothing first.
	DetailObjectSystem().RenderTranslucentDetailObjectsInLeaf(VIEW_ORIGIN, VIEW_FORWARD, 0, &behind);
	EXPECT_TRUE(TakeMeshQuads().empty());
	DetailObjectSystem().RenderTranslucentDetailObjectsInLeaf(VIEW_ORIGIN, VIEW_FORWARD, 0, &nearer);
	EXPECT_EQ(TakeMeshQuads(), (std::vector<int>{3}));
	DetailObjectSystem().RenderTranslucentDetailObjectsInLeaf(VIEW_ORIGIN, VIEW_FORWARD, 0, &nearest);
	EXPECT_EQ(TakeMeshQuads(), (std::vector<int>{2}));
	// The leaf finished: what is left.
	DetailObjectSystem().RenderTranslucentDetailObjectsInLeaf(VIEW_ORIGIN, VIEW_FORWARD, 0, nullptr);
	EXPECT_EQ(TakeMeshQuads(), (std::vector<int>{1}));
	origins = QuadOrigins(m_Drawn);
	ASSERT_EQ(origins.size(), 1u);
	EXPECT_FLOAT_EQ(origins.front().y, 10.0f);
	DetailObjectSystem().RenderTranslucentDetailObjectsInLeaf(VIEW_ORIGIN, VIEW_FORWARD, 0, nullptr);
	EXPECT_TRUE(TakeMeshQuads().empty());

	// A new pass sorts the leaf again.
	DetailObjectSystem().BeginTranslucentDetailRendering();
	DetailObjectSystem().RenderTranslucentDetailObjectsInLeaf(VIEW_ORIGIN, VIEW_FORWARD, 0, nullptr);
	EXPECT_EQ(TakeMeshQuads(), (std::vector<int>{10}));
}

TEST_F(DetailObjectTest, LeafOfMoreThan4096SpritesGrowsItsCache)
{
	StartLevel(SpritesAlongY(5000, VIEW_ORIGIN.x, 0));
	DetailObjectSystem().BeginTranslucentDetailRendering();
	DetailObjectSystem().RenderTranslucentDetailObjectsInLeaf(VIEW_ORIGIN, VIEW_FORWARD, 0, nullptr);
	EXPECT_EQ(TakeMeshQuads(), (std::vector<int>{4096, 904}));
	const std::vector<Vector> origins = QuadOrigins(m_Drawn);
	std::set<float> distinct;
	for (const Vector &origin : origins)
		distinct.insert(origin.y);
	EXPECT_EQ(distinct.size(), 5000u);
	EXPECT_TRUE(IsFarToNear(origins, 0, origins.size()));
}

TEST_F(DetailObjectTest, QuadCornersTextureAndMirroring)
{
	LumpRecord_t even = SpriteAt(VIEW_ORIGIN + Vector(0, 100, 0), 0);
	even.m_flScale = 2.0f;
	LumpRecord_t odd = SpriteAt(VIEW_ORIGIN + Vector(0, 50, 0), 0);
	odd.m_flScale = 2.0f;
	StartLevel({even, odd});
	const int leaves[] = {0};
	DetailObjectSystem().RenderTranslucentDetailObjects(VIEW_ORIGIN, VIEW_FORWARD, 1, leaves);
	ASSERT_EQ(TakeMeshQuads(), (std::vector<int>{2}));
	const glowrendertest::DrawnMesh_t &mesh = m_Drawn[0];

	// Unturned: right is -y, up is +z; corners (-16, 16) and (16, 0) scaled.
	const Vector corner = VIEW_ORIGIN + Vector(0, 116, 16);
	const Vector expected[4] = {corner, corner + Vector(0, 0, -16), corner + Vector(0, -32, -16),
								corner + Vector(0, -32, 0)};
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(mesh.m_Vertices[static_cast<size_t>(i)], expected[i]) << i;
	// The even record's u range is swapped, the odd one's is not.
	const float evenUV[8] = {0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
	const float oddUV[8] = {0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 1.0f, 0.5f, 0.0f};
	for (int i = 0; i < 8; ++i)
	{
		EXPECT_EQ(mesh.m_TexCoords[static_cast<size_t>(i)], evenUV[i]) << "even " << i;
		EXPECT_EQ(mesh.m_TexCoords[static_cast<size_t>(8 + i)], oddUV[i]) << "odd " << i;
	}
}

TEST_F(DetailObjectTest, SpriteColourIsItsLightOrFullBright)
{
	LumpRecord_t lit = SpriteAt(VIEW_ORIGIN + Vector(0, 100, 0), 0);
	lit.m_Lighting[0] = 255;
	lit.m_Lighting[1] = 0;
	lit.m_Lighting[2] = 0;
	lit.m_nFirstStyle = 1;
	lit.m_nStyleCount = 2;
	// Style 3 adds green at a quarter; style 4 is dark and adds nothing.
	StartLevel({lit}, {{{9, 9, 9, 0}, 9}, {{0, 255, 0, 0}, 3}, {{0, 0, 255, 0}, 4}});
	m_Engine.m_StyleValues = {{0, 0.5f}, {3, 0.25f}, {4, 0.0f}};
	const int leaves[] = {0};

	DetailObjectSystem().RenderTranslucentDetailObjects(VIEW_ORIGIN, VIEW_FORWARD, 1, leaves);
	TakeMeshQuads();
	// trunc(0.5 x 255) red, trunc(0.25 x 255) green.
	EXPECT_EQ(m_Drawn[0].m_Colours[0], 0xFF7F3F00u);
	float colour[3];
	DetailObjectSystem().GetDetailObjectLighting(Objects()[0], colour);
	EXPECT_NEAR(colour[0], 0.5f, 1e-5f);
	EXPECT_NEAR(colour[1], 0.25f, 1e-5f);
	EXPECT_NEAR(colour[2], 0.0f, 1e-5f);

	mat_fullbright.SetValue(1);
	DetailObjectSystem().RenderTranslucentDetailObjects(VIEW_ORIGIN, VIEW_FORWARD, 1, leaves);
	TakeMeshQuads();
	EXPECT_EQ(m_Drawn[0].m_Colours[0], 0xFFFFFFFFu);
	for (int i = 1; i < 4; ++i)
		EXPECT_EQ(m_Drawn[0].m_Colours[static_cast<size_t>(i)], 0xFFFFFFFFu) << i;
}
} // namespace detailobjecttest
