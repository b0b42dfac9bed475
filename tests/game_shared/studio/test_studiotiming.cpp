// Sequence timing, root motion and the model queries that need no pose.
#include "studioimagepatch.h"

#include "game_shared/studio/studiomodelqueries.h"
#include "game_shared/studio/studiomotion.h"
#include "game_shared/studio/studiosequencetiming.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Sequence 0 plays one 30-frame animation; sequence 1 blends a 10- and a
// 20-frame animation by the only pose parameter.
CStudioImage BuildTimed()
{
	CStudioImageBuilder builder("timed");
	builder.AddBone("root", -1);
	// Fifteen frames a second over 30 frames gives 29 steps between the first and last frame, so
	// the tests below expect a length of 29/15 seconds, not 2.
	const int nLong = builder.AddAnimation("long", 30, 15.0f);
	const int nShort = builder.AddAnimation("short", 10, 10.0f);
	const int nMiddle = builder.AddAnimation("middle", 20, 20.0f);
	const int nParam = builder.AddPoseParameter("speed", 0.0f, 1.0f);
	builder.AddSequence("long", {nLong});
	const int nBlend = builder.AddSequence("blend", {nShort, nMiddle}, 2, 1);
	// The parameter's whole range is spread over the two columns of the grid, so a setting of 0.5
	// weighs "short" and "middle" by one half each.
	builder.SetSequencePoseParameter(nBlend, 0, nParam, 0.0f, 1.0f);
	return builder.Build();
}

TEST(StudioTiming, SequenceTimesAreWeightedOverTheGrid)
{
	CStudioImage image = BuildTimed();
	const StudioHeader_t &model = image.Header();
	// The model has a single pose parameter, so one value is enough for both sequences.
	const float half[1] = {0.5f};
	struct Case
	{
		int m_nSequence;
		int m_nMaxFrame;
		float m_flDuration;
		float m_flCycleRate;
		float m_flFrameRate;
	};
	// At one half each, the blend's last frame is 0.5 * 9 + 0.5 * 19 = 14 and its rate 0.5 * 10 +
	// 0.5 * 20 = 15. Cycle rate is weighted by itself and is not the inverse of the weighted
	// duration: 1 / 0.925 is 1.0811, the sum here 1.0819. Numbers 2 and -1 name no sequence of
	// this model and give zeros.
	const Case cases[] = {
		{0, 29, 29.0f / 15.0f, 15.0f / 29.0f, 15.0f},
		{1, 14, 0.5f * 0.9f + 0.5f * 0.95f, 0.5f * 10.0f / 9.0f + 0.5f * 20.0f / 19.0f, 15.0f},
		{2, 0, 0.0f, 0.0f, 0.0f},
		{-1, 0, 0.0f, 0.0f, 0.0f},
	};
	for (const Case &c : cases)
	{
		EXPECT_EQ(Studio_SequenceMaxFrame(model, c.m_nSequence, half), c.m_nMaxFrame) << c.m_nSequence;
		EXPECT_FLOAT_EQ(Studio_SequenceDuration(model, c.m_nSequence, half), c.m_flDuration) << c.m_nSequence;
		EXPECT_FLOAT_EQ(Studio_SequenceCycleRate(model, c.m_nSequence, half), c.m_flCycleRate) << c.m_nSequence;
		EXPECT_FLOAT_EQ(Studio_SequenceFrameRate(model, c.m_nSequence, half), c.m_flFrameRate) << c.m_nSequence;
	}
}

// A model file may claim more frames than an int counts: the last frame is then
// the conversion's own out-of-range answer, not undefined behaviour.
TEST(StudioTiming, AMaxFramePastWhatAnIntHoldsIsIntMin)
{
	CStudioImage image = BuildTimed();
	// The last frame would be 2147483646, which as a float rounds up to 2147483648, one more than
	// an int can hold.
	Writable(image.Header().OwnAnimationDesc(0)).m_nFrames = INT_MAX;
	const float half[1] = {0.5f};
	EXPECT_EQ(Studio_SequenceMaxFrame(image.Header(), 0, half), INT_MIN);
}

// Makes one stretch of movement along x. The position is the total reached at the end frame,
// counted from the start of the animation, not the step of this piece alone. Fields not set here
// stay zero.
StudioMovement_t Piece(int nEndFrame, float flStartVelocity, float flEndVelocity, const Vector &position)
{
	StudioMovement_t piece{};
	piece.m_nEndFrame = nEndFrame;
	piece.m_flStartVelocity = flStartVelocity;
	piece.m_flEndVelocity = flEndVelocity;
	piece.m_vecDirection = Vector(1.0f, 0.0f, 0.0f);
	piece.m_vecPosition = position;
	return piece;
}

// An 11-frame walk at a steady 10 units a piece: 50 units by frame 5, 100 by frame 10.
CStudioImage BuildWalk()
{
	CStudioImage image = BuildTimed();
	SetStudioMovements(image, 0, {Piece(5, 50.0f, 50.0f, Vector(50, 0, 0)), Piece(10, 50.0f, 50.0f, Vector(100, 0, 0))});
	// Eleven frames put the last frame at 10, where the second piece ends, so cycle 1 is exactly
	// 100 units. The 15 frames a second of "long" stay as they were.
	Writable(image.Header().OwnAnimationDesc(0)).m_nFrames = 11;
	return image;
}

TEST(StudioMotion, MotionPastTheEndsOfACycleCountsWholeLoops)
{
	CStudioImage image = BuildWalk();
	const StudioAnimation_t &walk = image.Header().AnimationDesc(0);
	struct Case
	{
		float m_flCycle;
		float m_flX;
	};
	// One cycle is 100 units, so the expected x is the cycle times 100. 1.5 is a whole loop of 100
	// and half of the next. -0.25 is one loop back and three quarters forward again: -100 + 75 =
	// -25.
	const Case cases[] = {{0.0f, 0.0f}, {0.3f, 30.0f}, {0.5f, 50.0f}, {0.75f, 75.0f}, {1.5f, 150.0f}, {-0.25f, -25.0f}, {2.5f, 250.0f}};
	for (const Case &c : cases)
	{
		Vector position;
		// Starting from 1 shows that the call itself writes the yaw of 0.
		float flYaw = 1.0f;
		ASSERT_TRUE(Studio_AnimMotionAt(walk, c.m_flCycle, position, flYaw)) << c.m_flCycle;
		EXPECT_NEAR(position.x, c.m_flX, 1e-3f) << c.m_flCycle;
		EXPECT_EQ(flYaw, 0.0f);
	}
	Vector position;
	float flYaw = 0.0f;
	// Animation 1 was given no movement pieces, so there is no motion to report; a cycle that is
	// no number is refused even for the walk.
	EXPECT_FALSE(Studio_AnimMotionAt(image.Header().AnimationDesc(1), 0.5f, position, flYaw));
	EXPECT_FALSE(Studio_AnimMotionAt(walk, NAN, position, flYaw));
}

TEST(StudioMotion, SequenceMotionVelocityAndDistance)
{
	CStudioImage image = BuildWalk();
	const StudioHeader_t &model = image.Header();
	Vector delta;
	QAngle angles;
	// Sequence 0 holds a single animation, so no pose parameters are needed to weigh it. From a
	// quarter to three quarters the walk goes from 25 to 75 units.
	ASSERT_TRUE(Studio_SequenceMotion(model, 0, 0.25f, 0.75f, nullptr, delta, angles));
	EXPECT_NEAR(delta.x, 50.0f, 1e-3f);

	Vector velocity;
	ASSERT_TRUE(Studio_SequenceVelocity(model, 0, 0.25f, nullptr, velocity));
	// The piece's velocity of 50 is for its whole length of 5 frames: 10 units a frame at 15
	// frames a second are 150 units a second.
	EXPECT_NEAR(velocity.x, 50.0f * 15.0f / 5.0f, 1e-3f);

	struct Case
	{
		float m_flDistance;
		float m_flCycle;
	};
	// This is the inverse of the motion above, but it does not count loops: a distance below zero
	// is held at cycle 0 and one beyond the walk's 100 units at cycle 1.
	const Case cases[] = {{0.0f, 0.0f}, {-3.0f, 0.0f}, {25.0f, 0.25f}, {75.0f, 0.75f}, {1000.0f, 1.0f}};
	for (const Case &c : cases)
		EXPECT_NEAR(Studio_SequenceCycleAtDistance(model, 0, nullptr, c.m_flDistance), c.m_flCycle, 1e-4f) << c.m_flDistance;
	// An animation without movement cannot cover the distance, and the answer is the end of the
	// cycle.
	EXPECT_EQ(Studio_AnimCycleAtDistance(model.AnimationDesc(1), 5.0f), 1.0f);
}

// Builds a model whose orders disagree on purpose: hitbox 0 sits on the far bone and hitbox 1 on
// the near one, and the bone names mix upper and lower case and are not in alphabetical order.
CStudioImage BuildTargets()
{
	CStudioImageBuilder builder("targets");
	builder.AddBone("Root", -1);
	builder.AddBone("near", 0);
	builder.AddBone("far", 0);
	builder.AddBone("Alpha", 0);
	builder.AddAttachment("Muzzle", 1);
	builder.AddAttachment("muzzle_flash", 2);
	const int nSet = builder.AddHitboxSet("default");
	builder.AddHitbox(nSet, 2, 7); // far first
	builder.AddHitbox(nSet, 1, 3);
	CStudioImage image = builder.Build();
	StudioHeader_t &model = image.Header();
	// The bones' contents are what the mask of a hitbox trace is compared with: a mask of 1 meets
	// them, a mask of 2 does not.
	for (int b = 0; b < 4; ++b)
		Writable(model.Bone(b)).m_nContents = 1;
	for (int i = 0; i < 2; ++i)
	{
		StudioHitbox_t &hitbox = Writable(model.HitboxSet(0).Hitbox(i));
		hitbox.m_vecMin = Vector(-1, -1, -1);
		hitbox.m_vecMax = Vector(1, 1, 1);
	}
	return image;
}

// No rotation, and the last column of the first row moves the bone along x.
Matrix3x4 Translation(float x)
{
	return Matrix3x4(1, 0, 0, x, 0, 1, 0, 0, 0, 0, 1, 0);
}

TEST(StudioQueries, AHitboxTraceReportsTheNearerHitboxWhateverTheOrder)
{
	CStudioImage image = BuildTargets();
	const Matrix3x4 root = Translation(0.0f);
	const Matrix3x4 nearBox = Translation(10.0f);
	const Matrix3x4 farBox = Translation(20.0f);
	// The matrices are indexed by bone, not by hitbox. The near box spans x from 9 to 11 and the
	// far one from 19 to 21.
	const Matrix3x4 *bones[4] = {&root, &nearBox, &farBox, &root};
	raydesc_t ray;
	ray.Init(Vector(0, 0, 0), Vector(100, 0, 0));
	traceresult_t trace{};
	ASSERT_TRUE(Studio_TraceHitboxes(ray, image.Header(), 0, bones, 1, trace));
	EXPECT_EQ(trace.m_nHitbox, 1);
	EXPECT_EQ(trace.m_nHitGroup, 3);
	// The ray of 100 units enters the near box at x = 9. Hitbox 0 lies behind it, so taking the
	// first hit in index order would fail here.
	EXPECT_NEAR(trace.m_flFraction, 0.09f, 1e-4f);
	// The bone holds contents of 1; the trace adds the high bit to its result.
	EXPECT_EQ(trace.m_nContents, 1 | 0x40000000);

	// A mask without a common bit hits nothing, and neither does a set number outside the model's
	// one set.
	traceresult_t missed{};
	EXPECT_FALSE(Studio_TraceHitboxes(ray, image.Header(), 0, bones, 2, missed));
	EXPECT_FALSE(Studio_TraceHitboxes(ray, image.Header(), 5, bones, 1, missed));
	EXPECT_FALSE(Studio_TraceHitboxes(ray, image.Header(), -1, bones, 1, missed));
}

TEST(StudioQueries, ALineStartingInsideHitboxesNamesTheLastABoxTheFirst)
{
	CStudioImage image = BuildTargets();
	const Matrix3x4 root = Translation(0.0f);
	// With all bones at the origin both hitboxes contain the start, so distance cannot decide
	// between them and the order of the search shows in the result.
	const Matrix3x4 *bones[4] = {&root, &root, &root, &root};
	raydesc_t line;
	line.Init(Vector(0, 0, 0), Vector(100, 0, 0));
	traceresult_t trace{};
	ASSERT_TRUE(Studio_TraceHitboxes(line, image.Header(), 0, bones, 1, trace));
	EXPECT_TRUE(trace.m_bStartSolid);
	EXPECT_EQ(trace.m_nHitbox, 1);
	raydesc_t box;
	// The extents turn the line into a moving box of one unit a side, for which the first hitbox
	// holding the start is kept instead of the last.
	box.Init(Vector(0, 0, 0), Vector(100, 0, 0), Vector(-0.5f, -0.5f, -0.5f), Vector(0.5f, 0.5f, 0.5f));
	traceresult_t boxTrace{};
	ASSERT_TRUE(Studio_TraceHitboxes(box, image.Header(), 0, bones, 1, boxTrace));
	EXPECT_TRUE(boxTrace.m_bStartSolid);
	EXPECT_EQ(boxTrace.m_nHitbox, 0);
}

TEST(StudioQueries, NamesFindAttachmentsAndBones)
{
	CStudioImage image = BuildTargets();
	const StudioHeader_t &model = image.Header();
	struct Case
	{
		const char *m_pszName;
		int m_nAttachment;
		int m_nBone;
	};
	// Case is ignored, but the whole name must match: "muzzle" finds attachment 0 and is not
	// confused with "muzzle_flash". Attachments and bones are looked up apart, so a name of one
	// kind gives -1 for the other. Empty and null names find nothing.
	const Case cases[] = {
		{"muzzle", 0, -1}, {"MUZZLE_FLASH", 1, -1}, {"root", -1, 0}, {"FAR", -1, 2},
		{"alpha", -1, 3},  {"", -1, -1},			{nullptr, -1, -1},
	};
	for (const Case &c : cases)
	{
		EXPECT_EQ(Studio_AttachmentIndex(&model, c.m_pszName), c.m_nAttachment) << (c.m_pszName ? c.m_pszName : "null");
		EXPECT_EQ(Studio_BoneIndexForName(model, c.m_pszName), c.m_nBone) << (c.m_pszName ? c.m_pszName : "null");
	}
	EXPECT_EQ(Studio_AttachmentIndex(nullptr, "muzzle"), -1);
}
} // namespace
