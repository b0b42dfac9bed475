// How far a sequence carries the root over one cycle, blended at the pose
// parameters, and the neutral answers without a model or sequence.
#include "../studio/studioimagepatch.h"

#include "game_shared/animation/sequencelinearmotion.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace
{
// A piece of constant speed, since start and end velocity are equal. The position is the total
// offset from the start of the animation at the piece's end frame, not the piece's own length.
StudioMovement_t StraightPiece(int nEndFrame, float flSpeed, const Vector &direction, const Vector &position)
{
	StudioMovement_t piece{};
	piece.m_nEndFrame = nEndFrame;
	piece.m_flStartVelocity = flSpeed;
	piece.m_flEndVelocity = flSpeed;
	piece.m_vecDirection = direction;
	piece.m_vecPosition = position;
	return piece;
}

// "forward" covers 100 units along x in 11 frames, "back" 60 units the other
// way; sequence 0 plays forward, 1 blends back and forward by "move_x", 2
// stands still.
CStudioImage BuildWalker()
{
	CStudioImageBuilder builder("walker.mdl");
	builder.AddBone("root", -1);
	// Eleven frames are numbered 0 to 10, so the last movement piece of each moving animation ends
	// at frame 10.
	const int nForward = builder.AddAnimation("forward", 11);
	const int nBack = builder.AddAnimation("back", 11);
	const int nStill = builder.AddAnimation("still", 11);
	const int nMoveX = builder.AddPoseParameter("move_x", 0.0f, 1.0f);
	builder.AddSequence("walk", {nForward});
	// Two animations in a 2 by 1 blend: "back" is reached at move_x 0 and "forward" at move_x 1.
	const int nBlend = builder.AddSequence("walk_blend", {nBack, nForward}, 2, 1);
	builder.SetSequencePoseParameter(nBlend, 0, nMoveX, 0.0f, 1.0f);
	builder.AddSequence("stand", {nStill});
	CStudioImage image = builder.Build();
	const Vector forward(1, 0, 0);
	// Forward is split in two, so a whole cycle has to run through the first piece into the
	// second: 50 units by frame 5 and 100 by frame 10. Reading the first piece alone would give
	// 50.
	SetStudioMovements(image, nForward,
					   {StraightPiece(5, 50.0f, forward, Vector(50, 0, 0)), StraightPiece(10, 50.0f, forward, Vector(100, 0, 0))});
	SetStudioMovements(image, nBack, {StraightPiece(10, 60.0f, -forward, Vector(-60, 0, 0))});
	return image;
}
} // namespace

TEST(SequenceLinearMotionTest, TheRootMotionOfAWholeCycleIsBlendedAtThePoseParameters)
{
	CStudioImage image = BuildWalker();
	struct Case
	{
		int m_nSequence;
		float m_flMoveX;
		Vector m_Expected;
	};
	// At move_x 0.5 the blend is 0.5 * -60 + 0.5 * 100 = 20. Sequence 0 has a single animation, so
	// the parameter has no effect on it.
	const Case cases[] = {
		{0, 0.5f, Vector(100, 0, 0)},
		{1, 0.0f, Vector(-60, 0, 0)},
		{1, 1.0f, Vector(100, 0, 0)},
		{1, 0.5f, Vector(20, 0, 0)},
		{2, 0.5f, Vector(0, 0, 0)},
	};
	for (const Case &c : cases)
	{
		const float poseParameter[1] = {c.m_flMoveX};
		// Starts away from zero, so the standing sequence passes only if its zero is really
		// written.
		Vector motion(7, 7, 7);
		GetSequenceLinearMotion(&image.Header(), c.m_nSequence, poseParameter, &motion);
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(motion[i], c.m_Expected[i], 1e-3f) << c.m_nSequence << " at " << c.m_flMoveX << " axis " << i;
	}
}

TEST(SequenceLinearMotionTest, ABadSequenceGivesZeroAndIsReportedOnlyTheFirstNineTimes)
{
	CStudioImage image = BuildWalker();
	const float poseParameter[1] = {0.5f};
	// The count of reports outlives a single call, so reports made earlier in the same process
	// would otherwise use up some of the nine.
	ResetSequenceLinearMotionReports();
	testsupport::CSpewCapture spew;
	// Numbers 3 to 14 are all past the three sequences. The last three calls print nothing but
	// must still set the motion to zero.
	for (int i = 0; i < 12; ++i)
	{
		Vector motion(7, 7, 7);
		GetSequenceLinearMotion(&image.Header(), 3 + i, poseParameter, &motion);
		EXPECT_EQ(motion, Vector(0, 0, 0)) << 3 + i;
	}
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "in GetSequenceLinearMotion() for model 'walker.mdl'!\n"), 9);
	EXPECT_NE(spew.Text().find("Bad sequence (3 out of 3 max) in GetSequenceLinearMotion() for model 'walker.mdl'!\n"),
			  std::string::npos);
}

TEST(SequenceLinearMotionTest, WithoutAModelTheOutputIsUntouched)
{
	testsupport::CSpewCapture spew;
	Vector motion(7, 7, 7);
	// In contrast to a bad sequence, a null model leaves the output as it was, so a caller has to
	// give the vector a value beforehand.
	GetSequenceLinearMotion(nullptr, 0, nullptr, &motion);
	EXPECT_EQ(motion, Vector(7, 7, 7));
	EXPECT_EQ(spew.Text(), "Bad pstudiohdr in GetSequenceLinearMotion()!\n");
}
