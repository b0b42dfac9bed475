// The animated entity's movement as its sequences' root motion tells it: how
// far and which way a sequence moves, how fast, and where the entity will be
// after an interval.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/directions.h"
#include "game_shared/animation/sequencelinearmotion.h"
#include "game_shared/studio/studiomotion.h"
#include "game_shared/studio/studiosequence.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/vectormath.h"

#include <cmath>

namespace
{
// The movement yaw of a sequence that does not move.
constexpr float NO_MOTION_YAW = 99999.0f;
} // namespace

void CBaseAnimating::GetSequenceLinearMotion(int sequence, Vector *pVector)
{
	// The vector is zeroed before the lookup, so it is defined even if the lookup writes nothing.
	// The pointer itself must not be null.
	pVector->Init();
	::GetSequenceLinearMotion(GetStudioHeader(), sequence, m_flPoseParameter, pVector);
}

float CBaseAnimating::GetSequenceMotionDistance(int sequence)
{
	Vector motion;
	GetSequenceLinearMotion(sequence, &motion);
	return motion.Length();
}

float CBaseAnimating::GetSequenceMotionYaw(int sequence)
{
	Vector motion;
	GetSequenceLinearMotion(sequence, &motion);
	// A zero vector has no direction, so the answer is a value far outside any real yaw; compare
	// against it before using the result as an angle.
	return motion.Length() > 0.0f ? UTIL_VecToYaw(motion) : NO_MOTION_YAW;
}

bool CBaseAnimating::GetSequenceMotion(int sequence, float fromCycle, float toCycle, Vector &position, QAngle &angles)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	// Without a model the call stops here, and position and angles keep what the caller had in
	// them.
	return pStudioHdr &&
		   Studio_SequenceMotion(*pStudioHdr, sequence, fromCycle, toCycle, m_flPoseParameter, position, angles);
}

bool CBaseAnimating::SequenceHasMotion(int sequence)
{
	Vector position;
	QAngle angles;
	// Asks for the whole cycle and keeps only whether the lookup succeeded; the movement itself is
	// discarded.
	return GetSequenceMotion(sequence, 0.0f, 1.0f, position, angles);
}

float CBaseAnimating::CycleAtDistance(float distance)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr ? Studio_SequenceCycleAtDistance(*pStudioHdr, m_nSequence, m_flPoseParameter, distance) : 0.0f;
}

float CBaseAnimating::GetSequenceStartSpeed(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	Vector velocity(0.0f, 0.0f, 0.0f);
	if (pStudioHdr)
		Studio_SequenceVelocity(*pStudioHdr, sequence, 0.0f, m_flPoseParameter, velocity);
	return velocity.Length();
}

float CBaseAnimating::GetSequenceEndSpeed(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	Vector velocity(0.0f, 0.0f, 0.0f);
	if (pStudioHdr)
		Studio_SequenceVelocity(*pStudioHdr, sequence, 1.0f, m_flPoseParameter, velocity);
	return velocity.Length();
}

float CBaseAnimating::GetInstantSpeed(float interval)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return 0.0f;
	// Looks ahead by the interval: from cycle 0.5, at 2 cycles per second and playback rate 1, an
	// interval of 0.1 reads the velocity at 0.7.
	const float cycle = m_flCycle + m_flPlaybackRate * interval * GetSequenceCycleRate(m_nSequence);
	Vector velocity(0.0f, 0.0f, 0.0f);
	Studio_SequenceVelocity(*pStudioHdr, m_nSequence, cycle, m_flPoseParameter, velocity);
	// The velocity lookup is not given the playback rate, so it is applied here. Taking the length
	// drops the sign: a rate of -1 gives the same speed as 1.
	return (velocity * m_flPlaybackRate).Length();
}

bool CBaseAnimating::GetMotionOverInterval(float interval, bool &bFinished, Vector &position, QAngle &angles)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	float nextCycle = m_flCycle + GetSequenceCycleRate(m_nSequence) * m_flPlaybackRate * interval;
	bFinished = false;
	// A sequence that does not loop stops at its end: from 0.9, a step of 0.2 is cut to 1 and only
	// the last tenth's motion is counted. A looping one passes an end cycle above 1 on to the
	// motion lookup.
	if (!m_bSequenceLoops && nextCycle > 1.0f)
	{
		bFinished = true;
		nextCycle = 1.0f;
	}
	Vector delta;
	QAngle deltaAngles;
	// Without a model or motion the entity stays where it is. bFinished is already set by then, so
	// it can be true although the method returns false.
	if (!pStudioHdr ||
		!Studio_SequenceMotion(*pStudioHdr, m_nSequence, m_flCycle, nextCycle, m_flPoseParameter, delta, deltaAngles))
	{
		position = GetLocalOrigin();
		angles = GetLocalAngles();
		return false;
	}
	const float yaw = GetLocalAngles().y;
	Vector turned;
	// The sequence's motion is relative to its facing, so it is turned by the entity's yaw: at yaw
	// 90 a step of (10, 0, 0) becomes (0, 10, 0). Pitch and roll play no part and come out as 0 in
	// the new angles.
	VectorYawRotate(delta, yaw, turned);
	position = GetLocalOrigin() + turned;
	angles = QAngle(0.0f, deltaAngles.y + yaw, 0.0f);
	return true;
}

void CBaseAnimating::GetGroundMotionVelocity(Vector &velocity)
{
	if (!GetStudioHeader())
	{
		velocity.Init();
		return;
	}
	// The sequence's own movement yaw is added to the entity's facing and turned into radians for
	// cos and sin. The sequence gives only the direction; the size comes from m_flGroundSpeed, and
	// the result is level.
	const float yaw = (GetSequenceMotionYaw(m_nSequence) + GetLocalAngles().y) * static_cast<float>(M_PI) / 180.0f;
	velocity = Vector(std::cos(yaw), std::sin(yaw), 0.0f) * m_flGroundSpeed;
}

void CBaseAnimating::GetVelocity(Vector *pVelocity, AngularImpulse *pAngular)
{
	// The sequence describes the movement only while the entity is grounded and not driven by
	// physics; otherwise the base class answers.
	if (GetMoveType() == MOVETYPE_QPHYSICS || !(GetFlags() & FL_GROUNDED))
	{
		BaseClass::GetVelocity(pVelocity, pAngular);
		return;
	}
	if (pVelocity)
	{
		Vector motion;
		GetSequenceLinearMotion(m_nSequence, &motion);
		// Here the motion is turned by all three local angles, unlike GetMotionOverInterval, which
		// uses the yaw alone.
		Matrix3x4 rotation;
		AnglesToMatrix3x4(GetLocalAngles(), rotation);
		RotateVector(motion, rotation, *pVelocity);
	}
	if (pAngular)
	{
		// Angles are stored as pitch, yaw, roll, while an angular impulse is given about the x, y
		// and z axes, hence the order roll, pitch, yaw.
		const QAngle spin = GetLocalAngularVelocity();
		*pAngular = AngularImpulse(spin.z, spin.x, spin.y);
	}
}
