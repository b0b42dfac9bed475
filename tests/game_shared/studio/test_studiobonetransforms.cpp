// Single-bone transforms without a whole pose (bone to bone in the bind pose,
// one bone at a frame of a sequence), the check of a rigid bind pose, and bone
// velocities between two matrices.
#include "studioimagepatch.h"

#include "game_shared/studio/studiobonetransforms.h"
#include "game_shared/studio/studiobonevelocities.h"
#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int BONE_TRANSFORM_TEST_USED = 0x100;
constexpr float MATRIX_TOLERANCE = 1e-4f;

// Takes a label because the callers loop over tables; a failure then names the case as well as the
// matrix element.
void ExpectTransformNear(const Matrix3x4 &actual, const Matrix3x4 &expected, const std::string &what)
{
	for (int r = 0; r < 3; ++r)
	{
		for (int c = 0; c < 4; ++c)
			EXPECT_NEAR(actual[r][c], expected[r][c], MATRIX_TOLERANCE) << what << " [" << r << "][" << c << "]";
	}
}

void ExpectBoneVectorNear(const Vector &actual, const Vector &expected, const std::string &what)
{
	for (int i = 0; i < 3; ++i)
		EXPECT_NEAR(actual[i], expected[i], MATRIX_TOLERANCE) << what << " axis " << i;
}

Matrix3x4 BonePlacement(const QAngle &angles, const Vector &origin)
{
	Matrix3x4 m;
	AnglesOriginToMatrix3x4(angles, origin, m);
	return m;
}

Matrix3x4 IdentityTransform()
{
	Matrix3x4 m;
	SetIdentityMatrix3x4(m);
	return m;
}

// Three bones placed in the bind pose as the table below gives.
const Matrix3x4 BIND_POSE[] = {
	BonePlacement(QAngle(0, 0, 0), Vector(0, 0, 36)),
	BonePlacement(QAngle(0, 90, 0), Vector(0, 0, 52)),
	BonePlacement(QAngle(30, -45, 10), Vector(4, -8, 60)),
};

CStudioImage BuildBound()
{
	CStudioImageBuilder builder("bound");
	builder.AddBone("pelvis", -1);
	builder.AddBone("chest", 0);
	builder.AddBone("hand", 1);
	CStudioImage image = builder.Build();
	// The image stores the inverse of the placement, from model space into the bone's space. Only
	// this matrix is patched; the bones' local positions and rotations do not follow the table.
	for (int b = 0; b < 3; ++b)
		InvertMatrix3x4(BIND_POSE[b], Writable(image.Header().Bone(b)).m_matPoseToBone);
	return image;
}

std::vector<std::int16_t> SwingStream(std::initializer_list<std::int16_t> entries)
{
	return std::vector<std::int16_t>(entries);
}

// Bone 1 moves along x and turns about z over three frames; bone 0 keeps its
// default placement. Sequence 0 plays it, sequence 1 plays it with bone 1
// weighed 0, sequence 2 plays an additive animation that moves only bone 2.
CStudioImage BuildSwinging()
{
	CStudioImageBuilder builder("swinging");
	builder.AddBone("root", -1, BONE_TRANSFORM_TEST_USED);
	builder.AddBone("arm", 0, BONE_TRANSFORM_TEST_USED);
	builder.AddBone("hand", 1, BONE_TRANSFORM_TEST_USED);
	const int nSwing = builder.AddAnimation("swing", 3);
	CStudioImageBuilder::BoneAnimInput arm;
	arm.m_nBone = 1;
	// The flags have to agree with the streams filled in below: index 2 of the rotation streams is
	// z and index 0 of the position streams is x.
	arm.m_nFlags = STUDIO_BONEANIM_ROTATION_STREAMS | STUDIO_BONEANIM_POSITION_STREAMS;
	arm.m_RotationStreams[2] = SwingStream({0x0303, 0, 100, 200});
	arm.m_PositionStreams[0] = SwingStream({0x0303, 1, 2, 4});
	builder.AddBoneAnim(nSwing, arm);
	const int nNudge = builder.AddAnimation("nudge", 2, 30.0f, STUDIO_ANIMATION_DELTA);
	CStudioImageBuilder::BoneAnimInput hand;
	hand.m_nBone = 2;
	hand.m_nFlags = STUDIO_BONEANIM_PACKED_POSITION | STUDIO_BONEANIM_DELTA;
	hand.m_RawPosition = {{0x3C00}, {0xC000}, {0x0000}};
	builder.AddBoneAnim(nNudge, hand);
	// Both sequences play the same animation, so a difference between them can come only from the
	// bone weights changed further down.
	builder.AddSequence("swing", {nSwing});
	builder.AddSequence("swing_still_arm", {nSwing});
	builder.AddSequence("nudge", {nNudge}, 1, 1, STUDIO_SEQ_DELTA);
	CStudioImage image = builder.Build();
	StudioHeader_t &header = image.Header();
	// Each bone gets a different default, from bone 0 at z = 0 and yaw 0 to bone 2 at z = 20 and
	// yaw 30, so mixing up two bones shows in the result. The scales are set here because the
	// streams hold whole numbers.
	for (int b = 0; b < 3; ++b)
	{
		StudioBone_t &bone = Writable(header.Bone(b));
		bone.m_vecPosition = Vector(0.0f, 0.0f, 10.0f * static_cast<float>(b));
		AnglesToQuaternion(QAngle(0.0f, 15.0f * static_cast<float>(b), 0.0f), bone.m_qRotation);
		bone.m_vecPositionScale = Vector(0.5f, 0.5f, 0.5f);
		bone.m_vecRotationScale = Vector(0.001f, 0.001f, 0.001f);
	}
	// The weights lie at an offset from the sequence record itself, one float for each bone, so
	// entry 1 belongs to the arm. The cast is needed because the image is read through const
	// accessors.
	const StudioSequence_t &still = header.OwnSequenceDesc(1);
	const_cast<float *>(StudioOffset<float>(&still, still.m_nBoneWeightOffset))[1] = 0.0f;
	return image;
}

// Cell (0, 0) of the blend grid. Each sequence here has a single animation, so this is the one it
// plays, numbered as the sequence's own model numbers it.
int FirstGridAnimation(const StudioHeader_t &model, int nSequence)
{
	return model.SequenceDesc(nSequence).Anim(0, 0);
}

int FirstGridFrames(const StudioHeader_t &model, int nSequence)
{
	// The number from the grid has to pass through RelativeAnimation before AnimationDesc can use
	// it, since the two may count differently in a model with includes.
	return model.AnimationDesc(model.RelativeAnimation(nSequence, FirstGridAnimation(model, nSequence))).m_nFrames;
}

// The bone's local matrix as the pose sampler writes it at the frame.
Matrix3x4 SampledLocal(const StudioHeader_t &model, int nSequence, int nFrame, int nBone)
{
	Vector pos[MAX_POSED_BONES];
	Quaternion q[MAX_POSED_BONES];
	// The last frame is cycle 1, so the divisor is one less than the frame count: frame 1 of the
	// 3-frame swing is cycle 0.5. An animation needs at least two frames here, or this divides by
	// zero.
	const float flCycle = static_cast<float>(nFrame) / static_cast<float>(FirstGridFrames(model, nSequence) - 1);
	// The mask has to match the flag that BuildSwinging gives its bones. The sampler fills the
	// whole pose, of which only nBone is used.
	Studio_SampleAnimation(model, pos, q, nSequence, FirstGridAnimation(model, nSequence), flCycle,
						   BONE_TRANSFORM_TEST_USED);
	Matrix3x4 m;
	QuaternionOriginToMatrix3x4(q[nBone], pos[nBone], m);
	return m;
}
} // namespace

TEST(StudioBoneTransforms, BoneToBoneCarriesPointsThroughTheBindPose)
{
	CStudioImage image = BuildBound();
	const Vector points[] = {Vector(0, 0, 0), Vector(1, 2, 3), Vector(-5, 0.5f, 12)};
	// Runs through the nine pairs, including a bone to itself, where the points must come back
	// unchanged.
	for (int nIn = 0; nIn < 3; ++nIn)
	{
		for (int nOut = 0; nOut < 3; ++nOut)
		{
			Matrix3x4 inToOut;
			Studio_BoneToBoneTransform(image.Header(), nIn, nOut, inToOut);
			for (const Vector &point : points)
			{
				Vector world, expected, actual;
				// Reaches the expected point in two steps through model space, while the function
				// under test gives one matrix. From bone 0 to bone 1, the point (0, 0, 0) goes to
				// (0, 0, 36) and then to (0, 0, -16), as bone 1 sits at z = 52.
				TransformPoint(point, BIND_POSE[nIn], world);
				InverseTransformPoint(world, BIND_POSE[nOut], expected);
				TransformPoint(point, inToOut, actual);
				ExpectBoneVectorNear(actual, expected, std::to_string(nIn) + " to " + std::to_string(nOut));
			}
		}
	}
}

TEST(StudioBoneTransforms, BonesOutsideTheModelGiveTheIdentity)
{
	CStudioImage image = BuildBound();
	// One bad bone on either side is enough. The pair {3, 3} shows that two equal numbers are no
	// exception, though the result would be the same.
	const int pairs[][2] = {{-1, 0}, {0, 3}, {3, 3}, {0, 1000}};
	for (const auto &pair : pairs)
	{
		// Starts from a matrix that is not the identity, so a call that returned without writing
		// would fail.
		Matrix3x4 m = BonePlacement(QAngle(1, 2, 3), Vector(4, 5, 6));
		Studio_BoneToBoneTransform(image.Header(), pair[0], pair[1], m);
		ExpectTransformNear(m, IdentityTransform(), std::to_string(pair[0]) + " to " + std::to_string(pair[1]));
	}
}

TEST(StudioBoneTransforms, OnlyFiniteTurnsWithAnOffsetAreRigid)
{
	const Matrix3x4 turned = BonePlacement(QAngle(30, -70, 15), Vector(4, -5, 600));
	// Errors of about 0.00001 pass as rounding, while a shear of 0.1 does not. The mirrored case
	// has unit axes at right angles and fails only because its determinant is -1, so checking
	// lengths and angles is not enough. The last case has a good turn and fails on its offset
	// alone.
	const struct
	{
		const char *m_pszName;
		Matrix3x4 m_Transform;
		bool m_bRigid;
	} cases[] = {
		{"identity", IdentityTransform(), true},
		{"turned and moved", turned, true},
		{"rounded", Matrix3x4(1.00001f, 0.00002f, 0, 7, 0, 0.99999f, 0, 8, 0, 0, 1, 9), true},
		{"zero", Matrix3x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), false},
		{"flattened", Matrix3x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), false},
		{"scaled", Matrix3x4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0), false},
		{"sheared", Matrix3x4(1, 0.1f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0), false},
		{"mirrored", Matrix3x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0), false},
		{"nan turn", Matrix3x4(1, 0, 0, 0, 0, NAN, 0, 0, 0, 0, 1, 0), false},
		{"infinite offset", Matrix3x4(1, 0, 0, INFINITY, 0, 1, 0, 0, 0, 0, 1, 0), false},
	};
	for (const auto &c : cases)
		EXPECT_EQ(Studio_IsRigidTransform(c.m_Transform), c.m_bRigid) << c.m_pszName;

	CStudioImage image = BuildBound();
	for (int nBone = 0; nBone < 3; ++nBone)
		EXPECT_TRUE(Studio_BoneHasRigidBindPose(image.Header(), nBone)) << nBone;
	EXPECT_FALSE(Studio_BoneHasRigidBindPose(image.Header(), -1));
	EXPECT_FALSE(Studio_BoneHasRigidBindPose(image.Header(), 3));
	// Bone 1 is turned about z only, so this element is 1 in its inverse. Setting it to 0 flattens
	// the z axis, like the flattened case above. It has to come after the loop that expects the
	// three bones to be rigid.
	const_cast<StudioBone_t &>(image.Header().Bone(1)).m_matPoseToBone[2][2] = 0.0f;
	EXPECT_FALSE(Studio_BoneHasRigidBindPose(image.Header(), 1));
}

TEST(StudioBoneTransforms, OneBoneAtAFrameMatchesThePoseSampler)
{
	CStudioImage image = BuildSwinging();
	const StudioHeader_t &model = image.Header();
	// Covers 3 + 3 + 2 frames with three bones each, so bones without animation data are compared
	// as well as the moving ones.
	for (int nSequence = 0; nSequence < 3; ++nSequence)
	{
		for (int nFrame = 0; nFrame < FirstGridFrames(model, nSequence); ++nFrame)
		{
			for (int nBone = 0; nBone < 3; ++nBone)
			{
				Matrix3x4 single;
				Studio_SingleBoneTransform(model, nSequence, nFrame, nBone, single);
				const std::string what = "sequence " + std::to_string(nSequence) + " frame " + std::to_string(nFrame) +
										 " bone " + std::to_string(nBone);
				// The arm has weight 0 in sequence 1, so the answer is its default placement, z =
				// 10 with a yaw of 15, whatever the frame. The other bones of that sequence still
				// go through the sampler comparison.
				if (nSequence == 1 && nBone == 1)
				{
					const StudioBone_t &arm = model.Bone(1);
					Matrix3x4 defaults;
					QuaternionOriginToMatrix3x4(arm.m_qRotation, arm.m_vecPosition, defaults);
					ExpectTransformNear(single, defaults, what + " (weighed 0: its default)");
				}
				else
					ExpectTransformNear(single, SampledLocal(model, nSequence, nFrame, nBone), what);
			}
		}
	}
}

TEST(StudioBoneTransforms, OneBoneClampsTheFrameAndAnswersTheIdentityOutsideTheModel)
{
	CStudioImage image = BuildSwinging();
	const StudioHeader_t &model = image.Header();
	struct Case
	{
		int m_nSequence;
		int m_nFrame;
		int m_nBone;
		Matrix3x4 m_Expected;
	};
	// Frame 7 is held to the last frame, 2, and frame -3 to frame 0. Sequence 2 is additive and
	// does not move bone 0, so the answer is no change, the identity, and not the bone's default.
	// The remaining rows name a sequence or a bone outside the model.
	const Case cases[] = {
		{0, 7, 1, SampledLocal(model, 0, 2, 1)},
		{0, -3, 1, SampledLocal(model, 0, 0, 1)},
		{2, 0, 0, IdentityTransform()},
		{-1, 0, 1, IdentityTransform()},
		{3, 0, 1, IdentityTransform()},
		{0, 0, 3, IdentityTransform()},
		{0, 0, -1, IdentityTransform()},
	};
	for (const Case &c : cases)
	{
		// The rows that expect the identity also check that the function writes its output when it
		// turns a request down.
		Matrix3x4 single;
		Studio_SingleBoneTransform(model, c.m_nSequence, c.m_nFrame, c.m_nBone, single);
		ExpectTransformNear(single, c.m_Expected,
						 std::to_string(c.m_nSequence) + "/" + std::to_string(c.m_nFrame) + "/" + std::to_string(c.m_nBone));
	}
}

TEST(StudioBoneVelocities, VelocitiesAreTheChangePerSecond)
{
	struct Case
	{
		Matrix3x4 m_Previous;
		Matrix3x4 m_Current;
		float m_flTimeStep;
		Vector m_Linear;
		Vector m_Angular;
	};
	// Moving 10 units and turning 90 degrees in 0.5 seconds gives 20 and 180 per second. A step of
	// 0 or below is not divided by, so the plain change comes back. The angular vector has roll
	// about x first and yaw about z last: a roll of 45 in 0.1 seconds is 450 in x.
	const Case cases[] = {
		{IdentityTransform(), BonePlacement(QAngle(0, 90, 0), Vector(10, 0, 0)), 0.5f, Vector(20, 0, 0), Vector(0, 0, 180)},
		{IdentityTransform(), BonePlacement(QAngle(0, 90, 0), Vector(10, 0, 0)), 0.0f, Vector(10, 0, 0), Vector(0, 0, 90)},
		{IdentityTransform(), BonePlacement(QAngle(0, 90, 0), Vector(10, 0, 0)), -1.0f, Vector(10, 0, 0), Vector(0, 0, 90)},
		{BonePlacement(QAngle(0, 30, 0), Vector(1, 2, 3)), BonePlacement(QAngle(0, 30, 0), Vector(1, 2, 5)), 0.25f,
		 Vector(0, 0, 8), Vector(0, 0, 0)},
		{IdentityTransform(), BonePlacement(QAngle(0, 0, 45), Vector(0, 0, 0)), 0.1f, Vector(0, 0, 0), Vector(450, 0, 0)},
	};
	for (const Case &c : cases)
	{
		Vector linear, angular;
		Studio_BoneVelocities(c.m_Previous, c.m_Current, c.m_flTimeStep, linear, angular);
		ExpectBoneVectorNear(linear, c.m_Linear, "linear at step " + std::to_string(c.m_flTimeStep));
		ExpectBoneVectorNear(angular, c.m_Angular, "angular at step " + std::to_string(c.m_flTimeStep));
	}
}

TEST(StudioBoneVelocities, DerivativesOfABoneTurnWithTheAngles)
{
	struct Case
	{
		Matrix3x4 m_Bone;
		QAngle m_Angles;
		Vector m_Linear;
		Vector m_Angular;
	};
	// The bone's offset and turn are taken as rates and rotated by the angles. A yaw of 90 carries
	// (1, 0, 0) to (0, 1, 0) but leaves a turn about z as it is. A pitch of 90 carries z to x, so
	// both vectors of the last case change axis.
	const Case cases[] = {
		{BonePlacement(QAngle(0, 90, 0), Vector(1, 0, 0)), QAngle(0, 0, 0), Vector(1, 0, 0), Vector(0, 0, 90)},
		{BonePlacement(QAngle(0, 90, 0), Vector(1, 0, 0)), QAngle(0, 90, 0), Vector(0, 1, 0), Vector(0, 0, 90)},
		{BonePlacement(QAngle(0, 90, 0), Vector(0, 0, 2)), QAngle(90, 0, 0), Vector(2, 0, 0), Vector(90, 0, 0)},
	};
	for (const Case &c : cases)
	{
		Vector linear, angular;
		Studio_RotateBoneDerivatives(c.m_Bone, c.m_Angles, linear, angular);
		ExpectBoneVectorNear(linear, c.m_Linear, "linear");
		ExpectBoneVectorNear(angular, c.m_Angular, "angular");
	}
}
