// Light glows end to end through the host, on a level of the test's own: two
// env_lightglows ahead of the player, one of them behind a wall. Each frame
// the scene draws the glows' sprites 100 units out toward them and then
// their occlusion proxies (a counting pass and a depth-tested one each).
// Where no picture has measured a proxy the host's queries answer "seen", so
// both glows show; with a picture every frame the hidden one's proxy counts
// no pixels and it fades out; with r_dopixelvisibility 0 at level start the
// line of sight answers and no proxy is drawn; r_drawsprites 0 draws none.
#include "engine/render/rendercontext.h"
#include "hostprocessfixture.h"
#include "support/renderprobe.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace glowshosttest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

// The glows' places: from the player's eye near (-150, 0, 65) the hidden one's
// line of sight crosses the wall at x 100..116, y -100..-20.
constexpr float OPEN_GLOW[3] = {300.0f, 60.0f, 65.0f};
constexpr float HIDDEN_GLOW[3] = {300.0f, -60.0f, 65.0f};

constexpr const char *GLOWS_LEVEL = R"({
"classname" "worldspawn"
	{
		box ( -256 -256 -16 ) ( 512 256 0 )
		surface "stone/floor"
	}
	{
		box ( 100 -100 0 ) ( 116 -20 200 )
		surface "stone/wall"
	}
}
{
"classname" "info_player_start"
"origin" "-150 0 1"
"angles" "0 0 0"
}
{
"classname" "env_lightglow"
"targetname" "open_glow"
"origin" "300 60 65"
"rendercolor" "255 255 255"
"HorizontalGlowSize" "10"
"VerticalGlowSize" "10"
"MinDist" "0"
"MaxDist" "100"
"GlowProxySize" "4"
}
{
"classname" "env_lightglow"
"targetname" "hidden_glow"
"origin" "300 -60 65"
"rendercolor" "255 255 255"
"HorizontalGlowSize" "10"
"VerticalGlowSize" "10"
"MinDist" "0"
"MaxDist" "100"
"GlowProxySize" "4"
}
)";

// Which glows the frame's main view drew sprites toward: each sprite's
// centre lies 100 units from the eye toward its glow.
struct DrawnGlows_t
{
	bool m_bOpen = false;
	bool m_bHidden = false;
	int m_nOthers = 0;
	int m_nProxies = 0;
};

bool CentredToward(const ListedDrawItem_t &item, const float eye[3], const float glow[3])
{
	float flLength = 0.0f;
	float dir[3];
	for (int i = 0; i < 3; ++i)
	{
		dir[i] = glow[i] - eye[i];
		flLength += dir[i] * dir[i];
	}
	flLength = std::sqrt(flLength);
	for (int i = 0; i < 3; ++i)
	{
		const float flCentre = (item.m_flMins[i] + item.m_flMaxs[i]) * 0.5f;
		if (std::fabs(flCentre - (eye[i] + dir[i] / flLength * 100.0f)) > 0.5f)
			return false;
	}
	return true;
}

DrawnGlows_t GlowsOf(const ListedDrawFrame_t &frame)
{
	DrawnGlows_t drawn;
	const std::vector<const ListedDrawView_t *> views = frame.Views3D();
	if (views.empty())
		return drawn;
	const float *eye = views.front()->m_flOrigin;
	for (const ListedDrawItem_t &item : views.front()->m_Items)
	{
		if (item.m_strKind == "occlusion_query" && item.m_strMaterial == "engine/occlusionproxy")
			++drawn.m_nProxies;
		if (item.m_strKind != "mesh" || item.m_strScope != "CGlowOverlay::DrawOverlays()")
			continue;
		EXPECT_EQ(item.m_strMaterial, "sprites/light_glow02_add_noz");
		if (CentredToward(item, eye, OPEN_GLOW))
			drawn.m_bOpen = true;
		else if (CentredToward(item, eye, HIDDEN_GLOW))
			drawn.m_bHidden = true;
		else
			++drawn.m_nOthers;
	}
	return drawn;
}

class GlowsHostTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		const std::filesystem::path maps = m_Dir.Path() / "game" / "maps";
		std::filesystem::create_directories(maps);
		std::ofstream(maps / "glows.map") << GLOWS_LEVEL;
		// The game's own proxy and glow materials.
		for (const char *pszMaterial : {"engine/occlusionproxy.qmt", "engine/occlusionproxy_countdraw.qmt",
										"sprites/light_glow02_add_noz.qmt"})
		{
			const std::filesystem::path to = m_Dir.Path() / "game" / "materials" / pszMaterial;
			std::filesystem::create_directories(to.parent_path());
			std::filesystem::copy_file(std::filesystem::path(VANTIRA_GAME_DIR) / "materials" / pszMaterial, to);
		}
	}
	// 30 ticks of the level with the options, then the newest frame's listing.
	ListedDrawFrame_t RunGlows(std::vector<std::string> options, std::string &output) const
	{
		std::vector<std::string> args = {"-game", "game", "-width", "320", "-height", "240"};
		args.insert(args.end(), options.begin(), options.end());
		args.insert(args.end(), {"+map", "glows", "-ticks", "30", "+draw_list"});
		const testsupport::ProcessResult result = Host(args);
		output = result.m_Output;
		EXPECT_EQ(result.m_nExitCode, 0) << output;
		const ListedDrawFrame_t frame = testsupport::ParseDrawList(output);
		EXPECT_TRUE(frame.m_bFound) << output;
		return frame;
	}
};

TEST_F(GlowsHostTest, UnmeasuredProxiesCountAsSeenAndEveryGlowHasTwoEachFrame)
{
	std::string output;
	const DrawnGlows_t drawn = GlowsOf(RunGlows({}, output));
	EXPECT_TRUE(drawn.m_bOpen) << output;
	EXPECT_TRUE(drawn.m_bHidden) << "no picture measured its proxy";
	EXPECT_EQ(drawn.m_nOthers, 0);
	EXPECT_EQ(drawn.m_nProxies, 4) << "a counting and a depth-tested proxy for each glow";
}

TEST_F(GlowsHostTest, ThePicturesCountNoPixelOfTheGlowBehindTheWall)
{
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	std::string output;
	const DrawnGlows_t drawn = GlowsOf(RunGlows({"-screenshots", "1"}, output));
	EXPECT_TRUE(drawn.m_bOpen) << output;
	EXPECT_FALSE(drawn.m_bHidden) << output;
	EXPECT_EQ(drawn.m_nProxies, 4);
}

TEST_F(GlowsHostTest, WithoutPixelVisibilityTheLineOfSightHidesTheGlowBehindTheWall)
{
	std::string output;
	const DrawnGlows_t drawn = GlowsOf(RunGlows({"+r_dopixelvisibility", "0"}, output));
	EXPECT_TRUE(drawn.m_bOpen) << output;
	EXPECT_FALSE(drawn.m_bHidden) << output;
	EXPECT_EQ(drawn.m_nProxies, 0) << "no occlusion query is drawn";
}

TEST_F(GlowsHostTest, SpritesOffDrawNoGlow)
{
	std::string output;
	const DrawnGlows_t drawn = GlowsOf(RunGlows({"+sv_cheats", "1", "+r_drawsprites", "0"}, output));
	EXPECT_FALSE(drawn.m_bOpen) << output;
	EXPECT_FALSE(drawn.m_bHidden);
}
} // namespace glowshosttest
