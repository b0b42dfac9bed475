/*
 * Computes a sequence's duration, rates and last frame as weighted sums over the up to four grid
 * animations the pose parameters select. Each function hands WeightedSum a term for one animation.
 * The sums are taken separately, so in a blend the cycle rate need not be the reciprocal of the
 * duration.
 */
#include "game_shared/studio/studiosequencetiming.h"

#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/scalarmath.h"

#include <cmath>

namespace
{
// The sum over the grid animations with weight above 0 of weight * term(animation).
template <class Term> float WeightedSum(const StudioHeader_t &model, int nSequence, const float *poseParameter, Term term)
{
	const StudioBlendAnims_t blend = Studio_SequenceWeightedAnims(model, nSequence, poseParameter);
	float flSum = 0.0f;
	for (int i = 0; i < 4; ++i)
	{
		if (blend.m_flWeight[i] > 0.0f)
			flSum += blend.m_flWeight[i] * term(model.AnimationDesc(blend.m_nAnim[i]));
	}
	return flSum;
}
} // namespace

float Studio_SequenceDuration(const StudioHeader_t &model, int nSequence, const float *poseParameter)
{
	return WeightedSum(model, nSequence, poseParameter, [](const StudioAnimation_t &anim) {
		// The frames bound the intervals: 31 frames at 30 per second last 30 / 30 = 1 second.
		return anim.m_flFramesPerSecond != 0.0f ? (anim.m_nFrames - 1) / anim.m_flFramesPerSecond : 0.0f;
	});
}

float Studio_SequenceCycleRate(const StudioHeader_t &model, int nSequence, const float *poseParameter)
{
	return WeightedSum(model, nSequence, poseParameter, [](const StudioAnimation_t &anim) {
		// A single frame would divide by zero here.
		return anim.m_nFrames >= 2 ? anim.m_flFramesPerSecond / (anim.m_nFrames - 1) : 0.0f;
	});
}

float Studio_SequenceFrameRate(const StudioHeader_t &model, int nSequence, const float *poseParameter)
{
	return WeightedSum(model, nSequence, poseParameter, [](const StudioAnimation_t &anim) { return anim.m_flFramesPerSecond; });
}

int Studio_SequenceMaxFrame(const StudioHeader_t &model, int nSequence, const float *poseParameter)
{
	float m = WeightedSum(model, nSequence, poseParameter, [](const StudioAnimation_t &anim) {
		return static_cast<float>(anim.m_nFrames);
	});
	if (m > 1.0f)
		m -= 1.0f;
	// The 0.01 keeps a sum that rounding left at 29.9999 from truncating to 29.
	return TruncateToInt(m + 0.01f);
}
