// A dust volume in a small level end to end: the server's "func_dustmotes"
// finds its client class with every property received as it is sent, its
// material is found, and a few seconds in its motes are drawn, each inside one
// of the two boxes its brush is made of: none in the gap between them, which
// its bounds take in.
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace dustmoteshosttest
{
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

// The motes stand still (no speed, no wind) in the two boxes ahead of the
// player, 64 units either side of the line it looks along, with a gap of 64
// between them; nothing else is drawn above the floor. Motes are drawn at a
// ten-thousandth of their size per unit of distance: sizes of 200 to 300 draw
// them 6 to 10 pixels across at any distance.
constexpr const char *DUST_MOTES_MAP = R"({
"classname" "worldspawn"
	{
		box ( -512 -512 -16 ) ( 512 512 0 )
		surface "stone/floor"
	}
}
{
"classname" "func_dustmotes"
"Color" "255 240 200"
"Alpha" "255"
"SpawnRate" "60"
"SizeMin" "200"
"SizeMax" "300"
"SpeedMax" "0"
"LifetimeMin" "3"
"LifetimeMax" "5"
"DistMax" "1024"
	{
		box ( 128 32 16 ) ( 256 96 112 )
		surface "nodraw"
	}
	{
		box ( 128 -96 16 ) ( 256 -32 112 )
		surface "nodraw"
	}
}
{
"classname" "info_player_start"
"origin" "-128 0 1"
}
)";

constexpr float DUST_MIN[3] = {128.0f, -96.0f, 16.0f};
constexpr float DUST_MAX[3] = {256.0f, 96.0f, 112.0f};
// A mote's half size at the far end of the boxes: 300 x 0.0001 x 384 units.
constexpr float MOTE_HALF_SIZE_MAX = 12.0f;
constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
// The boxes' inner faces (|y| = 32) lie 256 to 384 units ahead: no point of
// them comes nearer the centre column than 32 x 320 / 384 = 26.7 columns, and
// no mote nearer than that less its half size (0.03 x 320 = 9.6). Above the
// eye (row 240) only the motes are drawn.
constexpr int GAP_HALF_COLUMNS = 15;
constexpr int HORIZON_ROW = SCREEN_HEIGHT / 2 - 4;

bool IsLit(const std::array<int, 4> &rgba)
{
	return rgba[0] > 40 || rgba[1] > 40 || rgba[2] > 40;
}

TEST(DustMotesHostTest, TheVolumePairsWithItsClientClassAndDrawsMotesOnlyInsideItsBrush)
{
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	std::filesystem::create_directories(probe.GameDir() / "maps");
	std::ofstream(probe.GameDir() / "maps" / "dustmotes_host.map") << DUST_MOTES_MAP;
	const testsupport::StreamsResult result = probe.Run(
		{"-width", std::to_string(SCREEN_WIDTH), "-height", std::to_string(SCREEN_HEIGHT), "+mat_bloom", "0",
		 "+developer", "1", "+map", "dustmotes_host", "+run_ticks", "200", "+screenshot", "dust", "+draw_list",
		 "+quit"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_EQ(out.find("not found"), std::string::npos) << out;
	EXPECT_EQ(out.find("no client class for server class CFunc_Dust"), std::string::npos) << out;
	EXPECT_EQ(out.find("net: CFunc_Dust:"), std::string::npos) << out;
	EXPECT_EQ(out.find("net: class CFunc_Dust:"), std::string::npos) << out;

	const testsupport::ListedDrawFrame_t frame = testsupport::ParseDrawList(out);
	int nMotes = 0;
	for (const ListedDrawView_t *pView : frame.Views3D())
	{
		for (const ListedDrawItem_t &item : pView->m_Items)
		{
			if (item.m_strMaterial != "particle/sparkles" || item.m_nVertices == 0)
				continue;
			nMotes += item.m_nVertices / 4;
			for (int axis = 0; axis < 3; ++axis)
			{
				EXPECT_GE(item.m_flMins[axis], DUST_MIN[axis] - MOTE_HALF_SIZE_MAX) << item.m_strLine;
				EXPECT_LE(item.m_flMaxs[axis], DUST_MAX[axis] + MOTE_HALF_SIZE_MAX) << item.m_strLine;
			}
		}
	}
	// 60 a second living 3 to 5 s: 3 s in none has died yet.
	EXPECT_GT(nMotes, 120) << out;

	testsupport::ProbePicture_t picture;
	std::string error;
	ASSERT_TRUE(probe.Picture("dust", picture, error)) << error;
	int nLitLeft = 0;
	int nLitRight = 0;
	int nLitInGap = 0;
	std::array<int, 4> brightest = {0, 0, 0, 0};
	for (int y = 0; y < HORIZON_ROW; ++y)
	{
		for (int x = 0; x < picture.m_nWidth; ++x)
		{
			const std::array<int, 4> rgba = picture.Rgba(x, y);
			if (!IsLit(rgba))
				continue;
			if (rgba[0] + rgba[1] + rgba[2] > brightest[0] + brightest[1] + brightest[2])
				brightest = rgba;
			const int nFromCentre = x - picture.m_nWidth / 2;
			nLitInGap += std::abs(nFromCentre) < GAP_HALF_COLUMNS;
			nLitLeft += nFromCentre <= -GAP_HALF_COLUMNS;
			nLitRight += nFromCentre >= GAP_HALF_COLUMNS;
		}
	}
	EXPECT_GT(nLitLeft, 0);
	EXPECT_GT(nLitRight, 0);
	EXPECT_EQ(nLitInGap, 0);
	// In the volume's colour: red above green above blue.
	EXPECT_GT(brightest[0], brightest[1] + 5);
	EXPECT_GT(brightest[1], brightest[2] + 20);
}
} // namespace dustmoteshosttest
