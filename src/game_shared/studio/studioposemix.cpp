// Mixing sequences into an accumulated pose: weights, additive and
// post-additive sequences, automatic layers and autoplay sequences.
#include "game_shared/studio/studiopose.h"

#include "game_shared/studio/studioik.h"
#include "game_shared/studio/studioquaternionops.h"
#include "game_shared/studio/studiosequencebones.h"
#include "game_shared/studio/studiosequencetiming.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rises from 0 at the start to 1 at the peak, holds 1 up to the tail and falls to 0 at the end.
// With start 0, peak 0.2, tail 0.8 and end 1, cycle 0.1 gives 0.5 and cycle 0.9 also gives 0.5.
float LayerRamp(const StudioAutoLayer_t &layer, float c)
{
	float t = 1.0f;
	// A peak equal to the start, or an end equal to the tail, makes that ramp a step at full
	// weight and avoids a division by zero.
	if (c < layer.m_flPeak && layer.m_flStart != layer.m_flPeak)
		t = (c - layer.m_flStart) / (layer.m_flPeak - layer.m_flStart);
	else if (c > layer.m_flTail)
		t = layer.m_flEnd != layer.m_flTail ? (layer.m_flEnd - c) / (layer.m_flEnd - layer.m_flTail) : 1.0f;
	// Smoothstep keeps 0, 0.5 and 1 in place and eases between them: 0.25 becomes 0.1875 - 0.03125
	// = 0.15625.
	if (layer.m_nFlags & STUDIO_AUTOLAYER_SPLINE)
		t = 3.0f * t * t - 2.0f * t * t * t;
	return t;
}

// The layer's cycle and weight at parent cycle c and weight w; false when the
// layer does not play at c.
bool LayerState(const StudioAutoLayer_t &layer, float c, float w, float &flCycle, float &flWeight)
{
	// An empty window means the layer plays along with its parent at any cycle; leaving here also
	// keeps the division by the window's length below from being one by zero.
	if (layer.m_flStart == layer.m_flEnd)
	{
		flCycle = c;
		flWeight = w;
		return true;
	}
	// The window includes its start but not its end, so the layer's cycle stays below 1.
	if (c < layer.m_flStart || c >= layer.m_flEnd)
		return false;
	const float t = LayerRamp(layer, c);
	// While fading out, a crossfade layer loses less weight than a plain product: t 0.5 and w 0.5
	// give 0.25 / 0.75 = 0.33 instead of 0.25, and at w 1 the weight stays 1 for any t above 0.
	if ((layer.m_nFlags & STUDIO_AUTOLAYER_CROSSFADE) && c > layer.m_flTail)
		flWeight = (t * w) / (t * w + (1.0f - w));
	else if (layer.m_nFlags & STUDIO_AUTOLAYER_NO_BLEND)
		flWeight = t;
	else
		flWeight = t * w;
	// The window is stretched to a whole cycle: in a window from 0.2 to 0.6, parent cycle 0.3 is
	// layer cycle 0.25.
	flCycle = (c - layer.m_flStart) / (layer.m_flEnd - layer.m_flStart);
	return true;
}

// Layers nest through automatic layers; the depth bounds a sequence that
// names itself, and nLayersLeft the automatic layers one layering plays in all.
void LayerAtDepth(const StudioHeader_t &model, CIKState *pIK, Vector *pos, Quaternion *q, int nSequence, float flCycle,
				  const float *poseParameter, int nBoneMask, float flWeight, float flTime, bool bReplace, int nDepth,
				  int &nLayersLeft);

// Recurses with LayerAtDepth, which calls back here for each layer's own automatic layers. Only
// the call below raises the depth, so one level is one pass through both functions.
void AutoLayersAtDepth(const StudioHeader_t &model, CIKState *pIK, Vector *pos, Quaternion *q, int nSequence, float flCycle,
					   const float *poseParameter, int nBoneMask, float flWeight, float flTime, int nDepth,
					   int &nLayersLeft)
{
	if (nDepth >= STUDIO_MAX_LAYER_DEPTH)
		return;
	const StudioSequence_t &sequence = model.SequenceDesc(nSequence);
	for (int i = 0; i < sequence.m_nAutoLayers; ++i)
	{
		const StudioAutoLayer_t &layer = sequence.AutoLayer(i);
		float flLayerCycle = 0.0f;
		float flLayerWeight = 0.0f;
		if (!LayerState(layer, flCycle, flWeight, flLayerCycle, flLayerWeight))
			continue;
		// Tested after LayerState, so layers outside their window use none of the allowance. The
		// counter is passed by reference, so sibling and nested layers draw on the same total.
		if (nLayersLeft <= 0)
			return;
		--nLayersLeft;
		const int nLayer = model.RelativeSequence(nSequence, layer.m_nSequence);
		LayerAtDepth(model, pIK, pos, q, nLayer, flLayerCycle, poseParameter, nBoneMask, flLayerWeight, flTime, false,
					 nDepth + 1, nLayersLeft);
	}
}

// Order matters: locks are captured from the incoming pose, the sequence and its automatic layers
// change the pose, and the locks are restored last.
void LayerAtDepth(const StudioHeader_t &model, CIKState *pIK, Vector *pos, Quaternion *q, int nSequence, float flCycle,
				  const float *poseParameter, int nBoneMask, float flWeight, float flTime, bool bReplace, int nDepth,
				  int &nLayersLeft)
{
	// A negative number leaves the pose alone, while one past the end plays sequence 0.
	if (nSequence < 0 || model.SequenceCount() == 0)
		return;
	if (nSequence >= model.SequenceCount())
		nSequence = 0;
	flWeight = std::clamp(flWeight, 0.0f, 1.0f);
	const StudioSequence_t &sequence = model.SequenceDesc(nSequence);
	CIKState locks;
	const bool bLocks = sequence.m_nIKLocks > 0;
	if (bLocks)
	{
		locks.Begin(&model, QAngle(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f), 0.0f, 0, nBoneMask);
		locks.CaptureSequenceLocks(sequence, pos, q);
	}
	// Replacing writes the sample straight over the pose, so the weight does not scale this
	// sequence itself; it still reaches the IK rules and the automatic layers.
	if (bReplace)
		Studio_SampleSequence(model, pos, q, nSequence, flCycle, poseParameter, nBoneMask, flTime);
	else
	{
		// The sample needs its own arrays because mixing reads the accumulated pose and the layer
		// together. If sampling reports false, nothing is mixed.
		Vector layerPos[MAX_POSED_BONES];
		Quaternion layerQ[MAX_POSED_BONES];
		if (Studio_SampleSequence(model, layerPos, layerQ, nSequence, flCycle, poseParameter, nBoneMask, flTime))
			Studio_MixBones(model, pos, q, nSequence, layerPos, layerQ, flWeight, nBoneMask);
	}
	if (pIK)
		pIK->AddSequenceRules(nSequence, flCycle, poseParameter, flWeight);
	AutoLayersAtDepth(model, pIK, pos, q, nSequence, flCycle, poseParameter, nBoneMask, flWeight, flTime, nDepth,
					  nLayersLeft);
	// Restored after the nested layers too, so their changes also fall under this sequence's
	// locks.
	if (bLocks)
		locks.RestoreSequenceLocks(sequence, pos, q);
}
} // namespace

// Mixes the second pose into the first in place. Each bone's share is the sequence weight times
// the bone's own weight, and bones outside the mask or without a share keep their values.
void Studio_MixBones(const StudioHeader_t &model, Vector *pos1, Quaternion *q1, int nSequence, const Vector *pos2,
					 const Quaternion *q2, float flWeight, int nBoneMask)
{
	// Written as a negated comparison so that a NaN weight is rejected along with zero and
	// negative ones.
	if (!(flWeight > 0.0f))
		return;
	flWeight = std::min(flWeight, 1.0f);
	const CStudioSequenceBones bones(model, nSequence);
	const int nFlags = bones.Sequence().m_nFlags;
	const int nBones = Studio_PoseBoneCount(model);
	for (int i = 0; i < nBones; ++i)
	{
		const StudioBone_t &bone = model.Bone(i);
		if (!(bone.m_nFlags & nBoneMask))
			continue;
		const float t = flWeight * bones.Weight(i);
		if (!(t > 0.0f))
			continue;
		// Additive sequences hold offsets, so they are added on top instead of blended. Quaternion
		// products depend on order: post-additive ones multiply the scaled offset on the right,
		// the others on the left.
		if (nFlags & STUDIO_SEQ_DELTA)
		{
			if (nFlags & STUDIO_SEQ_POST_ADDITIVE)
				QuaternionMultiplyScaled(q1[i], t, q2[i], q1[i]);
			else
				QuaternionScaleMultiply(t, q2[i], q1[i], q1[i]);
			pos1[i] += pos2[i] * t;
			continue;
		}
		if (t >= 1.0f)
		{
			// The slerp from B by 0 is B itself.
			q1[i] = q2[i];
			pos1[i] = pos2[i];
			continue;
		}
		// The slerp starts at the new pose, hence 1 - t: a share of 0.25 goes 0.75 of the way back
		// to the accumulated rotation. Positions use the same shares, so 8 mixed with 4 gives 7.
		if (bone.m_nFlags & BONE_KEEPS_ALIGNMENT)
			QuaternionSlerpNoAlign(q2[i], q1[i], 1.0f - t, q1[i]);
		else
			QuaternionSlerp(q2[i], q1[i], 1.0f - t, q1[i]);
		pos1[i] = pos1[i] * (1.0f - t) + pos2[i] * t;
	}
}

// Here t is the share that is kept: 1 keeps positions whole and 0 brings them to zero, while
// rotations blend toward identity by 1 - t. Bones the sequence does not move are left out.
void Studio_FadeBones(const StudioHeader_t &model, Vector *pos, Quaternion *q, int nSequence, float t, int nBoneMask)
{
	const CStudioSequenceBones bones(model, nSequence);
	const int nBones = Studio_PoseBoneCount(model);
	for (int i = 0; i < nBones; ++i)
	{
		if (!(model.Bone(i).m_nFlags & nBoneMask) || !bones.Moves(i))
			continue;
		QuaternionBlendTowardIdentity(q[i], 1.0f - t, q[i]);
		pos[i] = pos[i] * t;
	}
}

void Studio_LayerSequence(const StudioHeader_t &model, CIKState *pIK, Vector *pos, Quaternion *q, int nSequence,
						  float flCycle, const float *poseParameter, int nBoneMask, float flWeight, float flTime)
{
	int nLayersLeft = STUDIO_MAX_NESTED_LAYERS;
	LayerAtDepth(model, pIK, pos, q, nSequence, flCycle, poseParameter, nBoneMask, flWeight, flTime, false, 0,
				 nLayersLeft);
}

void Studio_LayerSequence(const StudioHeader_t &model, Vector *pos, Quaternion *q, int nSequence, float flCycle,
						  const float *poseParameter, int nBoneMask, float flWeight, float flTime)
{
	int nLayersLeft = STUDIO_MAX_NESTED_LAYERS;
	LayerAtDepth(model, nullptr, pos, q, nSequence, flCycle, poseParameter, nBoneMask, flWeight, flTime, false, 0,
				 nLayersLeft);
}

// Unlike the layering calls, the sequence overwrites the incoming pose before its automatic layers
// are mixed in.
void Studio_PoseSequence(const StudioHeader_t &model, CIKState *pIK, Vector *pos, Quaternion *q, int nSequence,
						 float flCycle, const float *poseParameter, int nBoneMask, float flWeight, float flTime)
{
	int nLayersLeft = STUDIO_MAX_NESTED_LAYERS;
	LayerAtDepth(model, pIK, pos, q, nSequence, flCycle, poseParameter, nBoneMask, flWeight, flTime, true, 0,
				 nLayersLeft);
}

// Plays only the automatic layers; the sequence's own animation must already be in the pose.
void Studio_ApplyAutoLayers(const StudioHeader_t &model, CIKState *pIK, Vector *pos, Quaternion *q, int nSequence,
							float flCycle, const float *poseParameter, int nBoneMask, float flWeight, float flTime)
{
	int nLayersLeft = STUDIO_MAX_NESTED_LAYERS;
	AutoLayersAtDepth(model, pIK, pos, q, nSequence, flCycle, poseParameter, nBoneMask, flWeight, flTime, 0,
					  nLayersLeft);
}

void Studio_ApplyAutoplaySequences(const StudioHeader_t &model, CIKState *pIK, Vector *pos, Quaternion *q,
								   const float *poseParameter, int nBoneMask, float flRealTime)
{
	// Captured before any autoplay sequence changes the pose, and restored once all have been
	// layered.
	if (pIK)
		pIK->CaptureAutoplayLocks(pos, q);
	unsigned short sequences[MAX_POSED_BONES];
	const int nCount = model.ListAutoplaySequences(sequences, MAX_POSED_BONES);
	for (int i = 0; i < nCount; ++i)
	{
		const int nSequence = sequences[i];
		if (!(model.SequenceDesc(nSequence).m_nFlags & STUDIO_SEQ_AUTOPLAY))
			continue;
		// Only the fraction of the elapsed cycles is played: 2.75 gives 0.75, and -0.25 also gives
		// 0.75 because floor rounds down.
		const float c = Studio_SequenceCycleRate(model, nSequence, poseParameter) * flRealTime;
		// Layered at full weight through the overload without an IK state, so these sequences add
		// no rules to pIK.
		Studio_LayerSequence(model, pos, q, nSequence, c - std::floor(c), poseParameter, nBoneMask, 1.0f, flRealTime);
	}
	if (pIK)
		pIK->RestoreAutoplayLocks(pos, q);
}
