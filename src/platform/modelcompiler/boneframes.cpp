/*
 * Gathers one bone's keys, orders them with one key per frame, then walks the animation's frames
 * once with an index that only moves forward, copying or blending the keys around each frame.
 */
#include "boneframes.h"

#include <algorithm>

namespace
{
// Needs from's frame to be below to's, or the division is by zero; the caller's unique, sorted
// keys ensure it. Keys at 10 and 20 give frame 13 a t of 0.3. Angles blend as plain numbers, so
// 350 to 10 turns through 180.
BoneFrame_t Blend(const BoneKeyDesc_t &from, const BoneKeyDesc_t &to, int nFrame)
{
	const float t = static_cast<float>(nFrame - from.m_nFrame) / static_cast<float>(to.m_nFrame - from.m_nFrame);
	BoneFrame_t frame;
	frame.m_vecPosition = from.m_vecPosition + (to.m_vecPosition - from.m_vecPosition) * t;
	for (int i = 0; i < 3; ++i)
		frame.m_angRotation[i] = from.m_angRotation[i] + (to.m_angRotation[i] - from.m_angRotation[i]) * t;
	return frame;
}
} // namespace

std::vector<BoneFrame_t> ExpandBoneKeys(const AnimationDesc_t &animation, int nBone, const BoneFrame_t &base)
{
	std::vector<BoneKeyDesc_t> keys;
	for (const BoneKeyDesc_t &key : animation.m_Keys)
	{
		if (key.m_nBone == nBone)
			keys.push_back(key);
	}
	// A later key for the same frame replaces an earlier one.
	std::stable_sort(keys.begin(), keys.end(),
					 [](const BoneKeyDesc_t &a, const BoneKeyDesc_t &b) { return a.m_nFrame < b.m_nFrame; });
	std::vector<BoneKeyDesc_t> unique;
	for (const BoneKeyDesc_t &key : keys)
	{
		if (!unique.empty() && unique.back().m_nFrame == key.m_nFrame)
			unique.back() = key;
		else
			unique.push_back(key);
	}

	std::vector<BoneFrame_t> frames(static_cast<size_t>(animation.m_nFrames), base);
	if (unique.empty())
		return frames;
	size_t nNext = 0;
	for (int f = 0; f < animation.m_nFrames; ++f)
	{
		// Leaves nNext at the first key after f. With keys at 5 and 10, frame 4 gives 0, frame 7
		// gives 1 and frame 12 gives 2, the end.
		while (nNext < unique.size() && unique[nNext].m_nFrame <= f)
			++nNext;
		if (nNext == 0)
			frames[f] = {unique.front().m_vecPosition, unique.front().m_angRotation};
		else if (nNext == unique.size() || unique[nNext - 1].m_nFrame == f)
			frames[f] = {unique[nNext - 1].m_vecPosition, unique[nNext - 1].m_angRotation};
		else
			frames[f] = Blend(unique[nNext - 1], unique[nNext], f);
	}
	return frames;
}
