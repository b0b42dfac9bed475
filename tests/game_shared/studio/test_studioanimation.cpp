// The per-bone records of an animation: the chain from the descriptor, in this
// file or in an animation block, the raw values and the value streams each
// record's flags place after its head.
#include "fakestudiomodelservice.h"

#include <gtest/gtest.h>

namespace
{
std::vector<std::int16_t> Stream(std::initializer_list<std::int16_t> entries)
{
	return std::vector<std::int16_t>(entries);
}

// Three bones, of which the arm gets no record, so the chain has to step from bone 0 to bone 2.
// The first record holds raw values only, the second streams only.
CStudioImage BuildAnimated()
{
	CStudioImageBuilder builder("animated");
	builder.AddBone("root", -1);
	builder.AddBone("arm", 0);
	builder.AddBone("hand", 1);
	const int nAnim = builder.AddAnimation("swing", 3);
	CStudioImageBuilder::BoneAnimInput raw;
	raw.m_nBone = 0;
	raw.m_nFlags = STUDIO_BONEANIM_PACKED_ROTATION | STUDIO_BONEANIM_PACKED_POSITION;
	raw.m_RawRotation = {0x8000, 0x8000, 0xC000};
	// Half floats: 0x3C00 is 1, 0xC000 is -2.
	raw.m_RawPosition = {{0x3C00}, {0xC000}, {0x0000}};
	builder.AddBoneAnim(nAnim, raw);
	CStudioImageBuilder::BoneAnimInput streams;
	streams.m_nBone = 2;
	streams.m_nFlags = STUDIO_BONEANIM_ROTATION_STREAMS | STUDIO_BONEANIM_POSITION_STREAMS | STUDIO_BONEANIM_DELTA;
	// The first entry is a run head with the stored count in the low byte and the run length in
	// the high byte: 0x0303 is 3 values for 3 frames, 0x0301 below is 1 value for 3.
	streams.m_RotationStreams[1] = Stream({0x0303, 1, 2, 3});
	streams.m_PositionStreams[2] = Stream({0x0301, -4});
	builder.AddBoneAnim(nAnim, streams);
	builder.AddSequence("swing", {nAnim});
	return builder.Build();
}

TEST(StudioAnimation, TheChainListsEachAnimatedBoneWithItsData)
{
	CStudioImage image = BuildAnimated();
	const StudioBoneAnim_t *pRaw = image.Header().AnimationDesc(0).AnimData();
	ASSERT_NE(pRaw, nullptr);
	EXPECT_EQ(pRaw->m_nBone, 0);
	EXPECT_EQ(pRaw->DataSize(), 12);
	const Quaternion q = pRaw->RawRotation()->Decode();
	EXPECT_EQ(q.w, -1.0f);
	EXPECT_EQ(pRaw->RawPosition()->Decode(), Vector(1.0f, -2.0f, 0.0f));
	EXPECT_EQ(pRaw->RotationStream(0), nullptr);

	const StudioBoneAnim_t *pAnimated = pRaw->Next();
	ASSERT_NE(pAnimated, nullptr);
	EXPECT_EQ(pAnimated->m_nBone, 2);
	// Two triples of 16-bit offsets, 6 bytes each. The delta flag adds no data.
	EXPECT_EQ(pAnimated->DataSize(), 12);
	EXPECT_EQ(pAnimated->RawRotation(), nullptr);
	EXPECT_EQ(pAnimated->RawPosition(), nullptr);
	struct Case
	{
		const StudioAnimValue_t *m_pStream;
		int m_nValid;
		int m_nTotal;
		int m_nFirstValue;
	};
	const Case cases[] = {
		{pAnimated->RotationStream(1), 3, 3, 1},
		{pAnimated->PositionStream(2), 1, 3, -4},
	};
	for (const Case &c : cases)
	{
		ASSERT_NE(c.m_pStream, nullptr);
		EXPECT_EQ(c.m_pStream[0].m_Num.m_nValid, c.m_nValid);
		EXPECT_EQ(c.m_pStream[0].m_Num.m_nTotal, c.m_nTotal);
		EXPECT_EQ(c.m_pStream[1].m_nValue, c.m_nFirstValue);
	}
	// Channels 0 and 2 were left empty; 3 and -1 lie outside the three channels and must give null
	// as well.
	for (int i : {0, 2, 3, -1})
		EXPECT_EQ(pAnimated->RotationStream(i), nullptr) << i;
	EXPECT_EQ(pAnimated->PositionStream(0), nullptr);
	EXPECT_EQ(pAnimated->Next(), nullptr);
}

TEST(StudioAnimation, BlockDataComesFromTheModelServiceAndAMissingBlockReadsAsNoData)
{
	CFakeStudioModelService service;
	CStudioImage source = BuildAnimated();
	const auto *pChain = reinterpret_cast<const unsigned char *>(source.Header().AnimationDesc(0).AnimData());
	// The block will be a copy of the whole image, so the chain's offset in the block equals its
	// position in the image.
	const int nChain = static_cast<int>(pChain - static_cast<const unsigned char *>(source.Data()));
	service.SetAnimationBlock(1, source.m_Bytes);

	StudioHeader_t *pHeader = service.AddModel("animated.mdl", BuildAnimated());
	auto &animation = const_cast<StudioAnimation_t &>(pHeader->OwnAnimationDesc(0));
	animation.m_nAnimBlock = 1;
	animation.m_nAnimOffset = nChain;
	const StudioBoneAnim_t *pData = animation.AnimData();
	ASSERT_NE(pData, nullptr);
	EXPECT_EQ(pData->m_nBone, 0);
	// Links between records are relative, so the chain still holds together in the copied bytes.
	EXPECT_EQ(pData->Next()->m_nBone, 2);

	// A block whose data starts with the chain: offset 0 is its first record.
	service.SetAnimationBlock(3, std::vector<unsigned char>(source.m_Bytes.begin() + nChain, source.m_Bytes.end()));
	animation.m_nAnimBlock = 3;
	// Within a block 0 is a real offset, unlike the 0 the builder writes for an animation without
	// bone records.
	animation.m_nAnimOffset = 0;
	pData = animation.AnimData();
	ASSERT_NE(pData, nullptr);
	EXPECT_EQ(pData->m_nBone, 0);

	// Block 2 was not registered, so the service returns null for it.
	animation.m_nAnimBlock = 2;
	EXPECT_EQ(animation.AnimData(), nullptr);
}

TEST(StudioAnimation, WithoutAModelServiceBlockDataIsMissing)
{
	CStudioImage image = BuildAnimated();
	auto &animation = const_cast<StudioAnimation_t &>(image.Header().OwnAnimationDesc(0));
	// The offset still leads to valid records in this image, so null shows that they are not used
	// in place of the block.
	animation.m_nAnimBlock = 1;
	EXPECT_EQ(animation.AnimData(), nullptr);
}
} // namespace
