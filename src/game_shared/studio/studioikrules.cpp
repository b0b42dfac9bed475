// IK rule ramps, their errors, and the blend of one rule over a sequence's
// grid animations.
#include "game_shared/studio/studioik.h"

#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cmath>

namespace
{
// Below this fraction of a frame the uncompressed errors use one sample without blending.
constexpr float SAMPLE_EDGE = 0.001f;

struct RuleRange
{
	float m_flStart;
	float m_flPeak;
	float m_flTail;
	float m_flEnd;
};

// A range may run past the end of the cycle. With start 0.8 and end 1.2, cycle 0.1 lies in the
// wrapped part and becomes 1.1, while 0.9 stays.
float Wrapped(const RuleRange &range, float c)
{
	return (range.m_flEnd > 1.0f && c < range.m_flStart) ? c + 1.0f : c;
}

// Rises from start to peak, holds to the tail and falls to the end, with zero outside. Equal edges
// are harmless, since the branch that would divide by their difference is not entered.
float RampWeight(const RuleRange &range, float c)
{
	c = Wrapped(range, c);
	float t = 0.0f;
	if (c < range.m_flStart)
		return 0.0f;
	if (c < range.m_flPeak)
		t = (c - range.m_flStart) / (range.m_flPeak - range.m_flStart);
	else if (c < range.m_flTail)
		t = 1.0f;
	else if (c < range.m_flEnd)
		t = 1.0f - (c - range.m_flTail) / (range.m_flEnd - range.m_flTail);
	// Eases the linear ramp at both ends: start 0.2, peak 0.4 and cycle 0.25 give t 0.25 and
	// weight 0.156.
	return 3.0f * t * t - 2.0f * t * t * t;
}

RuleRange RangeOf(const StudioIKRule_t &rule)
{
	return {rule.m_flStart, rule.m_flPeak, rule.m_flTail, rule.m_flEnd};
}

RuleRange RangeOf(const IKRuleState_t &rule)
{
	return {rule.m_flStart, rule.m_flPeak, rule.m_flTail, rule.m_flEnd};
}

// The uncompressed error samples cover the frames from the rule's first error
// frame to the animation's last.
void SampledError(const StudioIKRule_t &rule, int nSample, int nSamples, float s, Vector &position, Quaternion &rotation)
{
	const StudioIKError_t *pErrors = rule.Error();
	// Frames before the first error frame use the first sample, frames past the end the last.
	nSample = std::clamp(nSample, 0, nSamples - 1);
	const StudioIKError_t &error = pErrors[nSample];
	position = error.m_vecPosition;
	rotation = error.m_qRotation;
	if (s < SAMPLE_EDGE || nSample + 1 >= nSamples)
		return;
	const StudioIKError_t &next = pErrors[nSample + 1];
	position = position * (1.0f - s) + next.m_vecPosition * s;
	QuaternionBlend(rotation, next.m_qRotation, s, rotation);
}

// Streams 0 to 2 hold the position and 3 to 5 the angles, each with its own scale. Positions blend
// directly, but angles become quaternions first so that the blend follows the rotation.
void CompressedError(const StudioIKErrorPacked_t &error, int nSample, int nSamples, float s, Vector &position,
					 Quaternion &rotation)
{
	RadianAngles a1;
	RadianAngles a2;
	for (int i = 0; i < 3; ++i)
	{
		float r1 = 0.0f;
		float r2 = 0.0f;
		Studio_DecodeAnimValue(nSample, nSamples, error.Stream(i), error.m_flScale[i], r1, r2);
		position[i] = r1 * (1.0f - s) + r2 * s;
		Studio_DecodeAnimValue(nSample, nSamples, error.Stream(i + 3), error.m_flScale[i + 3], a1[i], a2[i]);
	}
	RadianAnglesToQuaternion(a1, rotation);
	// Equal angles give the same rotation, so the second conversion and the blend are skipped.
	if (a1.x != a2.x || a1.y != a2.y || a1.z != a2.z)
	{
		Quaternion q2;
		RadianAnglesToQuaternion(a2, q2);
		QuaternionBlend(rotation, q2, s, rotation);
	}
}

// Adds one animation's range after moving it by a whole cycle when its start is over half a cycle
// from the reference. With reference 0.9, a start of 0.1 counts as 1.1, so equal weights average
// to 1.0 and not to 0.5 on the far side of the cycle.
void AddWeightedRange(IKRuleState_t &state, const StudioIKRule_t &rule, float flReferenceStart, float w)
{
	float flShift = 0.0f;
	if (rule.m_flStart - flReferenceStart > 0.5f)
		flShift = -1.0f;
	else if (flReferenceStart - rule.m_flStart > 0.5f)
		flShift = 1.0f;
	state.m_flStart += w * (rule.m_flStart + flShift);
	state.m_flPeak += w * (rule.m_flPeak + flShift);
	state.m_flTail += w * (rule.m_flTail + flShift);
	state.m_flEnd += w * (rule.m_flEnd + flShift);
}

// The shifts can leave the averaged start outside 0 to 1. Moving the four edges together keeps the
// ramp's shape and puts the start where Wrapped can compare it with a cycle.
void MoveRange(IKRuleState_t &state)
{
	float flShift = 0.0f;
	if (state.m_flStart > 1.0f)
		flShift = -1.0f;
	else if (state.m_flStart < 0.0f)
		flShift = 1.0f;
	state.m_flStart += flShift;
	state.m_flPeak += flShift;
	state.m_flTail += flShift;
	state.m_flEnd += flShift;
}

// For the other types no error is read, and the rule keeps a zero position and the identity
// rotation.
bool RuleErrorApplies(int nType)
{
	return nType == IK_SELF || nType == IK_WORLD || nType == IK_GROUND || nType == IK_ATTACHMENT;
}
} // namespace

float Studio_IKRuleBlend(const StudioIKRule_t &rule, float flCycle)
{
	return RampWeight(RangeOf(rule), flCycle);
}

float Studio_IKStateRuleBlend(const IKRuleState_t &rule, float flCycle)
{
	return RampWeight(RangeOf(rule), flCycle);
}

bool Studio_IKInLatchWindow(const IKRuleState_t &rule, float flCycle)
{
	const float c = Wrapped(RangeOf(rule), flCycle);
	// Runs from the peak through the falling tail; the end itself is outside.
	return rule.m_flPeak <= c && c < rule.m_flEnd;
}

// How far the cycle is through the falling part, linear and not eased like the weight. It is 0 up
// to the tail and again from the end on.
float Studio_IKTailFraction(const IKRuleState_t &rule, float flCycle)
{
	const float c = Wrapped(RangeOf(rule), flCycle);
	if (c <= rule.m_flTail || c >= rule.m_flEnd)
		return 0.0f;
	return (c - rule.m_flTail) / (rule.m_flEnd - rule.m_flTail);
}

void Studio_IKRuleError(const StudioIKRule_t &rule, const StudioAnimation_t &anim, float flCycle, Vector &position,
						Quaternion &rotation, float &flWeight)
{
	position.Init();
	rotation = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
	const int nFrames = std::max(anim.m_nFrames, 1);
	// The last frame sits at cycle 1, so 11 frames at cycle 0.25 give frame 2.5: sample 2 with
	// fraction 0.5.
	const float flFrame = (nFrames - 1) * flCycle;
	int k = FloatToIntTruncated(flFrame);
	const float s = flFrame - static_cast<float>(k);
	// In the wrapped part of a range the samples continue past the loop point, one loop being
	// nFrames - 1 frames. Sample 2 of the example above becomes 12.
	if (rule.m_flEnd > 1.0f && flCycle < rule.m_flStart)
		k += nFrames - 1;
	flWeight = std::clamp(Studio_IKRuleBlend(rule, flCycle), 0.0f, 1.0f);
	const int nSamples = nFrames - rule.m_nErrorStartFrame;
	// A first error frame past the animation's end leaves no samples, so the rule is given no
	// weight.
	if (nSamples < 1)
	{
		flWeight = 0.0f;
		return;
	}
	if (rule.Error())
		SampledError(rule, k - rule.m_nErrorStartFrame, nSamples, s, position, rotation);
	else if (rule.CompressedError())
		CompressedError(*rule.CompressedError(), k - rule.m_nErrorStartFrame, nSamples, s, position, rotation);
	else
		flWeight = 0.0f;
}

// Blends rule nRule over the weighted animations: first their ranges, then the weight at this
// cycle, then the remaining values. False means that the rule does not apply, and state may then
// be partly filled.
bool Studio_IKSequenceRule(const StudioHeader_t &model, int nSequence, float flCycle, int nRule,
						   const float *poseParameter, IKRuleState_t &state)
{
	state = IKRuleState_t{};
	// Starts at zero, not identity, because the weighted rotations are summed into it.
	state.m_qRotation = Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
	const StudioBlendAnims_t blend = Studio_SequenceBlendAnims(model, nSequence, poseParameter);
	const StudioAnimation_t *pFirst = nullptr;
	for (int i = 0; i < 4; ++i)
	{
		if (blend.m_flWeight[i] == 0.0f)
			continue;
		const StudioAnimation_t &anim = model.AnimationDesc(blend.m_nAnim[i]);
		if (!pFirst)
			pFirst = &anim;
		// The loops below read this rule from every weighted animation without a further check, so
		// a differing rule count or a missing rule ends the blend here.
		if (anim.m_nIKRules != pFirst->m_nIKRules || nRule < 0 || anim.m_nIKRules <= nRule)
			return false;
	}
	if (!pFirst)
		return false;
	const float flReferenceStart = pFirst->IKRule(nRule).m_flStart;
	for (int i = 0; i < 4; ++i)
	{
		if (blend.m_flWeight[i] != 0.0f)
			AddWeightedRange(state, model.AnimationDesc(blend.m_nAnim[i]).IKRule(nRule), flReferenceStart, blend.m_flWeight[i]);
	}
	// The weight, latch window and tail fraction below are read from the blended range, so it must
	// be moved into place first.
	MoveRange(state);
	state.m_flOwnWeight = Studio_IKStateRuleBlend(state, flCycle);
	if (state.m_flOwnWeight <= 0.0f)
		return false;
	state.m_flLatch = Studio_IKInLatchWindow(state, flCycle) ? 1.0f : 0.0f;
	for (int i = 0; i < 4; ++i)
	{
		const float w = blend.m_flWeight[i];
		if (w == 0.0f)
			continue;
		const StudioAnimation_t &anim = model.AnimationDesc(blend.m_nAnim[i]);
		const StudioIKRule_t &rule = anim.IKRule(nRule);
		// Chain, bone, type and slot cannot be averaged; the last weighted animation's values
		// remain.
		state.m_nChain = rule.m_nChain;
		state.m_nBone = rule.m_nBone;
		state.m_nType = rule.m_nType;
		state.m_nSlot = rule.m_nSlot;
		state.m_flHeight += w * rule.m_flHeight;
		state.m_flFloor += w * rule.m_flFloor;
		state.m_flRadius += w * rule.m_flRadius;
		state.m_flRelease += w * Studio_IKTailFraction(state, flCycle);
		if (RuleErrorApplies(rule.m_nType))
		{
			Vector position;
			Quaternion rotation;
			float flErrorWeight = 0.0f;
			Studio_IKRuleError(rule, anim, flCycle, position, rotation, flErrorWeight);
			state.m_vecPosition += position * w;
			// A quaternion and its negative are the same rotation but would cancel in the sum, so
			// the sign is matched to the sum so far.
			QuaternionAlign(state.m_qRotation, rotation, rotation);
			state.m_qRotation = Quaternion(state.m_qRotation.x + w * rotation.x, state.m_qRotation.y + w * rotation.y,
										   state.m_qRotation.z + w * rotation.z, state.m_qRotation.w + w * rotation.w);
		}
		state.m_flLatchedWeight = state.m_flLatch * state.m_flOwnWeight;
		if (rule.m_nType == IK_ATTACHMENT)
			state.m_pszAttachment = rule.AttachmentName();
	}
	if (state.m_nBone != -1)
		state.m_nBone = model.RemapAnimationBone(blend.m_nAnim[0], state.m_nBone);
	// A rule that named a bone is dropped when the remap finds none, while a rule without a bone
	// goes on with -1.
	if (state.m_nBone == -1 && pFirst->IKRule(nRule).m_nBone != -1)
		return false;
	// Nothing was summed when no error applied, and a zero quaternion has no direction to
	// normalize.
	if (state.m_qRotation == Quaternion(0.0f, 0.0f, 0.0f, 0.0f))
		state.m_qRotation = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
	QuaternionNormalize(state.m_qRotation);
	return true;
}
