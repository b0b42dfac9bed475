// Client bone setup: bones built once per bone counter period for the
// categories asked, the previous period's categories built again, the output
// array checked, the root bones' render-effect stretch, the blend out of a
// saved ragdoll pose, the range-checked bone copy and the rate-limited report
// of a setup outside the allowed phases.
#include "cl_dll/animation/bonesetupfixture.h"
#include "game_shared/studio/studiobonecache.h"
#include "ostrum0/dbg.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace bonesetuptest
{
namespace
{
// A matrix no bone setup produces, to see which bones were rebuilt.
const Matrix3x4 kSentinel(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);

// Compares all twelve elements exactly, without a tolerance. The tests ask whether a matrix was
// overwritten, and an untouched copy of kSentinel stays equal to the last bit.
bool SameMatrix(const Matrix3x4 &a, const Matrix3x4 &b)
{
	for (int row = 0; row < 3; ++row)
		for (int column = 0; column < 4; ++column)
			if (a[row][column] != b[row][column])
				return false;
	return true;
}

// The model has three bones, each needed for a different category, so a bone mask selects exactly
// one of them. With the entity at x 100, bones 0, 1 and 2 are built at x 101, 102 and 103. Tests
// plant kSentinel in m_CachedBones and run another setup: a surviving sentinel means the bone was
// left alone, a position means it was rebuilt.
class BoneBuildTest : public BoneSetupTest
{
protected:
	void SetUp() override
	{
		BoneSetupTest::SetUp();
		m_ModelInfo.SetImage(kModelA, BonesModel("models/three.mdl", {BONE_NEEDED_FOR_HITBOX, BONE_NEEDED_FOR_ATTACHMENT,
																	   BONE_NEEDED_FOR_MERGE}));
		m_pEntity = Animated(1, kModelA);
		m_pEntity->SetAbsOrigin(Vector(100, 0, 0));
	}
	// Reads the x translation straight from the cache, so looking at a bone does not itself cause
	// a setup.
	float BoneX(int bone) const { return m_pEntity->m_CachedBones[bone][0][3]; }

	C_BaseAnimating *m_pEntity = nullptr;
};
} // namespace

TEST_F(BoneBuildTest, ASecondMaskBuildsOnlyTheBonesNotYetReadable)
{
	// A null output with size -1 fills only the entity's cache and copies nothing out.
	ASSERT_TRUE(m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_HITBOX, 15.0f));
	EXPECT_FLOAT_EQ(BoneX(0), 101.0f);
	EXPECT_FLOAT_EQ(BoneX(1), 0.0f) << "attachment bone not built yet";
	m_pEntity->m_CachedBones[0] = kSentinel;

	ASSERT_TRUE(m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_ATTACHMENT, 15.0f));
	EXPECT_FLOAT_EQ(BoneX(1), 102.0f);
	EXPECT_TRUE(SameMatrix(m_pEntity->m_CachedBones[0], kSentinel)) << "hitbox bone not rebuilt";
	EXPECT_FLOAT_EQ(BoneX(2), 0.0f) << "bone-merge bone never asked for";

	Matrix3x4 out[3];
	ASSERT_TRUE(m_pEntity->SetupBones(out, 3, BONE_NEEDED_FOR_HITBOX, 15.0f));
	EXPECT_TRUE(SameMatrix(out[0], kSentinel)) << "a readable category is copied from the cache";
	// Categories add up within a period: the second request joined the first. The merge category
	// is missing because no call asked for it.
	EXPECT_EQ(m_pEntity->m_BoneAccess.m_nBonesReadable, BONE_NEEDED_FOR_HITBOX | BONE_NEEDED_FOR_ATTACHMENT);
}

TEST_F(BoneBuildTest, ANewPeriodBuildsThePreviousPeriodsBonesWithTheRequest)
{
	m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_HITBOX | BONE_NEEDED_FOR_ATTACHMENT, 15.0f);
	m_pEntity->m_CachedBones[1] = kSentinel;
	// This is a static call that starts a new period without touching the entity's matrices, so
	// the sentinel is still in bone 1 when the next setup runs.
	CBoneAccess::InvalidateBoneCaches();
	EXPECT_FALSE(m_pEntity->BonesBuiltThisPeriod());

	// Only hitbox bones are requested, yet bone 1 is rebuilt because the mask of the previous
	// period is added to the request.
	m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_HITBOX, 15.0f);
	EXPECT_TRUE(m_pEntity->BonesBuiltThisPeriod());
	EXPECT_FLOAT_EQ(BoneX(1), 102.0f) << "last period's attachment bones are built again";
	EXPECT_EQ(m_pEntity->m_nPrevFrameBoneMask, BONE_NEEDED_FOR_HITBOX | BONE_NEEDED_FOR_ATTACHMENT);
	// The frame mask holds what was asked for in this period, without the attachment bones that
	// were carried over from the last one.
	EXPECT_EQ(m_pEntity->m_nFrameBoneMask, BONE_NEEDED_FOR_HITBOX);
}

TEST_F(BoneBuildTest, ForcingARebuildBuildsAgainInTheSamePeriod)
{
	m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_HITBOX, 15.0f);
	m_pEntity->m_CachedBones[0] = kSentinel;
	// Without this call the hitbox category would still count as readable and the sentinel would
	// survive the next setup.
	m_pEntity->ForceBoneRebuild();
	m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_HITBOX, 15.0f);
	EXPECT_FLOAT_EQ(BoneX(0), 101.0f);
}

TEST_F(BoneBuildTest, AnArrayTooSmallWarnsAndFailsButTheCacheIsBuilt)
{
	// The model has three bones, so two matrices are one too few, even though the requested mask
	// covers only bone 0.
	Matrix3x4 out[2];
	testsupport::CSpewCapture capture;
	EXPECT_FALSE(m_pEntity->SetupBones(out, 2, BONE_NEEDED_FOR_HITBOX, 15.0f));
	EXPECT_NE(capture.Text().find("SetupBones: invalid bone array size (2 - needs 3)"), std::string::npos);
	// The failure concerns only the copy to the caller. The cache was filled before it, so a
	// correct call in the same period finds the bones readable and keeps the sentinel.
	m_pEntity->m_CachedBones[0] = kSentinel;
	EXPECT_TRUE(m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_HITBOX, 15.0f));
	EXPECT_TRUE(SameMatrix(m_pEntity->m_CachedBones[0], kSentinel)) << "no rebuild in the same period";
}

TEST_F(BoneBuildTest, WithoutASequenceNothingIsBuilt)
{
	m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_HITBOX, 15.0f);
	m_pEntity->m_CachedBones[0] = kSentinel;
	// Forcing a rebuild rules out the cache as the reason bone 0 stays untouched; only the missing
	// sequence is left to stop the setup.
	m_pEntity->ForceBoneRebuild();
	m_pEntity->m_nSequence = -1;
	EXPECT_FALSE(m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_ANY, 15.0f));
	EXPECT_TRUE(SameMatrix(m_pEntity->m_CachedBones[0], kSentinel));
}

TEST_F(BoneBuildTest, ASequenceOutsideTheModelPlaysTheFirst)
{
	m_pEntity->m_nSequence = 7;
	EXPECT_TRUE(m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_HITBOX, 15.0f));
	// The setup corrects the entity itself: the out-of-range number is replaced by 0 and not
	// merely ignored for this one build.
	EXPECT_EQ(m_pEntity->GetSequence(), 0);
}

TEST_F(BoneBuildTest, AStaticModelPlacesItsFirstBoneAtTheEntity)
{
	m_ModelInfo.Header(kModelA).m_nFlags = STUDIOHDR_FLAGS_STATIC_PROP;
	m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_ANY, 15.0f);
	// An animated bone 0 would be at 101. The static path takes the entity's own transform,
	// without the bone's offset of 1, and leaves the other bones unbuilt.
	EXPECT_FLOAT_EQ(BoneX(0), 100.0f);
	EXPECT_FLOAT_EQ(BoneX(1), 0.0f);
}

TEST_F(BoneBuildTest, TheExplodeEffectStretchesTheRootBonesWithAnimationAge)
{
	struct Case
	{
		float m_flAge;
		float m_flScale;
	};
	// The stretch is 1 plus ten times the age, capped at 2. Age 0.05 gives 1.5, while age 0.2
	// would give 3 and is held at 2.
	const Case cases[] = {{0.0f, 1.0f}, {0.05f, 1.5f}, {0.2f, 2.0f}, {1.0f, 2.0f}};
	for (const Case &c : cases)
	{
		m_pEntity->m_nRenderFX = 17;
		// The age is the current time less the animation time, so dating the animation back sets
		// the age without moving the clock.
		m_pEntity->m_flAnimTime = m_Globals.m_flCurTime - c.m_flAge;
		Matrix3x4 m;
		SetIdentityMatrix3x4(m);
		m_pEntity->ApplyBoneMatrixTransform(m);
		EXPECT_NEAR(m[1][1], c.m_flScale, 1e-4f) << "age " << c.m_flAge;
		EXPECT_FLOAT_EQ(m[0][0], 1.0f) << "only the second column";
	}
}

TEST_F(BoneBuildTest, TheWidthScaleScalesTheFirstTwoRows)
{
	m_pEntity->m_flModelWidthScale = 0.5f;
	Matrix3x4 m;
	SetIdentityMatrix3x4(m);
	m_pEntity->ApplyBoneMatrixTransform(m);
	EXPECT_FLOAT_EQ(m[0][0], 0.5f);
	EXPECT_FLOAT_EQ(m[1][1], 0.5f);
	// The third row carries height, so the model becomes narrower but not shorter.
	EXPECT_FLOAT_EQ(m[2][2], 1.0f);
}

TEST_F(BoneBuildTest, ASavedRagdollPoseBlendsOutOverAFifthOfASecond)
{
	struct Case
	{
		float m_flAge;
		float m_flExpectedX; // bone 0: ragdoll at x 11, animation at x 1
		bool m_bActiveAfter;
	};
	// The ragdoll's weight falls from 1 to 0 over 0.2 seconds. At age 0.1 the two poses count half
	// each: 0.5 * 11 + 0.5 * 1 = 6, plus the entity's 100 gives 106. At exactly 0.2 the weight is
	// 0 but the pose is still active; it is dropped only once the age is past that.
	const Case cases[] = {{0.0f, 111.0f, true}, {0.1f, 106.0f, true}, {0.2f, 101.0f, true}, {0.25f, 101.0f, false}};
	for (const Case &c : cases)
	{
		Vector pos[3] = {Vector(11, 0, 0), Vector(12, 0, 0), Vector(13, 0, 0)};
		Quaternion q[3] = {Quaternion(0, 0, 0, 1), Quaternion(0, 0, 0, 1), Quaternion(0, 0, 0, 1)};
		// Saving again makes the pose active again, so each case starts afresh with its own age.
		m_pEntity->SaveRagdollPose(pos, q, 3, m_Globals.m_flCurTime - c.m_flAge);
		// The cases share one bone period, so without a forced rebuild the later ones would read
		// the first case's bones.
		m_pEntity->ForceBoneRebuild();
		m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_HITBOX, m_Globals.m_flCurTime);
		EXPECT_NEAR(BoneX(0), c.m_flExpectedX, 1e-3f) << "age " << c.m_flAge;
		EXPECT_EQ(m_pEntity->m_pSavedRagdollPose->m_bActive, c.m_bActiveAfter) << "age " << c.m_flAge;
	}
}

TEST_F(BoneBuildTest, CopyingACachedBoneChecksTheBoneNumber)
{
	m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_ANY, 15.0f);
	// Bone 3 is the first number past the end; the others lie below the range and far above it. A
	// refused copy must leave the caller's matrix as it was.
	const int bones[] = {-1, 3, 200, 1 << 20};
	for (int bone : bones)
	{
		Matrix3x4 out = kSentinel;
		EXPECT_FALSE(m_pEntity->CopyCachedBone(bone, out)) << bone;
		EXPECT_TRUE(SameMatrix(out, kSentinel)) << bone;
	}
	Matrix3x4 out;
	ASSERT_TRUE(m_pEntity->CopyCachedBone(2, out));
	EXPECT_FLOAT_EQ(out[0][3], 103.0f);
}

TEST_F(BoneBuildTest, HitboxBonesAreCachedForATenthOfASecond)
{
	// No setup comes first: asking for the cache builds the hitbox bones itself.
	CBoneCache *pFirst = m_pEntity->GetBoneCache();
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pFirst->CachedMatrix(0), nullptr);
	EXPECT_FLOAT_EQ((*pFirst->CachedMatrix(0))[0][3], 101.0f);
	m_pEntity->SetAbsOrigin(Vector(200, 0, 0));
	// The entity has moved and the bone period is over, so only the age of the hitbox cache can
	// keep the old position in use.
	CBoneAccess::InvalidateBoneCaches();
	m_Globals.m_flCurTime += 0.05f;
	EXPECT_FLOAT_EQ((*m_pEntity->GetBoneCache()->CachedMatrix(0))[0][3], 101.0f) << "still fresh";
	// The cache is now 0.15 seconds old, past its limit of 0.1, and picks up the move to x 200.
	m_Globals.m_flCurTime += 0.1f;
	EXPECT_FLOAT_EQ((*m_pEntity->GetBoneCache()->CachedMatrix(0))[0][3], 201.0f) << "refreshed";
}

TEST_F(BoneBuildTest, BoneMatricesOutsideTheModelLeaveTheOutputAlone)
{
	const Vector unset(-7.0f, -7.0f, -7.0f);
	// Neither getter is preceded by a setup, so for the valid bones 0 and 1 they have to bring the
	// bones up to date themselves.
	const std::pair<int, bool> cases[] = {{-1, false}, {3, false}, {0, true}, {1, true}};
	for (const auto &[bone, bWritten] : cases)
	{
		Matrix3x4 out = kSentinel;
		m_pEntity->GetBoneMatrix(bone, out);
		EXPECT_EQ(!SameMatrix(out, kSentinel), bWritten) << bone;
		Vector origin = unset;
		QAngle angles;
		m_pEntity->GetBonePosition(bone, origin, angles);
		EXPECT_EQ(origin != unset, bWritten) << bone;
	}
}

TEST_F(BoneBuildTest, ASetupOutsideTheAllowedPhasesIsReportedOnceASecond)
{
	// The report time is static and outlives a test, so it is reset to keep an earlier report from
	// silencing the first step.
	CBoneAccess::ResetReportClock();
	CBoneAccess::SetBoneAccessAllowed(false, true);
	SetDeveloperLevel(1);
	struct Step
	{
		float m_flRealTime;
		bool m_bReported;
	};
	// The second is counted from the last report and not from the last attempt. The setup at 101.0
	// comes only 0.5 after the silent one at 100.5, but a full second after the report at 100.0,
	// so it reports again.
	const Step steps[] = {{100.0f, true}, {100.5f, false}, {101.0f, true}, {101.2f, false}};
	for (const Step &step : steps)
	{
		m_Globals.m_flRealTime = step.m_flRealTime;
		// A new capture for each step keeps an earlier step's report out of the search.
		testsupport::CSpewCapture capture;
		EXPECT_TRUE(m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_HITBOX, 15.0f)) << "never refused";
		const bool bReported = capture.Text().find("*** ERROR: Bone access not allowed (entity 1:") != std::string::npos;
		EXPECT_EQ(bReported, step.m_bReported) << step.m_flRealTime;
	}
	SetDeveloperLevel(0);
}

TEST(BoneAccessTest, PushAndPopKeepPermissionsAndAnEmptyStackIsHarmless)
{
	CBoneAccess::SetBoneAccessAllowed(true, false);
	CBoneAccess::PushBoneAccess(true, true);
	EXPECT_TRUE(CBoneAccess::IsAccessAllowed(true));
	CBoneAccess::PopBoneAccess();
	EXPECT_FALSE(CBoneAccess::IsAccessAllowed(true));
	EXPECT_TRUE(CBoneAccess::IsAccessAllowed(false));
	// The stack is already empty here. The extra pop leaves the depth at 0 and the permissions as
	// they were.
	CBoneAccess::PopBoneAccess();
	EXPECT_EQ(CBoneAccess::StackDepth(), 0);
	EXPECT_TRUE(CBoneAccess::IsNormalAccessAllowed());
	// The permissions are static and outlive the test, so both are closed again at the end.
	CBoneAccess::SetBoneAccessAllowed(false, false);
}
} // namespace bonesetuptest
