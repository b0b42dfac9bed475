// One bone setup of a 32-bone model built with the test image builder: reset,
// the main sequence between two grid columns, a layer, an autoplay sequence on
// the outer bones, the bone controllers, two-leg IK with ground rules and the
// bone matrices; beside it the same pose from uncompressed per-frame arrays
// with the same blending and matrix work. The fixture first checks that the
// image is accepted and that both give the same matrices; the benchmarks refuse
// to run otherwise.
#include "game_shared/studio/studioimagebuilder.h"

#include "game_shared/studio/studiobonematrices.h"
#include "game_shared/studio/studioik.h"
#include "game_shared/studio/studiomodelimage.h"
#include "game_shared/studio/studiopose.h"
#include "game_shared/studio/studiosequencetiming.h"
#include "ostrum1/mathlib/quaternionconversion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int BONES = 32;
constexpr int FRAMES = 30;
constexpr int ANIMATIONS = 4; // two grid columns, a layer and the autoplay
// Every bone is built with this flag and every setup call passes it, so no bone is masked out of
// the work.
constexpr int BONE_MASK = 0x100;
constexpr float ROTATION_SCALE = 0.004f;
constexpr float POSITION_SCALE = 0.01f;
constexpr float CYCLE = 0.37f;
constexpr float LAYER_WEIGHT = 0.5f;
constexpr float POSE_PARAMETER = 0.3f;
constexpr int MAIN_SEQUENCE = 0;
constexpr int LAYER_SEQUENCE = 1;
constexpr int AUTOPLAY_SEQUENCE = 2;
constexpr int AUTOPLAY_ANIMATION = 3;
// The autoplay sequence poses the bones from this one on (the outer bones,
// none of them on a leg) and leaves the others to the sequences below it.
constexpr int AUTOPLAY_FIRST_BONE = 16;
constexpr float REAL_TIME = 0.4f;
constexpr float MATCH_TOLERANCE = 1e-4f;
constexpr int LEGS = 2;
const QAngle ROOT_ANGLES(0, 30, 0);
const Vector ROOT_ORIGIN(1, 2, 3);
// Thigh, knee and foot of each leg in the bone tree (bone b's parent is (b - 1) / 2).
constexpr int LEG_BONES[LEGS][3] = {{1, 3, 7}, {2, 5, 11}};

// Gives both roads the same repeatable data, in the range -100 to 99. For a = 1, b = 2, f = 3,
// channel = 4 the sum is 31 + 14 + 39 + 12 = 96, so the value is -4. Channels 0 to 2 are rotation,
// 3 to 5 position.
std::int16_t StreamValue(int a, int b, int f, int channel)
{
	return static_cast<std::int16_t>((a * 31 + b * 7 + f * 13 + channel * 3) % 200 - 100);
}

std::vector<std::int16_t> ChannelStream(int a, int b, int channel)
{
	// The leading word carries the frame count in both bytes (30 | 30 << 8 = 7710) and one value
	// per frame follows it. A count over 255 would not fit its byte.
	std::vector<std::int16_t> stream{static_cast<std::int16_t>(FRAMES | (FRAMES << 8))};
	for (int f = 0; f < FRAMES; ++f)
		stream.push_back(StreamValue(a, b, f, channel));
	return stream;
}

struct Pose
{
	Vector m_Pos[MAX_POSED_BONES];
	Quaternion m_Q[MAX_POSED_BONES];
	Matrix3x4 m_BoneToWorld[MAX_POSED_BONES];
};

// Holds the model image and the uncompressed arrays made from the same values, and runs either
// through the same pose steps. A change to one setup method needs its counterpart in the other, or
// Check() leaves the fixture not ready.
class CStudioSetupFixture
{
public:
	CStudioSetupFixture() { Build(); }

	bool Ready() const { return m_bReady; }
	const char *Problem() const { return m_Problem.c_str(); }

	void SetupFromModel(Pose &pose, CIKState &ik) const
	{
		const StudioHeader_t &model = Model();
		BeginIK(ik);
		Studio_ResetPose(model, pose.m_Pos, pose.m_Q);
		Studio_LayerSequence(model, &ik, pose.m_Pos, pose.m_Q, MAIN_SEQUENCE, CYCLE, m_PoseParameter, BONE_MASK, 1.0f, 0.0f);
		Studio_LayerSequence(model, &ik, pose.m_Pos, pose.m_Q, LAYER_SEQUENCE, CYCLE, m_PoseParameter, BONE_MASK,
							 LAYER_WEIGHT, 0.0f);
		Studio_ApplyAutoplaySequences(model, &ik, pose.m_Pos, pose.m_Q, m_PoseParameter, BONE_MASK, REAL_TIME);
		Finish(pose, ik);
	}

	// Does by hand what SetupFromModel gets from the sequence calls: the order of mixes, IK rules
	// and autoplay locks has to follow that method, as each mix works on the pose left by the one
	// before.
	void SetupFromArrays(Pose &pose, CIKState &ik) const
	{
		const StudioHeader_t &model = Model();
		BeginIK(ik);
		Studio_ResetPose(model, pose.m_Pos, pose.m_Q);
		Vector mainPos[MAX_POSED_BONES];
		Quaternion mainQ[MAX_POSED_BONES];
		Vector columnPos[MAX_POSED_BONES];
		Quaternion columnQ[MAX_POSED_BONES];
		SampleArrays(0, CYCLE, mainPos, mainQ);
		SampleArrays(1, CYCLE, columnPos, columnQ);
		// The pose parameter runs from 0 to 1 across just two columns, so its value serves
		// directly as the blend fraction: 0.3 of the way from animation 0 to animation 1.
		Studio_LerpBones(model, mainPos, mainQ, MAIN_SEQUENCE, columnPos, columnQ, POSE_PARAMETER, BONE_MASK);
		Studio_MixBones(model, pose.m_Pos, pose.m_Q, MAIN_SEQUENCE, mainPos, mainQ, 1.0f, BONE_MASK);
		ik.AddSequenceRules(MAIN_SEQUENCE, CYCLE, m_PoseParameter, 1.0f);
		SampleArrays(2, CYCLE, columnPos, columnQ);
		Studio_MixBones(model, pose.m_Pos, pose.m_Q, LAYER_SEQUENCE, columnPos, columnQ, LAYER_WEIGHT, BONE_MASK);
		ik.AddSequenceRules(LAYER_SEQUENCE, CYCLE, m_PoseParameter, LAYER_WEIGHT);
		// The locks are captured before the autoplay sequence is mixed in and restored after it,
		// so the two calls must stay on either side of that mix.
		ik.CaptureAutoplayLocks(pose.m_Pos, pose.m_Q);
		const float flAutoplay = Studio_SequenceCycleRate(model, AUTOPLAY_SEQUENCE, m_PoseParameter) * REAL_TIME;
		// Taking off the whole part keeps the looping cycle in 0 to 1, short of 1, as SampleArrays
		// needs.
		SampleArrays(AUTOPLAY_ANIMATION, flAutoplay - std::floor(flAutoplay), columnPos, columnQ);
		Studio_MixBones(model, pose.m_Pos, pose.m_Q, AUTOPLAY_SEQUENCE, columnPos, columnQ, 1.0f, BONE_MASK);
		ik.RestoreAutoplayLocks(pose.m_Pos, pose.m_Q);
		Finish(pose, ik);
	}

private:
	const StudioHeader_t &Model() const { return *reinterpret_cast<const StudioHeader_t *>(m_Image.Data()); }

	void BeginIK(CIKState &ik) const
	{
		// Each setup gets a frame number of its own. The counter is mutable because the setups are
		// const and the fixture is handed out as const.
		ik.Begin(&Model(), ROOT_ANGLES, ROOT_ORIGIN, 0.0f, ++m_nFrameCounter, BONE_MASK);
	}

	// The shared tail of both roads. The controllers go first, so that the IK goals see the final
	// animated pose; the matrices come last, because solving the chains may change the positions
	// and rotations they are built from.
	void Finish(Pose &pose, CIKState &ik) const
	{
		Studio_ApplyBoneControllers(Model(), pose.m_Pos, pose.m_Q, m_Controllers, BONE_MASK);
		// Starts afresh for each setup and is passed from the goals to the solver together with
		// the matrices, since entries left in pose from an earlier setup are stale.
		StudioBoneSet_t computed;
		ik.UpdateGoals(pose.m_Pos, pose.m_Q, pose.m_BoneToWorld, computed);
		ik.SolveChains(pose.m_Pos, pose.m_Q, pose.m_BoneToWorld, computed);
		Studio_BuildBoneMatrices(Model(), ROOT_ANGLES, ROOT_ORIGIN, pose.m_Pos, pose.m_Q, -1, pose.m_BoneToWorld,
								 BONE_MASK);
	}

	// Blends the two stored frames around the cycle. For 0.37 the frame is 29 * 0.37 = 10.73, so
	// frames 10 and 11 are mixed with s = 0.73. The cycle must be at least 0 and below 1: at 1, k
	// + 1 would be 30, past the last frame.
	void SampleArrays(int a, float flCycle, Vector *pos, Quaternion *q) const
	{
		const float flFrame = (FRAMES - 1) * flCycle;
		const int k = static_cast<int>(flFrame);
		const float s = flFrame - static_cast<float>(k);
		for (int b = 0; b < BONES; ++b)
		{
			QuaternionBlend(m_FrameQ[a][k][b], m_FrameQ[a][k + 1][b], s, q[b]);
			pos[b] = m_FramePos[a][k][b] * (1.0f - s) + m_FramePos[a][k + 1][b] * s;
		}
	}

	// Builds the image, patches the fields set through the header, then fills the arrays and
	// compares both roads. The sequences and animations must be added in the order of their index
	// constants.
	void Build()
	{
		CStudioImageBuilder builder("bench");
		for (int b = 0; b < BONES; ++b)
			builder.AddBone("bone" + std::to_string(b), b == 0 ? -1 : (b - 1) / 2, BONE_MASK);
		for (int a = 0; a < ANIMATIONS; ++a)
		{
			const int nAnim = builder.AddAnimation("anim" + std::to_string(a), FRAMES);
			for (int b = 0; b < BONES; ++b)
			{
				CStudioImageBuilder::BoneAnimInput input;
				input.m_nBone = b;
				input.m_nFlags = STUDIO_BONEANIM_ROTATION_STREAMS | STUDIO_BONEANIM_POSITION_STREAMS;
				for (int i = 0; i < 3; ++i)
				{
					input.m_RotationStreams[i] = ChannelStream(a, b, i);
					input.m_PositionStreams[i] = ChannelStream(a, b, i + 3);
				}
				builder.AddBoneAnim(nAnim, input);
			}
		}
		for (int l = 0; l < LEGS; ++l)
		{
			// Animations 0 and 1, the columns of the main sequence, each get one ground rule per
			// leg, added in leg order, so that rule l belongs to leg l when it is looked up below.
			builder.AddIKChain("leg" + std::to_string(l), {LEG_BONES[l][0], LEG_BONES[l][1], LEG_BONES[l][2]});
			for (int a = 0; a < 2; ++a)
				builder.AddIKRule(a, IK_GROUND, l, l);
		}
		const int nParam = builder.AddPoseParameter("move", 0.0f, 1.0f);
		builder.AddSequence("main", {0, 1}, 2, 1, STUDIO_LOOPING);
		builder.SetSequencePoseParameter(MAIN_SEQUENCE, 0, nParam, 0.0f, 1.0f);
		builder.AddSequence("layer", {2}, 1, 1, STUDIO_LOOPING);
		builder.AddSequence("breathe", {AUTOPLAY_ANIMATION}, 1, 1, STUDIO_LOOPING | STUDIO_SEQ_AUTOPLAY);
		m_Image = builder.Build();
		StudioHeader_t &header = m_Image.Header();
		for (int b = 0; b < BONES; ++b)
		{
			// The header's accessors return const references, so the casts write into the image
			// that m_Image owns.
			StudioBone_t &bone = const_cast<StudioBone_t &>(header.Bone(b));
			// FillArrays adds the same 1 on x to its positions, and nothing to its angles because
			// the base rotation is zero; change them together.
			bone.m_vecPosition = Vector(1.0f, 0.0f, 0.0f);
			bone.m_angRotation = RadianAngles(0.0f, 0.0f, 0.0f);
			bone.m_vecRotationScale = Vector(ROTATION_SCALE, ROTATION_SCALE, ROTATION_SCALE);
			bone.m_vecPositionScale = Vector(POSITION_SCALE, POSITION_SCALE, POSITION_SCALE);
		}
		for (int a = 0; a < 2; ++a)
			for (int l = 0; l < LEGS; ++l)
			{
				StudioIKRule_t &rule = const_cast<StudioIKRule_t &>(header.OwnAnimationDesc(a).IKRule(l));
				// The test cycle of 0.37 falls between peak and tail, where the rule has its full
				// weight.
				rule.m_flStart = 0.0f;
				rule.m_flPeak = 0.2f;
				rule.m_flTail = 0.8f;
				rule.m_flEnd = 1.0f;
			}
		// The rules were added to the animations; the sequence keeps a count of its own.
		const_cast<StudioSequence_t &>(header.OwnSequenceDesc(MAIN_SEQUENCE)).m_nIKRules = LEGS;
		const StudioSequence_t &autoplay = header.OwnSequenceDesc(AUTOPLAY_SEQUENCE);
		float *pAutoplayWeights = const_cast<float *>(StudioOffset<float>(&autoplay, autoplay.m_nBoneWeightOffset));
		for (int b = 0; b < AUTOPLAY_FIRST_BONE; ++b)
			pAutoplayWeights[b] = 0.0f;
		m_PoseParameter[0] = POSE_PARAMETER;
		FillArrays();
		Check();
	}

	void FillArrays()
	{
		for (int a = 0; a < ANIMATIONS; ++a)
			for (int f = 0; f < FRAMES; ++f)
				for (int b = 0; b < BONES; ++b)
				{
					RadianAngles angles;
					for (int i = 0; i < 3; ++i)
					{
						// The decoded form of the streams: raw value times scale, plus the bone's
						// base. Animation 0, bone 0, frame 0, x position: (9 - 100) * 0.01 + 1 =
						// 0.09.
						angles[i] = StreamValue(a, b, f, i) * ROTATION_SCALE;
						m_FramePos[a][f][b][i] = StreamValue(a, b, f, i + 3) * POSITION_SCALE + (i == 0 ? 1.0f : 0.0f);
					}
					RadianAnglesToQuaternion(angles, m_FrameQ[a][f][b]);
				}
	}

	// Sets m_bReady only after every test has passed; each earlier return leaves the reason in
	// m_Problem. The image is validated before any setup reads through its offsets.
	void Check()
	{
		m_Problem = ValidateStudioImage(m_Image.Data(), m_Image.Size());
		if (!m_Problem.empty())
			return;
		Pose fromModel;
		Pose fromArrays;
		CIKState modelIK;
		CIKState arraysIK;
		SetupFromModel(fromModel, modelIK);
		SetupFromArrays(fromArrays, arraysIK);
		// Without live goals both roads could still agree while doing no IK work, and the timing
		// would leave that part out.
		if (!modelIK.Goal(0) || !modelIK.Goal(1) || !modelIK.Goal(0)->IsEnabled() || !modelIK.Goal(1)->IsEnabled())
		{
			m_Problem = "the legs have no IK goals";
			return;
		}
		for (int b = 0; b < BONES; ++b)
			for (int r = 0; r < 3; ++r)
				for (int c = 0; c < 4; ++c)
				{
					if (std::fabs(fromModel.m_BoneToWorld[b][r][c] - fromArrays.m_BoneToWorld[b][r][c]) > MATCH_TOLERANCE)
					{
						m_Problem = "bone " + std::to_string(b) + " differs between the model and the arrays";
						return;
					}
				}
		m_bReady = true;
	}

	CStudioImage m_Image;
	float m_PoseParameter[1] = {};
	float m_Controllers[STUDIO_CONTROLLER_INPUTS] = {0.5f, 0.5f, 0.5f, 0.5f};
	Vector m_FramePos[ANIMATIONS][FRAMES][BONES];
	Quaternion m_FrameQ[ANIMATIONS][FRAMES][BONES];
	mutable int m_nFrameCounter = 0;
	bool m_bReady = false;
	std::string m_Problem;
};

const CStudioSetupFixture &Fixture()
{
	// Built on first use; RunSetups asks for it before its timed loop, so building and checking
	// are not measured.
	static const CStudioSetupFixture s_Fixture;
	return s_Fixture;
}

template <class Setup> void RunSetups(benchmark::State &state, int nSetups, Setup setup)
{
	if (!Fixture().Ready())
	{
		state.SkipWithError(Fixture().Problem());
		return;
	}
	// One pose and IK state serve all iterations; each setup resets the pose and begins the IK
	// anew.
	Pose pose;
	CIKState ik;
	for (auto _ : state)
	{
		for (int i = 0; i < nSetups; ++i)
		{
			setup(pose, ik);
			// Keeps the compiler from dropping a setup whose result nothing else reads.
			benchmark::DoNotOptimize(pose.m_BoneToWorld[BONES - 1]);
		}
	}
}

void BM_BoneSetupFromModel(benchmark::State &state)
{
	RunSetups(state, 1, [](Pose &pose, CIKState &ik) { Fixture().SetupFromModel(pose, ik); });
}
BENCHMARK(BM_BoneSetupFromModel);

void BM_BoneSetupFromArrays(benchmark::State &state)
{
	RunSetups(state, 1, [](Pose &pose, CIKState &ik) { Fixture().SetupFromArrays(pose, ik); });
}
BENCHMARK(BM_BoneSetupFromArrays);

void BM_HundredBoneSetupsFromModel(benchmark::State &state)
{
	// An iteration here is 100 setups, so divide its time by 100 to set it beside the single
	// setup.
	RunSetups(state, 100, [](Pose &pose, CIKState &ik) { Fixture().SetupFromModel(pose, ik); });
}
BENCHMARK(BM_HundredBoneSetupsFromModel);
} // namespace
