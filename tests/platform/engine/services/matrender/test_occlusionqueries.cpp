// Occlusion queries: what is drawn between a query's begin and end is
// recorded as occlusion-query items carrying its handle; without a picture
// every live query answers visible, an unknown or destroyed one 0 samples.
#include "matrenderfixture.h"

namespace
{
using matrendertest::CMatRenderFixture;

class OcclusionQueryTest : public CMatRenderFixture
{
};

TEST_F(OcclusionQueryTest, DrawsInsideAQueryAreCountedItems)
{
	const int first = m_Context.CreateOcclusionQuery();
	const int second = m_Context.CreateOcclusionQuery();
	ASSERT_GE(first, 0);
	ASSERT_NE(first, second);
	CDrawListRecorder::Get().BeginView(EyeView());
	DrawTriangle(50, 0, 0);
	m_Context.BeginOcclusionQueryDrawing(second);
	DrawTriangle(50, 0, 0);
	m_Context.EndOcclusionQueryDrawing(second);
	DrawTriangle(50, 0, 0);
	CDrawListRecorder::Get().EndView();

	const std::vector<DrawItem_t> items = ItemsOf(Finish());
	ASSERT_EQ(items.size(), 3u);
	EXPECT_EQ(items[0].m_eKind, DRAW_ITEM_MESH);
	EXPECT_EQ(items[1].m_eKind, DRAW_ITEM_OCCLUSION_QUERY);
	ASSERT_FALSE(items[1].m_Values.empty());
	EXPECT_EQ(items[1].m_Values[0], static_cast<float>(second));
	EXPECT_EQ(items[1].m_Vertices.size(), 3u);
	EXPECT_EQ(items[2].m_eKind, DRAW_ITEM_MESH);
}

TEST_F(OcclusionQueryTest, WithoutAPictureEveryQueryAnswersVisible)
{
	const int query = m_Context.CreateOcclusionQuery();
	m_Context.BeginOcclusionQueryDrawing(query);
	DrawTriangle(50, 0, 0);
	m_Context.EndOcclusionQueryDrawing(query);
	EXPECT_GT(m_Context.GetOcclusionQueryResult(query), 0);
	EXPECT_EQ(m_Context.GetOcclusionQueryResult(query), CMatRenderContext::UNMEASURED_SAMPLES);

	m_Context.DestroyOcclusionQuery(query);
	EXPECT_EQ(m_Context.GetOcclusionQueryResult(query), 0);
	EXPECT_EQ(m_Context.GetOcclusionQueryResult(12345), 0);
	// A destroyed handle is given out again.
	EXPECT_EQ(m_Context.CreateOcclusionQuery(), query);
}

TEST_F(OcclusionQueryTest, BeginOfAnUnknownQueryCountsNothing)
{
	m_Context.BeginOcclusionQueryDrawing(77);
	DrawTriangle(50, 0, 0);
	const std::vector<DrawItem_t> items = ItemsOf(Finish());
	ASSERT_EQ(items.size(), 1u);
	EXPECT_EQ(items[0].m_eKind, DRAW_ITEM_MESH);
}
} // namespace
