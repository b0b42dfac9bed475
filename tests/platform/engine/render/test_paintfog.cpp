// Fog in pictures of recorded frames: items of 3-D views mixed towards the
// fog colour by their depth, linearly between the fog's start and end; the
// fog last set (the render context's or a water volume's) holding across the
// frame's views from its item on; 2-D views, and the next picture, drawn
// without.
#include "paintfixture.h"

#include "engine/render/drawfog.h"

#include <limits>

namespace paintfogtest
{
using rendertest::Colour_t;
using rendertest::CPaintFixture;
using rendertest::NearRgba;
using rendertest::Rgba_t;

constexpr int SIDE = 16;
const float s_flOrange[3] = {1.0f, 128.0f / 255.0f, 0.0f};
const float s_flBlue[3] = {0.0f, 0.0f, 1.0f};
const float s_flBlack[3] = {0.0f, 0.0f, 0.0f};

// The render context's fog item: mode (1 linear), start, end, colour, fog z.
DrawItem_t ContextFogItem(bool bOn, float flStart, float flEnd, const float flColour[3])
{
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_FOG;
	item.m_Values = {bOn ? 1.0f : 0.0f, flStart, flEnd, flColour[0], flColour[1], flColour[2], 0.0f};
	return item;
}

// The render view's fog of a water volume: start, end, colour.
DrawItem_t WaterFogItemOf(float flStart, float flEnd, const float flColour[3])
{
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_FOG;
	item.m_strText = "water fog";
	item.m_Values = {flStart, flEnd, flColour[0], flColour[1], flColour[2]};
	return item;
}

// The colour mixed towards the fog's by the share kept, as bytes.
Rgba_t Fogged(const Colour_t &colour, const float flFog[3], float flKept)
{
	Rgba_t rgba{};
	for (int i = 0; i < 3; ++i)
		rgba[i] = rendertest::ByteOf(flFog[i] + (colour[i] - flFog[i]) * flKept);
	rgba[3] = rendertest::ByteOf(colour[3]);
	return rgba;
}

class PaintFogTest : public CPaintFixture
{
protected:
	// A square across the whole view, flDepth ahead of a view looking along +x.
	static DrawItem_t WallAt(float flDepth, Colour_t colour, RenderBlend_t eBlend = RENDER_BLEND_OPAQUE)
	{
		const float flSide = 2.0f * flDepth;
		return Triangle({{flDepth, flSide, -flSide},
						 {flDepth, -flSide, -flSide},
						 {flDepth, 0.0f, flSide},
						 {flDepth, flSide, -flSide},
						 {flDepth, 0.0f, flSide},
						 {flDepth, flSide, flSide}},
						colour, eBlend);
	}

	Rgba_t Centre(const DrawFrame_t &frame) { return PixelOf(Paint(frame), SIDE / 2, SIDE / 2); }
};

TEST_F(PaintFogTest, ItemsAreMixedTowardsTheFogColourByDepth)
{
	struct FogCase_t
	{
		const char *m_pszName;
		bool m_bOn;
		float m_flStart;
		float m_flEnd;
		float m_flDepth;
		RenderBlend_t m_eBlend;
		Rgba_t m_Expected;
	};
	const Colour_t grey = {0.2f, 0.4f, 0.6f, 1.0f};
	const FogCase_t cases[] = {
		{"half way from 200 to 900 keeps half", true, 200, 900, 550, RENDER_BLEND_OPAQUE, Fogged(grey, s_flOrange, 0.5f)},
		{"608 from 200 to 900", true, 200, 900, 608, RENDER_BLEND_OPAQUE,
		 Fogged(grey, s_flOrange, (900.0f - 608.0f) / 700.0f)},
		{"before the start is clear", true, 200, 900, 150, RENDER_BLEND_OPAQUE, Fogged(grey, s_flOrange, 1.0f)},
		{"past the end is all fog", true, 200, 900, 1000, RENDER_BLEND_OPAQUE, Fogged(grey, s_flOrange, 0.0f)},
		{"end at the start: all fog after it", true, 300, 300, 400, RENDER_BLEND_OPAQUE,
		 Fogged(grey, s_flOrange, 0.0f)},
		{"fog off leaves the colour", false, 200, 900, 550, RENDER_BLEND_OPAQUE, Fogged(grey, s_flOrange, 1.0f)},
		{"what is added fades to nothing", true, 200, 900, 550, RENDER_BLEND_ADDITIVE, Fogged(grey, s_flBlack, 0.5f)},
	};
	for (const FogCase_t &fogCase : cases)
	{
		DrawView_t view = View3D(SIDE, SIDE);
		view.m_Items = {ContextFogItem(fogCase.m_bOn, fogCase.m_flStart, fogCase.m_flEnd, s_flOrange),
						WallAt(fogCase.m_flDepth, grey, fogCase.m_eBlend)};
		EXPECT_TRUE(NearRgba(Centre(Frame({view})), fogCase.m_Expected)) << fogCase.m_pszName;
	}
}

// Drawn after the fog item only: what came before it in the view is clear.
TEST_F(PaintFogTest, FogAppliesFromItsItemOn)
{
	const Colour_t white = {1, 1, 1, 1};
	DrawView_t view = View3D(SIDE, SIDE);
	view.m_Items = {WallAt(550, white), ContextFogItem(true, 200, 900, s_flOrange)};
	EXPECT_TRUE(NearRgba(Centre(Frame({view})), Fogged(white, s_flOrange, 1.0f)));
}

TEST_F(PaintFogTest, FogHoldsIntoLaterViewsUntilTheNext)
{
	const Colour_t white = {1, 1, 1, 1};
	struct ViewsCase_t
	{
		const char *m_pszName;
		DrawItem_t m_FirstViewFog;
		// The wall's pixel in the first view, then in the second.
		Rgba_t m_InFirst;
		Rgba_t m_InSecond;
	};
	const ViewsCase_t cases[] = {
		{"the context's fog goes on", ContextFogItem(true, 200, 900, s_flOrange), Fogged(white, s_flOrange, 0.5f),
		 Fogged(white, s_flOrange, 0.5f)},
		// Selected before a pass into a target, the water's fog is the pass's.
		{"a water fog goes on", WaterFogItemOf(200, 900, s_flBlue), Fogged(white, s_flBlue, 0.5f),
		 Fogged(white, s_flBlue, 0.5f)},
	};
	for (const ViewsCase_t &viewsCase : cases)
	{
		DrawView_t first = View3D(SIDE, SIDE);
		first.m_strTarget = "_rt_Camera";
		first.m_Items = {viewsCase.m_FirstViewFog, WallAt(550, white)};
		DrawView_t second = View3D(SIDE, SIDE);
		second.m_Items = {WallAt(550, white)};
		EXPECT_TRUE(NearRgba(Centre(Frame({first, second})), viewsCase.m_InSecond)) << viewsCase.m_pszName;
		EXPECT_TRUE(NearRgba(PixelOf(Paint(Frame({first, second}), "_rt_Camera"), SIDE / 2, SIDE / 2),
							 viewsCase.m_InFirst))
			<< viewsCase.m_pszName << ": in its own view";
	}
}

TEST_F(PaintFogTest, TwoDimensionalViewsAndTheNextPictureAreNotFogged)
{
	const Colour_t white = {1, 1, 1, 1};
	DrawView_t world = View3D(SIDE, SIDE);
	world.m_Items = {ContextFogItem(true, 0, 1, s_flOrange)};
	DrawView_t screen = View2D(SIDE, SIDE);
	screen.m_nClearFlags = 0;
	screen.m_Items = {Rectangle(0, 0, SIDE, SIDE, white)};
	EXPECT_TRUE(NearRgba(Centre(Frame({world, screen})), Fogged(white, s_flOrange, 1.0f))) << "2-D";
	DrawView_t next = View3D(SIDE, SIDE);
	next.m_Items = {WallAt(550, white)};
	EXPECT_TRUE(NearRgba(Centre(Frame({next})), Fogged(white, s_flOrange, 1.0f))) << "the next picture";
}

TEST(DrawFogTest, FogItemsReadByTheirLayout)
{
	DrawFog_t fog;
	EXPECT_TRUE(ReadDrawFog(ContextFogItem(true, 200, 900, s_flOrange), fog));
	EXPECT_TRUE(fog.m_bOn);
	EXPECT_EQ(fog.m_flStart, 200.0f);
	EXPECT_EQ(fog.m_flEnd, 900.0f);
	EXPECT_EQ(fog.m_flColour[1], s_flOrange[1]);
	EXPECT_TRUE(ReadDrawFog(ContextFogItem(false, 200, 900, s_flOrange), fog));
	EXPECT_FALSE(fog.m_bOn);
	EXPECT_TRUE(ReadDrawFog(WaterFogItemOf(10, 400, s_flBlue), fog));
	EXPECT_TRUE(fog.m_bOn) << "water fog is linear";
	EXPECT_EQ(fog.m_flEnd, 400.0f);
	EXPECT_EQ(fog.m_flColour[2], 1.0f);
	DrawItem_t shortItem = ContextFogItem(true, 200, 900, s_flOrange);
	shortItem.m_Values.resize(3);
	EXPECT_FALSE(ReadDrawFog(shortItem, fog)) << "too few values";
	DrawItem_t notFinite = WaterFogItemOf(10, 400, s_flBlue);
	notFinite.m_Values[1] = std::numeric_limits<float>::infinity();
	EXPECT_FALSE(ReadDrawFog(notFinite, fog)) << "a value that is not finite";
	DrawItem_t light;
	light.m_eKind = DRAW_ITEM_DYNAMIC_LIGHT;
	light.m_Values = {1, 2, 3, 4, 5, 6, 7};
	EXPECT_FALSE(ReadDrawFog(light, fog)) << "another kind";
}
} // namespace paintfogtest
