// The animated entity's pose parameters and bone controllers: stored in their
// 0..1 encodings, at most 24 pose parameters and 4 controllers whatever the
// model declares.
#include "dlls/entities/animation/baseanimating.h"

#include "game_shared/studio/studiopose.h"
#include "game_shared/studio/studiosequence.h"
#include "ostrum1/mathlib/softrangeclamp.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace
{
bool IsStoredPoseParameter(int index)
{
	return index >= 0 && index < MAXSTUDIOPOSEPARAM;
}

bool IsStoredController(int index)
{
	return index >= 0 && index < MAXSTUDIOBONECTRLS;
}

// The encoding of a value by a range alone (a model seen only through its ranges).
float EncodeByRange(float value, float minValue, float maxValue, bool bLoops, float &encoded)
{
	const float span = maxValue - minValue;
	if (bLoops && span > 0.0f)
	{
		// std::fmod keeps the sign of its first argument, so a negative remainder is lifted by one
		// span. In the range -180..180, 190 leaves 10 and becomes -170, while -190 leaves -10, is
		// lifted to 350 and becomes 170.
		const float wrapped = std::fmod(value - minValue, span);
		value = (wrapped < 0.0f ? wrapped + span : wrapped) + minValue;
	}
	// The range may run backwards, and std::clamp needs its bounds in order. The encoding still
	// goes from 0 at minValue to 1 at maxValue: in 10..-10, the value 5 gives -5 / -20 = 0.25. An
	// empty range encodes as 0 to avoid dividing by zero.
	value = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
	encoded = span != 0.0f ? (value - minValue) / span : 0.0f;
	return value;
}
} // namespace

int CBaseAnimating::StoredPoseParameterCount(const StudioHeader_t &model) const
{
	// Loops over the model's parameters end at this count, so m_flPoseParameter is not indexed
	// past its end.
	return std::min(model.PoseParameterCount(), MAXSTUDIOPOSEPARAM);
}

int CBaseAnimating::FindPoseParameter(const char *pszName)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	// Without a model the answer is 0, not -1, so callers that go by name carry on with index 0
	// and must cope with the missing model themselves.
	if (!pStudioHdr)
		return 0;
	if (!pszName)
		return -1;
	const int count = StoredPoseParameterCount(*pStudioHdr);
	for (int i = 0; i < count; ++i)
	{
		if (strcasecmp(pStudioHdr->PoseParameterDesc(i).Name(), pszName) == 0)
			return i;
	}
	return -1;
}

bool CBaseAnimating::GetPoseParameterRange(int index, float &minValue, float &maxValue, bool &bLoops)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || index < 0 || index >= StoredPoseParameterCount(*pStudioHdr))
		return false;
	const StudioPoseParam_t &param = pStudioHdr->PoseParameterDesc(index);
	minValue = param.m_flStart;
	maxValue = param.m_flEnd;
	bLoops = param.m_flLoop != 0.0f;
	return true;
}

float CBaseAnimating::SetPoseParameterByIndex(int index, float value)
{
	return SetPoseParameterByIndex(GetStudioHeader(), index, value);
}

// Stores the 0..1 encoding and returns the value the encoder settled on, which may differ from the
// one passed in. An index outside the storage returns the value unchanged, as happens when
// SetPoseParameter is given an unknown name. Without a header the range comes from
// GetPoseParameterRange, and 0 is returned if there is none.
float CBaseAnimating::SetPoseParameterByIndex(StudioHeader_t *pStudioHdr, int index, float value)
{
	if (!IsStoredPoseParameter(index))
		return value;
	float encoded = 0.0f;
	if (pStudioHdr)
	{
		// A parameter the model lacks encodes nothing and stands for 0.
		if (index >= StoredPoseParameterCount(*pStudioHdr))
			return 0.0f;
		value = Studio_EncodePoseValue(pStudioHdr->PoseParameterDesc(index), value, encoded);
	}
	else
	{
		float minValue = 0.0f;
		float maxValue = 0.0f;
		bool bLoops = false;
		if (!GetPoseParameterRange(index, minValue, maxValue, bLoops))
			return 0.0f;
		value = EncodeByRange(value, minValue, maxValue, bLoops, encoded);
	}
	SetNetworked(m_flPoseParameter[index], encoded);
	return value;
}

bool CBaseAnimating::GetPoseParameterDesc(const StudioHeader_t &model, int index, StudioPoseParam_t &desc) const
{
	if (!IsStoredPoseParameter(index) || index >= StoredPoseParameterCount(model))
		return false;
	desc = model.PoseParameterDesc(index);
	return true;
}

float CBaseAnimating::SetPoseParameter(const char *pszName, float value)
{
	return SetPoseParameterByIndex(FindPoseParameter(pszName), value);
}

float CBaseAnimating::GetPoseParameterByIndex(int index)
{
	return GetPoseParameterByIndex(GetStudioHeader(), index);
}

float CBaseAnimating::GetPoseParameterByIndex(StudioHeader_t *pStudioHdr, int index)
{
	// Unlike the setter, which hands back the value for an index outside the storage, every
	// failure here reads as 0.
	if (!pStudioHdr || !IsStoredPoseParameter(index) || index >= StoredPoseParameterCount(*pStudioHdr))
		return 0.0f;
	return Studio_DecodePoseParameter(*pStudioHdr, index, m_flPoseParameter[index]);
}

float CBaseAnimating::GetPoseParameter(const char *pszName)
{
	return GetPoseParameterByIndex(FindPoseParameter(pszName));
}

bool CBaseAnimating::SequenceHasPoseParameter(int sequence, const char *pszName)
{
	const int index = FindPoseParameter(pszName);
	return index >= 0 && SequenceUsesPoseParameter(sequence, index);
}

bool CBaseAnimating::SequenceUsesPoseParameter(int sequence, int index)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	// Refusing negative indices keeps the -1 of a failed name lookup from matching a sequence
	// slot.
	if (!pStudioHdr || !IsValidSequence(sequence) || index < 0)
		return false;
	return pStudioHdr->SharedPoseParameter(sequence, 0) == index || pStudioHdr->SharedPoseParameter(sequence, 1) == index;
}

float CBaseAnimating::SoftClampPoseParameter(int index, float value, float offset)
{
	float minValue = 0.0f;
	float maxValue = 0.0f;
	bool bLoops = false;
	// A looping parameter has no ends to ease towards and an empty range has no width, so both
	// leave the value as it is, like an index without a range.
	if (!GetPoseParameterRange(index, minValue, maxValue, bLoops) || bLoops || minValue == maxValue)
		return value;
	return SoftRangeClamp(value, minValue, maxValue, offset);
}

float CBaseAnimating::SetBoneController(int index, float value)
{
	if (!IsStoredController(index))
		return value;
	// Starts from the stored encoding, so that if the encoder writes nothing, the same encoding is
	// stored again.
	float encoded = m_flEncodedController[index];
	const float decoded = Studio_EncodeController(GetStudioHeader(), index, value, encoded);
	SetNetworked(m_flEncodedController[index], encoded);
	return decoded;
}

float CBaseAnimating::GetBoneController(int index)
{
	if (!IsStoredController(index))
		return 0.0f;
	return Studio_DecodeController(GetStudioHeader(), index, m_flEncodedController[index]);
}

void CBaseAnimating::ResetBoneControllers()
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	// The header's count may exceed the storage, so it is capped before the loop.
	const int controllers = std::min(pStudioHdr->m_nBoneControllers, MAXSTUDIOBONECTRLS);
	for (int i = 0; i < controllers; ++i)
		SetBoneController(i, 0.0f);
	const int poseParameters = StoredPoseParameterCount(*pStudioHdr);
	for (int i = 0; i < poseParameters; ++i)
	{
		float encoded = 0.0f;
		// The value 0 has to be encoded, because a stored 0 means the start of the range: in a
		// plain range of -90..90, the value 0 lies at 0.5.
		Studio_EncodePoseParameter(*pStudioHdr, i, 0.0f, encoded);
		SetNetworked(m_flPoseParameter[i], encoded);
	}
}
