// The bone-merge cache: bones matched by name with the followed model, the
// followed entity asked only for the bones merging needs (with a warning for
// each matched bone its model does not mark for merging), the matched bones
// copied during bone setup and the mapping rebuilt when a model changes.
#include "cl_dll/animation/bonesetupfixture.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace bonesetuptest
{
namespace
{
// Builds a parent and a child from small studio models, lets the child follow the parent, and
// checks what the child's merge cache makes of the pair. Build installs both models and creates
// both entities; the tests then refresh the mapping directly or reach it through bone setup and
// alignment. The results are read from the cache's mask and merged count, from the child's cached
// bones and from the captured warning text. The expected positions rest on the parent standing at
// x 50 and on bone i lying i + 1 units along x.
constexpr const char *kMergeWarning = "Performance warning: Mark bone '";

class BoneMergeTest : public BoneSetupTest
{
protected:
	// The parent's model has bones "root" and "hand" with the flags; the child's "hand" and "gun".
	void Build(int parentRootFlags, int parentHandFlags, const std::vector<std::string> &childNames)
	{
		// All the bones carry the hitbox flag, so a hitbox bone setup includes them; the flags
		// passed in are added to the parent's bones alone.
		const int used = BONE_NEEDED_FOR_HITBOX;
		m_ModelInfo.SetImage(kModelA, BonesModel("models/parent.mdl", {used | parentRootFlags, used | parentHandFlags},
												 {"root", "hand"}));
		m_ModelInfo.SetImage(kModelB, BonesModel("models/child.mdl", {used, used}, childNames));
		m_pParent = Animated(1, kModelA);
		m_pParent->SetAbsOrigin(Vector(50, 0, 0));
		m_pChild = Animated(2, kModelB);
		m_pChild->FollowEntity(m_pParent, true);
	}

	C_BaseAnimating *m_pParent = nullptr;
	C_BaseAnimating *m_pChild = nullptr;
};
} // namespace

TEST_F(BoneMergeTest, TheFollowMaskDependsOnWhichMatchedBonesAreMarked)
{
	struct Case
	{
		const char *m_pszName;
		int m_nRootFlags;
		int m_nHandFlags;
		std::vector<std::string> m_ChildNames;
		int m_nExpectedMask;
		int m_nExpectedMerged;
		int m_nExpectedWarnings;
	};
	// A marked bone is covered by the merge mask, but an unmarked one would be left out of it, so
	// the mask widens to any bone and a warning names the bone. "HAND" matching "hand" shows that
	// case does not count.
	const Case cases[] = {
		{"no shared names", 0, 0, {"tail", "gun"}, 0, 0, 0},
		{"shared bone marked", 0, BONE_NEEDED_FOR_MERGE, {"hand", "gun"}, BONE_NEEDED_FOR_MERGE, 1, 0},
		{"shared bone unmarked", 0, 0, {"HAND", "gun"}, BONE_NEEDED_FOR_ANY, 1, 1},
		{"two shared, both unmarked", 0, 0, {"hand", "root"}, BONE_NEEDED_FOR_ANY, 2, 2},
	};
	for (const Case &c : cases)
	{
		Build(c.m_nRootFlags, c.m_nHandFlags, c.m_ChildNames);
		testsupport::CSpewCapture capture;
		m_pChild->BoneMergeCache().RefreshMapping();
		EXPECT_EQ(m_pChild->BoneMergeCache().FollowBoneSetupMask(), c.m_nExpectedMask) << c.m_pszName;
		EXPECT_EQ(m_pChild->BoneMergeCache().MergedBoneCount(), c.m_nExpectedMerged) << c.m_pszName;
		EXPECT_EQ(testsupport::CountOf(capture.Text(), kMergeWarning), c.m_nExpectedWarnings) << c.m_pszName;
		// The captured text is cumulative, so a second rebuild would double the warnings.
		m_pChild->BoneMergeCache().RefreshMapping();
		EXPECT_EQ(testsupport::CountOf(capture.Text(), kMergeWarning), c.m_nExpectedWarnings)
			<< c.m_pszName << ": no rebuild while nothing changed";
		// Frees the entities so that the next case can create numbers 1 and 2 again.
		ClientEntityList().Release();
	}
}

TEST_F(BoneMergeTest, MergedBonesTakeTheFollowedEntitysMatrices)
{
	Build(0, BONE_NEEDED_FOR_MERGE, {"gun", "hand"});
	// No output array is passed; the matrices are read from the entity's bone cache, where
	// [bone][0][3] is the x position.
	ASSERT_TRUE(m_pChild->SetupBones(nullptr, -1, BONE_NEEDED_FOR_HITBOX, 15.0f));
	EXPECT_TRUE(m_pChild->BoneMergeCache().IsMergedBone(1));
	EXPECT_FALSE(m_pChild->BoneMergeCache().IsMergedBone(0));
	EXPECT_FALSE(m_pChild->BoneMergeCache().IsMergedBone(-1));
	EXPECT_FALSE(m_pChild->BoneMergeCache().IsMergedBone(500));
	EXPECT_FLOAT_EQ(m_pChild->m_CachedBones[1][0][3], 52.0f) << "the parent's hand at x 50 + 2";
	EXPECT_FLOAT_EQ(m_pChild->m_CachedBones[0][0][3], 51.0f) << "its own bone 0 on the child's origin";
}

TEST_F(BoneMergeTest, ChangingTheChildsModelRebuildsTheMapping)
{
	Build(0, BONE_NEEDED_FOR_MERGE, {"hand", "gun"});
	m_pChild->BoneMergeCache().RefreshMapping();
	EXPECT_EQ(m_pChild->BoneMergeCache().MergedBoneCount(), 1);
	// The new model shares no bone name with the parent, so a mapping kept from the old model
	// would still count one merged bone.
	m_ModelInfo.SetImage(kModelC, BonesModel("models/other.mdl", {BONE_NEEDED_FOR_HITBOX}, {"tail"}));
	m_pChild->SetModelIndex(kModelC);
	m_pChild->BoneMergeCache().RefreshMapping();
	EXPECT_EQ(m_pChild->BoneMergeCache().MergedBoneCount(), 0);
	EXPECT_EQ(m_pChild->BoneMergeCache().FollowBoneSetupMask(), 0);
}

TEST_F(BoneMergeTest, AChildThatFollowsNothingMergesNothing)
{
	Build(0, BONE_NEEDED_FOR_MERGE, {"hand", "gun"});
	m_pChild->StopFollowingEntity();
	m_pChild->BoneMergeCache().RefreshMapping();
	EXPECT_EQ(m_pChild->BoneMergeCache().Followed(), nullptr);
	EXPECT_FALSE(m_pChild->BoneMergeCache().IsMergedBone(0));
	Vector origin;
	QAngle angles;
	EXPECT_FALSE(m_pChild->BoneMergeCache().AlignToFollowedBone(origin, angles));
}

TEST_F(BoneMergeTest, AlignmentPutsTheFirstMergedBoneOnTheFollowedOne)
{
	// Here "hand" is bone 0 of the child but bone 1 of the parent, so the two offsets differ: 50 +
	// 2 = 52 for the parent's hand, less 1 for the child's, gives 51.
	Build(0, BONE_NEEDED_FOR_MERGE, {"hand", "gun"});
	Vector origin;
	QAngle angles;
	ASSERT_TRUE(m_pChild->BoneMergeCache().AlignToFollowedBone(origin, angles));
	EXPECT_FLOAT_EQ(origin.x, 51.0f) << "parent's hand at 52 less the child's hand offset of 1";
}
} // namespace bonesetuptest
