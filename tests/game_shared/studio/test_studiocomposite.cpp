// Composite models: a model with included models answers through the merged
// lists, and AppendModel merges sequences by label (the first one wins unless
// it is a placeholder), bones by name with a warning for disagreeing parents,
// attachments, pose parameters, nodes and autoplay locks.
#include "fakestudiomodelservice.h"
#include "game_shared/studio/studiomodelimage.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// The root model: bones root > pelvis > spine, its own "idle" (a placeholder)
// and "run", and two includes.
CStudioImage BuildRoot()
{
	// The include order matters: the first include becomes group 1 and the second group 2, and the
	// earlier one wins when labels clash.
	CStudioImageBuilder builder("characters/root.mdl");
	builder.AddBone("root", -1);
	builder.AddBone("pelvis", 0);
	builder.AddBone("spine", 1);
	builder.AddAnimation("idle_anim", 2);
	builder.AddAnimation("run_anim", 2);
	builder.AddSequence("idle", {0}, 1, 1, STUDIO_PLACEHOLDER);
	builder.AddSequence("run", {1});
	builder.AddAttachment("chest", 2);
	builder.AddNode("stand");
	builder.AddIKChain("leg", {0, 1, 2});
	builder.AddAutoplayLock(0);
	builder.SetActivityListVersion(5);
	builder.AddInclude("", "anims/first.mdl");
	builder.AddInclude("", "anims/second.mdl");
	return builder.Build();
}

// An included model: "spine" hangs from "root" here, not from "pelvis";
// "tail" is not a bone of the root model.
CStudioImage BuildFirst()
{
	CStudioImageBuilder builder("anims/first.mdl");
	// The capitals here, in "IDLE" and in "CHEST" are deliberate: names have to match the root
	// model's without regard to case.
	builder.AddBone("ROOT", -1);
	builder.AddBone("spine", 0);
	builder.AddBone("tail", 0);
	builder.AddAnimation("idle_anim", 2);
	builder.AddAnimation("wave_anim", 2);
	builder.AddPoseParameter("aim_yaw", -45.0f, 45.0f);
	const int nIdle = builder.AddSequence("IDLE", {0}, 1, 1, STUDIO_SEQ_AUTOPLAY);
	const int nWave = builder.AddSequence("wave", {1});
	builder.SetSequencePoseParameter(nWave, 0, 0, -45.0f, 45.0f);
	// Both numbers are this model's own. After merging, the layer has to be translated, because
	// wave is sequence 1 here but 2 in the merged list.
	builder.AddAutoLayer(nWave, nIdle);
	// Hangs from the tail, which the root model does not have, so it is the attachment that the
	// merge has to drop.
	builder.AddAttachment("tail_tip", 2);
	builder.AddAttachment("CHEST", 1);
	builder.AddAttachment("hand", 1);
	builder.AddNode("stand");
	builder.AddNode("crouch");
	// Node numbers start at 1, so wave enters at "crouch" and leaves at "stand".
	builder.SetSequenceNodes(nWave, 2, 1);
	// Has the root's chain name but other bones. The two chains count as one by name, and so do
	// the locks that refer to them.
	builder.AddIKChain("leg", {0, 1, 1});
	builder.AddIKChain("arm", {0, 1, 1});
	builder.AddAutoplayLock(0);
	builder.AddAutoplayLock(1);
	builder.SetActivityListVersion(3);
	return builder.Build();
}

// A second included model, also with "idle" and "wave"; it includes the root
// model back, which must not loop.
CStudioImage BuildSecond()
{
	CStudioImageBuilder builder("anims/second.mdl");
	builder.AddBone("root", -1);
	builder.AddAnimation("wave_anim", 2);
	builder.AddSequence("idle", {0});
	builder.AddSequence("wave", {0});
	builder.AddSequence("jump", {0}, 1, 1, STUDIO_SEQ_AUTOPLAY);
	builder.SetActivityListVersion(4);
	builder.AddInclude("", "characters/root.mdl");
	return builder.Build();
}

// Registers the three models and merges them anew for each test, so a test may change attachments
// or versions without affecting the next.
class StudioComposite : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pRoot = m_Service.AddModel("characters/root.mdl", BuildRoot());
		m_pFirst = m_Service.AddModel("anims/first.mdl", BuildFirst());
		m_pSecond = m_Service.AddModel("anims/second.mdl", BuildSecond());
		// The images are checked before merging, so a badly built image stops the test here
		// instead of showing up as a wrong merge result.
		for (StudioHeader_t *pHeader : {m_pRoot, m_pFirst, m_pSecond})
			ASSERT_EQ(ValidateStudioImage(pHeader, m_Service.ImageSize(pHeader)), "") << pHeader->ModelName();
		// Capturing starts just before the merge, so m_Spew holds the merge's messages and nothing
		// from building or checking the images.
		testsupport::CSpewCapture spew;
		m_pComposite = &m_Service.BuildComposite("characters/root.mdl");
		m_Spew = spew.Text();
	}

	CFakeStudioModelService m_Service;
	StudioHeader_t *m_pRoot = nullptr;
	StudioHeader_t *m_pFirst = nullptr;
	StudioHeader_t *m_pSecond = nullptr;
	StudioComposite_t *m_pComposite = nullptr;
	std::string m_Spew;
};

TEST_F(StudioComposite, IncludedModelsBecomeGroupsDepthFirstAndOnce)
{
	// Group 0 is the root model itself. The second include names the root again, but a model that
	// is already a group is not added twice, so the count stays at 3.
	ASSERT_EQ(m_pComposite->m_Groups.Count(), 3);
	EXPECT_EQ(m_pComposite->m_Groups[1].m_hModel, m_Service.HandleOf("anims/first.mdl"));
	EXPECT_EQ(m_pComposite->m_Groups[2].m_hModel, m_Service.HandleOf("anims/second.mdl"));
}

TEST_F(StudioComposite, SequencesMergeByLabelThePlaceholderGivingWay)
{
	struct Case
	{
		const char *m_pszLabel;
		int m_nGroup;
		int m_nIndex;
	};
	// idle: the root's placeholder is replaced by the first include's; the
	// second include's idle and wave come later and lose.
	const Case cases[] = {{"IDLE", 1, 0}, {"run", 0, 1}, {"wave", 1, 1}, {"jump", 2, 2}};
	// Two of the root's own, plus wave and jump. Idle keeps the place of the root's placeholder,
	// but its record, and so the spelling "IDLE", comes from the first include.
	ASSERT_EQ(m_pRoot->SequenceCount(), 4);
	for (int s = 0; s < 4; ++s)
	{
		EXPECT_STREQ(m_pRoot->SequenceDesc(s).Label(), cases[s].m_pszLabel);
		EXPECT_EQ(m_pComposite->m_Sequences[s].m_nGroup, cases[s].m_nGroup) << s;
		EXPECT_EQ(m_pComposite->m_Sequences[s].m_nIndex, cases[s].m_nIndex) << s;
	}
	// Compares addresses to show that a number outside the list gives the very record of sequence
	// 0, not a copy or an empty one.
	EXPECT_EQ(&m_pRoot->SequenceDesc(17), &m_pRoot->SequenceDesc(0));
	EXPECT_EQ(&m_pRoot->SequenceDesc(-1), &m_pRoot->SequenceDesc(0));
	// Sequences that lost still get an entry, pointing at the winner: the second include's idle
	// maps to 0 and its wave to 2. Only jump, at 3, is its own.
	const CUtlVector<int> &secondMap = m_pComposite->m_Groups[2].m_MasterSequenceMap;
	ASSERT_EQ(secondMap.Count(), 3);
	EXPECT_EQ(secondMap[0], 0);
	EXPECT_EQ(secondMap[1], 2);
	EXPECT_EQ(secondMap[2], 3);
}

TEST_F(StudioComposite, RemapsGoThroughTheSequencesGroup)
{
	// Merged sequence 2 is number 1 of the first include, so the numbers passed below are that
	// model's own and the results are the root's.
	const int nWave = 2;
	EXPECT_EQ(m_pRoot->RelativeAnimation(nWave, 0), 0) << "idle_anim merged with the root's";
	EXPECT_EQ(m_pRoot->RelativeAnimation(nWave, 1), 2) << "wave_anim appended";
	// An animation number outside the member's list answers 0, whereas bones and pose parameters
	// without a match answer -1.
	EXPECT_EQ(m_pRoot->RelativeAnimation(nWave, 9), 0);
	EXPECT_EQ(m_pRoot->RelativeSequence(nWave, 0), 0) << "the layer's idle is merged sequence 0";
	EXPECT_EQ(m_pRoot->RemapSequenceBone(nWave, 0), 0);
	EXPECT_EQ(m_pRoot->RemapSequenceBone(nWave, 1), 2);
	EXPECT_EQ(m_pRoot->RemapSequenceBone(nWave, 2), -1) << "tail has no root bone";
	EXPECT_EQ(m_pRoot->RemapSequenceBone(nWave, -1), -1);
	// Animation 2 is the appended wave_anim, so the bone is again read in the first include's
	// numbering, where 1 is the spine.
	EXPECT_EQ(m_pRoot->RemapAnimationBone(2, 1), 2);
	EXPECT_EQ(m_pRoot->SharedPoseParameter(nWave, 0), 0);
	EXPECT_EQ(m_pRoot->SharedPoseParameter(nWave, 1), -1);
	EXPECT_STREQ(m_pRoot->PoseParameterDesc(0).Name(), "aim_yaw");
	EXPECT_EQ(m_pRoot->AnimationCount(), 3);
	EXPECT_STREQ(m_pRoot->AnimationDesc(2).Name(), "wave_anim");
}

TEST_F(StudioComposite, BonesMatchByNameAndDisagreeingParentsWarn)
{
	// The two maps run in opposite directions. m_BoneMap goes from a root bone to the member's
	// bone: pelvis has none, and spine, 2, is the member's 1. m_MasterBoneMap goes from the member
	// to the root, where tail has no bone.
	const StudioCompositeGroup_t &first = m_pComposite->m_Groups[1];
	ASSERT_EQ(first.m_BoneMap.Count(), 3);
	EXPECT_EQ(first.m_BoneMap[0], 0);
	EXPECT_EQ(first.m_BoneMap[1], -1);
	EXPECT_EQ(first.m_BoneMap[2], 1);
	ASSERT_EQ(first.m_MasterBoneMap.Count(), 3);
	EXPECT_EQ(first.m_MasterBoneMap[2], -1);
	// The spine hangs from pelvis in the root model and from root in the include. The bones are
	// still matched; the disagreement costs one warning, spelled as in this string.
	EXPECT_EQ(testsupport::CountOf(m_Spew, "characters/root.mdl/anims/first.mdl : missmatched parent bones on \"spine\"\n"), 1)
		<< m_Spew;
	EXPECT_EQ(testsupport::CountOf(m_Spew, "missmatched"), 1) << m_Spew;
	EXPECT_EQ(m_pRoot->m_nBones, 3) << "included models add no bones";
}

TEST_F(StudioComposite, AttachmentsWithoutARootBoneAreDroppedAndKeptOnesMarkTheirChain)
{
	ASSERT_EQ(m_pRoot->AttachmentCount(), 2);
	EXPECT_STREQ(m_pRoot->AttachmentDesc(0).Name(), "chest");
	EXPECT_STREQ(m_pRoot->AttachmentDesc(1).Name(), "hand");
	EXPECT_EQ(m_pRoot->AttachmentBone(1), 2) << "the first include's spine is the root's bone 2";
	const CUtlVector<int> &map = m_pComposite->m_Groups[1].m_MasterAttachmentMap;
	ASSERT_EQ(map.Count(), 3);
	EXPECT_EQ(map[1], 0) << "CHEST merges with chest";
	EXPECT_EQ(map[2], 1);
	// Both kept attachments sit on bone 2. The flag also goes to its parents, 1 and 0, since their
	// matrices are needed to place it.
	for (int b = 0; b < 3; ++b)
		EXPECT_TRUE(m_pRoot->Bone(b).m_nFlags & BONE_NEEDED_FOR_ATTACHMENT) << b;
	EXPECT_STREQ(m_pRoot->AttachmentDesc(2).Name(), "");
	EXPECT_EQ(m_pRoot->AttachmentBone(-1), 0);
}

TEST_F(StudioComposite, SetAttachmentBoneWritesTheMembersBone)
{
	// The bone is given in the root's numbering but stored in the first include's record, number 2
	// there, after translation. Reading it back translates the other way.
	m_pRoot->SetAttachmentBone(1, 0);
	EXPECT_EQ(m_pFirst->OwnAttachment(2).m_nBone, 0);
	EXPECT_EQ(m_pRoot->AttachmentBone(1), 0);
	m_pRoot->SetAttachmentBone(1, 1); // the root's pelvis has no bone in the include
	EXPECT_EQ(m_pFirst->OwnAttachment(2).m_nBone, -1);
	EXPECT_EQ(m_pRoot->AttachmentBone(1), 0) << "-1 reads as bone 0";
	// Attachment 5 and bone 99 do not exist, so neither call may write. The root's chest still has
	// bone 2.
	m_pRoot->SetAttachmentBone(5, 0);
	m_pRoot->SetAttachmentBone(0, 99);
	EXPECT_EQ(m_pRoot->OwnAttachment(0).m_nBone, 2);
}

TEST_F(StudioComposite, NodesMergeByNameAndUnknownNodesAreInvalid)
{
	ASSERT_EQ(m_pRoot->NodeCount(), 2);
	struct Case
	{
		int m_nNode;
		const char *m_pszName;
	};
	// Node numbers start at 1 and two nodes remain after merging, so 0, 3 and negative numbers get
	// the fixed name.
	const Case cases[] = {{1, "stand"}, {2, "crouch"}, {3, "Invalid node"}, {0, "Invalid node"}, {-4, "Invalid node"}};
	for (const Case &c : cases)
		EXPECT_STREQ(m_pRoot->NodeName(c.m_nNode), c.m_pszName) << c.m_nNode;
	EXPECT_EQ(m_pRoot->SequenceEntryNode(2), 2);
	EXPECT_EQ(m_pRoot->SequenceExitNode(2), 1);
	// The run sequence was given no nodes, which reads as 0, a number that no node has.
	EXPECT_EQ(m_pRoot->SequenceEntryNode(1), 0);
	EXPECT_EQ(m_pRoot->Transition(1, 2), 2) << "a composite model goes straight to the target";
}

TEST_F(StudioComposite, AutoplayLocksMergeByChainAndAutoplaySequencesAreListed)
{
	// The root's lock and the include's first lock both mean the leg chain, so they merge. The
	// include's second lock adds the arm as chain 1.
	ASSERT_EQ(m_pRoot->AutoplayLockCount(), 2);
	EXPECT_EQ(m_pRoot->AutoplayLock(0).m_nChain, 0);
	EXPECT_EQ(m_pRoot->AutoplayLock(1).m_nChain, 1);
	EXPECT_EQ(m_pRoot->AutoplayLock(2).m_nChain, 0);
	// Idle counts because the winning record carries the autoplay flag, which the root's
	// placeholder lacks. The other is jump, at merged number 3.
	ASSERT_EQ(m_pComposite->m_AutoplaySequences.Count(), 2);
	EXPECT_EQ(m_pComposite->m_AutoplaySequences[0], 0);
	EXPECT_EQ(m_pComposite->m_AutoplaySequences[1], 3);
	unsigned short list[2] = {};
	EXPECT_EQ(m_pRoot->ListAutoplaySequences(list, 2), 2);
	EXPECT_EQ(list[1], 3);
	EXPECT_EQ(m_pRoot->AutoplaySequenceCount(), 2);
}

TEST_F(StudioComposite, TheActivityVersionIsTheOldestAmongItsMembers)
{
	// The members hold 5, 3 and 4, so the answer is 3. Storing then writes the new number into
	// each member's header, which is why the next reading is 8.
	EXPECT_EQ(m_pRoot->LoadedActivityVersion(), 3);
	m_pRoot->StoreActivityVersion(8);
	for (const StudioHeader_t *pHeader : {m_pRoot, m_pFirst, m_pSecond})
		EXPECT_EQ(pHeader->m_nActivityListVersion, 8) << pHeader->ModelName();
	EXPECT_EQ(m_pRoot->LoadedActivityVersion(), 8);
}

TEST(StudioCompositeStandalone, AModelWhoseServiceHasNoCompositeAnswersFromItsOwnRecords)
{
	// No composite is built here, so the two includes that the root names have no effect: it has
	// its own idle and run, and bone numbers pass through unchanged.
	CFakeStudioModelService service;
	StudioHeader_t *pRoot = service.AddModel("characters/root.mdl", BuildRoot());
	EXPECT_EQ(pRoot->Composite(), nullptr);
	EXPECT_EQ(pRoot->SequenceCount(), 2);
	EXPECT_EQ(pRoot->RemapSequenceBone(1, 2), 2);
}

TEST(StudioCompositeMissing, AnIncludeThatCannotBeFoundIsSkippedSilently)
{
	CFakeStudioModelService service;
	service.AddModel("characters/root.mdl", BuildRoot());
	testsupport::CSpewCapture spew;
	const StudioComposite_t &composite = service.BuildComposite("characters/root.mdl");
	// The root is the only group, and its placeholder idle stays in the list because no other
	// model offers a replacement.
	EXPECT_EQ(composite.m_Groups.Count(), 1);
	EXPECT_EQ(composite.m_Sequences.Count(), 2);
	EXPECT_EQ(spew.Text(), "");
}
} // namespace
