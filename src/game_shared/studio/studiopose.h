// Turning a model's animations into a local pose: one position and one
// rotation per bone, in the parent bone's space. Sampling one animation at a
// cycle, blending a sequence's grid at the pose parameters, mixing sequences
// (normal, additive, post-additive) with their automatic layers, autoplay
// sequences and bone controllers, and the encodings of pose parameters and
// controllers. Every number taken from the caller or the model is checked
// against the model: an out-of-range one answers neutrally.
#pragma once

#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studioposeencoding.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/vector.h"

class CIKState;

// How deep automatic layers may nest: a sequence that names itself as its own
// layer stops there instead of recursing without end.
constexpr int STUDIO_MAX_LAYER_DEPTH = 8;
// How many automatic layers one layering plays in all, at every depth: a model
// whose sequences each name several layers would otherwise play their product.
constexpr int STUDIO_MAX_NESTED_LAYERS = 32;

// The four encoded bone-controller inputs of an entity.
constexpr int STUDIO_CONTROLLER_INPUTS = 4;

// Decodes frames k and k + 1 of a value stream covering nFrames frames, each
// times the scale. k is clamped into the frames; frame k + 1 past the last
// frame reads as frame k, so no value past the stream is read. Both are 0
// without a stream.
void Studio_DecodeAnimValue(int k, int nFrames, const StudioAnimValue_t *pStream, float flScale, float &r1, float &r2);

Quaternion Studio_SampleBoneRotation(int k, float s, int nFrames, const StudioBone_t &bone, const StudioBoneAnim_t &record);
Vector Studio_SampleBonePosition(int k, float s, int nFrames, const StudioBone_t &bone, const StudioBoneAnim_t &record);

// Writes the masked bones of the pose from animation nLocalAnim of the sequence.
void Studio_SampleAnimation(const StudioHeader_t &model, Vector *pos, Quaternion *q, int nSequence, int nLocalAnim,
							float flCycle, int nBoneMask);

// The grid index and fraction of a sequence's blend axis (0 or 1).
void Studio_PoseBlendAxis(const StudioHeader_t &model, const float *poseParameter, const StudioSequence_t &sequence,
						  int nSequence, int nAxis, int &nIndex, float &flFraction);

struct StudioBlendAnims_t
{
	int m_nAnim[4];		 // composite animation numbers
	float m_flWeight[4]; // 0 for all four when the sequence does not exist
};
StudioBlendAnims_t Studio_SequenceBlendAnims(const StudioHeader_t &model, int nSequence, const float *poseParameter);
// The same blend with only the animations of positive weight looked up: the
// others' numbers are 0.
StudioBlendAnims_t Studio_SequenceWeightedAnims(const StudioHeader_t &model, int nSequence, const float *poseParameter);

bool Studio_IsAnimZero(const StudioHeader_t &model, int nSequence, int x, int y);

// False when nothing was written (an all-zero grid corner).
bool Studio_SampleSequence(const StudioHeader_t &model, Vector *pos, Quaternion *q, int nSequence, float flCycle,
						   const float *poseParameter, int nBoneMask, float flTime);

void Studio_LerpBones(const StudioHeader_t &model, Vector *pos1, Quaternion *q1, int nSequence, const Vector *pos2,
					  const Quaternion *q2, float t, int nBoneMask);
void Studio_MixBones(const StudioHeader_t &model, Vector *pos1, Quaternion *q1, int nSequence, const Vector *pos2,
					 const Quaternion *q2, float flWeight, int nBoneMask);
void Studio_FadeBones(const StudioHeader_t &model, Vector *pos, Quaternion *q, int nSequence, float t, int nBoneMask);

// Layering takes an IK state (may be null) that receives the IK rules of every
// layered sequence; a sequence's own IK locks keep its chain ends through it.
void Studio_LayerSequence(const StudioHeader_t &model, CIKState *pIK, Vector *pos, Quaternion *q, int nSequence,
						  float flCycle, const float *poseParameter, int nBoneMask, float flWeight, float flTime);
void Studio_LayerSequence(const StudioHeader_t &model, Vector *pos, Quaternion *q, int nSequence, float flCycle,
						  const float *poseParameter, int nBoneMask, float flWeight, float flTime);
void Studio_PoseSequence(const StudioHeader_t &model, CIKState *pIK, Vector *pos, Quaternion *q, int nSequence,
						 float flCycle, const float *poseParameter, int nBoneMask, float flWeight, float flTime);
void Studio_ApplyAutoLayers(const StudioHeader_t &model, CIKState *pIK, Vector *pos, Quaternion *q, int nSequence,
							float flCycle, const float *poseParameter, int nBoneMask, float flWeight, float flTime);
void Studio_ApplyAutoplaySequences(const StudioHeader_t &model, CIKState *pIK, Vector *pos, Quaternion *q,
								   const float *poseParameter, int nBoneMask, float flRealTime);
void Studio_ApplyBoneControllers(const StudioHeader_t &model, Vector *pos, Quaternion *q,
								 const float controllers[STUDIO_CONTROLLER_INPUTS], int nBoneMask);
void Studio_ResetPose(const StudioHeader_t &model, Vector *pos, Quaternion *q);

float Studio_EncodePoseParameter(const StudioHeader_t &model, int nParameter, float flValue, float &flEncoded);
float Studio_DecodePoseParameter(const StudioHeader_t &model, int nParameter, float flEncoded);
float Studio_EncodeController(const StudioHeader_t *pModel, int nInput, float flValue, float &flEncoded);
float Studio_DecodeController(const StudioHeader_t *pModel, int nInput, float flEncoded);

// The bone count a pose of the model holds: the model's bones, at most 128.
int Studio_PoseBoneCount(const StudioHeader_t &model);

// The cycle at which a sequence is sampled: real-time sequences follow the
// clock, looping ones wrap into [0, 1), others are clamped to [0, 0.9999].
float Studio_SampleCycle(const StudioHeader_t &model, int nSequence, float flCycle, const float *poseParameter, float flTime);
