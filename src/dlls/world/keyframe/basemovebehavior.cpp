/*
 * Steps a mover through linked key frames by keeping a current key, a target key and a start and
 * end time for the step between them. Activate begins the first forward step, and each MoveDone
 * asks BeginFrame for another, trying the opposite direction when the chain ends. BeginFrame
 * chooses the two keys and BeginStep turns the pair into times and the next move-done call.
 * HaltMotion saves the progress in m_flTimeIntoFrame, from which a later BeginFrame resumes or
 * turns back.
 */
#include "dlls/world/keyframe/basemovebehavior.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "qstdlib/strtools.h"

#include <algorithm>

ENTITY_FACTORY(move_keyframed, CBaseMoveBehavior);

DATADESC_BEGIN(CBaseMoveBehavior)
	DATADESC_KEY(m_iPositionInterpolator, FIELD_INTEGER, "PositionInterpolator"),
	DATADESC_KEY(m_iRotationInterpolator, FIELD_INTEGER, "RotationInterpolator"),
	DATADESC_MEMBER(m_flAnimStartTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_flAnimEndTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_flAverageSpeedAcrossFrame, FIELD_FLOAT),
	DATADESC_MEMBER(m_pCurrentKeyFrame, FIELD_EHANDLE),
	DATADESC_MEMBER(m_pTargetKeyFrame, FIELD_EHANDLE),
	DATADESC_MEMBER(m_pPreKeyFrame, FIELD_EHANDLE),
	DATADESC_MEMBER(m_pPostKeyFrame, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flTimeIntoFrame, FIELD_FLOAT),
	DATADESC_MEMBER(m_iDirection, FIELD_INTEGER),
	DATADESC_MEMBER(m_bActivated, FIELD_BOOLEAN),
DATADESC_END(CBaseMoveBehavior)

bool CBaseMoveBehavior::IsKeyframedMover() const
{
	return Q_stricmp(GetClassname(), "move_keyframed") == 0;
}

void CBaseMoveBehavior::Spawn()
{
	// The mover is itself the first key of its chain, so the walk starts from its own position.
	m_pCurrentKeyFrame = this;
	m_flTimeIntoFrame = 0.0f;
	SetMoveType(MOVETYPE_PUSH);
	BaseClass::Spawn();
}

void CBaseMoveBehavior::Activate()
{
	// Runs at every activation and before BeginFrame, which needs the next key's link and the step
	// time that the base class works out.
	BaseClass::Activate();
	if (m_bActivated)
		return;
	m_bActivated = true;
	SetMoveDoneTime(0.5f);
	if (IsKeyframedMover())
		BeginFrame(1);
}

void CBaseMoveBehavior::MoveDone()
{
	if (IsKeyframedMover())
	{
		// Only the direction's sign counts; a restored one of any size turns around as well.
		const int iDirection = std::clamp(m_iDirection, -1, 1);
		// The direction is held in a local because a failed BeginFrame halts and zeroes
		// m_iDirection. With direction 0 both calls only halt, so a stopped mover stays stopped.
		if (!BeginFrame(iDirection))
			BeginFrame(-iDirection);
	}
	BaseClass::MoveDone();
}

bool CBaseMoveBehavior::BeginFrame(int iDirection)
{
	if (iDirection == 0)
	{
		HaltMotion();
		return false;
	}
	iDirection = iDirection > 0 ? 1 : -1;
	if (iDirection != m_iDirection)
	{
		// Halting first turns the unfinished step into a current key and a time into the frame,
		// which the choice of keys below reads.
		if (IsMoving())
			HaltMotion();
		m_iDirection = iDirection;
		CPathKeyFrame *pCurrent = m_pCurrentKeyFrame;
		CPathKeyFrame *pTarget = nullptr;
		if (pCurrent && iDirection == 1)
		{
			pTarget = pCurrent->m_pNextKey;
		}
		else if (pCurrent && m_flTimeIntoFrame > 0.0f)
		{
			// Part-way between two keys, going back means returning to the current key, so the
			// pair swaps: stopped between A and B on the way to B, the step now runs from B to A.
			pTarget = pCurrent;
			pCurrent = pCurrent->m_pNextKey;
		}
		else if (pCurrent)
		{
			pTarget = pCurrent->m_pPrevKey;
		}
		m_pCurrentKeyFrame = pCurrent;
		m_pTargetKeyFrame = pTarget;
		if (!pTarget || !pCurrent)
		{
			HaltMotion();
			return false;
		}
		CPathKeyFrame *pPost = pTarget->KeyInDirection(iDirection);
		m_pPostKeyFrame = pPost ? pPost : pTarget;
		CPathKeyFrame *pPre = iDirection == 1 ? pCurrent->m_pPrevKey.Get() : pCurrent->m_pNextKey.Get();
		m_pPreKeyFrame = pPre ? pPre : pCurrent;
	}
	else if (m_flLocalTime >= m_flAnimEndTime)
	{
		// The finished step's target becomes the key being left, and the walk looks one key
		// further on.
		CPathKeyFrame *pTarget = m_pTargetKeyFrame;
		m_pCurrentKeyFrame = pTarget;
		m_flTimeIntoFrame = 0.0f;
		CPathKeyFrame *pNext = pTarget ? pTarget->KeyInDirection(iDirection) : nullptr;
		if (!pNext)
		{
			m_flAnimEndTime = m_flAnimStartTime = 0.0f;
			HaltMotion();
			return false;
		}
		m_pTargetKeyFrame = pNext;
	}
	return BeginStep(iDirection);
}

bool CBaseMoveBehavior::BeginStep(int iDirection)
{
	CPathKeyFrame *pCurrent = m_pCurrentKeyFrame;
	CPathKeyFrame *pTarget = m_pTargetKeyFrame;
	if (!pTarget || !pCurrent)
		return false;
	const float flNow = m_flLocalTime;
	float flDuration = pCurrent->m_flNextTime;
	if (iDirection != 1)
	{
		// The saved time counts forward from the earlier key, so a backward step needs the rest.
		// Halted 1 second into a 4 second step, it becomes 3; the step then ends at now + 4 - 3,
		// and the way back takes 1 second.
		if (m_flTimeIntoFrame != 0.0f)
			m_flTimeIntoFrame = pTarget->m_flNextTime - m_flTimeIntoFrame;
		flDuration = pTarget->m_flNextTime;
	}
	m_flAnimStartTime = flNow - m_flTimeIntoFrame;
	m_flAnimEndTime = flDuration + flNow - m_flTimeIntoFrame;
	// Keys at one position (a turn in place) have no distance to spread the time over.
	const float flDistance = (pCurrent->m_Origin - pTarget->m_Origin).Length();
	// Holds seconds per unit of distance: 4 seconds over 200 units gives 0.02.
	m_flAverageSpeedAcrossFrame = flDistance > 0.0f ? (m_flAnimEndTime - m_flAnimStartTime) / flDistance : 0.0f;
	SetMoveDoneTime(m_flAnimEndTime - flNow);
	return true;
}

void CBaseMoveBehavior::HaltMotion()
{
	const float flNow = m_flLocalTime;
	CPathKeyFrame *pTarget = m_pTargetKeyFrame;
	m_flTimeIntoFrame = 0.0f;
	if (m_iDirection == 1)
	{
		if (flNow < m_flAnimEndTime)
			m_flTimeIntoFrame = flNow - m_flAnimStartTime;
		else if (pTarget)
			m_pCurrentKeyFrame = pTarget;
	}
	else if (m_iDirection == -1)
	{
		// Going back, the target is the earlier key of the pair. Making it current and storing the
		// time left to reach it gives the same forward-counted form as a halted forward step.
		if (pTarget)
			m_pCurrentKeyFrame = pTarget;
		if (flNow < m_flAnimEndTime)
			m_flTimeIntoFrame = m_flAnimEndTime - flNow;
	}
	SetMoveDoneTime(-1.0f);
	// Cleared only now, since the code above needs the old direction, times and target to work out
	// the progress.
	m_iDirection = 0;
	m_flAnimStartTime = m_flAnimEndTime = 0.0f;
	m_pTargetKeyFrame = nullptr;
	SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
}
