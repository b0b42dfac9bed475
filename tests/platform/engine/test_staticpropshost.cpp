// Static props through the host with the client running: a client-only crate
// (physics mode 3) dropped over a static slab comes to rest on the slab, not
// on the floor below it, level after level, and the runs that start the level
// again leave nothing behind; a server crate dropped over the slab rests on it
// too, and the slab is drawn with the world where the level places it.
#include "hostprocessfixture.h"

#include "support/outputlines.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace staticpropshosttest
{
namespace fs = std::filesystem;

// A floor at 0, a static slab 16 high over its middle and the client's crate
// 100 units over the slab.
constexpr const char *kSlabLevel = R"({
"classname" "worldspawn"
	{
		box ( -512 -512 -16 ) ( 512 512 0 )
		surface "stone/floor"
	}
}
{
"classname" "info_player_start"
"origin" "-256 0 1"
"angles" "0 0 0"
}
{
"classname" "prop_static"
"origin" "0 0 0"
"model" "models/props/slab.mdl"
}
{
"classname" "prop_physics_multiplayer"
"origin" "0 0 100"
"model" "models/props/crate_clientside.mdl"
}
)";

// The same floor and slab, turned an eighth round and raised 8 units, with a
// server crate over a corner of it that the slab would not hold unturned (its
// middle past the unturned slab's edge at x 128).
constexpr const char *kServerSlabLevel = R"({
"classname" "worldspawn"
	{
		box ( -512 -512 -16 ) ( 512 512 0 )
		surface "stone/floor"
	}
}
{
"classname" "info_player_start"
"origin" "-400 0 1"
"angles" "0 0 0"
}
{
"classname" "prop_static"
"origin" "0 0 8"
"angles" "0 45 0"
"model" "models/props/slab.mdl"
}
{
"classname" "prop_physics"
"origin" "140 0 100"
"model" "models/props/crate_physics.mdl"
}
)";

constexpr const char *kSlabModel = R"({
	"mins" "-128 -128 0"
	"maxs" "128 128 16"
	"collision" "solid { surfaceprop metal mass 500 box -128 -128 0 128 128 16 }"
}
)";

class StaticPropsHostTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		const fs::path game = m_Dir.Path() / "game";
		const fs::path sample = VANTIRA_GAME_DIR;
		const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
		fs::copy(sample / "scripts", game / "scripts", options);
		fs::create_directories(game / "models" / "props");
		fs::copy(sample / "models" / "props", game / "models" / "props", options);
		std::ofstream(game / "models" / "props" / "slab.mdl") << kSlabModel;
		fs::create_directories(game / "maps");
		std::ofstream(game / "maps" / "slab.map") << kSlabLevel;
		std::ofstream(game / "maps" / "serverslab.map") << kServerSlabLevel;
	}

	// The drawn bounds (mins then maxs) of each studio model item of the model
	// whose line also holds the text, in each "draw_list" of the output.
	static std::vector<std::vector<float>> DrawnBounds(const std::string &output, const char *pszModel,
													   const char *pszAlso)
	{
		std::vector<std::vector<float>> found;
		for (const std::string &line : testsupport::LinesWith(output, pszModel))
		{
			const size_t at = line.find(" bounds ");
			if (line.find("studio_model") == std::string::npos || line.find(pszAlso) == std::string::npos ||
				at == std::string::npos)
				continue;
			std::istringstream bounds(line.substr(at + 8));
			std::vector<float> &box = found.emplace_back(6, 0.0f);
			for (float &value : box)
				bounds >> value;
		}
		return found;
	}

	// The lowest point of the crate's drawn bounds in each "draw_list" of the output.
	static std::vector<float> CrateBottoms(const std::string &output)
	{
		std::vector<float> bottoms;
		for (const std::vector<float> &box :
			 DrawnBounds(output, "models/props/crate_clientside.mdl", "InternalDrawModel"))
			bottoms.push_back(box[2]);
		return bottoms;
	}
};
} // namespace staticpropshosttest

using staticpropshosttest::StaticPropsHostTest;

TEST_F(StaticPropsHostTest, AClientCrateRestsOnTheStaticSlabLevelAfterLevel)
{
	std::vector<std::string> args = {"-game", "game", "-width", "320", "-height", "240", "+mat_bloom", "0"};
	for (int level = 0; level < 3; ++level)
	{
		for (const char *pszArg : {"+map", "slab", "+run_ticks", "200", "+draw_list", "InternalDrawModel"})
			args.emplace_back(pszArg);
	}
	args.emplace_back("+quit");
	const testsupport::ProcessResult result = Host(args);
	const std::string &output = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << output;
	EXPECT_NE(output.find("Client started"), std::string::npos) << output;
	EXPECT_EQ(output.find("prop_static"), std::string::npos) << "the static prop is the level's own\n" << output;
	EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << output;
	const std::vector<float> bottoms = CrateBottoms(output);
	ASSERT_EQ(bottoms.size(), 3u) << output;
	for (float bottom : bottoms)
		EXPECT_NEAR(bottom, 16.0f, 0.5f) << "the crate lies on the slab's top\n" << output;
}

TEST_F(StaticPropsHostTest, AServerCrateRestsOnTheStaticSlabDrawnWhereTheLevelPlacesIt)
{
	const testsupport::ProcessResult result =
		Host({"-game", "game", "-width", "320", "-height", "240", "+mat_bloom", "0", "+map", "serverslab",
			  "+run_ticks", "200", "+draw_list", "studio_model", "+quit"});
	const std::string &output = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << output;
	EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << output;
	const std::vector<std::vector<float>> crates =
		DrawnBounds(output, "models/props/crate_physics.mdl", "InternalDrawModel");
	ASSERT_EQ(crates.size(), 1u) << output;
	EXPECT_NEAR(crates[0][2], 24.0f, 0.5f) << "the server's crate lies on the slab's top\n" << output;
	// Drawn as part of the world (entity 0), turned an eighth round (its
	// corners 128 x sqrt 2 out along the axes) and raised.
	const std::vector<std::vector<float>> slabs = DrawnBounds(output, "models/props/slab.mdl", " entity 0 ");
	ASSERT_EQ(slabs.size(), 1u) << output;
	const float flReach = 128.0f * std::sqrt(2.0f);
	const float expected[6] = {-flReach, -flReach, 8.0f, flReach, flReach, 24.0f};
	for (int i = 0; i < 6; ++i)
		EXPECT_NEAR(slabs[0][i], expected[i], 0.05f) << i << "\n" << output;
}
