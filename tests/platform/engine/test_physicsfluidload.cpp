// A body saved inside water is still inside it after a load: it neither
// splashes in again nor is slowed as a body entering, and the window after its
// first contact, in which it may leave and enter again quietly, goes on. The
// crate afloat in the physics sample level's pool, and a crate that falls into
// a slab of water hanging above a floor, bobs out of it and falls back, each
// play the same temporary entities and end in the same place as in the run
// that was never saved, and the crate that left the water is out of it.
#include "physicsloadfixture.h"

#include <string>

namespace
{
// A slab of water 32 deep over a floor, and a crate above it.
constexpr const char *FLUIDLOAD_SLAB_LEVEL = "{\n\"classname\" \"worldspawn\"\n"
											 "\t{\n\t\tbox ( -512 -512 -16 ) ( 512 512 0 )\n\t\tsurface \"stone/floor\"\n\t}\n"
											 "\t{\n\t\tbox ( -64 -64 64 ) ( 64 64 96 )\n\t\tsurface \"water\"\n"
											 "\t\tcontents water\n\t}\n}\n"
											 "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 -384 0\"\n}\n"
											 "{\n\"classname\" \"prop_physics\"\n\"targetname\" \"crate\"\n"
											 "\"origin\" \"0 0 200\"\n\"model\" \"models/props/crate_physics.mdl\"\n}\n";

struct FluidLoadCase_t
{
	const char *m_pszLevel;
	// The crate has been in the water since a few ticks before the save.
	int m_nTicksBeforeSave;
	int m_nTicksAfter;
};

const FluidLoadCase_t FLUIDLOAD_CASES[] = {
	{"physics_demo", 30, 60},
	{"fluidload_slab", 45, 55},
};

std::string FluidLoadWaterLevel(const std::string &output)
{
	const size_t at = output.find("waterlevel: ");
	return at == std::string::npos ? "none" : output.substr(at, output.find('\n', at) - at);
}
} // namespace

TEST_F(PhysicsLoadTest, ACrateSavedInWaterGoesOnAfterALoadAsIfNeverSaved)
{
	WriteLevel("fluidload_slab", FLUIDLOAD_SLAB_LEVEL);
	for (const FluidLoadCase_t &fluid : FLUIDLOAD_CASES)
	{
		SCOPED_TRACE(fluid.m_pszLevel);
		const std::string start =
			std::string("+map ") + fluid.m_pszLevel + " +run_ticks " + std::to_string(fluid.m_nTicksBeforeSave);
		const std::string end = " +run_ticks " + std::to_string(fluid.m_nTicksAfter) + " +entities +te_log";
		const std::string straight = Run(start + end);
		const std::string loaded = Run(start + " +save wet +load wet" + end);
		const std::vector<std::string> played = TempEntityLines(straight);
		ASSERT_FALSE(played.empty()) << "the crate's splash as it fell in\n" << straight;
		EXPECT_EQ(TempEntityLines(loaded), played) << loaded;
		const std::vector<std::string> origins = PropOriginTexts(straight);
		ASSERT_FALSE(origins.empty()) << straight;
		EXPECT_EQ(PropOriginTexts(loaded), origins) << loaded;
	}
}

TEST_F(PhysicsLoadTest, ACrateSavedInWaterIsOutOfItAfterItLeavesOnceLoaded)
{
	WriteLevel("fluidload_slab", FLUIDLOAD_SLAB_LEVEL);
	const std::string output =
		Run("+sv_cheats 1 +map fluidload_slab +run_ticks 45 +ent_dump crate +save wet +load wet +echo ==LOADED "
			"+ent_dump crate +echo ==LEFT +run_ticks 20 +ent_dump crate +entities");
	const size_t loaded = output.find("==LOADED");
	const size_t left = output.find("==LEFT");
	ASSERT_NE(loaded, std::string::npos) << output;
	ASSERT_NE(left, std::string::npos) << output;
	EXPECT_EQ(FluidLoadWaterLevel(output.substr(0, loaded)), "waterlevel: 1") << "in the water when saved\n" << output;
	EXPECT_EQ(FluidLoadWaterLevel(output.substr(loaded, left - loaded)), "waterlevel: 1") << output;
	const std::vector<std::string> origins = PropOriginTexts(output.substr(left));
	ASSERT_EQ(origins.size(), 1u) << output;
	EXPECT_EQ(FluidLoadWaterLevel(output.substr(left)), "none") << "above the water at " << origins[0] << "\n" << output;
}
