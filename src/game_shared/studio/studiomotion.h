// Root motion of animations and sequences: where the root has moved between
// cycles, its velocity, and the cycle at which it has covered a distance, from
// the animations' movement pieces.
#pragma once

#include "game_shared/studio/studioheader.h"
#include "ostrum1/mathlib/vector.h"

bool Studio_AnimMotionAt(const StudioAnimation_t &anim, float flCycle, Vector &position, float &flYaw);
bool Studio_AnimVelocityAt(const StudioAnimation_t &anim, float flCycle, Vector &velocity);
bool Studio_AnimMotionBetween(const StudioAnimation_t &anim, float flCycle1, float flCycle2, Vector &deltaPosition,
							  float &flDeltaYaw);
float Studio_AnimCycleAtDistance(const StudioAnimation_t &anim, float flDistance);

// The weighted position and angle change; true when any grid animation moved
// (or counts as moving).
bool Studio_SequenceMotion(const StudioHeader_t &model, int nSequence, float flCycle1, float flCycle2,
						   const float *poseParameter, Vector &deltaPosition, QAngle &deltaAngles);
bool Studio_SequenceVelocity(const StudioHeader_t &model, int nSequence, float flCycle, const float *poseParameter,
							 Vector &velocity);
float Studio_SequenceCycleAtDistance(const StudioHeader_t &model, int nSequence, const float *poseParameter, float flDistance);
