// The per-frame placements of one bone in one animation, expanded from the
// bone's keys: a frame between two keys blends them by its distance from each,
// frames before the first key and after the last hold it, and a bone without
// keys keeps its base (its bind placement, or nothing for a delta animation).
#pragma once

#include "modeldesc.h"

#include <vector>

struct BoneFrame_t
{
	Vector m_vecPosition;
	QAngle m_angRotation; // degrees
};

std::vector<BoneFrame_t> ExpandBoneKeys(const AnimationDesc_t &animation, int nBone, const BoneFrame_t &base);
