// The animated entity's model queries for sequences and pose parameters, and
// the pose parameters it stores.
#include "dlls/entities/animation/baseanimating.h"

#include <algorithm>
#include <cmath>

int CBaseAnimating::GetNumSequences()
{
	return 0;
}

int CBaseAnimating::FindSequence(const char *)
{
	return -1;
}

int CBaseAnimating::FindPoseParameter(const char *)
{
	return -1;
}

int CBaseAnimating::SequenceActivity(int)
{
	return ACT_INVALID;
}

bool CBaseAnimating::GetPoseParameterRange(int, float &, float &, bool &)
{
	return false;
}

float CBaseAnimating::SetPoseParameterByIndex(int index, float value)
{
	float minValue = 0.0f;
	float maxValue = 0.0f;
	bool bLoops = false;
	if (index < 0 || index >= MAXSTUDIOPOSEPARAM || !GetPoseParameterRange(index, minValue, maxValue, bLoops))
		return 0.0f;
	const float span = maxValue - minValue;
	if (bLoops && span > 0.0f)
	{
		const float wrapped = std::fmod(value - minValue, span);
		value = (wrapped < 0.0f ? wrapped + span : wrapped) + minValue;
	}
	value = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
	const float encoded = span != 0.0f ? (value - minValue) / span : 0.0f;
	SetNetworked(m_flPoseParameter[index], encoded);
	return value;
}

float CBaseAnimating::GetPoseParameterEncoded(int index) const
{
	return index >= 0 && index < MAXSTUDIOPOSEPARAM ? m_flPoseParameter[index] : 0.0f;
}
