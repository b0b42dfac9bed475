// Fog and clip state: each change inside a view records a fog or clip item
// with the whole state; a value set again records nothing; state set while no
// view is open is recorded once, with its newest values, when a view opens.
#include "matrenderfixture.h"

namespace
{
using matrendertest::CMatRenderFixture;

class FogClipTest : public CMatRenderFixture
{
};

// Recorded order is kept, so an index into the result counts that kind's changes in the order they
// were made.
std::vector<DrawItem_t> OfKind(const std::vector<DrawItem_t> &items, DrawItemKind_t eKind)
{
	std::vector<DrawItem_t> found;
	for (const DrawItem_t &item : items)
		if (item.m_eKind == eKind)
			found.push_back(item);
	return found;
}

// Four setters that change something record items 0 to 3, the mesh is item 4 and switching fog off
// is item 5. The second SetFogEnd(2000) adds nothing, which is why the count is 6 and not 7.
TEST_F(FogClipTest, FogChangesRecordTheWholeFogState)
{
	CDrawListRecorder::Get().BeginView(EyeView());
	m_Context.SetFogMode(FOG_MODE_LINEAR);
	m_Context.SetFogColour(255, 128, 0);
	m_Context.SetFogStart(100.0f);
	m_Context.SetFogEnd(2000.0f);
	m_Context.SetFogEnd(2000.0f);
	DrawTriangle(50, 0, 0);
	m_Context.SetFogMode(FOG_MODE_NONE);
	CDrawListRecorder::Get().EndView();

	const std::vector<DrawItem_t> items = ItemsOf(Finish());
	ASSERT_EQ(items.size(), 6u);
	const DrawItem_t &fog = items[3];
	EXPECT_EQ(fog.m_eKind, DRAW_ITEM_FOG);
	// Mode first, then start and end, then the colour scaled from bytes to 0..1, so 128 becomes
	// 128/255. Item 3 holds all of it because each item repeats what earlier setters gave.
	const std::vector<float> expected = {1.0f, 100.0f, 2000.0f, 1.0f, 128.0f / 255.0f, 0.0f, 0.0f};
	EXPECT_EQ(fog.m_Values, expected);
	EXPECT_EQ(items[4].m_eKind, DRAW_ITEM_MESH);
	EXPECT_EQ(items[5].m_eKind, DRAW_ITEM_FOG);
	EXPECT_EQ(items[5].m_Values[0], 0.0f);
	uint8_t colour[3];
	m_Context.GetFogColour(colour);
	EXPECT_EQ(colour[1], 128);
}

// Height mode, height z, user clip on and user clip off make four items; the repeated switch-off
// makes none.
TEST_F(FogClipTest, HeightAndUserClipRecordClipItems)
{
	CDrawListRecorder::Get().BeginView(EyeView());
	m_Context.SetHeightClipMode(HEIGHT_CLIP_KEEP_ABOVE);
	m_Context.SetHeightClipZ(-2.0f);
	Matrix4x4 transform;
	transform.SetIdentity();
	transform[0][3] = 5.0f;
	m_Context.SetUserClipTransformOverride(true, transform);
	m_Context.SetUserClipTransformOverride(false, transform);
	m_Context.SetUserClipTransformOverride(false, transform);
	CDrawListRecorder::Get().EndView();

	const std::vector<DrawItem_t> clips = OfKind(ItemsOf(Finish()), DRAW_ITEM_CLIP);
	ASSERT_EQ(clips.size(), 4u);
	EXPECT_EQ(clips[1].m_strText, "height");
	EXPECT_EQ(clips[1].m_Values, (std::vector<float>{1.0f, -2.0f}));
	EXPECT_EQ(clips[2].m_strText, "user");
	// One on/off flag followed by the 16 matrix elements, hence the 1 + in the index below.
	// Element [0][3] lies at 3 * 4 + 0 = 12.
	ASSERT_EQ(clips[2].m_Values.size(), 17u);
	EXPECT_EQ(clips[2].m_Values[0], 1.0f);
	// Column-major: the translation is the fourth column.
	EXPECT_EQ(clips[2].m_Values[1 + 12], 5.0f);
	EXPECT_EQ(clips[3].m_Values[0], 0.0f);
}

// Three fog setters collapse into one fog item and the height clip gives one clip item. The second
// flush finds nothing pending, so the total stays at 2.
TEST_F(FogClipTest, StateSetWithNoViewOpenIsRecordedOnceWhenOneOpens)
{
	m_Context.SetFogMode(FOG_MODE_LINEAR);
	m_Context.SetFogStart(6.25f);
	m_Context.SetFogEnd(125.0f);
	m_Context.SetHeightClipMode(HEIGHT_CLIP_KEEP_BELOW);
	CDrawListRecorder::Get().BeginView(EyeView());
	m_Context.FlushPendingState();
	m_Context.FlushPendingState();
	CDrawListRecorder::Get().EndView();

	const std::vector<DrawItem_t> items = ItemsOf(Finish());
	ASSERT_EQ(items.size(), 2u);
	EXPECT_EQ(items[0].m_eKind, DRAW_ITEM_FOG);
	EXPECT_EQ(items[0].m_Values[1], 6.25f);
	EXPECT_EQ(items[0].m_Values[2], 125.0f);
	EXPECT_EQ(items[1].m_eKind, DRAW_ITEM_CLIP);
	EXPECT_EQ(items[1].m_Values[0], 2.0f);
}

// No view is opened here: the first draw brings one about, and the second draw joins it. Fog has
// to precede the first mesh, or that mesh would be drawn without it.
TEST_F(FogClipTest, PendingStateGoesBeforeTheNextDraw)
{
	m_Context.SetFogMode(FOG_MODE_LINEAR);
	DrawTriangle(50, 0, 0);
	DrawTriangle(50, 0, 0);
	const DrawFrame_t &frame = Finish();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	const std::vector<DrawItem_t> &items = frame.m_Views[0].m_Items;
	ASSERT_EQ(items.size(), 3u);
	EXPECT_EQ(items[0].m_eKind, DRAW_ITEM_FOG);
	EXPECT_EQ(items[1].m_eKind, DRAW_ITEM_MESH);
	EXPECT_EQ(items[2].m_eKind, DRAW_ITEM_MESH);
}

// The NaN start reaches the recorder as a fog item, which is left out of the view and counted in
// m_nDropped instead.
TEST_F(FogClipTest, NonFiniteFogDropsItsItem)
{
	CDrawListRecorder::Get().BeginView(EyeView());
	m_Context.SetFogStart(std::numeric_limits<float>::quiet_NaN());
	CDrawListRecorder::Get().EndView();
	const DrawFrame_t &frame = Finish();
	EXPECT_TRUE(ItemsOf(frame).empty());
	EXPECT_EQ(frame.m_nDropped, 1);
}
} // namespace
