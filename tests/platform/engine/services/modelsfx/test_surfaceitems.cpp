// The UI surface records its rectangles, lines and text into the draw list in
// screen pixels: a filled rectangle as one quad, an outline as four one-pixel
// bars, a line between pixel centres, and text as one quad per glyph sampling
// the glyph atlas, the pen moving on by each glyph's advance. While a panel is
// drawn in the world the same pixels are meshes laid on its rectangle.
#include "recordedview.h"

#include "engine/render/glyphatlas.h"
#include "interfaces/imatsystemsurface.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/matrix4x4.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using modelsfxtest::Bounds_t;
using modelsfxtest::ExpectBounds;
using modelsfxtest::Recorded;
using modelsfxtest::VertexBounds;

namespace
{
// Each test passes a callback of surface calls to Drawn and reads back the draw items those calls
// recorded, in call order. Rectangles, lines and the world panel go through one interface, text
// through the other; the panel test mixes both and expects their items in one list. Colour, font
// and pen position are set by separate calls that later draws pick up, so a test sets what it
// checks inside its own callback. Item counts are asserted fatally before items are indexed.
class SurfaceItemsTest : public ::testing::Test
{
protected:
	// A fatal failure here keeps the test body from running, so the tests use both pointers
	// without checking them.
	void SetUp() override
	{
		m_pSurface = static_cast<IMatSystemSurface *>(CreateInterface(MATSYSTEMSURFACE_INTERFACE_VERSION, nullptr));
		m_pGui = static_cast<IQGuiSurface *>(CreateInterface(QGUI_SURFACE_INTERFACE_VERSION, nullptr));
		ASSERT_NE(m_pSurface, nullptr);
		ASSERT_NE(m_pGui, nullptr);
	}
	static std::vector<DrawItem_t> Drawn(const std::function<void()> &draw) { return Recorded(draw, true); }
	static bool HasFont() { return std::filesystem::exists(CGlyphAtlas::SYSTEM_FONT_PATH); }

	IMatSystemSurface *m_pSurface = nullptr;
	IQGuiSurface *m_pGui = nullptr;
};

TEST_F(SurfaceItemsTest, RectanglesAreQuadsInTheColourSet)
{
	// The three draws cover an opaque fill, a see-through outline (alpha 51) and a rectangle of no
	// width, from x 5 to x 5.
	const std::vector<DrawItem_t> items = Drawn([&] {
		m_pSurface->DrawSetColor(255, 0, 0, 255);
		m_pSurface->DrawFilledRect(10, 20, 30, 40);
		m_pSurface->DrawSetColor(0, 0, 255, 51);
		m_pSurface->DrawOutlinedRect(0, 0, 10, 5);
		m_pSurface->DrawFilledRect(5, 5, 5, 9);
	});
	ASSERT_EQ(items.size(), 3u) << "an empty rectangle is an item without vertices";
	EXPECT_EQ(items[0].m_eKind, DRAW_ITEM_QUAD_2D);
	// Six vertices are the two triangles of one quad.
	ASSERT_EQ(items[0].m_Vertices.size(), 6u);
	ExpectBounds(VertexBounds(items[0], 0, 6), Vector(10, 20, 0), Vector(30, 40, 0), "filled");
	EXPECT_EQ(items[0].m_Vertices[0].m_flColour[0], 1.0f);
	EXPECT_EQ(items[0].m_Vertices[0].m_flColour[2], 0.0f);
	// Alpha 255 gives an opaque item; the outline below, with alpha 51, is blended instead.
	EXPECT_EQ(items[0].m_Shading.m_eBlend, RENDER_BLEND_OPAQUE);
	EXPECT_FALSE(items[0].m_Shading.m_bDepthTest);

	const DrawItem_t &outline = items[1];
	ASSERT_EQ(outline.m_Vertices.size(), 24u);
	// The bars lie in the vertex list as top, bottom, left, right, six vertices each. The side
	// bars span only y 1 to 4, between the other two, so no corner pixel is covered twice; at
	// alpha 0.2 an overlap would show as a darker corner.
	const Bounds_t bars[4] = {VertexBounds(outline, 0, 6), VertexBounds(outline, 6, 6), VertexBounds(outline, 12, 6),
							  VertexBounds(outline, 18, 6)};
	ExpectBounds(bars[0], Vector(0, 0, 0), Vector(10, 1, 0), "top");
	ExpectBounds(bars[1], Vector(0, 4, 0), Vector(10, 5, 0), "bottom");
	ExpectBounds(bars[2], Vector(0, 1, 0), Vector(1, 4, 0), "left");
	ExpectBounds(bars[3], Vector(9, 1, 0), Vector(10, 4, 0), "right");
	// 51 / 255 = 0.2.
	EXPECT_FLOAT_EQ(outline.m_Vertices[0].m_flColour[3], 0.2f);
	EXPECT_EQ(outline.m_Shading.m_eBlend, RENDER_BLEND_ALPHA);
	EXPECT_TRUE(items[2].m_Vertices.empty());
}

TEST_F(SurfaceItemsTest, APanelDrawnInTheWorldLiesOnItsRectangle)
{
	// The rectangle's top-left corner at (100 0 50), its width along +x and its
	// height down -y: 200 x 100 pixels on 40 x 20 units.
	Matrix4x4 panelToWorld;
	// With no rotation the panel keeps the world's axes, and both scales are 0.2 units a pixel: 40
	// / 200 and 20 / 100.
	panelToWorld.SetFromOriginAngles(Vector(100, 0, 50), QAngle(0, 0, 0));
	const std::vector<DrawItem_t> items = Drawn([&] {
		m_pSurface->BeginPanelInWorld(7, panelToWorld, 200, 100, 40.0f, 20.0f);
		m_pSurface->DrawSetColor(0, 0, 255, 255);
		m_pSurface->DrawFilledRect(0, 0, 200, 100);
		// Pixel (100, 50) lands at x = 100 + 100 * 0.2 = 120 and y = 0 - 50 * 0.2 = -10; pixel
		// (200, 100) lands at (140, -20).
		m_pSurface->DrawFilledRect(100, 50, 200, 100);
		// Only the kind, depth test and label of this text are checked, not its glyphs, so the
		// test does not ask for the font file.
		m_pGui->DrawSetTextPos(0, 0);
		m_pGui->DrawPrintText(L"hi", 2);
		m_pSurface->EndPanelInWorld();
		m_pSurface->DrawFilledRect(10, 20, 30, 40);
	});
	ASSERT_EQ(items.size(), 4u);
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_EQ(items[i].m_eKind, DRAW_ITEM_MESH) << i;
		EXPECT_TRUE(items[i].m_Shading.m_bDepthTest) << i;
		// Searching backwards from position 0 can match only at the start, so this is a prefix
		// test; 7 is the number given to BeginPanelInWorld.
		EXPECT_EQ(items[i].m_strText.rfind("qgui panel 7", 0), 0u) << items[i].m_strText;
	}
	// Takes the bounds stored in the item itself, where VertexBounds works from a range of
	// vertices.
	const auto bounds = [](const DrawItem_t &item)
	{
		Bounds_t box;
		std::copy_n(item.m_flMins, 3, box.m_flMins);
		std::copy_n(item.m_flMaxs, 3, box.m_flMaxs);
		return box;
	};
	// Pixel y grows downwards while world y falls, so the panel's bottom edge is the box's
	// minimum, -20.
	ExpectBounds(bounds(items[0]), Vector(100, -20, 50), Vector(140, 0, 50), "the whole panel");
	ExpectBounds(bounds(items[1]), Vector(120, -20, 50), Vector(140, -10, 50), "its lower right quarter");
	EXPECT_EQ(items[2].m_strText, "qgui panel 7: hi");
	EXPECT_EQ(items[3].m_eKind, DRAW_ITEM_QUAD_2D) << "after the panel, pixels are the screen's again";
	ExpectBounds(bounds(items[3]), Vector(10, 20, 0), Vector(30, 40, 0), "on the screen");
}

TEST_F(SurfaceItemsTest, ALineRunsBetweenPixelCentres)
{
	const std::vector<DrawItem_t> items = Drawn([&] {
		m_pSurface->DrawSetColor(0, 255, 0, 255);
		m_pSurface->DrawLine(1, 2, 11, 2);
	});
	ASSERT_EQ(items.size(), 1u);
	EXPECT_EQ(items[0].m_eKind, DRAW_ITEM_LINE_2D);
	EXPECT_EQ(items[0].m_ePrimitive, RENDER_PRIMITIVE_LINES);
	ASSERT_EQ(items[0].m_Vertices.size(), 2u);
	// Pixel 1 covers 1 to 2, so its centre is 1.5; both ends are shifted by the same half pixel.
	EXPECT_EQ(items[0].m_Vertices[0].m_flPosition[0], 1.5f);
	EXPECT_EQ(items[0].m_Vertices[0].m_flPosition[1], 2.5f);
	EXPECT_EQ(items[0].m_Vertices[1].m_flPosition[0], 11.5f);
	EXPECT_EQ(items[0].m_Vertices[0].m_flColour[1], 1.0f);
}

TEST_F(SurfaceItemsTest, TextIsAGlyphQuadPerCharacterAlongThePen)
{
	if (!HasFont())
		GTEST_SKIP() << "no " << CGlyphAtlas::SYSTEM_FONT_PATH;
	HFont font = m_pGui->CreateFont();
	m_pGui->SetFontGlyphSet(font, "DejaVu Sans", 16, 400, 0, 0, 0);
	// Another test may have made every font there is: each is the same face,
	// and the first one made (handle 1) serves as well.
	if (font == 0)
		font = 1;
	ASSERT_GT(m_pGui->GetFontTall(font), 0);
	const int nWidthH = m_pGui->GetCharacterWidth(font, 'H');
	const int nWidthI = m_pGui->GetCharacterWidth(font, 'i');
	EXPECT_LT(nWidthI, nWidthH) << "DejaVu Sans is not of fixed pitch";
	const std::vector<DrawItem_t> items = Drawn([&] {
		m_pGui->DrawSetTextFont(font);
		m_pGui->DrawSetTextColor(0, 255, 0, 255);
		m_pGui->DrawSetTextPos(100, 50);
		m_pGui->DrawPrintText(L"Hi", 2);
		// No position is set before this call, so it carries on from the pen the first one left.
		// The count is in characters, not bytes.
		m_pGui->DrawPrintText(L" H\u00e9", 3);
	});
	ASSERT_EQ(items.size(), 2u);
	const DrawItem_t &text = items[0];
	EXPECT_EQ(text.m_eKind, DRAW_ITEM_TEXT_2D);
	EXPECT_EQ(text.m_strText, "Hi");
	// The label is UTF-8, where the one accented character takes two bytes, and it keeps the space
	// that has no quad.
	EXPECT_EQ(items[1].m_strText, " H\xc3\xa9");
	ASSERT_EQ(text.m_Vertices.size(), 12u);
	ASSERT_NE(text.m_Shading.m_Textures[0].m_pImage, nullptr) << "sampling the atlas";
	EXPECT_EQ(text.m_Shading.m_Textures[0].m_pImage->m_strName, "__glyphs");
	const Bounds_t h = VertexBounds(text, 0, 6);
	const Bounds_t i = VertexBounds(text, 6, 6);
	// The quad of H must stay within its advance, from 100 to 100 + nWidthH, and that of i must
	// start no earlier than where it ends.
	EXPECT_GE(h.m_flMins[0], 100.0f);
	EXPECT_LE(h.m_flMaxs[0], 100.0f + nWidthH);
	EXPECT_GE(i.m_flMins[0], 100.0f + nWidthH) << "the pen moved on by H's advance";
	// The text position is the top of the line, not the baseline: glyphs hang below y 50, within
	// the font's height.
	for (const Bounds_t &glyph : {h, i})
	{
		EXPECT_GE(glyph.m_flMins[1], 50.0f);
		EXPECT_LE(glyph.m_flMaxs[1], 50.0f + m_pGui->GetFontTall(font));
	}
	EXPECT_EQ(text.m_Vertices[0].m_flColour[1], 1.0f);
	ASSERT_EQ(items[1].m_Vertices.size(), 12u) << "a space draws no glyph";
	// The first quad here is H, since the space has none. The bound leaves out the space's own
	// advance, so it is a lower limit and not the exact place.
	EXPECT_GE(VertexBounds(items[1], 0, 6).m_flMins[0], 100.0f + nWidthH + nWidthI) << "the pen stays where text left it";
}
} // namespace
