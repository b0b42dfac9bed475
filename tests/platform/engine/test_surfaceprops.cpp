// The surface table of "QPhysicsSurfaceProps001": surfaces read from key-value
// text, their player factors, materials, climbing and step sounds, and what a
// broken surface file leaves.
#include "qphysics/surfaces/physicssurfaceprops.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// The order fixes the indices the tests expect: "default" 0, "ladder" 1, "Water" 2. "ladder" names
// its base and "Water" names none, so both ways of inheriting are covered. No surface sets a
// friction, so the 0.8 checked below comes from the table's own default.
const char *const SURFACES = "\"default\" { \"stepleft\" \"Default.StepLeft\" \"stepright\" \"Default.StepRight\" }\n"
							 "\"ladder\"\n{\n\"base\" \"default\"\n\"gamematerial\" \"L\"\n\"climbable\" \"1\"\n"
							 "\"stepleft\" \"Ladder.StepLeft\"\n}\n"
							 "\"Water\" { \"density\" \"1000\" \"maxspeedfactor\" \"0.8\" \"jumpfactor\" \"0.5\" "
							 "\"gamematerial\" \"S\" \"stepleft\" \"Default.StepLeft\" }\n";

TEST(SurfacePropsTest, SurfacesTakeTheirKeysAndTheirBasesValues)
{
	CPhysicsSurfaceProps props;
	testsupport::CSpewCapture capture;
	EXPECT_EQ(props.ParseSurfaceData("scripts/s.txt", SURFACES), 3);
	EXPECT_EQ(capture.Text(), "");
	ASSERT_EQ(props.SurfacePropCount(), 3);
	// Lookup ignores case: "LADDER" finds "ladder" and "water" finds "Water", while GetPropName
	// gives the name back as it was written.
	EXPECT_EQ(props.GetSurfaceIndex("default"), 0) << "the surface every level has keeps its index";
	EXPECT_EQ(props.GetSurfaceIndex("LADDER"), 1);
	EXPECT_EQ(props.GetSurfaceIndex("water"), 2);
	EXPECT_STREQ(props.GetPropName(2), "Water");

	const surfaceprops_t *pDefault = props.GetSurfaceData(0);
	const surfaceprops_t *pLadder = props.GetSurfaceData(1);
	const surfaceprops_t *pWater = props.GetSurfaceData(2);
	// The checks below dereference all three pointers, so a missing surface has to end the test
	// here.
	ASSERT_TRUE(pDefault && pLadder && pWater);
	EXPECT_FALSE(pDefault->m_bClimbable);
	// The text gives "default" nothing but step sounds, so this factor and the material 'C' are
	// values the table itself supplies.
	EXPECT_EQ(pDefault->m_flMaxSpeedFactor, 1.0f);
	EXPECT_EQ(pDefault->m_nGameMaterial, 'C');
	EXPECT_TRUE(pLadder->m_bClimbable);
	EXPECT_EQ(pLadder->m_nGameMaterial, 'L');
	EXPECT_STREQ(props.GetString(pLadder->m_nStepLeft), "Ladder.StepLeft");
	EXPECT_STREQ(props.GetString(pLadder->m_nStepRight), "Default.StepRight") << "from its base";
	EXPECT_EQ(pWater->m_flMaxSpeedFactor, 0.8f);
	EXPECT_EQ(pWater->m_flJumpFactor, 0.5f);
	EXPECT_EQ(pWater->m_flDensity, 1000.0f);
	EXPECT_EQ(pWater->m_flFriction, 0.8f) << "unset keys come from \"default\"";
	// Both surfaces name "Default.StepLeft", and equal names share one string number, so the
	// numbers can be compared without looking up the text.
	EXPECT_EQ(pWater->m_nStepLeft, pDefault->m_nStepLeft) << "one string per sound name";

	float flDensity = 0.0f;
	// Each output the caller does not want may be null; here only the density is asked for.
	props.GetPhysicsProperties(2, &flDensity, nullptr, nullptr, nullptr);
	EXPECT_EQ(flDensity, 1000.0f);
	// With three surfaces the valid indices are 0 to 2, so 3 is the first one past the end. String
	// number 0 likewise stands for no string.
	EXPECT_EQ(props.GetSurfaceData(3), nullptr);
	EXPECT_EQ(props.GetSurfaceData(-1), nullptr);
	EXPECT_EQ(props.GetString(0), nullptr);
	EXPECT_EQ(props.GetString(999), nullptr);
}

TEST(SurfacePropsTest, ReadingASurfaceAgainKeepsItsIndex)
{
	CPhysicsSurfaceProps props;
	props.ParseSurfaceData("a.txt", SURFACES);
	// The result counts the surfaces read by this call, here 1, not the total. The second text
	// changes "climbable" from 1 to 0 in place, so the count stays 3 and "ladder" is still index
	// 1.
	EXPECT_EQ(props.ParseSurfaceData("b.txt", "\"ladder\" { \"climbable\" \"0\" }"), 1);
	EXPECT_EQ(props.SurfacePropCount(), 3);
	EXPECT_FALSE(props.GetSurfaceData(1)->m_bClimbable);
}

TEST(SurfacePropsTest, BrokenKeysAndBlocksAreReportedAndSkipped)
{
	struct Case
	{
		const char *m_pszText;
		int m_nRead;
		// Searched for as a part of the output, so a row may leave out the file and surface
		// prefix; the first row for values and the one for unknown keys spell it out.
		const char *m_pszMessage;
	};
	const Case cases[] = {
		{"\"a\" { \"friction\" \"slippery\" }", 1, "t.txt: surface \"a\": \"slippery\" is no value for \"friction\"; ignored"},
		{"\"a\" { \"friction\" \"-1\" }", 1, "is no value for \"friction\""},
		{"\"a\" { \"jumpfactor\" \"nan\" }", 1, "is no value for \"jumpfactor\""},
		{"\"a\" { \"climbable\" \"yes\" }", 1, "is no value for \"climbable\""},
		{"\"a\" { \"gamematerial\" \"CC\" }", 1, "is no value for \"gamematerial\""},
		{"\"a\" { \"gamematerial\" \"\" }", 1, "is no value for \"gamematerial\""},
		{"\"a\" { \"colour\" \"red\" }", 1, "t.txt: surface \"a\": unknown key \"colour\"; ignored"},
		{"\"a\" { \"friction\" { } }", 1, "key \"friction\" holds a block, not a value"},
		{"\"a\" { \"base\" \"nothing\" }", 1, "surface \"a\" has the unknown base \"nothing\"; it starts from \"default\""},
	};
	for (const Case &c : cases)
	{
		// A fresh table for each row, because reading "a" again would otherwise update the surface
		// left by the row before.
		CPhysicsSurfaceProps props;
		testsupport::CSpewCapture capture;
		EXPECT_EQ(props.ParseSurfaceData("t.txt", c.m_pszText), c.m_nRead) << c.m_pszText;
		EXPECT_NE(capture.Text().find(c.m_pszMessage), std::string::npos) << c.m_pszText << "\n" << capture.Text();
		if (c.m_nRead)
		{
			const surfaceprops_t *pRead = props.GetSurfaceData(props.GetSurfaceIndex("a"));
			// An index out of range gives null, so this also catches a surface that was dropped
			// along with its bad key.
			ASSERT_NE(pRead, nullptr) << c.m_pszText;
			EXPECT_EQ(pRead->m_flFriction, 0.8f) << "a bad value leaves the default: " << c.m_pszText;
			EXPECT_EQ(pRead->m_nGameMaterial, 'C') << c.m_pszText;
		}
	}
}

TEST(SurfacePropsTest, TextThatIsNoKeyValuesLeavesTheDefaultSurfaceAlone)
{
	// One table takes all the texts in turn, so damage done by one of them would still show after
	// the next.
	CPhysicsSurfaceProps props;
	for (const char *pszText : {"", "{", "}", "\"unclosed", "\"a\" {", "\"a\" { \"friction\"", "\"a\" \"b\""})
	{
		testsupport::CSpewCapture capture;
		// The count is not checked, since only surface 0 matters here. The first text is empty,
		// which shows that "default" exists before any surface has been read.
		props.ParseSurfaceData("t.txt", pszText);
		EXPECT_EQ(props.GetSurfaceIndex("default"), 0) << pszText;
		EXPECT_EQ(props.GetSurfaceData(0)->m_flFriction, 0.8f) << pszText;
	}
	EXPECT_EQ(props.ParseSurfaceData("t.txt", nullptr), 0);
	EXPECT_EQ(props.GetSurfaceIndex(nullptr), -1);
}
} // namespace
