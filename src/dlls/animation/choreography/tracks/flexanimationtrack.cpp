/*
 * Keeps a value curve (0) and a balance curve (1) as sample lists and evaluates them over the
 * owning event. AddSample only appends, and ResortSamples restores the time order and trims to the
 * event's length. GetFracIntensity works in event time and GetIntensityInternal in scene time,
 * while GetSideIntensity combines both curves for one side of a pair. Without an owner that has an
 * end time, the curves give their resting value from GetZeroValue.
 */
#include "dlls/animation/choreography/tracks/flexanimationtrack.h"

#include "dlls/animation/choreography/events/choreocurve.h"
#include "dlls/animation/choreography/events/choreoevent.h"

#include <algorithm>

// The owner is only pointed to and not deleted here, so it must outlive the track or be replaced
// through SetEvent.
CFlexAnimationTrack::CFlexAnimationTrack(CChoreoEvent *pOwner) : m_pEvent(pOwner)
{
}

CFlexAnimationTrack::~CFlexAnimationTrack() = default;

void CFlexAnimationTrack::SetFlexControllerName(const char *pszName)
{
	m_ControllerName = pszName ? pszName : "";
	m_bHasName = true;
}

const char *CFlexAnimationTrack::GetFlexControllerName() const
{
	return m_bHasName ? m_ControllerName.c_str() : "";
}

float CFlexAnimationTrack::GetMin(int curve) const
{
	return curve == 1 ? 0.0f : m_flMin;
}

float CFlexAnimationTrack::GetMax(int curve) const
{
	return curve == 1 ? 1.0f : m_flMax;
}

void CFlexAnimationTrack::SetFlexControllerIndex(int index, int side)
{
	// The side's slot is written even on a non-combo track, but an index stored for side 1 is read
	// back only once the track is a combo.
	m_nFlexControllerIndex[CurveIndex(side)] = index;
}

int CFlexAnimationTrack::GetFlexControllerIndex(int side) const
{
	return m_bCombo ? m_nFlexControllerIndex[CurveIndex(side)] : m_nFlexControllerIndex[0];
}

void CFlexAnimationTrack::AddSample(float time, float value, int curve)
{
	// ChoreoSample takes the value before the time, the reverse of this method's parameters.
	m_Samples[CurveIndex(curve)].push_back(ChoreoSample{value, time});
}

int CFlexAnimationTrack::GetSampleCount(int curve) const
{
	return static_cast<int>(m_Samples[CurveIndex(curve)].size());
}

ChoreoSample *CFlexAnimationTrack::GetSample(int index, int curve)
{
	ChoreoSampleList &samples = m_Samples[CurveIndex(curve)];
	return index >= 0 && index < static_cast<int>(samples.size()) ? &samples[index] : nullptr;
}

const ChoreoSample *CFlexAnimationTrack::GetSample(int index, int curve) const
{
	return const_cast<CFlexAnimationTrack *>(this)->GetSample(index, curve);
}

void CFlexAnimationTrack::RemoveSample(int index, int curve)
{
	ChoreoSampleList &samples = m_Samples[CurveIndex(curve)];
	if (index >= 0 && index < static_cast<int>(samples.size()))
		samples.erase(samples.begin() + index);
}

void CFlexAnimationTrack::ClearSamples()
{
	m_Samples[0].clear();
	m_Samples[1].clear();
}

void CFlexAnimationTrack::ResortSamples(int curve)
{
	// Without an owner there is no duration to trim against, so the curve is sorted and keeps all
	// its samples.
	if (m_pEvent)
		ResortSamplesWithin(curve, m_pEvent->GetDuration());
	else
		ChoreoSortSamples(m_Samples[CurveIndex(curve)]);
}

void CFlexAnimationTrack::ResortSamplesWithin(int curve, float maxTime)
{
	ChoreoSortSamples(m_Samples[CurveIndex(curve)]);
	for (ChoreoSampleList &list : m_Samples)
		ChoreoTrimSamples(list, maxTime);
}

float CFlexAnimationTrack::GetZeroValue(int curve) const
{
	// A balance of 0.5 is the middle, at which GetSideIntensity reduces neither side.
	if (curve == 1)
		return 0.5f;
	// For a range of -1 to 3 this is 1 / 4 = 0.25, and -1 + 0.25 * 4 gives 0. A range that
	// excludes 0 gives a fraction outside 0..1, and an empty range gives 0 instead of dividing by
	// zero.
	return m_flMin != m_flMax ? -m_flMin / (m_flMax - m_flMin) : 0.0f;
}

ChoreoSample CFlexAnimationTrack::GetBoundedSample(int index, int curve) const
{
	const ChoreoSampleList &samples = m_Samples[CurveIndex(curve)];
	// An index before the first sample or past the last gives a resting point at the event's start
	// or end, so a caller can ask for neighbours without checking the bounds.
	if (index < 0)
		return ChoreoSample{GetZeroValue(curve), 0.0f};
	if (index >= static_cast<int>(samples.size()))
		return ChoreoSample{GetZeroValue(curve), m_pEvent ? m_pEvent->GetDuration() : 0.0f};
	return samples[index];
}

bool CFlexAnimationTrack::OwnerHasDuration() const
{
	return m_pEvent && m_pEvent->HasEndTime();
}

float CFlexAnimationTrack::GetFracIntensity(float t, int curve) const
{
	const ChoreoSampleList &samples = m_Samples[CurveIndex(curve)];
	if (!OwnerHasDuration() || samples.empty())
		return GetZeroValue(curve);
	const ChoreoCurveShape shape{m_pEvent->GetDuration(), GetZeroValue(curve), EChoreoSplineForm::TimeNormalized};
	return ChoreoEvaluateCurve(samples, t, shape);
}

float CFlexAnimationTrack::GetIntensityInternal(float sceneTime, int curve) const
{
	const float zero = GetZeroValue(curve);
	if (!OwnerHasDuration() || sceneTime < m_pEvent->GetStartTime() || sceneTime > m_pEvent->GetEndTime())
		return zero;
	const float fraction = GetFracIntensity(sceneTime - m_pEvent->GetStartTime(), curve);
	if (m_flMin != m_flMax)
		return m_flMin + fraction * (m_flMax - m_flMin);
	return fraction;
}

float CFlexAnimationTrack::GetBalance(float sceneTime) const
{
	return m_bCombo ? GetIntensityInternal(sceneTime, 1) : 1.0f;
}

float CFlexAnimationTrack::GetSideIntensity(float sceneTime, int side) const
{
	const float value = GetIntensityInternal(sceneTime, 0);
	if (!m_bCombo)
		return value;
	const float balance = GetIntensityInternal(sceneTime, 1);
	// Only the side the balance leans away from is reduced: at 0.75 side 0 gets 0.25 * 2 = half
	// the value and side 1 gets all of it.
	if (side == 0 && balance > 0.5f)
		return value * (1.0f - balance) * 2.0f;
	if (side == 1 && balance < 0.5f)
		return value * balance * 2.0f;
	return value;
}

void CFlexAnimationTrack::CopyFrom(const CFlexAnimationTrack &other)
{
	m_ControllerName = other.m_ControllerName;
	m_bHasName = other.m_bHasName;
	m_bActive = other.m_bActive;
	m_bCombo = other.m_bCombo;
	m_flMin = other.m_flMin;
	m_flMax = other.m_flMax;
	m_Samples[0] = other.m_Samples[0];
	m_Samples[1] = other.m_Samples[1];
	m_nFlexControllerIndex[0] = other.m_nFlexControllerIndex[0];
	m_nFlexControllerIndex[1] = other.m_nFlexControllerIndex[1];
	// The copy gives resting values until SetEvent assigns it an owner, because OwnerHasDuration
	// fails on a null event.
	m_pEvent = nullptr;
}
