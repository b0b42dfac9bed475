// The three kinds of named points on a choreography event: relative tags of
// speech, timing tags of flex animation and absolute tags of gestures.
#pragma once

#include "dlls/animation/choreography/events/choreotext.h"

class CChoreoEvent;

// What every tag has: a name, a fraction of the owner's duration and the owner.
class CChoreoTagBase
{
public:
	CChoreoTagBase(const char *pszName, float fraction, CChoreoEvent *pOwner);

	const char *GetName() const { return m_szName; }
	float GetFraction() const { return m_flFraction; }
	void SetFraction(float fraction) { m_flFraction = fraction; }
	CChoreoEvent *GetOwner() const { return m_pOwner; }
	void SetOwner(CChoreoEvent *pOwner) { m_pOwner = pOwner; }

protected:
	// The owner's duration (0 without an owner or an end time).
	float OwnerDuration() const;
	float OwnerStart() const;
	// t / duration, or 0 when the duration is 0.
	float FractionOf(float t) const;

private:
	char m_szName[CHOREO_NAME_SIZE];
	float m_flFraction;
	CChoreoEvent *m_pOwner;
};

// A named point of a speech event that other events anchor to.
class ChoreoRelativeTag : public CChoreoTagBase
{
public:
	using CChoreoTagBase::CChoreoTagBase;
	// Owner start + fraction x owner duration.
	float GetStartTime() const;
};

// A named point of a flex animation event.
class ChoreoTimingTag : public CChoreoTagBase
{
public:
	ChoreoTimingTag(const char *pszName, float fraction, bool bLocked, CChoreoEvent *pOwner);

	bool IsLocked() const { return m_bLocked; }
	void SetLocked(bool bLocked) { m_bLocked = bLocked; }
	float GetEventRelativeTime() const;
	void SetEventRelativeTime(float t);

private:
	bool m_bLocked;
};

// A named point of a gesture event, in playback or in the gesture's own time.
class ChoreoAbsoluteTag : public CChoreoTagBase
{
public:
	using CChoreoTagBase::CChoreoTagBase;

	bool IsLinear() const { return m_bLinear; }
	void SetLinear(bool bLinear) { m_bLinear = bLinear; }
	bool IsEntry() const { return m_bEntry; }
	void SetEntry(bool bEntry) { m_bEntry = bEntry; }
	bool IsExit() const { return m_bExit; }
	void SetExit(bool bExit) { m_bExit = bExit; }
	float GetAbsoluteTime() const;
	void SetAbsoluteTime(float t);

private:
	bool m_bLinear = false;
	bool m_bEntry = false;
	bool m_bExit = false;
};
