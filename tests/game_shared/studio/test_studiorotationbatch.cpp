// The rotation batch against one bone at a time: the same bits for every lane,
// and an animation sampled through it gives each bone the rotation of
// Studio_SampleBoneRotation.
#include "studioimagebuilder.h"

#include "game_shared/studio/studioanglequaternion.h"
#include "game_shared/studio/studiopose.h"
#include "game_shared/studio/studiorotationbatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int BATCH_BONE_USED = 0x100;

bool SameBits(const Quaternion &a, const Quaternion &b)
{
	return std::memcmp(&a, &b, sizeof(Quaternion)) == 0;
}

// Frames k and k + 1 one bone at a time: the first frame's rotation when the
// angles agree, else the two blended, then aligned when asked.
Quaternion OneAtATime(const RadianAngles &a1, const RadianAngles &a2, float s, const Quaternion *pAlignment)
{
	Quaternion q;
	StudioAnglesToQuaternion(a1, q);
	if (a1.x != a2.x || a1.y != a2.y || a1.z != a2.z)
	{
		Quaternion q2;
		StudioAnglesToQuaternion(a2, q2);
		QuaternionBlend(q, q2, s, q);
	}
	if (pAlignment)
		QuaternionAlign(*pAlignment, q, q);
	return q;
}

TEST(StudioRotationBatch, EveryLaneGivesTheBitsOfOneBoneAtATime)
{
	const Quaternion alignment(0.0f, 0.0f, -0.6f, -0.8f);
	struct Case
	{
		RadianAngles m_First;
		RadianAngles m_Second;
		bool m_bAligned;
	};
	const Case cases[] = {
		{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false},		  // equal frames: no blend
		{{0.1f, -0.2f, 0.3f}, {0.1f, -0.2f, 0.3f}, true},		  // equal, aligned
		{{0.1f, 0.2f, 0.3f}, {0.15f, 0.25f, 0.2f}, false},		  // a plain blend
		{{3.1f, 0.0f, 0.0f}, {-3.1f, 0.0f, 0.0f}, false},		  // far apart: the second frame flips
		{{1.5707964f, 0.7853982f, -2.3561945f}, {1.5707964f, 0.0f, 0.0f}, true}, // quadrant edges
		{{-6.0f, 5.0f, 12.5f}, {-6.1f, 5.2f, 12.4f}, false},	  // beyond one turn
		{{0.0f, 0.0f, 3.1415927f}, {0.0f, 0.0f, -3.1415927f}, true}, // half turns both ways
		{{0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0001f}, false},		  // the last lane group is partly used
		{{-0.75f, 1.25f, -2.5f}, {0.8f, -1.2f, 2.6f}, true},
	};
	const float fractions[] = {0.0f, 0.37f, 0.5f, 0.999f};
	for (float s : fractions)
	{
		std::vector<Quaternion> out(std::size(cases));
		CStudioRotationBatch batch(s);
		for (std::size_t i = 0; i < std::size(cases); ++i)
			batch.Add(&out[i], cases[i].m_First, cases[i].m_Second, cases[i].m_bAligned ? &alignment : nullptr);
		batch.Flush();
		for (std::size_t i = 0; i < std::size(cases); ++i)
		{
			const Case &c = cases[i];
			EXPECT_TRUE(SameBits(out[i], OneAtATime(c.m_First, c.m_Second, s, c.m_bAligned ? &alignment : nullptr)))
				<< "case " << i << " at " << s;
		}
	}
}

TEST(StudioRotationBatch, MoreRotationsThanBonesAreWrittenInTurns)
{
	constexpr int COUNT = MAX_POSED_BONES + 5;
	std::vector<Quaternion> out(COUNT);
	std::vector<RadianAngles> first(COUNT);
	std::vector<RadianAngles> second(COUNT);
	CStudioRotationBatch batch(0.25f);
	for (int i = 0; i < COUNT; ++i)
	{
		first[i] = RadianAngles(0.01f * i, -0.02f * i, 0.03f * i);
		second[i] = RadianAngles(0.01f * i + 0.1f, -0.02f * i, 0.03f * i - 0.1f);
		batch.Add(&out[i], first[i], second[i], nullptr);
	}
	batch.Flush();
	for (int i = 0; i < COUNT; ++i)
		EXPECT_TRUE(SameBits(out[i], OneAtATime(first[i], second[i], 0.25f, nullptr))) << i;
}

std::vector<std::int16_t> BatchStream(int nFrames, int nSeed)
{
	// Two runs: a held value over the first frames, then one value per frame.
	const int nHeld = nFrames / 3;
	std::vector<std::int16_t> stream{static_cast<std::int16_t>(1 | (nHeld << 8)), static_cast<std::int16_t>(nSeed * 37 % 500)};
	const int nRest = nFrames - nHeld;
	stream.push_back(static_cast<std::int16_t>(nRest | (nRest << 8)));
	for (int f = 0; f < nRest; ++f)
		stream.push_back(static_cast<std::int16_t>((nSeed * 53 + f * 71) % 900 - 450));
	return stream;
}

TEST(StudioRotationBatch, ASampledAnimationGivesEachBoneItsRotationOneAtATime)
{
	constexpr int BONES = 12;
	constexpr int FRAMES = 12;
	CStudioImageBuilder builder("batch");
	for (int b = 0; b < BONES; ++b)
		builder.AddBone("bone" + std::to_string(b), b - 1, BATCH_BONE_USED | (b % 3 == 0 ? BONE_KEEPS_ALIGNMENT : 0));
	const int nAnim = builder.AddAnimation("a", FRAMES);
	// Every other bone animated, some additive, one with a raw rotation, one
	// without its first channel.
	for (int b = 0; b < BONES; b += 2)
	{
		CStudioImageBuilder::BoneAnimInput input;
		input.m_nBone = b;
		input.m_nFlags = STUDIO_BONEANIM_ROTATION_STREAMS | (b % 4 == 2 ? STUDIO_BONEANIM_DELTA : 0);
		if (b == 4)
		{
			input.m_nFlags = STUDIO_BONEANIM_PACKED_ROTATION;
			input.m_RawRotation = CompressedQuaternion48{0x9000, 0x7000, 0x4100};
		}
		for (int i = 0; i < 3; ++i)
		{
			if (b != 6 || i != 0)
				input.m_RotationStreams[i] = BatchStream(FRAMES, b * 3 + i);
		}
		builder.AddBoneAnim(nAnim, input);
	}
	builder.AddSequence("s", {nAnim});
	CStudioImage image = builder.Build();
	StudioHeader_t &header = image.Header();
	for (int b = 0; b < BONES; ++b)
	{
		StudioBone_t &bone = const_cast<StudioBone_t &>(header.Bone(b));
		bone.m_angRotation = RadianAngles(0.3f * b, -0.1f * b, 0.2f);
		bone.m_vecRotationScale = Vector(0.003f, 0.005f, 0.004f);
		bone.m_qAlignment = Quaternion(0.0f, 0.6f, 0.0f, -0.8f);
	}
	const StudioHeader_t &model = header;
	const StudioAnimation_t &anim = model.AnimationDesc(nAnim);
	const float cycles[] = {0.0f, 0.2f, 0.55f, 0.999f};
	for (float flCycle : cycles)
	{
		Vector pos[MAX_POSED_BONES];
		Quaternion q[MAX_POSED_BONES];
		Studio_SampleAnimation(model, pos, q, 0, nAnim, flCycle, BATCH_BONE_USED);
		const float flFrame = (FRAMES - 1) * flCycle;
		const int k = static_cast<int>(flFrame);
		const float s = flFrame - static_cast<float>(k);
		for (const StudioBoneAnim_t *pRecord = anim.AnimData(); pRecord; pRecord = pRecord->Next())
		{
			const int b = pRecord->m_nBone;
			EXPECT_TRUE(SameBits(q[b], Studio_SampleBoneRotation(k, s, FRAMES, model.Bone(b), *pRecord)))
				<< "bone " << b << " at " << flCycle;
		}
	}
}
} // namespace
