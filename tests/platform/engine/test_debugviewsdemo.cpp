// The visual benchmark and the renderer's debug views end to end, on
// maps/view_demo.map: "perfvisualbenchmark_abort" after a short run prints
// the 22 features fastest first and gives the mouse back; the game's debug
// materials are found and drawn in the main view's 2-D view after the scene
// (every switch on at once); and "cl_drawmaterial" puts a material's texture
// on the screen at (100, 100), texel for pixel.
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace debugviewsdemotest
{
namespace
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawView_t;

// The descriptions the benchmark must print, 22 in all. Their order here carries no meaning,
// because the test sorts both sides before comparing. "fillrate" stands twice on purpose of the
// comparison: each entry has to be matched by a printed line of its own, so a set would lose one.
const char *const kFeatures[] = {
	"Default",		 "detail props", "world geometry", "entities",		  "3D skybox",
	"decals",		 "material system and below",	   "fillrate",		  "fillrate",
	"brush models",	 "overlays",	 "displacements",  "viewmodel",		  "hud",
	"particles",	 "sprites",		 "bump mapping",   "specularity",	  "water",
	"dynamic lighting", "shadows",	 "ropes",
};

// Runs the host on view_demo with the settings the tests share. The caller's commands go after
// these, so they follow the map on the command line and can change a shared setting again, as the
// second test does with "mat_bloom".
testsupport::StreamsResult RunViewDemo(const testsupport::CRenderProbe &probe,
									   const std::vector<std::string> &commands)
{
	std::vector<std::string> args = {"-width", "640", "-height", "480", "+mat_bloom", "0", "+map", "view_demo",
									 "+sv_cheats", "1"};
	args.insert(args.end(), commands.begin(), commands.end());
	return probe.Run(args);
}

// The benchmark's result lines: their frame rates and descriptions in order.
void ReadResultLines(const std::string &output, std::vector<int> &rates, std::vector<std::string> &descriptions)
{
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		const size_t nAt = line.find(" fps - ");
		// The first character that is no digit must be the space that opens " fps - ", so other
		// output containing that text is passed over. A line that starts with the separator would
		// meet that condition too, at 0, hence the check of its own.
		if (nAt == std::string::npos || nAt == 0 || line.find_first_not_of("0123456789") != nAt)
			continue;
		rates.push_back(std::atoi(line.substr(0, nAt).c_str()));
		// The separator is 7 characters long: in "143 fps - water" it is found at 3, the rate is
		// 143 and the description starts at 10.
		descriptions.push_back(line.substr(nAt + 7));
	}
}
} // namespace

TEST(DebugViewsDemoTest, AnAbortedBenchmarkPrintsTheTwentyTwoFeaturesFastestFirst)
{
	const testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	const testsupport::StreamsResult result =
		RunViewDemo(probe, {"+perfvisualbenchmark", "+run_ticks", "20", "+perfvisualbenchmark_abort",
							"+cl_mouseenable", "+quit"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output << result.m_Errors;
	std::vector<int> rates;
	std::vector<std::string> descriptions;
	ReadResultLines(result.m_Output, rates, descriptions);
	ASSERT_EQ(rates.size(), 22u) << result.m_Output;
	// Read from the back the rates must not fall, so from the front they must not rise; equal
	// rates pass.
	EXPECT_TRUE(std::is_sorted(rates.rbegin(), rates.rend())) << result.m_Output;
	std::vector<std::string> expected(std::begin(kFeatures), std::end(kFeatures));
	std::sort(expected.begin(), expected.end());
	// Which feature is faster depends on the run, so only the descriptions as a whole are
	// compared, not which rate belongs to which.
	std::sort(descriptions.begin(), descriptions.end());
	EXPECT_EQ(descriptions, expected) << result.m_Output;
	EXPECT_NE(result.m_Output.find("\"cl_mouseenable\" = \"1\""), std::string::npos)
		<< "the mouse is back on\n" << result.m_Output;
}

TEST(DebugViewsDemoTest, TheGamesDebugMaterialsAreDrawnInTheMainViewsTwoDView)
{
	const testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	const testsupport::StreamsResult result =
		RunViewDemo(probe, {"+mat_yuv", "1", "+mat_hsv", "1", "+mat_showwatertextures", "1",
							"+mat_showcamerarendertarget", "1", "+mat_showframebuffertexture", "1", "+run_ticks", "3",
							"+draw_list", "+mat_bloom", "4", "+run_ticks", "1", "+draw_list", "+quit"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output << result.m_Errors;
	EXPECT_EQ(result.m_Output.find("Material debug/"), std::string::npos) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("Texture _rt_"), std::string::npos) << result.m_Output;

	// The search for the second listing starts one character past the first one's start. With no
	// listing at all the inner result plus 1 wraps to 0, the outer search fails as well, and the
	// assertion below stops the test.
	const size_t nSecond = result.m_Output.find("draw_list: frame", result.m_Output.find("draw_list: frame") + 1);
	ASSERT_NE(nSecond, std::string::npos) << result.m_Output;
	struct Listing_t
	{
		std::string m_strText;
		// Compared in drawing order. The second listing, taken after "mat_bloom" became 4, has
		// "debug/showblurredcolor" in third place as well.
		std::vector<std::string> m_Expected;
	} const listings[] = {
		{result.m_Output.substr(0, nSecond),
		 {"debug/yuv", "debug/hsv", "debug/debugreflect", "debug/debugrefract", "debug/debugcamerarendertarget",
		  "debug/debugfbtexture"}},
		{result.m_Output.substr(nSecond),
		 {"debug/yuv", "debug/hsv", "debug/showblurredcolor", "debug/debugreflect", "debug/debugrefract",
		  "debug/debugcamerarendertarget", "debug/debugfbtexture"}},
	};
	for (const Listing_t &listing : listings)
	{
		const ListedDrawFrame_t frame = testsupport::ParseDrawList(listing.m_strText);
		ASSERT_TRUE(frame.m_bFound) << listing.m_strText;
		std::vector<std::string> drawn;
		bool bSceneDrawn = false;
		for (const ListedDrawView_t &view : frame.m_Views)
		{
			// Stays true from the first 3-D view without a named target onwards, so a debug
			// material listed ahead of the scene fails the check below.
			bSceneDrawn = bSceneDrawn || (!view.m_b2D && view.m_strTarget.empty());
			for (const testsupport::ListedDrawItem_t &item : view.m_Items)
			{
				// Only names that begin with "debug/" count; the single colour material is left
				// out because the expected lists don't hold it.
				if (item.m_strMaterial.rfind("debug/", 0) != 0 ||
					item.m_strMaterial == "debug/debugtranslucentsinglecolor")
					continue;
				drawn.push_back(item.m_strMaterial);
				EXPECT_TRUE(view.m_b2D && view.m_strTarget.empty() && bSceneDrawn)
					<< item.m_strLine << " on the screen's 2-D view after the scene";
			}
		}
		EXPECT_EQ(drawn, listing.m_Expected) << listing.m_strText;
	}
}

TEST(DebugViewsDemoTest, ANamedMaterialIsDrawnAtItsTexturesSizeTexelForPixel)
{
	const testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	const testsupport::StreamsResult result =
		RunViewDemo(probe, {"+cl_drawmaterial", "metal/plate", "+run_ticks", "3", "+screenshot", "drawmaterial",
							"+quit"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output << result.m_Errors;
	testsupport::ProbePicture_t screen;
	testsupport::ProbePicture_t texture;
	std::string error;
	ASSERT_TRUE(probe.Picture("drawmaterial", screen, error)) << error << "\n" << result.m_Output;
	ASSERT_TRUE(testsupport::ReadPngPicture(probe.GameDir() / "materials" / "metal" / "plate.png", texture, error))
		<< error;
	// The samples below reach texel 63 in both directions, so the size must be settled before they
	// are read.
	ASSERT_EQ(texture.m_nWidth, 64);
	ASSERT_EQ(texture.m_nHeight, 64);
	// The first and last texels are among the samples, so a picture scaled or shifted would tend
	// to show at the edges.
	for (const int nTexel : {0, 5, 20, 33, 47, 63})
	{
		for (const int nRow : {0, 12, 31, 50, 63})
		{
			const auto expected = texture.Rgba(nTexel, nRow);
			// Texel (5, 12) is expected at pixel (105, 112).
			const auto seen = screen.Rgba(100 + nTexel, 100 + nRow);
			// Alpha is not compared, and each colour channel may differ by one step.
			for (int channel = 0; channel < 3; ++channel)
				EXPECT_NEAR(seen[channel], expected[channel], 1)
					<< "texel " << nTexel << ", " << nRow << " channel " << channel;
		}
	}
}
} // namespace debugviewsdemotest
