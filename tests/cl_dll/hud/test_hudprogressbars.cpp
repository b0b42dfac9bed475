// The HUD's progress bars: a filled bar split at the fraction into a dim and a
// full part (horizontal, vertical or horizontal inverted), and a bar of two
// icons, the empty one cropped up to the fraction and the full one after it.
#include "hudtexturefixture.h"

#include "cl_dll/hud/hudmanager.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace hudtexturetest
{
namespace
{
TextureCall_t FillCall(int x0, int y0, int x1, int y1)
{
	return {"FillRect", {x0, y0, x1, y1}, {}, {}};
}

TextureCall_t ColorCall(const Color &clr)
{
	return {"Color", {}, {}, clr};
}
} // namespace

TEST_F(HudTextureTest, AProgressBarSplitsAtTheFractionIntoADimAndAFullPart)
{
	const Color full(201, 100, 51, 128);
	const Color dim(100, 50, 25, 128);
	const struct
	{
		int m_nType;
		float m_flFraction;
		std::vector<TextureCall_t> m_Expected;
	} rows[] = {
		// Horizontal: dim on the left up to the fraction of 40 pixels, full after it.
		{0, 0.25f, {ColorCall(dim), FillCall(10, 20, 20, 30), ColorCall(full), FillCall(20, 20, 50, 30)}},
		// Vertical: dim from the top down the fraction of 10 pixels (truncated), full below.
		{1, 0.25f, {ColorCall(dim), FillCall(10, 20, 50, 22), ColorCall(full), FillCall(10, 22, 50, 30)}},
		// Horizontal inverted: the colours change sides.
		{2, 0.25f, {ColorCall(full), FillCall(10, 20, 20, 30), ColorCall(dim), FillCall(20, 20, 50, 30)}},
		{0, 1.5f, {ColorCall(dim), FillCall(10, 20, 50, 30), ColorCall(full), FillCall(50, 20, 50, 30)}},
		{1, 1.5f, {ColorCall(dim), FillCall(10, 20, 50, 30), ColorCall(full), FillCall(10, 30, 50, 30)}},
		{0, -0.5f, {ColorCall(dim), FillCall(10, 20, 10, 30), ColorCall(full), FillCall(10, 20, 50, 30)}},
		{3, 0.25f, {}},
		{-1, 0.25f, {}},
	};
	CHudManager hud;
	for (const auto &row : rows)
	{
		m_Surface.m_Calls.clear();
		hud.DrawProgressBar(10, 20, 40, 10, row.m_flFraction, full, row.m_nType);
		EXPECT_EQ(m_Surface.m_Calls, row.m_Expected) << "type " << row.m_nType << " fraction " << row.m_flFraction;
	}
}

TEST_F(HudTextureTest, AnIconProgressBarCropsTheEmptyIconToTheFractionAndTheFullOneAfterIt)
{
	m_Surface.m_TextureSizes = {{"hud/full", {64, 64}}, {"hud/empty", {64, 64}}};
	CHudManager hud;
	const CHudTexture *pFull = hud.AddHudTexture(TextureRecord("full", "hud/full", 0, 0, 40, 20));
	const CHudTexture *pEmpty = hud.AddHudTexture(TextureRecord("empty", "hud/empty", 0, 0, 40, 20));
	ASSERT_NE(pFull, nullptr);
	ASSERT_NE(pEmpty, nullptr);
	const Color clr(1, 2, 3, 4);
	// What DrawSelfCropped of each icon draws, to compare with.
	auto cropped = [&](const CHudTexture *pIcon, int x, int y, int nCropX, int nCropY, int nWide, int nTall)
	{
		m_Surface.m_Calls.clear();
		pIcon->DrawSelfCropped(x, y, nCropX, nCropY, nWide, nTall, clr);
		return m_Surface.m_Calls;
	};
	auto joined = [](std::vector<TextureCall_t> first, const std::vector<TextureCall_t> &second)
	{
		first.insert(first.end(), second.begin(), second.end());
		return first;
	};
	const struct
	{
		int m_nType;
		float m_flFraction;
		std::vector<TextureCall_t> m_Expected;
	} rows[] = {
		// Vertical: offset 0.3 of 20 = 6 rows of the empty icon, then the full icon's other 14 below them.
		{1, 0.3f, joined(cropped(pEmpty, 5, 7, 0, 0, 40, 6), cropped(pFull, 5, 13, 0, 6, 40, 14))},
		// Horizontal: 0.3 of 40 = 12 columns of the empty icon, then the full icon's other 28.
		{0, 0.3f, joined(cropped(pEmpty, 5, 7, 0, 0, 12, 20), cropped(pFull, 17, 7, 12, 0, 28, 20))},
		{0, 2.0f, joined(cropped(pEmpty, 5, 7, 0, 0, 40, 20), cropped(pFull, 45, 7, 40, 0, 0, 20))},
		{2, 0.3f, {}},
	};
	for (const auto &row : rows)
	{
		m_Surface.m_Calls.clear();
		hud.DrawIconProgressBar(5, 7, pFull, pEmpty, row.m_flFraction, clr, row.m_nType);
		EXPECT_EQ(m_Surface.m_Calls, row.m_Expected) << "type " << row.m_nType << " fraction " << row.m_flFraction;
	}
	// The empty icon's part really is the empty texture's, the full icon's the full texture's.
	m_Surface.m_Calls.clear();
	hud.DrawIconProgressBar(5, 7, pFull, pEmpty, 0.5f, clr, 0);
	ASSERT_EQ(m_Surface.m_Calls.size(), 6u);
	EXPECT_EQ(m_Surface.m_Calls[0].m_n[0], pEmpty->m_nTextureId);
	EXPECT_EQ(m_Surface.m_Calls[3].m_n[0], pFull->m_nTextureId);

	m_Surface.m_Calls.clear();
	hud.DrawIconProgressBar(5, 7, nullptr, pEmpty, 0.5f, clr, 0);
	EXPECT_TRUE(m_Surface.m_Calls.empty()) << "no full icon, no bar";
}

// Sound behaviour: bars of any caller-given place and size keep their edges within the integers.
TEST_F(HudTextureTest, ProgressBarsOfExtremeSizesKeepTheirEdgesWithinTheIntegers)
{
	constexpr int nMax = std::numeric_limits<int>::max();
	constexpr int nMin = std::numeric_limits<int>::min();
	const Color full(200, 100, 50, 255);
	const Color dim(100, 50, 25, 255);
	const struct
	{
		int m_nType;
		std::vector<TextureCall_t> m_Expected;
	} rows[] = {
		{0,
		 {ColorCall(dim), FillCall(nMax - 5, nMin + 5, nMax, nMin), ColorCall(full),
		  FillCall(nMax, nMin + 5, nMax, nMin)}},
		{1,
		 {ColorCall(dim), FillCall(nMax - 5, nMin + 5, nMax, nMin), ColorCall(full),
		  FillCall(nMax - 5, nMin, nMax, nMin)}},
		{2,
		 {ColorCall(full), FillCall(nMax - 5, nMin + 5, nMax, nMin), ColorCall(dim),
		  FillCall(nMax, nMin + 5, nMax, nMin)}},
	};
	CHudManager hud;
	for (const auto &row : rows)
	{
		m_Surface.m_Calls.clear();
		hud.DrawProgressBar(nMax - 5, nMin + 5, nMax, nMin, 1.0f, full, row.m_nType);
		EXPECT_EQ(m_Surface.m_Calls, row.m_Expected) << "type " << row.m_nType;
	}

	// An icon spanning the whole range of the integers, drawn full at the far right.
	m_Surface.m_TextureSizes["hud/wide"] = {64, 64};
	CHudTexture wide = TextureRecord("wide", "hud/wide", 0, 0, 0, 0);
	wide.m_nLeft = wide.m_nTop = nMin;
	wide.m_nRight = wide.m_nBottom = nMax;
	const CHudTexture *pWide = hud.AddHudTexture(wide);
	ASSERT_NE(pWide, nullptr);
	for (int nType : {0, 1})
	{
		m_Surface.m_Calls.clear();
		hud.DrawIconProgressBar(nMax, nMax, pWide, pWide, 1.0f, full, nType);
		std::vector<TextureCall_t> rects;
		for (const TextureCall_t &call : m_Surface.m_Calls)
		{
			if (call.m_strOp == "SubRect")
				rects.push_back(call);
		}
		ASSERT_FALSE(rects.empty()) << "type " << nType;
		EXPECT_EQ(rects[0].m_n[2], nMax) << "type " << nType;
		EXPECT_EQ(rects[0].m_n[3], nMax) << "type " << nType;
	}
}
} // namespace hudtexturetest
