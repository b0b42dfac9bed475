// Props saved, loaded and run on end where they end in the run that was never
// saved. A crate saved while it falls lands as it does without the save,
// dropped onto a floor and onto a ramp it slides down: nothing in the save
// names the level's own bodies then, and their places in the broadphase decide
// which of a pair's bodies comes first, and with it the contacts found. Props
// saved while they touch the level go on as they would: the physics sample
// level's barrel on its ramp and its crates settling on each other, and a
// crate and a barrel dropped into a corner between two walls.
#include "physicsloadfixture.h"

#include <cstdio>
#include <string>

namespace
{
// The floor's top is at z = 0.
std::string LoadLevelText(const char *pszBrushes, const std::string &props)
{
	return std::string("{\n\"classname\" \"worldspawn\"\n"
					   "\t{\n\t\tbox ( -1024 -512 -16 ) ( 512 512 0 )\n\t\tsurface \"stone/floor\"\n\t}\n") +
		   pszBrushes + "}\n{\n\"classname\" \"info_player_start\"\n\"origin\" \"-300 -384 0\"\n}\n" + props;
}

std::string LoadLevelProp(const char *pszModel, const char *pszOrigin, const char *pszAngles)
{
	return std::string("{\n\"classname\" \"prop_physics\"\n\"origin\" \"") + pszOrigin + "\"\n\"angles\" \"" +
		   pszAngles + "\"\n\"model\" \"models/props/" + pszModel + ".mdl\"\n}\n";
}

// A ramp rising 30 degrees towards +x.
constexpr const char *LOADLEVEL_RAMP = "\t{\n\t\tbox ( -384 -128 0 ) ( -128 128 148 ) \"stone/floor\"\n"
									   "\t\tplane ( -0.5 0 0.8660254 ) 192 \"stone/ramp\"\n\t}\n";
// Two walls meeting at the origin.
constexpr const char *LOADLEVEL_CORNER = "\t{\n\t\tbox ( 0 -512 0 ) ( 16 512 200 )\n\t\tsurface \"stone/wall\"\n\t}\n"
										 "\t{\n\t\tbox ( -512 0 0 ) ( 0 16 200 )\n\t\tsurface \"stone/wall\"\n\t}\n";

struct LoadCase_t
{
	const char *m_pszLevel;
	int m_nTicksBeforeSave;
	int m_nTicksAfter;
};

float HeightOf(const std::string &origin)
{
	float x = 0.0f, y = 0.0f, z = 0.0f;
	return std::sscanf(origin.c_str(), "(%f %f %f)", &x, &y, &z) == 3 ? z : -1.0e9f;
}
} // namespace

TEST_F(PhysicsLoadTest, ACrateSavedInFlightLandsAfterALoadWhereTheUnsavedRunLandsIt)
{
	WriteLevel("flight_floor", LoadLevelText("", LoadLevelProp("crate_physics", "300 300 200", "10 20 30")));
	WriteLevel("flight_ramp", LoadLevelText(LOADLEVEL_RAMP, LoadLevelProp("crate_physics", "-200 0 300", "10 20 30")));
	const LoadCase_t cases[] = {{"flight_floor", 20, 150}, {"flight_ramp", 20, 300}};
	for (const LoadCase_t &flight : cases)
	{
		SCOPED_TRACE(flight.m_pszLevel);
		const std::string start =
			std::string("+map ") + flight.m_pszLevel + " +run_ticks " + std::to_string(flight.m_nTicksBeforeSave);
		const std::string end = " +run_ticks " + std::to_string(flight.m_nTicksAfter) + " +entities";
		const std::string straight = Run(start + " +entities +echo ==ON" + end);
		const std::string loaded = Run(start + " +save flight +load flight" + end);

		const size_t on = straight.find("==ON");
		ASSERT_NE(on, std::string::npos) << straight;
		const std::vector<std::string> atSave = PropOriginTexts(straight.substr(0, on));
		const std::vector<std::string> landed = PropOriginTexts(straight.substr(on));
		ASSERT_EQ(atSave.size(), 1u) << straight;
		ASSERT_EQ(landed.size(), 1u) << straight;
		EXPECT_GT(HeightOf(atSave[0]), 150.0f) << "still in the air when saved: " << atSave[0];
		// The crate's origin is the middle of its 32-unit box's bottom: on the
		// floor it is 0, 16 or 32 units up, whichever face the crate lies on.
		EXPECT_LT(HeightOf(landed[0]), 33.0f) << "on the floor at the end: " << landed[0];
		EXPECT_EQ(PropOriginTexts(loaded), landed) << loaded;
	}
}

TEST_F(PhysicsLoadTest, PropsSavedTouchingTheLevelGoOnAfterALoadAsIfNeverSaved)
{
	WriteLevel("contact_corner", LoadLevelText(LOADLEVEL_CORNER, LoadLevelProp("crate_physics", "-20 -20 200", "30 0 10") +
																	 LoadLevelProp("barrel", "-60 -20 260", "0 30 10")));
	// The barrel lies on the ramp at tick 10; the stacked crates settle at 60.
	const LoadCase_t cases[] = {{"physics_demo", 10, 300}, {"physics_demo", 60, 300}, {"contact_corner", 60, 300}};
	for (const LoadCase_t &contact : cases)
	{
		SCOPED_TRACE(std::string(contact.m_pszLevel) + " saved at " + std::to_string(contact.m_nTicksBeforeSave));
		const std::string start =
			std::string("+map ") + contact.m_pszLevel + " +run_ticks " + std::to_string(contact.m_nTicksBeforeSave);
		const std::string end = " +run_ticks " + std::to_string(contact.m_nTicksAfter) + " +entities";
		const std::vector<std::string> straight = PropOriginTexts(Run(start + end));
		const std::string loaded = Run(start + " +save contact +load contact" + end);
		ASSERT_GE(straight.size(), 2u);
		EXPECT_EQ(PropOriginTexts(loaded), straight) << loaded;
	}
}
