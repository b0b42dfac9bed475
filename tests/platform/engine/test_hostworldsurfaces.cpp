// The surfaces of a level's world faces reach its physics: a wooden crate
// dropped onto a floor bounces and raises dust as the floor's surface says. A
// "default" floor (concrete, elasticity 0.25 against the crate's 0.2) throws
// it back higher than a "metal" one (0.1: the crate's own 0.2 holds), and the
// landing on concrete raises dust where metal raises none. A face whose name
// is no surface property acts as "default".
#include "hostprocessfixture.h"

#include "support/outputlines.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Ticks listed one by one: the fall from 200 units, the bounce and the rest.
constexpr size_t SURFACE_DROP_TICKS = 90;

class WorldSurfacesTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		fs::copy(VANTIRA_GAME_DIR, m_Dir.Path() / "sample", fs::copy_options::recursive);
		std::ofstream script(m_Dir.Path() / "sample" / "cfg" / "drop_ticks.cfg");
		for (size_t tick = 0; tick < SURFACE_DROP_TICKS; ++tick)
			script << "run_ticks 1\nentities\n";
	}

	struct Drop_t
	{
		// The crate's height after each listed tick.
		std::vector<float> m_Heights;
		bool m_bDust = false;
		std::string m_Output;
	};

	// The crate dropped flat from 200 units onto a floor whose faces are of the surface.
	Drop_t Drop(const std::string &surface) const
	{
		const std::string level = "surface_drop_" + std::to_string(m_nLevels++);
		std::ofstream(m_Dir.Path() / "sample" / "maps" / (level + ".map"))
			<< "{\n\"classname\" \"worldspawn\"\n\t{\n\t\tbox ( -512 -512 -16 ) ( 512 512 0 )\n\t\tsurface \""
			<< surface
			<< "\"\n\t}\n}\n"
			   "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 -384 0\"\n}\n"
			   "{\n\"classname\" \"prop_physics\"\n\"targetname\" \"crate\"\n\"origin\" \"0 0 200\"\n"
			   "\"model\" \"models/props/crate_physics.mdl\"\n}\n";
		const testsupport::ProcessResult result =
			Host({"-game", "sample", "+map", level, "+exec", "drop_ticks.cfg", "+te_log"});
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		Drop_t drop;
		drop.m_Output = result.m_Output;
		for (const std::string &line : testsupport::LinesWith(result.m_Output, " prop_physics "))
		{
			Vector origin;
			if (ListedOrigin(line, {"prop_physics", "crate"}, origin))
				drop.m_Heights.push_back(origin.z);
		}
		drop.m_bDust = result.m_Output.find("DT_TEDust") != std::string::npos;
		return drop;
	}

	// The highest the crate gets after its first landing (its lowest point
	// before it first rises again); 0 when it never rises.
	static float Rebound(const std::vector<float> &heights)
	{
		for (size_t i = 1; i < heights.size(); ++i)
		{
			if (heights[i] > heights[i - 1])
				return *std::max_element(heights.begin() + static_cast<std::ptrdiff_t>(i), heights.end());
		}
		return 0.0f;
	}

	mutable int m_nLevels = 0;
};
} // namespace

TEST_F(WorldSurfacesTest, TheFloorsSurfaceDecidesHowHighADropBouncesAndWhetherItRaisesDust)
{
	const Drop_t concrete = Drop("default");
	const Drop_t metal = Drop("metal");
	const Drop_t unnamed = Drop("stone/floor");
	ASSERT_EQ(concrete.m_Heights.size(), SURFACE_DROP_TICKS) << concrete.m_Output;
	ASSERT_EQ(metal.m_Heights.size(), SURFACE_DROP_TICKS) << metal.m_Output;

	EXPECT_GT(Rebound(metal.m_Heights), 1.0f) << "the crate still bounces off metal";
	EXPECT_LT(Rebound(metal.m_Heights), 0.8f * Rebound(concrete.m_Heights)) << "metal is the less springy floor";
	EXPECT_TRUE(concrete.m_bDust) << "a hard landing on concrete raises dust\n" << concrete.m_Output;
	EXPECT_FALSE(metal.m_bDust) << "metal raises none\n" << metal.m_Output;
	EXPECT_EQ(unnamed.m_Heights, concrete.m_Heights) << "a face named by no surface property is \"default\"";
	EXPECT_TRUE(unnamed.m_bDust);
}
