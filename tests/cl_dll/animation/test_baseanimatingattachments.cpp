// Attachments, render bounds, shadow kinds and hitbox ray tests of the client
// animated entity.
#include "cl_dll/animation/bonesetupfixture.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "interfaces/icollideable.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <gtest/gtest.h>

namespace bonesetuptest
{
namespace
{
// Each test starts from entity 1 at (10, 20, 30), turned 90 degrees about the vertical, playing a
// model of two bones and two attachments. The turn maps the entity's forward axis onto world y, so
// a result left in the wrong space shows up in the wrong coordinate. Tests that need another model
// put it in the kModelB slot and switch the entity over to it.
class AttachmentTest : public BoneSetupTest
{
protected:
	void SetUp() override
	{
		BoneSetupTest::SetUp();
		m_ModelInfo.SetImage(kModelA, BonesModel("models/two.mdl", {BONE_NEEDED_FOR_ATTACHMENT, BONE_NEEDED_FOR_HITBOX},
												 {}, 2));
		m_pEntity = Animated(1, kModelA);
		m_pEntity->SetAbsOrigin(Vector(10, 20, 30));
		m_pEntity->SetAbsAngles(QAngle(0, 90, 0));
	}

	C_BaseAnimating *m_pEntity = nullptr;
};
} // namespace

TEST_F(AttachmentTest, AttachmentNumbersOutsideTheModelAnswerTheEntitysPlacement)
{
	// Attachment numbers count from one and the model has two, so 0 and 3 are the nearest numbers
	// outside the range at either end.
	const int numbers[] = {0, 3, -1, 1000};
	for (int number : numbers)
	{
		// The outputs start at a value the entity does not have, which proves that a failed lookup
		// still writes the entity's origin and angles.
		Vector origin(1, 1, 1);
		QAngle angles(1, 1, 1);
		EXPECT_FALSE(m_pEntity->GetAttachment(number, origin, angles)) << number;
		EXPECT_EQ(origin, Vector(10, 20, 30)) << number;
		EXPECT_EQ(angles, QAngle(0, 90, 0)) << number;
	}
}

TEST_F(AttachmentTest, AnAttachmentFollowsItsBone)
{
	Vector origin;
	QAngle angles;
	ASSERT_TRUE(m_pEntity->GetAttachment(1, origin, angles));
	// Bone 0 lies at (1, 0, 0) in entity space. Turned 90 degrees that becomes (0, 1, 0), and
	// adding the origin gives (10, 21, 30).
	EXPECT_NEAR(origin.x, 10.0f, 1e-4f);
	EXPECT_NEAR(origin.y, 21.0f, 1e-4f) << "bone 0 one unit along the entity's forward, turned 90 degrees";
	EXPECT_NEAR(angles.y, 90.0f, 1e-3f);
	Vector local;
	QAngle localAngles;
	ASSERT_TRUE(m_pEntity->GetAttachmentInEntitySpace(1, local, localAngles));
	EXPECT_NEAR(local.x, 1.0f, 1e-4f);
	EXPECT_NEAR(local.y, 0.0f, 1e-4f);
}

TEST_F(AttachmentTest, AWorldAlignedAttachmentKeepsTheWorldsAxes)
{
	// Descriptors are indexed from zero, so AttachmentDesc(1) is the attachment that the lookup
	// below calls number 2.
	const_cast<StudioAttachment_t &>(m_ModelInfo.Header(kModelA).AttachmentDesc(1)).m_nFlags =
		STUDIO_ATTACHMENT_WORLD_AXES;
	Matrix3x4 world;
	ASSERT_TRUE(m_pEntity->GetAttachmentMatrix(2, world));
	EXPECT_FLOAT_EQ(world[0][0], 1.0f);
	EXPECT_FLOAT_EQ(world[1][1], 1.0f);
	EXPECT_FLOAT_EQ(world[0][1], 0.0f);
	// Only the rotation is replaced by the world's axes; the position still follows the bone, 20 +
	// 1 = 21 on y.
	EXPECT_NEAR(world[1][3], 21.0f, 1e-4f);
}

TEST_F(AttachmentTest, StoringChecksTheAttachmentNumber)
{
	m_pEntity->CalcAttachments();
	EXPECT_FALSE(m_pEntity->StoreAttachment(0, Vector(0, 0, 0), QAngle(0, 0, 0)));
	EXPECT_FALSE(m_pEntity->StoreAttachment(3, Vector(0, 0, 0), QAngle(0, 0, 0)));
	EXPECT_TRUE(m_pEntity->StoreAttachment(2, Vector(0, 0, 0), QAngle(0, 0, 0)));
}

TEST_F(AttachmentTest, RenderBoundsWithoutASequenceAreEmpty)
{
	m_ModelInfo.m_vecRenderMins = Vector(-5, -5, 0);
	m_ModelInfo.m_vecRenderMaxs = Vector(5, 5, 10);
	Vector mins;
	Vector maxs;
	// The first call, with a valid sequence, takes the model's bounds. It also leaves non-zero
	// values in both vectors, so the zeros expected later must have been written by the second
	// call.
	m_pEntity->GetRenderBounds(mins, maxs);
	EXPECT_EQ(maxs, Vector(5, 5, 10));
	m_pEntity->m_nSequence = -1;
	m_pEntity->GetRenderBounds(mins, maxs);
	EXPECT_EQ(mins, Vector(0, 0, 0));
	EXPECT_EQ(maxs, Vector(0, 0, 0));
}

TEST_F(AttachmentTest, ShadowKindsFollowWhatTheModelAnimates)
{
	EXPECT_EQ(m_pEntity->ShadowCastType(), SHADOWTYPE_SILHOUETTE) << "no pose parameters, controllers or IK";
	CStudioImageBuilder builder("models/character.mdl");
	builder.AddBone("root", -1, BONE_NEEDED_FOR_ANY);
	builder.AddSequence("idle", {builder.AddAnimation("still", 1)});
	// A single pose parameter is enough to turn the fixed silhouette into a dynamic one.
	builder.AddPoseParameter("aim_yaw", -45.0f, 45.0f);
	m_ModelInfo.SetImage(kModelB, builder.Build());
	m_pEntity->SetModelIndex(kModelB);
	EXPECT_EQ(m_pEntity->ShadowCastType(), SHADOWTYPE_SILHOUETTE_DYNAMIC);
	// The model still has its pose parameter here, so the effect bit takes precedence over what
	// the model animates.
	m_pEntity->AddEffects(0x20);
	EXPECT_EQ(m_pEntity->ShadowCastType(), SHADOWTYPE_NONE);
}

TEST_F(AttachmentTest, ARayTestWithTheCustomRayFlagButNoHitboxesAnswersTrue)
{
	m_pEntity->CollisionProp()->AddSolidFlags(SOLIDFLAG_CUSTOM_RAY_TEST);
	raydesc_t ray;
	ray.Init(Vector(0, 0, 0), Vector(100, 0, 0));
	traceresult_t trace{};
	// The mask has all its bits set, so the miss cannot come from filtering by contents.
	EXPECT_FALSE(m_pEntity->TestHitboxes(ray, ~0u, trace));
	EXPECT_TRUE(m_pEntity->TestCollision(ray, ~0u, trace));
	// With the flag removed the same ray answers false, so the earlier true came from the flag and
	// not from anything the ray met.
	m_pEntity->CollisionProp()->RemoveSolidFlags(SOLIDFLAG_CUSTOM_RAY_TEST);
	EXPECT_FALSE(m_pEntity->TestCollision(ray, ~0u, trace));
}

TEST_F(AttachmentTest, AHitboxWhoseBoneLiesOutsideTheModelIsSurvived)
{
	CStudioImageBuilder builder("models/hitboxes.mdl");
	builder.AddBone("root", -1, BONE_NEEDED_FOR_HITBOX);
	builder.AddSequence("idle", {builder.AddAnimation("still", 1)});
	const int set = builder.AddHitboxSet("default");
	builder.AddHitbox(set, 0, 0);
	builder.AddHitbox(set, 0, 1);
	CStudioImage image = builder.Build();
	const StudioHitboxSet_t &hitboxSet = image.Header().HitboxSet(0);
	for (int i = 0; i < 2; ++i)
	{
		StudioHitbox_t &hitbox = const_cast<StudioHitbox_t &>(hitboxSet.Hitbox(i));
		hitbox.m_vecMin = Vector(-8, -8, -8);
		hitbox.m_vecMax = Vector(8, 8, 8);
	}
	// The model has one bone, so bone 90 does not exist. Hitbox 0 stays valid, and the bounds and
	// the ray test must still work from it.
	const_cast<StudioHitbox_t &>(hitboxSet.Hitbox(1)).m_nBone = 90;
	const_cast<StudioBone_t &>(image.Header().Bone(0)).m_nContents = 1;
	// The edits above go through references into the image, so they have to be finished before the
	// image is moved away.
	m_ModelInfo.SetImage(kModelB, std::move(image));
	m_pEntity->SetModelIndex(kModelB);
	Vector mins;
	Vector maxs;
	ASSERT_TRUE(m_pEntity->HitboxWorldBounds(mins, maxs));
	// The entity stands at height 30 and the valid box reaches 8 above its bone, which gives 38.
	EXPECT_NEAR(maxs.z, 38.0f, 1e-3f);
	// An entity bounded by its hitboxes takes that box as its surrounding box.
	m_pEntity->CollisionProp()->SetSurroundingBoundsType(SURROUND_HITBOXES);
	Vector surroundMins;
	Vector surroundMaxs;
	m_pEntity->CollisionProp()->GetWorldSurroundingBounds(&surroundMins, &surroundMaxs);
	EXPECT_EQ(surroundMins, mins);
	EXPECT_EQ(surroundMaxs, maxs);
	raydesc_t ray;
	// The ray runs along y through the entity's origin at (10, 20, 30), so it meets the box long
	// before its end at y 100.
	ray.Init(Vector(10, 0, 30), Vector(10, 100, 30));
	traceresult_t trace{};
	EXPECT_TRUE(m_pEntity->TestHitboxes(ray, ~0u, trace));
	EXPECT_LT(trace.m_flFraction, 1.0f);
	EXPECT_STREQ(trace.m_pszSurfaceName, "**studio**");
}
} // namespace bonesetuptest
