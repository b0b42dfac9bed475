// The track train's steering toward the point it looks ahead to: its velocity
// (at once, or blending the speeds of the nodes around it) and its turning
// (along the track, or blending the facings of the nodes), with banking into
// curves.
#include "dlls/world/keyframe/wrapangles.h"
#include "dlls/world/paths/pathtrack.h"
#include "dlls/world/trains/functracktrain.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/mathlib/scalarmath.h"

#include <cmath>

namespace
{
// A turn rate in degrees per second below which the train does not bank.
constexpr float BANK_YAW_RATE = 5.0f;
// Turns smaller than this in degrees count as none.
constexpr float MIN_TURN = 0.1f;
constexpr float DEFAULT_TURN_INTERVAL = 0.1f;
// Without wheels the train looks this far ahead to face along the track.
constexpr float DEFAULT_FACING_DISTANCE = 100.0f;


// How far the origin lies from the first node along the segment to the
// second, as a fraction of the segment; 0 for a segment without length.
float SegmentFraction(const Vector &origin, const CPathTrack *pFrom, const CPathTrack *pTo)
{
	const float length = (pTo->GetLocalOrigin() - pFrom->GetLocalOrigin()).Length();
	return length != 0.0f ? (origin - pFrom->GetLocalOrigin()).Length() / length : 0.0f;
}
} // namespace

void CFuncTrackTrain::SteerVelocity(CPathTrack *pNext, CPathTrack *pNextNext, const Vector &pos, float)
{
	if (m_eVelocityType != VELOCITY_INSTANTANEOUS && m_eVelocityType != VELOCITY_LINEAR_BLEND &&
		m_eVelocityType != VELOCITY_EASE_IN_OUT)
		return;
	const Vector &origin = GetLocalOrigin();
	if (m_eVelocityType != VELOCITY_INSTANTANEOUS && pNext && pNextNext)
	{
		const float s1 = pNext->m_flSpeed != 0.0f ? pNext->m_flSpeed : std::fabs(m_flSpeed);
		const float s2 = pNextNext->m_flSpeed != 0.0f ? pNextNext->m_flSpeed : s1;
		if (s1 == s2)
		{
			m_flSpeed = s1 * m_dir;
		}
		else if ((pNextNext->GetLocalOrigin() - pNext->GetLocalOrigin()).Length() != 0.0f)
		{
			float t = SegmentFraction(origin, pNext, pNextNext);
			if (m_eVelocityType == VELOCITY_EASE_IN_OUT)
				t = EaseSpline(t);
			m_flSpeed = (s1 * (1.0f - t) + s2 * t) * m_dir;
		}
	}
	Vector direction = pos - origin;
	VectorNormalize(direction);
	SetLocalVelocity(direction * std::fabs(m_flSpeed));
}

void CFuncTrackTrain::SteerOrientation(CPathTrack *pNext, CPathTrack *pNextNext, const Vector &, float interval)
{
	if (HasSpawnFlags(kTrackTrainFlagFixedOrientation))
		return;
	switch (m_eOrientationType)
	{
	case ORIENTATION_AT_PATH_TRACKS:
		FaceAlongTrack(pNext, interval);
		break;
	case ORIENTATION_LINEAR_BLEND:
	case ORIENTATION_EASE_IN_OUT:
		BlendNodeFacing(pNext, pNextNext, interval);
		break;
	default:
		break;
	}
}

void CFuncTrackTrain::FaceAlongTrack(CPathTrack *pNext, float interval)
{
	CPathTrack *pPath = m_ppath.Get();
	if (!pPath)
		return;
	const Vector &origin = GetLocalOrigin();
	Vector front = origin;
	front.z -= m_height;
	float distance = m_length > 0.0f ? m_length : DEFAULT_FACING_DISTANCE;
	if (!IsGoingForward())
		distance = -distance;
	pPath->AdvanceAlongTrack(front, distance, false);
	front.z += m_height;
	Vector face = front - origin;
	if (!IsGoingForward())
		face = -face;

	QAngle current = GetLocalAngles();
	WrapAngles360(current);
	QAngle target = current;
	if (pNext && (face.x != 0.0f || face.y != 0.0f))
	{
		VectorToAngles(face, target);
		WrapAngles360(target);
	}
	TurnToward(current, target, interval);
}

void CFuncTrackTrain::BlendNodeFacing(CPathTrack *pNext, CPathTrack *pNextNext, float interval)
{
	const bool bForward = IsGoingForward();
	QAngle a1 = pNext->FacingAngles(bForward);
	QAngle a2 = pNextNext ? pNextNext->FacingAngles(bForward) : a1;
	WrapAngles360(a1);
	WrapAngles360(a2);
	if (HasSpawnFlags(kTrackTrainFlagNoPitch))
		a2.x = a1.x;

	float t = 0.0f;
	if (a1 != a2 && pNextNext)
		t = SegmentFraction(GetLocalOrigin(), pNext, pNextNext);
	if (m_eOrientationType == ORIENTATION_EASE_IN_OUT)
		t = EaseSpline(t);

	QAngle result = a2;
	Quaternion q1;
	Quaternion q2;
	AnglesToQuaternion(a1, q1);
	AnglesToQuaternion(a2, q2);
	if (QuaternionAngleBetween(q1, q2) != 0.0f)
	{
		Quaternion blended;
		QuaternionSlerp(q1, q2, t, blended);
		QuaternionToAngles(blended, result);
	}
	if (HasSpawnFlags(kTrackTrainFlagNoPitch))
		result.x = a1.x;
	TurnToward(GetLocalAngles(), result, interval);
}

void CFuncTrackTrain::TurnToward(const QAngle &current, const QAngle &target, float interval)
{
	float pitchDelta = HasSpawnFlags(kTrackTrainFlagNoPitch) ? 0.0f : AngleDistance(target.x, current.x);
	float yawDelta = AngleDistance(target.y, current.y);
	if (std::fabs(pitchDelta) < MIN_TURN)
		pitchDelta = 0.0f;
	if (std::fabs(yawDelta) < MIN_TURN)
		yawDelta = 0.0f;
	if (interval == 0.0f)
		interval = DEFAULT_TURN_INTERVAL;

	QAngle angVelocity(pitchDelta / interval, yawDelta / interval, GetLocalAngularVelocity().z);
	if (m_flBank != 0.0f)
	{
		const float roll = current.z;
		if (angVelocity.y < -BANK_YAW_RATE)
			angVelocity.z = AngleDistance(ApproachAngle(-m_flBank, roll, m_flBank * 2.0f), roll);
		else if (angVelocity.y > BANK_YAW_RATE)
			angVelocity.z = AngleDistance(ApproachAngle(m_flBank, roll, m_flBank * 2.0f), roll);
		else
			angVelocity.z = AngleDistance(ApproachAngle(0.0f, roll, m_flBank * 4.0f), roll) * 4.0f;
	}
	SetLocalAngularVelocity(angVelocity);
}
