// The straight and branching strips: how many segments they are cut into,
// the shade ramps over a fade length of 0, where the lightning forks, and
// what r_DrawBeams hides.
#include "beamdrawfixture.h"

#include "cl_dll/view/iviewrenderbeams.h"
#include "cl_dll/view/viewstate.h"

#include <gtest/gtest.h>

namespace
{
using namespace beamdrawtest;

// Draws strips through the fixture's DrawStrip or the shape functions and derives the segment
// count from the vertices recorded, two to a segment. Segments stand at both ends of a beam, so n
// of them divide its length into n - 1 steps. The colour is white and the noise all zeros, which
// leaves shade as the only thing that changes a channel and keeps the centres on the line. The
// tables hold one case a row, and the recorded meshes are cleared before each.
TEST_F(BeamDrawTest, StripSegmentsFollowWidthCapAndSineNoise)
{
	struct Case
	{
		float m_flLength;
		float m_flWidth;
		int m_nSegments;
		int m_nFlags;
		int m_nDrawnSegments;
	};
	const Case cases[] = {
		// Shorter than wide: two segments.
		{0.05f, 10.0f, 20, 0, 2},
		{1000.0f, 1.0f, 20, 0, 20},
		// No more than the noise table holds.
		{1000.0f, 1.0f, 300, 0, 128},
		// Sine noise takes at least 16.
		{1000.0f, 1.0f, 5, BEAMFLAG_SINE_NOISE, 16},
		{1000.0f, 1.0f, 40, BEAMFLAG_SINE_NOISE, 40},
		// Segments of 10 units under a beam 20 wide (14.14 across): 1000 / 14.14 + 1.
		{1000.0f, 20.0f, 101, 0, 71},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nSegments);
		m_Context.m_Drawn.clear();
		DrawStrip(c.m_flLength, c.m_flWidth, c.m_nSegments, c.m_nFlags);
		// The last row asks for 101 segments but gets 71: 1000 / 14.14 + 1 is 71.7, cut to 71,
		// which makes 142 vertices.
		EXPECT_EQ(OnlyMeshVertices(), 2 * c.m_nDrawnSegments);
	}
}

TEST_F(BeamDrawTest, StripOfOneSegmentOrWithoutSpriteDrawsNothing)
{
	DrawStrip(100.0f, 1.0f, 1);
	// Enough segments this time, but a studio model instead of a sprite.
	DrawBeamStrip(128, m_Noise.data(), m_ModelInfo.GetModel(baseentitytest::kStudioModel), 0.0f,
				  BEAM_RENDERMODE_ADDITIVE, Vector(100, 0, 0), Vector(0, 100, 0), 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 10,
				  0, kWhite, 0.0f);
	// One check covers both calls, since the list is not cleared between them.
	EXPECT_TRUE(Drawn().empty());
}

TEST_F(BeamDrawTest, StripWidthIsTwiceTheBeamsAndPositionsRunAlongIt)
{
	DrawStrip(100.0f, 4.0f, 3);
	ASSERT_EQ(OnlyMeshVertices(), 6);
	const DrawnMesh_t &mesh = Drawn()[0];
	for (int i = 0; i < 3; ++i)
	{
		SCOPED_TRACE(i);
		const Vector centre = SegmentCentre(mesh, i);
		// Three segments make two steps of 50, at y = 0, 50 and 100.
		EXPECT_NEAR(centre.y, 50.0f * static_cast<float>(i), 1e-3f);
		// The width counts to each side of the line, so 4 gives 8 from edge to edge.
		EXPECT_NEAR(mesh.m_Vertices[static_cast<size_t>(2 * i)].DistTo(mesh.m_Vertices[static_cast<size_t>(2 * i + 1)]),
					8.0f, 1e-3f);
	}
}

// Colour of segment i's first vertex, one channel 0..255.
int RedOf(const DrawnMesh_t &mesh, int i)
{
	// Red is in bits 16 to 23 of the packed ARGB value. Segment i owns vertices 2 * i and 2 * i +
	// 1.
	return static_cast<int>((mesh.m_Colours[static_cast<size_t>(2 * i)] >> 16) & 0xFF);
}

TEST_F(BeamDrawTest, FadeLengthZeroRampsShadeInAtTheFirstStep)
{
	struct Case
	{
		int m_nFlags;
		float m_flFadeLength;
		int m_nRed[5];
	};
	// Five segments lie at 0, 1/4, 1/2, 3/4 and 1 of the beam. In the ramp, 1/4 of 255 is 63.75,
	// rounded to 64. A fade length of 400 on a beam of 100 is held to the whole beam; otherwise
	// the far end would not reach 0.
	const Case cases[] = {
		{0, 0.0f, {255, 255, 255, 255, 255}},
		// The fraction is 1e-6: full at the first step.
		{BEAMFLAG_SHADE_IN, 0.0f, {0, 255, 255, 255, 255}},
		{BEAMFLAG_SHADE_OUT, 0.0f, {255, 0, 0, 0, 0}},
		// Over the whole beam (fraction 1): a ramp.
		{BEAMFLAG_SHADE_IN, 100.0f, {0, 64, 128, 191, 255}},
		{BEAMFLAG_SHADE_OUT, 400.0f, {255, 191, 128, 64, 0}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nFlags);
		m_Context.m_Drawn.clear();
		DrawStrip(100.0f, 1.0f, 5, c.m_nFlags, c.m_flFadeLength);
		ASSERT_EQ(OnlyMeshVertices(), 10);
		for (int i = 0; i < 5; ++i)
			EXPECT_EQ(RedOf(Drawn()[0], i), c.m_nRed[i]) << i;
	}
}

TEST_F(BeamDrawTest, BranchingStripForksOnceAtItsMiddleWhenWideEnough)
{
	struct Case
	{
		int m_nSegments;
		float m_flWidth;
		size_t m_nMeshes;
	};
	// The fork needs an even count and more than 1 for half the width: 4 gives 2 and forks, 2
	// gives 1 and does not. The row with 7 segments is wide enough, so only its odd count prevents
	// the fork.
	const Case cases[] = {
		{20, 4.0f, 2},
		// Half the width there is not over 1.
		{20, 2.0f, 1},
		// An odd count has no middle segment.
		{21, 4.0f, 1},
		{7, 40.0f, 1},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nSegments);
		m_Context.m_Drawn.clear();
		DrawBranchingStrip(128, m_Noise.data(), Sprite(), 0.0f, BEAM_RENDERMODE_ADDITIVE, Vector(100, 0, 0),
						   Vector(0, 190, 0), c.m_flWidth, c.m_flWidth, 0.0f, 0.0f, 0.0f, c.m_nSegments, 0, kWhite,
						   0.0f);
		ASSERT_EQ(Drawn().size(), c.m_nMeshes);
		// The main strip keeps its full segment count whether or not it forks.
		EXPECT_EQ(Drawn()[0].m_Vertices.size(), static_cast<size_t>(2 * c.m_nSegments));
		if (c.m_nMeshes < 2)
			continue;
		// From segment 10 (y = 100) to 32 units up and right of the end, half as wide.
		const DrawnMesh_t &branch = Drawn()[1];
		// The branch has as many segments as the whole main strip, 20, though it covers only the
		// second half.
		ASSERT_EQ(branch.m_Vertices.size(), 40u);
		const Vector start = SegmentCentre(branch, 0);
		// 190 units in 19 steps are 10 a step, so segment 10 is at y = 100.
		EXPECT_NEAR(start.y, 100.0f, 1e-3f);
		EXPECT_NEAR(start.x, 100.0f, 1e-3f);
		const Vector end = SegmentCentre(branch, 19);
		// With the fixture's view, up is +z and right is -y, so the branch ends at (100, 158, 32).
		const Vector expectedEnd = Vector(100, 190, 0) + MainViewUp() * 32.0f + MainViewRight() * 32.0f;
		EXPECT_NEAR(end.DistTo(expectedEnd), 0.0f, 1e-3f);
		// The branch gets half the width, and a strip is drawn twice its width across, so the two
		// cancel out: width 4 gives 4 here, against 8 on the main strip.
		EXPECT_NEAR(branch.m_Vertices[0].DistTo(branch.m_Vertices[1]), c.m_flWidth, 1e-3f);
	}
}

TEST_F(BeamDrawTest, DrawBeamsOffHidesOnlyTheStraightAndBranchingStrips)
{
	struct Case
	{
		const char *m_pszShape;
		bool m_bHidden;
	};
	const Case cases[] = {
		{"strip", true}, {"branch", true}, {"disk", false}, {"cylinder", false}, {"ring", false}, {"spline", false},
	};
	const Vector points[2] = {Vector(100, 0, 0), Vector(100, 100, 0)};
	// The pass with the variable at 1 proves that every shape does draw with these arguments, so
	// an empty list in the other pass is due to the variable alone. TearDown sets it back to 1.
	for (int nDrawBeams = 0; nDrawBeams < 2; ++nDrawBeams)
	{
		r_DrawBeams.SetValue(nDrawBeams);
		for (const Case &c : cases)
		{
			SCOPED_TRACE(testing::Message() << c.m_pszShape << " r_DrawBeams " << nDrawBeams);
			m_Context.m_Drawn.clear();
			const std::string shape = c.m_pszShape;
			const Vector source(100, 0, 0), delta(0, 100, 10);
			if (shape == "strip")
				DrawStrip(100.0f, 1.0f, 10);
			else if (shape == "branch")
				DrawBranchingStrip(128, m_Noise.data(), Sprite(), 0.0f, BEAM_RENDERMODE_ADDITIVE, source, delta, 1.0f,
								   1.0f, 0.0f, 0.0f, 0.0f, 10, 0, kWhite, 0.0f);
			else if (shape == "disk")
				DrawBeamDisk(128, m_Noise.data(), Sprite(), 0.0f, 5, source, delta, 1.0f, 0.0f, 1.0f, 0.0f, 10,
							 kWhite);
			else if (shape == "cylinder")
				DrawBeamCylinder(128, m_Noise.data(), Sprite(), 0.0f, 5, source, delta, 1.0f, 0.0f, 1.0f, 0.0f, 10,
								 kWhite);
			else if (shape == "ring")
				DrawBeamRing(128, m_Noise.data(), nullptr, Sprite(), 0.0f, 5, source, delta, 1.0f, 0.0f, 0.0f, 0.0f,
							 10, kWhite);
			else
				DrawBeamSpline(128, m_Noise.data(), Sprite(), nullptr, 0.0f, 0.0f, 5, 2, points, 1.0f, 1.0f, 0.0f,
							   0.0f, 0.0f, 10, 0, kWhite, 0.0f);
			// Only the strip and the branch may be missing, and only while the variable is 0.
			EXPECT_EQ(Drawn().empty(), c.m_bHidden && nDrawBeams == 0);
		}
	}
}
} // namespace
