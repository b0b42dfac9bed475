// Ladders in levels: "contents ladder" brushes, which block nothing by
// themselves, and traces that report the ladder bit and a face's surface
// property.
#include "engine/level/brushflags.h"
#include "engine/services/surfacetable.h"
#include "qphysics/qphysicsfactory.h"
#include "qphysics/surfaces/physicssurfaceprops.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "tracefixture.h"

#include <gtest/gtest.h>

namespace
{
// The player's solid mask.
constexpr unsigned int MASK_PLAYER_SOLID = 0x201400B;

// Both ladders stand 100 units from x = 0, one on each side, so a 200-unit line from the middle
// meets either at fraction 0.5. The one at +x adds playerclip, while the one at -x has the ladder
// bit alone.
const char *const LADDER_LEVEL = "{ \"classname\" \"worldspawn\"\n"
								 "  { box ( -512 -512 -16 ) ( 512 512 0 ) surface \"stone/floor\" }\n"
								 "  { box ( 100 -32 0 ) ( 108 32 300 ) surface \"ladder\" contents playerclip ladder }\n"
								 "  { box ( -108 -32 0 ) ( -100 32 300 ) surface \"stone/rungs\" contents ladder }\n"
								 "}\n";

class LadderTest : public CTraceFixture
{
protected:
	void SetUp() override
	{
		// Only "ladder" is defined here. "stone/rungs" is left without a property on purpose, for
		// the test that expects index 0.
		PhysicsSurfaceProps().ParseSurfaceData("t.txt", "\"ladder\" { \"climbable\" \"1\" }");
		SetEngineSurfaceTable(&PhysicsSurfaceProps());
		LoadLevel(LADDER_LEVEL);
	}
	// The table is set for the whole engine, so it is taken out again before another test runs.
	void TearDown() override { SetEngineSurfaceTable(nullptr); }
};

TEST_F(LadderTest, TheNameReadsAsTheLadderBit)
{
	EXPECT_EQ(ContentsBitForName("Ladder"), CONTENTS_LADDER);
	EXPECT_EQ(CONTENTS_LADDER, 0x20000000);
	EXPECT_EQ(DescribeContents(CONTENTS_PLAYERCLIP | CONTENTS_LADDER), "playerclip ladder");
}

TEST_F(LadderTest, APlayerTraceStopsOnAClippedLadderWithItsBitAndSurface)
{
	// The mask 0x201400B lacks the ladder bit 0x20000000, so the playerclip bit stops this trace.
	// The result still reports the whole contents of the brush, which is how a player's move can
	// learn that it touched a ladder.
	const traceresult_t trace = Line(Vector(0, 0, 50), Vector(200, 0, 50), MASK_PLAYER_SOLID);
	EXPECT_NEAR(trace.m_flFraction, 0.5f, 0.01f);
	EXPECT_EQ(trace.m_nContents, CONTENTS_PLAYERCLIP | CONTENTS_LADDER);
	EXPECT_EQ(trace.m_nSurfaceProps, PhysicsSurfaceProps().GetSurfaceIndex("ladder"));
	const surfaceprops_t *pSurface = PhysicsSurfaceProps().GetSurfaceData(trace.m_nSurfaceProps);
	ASSERT_NE(pSurface, nullptr);
	EXPECT_TRUE(pSurface->m_bClimbable);
	EXPECT_EQ(m_pTrace->GetPointContents(Vector(104, 0, 50)), CONTENTS_PLAYERCLIP | CONTENTS_LADDER);
}

TEST_F(LadderTest, ALadderAloneBlocksNothing)
{
	EXPECT_EQ(Line(Vector(0, 0, 50), Vector(-200, 0, 50), MASK_PLAYER_SOLID).m_flFraction, 1.0f);
	EXPECT_EQ(Line(Vector(0, 0, 50), Vector(200, 0, 50), MASK_MOVE_SOLID).m_flFraction, 1.0f)
		<< "shots pass the clipped ladder";
	EXPECT_EQ(m_pTrace->GetPointContents(Vector(-104, 0, 50)), CONTENTS_LADDER);
	// This is the path that ran free above, now with the ladder bit as the mask: the face at x =
	// -100 is met after 100 of 200 units.
	const traceresult_t rungs = Line(Vector(0, 0, 50), Vector(-200, 0, 50), CONTENTS_LADDER);
	EXPECT_NEAR(rungs.m_flFraction, 0.5f, 0.01f) << "a trace for ladders finds it";
	EXPECT_EQ(rungs.m_nSurfaceProps, 0) << "a surface name that is no property counts as \"default\"";
}
} // namespace
