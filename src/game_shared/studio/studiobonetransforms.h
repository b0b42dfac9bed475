// Single-bone transforms that need no whole pose: the bind-pose transform from
// one bone's space into another's with the check of a bind pose it relies on,
// and one bone's local transform at a frame of a sequence.
#pragma once

#include "game_shared/studio/studioheader.h"
#include "ostrum1/mathlib/matrix3x4.h"

// Whether the transform is rigid: finite numbers, axes of unit length at right
// angles to each other and turning the right way (no mirror). The bind pose a
// model file gives must be; a damaged file's need not.
bool Studio_IsRigidTransform(const Matrix3x4 &m);
// Whether the bone lies inside the model and its pose-to-bone matrix is rigid.
bool Studio_BoneHasRigidBindPose(const StudioHeader_t &model, int nBone);

// Maps points of the input bone's space into the output bone's space in the
// bind pose. The identity when either bone lies outside the model. The bind
// poses are taken to be rigid (Studio_BoneHasRigidBindPose): callers that
// cannot trust the model check first.
void Studio_BoneToBoneTransform(const StudioHeader_t &model, int nInputBone, int nOutputBone, Matrix3x4 &out);

// The bone's local transform (in its parent's space) at a whole frame of the
// sequence's first grid animation; the frame is clamped into the animation. A
// bone the animation does not move, or that the sequence weighs 0, keeps its
// default placement (the identity for an additive animation). The identity
// for a sequence or bone outside the model.
void Studio_SingleBoneTransform(const StudioHeader_t &model, int nSequence, int nFrame, int nBone, Matrix3x4 &out);
