/*
 * Converts between a tag's stored fraction and a time through the owner's start and duration. Both
 * are asked of the owner at each call, so a tag moves and stretches with its event.
 */
#include "dlls/animation/choreography/events/choreotags.h"

#include "dlls/animation/choreography/events/choreoevent.h"

CChoreoTagBase::CChoreoTagBase(const char *pszName, float fraction, CChoreoEvent *pOwner)
	: m_flFraction(fraction), m_pOwner(pOwner)
{
	ChoreoCopyText(m_szName, sizeof(m_szName), pszName);
}

float CChoreoTagBase::OwnerDuration() const
{
	return m_pOwner ? m_pOwner->GetDuration() : 0.0f;
}

float CChoreoTagBase::OwnerStart() const
{
	return m_pOwner ? m_pOwner->GetStartTime() : 0.0f;
}

float CChoreoTagBase::FractionOf(float t) const
{
	const float duration = OwnerDuration();
	return duration != 0.0f ? t / duration : 0.0f;
}

float ChoreoRelativeTag::GetStartTime() const
{
	return OwnerStart() + GetFraction() * OwnerDuration();
}

ChoreoTimingTag::ChoreoTimingTag(const char *pszName, float fraction, bool bLocked, CChoreoEvent *pOwner)
	: CChoreoTagBase(pszName, fraction, pOwner), m_bLocked(bLocked)
{
}

float ChoreoTimingTag::GetEventRelativeTime() const
{
	return GetFraction() * OwnerDuration();
}

void ChoreoTimingTag::SetEventRelativeTime(float t)
{
	SetFraction(FractionOf(t));
}

float ChoreoAbsoluteTag::GetAbsoluteTime() const
{
	return OwnerStart() + GetFraction() * OwnerDuration();
}

void ChoreoAbsoluteTag::SetAbsoluteTime(float t)
{
	// Undoes GetAbsoluteTime: with an owner that starts at 2 and lasts 4 seconds, t = 3 stores (3
	// - 2) / 4 = 0.25.
	SetFraction(FractionOf(t - OwnerStart()));
}
