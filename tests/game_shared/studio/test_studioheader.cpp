// The model accessors of a model that includes nothing: its own records by
// number, every remap answering its argument, and neutral answers for numbers
// outside their arrays, negative ones included.
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiomodelimage.h"
#include "studioimagebuilder.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Three bones, two animations, a 2 x 1 "walk" grid, events, a layer, two
// nodes, a pose parameter, an attachment and a hitbox set.
CStudioImage BuildWalker()
{
	// Records are numbered in the order they are added, from 0. The tests below rely on these
	// numbers: bones 0 to 2, animations 0 and 1, then idle as sequence 0 and walk as sequence 1.
	CStudioImageBuilder builder("walker");
	builder.AddBone("root", -1);
	builder.AddBone("pelvis", 0);
	builder.AddBone("Spine", 1);
	builder.AddAnimation("walk_left", 10);
	builder.AddAnimation("walk_right", 20);
	builder.AddPoseParameter("move_x", -1.0f, 1.0f);
	// Idle carries the autoplay flag and walk does not, so the autoplay list has exactly one
	// entry, sequence 0.
	const int nIdle = builder.AddSequence("idle", {0}, 1, 1, STUDIO_LOOPING | STUDIO_SEQ_AUTOPLAY, "ACT_IDLE");
	// A grid of 2 x 1 holding animations 0 and 1: column 0 is walk_left, column 1 is walk_right.
	const int nWalk = builder.AddSequence("walk", {0, 1}, 2, 1, STUDIO_LOOPING, "ACT_WALK");
	builder.SetSequencePoseParameter(nWalk, 0, 0, -1.0f, 1.0f);
	builder.AddEvent(nWalk, 0.5f, 5001, "footstep");
	// Idle must exist before this line, because the layer stores its sequence number, 0.
	builder.AddAutoLayer(nWalk, nIdle);
	builder.AddNode("standing");
	builder.AddNode("moving");
	// Node numbers start at 1 and 0 stands for no node. From node 1 towards node 2 the next node
	// is 2, and the reverse way it is 1; the remaining pairs stay unset.
	builder.SetTransition(1, 2, 2);
	builder.SetTransition(2, 1, 1);
	builder.SetSequenceNodes(nWalk, 1, 2);
	builder.AddAttachment("head", 2);
	const int nSet = builder.AddHitboxSet("default");
	builder.AddHitbox(nSet, 2, 1);
	builder.SetActivityListVersion(7);
	return builder.Build();
}

class StudioHeader : public ::testing::Test
{
protected:
	// The validator answers an empty string for a well-formed image. A fatal failure in SetUp
	// keeps the test body from running, so the accessors are not tried on an image that was
	// refused.
	void SetUp() override { ASSERT_EQ(ValidateStudioImage(m_Image.Data(), m_Image.Size()), ""); }
	// Must stay declared before m_Header: members are initialised in declaration order, and the
	// reference points into this image.
	CStudioImage m_Image = BuildWalker();
	StudioHeader_t &m_Header = m_Image.Header();
};

TEST_F(StudioHeader, OwnRecordsByNumber)
{
	EXPECT_STREQ(m_Header.ModelName(), "walker");
	EXPECT_STREQ(m_Header.Bone(2).Name(), "Spine");
	EXPECT_EQ(m_Header.Bone(2).m_nParent, 1);
	EXPECT_EQ(m_Header.SequenceCount(), 2);
	EXPECT_STREQ(m_Header.SequenceDesc(1).Label(), "walk");
	EXPECT_STREQ(m_Header.SequenceDesc(1).ActivityName(), "ACT_WALK");
	EXPECT_STREQ(m_Header.SequenceDesc(1).Event(0).m_szOptions, "footstep");
	EXPECT_EQ(m_Header.SequenceDesc(1).AutoLayer(0).m_nSequence, 0);
	// A record finds its way back to the header it belongs to. Comparing addresses shows it is
	// this very header and not an equal copy.
	EXPECT_EQ(&m_Header.SequenceDesc(1).Header(), &m_Header);
	EXPECT_EQ(m_Header.AnimationCount(), 2);
	EXPECT_STREQ(m_Header.AnimationDesc(1).Name(), "walk_right");
	EXPECT_EQ(m_Header.AnimationDesc(1).m_nFrames, 20);
	EXPECT_EQ(&m_Header.AnimationDesc(1).Header(), &m_Header);
	EXPECT_STREQ(m_Header.PoseParameterDesc(0).Name(), "move_x");
	EXPECT_STREQ(m_Header.AttachmentDesc(0).Name(), "head");
	EXPECT_STREQ(m_Header.HitboxSet(0).Name(), "default");
	EXPECT_EQ(m_Header.HitboxSet(0).Hitbox(0).m_nGroup, 1);
	EXPECT_STREQ(m_Header.SurfacePropName(), "default");
	EXPECT_EQ(m_Header.Composite(), nullptr);
}

TEST_F(StudioHeader, BoneNameOrderListsBonesByCaseInsensitiveName)
{
	// Ignoring case matters here: in plain byte order the capital S would put Spine ahead of
	// pelvis and root.
	EXPECT_EQ(m_Header.BoneInNameOrder(0), 1); // pelvis
	EXPECT_EQ(m_Header.BoneInNameOrder(1), 0); // root
	EXPECT_EQ(m_Header.BoneInNameOrder(2), 2); // Spine
	// Numbers outside the three bones give -1, which cannot be mistaken for a bone; 0 would mean
	// root.
	EXPECT_EQ(m_Header.BoneInNameOrder(3), -1);
	EXPECT_EQ(m_Header.BoneInNameOrder(-1), -1);
}

TEST_F(StudioHeader, WithoutIncludesEveryRemapAnswersItsArgument)
{
	// 5 and -3 name no record of this model, yet they come back unchanged: without includes the
	// remaps do not check the range.
	for (int n : {0, 1, 5, -3})
	{
		EXPECT_EQ(m_Header.RelativeAnimation(1, n), n);
		EXPECT_EQ(m_Header.RelativeSequence(1, n), n);
		EXPECT_EQ(m_Header.RemapSequenceBone(1, n), n);
		EXPECT_EQ(m_Header.RemapAnimationBone(1, n), n);
	}
	// Pose parameters differ from the remaps above. The model has one, so 0 answers itself while 1
	// gives -1 instead of being passed through.
	EXPECT_EQ(m_Header.SharedPoseParameter(1, 0), 0);
	EXPECT_EQ(m_Header.SharedPoseParameter(1, 1), -1);
	EXPECT_EQ(m_Header.AttachmentBone(0), 2);
}

TEST_F(StudioHeader, SequenceAndAnimationNumbersOutsideTheirListsReadRecordZero)
{
	// Both lists hold two records, so 2 is the first number past the end. Addresses are compared,
	// so the answer has to be record zero itself.
	for (int n : {-1, 2, 1000, -100000})
	{
		EXPECT_EQ(&m_Header.SequenceDesc(n), &m_Header.SequenceDesc(0)) << n;
		EXPECT_EQ(&m_Header.AnimationDesc(n), &m_Header.AnimationDesc(0)) << n;
	}
}

TEST_F(StudioHeader, OtherNumbersOutsideTheirArraysAnswerNeutrally)
{
	const StudioSequence_t &walk = m_Header.SequenceDesc(1);
	// The walker has one attachment, pose parameter, hitbox set, hitbox, event and layer, so 1 is
	// the first number past each of those. It has no body parts, autoplay locks or IK chains, so
	// there every number is outside.
	for (int n : {-1, 1, 7, -7})
	{
		EXPECT_STREQ(m_Header.AttachmentDesc(n).Name(), "") << n;
		EXPECT_EQ(m_Header.AttachmentBone(n), 0) << n;
		EXPECT_STREQ(m_Header.PoseParameterDesc(n).Name(), "") << n;
		EXPECT_EQ(m_Header.HitboxSet(n).m_nHitboxes, 0) << n;
		EXPECT_EQ(m_Header.HitboxSet(0).Hitbox(n).m_nBone, 0) << n;
		EXPECT_EQ(m_Header.BodyPart(n).m_nModels, 0) << n;
		// Accessors are chained on a neutral record here: a missing body part must still hand out
		// a model, and that model an eyeball, with nothing but zeros behind them.
		EXPECT_EQ(m_Header.BodyPart(n).Model(0).Eyeball(0).m_nBone, 0) << n;
		EXPECT_EQ(walk.Event(n).m_nEvent, 0) << n;
		EXPECT_STREQ(walk.Event(n).Name(), "") << n;
		EXPECT_EQ(walk.AutoLayer(n).m_nSequence, 0) << n;
		EXPECT_EQ(m_Header.AutoplayLock(n).m_nChain, 0) << n;
		EXPECT_EQ(m_Header.IKChain(n).Link(0).m_nBone, 0) << n;
	}
	// The neutral bone is all zeros, so its parent reads 0 and not the -1 of a real root bone.
	EXPECT_EQ(m_Header.Bone(-1).m_nParent, 0);
	EXPECT_STREQ(m_Header.Bone(3).Name(), "");
	EXPECT_EQ(m_Header.SharedPoseParameter(1, 2), -1);
	EXPECT_EQ(m_Header.SharedPoseParameter(1, -1), -1);
}

TEST_F(StudioHeader, TheBlendGridClampsEachNumberIntoTheGrid)
{
	const StudioSequence_t &walk = m_Header.SequenceDesc(1);
	struct Case
	{
		int x;
		int y;
		int m_nAnim;
	};
	// Each axis is clamped by itself. With a 2 x 1 grid, (5, 7) becomes (1, 0) and gives animation
	// 1, while (-2, 0) becomes (0, 0) and gives animation 0.
	const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {5, 7, 1}, {-2, 0, 0}, {1, -4, 1}};
	for (const Case &c : cases)
		EXPECT_EQ(walk.Anim(c.x, c.y), c.m_nAnim) << c.x << "," << c.y;
	EXPECT_EQ(m_Header.SequenceDesc(0).Anim(5, 7), 0) << "a 1 x 1 grid has one entry";
	EXPECT_EQ(walk.GroupSize(0), 2);
	EXPECT_EQ(walk.GroupSize(1), 1);
}

TEST_F(StudioHeader, BoneWeightsCoverTheModelsBones)
{
	const StudioSequence_t &walk = m_Header.SequenceDesc(1);
	EXPECT_EQ(walk.Weight(0), 1.0f);
	EXPECT_EQ(walk.Weight(2), 1.0f);
	// Weights exist for bones 0 to 2; numbers on either side read 0 rather than a neighbouring
	// value.
	EXPECT_EQ(walk.Weight(3), 0.0f);
	EXPECT_EQ(walk.Weight(-1), 0.0f);
	EXPECT_EQ(walk.PoseKey(0, 0), 0.0f) << "no pose keys";
	// Missing key values give a null pointer, not an empty string as missing names do, so callers
	// have to test for null.
	EXPECT_EQ(walk.KeyValueText(), nullptr);
}

TEST_F(StudioHeader, NodesNamesAndTransitions)
{
	EXPECT_EQ(m_Header.NodeCount(), 2);
	EXPECT_STREQ(m_Header.NodeName(1), "standing");
	EXPECT_STREQ(m_Header.NodeName(2), "moving");
	// With two nodes counted from 1, both 0 and 3 are outside and get the fixed text.
	for (int n : {0, 3, -1})
		EXPECT_STREQ(m_Header.NodeName(n), "Invalid node") << n;
	EXPECT_EQ(m_Header.SequenceEntryNode(1), 1);
	EXPECT_EQ(m_Header.SequenceExitNode(1), 2);
	// Idle was given no nodes, so its entry node is 0.
	EXPECT_EQ(m_Header.SequenceEntryNode(0), 0);
	struct Case
	{
		int m_nFrom;
		int m_nTo;
		int m_nNext;
	};
	// The first two rows are the transitions the builder set. 1 to 1 lies inside the table but was
	// left unset; the last three rows use a node outside 1 to 2. All four answer 0.
	const Case cases[] = {{1, 2, 2}, {2, 1, 1}, {1, 1, 0}, {0, 1, 0}, {3, 1, 0}, {1, -1, 0}};
	for (const Case &c : cases)
		EXPECT_EQ(m_Header.Transition(c.m_nFrom, c.m_nTo), c.m_nNext) << c.m_nFrom << " -> " << c.m_nTo;
}

TEST_F(StudioHeader, AutoplaySequencesAreListedInOrder)
{
	EXPECT_EQ(m_Header.AutoplaySequenceCount(), 1);
	unsigned short list[4] = {};
	EXPECT_EQ(m_Header.ListAutoplaySequences(list, 4), 1);
	EXPECT_EQ(list[0], 0);
	// The second argument is the room in the list. With no room the answer is 0, although the
	// model has one autoplay sequence, so the result counts entries listed and not entries that
	// exist.
	EXPECT_EQ(m_Header.ListAutoplaySequences(list, 0), 0);
}

TEST_F(StudioHeader, ActivityVersionAndAttachmentBoneAreWrittenInPlace)
{
	EXPECT_EQ(m_Header.LoadedActivityVersion(), 7);
	// This writes into the image's own bytes. GoogleTest makes a new fixture for each test, so the
	// change does not reach the others.
	m_Header.StoreActivityVersion(9);
	EXPECT_EQ(m_Header.LoadedActivityVersion(), 9);
	m_Header.SetAttachmentBone(0, 1);
	EXPECT_EQ(m_Header.AttachmentBone(0), 1);
	// The model has one attachment, so 5 and -1 have no record to write to; the call must tolerate
	// them and leave the count at 1.
	m_Header.SetAttachmentBone(5, 1);
	m_Header.SetAttachmentBone(-1, 1);
	EXPECT_EQ(m_Header.AttachmentCount(), 1);
}

TEST(StudioNeutralRecord, AnAllZeroRecordReadsAsEmpty)
{
	const StudioHeader_t &neutral = StudioNeutralRecord<StudioHeader_t>();
	EXPECT_EQ(neutral.SequenceCount(), 0);
	// A header without sequences has no record zero to fall back on, so the answer must be a
	// neutral sequence, whose grid and label read as empty in turn.
	EXPECT_STREQ(neutral.SequenceDesc(3).Label(), "");
	EXPECT_EQ(neutral.SequenceDesc(3).Anim(1, 1), 0);
	EXPECT_EQ(neutral.AnimationDesc(0).AnimData(), nullptr);
	EXPECT_EQ(neutral.AnimationDesc(0).Movement(0).m_nEndFrame, 0);
	EXPECT_STREQ(neutral.NodeName(1), "Invalid node");
	EXPECT_EQ(neutral.KeyValueText(), nullptr);
}
} // namespace
