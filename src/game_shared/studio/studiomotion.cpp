/*
 * Turns the movement pieces of animations into root motion. The animation functions walk the
 * pieces in order, each piece running from the previous one's end frame to its own with a speed
 * that changes linearly, and stop at the piece that holds the wanted frame or distance. The
 * sequence functions run them on the animations around the pose parameters' point in the blend
 * grid and sum the results by weight. Nothing is kept between calls.
 */
#include "game_shared/studio/studiomotion.h"

#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/polynomial.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

namespace
{
// The frames from one piece's end to the next one's, however far apart a
// model file puts them.
float FrameSpan(int nPrevious, int nEnd)
{
	// Widening before the subtraction keeps distant end frames from overflowing an int.
	return static_cast<float>(static_cast<long long>(nEnd) - nPrevious);
}

// A piece of no length counts as finished, which avoids dividing by zero.
float PieceFraction(float flFrame, int nPrevious, int nEnd)
{
	return nEnd != nPrevious ? (flFrame - static_cast<float>(nPrevious)) / FrameSpan(nPrevious, nEnd) : 1.0f;
}

// Cycle 2.5 gives 2 and -0.25 gives -1, leaving 0.75 to sample. Exactly 1 gives 0, so it reads the
// animation's end and not its start.
int WholeLoops(float flCycle)
{
	if (flCycle > 1.0f)
		return static_cast<int>(flCycle);
	if (flCycle < 0.0f)
		return static_cast<int>(flCycle) - 1;
	return 0;
}

// Calls the function for each grid corner of nonzero weight and tells whether one of the calls
// returned true. The |= doesn't short-circuit, so later animations still add their share after a
// success.
template <class Weighted>
bool ForEachWeighted(const StudioHeader_t &model, int nSequence, const float *poseParameter, Weighted weighted)
{
	const StudioBlendAnims_t blend = Studio_SequenceBlendAnims(model, nSequence, poseParameter);
	bool bAny = false;
	for (int i = 0; i < 4; ++i)
	{
		if (blend.m_flWeight[i] != 0.0f)
			bAny |= weighted(model.AnimationDesc(blend.m_nAnim[i]), blend.m_flWeight[i]);
	}
	return bAny;
}
} // namespace

// False without pieces, for a cycle that isn't finite, or when the frame lies past the last piece;
// in that last case the outputs hold the last piece's end.
bool Studio_AnimMotionAt(const StudioAnimation_t &anim, float flCycle, Vector &position, float &flYaw)
{
	position.Init();
	flYaw = 0.0f;
	if (anim.m_nMovements <= 0 || !std::isfinite(flCycle))
		return false;
	const int nLoops = WholeLoops(flCycle);
	const float flFrame = (flCycle - static_cast<float>(nLoops)) * static_cast<float>(std::max(anim.m_nFrames - 1, 0));
	int nPrevious = 0;
	for (int i = 0; i < anim.m_nMovements; ++i)
	{
		const StudioMovement_t &piece = anim.Movement(i);
		if (piece.m_nEndFrame >= flFrame)
		{
			const float f = PieceFraction(flFrame, nPrevious, piece.m_nEndFrame);
			// Distance is the integral of the linear speed: from 10 to 30 at f = 0.5 it is 5 + 2.5
			// = 7.5, and 20 for the whole piece.
			const float d = piece.m_flStartVelocity * f + 0.5f * (piece.m_flEndVelocity - piece.m_flStartVelocity) * f * f;
			position += piece.m_vecDirection * d;
			flYaw = flYaw * (1.0f - f) + piece.m_flYaw * f;
			if (nLoops != 0)
			{
				const StudioMovement_t &last = anim.Movement(anim.m_nMovements - 1);
				// Each whole loop adds the last piece's end position and yaw; negative loops
				// subtract them.
				position += last.m_vecPosition * static_cast<float>(nLoops);
				flYaw += static_cast<float>(nLoops) * last.m_flYaw;
			}
			return true;
		}
		position = piece.m_vecPosition;
		flYaw = piece.m_flYaw;
		nPrevious = piece.m_nEndFrame;
	}
	return false;
}

bool Studio_AnimVelocityAt(const StudioAnimation_t &anim, float flCycle, Vector &velocity)
{
	velocity.Init();
	if (!std::isfinite(flCycle))
		return false;
	const int nSpan = std::max(anim.m_nFrames - 1, 0);
	float flFrame = flCycle * static_cast<float>(nSpan);
	// Here a cycle of exactly 1 wraps to frame 0, unlike in Studio_AnimMotionAt.
	if (nSpan > 0 && flFrame >= static_cast<float>(nSpan))
		flFrame -= std::trunc(flFrame / static_cast<float>(nSpan)) * static_cast<float>(nSpan);
	int nPrevious = 0;
	for (int i = 0; i < anim.m_nMovements; ++i)
	{
		const StudioMovement_t &piece = anim.Movement(i);
		if (piece.m_nEndFrame >= flFrame)
		{
			const float f = PieceFraction(flFrame, nPrevious, piece.m_nEndFrame);
			const float flLength = std::max(FrameSpan(nPrevious, piece.m_nEndFrame), 1.0f);
			// Piece speeds are per piece, so the rate and length make them per second: 20 over 15
			// frames at 30 frames a second is 40.
			const float flSpeed = (piece.m_flStartVelocity * (1.0f - f) + piece.m_flEndVelocity * f) *
								  anim.m_flFramesPerSecond / flLength;
			velocity = piece.m_vecDirection * flSpeed;
			return true;
		}
		nPrevious = piece.m_nEndFrame;
	}
	return false;
}

bool Studio_AnimMotionBetween(const StudioAnimation_t &anim, float flCycle1, float flCycle2, Vector &deltaPosition,
							  float &flDeltaYaw)
{
	Vector position1;
	Vector position2;
	float flYaw1 = 0.0f;
	float flYaw2 = 0.0f;
	deltaPosition.Init();
	flDeltaYaw = 0.0f;
	if (!Studio_AnimMotionAt(anim, flCycle1, position1, flYaw1) || !Studio_AnimMotionAt(anim, flCycle2, position2, flYaw2))
		return false;
	// Turning back by the first yaw gives the move relative to the facing at flCycle1.
	VectorYawRotate(position2 - position1, -flYaw1, deltaPosition);
	flDeltaYaw = flYaw2 - flYaw1;
	return true;
}

float Studio_AnimCycleAtDistance(const StudioAnimation_t &anim, float flDistance)
{
	// Written as a negated test so that a NaN distance also answers 0.
	if (!(flDistance > 0.0f))
		return 0.0f;
	const int nSpan = std::max(anim.m_nFrames - 1, 1);
	int nPrevious = 0;
	for (int i = 0; i < anim.m_nMovements; ++i)
	{
		const StudioMovement_t &piece = anim.Movement(i);
		// The mean speed is also the distance the whole piece covers.
		const float m = (piece.m_flStartVelocity + piece.m_flEndVelocity) / 2.0f;
		if (m >= flDistance)
		{
			float t1 = 0.0f;
			float t2 = 0.0f;
			// Solves the distance formula of Studio_AnimMotionAt for the fraction: speeds 10 to 30
			// and distance 7.5 are met at 0.5.
			if (!SolveQuadratic((piece.m_flEndVelocity - piece.m_flStartVelocity) / 2.0f, piece.m_flStartVelocity,
								-flDistance, t1, t2))
				return 0.0f;
			return (static_cast<float>(nPrevious) + FrameSpan(nPrevious, piece.m_nEndFrame) * t1) /
				   static_cast<float>(nSpan);
		}
		flDistance -= m;
		nPrevious = piece.m_nEndFrame;
	}
	return 1.0f;
}

bool Studio_SequenceMotion(const StudioHeader_t &model, int nSequence, float flCycle1, float flCycle2,
						   const float *poseParameter, Vector &deltaPosition, QAngle &deltaAngles)
{
	deltaPosition.Init();
	deltaAngles.Init();
	const float flRootWeight = model.SequenceDesc(nSequence).Weight(0);
	return ForEachWeighted(model, nSequence, poseParameter, [&](const StudioAnimation_t &anim, float w) {
		Vector delta;
		float flYaw = 0.0f;
		if (Studio_AnimMotionBetween(anim, flCycle1, flCycle2, delta, flYaw))
		{
			deltaPosition += delta * w;
			deltaAngles.y += flYaw * w;
			return true;
		}
		// An animation without pieces still counts as moving, by zero, if it isn't a delta and
		// bone 0 has weight.
		return !(anim.m_nFlags & STUDIO_ANIMATION_DELTA) && anim.m_nMovements == 0 && flRootWeight > 0.0f;
	});
}

bool Studio_SequenceVelocity(const StudioHeader_t &model, int nSequence, float flCycle, const float *poseParameter,
							 Vector &velocity)
{
	velocity.Init();
	return ForEachWeighted(model, nSequence, poseParameter, [&](const StudioAnimation_t &anim, float w) {
		Vector animVelocity;
		if (!Studio_AnimVelocityAt(anim, flCycle, animVelocity))
			return false;
		velocity += animVelocity * w;
		return true;
	});
}

float Studio_SequenceCycleAtDistance(const StudioHeader_t &model, int nSequence, const float *poseParameter, float flDistance)
{
	float flCycle = 0.0f;
	ForEachWeighted(model, nSequence, poseParameter, [&](const StudioAnimation_t &anim, float w) {
		// Cycles 0.4 and 0.8 weighted 0.25 and 0.75 give 0.7.
		flCycle += w * Studio_AnimCycleAtDistance(anim, flDistance);
		return true;
	});
	return flCycle;
}
