// The check of a model image before use: a well-formed image passes, and each
// kind of damage is refused with its reason, before any model code reads it.
#include "game_shared/studio/studiomodelimage.h"
#include "studioimagepatch.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace
{
// A stream of one run: count values over count frames.
std::vector<std::int16_t> Run(std::vector<std::int16_t> values)
{
	std::vector<std::int16_t> stream;
	// The head of a run keeps the number of stored values in its low byte and the number of frames
	// covered in its high byte. Four values give 4 | (4 << 8) = 0x0404. Keep runs below 128
	// values, or the head no longer fits a signed 16-bit number.
	stream.push_back(static_cast<std::int16_t>(values.size() | (values.size() << 8)));
	stream.insert(stream.end(), values.begin(), values.end());
	return stream;
}

// Options that change the model the builder makes.
struct ModelOptions
{
	// The defaults describe a model that passes the check; a test changes one field to break one
	// rule. These bones come on top of root, spine and head, so 126 of them make 129.
	int m_nExtraBones = 0;
	// A parent has to be an earlier bone or -1. Spine is bone 1, which leaves 0 and -1 as valid
	// values.
	int m_nSpineParent = 0;
	int m_nIKSlot = 3;
	// The model has animations 0 and 1, so 2 is the first number past the list.
	int m_nGridAnimation = 1;
	int m_nLayerSequence = 0;
	int m_nPoseParameter = 0;
	// Nodes count from 1 and the model has two, so 3 is the first one outside.
	int m_nEntryNode = 1;
	int m_nChainLinks = 3;
	// The bone of the second animation record. The first record is for bone 0 and the records must
	// ascend, so only 1 and 2 are valid among the three bones.
	int m_nAnimatedBone = 1;
	// Zero means no override: the builder then writes its well-formed run.
	std::int16_t m_nStreamHead = 0;
};

CStudioImage BuildModel(const ModelOptions &options = {})
{
	CStudioImageBuilder builder("checked");
	builder.AddBone("root", -1);
	builder.AddBone("spine", options.m_nSpineParent);
	builder.AddBone("head", 1);
	for (int i = 0; i < options.m_nExtraBones; ++i)
		builder.AddBone("extra" + std::to_string(i), 0);
	std::vector<int> links = {0, 1, 2};
	// Shortens the chain when fewer than three links are asked for; a longer one would be filled
	// up with bone 2.
	links.resize(options.m_nChainLinks, 2);
	builder.AddIKChain("neck", links);
	builder.AddAnimation("still", 1);
	const int nMove = builder.AddAnimation("move", 4);
	// The first of two records in the data of animation 1. It takes bone 0, which is why the
	// second record must name a later bone.
	CStudioImageBuilder::BoneAnimInput raw;
	raw.m_nBone = 0;
	raw.m_nFlags = STUDIO_BONEANIM_PACKED_ROTATION | STUDIO_BONEANIM_PACKED_POSITION;
	raw.m_RawRotation = {0x8000, 0x8000, 0x4000};
	builder.AddBoneAnim(nMove, raw);
	CStudioImageBuilder::BoneAnimInput animated;
	animated.m_nBone = options.m_nAnimatedBone;
	animated.m_nFlags = STUDIO_BONEANIM_ROTATION_STREAMS | STUDIO_BONEANIM_POSITION_STREAMS;
	animated.m_RotationStreams[2] = Run({0, 10, 20, 30});
	// The normal stream, 0x0401 followed by 7, is one value that covers all four frames of the
	// animation. An override replaces the head and leaves a single value behind it, so the check
	// has to refuse the run for what its head claims.
	animated.m_PositionStreams[0] = options.m_nStreamHead ? std::vector<std::int16_t>{options.m_nStreamHead, 1}
															: std::vector<std::int16_t>{0x0401, 7};
	builder.AddBoneAnim(nMove, animated);
	// This becomes rule 0 of animation 1, the rule that IKRuleOfMove looks up and the expected
	// reasons name.
	builder.AddIKRule(nMove, IK_GROUND, 0, options.m_nIKSlot);
	builder.AddPoseParameter("move_x", 0.0f, 1.0f);
	const int nIdle = builder.AddSequence("idle", {0});
	// A grid of 2 x 1 whose first entry is fixed at animation 0; the second entry is the one a
	// test can spoil.
	const int nMoveSeq = builder.AddSequence("move", {0, options.m_nGridAnimation}, 2, 1, STUDIO_LOOPING);
	builder.SetSequencePoseParameter(nMoveSeq, 0, options.m_nPoseParameter, 0.0f, 1.0f);
	builder.AddEvent(nMoveSeq, 0.25f, 0, "", "AE_FOOTSTEP");
	builder.AddAutoLayer(nMoveSeq, options.m_nLayerSequence);
	builder.AddNode("a");
	builder.AddNode("b");
	builder.SetSequenceNodes(nIdle, options.m_nEntryNode, 2);
	builder.AddAttachment("eyes", 2);
	const int nSet = builder.AddHitboxSet("default");
	builder.AddHitbox(nSet, 2, 1);
	// The body part, autoplay lock and include are here so that the damage cases have such records
	// to spoil.
	builder.AddBodyPart("body", 2);
	builder.AddAutoplayLock(0);
	builder.AddInclude("", "anims/shared.mdl");
	return builder.Build();
}

StudioIKRule_t &IKRuleOfMove(CStudioImage &image)
{
	// The reference points into the image's bytes. Look it up again after anything that resizes
	// them.
	return Writable(image.Header().OwnAnimationDesc(1).IKRule(0));
}

std::string Validate(const CStudioImage &image)
{
	// Answers the reason for a refusal, or an empty string when the image passes.
	return ValidateStudioImage(image.Data(), image.Size());
}

TEST(StudioModelImage, AWellFormedImagePasses)
{
	const CStudioImage image = BuildModel();
	EXPECT_EQ(Validate(image), "");
	// Reading goes through a copy. Records are linked by offsets and not by addresses, so its
	// animation data can still be followed from bone 0 to bone 1.
	CStudioImage copy = image;
	EXPECT_EQ(copy.Header().AnimationDesc(1).AnimData()->m_nBone, 0);
	EXPECT_EQ(copy.Header().AnimationDesc(1).AnimData()->Next()->m_nBone, 1);
}

TEST(StudioModelImage, BuiltModelsAreRefusedForWhatTheyBreak)
{
	struct Case
	{
		const char *m_pszWhat;
		ModelOptions m_Options;
		const char *m_pszReason;
	};
	// Starts from the passing defaults and applies one change, so a refusal can be traced to that
	// change alone.
	auto with = [](std::function<void(ModelOptions &)> change) {
		ModelOptions options;
		change(options);
		return options;
	};
	// Limits are tried from both sides where a number can be too low or too high. The animated
	// bone 0 case repeats the bone of the first record, so a duplicate counts as out of order. For
	// the runs, head 0x0400 reads as 0 values over 4 frames and 0x0205 as 5 values over 2 frames.
	const Case cases[] = {
		{"129 bones", with([](ModelOptions &o) { o.m_nExtraBones = 126; }), "129 bones, at most 128"},
		{"a parent after its child", with([](ModelOptions &o) { o.m_nSpineParent = 2; }),
		 "bone 1 has parent 2, which is not an earlier bone"},
		{"a bone its own parent", with([](ModelOptions &o) { o.m_nSpineParent = 1; }), "bone 1 has parent 1"},
		{"a parent below -1", with([](ModelOptions &o) { o.m_nSpineParent = -2; }), "bone 1 has parent -2"},
		{"goal slot 12", with([](ModelOptions &o) { o.m_nIKSlot = 12; }),
		 "IK rule 0 of animation 1: goal slot 12 is out of range"},
		{"goal slot -1", with([](ModelOptions &o) { o.m_nIKSlot = -1; }), "goal slot -1 is out of range"},
		{"a grid animation past the list", with([](ModelOptions &o) { o.m_nGridAnimation = 2; }),
		 "sequence 1: blend grid animation 2 is out of range"},
		{"a negative grid animation", with([](ModelOptions &o) { o.m_nGridAnimation = -1; }),
		 "blend grid animation -1 is out of range"},
		{"a layer sequence past the list", with([](ModelOptions &o) { o.m_nLayerSequence = 2; }),
		 "sequence 1: automatic layer sequence 2 is out of range"},
		{"a negative layer sequence", with([](ModelOptions &o) { o.m_nLayerSequence = -1; }),
		 "automatic layer sequence -1 is out of range"},
		{"a pose parameter past the list", with([](ModelOptions &o) { o.m_nPoseParameter = 1; }),
		 "sequence 1: pose parameter 1 is out of range"},
		{"a node past the list", with([](ModelOptions &o) { o.m_nEntryNode = 3; }),
		 "sequence 0: entry node 3 is out of range"},
		{"a chain of two links", with([](ModelOptions &o) { o.m_nChainLinks = 2; }), "IK chain 0 has 2 links, not 3"},
		{"an animated bone past the bones", with([](ModelOptions &o) { o.m_nAnimatedBone = 3; }),
		 "record for bone 3 out of order or range"},
		{"animated bones out of order", with([](ModelOptions &o) { o.m_nAnimatedBone = 0; }),
		 "record for bone 0 out of order or range"},
		{"a run without values", with([](ModelOptions &o) { o.m_nStreamHead = 0x0400; }), "a run of 0 values over 4 frames"},
		{"a run of more values than frames", with([](ModelOptions &o) { o.m_nStreamHead = 0x0205; }),
		 "a run of 5 values over 2 frames"},
	};
	for (const Case &c : cases)
	{
		const std::string reason = Validate(BuildModel(c.m_Options));
		// The expected text may be just a part of the reason. An image that passes gives an empty
		// reason, in which nothing is found, so a missed fault fails here too.
		EXPECT_NE(reason.find(c.m_pszReason), std::string::npos) << c.m_pszWhat << ": " << reason;
	}
}

// These faults are written into the finished bytes of a valid image, while the cases above break
// the model through what is given to the builder.
TEST(StudioModelImage, DamagedImagesAreRefusedForWhatTheyBreak)
{
	struct Case
	{
		const char *m_pszWhat;
		std::function<void(CStudioImage &)> m_Damage;
		const char *m_pszReason;
	};
	// Makes the name of bone 0 start at the image's last byte, which is set to a letter, so the
	// image ends before a terminator. Name offsets count from the bone record: with 1000 bytes and
	// bone 0 at 400 the offset is 599, and 400 + 599 = 999.
	auto lastByteName = [](CStudioImage &image) {
		image.m_Bytes.back() = 'x';
		const int nBone = image.Header().m_nBoneOffset;
		const_cast<StudioBone_t &>(image.Header().Bone(0)).m_nNameOffset = static_cast<int>(image.Size()) - 1 - nBone;
	};
	// Offsets in the header count from the start of the image and those in a record from that
	// record. An offset equal to the image size is thus just past the end for the bones.
	const Case cases[] = {
		{"shorter than a header", [](CStudioImage &image) { image.m_Bytes.resize(100); }, "smaller than a model header"},
		{"cut in half", [](CStudioImage &image) { image.m_Bytes.resize(image.Size() / 2); }, "outside the image"},
		{"an unterminated model name",
		 [](CStudioImage &image) { std::memset(image.Header().m_szName, 'x', sizeof(image.Header().m_szName)); },
		 "the model name is not terminated"},
		{"an unterminated bone name", lastByteName, "the name of bone 0 is not terminated"},
		{"a bone name past the end",
		 [](CStudioImage &image) { const_cast<StudioBone_t &>(image.Header().Bone(2)).m_nNameOffset = 1 << 30; },
		 "the name of bone 2 lies outside the image"},
		{"a negative name offset",
		 [](CStudioImage &image) { const_cast<StudioBone_t &>(image.Header().Bone(0)).m_nNameOffset = -100000; },
		 "the name of bone 0 lies outside the image"},
		{"bones past the end", [](CStudioImage &image) { image.Header().m_nBoneOffset = static_cast<int>(image.Size()); },
		 "the bones lie outside the image"},
		{"misaligned bones", [](CStudioImage &image) { image.Header().m_nBoneOffset += 2; }, "the bones are misaligned"},
		{"a negative sequence count", [](CStudioImage &image) { image.Header().m_nSequences = -1; },
		 "the sequences: count -1"},
		{"a huge animation count", [](CStudioImage &image) { image.Header().m_nAnimations = 0x7FFFFFFF; },
		 "the animations lie outside the image"},
		{"an empty blend axis",
		 [](CStudioImage &image) { const_cast<StudioSequence_t &>(image.Header().OwnSequenceDesc(1)).m_nGroupSize[1] = 0; },
		 "sequence 1 has a blend grid of 2 x 0"},
		{"a huge blend grid",
		 [](CStudioImage &image) {
			 // 0x10000 times 0x10000 is 2 to the power of 32, which wraps to 0 in 32 bits. The
			 // size has to be worked out more widely, or this grid would look empty and pass.
			 auto &sequence = const_cast<StudioSequence_t &>(image.Header().OwnSequenceDesc(1));
			 sequence.m_nGroupSize[0] = 0x10000;
			 sequence.m_nGroupSize[1] = 0x10000;
		 },
		 "the blend grid of sequence 1 lie outside the image"},
		{"an animation that leads elsewhere",
		 [](CStudioImage &image) { const_cast<StudioAnimation_t &>(image.Header().OwnAnimationDesc(1)).m_nBaseOffset += 4; },
		 "animation 1 does not lead back to its header"},
		{"an animation of no frames",
		 [](CStudioImage &image) { const_cast<StudioAnimation_t &>(image.Header().OwnAnimationDesc(0)).m_nFrames = 0; },
		 "animation 0 has 0 frames"},
		{"a block the model lacks",
		 [](CStudioImage &image) { const_cast<StudioAnimation_t &>(image.Header().OwnAnimationDesc(0)).m_nAnimBlock = 1; },
		 "animation 0: block 1 is out of range"},
		{"animation data past the end",
		 [](CStudioImage &image) {
			 const_cast<StudioAnimation_t &>(image.Header().OwnAnimationDesc(1)).m_nAnimOffset = 1 << 24;
		 },
		 "the data of animation 1 lie outside the image"},
		{"a negative first error frame",
		 [](CStudioImage &image) { IKRuleOfMove(image).m_nErrorStartFrame = -1; },
		 "IK rule 0 of animation 1: first error frame -1 is out of range"},
		{"a first error frame past the frames",
		 [](CStudioImage &image) { IKRuleOfMove(image).m_nErrorStartFrame = 5; },
		 "IK rule 0 of animation 1: first error frame 5 is out of range"},
		{"error samples for fewer frames than the rule covers",
		 [](CStudioImage &image) {
			 // Three samples at the very end of the image, for a rule that starts at frame 0 of a
			 // four-frame animation: reading on would leave the image. They are appended before
			 // the rule is looked up, because growing the bytes may move them and leave the
			 // reference dangling.
			 const int nSamples = AppendStudioRecords(image, std::vector<StudioIKError_t>(3));
			 StudioIKRule_t &rule = IKRuleOfMove(image);
			 rule.m_nErrorStartFrame = 0;
			 // The append answers a position from the start of the image, while the rule's offset
			 // counts from the rule itself, hence the subtraction.
			 rule.m_nErrorOffset = nSamples - StudioRecordPosition(image, &rule);
		 },
		 "the error samples of IK rule 0 of animation 1 lie outside the image"},
		{"an error stream for fewer frames than the rule covers",
		 [](CStudioImage &image) {
			 StudioIKErrorPacked_t packed{};
			 // Stream offsets count from the packed record, so its own size points just behind it,
			 // where the next append puts the run.
			 packed.m_nStreamOffset[0] = static_cast<std::int16_t>(sizeof(StudioIKErrorPacked_t));
			 const int nPacked = AppendStudioRecords(image, std::vector<StudioIKErrorPacked_t>{packed});
			 // The head 0x0101 is one value over one frame, too short for a rule that starts at
			 // frame 1 of four frames.
			 AppendStudioRecords(image, std::vector<std::int16_t>{0x0101, 5});
			 StudioIKRule_t &rule = IKRuleOfMove(image);
			 // Both appends are done by now, so the reference to the rule stays valid for these
			 // writes.
			 rule.m_nErrorStartFrame = 1;
			 rule.m_nCompressedErrorOffset = nPacked - StudioRecordPosition(image, &rule);
		 },
		 "error stream 0 of IK rule 0 of animation 1"},
		{"an attachment on a missing bone",
		 [](CStudioImage &image) { const_cast<StudioAttachment_t &>(image.Header().OwnAttachment(0)).m_nBone = 3; },
		 "attachment 0: bone 3 is out of range"},
		{"a hitbox on a negative bone",
		 [](CStudioImage &image) {
			 const_cast<StudioHitbox_t &>(image.Header().HitboxSet(0).Hitbox(0)).m_nBone = -1;
		 },
		 "hitbox 0 of set 0: bone -1 is out of range"},
		{"unterminated event options",
		 [](CStudioImage &image) {
			 auto &event = const_cast<StudioEvent_t &>(image.Header().OwnSequenceDesc(1).Event(0));
			 // Fills the whole array, leaving no zero byte within it to end the text.
			 std::memset(event.m_szOptions, 'x', sizeof(event.m_szOptions));
		 },
		 "the options of event 0 of sequence 1 are not terminated"},
		{"an autoplay lock on a missing chain",
		 [](CStudioImage &image) { const_cast<StudioIKLock_t &>(image.Header().OwnAutoplayLock(0)).m_nChain = 1; },
		 "autoplay IK lock 0: chain 1 is out of range"},
		{"an include name past the end",
		 [](CStudioImage &image) { const_cast<StudioInclude_t &>(image.Header().Include(0)).m_nFileNameOffset = 1 << 28; },
		 "the file name of included model 0 lies outside the image"},
		{"a node name past the end",
		 [](CStudioImage &image) { image.Header().m_nNodeNameOffset = static_cast<int>(image.Size()) - 4; },
		 "the node names lie outside the image"},
		{"a bone name order past the bones",
		 [](CStudioImage &image) { image.m_Bytes[image.Header().m_nBoneNameOrderOffset] = 3; },
		 "the bone name order: bone 3 is out of range"},
		{"body part models past the end",
		 [](CStudioImage &image) { const_cast<StudioBodyPart_t &>(image.Header().BodyPart(0)).m_nModels = 1 << 20; },
		 "the models of body part 0 lie outside the image"},
	};
	for (const Case &c : cases)
	{
		// Each case gets a new image, so damage does not add up from one case to the next.
		CStudioImage image = BuildModel();
		c.m_Damage(image);
		const std::string reason = Validate(image);
		EXPECT_NE(reason.find(c.m_pszReason), std::string::npos) << c.m_pszWhat << ": " << reason;
	}
}

TEST(StudioModelImage, NoImageAndAMisalignedImageAreRefused)
{
	// A null pointer with size 0 is refused on its size, so the check must look at the size before
	// it reads the header.
	EXPECT_EQ(ValidateStudioImage(nullptr, 0), "smaller than a model header");
	const CStudioImage image = BuildModel();
	// One spare byte lets the copy start at an odd address, since the vector's own storage is
	// aligned. The content is an unchanged valid image, so alignment is the one thing left to
	// refuse.
	std::vector<unsigned char> shifted(image.Size() + 1);
	std::memcpy(shifted.data() + 1, image.Data(), image.Size());
	EXPECT_EQ(ValidateStudioImage(shifted.data() + 1, image.Size()), "the image is not aligned");
}

TEST(StudioModelImage, AnimationBlockChainsAreCheckedWhenTheirBlockIsRead)
{
	const CStudioImage image = BuildModel();
	// The cast is there to reach the header of a const image; the record is only read.
	const StudioAnimation_t &move = const_cast<CStudioImage &>(image).Header().OwnAnimationDesc(1);
	const auto *pData = reinterpret_cast<const unsigned char *>(move.AnimData());
	// The check takes the start of the chain as a byte position within the block. Here the whole
	// image plays the block, so the position is counted from the image's first byte.
	const int nStart = static_cast<int>(pData - static_cast<const unsigned char *>(image.Data()));
	// The last two arguments are the number of bones and the number of frames, which must match
	// the model the chain belongs to: three bones and four frames.
	EXPECT_EQ(ValidateStudioAnimBlockChain(image.Data(), image.Size(), nStart, 3, 4), "");
	// With the bone count lowered to 1, only bone 0 is in range, so the same chain is refused at
	// its second record.
	EXPECT_NE(ValidateStudioAnimBlockChain(image.Data(), image.Size(), nStart, 1, 4).find("record for bone 1"),
			  std::string::npos);
	// With the size given as 64 bytes the chain starts beyond the end, because the model header
	// alone is longer than that.
	EXPECT_NE(ValidateStudioAnimBlockChain(image.Data(), 64, nStart, 3, 4).find("outside the image"), std::string::npos);
	// A missing block has a reason of its own, apart from the one for a block that is too short.
	EXPECT_EQ(ValidateStudioAnimBlockChain(nullptr, 0, 0, 3, 4), "no animation block");
}
} // namespace
