// Sampling, blending and mixing poses: value streams, sample cycles, blend
// axes, additive mixing, bone controllers and their encodings.
#include "studioimagepatch.h"

#include "game_shared/studio/studioanglequaternion.h"
#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/quaternionconversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Bones get this flag when they are built, and the sampling calls get it as their mask. A mask
// that shares no bit with the flag leaves a bone out, as the controller test shows with a mask of
// 0.
constexpr int BONE_USED = 0x100;

// Writes run headers and values alike as plain 16-bit entries. In a header the low byte counts the
// values stored and the high byte the frames covered, so 0x0402 opens a run of two values over
// four frames.
std::vector<StudioAnimValue_t> PoseValueStream(std::initializer_list<std::int16_t> entries)
{
	std::vector<StudioAnimValue_t> stream;
	for (std::int16_t entry : entries)
	{
		StudioAnimValue_t value;
		value.m_nValue = entry;
		stream.push_back(value);
	}
	return stream;
}

TEST(StudioPose, ValueStreamsDecodeFrameKAndTheNextWithinTheirFrames)
{
	// Run 1: two values over four frames; run 2: one value over two frames.
	const std::vector<StudioAnimValue_t> stream = PoseValueStream({0x0402, 5, 6, 0x0201, 9});
	struct Case
	{
		int m_nFrame;
		float m_flScale;
		float m_flFirst;
		float m_flSecond;
	};
	// Run 1 covers frames 0 to 3 and run 2 frames 4 and 5. A run with fewer values than frames
	// holds its last value, so frame 3 still gives 6, while the frame after it already belongs to
	// run 2 and gives 9. At frame 4 both results are 9 * 0.5 = 4.5.
	const Case cases[] = {
		{0, 1.0f, 5.0f, 6.0f},	// both values of the run
		{1, 1.0f, 6.0f, 6.0f},	// last value, run goes on
		{3, 1.0f, 6.0f, 9.0f},	// last frame of the run: the next run's first value
		{4, 0.5f, 4.5f, 4.5f},	// scaled
		{5, 1.0f, 9.0f, 9.0f},	// the last frame repeats itself
		{40, 1.0f, 9.0f, 9.0f}, // past the frames: the last frame
		{-3, 1.0f, 5.0f, 6.0f}, // before the frames: the first frame
	};
	for (const Case &c : cases)
	{
		float r1 = -1.0f;
		float r2 = -1.0f;
		Studio_DecodeAnimValue(c.m_nFrame, 6, stream.data(), c.m_flScale, r1, r2);
		EXPECT_EQ(r1, c.m_flFirst) << c.m_nFrame;
		EXPECT_EQ(r2, c.m_flSecond) << c.m_nFrame;
	}
	// Both results start at a value no case expects, so the zeros below show that a null stream is
	// answered by writing zeros and not by leaving the results alone.
	float r1 = -1.0f;
	float r2 = -1.0f;
	Studio_DecodeAnimValue(0, 6, nullptr, 1.0f, r1, r2);
	EXPECT_EQ(r1, 0.0f);
	EXPECT_EQ(r2, 0.0f);
}

TEST(StudioPose, AOneFrameStreamNeverReadsPastItsOnlyRun)
{
	// The value after the run is a trap: reading it would give 99.
	const std::vector<StudioAnimValue_t> stream = PoseValueStream({0x0101, 7, 99});
	// The header 0x0101 stands for one value over one frame. With no next frame to read, the
	// second result has to repeat the first.
	float r1 = 0.0f;
	float r2 = 0.0f;
	Studio_DecodeAnimValue(0, 1, stream.data(), 1.0f, r1, r2);
	EXPECT_EQ(r1, 7.0f);
	EXPECT_EQ(r2, 7.0f);
}

CStudioImage BuildPoseCycles()
{
	CStudioImageBuilder builder("cycles");
	builder.AddBone("root", -1, BONE_USED);
	// Ten frames have nine steps between them. At 30 frames a second that makes a cycle of 0.3
	// seconds, so a clock of 0.36 stands at 1.2 cycles, of which 0.2 is left.
	const int nAnim = builder.AddAnimation("a", 10);
	builder.AddSequence("once", {nAnim});
	builder.AddSequence("loop", {nAnim}, 1, 1, STUDIO_LOOPING);
	builder.AddSequence("clock", {nAnim}, 1, 1, STUDIO_SEQ_REALTIME);
	return builder.Build();
}

TEST(StudioPose, SampleCyclesWrapForLoopingSequencesAndClampOtherwise)
{
	CStudioImage image = BuildPoseCycles();
	struct Case
	{
		int m_nSequence;
		float m_flCycle;
		float m_flExpected;
	};
	// Sequence 0 does not loop: its cycle is held between 0 and 0.9999, just short of the end, and
	// NaN becomes 0. Sequence 1 loops and keeps only the fraction, so 1.25 becomes 0.25 and -0.25
	// becomes 0.75.
	const Case cases[] = {
		{0, 1.0f, 0.9999f}, {0, -0.5f, 0.0f}, {0, 0.5f, 0.5f},
		{1, 1.25f, 0.25f},	{1, -0.25f, 0.75f}, {1, 0.5f, 0.5f},
		{0, NAN, 0.0f},
	};
	for (const Case &c : cases)
		EXPECT_FLOAT_EQ(Studio_SampleCycle(image.Header(), c.m_nSequence, c.m_flCycle, nullptr, 0.0f), c.m_flExpected)
			<< c.m_nSequence << " " << c.m_flCycle;
	// A real-time sequence takes its cycle from the clock; a clock too far on
	// for a cycle starts it over.
	EXPECT_NEAR(Studio_SampleCycle(image.Header(), 2, 0.5f, nullptr, 0.36f), 0.2f, 1e-5f);
	EXPECT_EQ(Studio_SampleCycle(image.Header(), 2, 0.5f, nullptr, FLT_MAX), 0.0f);
}

TEST(StudioPose, ACycleThatIsNoNumberOrFarOutOfRangeSamplesAnEnd)
{
	// The root moves along x a unit a frame over ten frames.
	CStudioImageBuilder builder("ends");
	builder.AddBone("root", -1, BONE_USED);
	const int nAnim = builder.AddAnimation("a", 10);
	CStudioImageBuilder::BoneAnimInput input;
	input.m_nFlags = STUDIO_BONEANIM_POSITION_STREAMS;
	// The first entry is the run header, 0x0A0A: ten values over ten frames. The values 0 to 9
	// then make x equal to the frame number.
	input.m_PositionStreams[0] = {static_cast<std::int16_t>(10 | (10 << 8)), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
	builder.AddBoneAnim(nAnim, input);
	builder.AddSequence("s", {nAnim});
	CStudioImage image = builder.Build();
	// Stream values are multiplied by the bone's position scale. A scale of 1 keeps them as they
	// are, so the expected positions can be read straight from the stream.
	const_cast<StudioBone_t &>(image.Header().Bone(0)).m_vecPositionScale = Vector(1.0f, 1.0f, 1.0f);
	const StudioHeader_t &model = image.Header();
	// Samples sequence 0 of the model and answers the x of the root. The pose arrays have room for
	// the largest number of bones and are new on each call, so no sample can pass on the result of
	// an earlier one.
	const auto sampleX = [&](float flCycle) {
		Vector pos[MAX_POSED_BONES];
		Quaternion q[MAX_POSED_BONES];
		Studio_SampleAnimation(model, pos, q, 0, 0, flCycle, BONE_USED);
		return pos[0].x;
	};
	// Half of the nine steps is frame 4.5, midway between the values 4 and 5. This proves that the
	// stream is really played before the ends are compared.
	ASSERT_FLOAT_EQ(sampleX(0.5f), 4.5f);
	const float first = sampleX(0.0f);
	const float last = sampleX(1.0f);
	// If both ends were equal, the checks below could not tell which end was sampled.
	ASSERT_NE(first, last);
	// Positive infinity samples the first frame like NaN does, whereas a huge but finite cycle,
	// checked last, samples the last frame.
	for (float flCycle : {NAN, INFINITY, -INFINITY, -1.0e30f})
		EXPECT_EQ(sampleX(flCycle), first) << flCycle;
	EXPECT_EQ(sampleX(1.0e30f), last);
}

// Sequence 0 blends one row of nColumns animations along a parameter from 0 to 1. Sequence 1 is a
// grid of one entry that uses animation 0 and has no parameter.
CStudioImage BuildPoseGrid(int nColumns)
{
	CStudioImageBuilder builder("grid");
	builder.AddBone("root", -1, BONE_USED);
	std::vector<int> grid;
	for (int i = 0; i < nColumns; ++i)
		grid.push_back(builder.AddAnimation("a" + std::to_string(i), 2));
	const int nParam = builder.AddPoseParameter("move_x", 0.0f, 1.0f);
	const int nSequence = builder.AddSequence("blend", grid, nColumns, 1);
	builder.SetSequencePoseParameter(nSequence, 0, nParam, 0.0f, 1.0f);
	builder.AddSequence("single", {0});
	return builder.Build();
}

TEST(StudioPose, BlendAxesGiveTheGridIndexAndFraction)
{
	struct Case
	{
		int m_nColumns;
		float m_flParameter;
		int m_nIndex;
		float m_flFraction;
	};
	// Five columns have four gaps, so 0.375 lies at 1.5 gaps: index 1, fraction 0.5. The upper end
	// answers the last gap with a fraction of 1, index 3 and not 4, so that index + 1 is still a
	// column of the grid. Parameters outside 0 to 1 are held at the ends.
	const Case cases[] = {
		{5, 1.0f, 3, 1.0f},	 {5, 0.5f, 2, 0.0f}, {5, 0.375f, 1, 0.5f},
		{2, 1.5f, 0, 1.0f},	 {2, -1.0f, 0, 0.0f}, {2, 0.25f, 0, 0.25f},
	};
	for (const Case &c : cases)
	{
		CStudioImage image = BuildPoseGrid(c.m_nColumns);
		const StudioHeader_t &model = image.Header();
		const float poseParameter[1] = {c.m_flParameter};
		// Neither start value is a possible answer, so a result that was not written fails the
		// check.
		int nIndex = -1;
		float flFraction = -1.0f;
		Studio_PoseBlendAxis(model, poseParameter, model.SequenceDesc(0), 0, 0, nIndex, flFraction);
		EXPECT_EQ(nIndex, c.m_nIndex) << c.m_nColumns << " " << c.m_flParameter;
		EXPECT_FLOAT_EQ(flFraction, c.m_flFraction) << c.m_nColumns << " " << c.m_flParameter;
	}
}

TEST(StudioPose, ASequenceWithPoseKeysPlacesTheParameterBetweenItsKeys)
{
	// Three columns keyed at 0, 10 and 40 along a parameter running from 0 to 40.
	CStudioImageBuilder builder("keyed");
	builder.AddBone("root", -1, BONE_USED);
	std::vector<int> grid;
	for (int i = 0; i < 3; ++i)
		grid.push_back(builder.AddAnimation("a" + std::to_string(i), 2));
	const int nParam = builder.AddPoseParameter("move_x", 0.0f, 40.0f);
	const int nSequence = builder.AddSequence("blend", grid, 3, 1);
	builder.SetSequencePoseParameter(nSequence, 0, nParam, 0.0f, 40.0f);
	CStudioImage image = builder.Build();
	const int nKeys = AppendStudioRecords(image, std::vector<float>{0.0f, 10.0f, 40.0f, 0.0f});
	StudioSequence_t &sequence = Writable(image.Header().OwnSequenceDesc(nSequence));
	// The key offset counts from the sequence record, so the position of the record is taken off
	// the position of the appended keys.
	sequence.m_nPoseKeyOffset = nKeys - StudioRecordPosition(image, &sequence);
	const StudioHeader_t &model = image.Header();

	// The parameter is scaled to the range of 0 to 40 before it is placed. 0.125 becomes 5,
	// halfway from key 0 to key 10, where even spacing would give a fraction of 0.25. 0.5 becomes
	// 20, which is (20 - 10) / (40 - 10) = 1/3 of the second gap. -0.5 is held at the first key.
	const struct
	{
		float m_flParameter;
		int m_nIndex;
		float m_flFraction;
	} cases[] = {{0.0f, 0, 0.0f}, {0.125f, 0, 0.5f}, {0.5f, 1, 1.0f / 3.0f}, {1.0f, 1, 1.0f}, {-0.5f, 0, 0.0f}};
	for (const auto &c : cases)
	{
		const float poseParameter[1] = {c.m_flParameter};
		int nIndex = -1;
		float flFraction = -1.0f;
		Studio_PoseBlendAxis(model, poseParameter, model.SequenceDesc(nSequence), nSequence, 0, nIndex, flFraction);
		EXPECT_EQ(nIndex, c.m_nIndex) << c.m_flParameter;
		EXPECT_FLOAT_EQ(flFraction, c.m_flFraction) << c.m_flParameter;
	}
}

TEST(StudioPose, AOneByOneGridBlendsOnlyItsOnlyEntry)
{
	CStudioImage image = BuildPoseGrid(3);
	const StudioHeader_t &model = image.Header();
	// Columns and rows outside a grid of one entry answer that entry, so a blend may ask for its
	// neighbours without checking the size of the grid.
	EXPECT_EQ(model.SequenceDesc(1).Anim(5, 7), model.SequenceDesc(1).Anim(0, 0));
	const float poseParameter[1] = {0.7f};
	const StudioBlendAnims_t blend = Studio_SequenceBlendAnims(model, 1, poseParameter);
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(blend.m_nAnim[i], 0) << i;
	EXPECT_EQ(blend.m_flWeight[0], 1.0f);

	// The model has sequences 0 and 1. For any of these numbers the blend weights are all zero, so
	// a caller that adds up weighted animations adds nothing.
	for (int nSequence : {-1, 2, 1000})
	{
		const StudioBlendAnims_t none = Studio_SequenceBlendAnims(model, nSequence, poseParameter);
		for (float flWeight : none.m_flWeight)
			EXPECT_EQ(flWeight, 0.0f) << nSequence;
	}
}

// Bones "root" and "arm" and the additive animation "nudge", which carries a
// raw offset of (1, -2, 0) on the arm; answers the animation.
int AddNudgedArm(CStudioImageBuilder &builder)
{
	// The order matters: the root becomes bone 0 and the arm bone 1, the number used for the
	// offset below and in the checks of the tests.
	builder.AddBone("root", -1, BONE_USED);
	builder.AddBone("arm", 0, BONE_USED);
	const int nAnim = builder.AddAnimation("nudge", 2, 30.0f, STUDIO_ANIMATION_DELTA);
	CStudioImageBuilder::BoneAnimInput offset;
	offset.m_nBone = 1;
	offset.m_nFlags = STUDIO_BONEANIM_PACKED_POSITION | STUDIO_BONEANIM_DELTA;
	// The offset is stored as three 16-bit floats: 0x3C00 is 1, 0xC000 is -2 and 0x0000 is 0.
	offset.m_RawPosition = {{0x3C00}, {0xC000}, {0x0000}};
	builder.AddBoneAnim(nAnim, offset);
	return nAnim;
}

// Bone 1 carries a raw offset of (1, -2, 0) in an additive animation.
CStudioImage BuildPoseAdditive(int nSequenceFlags)
{
	CStudioImageBuilder builder("additive");
	const int nAnim = AddNudgedArm(builder);
	// The caller's flags decide how the sequence is layered: with STUDIO_SEQ_DELTA its offsets are
	// added to the pose, with 0 it is an ordinary sequence.
	builder.AddSequence("nudge", {nAnim}, 1, 1, nSequenceFlags);
	CStudioImage image = builder.Build();
	// A default position other than zero lets the tests tell an offset added to the pose from one
	// that replaces it.
	Writable(image.Header().Bone(1)).m_vecPosition = Vector(10.0f, 0.0f, 0.0f);
	return image;
}

TEST(StudioPose, ABoneWhoseSequenceWeightIsNoNumberIsLeftAloneByEveryBlend)
{
	// The sampler skips such a bone, so a blend that took it would read a pose
	// the sampler never wrote.
	CStudioImage image = BuildPoseAdditive(0);
	const StudioHeader_t &model = image.Header();
	const StudioSequence_t &sequence = model.SequenceDesc(0);
	// A sequence keeps one float weight for each bone, at an offset from its own record. Entry 1
	// belongs to the arm, and the root keeps its ordinary weight.
	const_cast<float *>(StudioOffset<float>(&sequence, sequence.m_nBoneWeightOffset))[1] = NAN;
	const Vector before(10.0f, 0.0f, 0.0f);
	// This is a half turn about z, far from the identity rotation of the other pose, so even a
	// slight blend would change it.
	const Quaternion turned(0.0f, 0.0f, 1.0f, 0.0f);
	enum class Blend
	{
		Lerp,
		Fade
	};
	for (Blend blend : {Blend::Lerp, Blend::Fade})
	{
		Vector pos[2] = {before, before};
		Quaternion q[2] = {turned, turned};
		const Vector otherPos[2] = {Vector(0, 0, 0), Vector(0, 0, 0)};
		const Quaternion otherQ[2] = {Quaternion(0, 0, 0, 1), Quaternion(0, 0, 0, 1)};
		if (blend == Blend::Lerp)
			Studio_LerpBones(model, pos, q, 0, otherPos, otherQ, 0.5f, BONE_USED);
		else
			Studio_FadeBones(model, pos, q, 0, 0.5f, BONE_USED);
		// The root is the counter-check: both blends bring its x from 10 to 5 at one half. That
		// shows the blend did run and that the arm stayed as it was because of its weight.
		EXPECT_EQ(pos[0], Vector(5.0f, 0.0f, 0.0f)) << static_cast<int>(blend);
		EXPECT_EQ(pos[1], before) << static_cast<int>(blend);
		for (int k = 0; k < 4; ++k)
			EXPECT_EQ(q[1][k], turned[k]) << static_cast<int>(blend) << " " << k;
	}
}

TEST(StudioPose, AnAdditiveSequenceAddsItsOffsetsScaledByItsWeight)
{
	struct Case
	{
		float m_flWeight;
		Vector m_Expected;
	};
	// The offset of (1, -2, 0) is multiplied by the weight and added to the default of (10, 0, 0):
	// 0.5 gives (10.5, -1, 0). A weight above 1 counts as 1, so 3 gives the same as 1.
	const Case cases[] = {
		{0.5f, Vector(10.5f, -1.0f, 0.0f)},
		{1.0f, Vector(11.0f, -2.0f, 0.0f)},
		{0.0f, Vector(10.0f, 0.0f, 0.0f)},
		{3.0f, Vector(11.0f, -2.0f, 0.0f)},
	};
	// The offset has to arrive in the same way with and without the post-additive flag.
	for (int nFlags : {STUDIO_SEQ_DELTA, STUDIO_SEQ_DELTA | STUDIO_SEQ_POST_ADDITIVE})
	{
		CStudioImage image = BuildPoseAdditive(nFlags);
		const StudioHeader_t &model = image.Header();
		for (const Case &c : cases)
		{
			Vector pos[MAX_POSED_BONES];
			Quaternion q[MAX_POSED_BONES];
			// Layering adds to the pose it is given, so the arrays must hold the default pose
			// first. Each case starts again from it, or the offsets of earlier cases would pile
			// up.
			Studio_ResetPose(model, pos, q);
			Studio_LayerSequence(model, pos, q, 0, 0.0f, nullptr, BONE_USED, c.m_flWeight, 0.0f);
			EXPECT_EQ(pos[1], c.m_Expected) << nFlags << " " << c.m_flWeight;
			EXPECT_EQ(pos[0], Vector(0.0f, 0.0f, 0.0f));
			// The animation carries a position but no rotation, so the arm must keep its identity
			// rotation.
			EXPECT_EQ(q[1], Quaternion(0.0f, 0.0f, 0.0f, 1.0f));
		}
	}
}

TEST(StudioPose, NegativeSequencesLeaveThePoseAloneAndThoseBeyondTheModelLayerSequenceZero)
{
	CStudioImage image = BuildPoseAdditive(STUDIO_SEQ_DELTA);
	const StudioHeader_t &model = image.Header();
	struct Case
	{
		int m_nSequence;
		Vector m_Expected;
	};
	// The model has only sequence 0, so 1 is the first number beyond it, and 70000 would not fit
	// in 16 bits. Layering plays sequence 0 for both, unlike Studio_SequenceBlendAnims, which
	// gives zero weights for such numbers.
	const Case cases[] = {
		{-1, Vector(10.0f, 0.0f, 0.0f)},
		{-1000, Vector(10.0f, 0.0f, 0.0f)},
		{0, Vector(11.0f, -2.0f, 0.0f)},
		{1, Vector(11.0f, -2.0f, 0.0f)},
		{70000, Vector(11.0f, -2.0f, 0.0f)},
	};
	for (const Case &c : cases)
	{
		Vector pos[MAX_POSED_BONES];
		Quaternion q[MAX_POSED_BONES];
		Studio_ResetPose(model, pos, q);
		Studio_LayerSequence(model, pos, q, c.m_nSequence, 0.5f, nullptr, BONE_USED, 1.0f, 0.0f);
		EXPECT_EQ(pos[1], c.m_Expected) << c.m_nSequence;
	}
}

TEST(StudioPose, ASequenceLayeredOnItselfStopsAtTheDepthLimit)
{
	CStudioImageBuilder builder("selfish");
	builder.AddBone("root", -1, BONE_USED);
	const int nAnim = builder.AddAnimation("a", 2);
	const int nSequence = builder.AddSequence("again", {nAnim});
	// The sequence names itself as its layer, so each playing asks for another one. Only the depth
	// limit ends the recursion.
	builder.AddAutoLayer(nSequence, nSequence);
	CStudioImage image = builder.Build();
	Vector pos[MAX_POSED_BONES];
	Quaternion q[MAX_POSED_BONES];
	Studio_ResetPose(image.Header(), pos, q);
	Studio_LayerSequence(image.Header(), pos, q, nSequence, 0.5f, nullptr, BONE_USED, 1.0f, 0.0f);
	// The animation carries no bone data, so the pose keeps its defaults. The main point is that
	// the call above returns at all.
	EXPECT_EQ(pos[0], Vector(0.0f, 0.0f, 0.0f));
}

// An additive sequence naming itself as each of its automatic layers: every
// layering played adds bone 1's offset of (1, -2, 0) once more. Nested to the
// depth limit, three layers a sequence would play 9,841 layerings and twelve
// about 470 million; one layering plays its own and at most the bound of
// nested layers.
TEST(StudioPose, NestedAutomaticLayersStopAtTheirBoundInAll)
{
	// The 9,841 layerings are 1 + 3 + 9 and so on up to 6,561, one term for each level of nesting.
	// The depth limit alone therefore holds back one layer a sequence but not several, which need
	// the bound on the total.
	for (int nLayers : {1, 3, 12})
	{
		CStudioImageBuilder builder("multiplying");
		const int nAnim = AddNudgedArm(builder);
		const int nSequence = builder.AddSequence("nudge", {nAnim}, 1, 1, STUDIO_SEQ_DELTA);
		for (int i = 0; i < nLayers; ++i)
			builder.AddAutoLayer(nSequence, nSequence);
		CStudioImage image = builder.Build();
		Vector pos[MAX_POSED_BONES];
		Quaternion q[MAX_POSED_BONES];
		Studio_ResetPose(image.Header(), pos, q);
		Studio_LayerSequence(image.Header(), pos, q, nSequence, 0.0f, nullptr, BONE_USED, 1.0f, 0.0f);
		// One layer a sequence nests to the depth limit; more reach the bound.
		const int nPlayed = 1 + std::min(nLayers == 1 ? STUDIO_MAX_LAYER_DEPTH : STUDIO_MAX_NESTED_LAYERS,
										 STUDIO_MAX_NESTED_LAYERS);
		// Bone 1 starts at zero here, so its x counts the layerings played: five of them would
		// give (5, -10, 0). Small whole numbers are exact in a float, so the comparison can be
		// exact.
		EXPECT_EQ(pos[1], Vector(static_cast<float>(nPlayed), -2.0f * static_cast<float>(nPlayed), 0.0f)) << nLayers;
	}
}

StudioController_t PoseController(int nBone, int nType, float flStart, float flEnd, int nInput)
{
	// The braces set the fields that are not assigned below to zero.
	StudioController_t controller{};
	controller.m_nBone = nBone;
	controller.m_nType = nType;
	controller.m_flStart = flStart;
	controller.m_flEnd = flEnd;
	controller.m_nInputField = nInput;
	return controller;
}

CStudioImage BuildPoseControllers()
{
	CStudioImageBuilder builder("controlled");
	builder.AddBone("root", -1, BONE_USED);
	builder.AddBone("head", 0, BONE_USED);
	CStudioImage image = builder.Build();
	// Inputs 0 to 2 drive bone 1: a turn about z over a full circle, a turn about y between -45
	// and 45 degrees, and a shift along x between -10 and 10. The last controller names bone 7,
	// which this model of two bones does not have, so applying it must be skipped.
	SetStudioControllers(image, {PoseController(1, STUDIO_CONTROLLER_Z_TURN, 0.0f, 360.0f, 0), PoseController(1, STUDIO_CONTROLLER_Y_TURN, -45.0f, 45.0f, 1),
								 PoseController(1, STUDIO_CONTROLLER_X, -10.0f, 10.0f, 2), PoseController(7, STUDIO_CONTROLLER_X, 0.0f, 1.0f, 3)});
	return image;
}

TEST(StudioPose, ControllerValuesWrapAndClampIntoTheirRange)
{
	CStudioImage image = BuildPoseControllers();
	struct Case
	{
		int m_nInput;
		float m_flValue;
		float m_flResult;
		float m_flEncoded;
	};
	// The encoded value is the place within the range, from 0 to 1: 20 in -45 to 45 gives 65 / 90,
	// and 5 in -10 to 10 gives 15 / 20. Turns are first brought round by 360 degrees, so 200
	// becomes -160 and is then held at -45, the lower end and not the nearer-looking 45.
	const Case cases[] = {
		{0, 370.0f, 10.0f, 10.0f / 360.0f},
		{0, -30.0f, 330.0f, 330.0f / 360.0f},
		{1, 200.0f, -45.0f, 0.0f},
		{1, 20.0f, 20.0f, 65.0f / 90.0f},
		{2, 5.0f, 5.0f, 0.75f},
		{9, 17.0f, 17.0f, 0.0f}, // no controller reads this input
	};
	for (const Case &c : cases)
	{
		float flEncoded = -1.0f;
		EXPECT_NEAR(Studio_EncodeController(&image.Header(), c.m_nInput, c.m_flValue, flEncoded), c.m_flResult, 1e-4f)
			<< c.m_nInput << " " << c.m_flValue;
		EXPECT_NEAR(flEncoded, c.m_flEncoded, 1e-6f) << c.m_nInput << " " << c.m_flValue;
	}
	// A null model hands the value back and leaves the encoded result untouched, hence the start
	// value of 0.25. An input that no controller reads is different: there the result is set to 0.
	float flEncoded = 0.25f;
	EXPECT_EQ(Studio_EncodeController(nullptr, 0, 42.0f, flEncoded), 42.0f);
	EXPECT_EQ(flEncoded, 0.25f);
	EXPECT_EQ(Studio_DecodeController(nullptr, 0, 0.5f), 0.0f);
	// Halfway through the range of input 1 is -45 + 0.5 * 90 = 0.
	EXPECT_FLOAT_EQ(Studio_DecodeController(&image.Header(), 1, 0.5f), 0.0f);
}

TEST(StudioPose, BoneControllersMoveAndTurnTheirBonesAndSkipBonesOutsideTheModel)
{
	CStudioImage image = BuildPoseControllers();
	const StudioHeader_t &model = image.Header();
	Vector pos[MAX_POSED_BONES];
	Quaternion q[MAX_POSED_BONES];
	Studio_ResetPose(model, pos, q);
	// 0.25 of the circle turns bone 1 by 90 degrees about z, and 0.5 is no turn about y. The 2.0
	// is held at 1 and shifts x by 10, where an unlimited value would give -10 + 2 * 20 = 30. The
	// fourth input belongs to the controller of the absent bone.
	const float controllers[STUDIO_CONTROLLER_INPUTS] = {0.25f, 0.5f, 2.0f, 1.0f};
	Studio_ApplyBoneControllers(model, pos, q, controllers, BONE_USED);
	EXPECT_EQ(pos[1], Vector(10.0f, 0.0f, 0.0f));
	// A quarter turn about z.
	EXPECT_NEAR(std::fabs(q[1].z), std::sqrt(0.5f), 1e-5f);
	// A quaternion holds the sine and cosine of half the angle, here 45 degrees, so z and w are
	// both the root of 0.5. Absolute values are compared because a quaternion and its negative are
	// the same rotation.
	EXPECT_NEAR(std::fabs(q[1].w), std::sqrt(0.5f), 1e-5f);

	Studio_ResetPose(model, pos, q);
	// With a mask of 0 no bone is selected, so the same inputs must leave the default pose as it
	// is.
	Studio_ApplyBoneControllers(model, pos, q, controllers, 0);
	EXPECT_EQ(pos[1], Vector(0.0f, 0.0f, 0.0f));
}

TEST(StudioPose, PoseParametersEncodeIntoTheirRangeAndOutOfRangeNumbersAnswerZero)
{
	CStudioImageBuilder builder("params");
	builder.AddBone("root", -1);
	builder.AddPoseParameter("aim", -90.0f, 90.0f);
	builder.AddPoseParameter("turn", -180.0f, 180.0f, 360.0f);
	CStudioImage image = builder.Build();
	struct Case
	{
		int m_nParameter;
		float m_flValue;
		float m_flResult;
		float m_flEncoded;
	};
	// The first parameter has no loop and is held at its ends: 200 becomes 90. The second wraps by
	// 360: 270 becomes -90, which is 90 / 360 = 0.25 of the way from -180. The numbers -1 and 2
	// lie outside the two parameters; they answer 0 and leave the encoded value at its start of
	// -1.
	const Case cases[] = {
		{0, 45.0f, 45.0f, 0.75f}, {0, 200.0f, 90.0f, 1.0f}, {1, 270.0f, -90.0f, 0.25f},
		{1, -190.0f, 170.0f, 350.0f / 360.0f}, {-1, 5.0f, 0.0f, -1.0f}, {2, 5.0f, 0.0f, -1.0f},
	};
	for (const Case &c : cases)
	{
		float flEncoded = -1.0f;
		EXPECT_NEAR(Studio_EncodePoseParameter(image.Header(), c.m_nParameter, c.m_flValue, flEncoded), c.m_flResult, 1e-3f)
			<< c.m_nParameter << " " << c.m_flValue;
		EXPECT_NEAR(flEncoded, c.m_flEncoded, 1e-5f) << c.m_nParameter << " " << c.m_flValue;
	}
	EXPECT_FLOAT_EQ(Studio_DecodePoseParameter(image.Header(), 0, 0.25f), -45.0f);
	EXPECT_EQ(Studio_DecodePoseParameter(image.Header(), 5, 0.25f), 0.0f);
}

// The bits of a float, so that -0.0 and NaN compare as what they are.
std::uint32_t PoseBits(float f)
{
	std::uint32_t bits;
	// Copying the bytes is the well-defined way to read the bits of a float; reading it through a
	// pointer to an integer type is not.
	std::memcpy(&bits, &f, sizeof(bits));
	return bits;
}

TEST(StudioPose, LaneFloorsAreTheLibrarysFloorsSignsAndNaNIncluded)
{
	// The values sit where a quick floor goes wrong: negative fractions, numbers so small that the
	// floor is 0 or -1 depending only on the sign, the neighbourhood of 8388608 (2^23), from where
	// floats have no fraction, and 3e9, which does not fit in a signed 32-bit integer.
	const float values[] = {0.0f,		   -0.0f,		  0.5f,			-0.5f,		  1.0f,			-1.0f,
							2.75f,		   -2.75f,		  1e-40f,		-1e-40f,	  8388607.5f,	-8388607.5f,
							8388608.0f,	   -8388609.0f,	  3e9f,			-3e9f,		  INFINITY,		-INFINITY,
							NAN,		   0.99999994f,	  -0.99999994f, 123456.7f};
	constexpr int COUNT = sizeof(values) / sizeof(values[0]);
	// The 22 values do not divide by four, so the last group fills only two lanes. The others stay
	// zero and are not compared.
	for (int first = 0; first < COUNT; first += 4)
	{
		StudioPoseLanes lanes{};
		for (int lane = 0; lane < 4 && first + lane < COUNT; ++lane)
			lanes[lane] = values[first + lane];
		const StudioPoseLanes floors = Studio_FloorLanes(lanes);
		for (int lane = 0; lane < 4 && first + lane < COUNT; ++lane)
			EXPECT_EQ(PoseBits(floors[lane]), PoseBits(std::floor(values[first + lane]))) << values[first + lane];
	}
}

TEST(StudioPose, FourPoseValuesEncodeSideBySideToTheBitsOfOneAtATime)
{
	// Ranges plain, looping, reversed and empty, each lane its own.
	const StudioPoseParam_t ranges[] = {
		{0, 0, -90.0f, 90.0f, 0.0f},   {0, 0, -180.0f, 180.0f, 360.0f}, {0, 0, 0.0f, 360.0f, 360.0f},
		{0, 0, 1.0f, -1.0f, 0.0f},	   {0, 0, 5.0f, 5.0f, 0.0f},		{0, 0, 5.0f, 5.0f, 10.0f},
		{0, 0, -1.0f, 1.0f, -4.0f},	   {0, 0, 0.0f, 1.0f, 0.0f},
	};
	const float values[] = {0.0f,	-0.0f, 45.0f,  -190.0f, 270.0f, 720.5f,	 -1e6f, 1e30f, -1e-40f,
							0.3f,	1.0f,  -1.0f,  179.99f, -180.0f, 180.0f, INFINITY, NAN,  5.0f};
	for (const float flValue : values)
	{
		// The eight ranges are taken as two groups of four, so each value meets every range.
		for (int first = 0; first < 8; first += 4)
		{
			StudioPoseLanes start, end, loop;
			for (int lane = 0; lane < 4; ++lane)
			{
				start[lane] = ranges[first + lane].m_flStart;
				end[lane] = ranges[first + lane].m_flEnd;
				loop[lane] = ranges[first + lane].m_flLoop;
			}
			// Each lane gets a different number made from the same value, so a result that
			// depended on a neighbouring lane or landed in the wrong one would show.
			const StudioPoseLanes value = {flValue, -flValue, flValue * 0.5f, flValue + 360.0f};
			const StudioPoseLanes encoded = Studio_EncodePoseValues(value, start, end, loop);
			for (int lane = 0; lane < 4; ++lane)
			{
				float flAlone = -1.0f;
				// The single encoder is the reference. Its returned value is not needed, only the
				// encoded one. The bits are compared, so NaN results and the sign of zero have to
				// agree too.
				Studio_EncodePoseValue(ranges[first + lane], value[lane], flAlone);
				EXPECT_EQ(PoseBits(encoded[lane]), PoseBits(flAlone)) << value[lane] << " range " << first + lane;
			}
		}
	}
}
} // namespace

namespace
{
TEST(StudioPose, TheSamplersSinesAndCosinesMatchTheLibrarysInEveryQuadrant)
{
	// The angles reach all four quadrants on the positive side and go to 40 radians, more than six
	// full turns, so bringing large angles back into range is tested as well.
	const float angles[] = {0.0f, 0.3f, -0.3f, 1.2f, -1.2f, 2.0f, -2.0f, 3.1f, -3.1f, 4.5f, -4.5f, 6.2f, 40.0f, -40.0f};
	for (float x : angles)
	{
		float flSine = 0.0f;
		float flCosine = 0.0f;
		StudioSinCos(x, flSine, flCosine);
		EXPECT_NEAR(flSine, std::sin(x), 2e-6f) << x;
		EXPECT_NEAR(flCosine, std::cos(x), 2e-6f) << x;
	}
	Quaternion fast;
	Quaternion library;
	const RadianAngles turn(0.4f, -1.3f, 2.9f);
	StudioAnglesToQuaternion(turn, fast);
	RadianAnglesToQuaternion(turn, library);
	// The components are compared with their signs, so both conversions must answer the same one
	// of the two quaternions that stand for this rotation.
	for (int i = 0; i < 4; ++i)
		EXPECT_NEAR(fast[i], library[i], 1e-6f) << i;
}
} // namespace

namespace
{
// Sequence 1 plays the defaults and carries sequence 0, the additive offset of
// (1, -2, 0) on bone 1, as its automatic layer.
CStudioImage BuildPoseLayered(const StudioAutoLayer_t &ramp)
{
	CStudioImageBuilder builder("layered");
	const int nNudge = AddNudgedArm(builder);
	// The additive sequence has to be added first: it becomes sequence 0 and its parent sequence
	// 1, the number the test plays.
	const int nLayer = builder.AddSequence("nudge", {nNudge}, 1, 1, STUDIO_SEQ_DELTA);
	const int nStill = builder.AddAnimation("still", 2);
	const int nParent = builder.AddSequence("still", {nStill});
	builder.AddAutoLayer(nParent, nLayer);
	CStudioImage image = builder.Build();
	Writable(image.Header().Bone(1)).m_vecPosition = Vector(10.0f, 0.0f, 0.0f);
	// Only the ramp and the flags are copied. The layer keeps the sequence number that
	// AddAutoLayer gave it, so the first field of the ramp passed in has no effect.
	StudioAutoLayer_t &layer = Writable(image.Header().OwnSequenceDesc(nParent).AutoLayer(0));
	layer.m_flStart = ramp.m_flStart;
	layer.m_flPeak = ramp.m_flPeak;
	layer.m_flTail = ramp.m_flTail;
	layer.m_flEnd = ramp.m_flEnd;
	layer.m_nFlags = ramp.m_nFlags;
	return image;
}

TEST(StudioPose, AutomaticLayersRampWithTheParentCycleAndPlayAtItsWeightWhenStartEqualsEnd)
{
	struct Case
	{
		StudioAutoLayer_t m_Ramp; // sequence, flags, start, peak, tail, end
		float m_flParentCycle;
		float m_flParentWeight;
		float m_flExpectedX; // the layer adds up to 1 to bone 1's x of 10
	};
	// With equal start and end the layer plays at the parent's weight. Otherwise it rises from
	// start to peak, holds until tail and falls to end: at 0.25 the rise is 0.25 / 0.5 = 0.5, and
	// at 0.75 the fall is also 0.5. Before the start nothing is added. On the level part a parent
	// weight of 0.5 halves the offset, but not with STUDIO_AUTOLAYER_NO_BLEND, where the full 1 is
	// added.
	const Case cases[] = {
		{{0, 0, 0.0f, 0.0f, 0.0f, 0.0f}, 0.3f, 0.5f, 10.5f},
		{{0, 0, 0.0f, 0.5f, 0.5f, 1.0f}, 0.25f, 1.0f, 10.5f},
		{{0, 0, 0.0f, 0.5f, 0.5f, 1.0f}, 0.75f, 1.0f, 10.5f},
		{{0, STUDIO_AUTOLAYER_SPLINE, 0.0f, 0.5f, 0.5f, 1.0f}, 0.125f, 1.0f, 10.15625f}, // 3t^2 - 2t^3 at t = 0.25
		{{0, 0, 0.5f, 0.6f, 0.7f, 0.8f}, 0.25f, 1.0f, 10.0f},
		{{0, 0, 0.0f, 0.0f, 1.0f, 1.0f}, 0.5f, 0.5f, 10.5f},
		{{0, STUDIO_AUTOLAYER_NO_BLEND, 0.0f, 0.0f, 1.0f, 1.0f}, 0.5f, 0.5f, 11.0f},
	};
	for (const Case &c : cases)
	{
		CStudioImage image = BuildPoseLayered(c.m_Ramp);
		const StudioHeader_t &model = image.Header();
		Vector pos[MAX_POSED_BONES];
		Quaternion q[MAX_POSED_BONES];
		// The parent plays the same defaults that are set here, so its weight alone cannot move
		// bone 1. What x gains over 10 comes from the layer and equals the layer's weight.
		Studio_ResetPose(model, pos, q);
		Studio_LayerSequence(model, pos, q, 1, c.m_flParentCycle, nullptr, BONE_USED, c.m_flParentWeight, 0.0f);
		EXPECT_NEAR(pos[1].x, c.m_flExpectedX, 1e-4f) << c.m_flParentCycle << " " << c.m_Ramp.m_flStart;
	}
}
} // namespace
