// CFlexAnimationTrack: the curve one flex controller (or a left/right pair) follows
// over a flex animation event, with a balance curve for pairs.
#pragma once

#include "dlls/animation/choreography/events/choreosample.h"

#include <string>

class CChoreoEvent;

class CFlexAnimationTrack
{
public:
	explicit CFlexAnimationTrack(CChoreoEvent *pOwner);
	virtual ~CFlexAnimationTrack();

	void SetFlexControllerName(const char *pszName);
	// Empty when none was set.
	const char *GetFlexControllerName() const;

	bool IsTrackActive() const { return m_bActive; }
	void SetTrackActive(bool bActive) { m_bActive = bActive; }
	bool IsComboType() const { return m_bCombo; }
	void SetComboType(bool bCombo) { m_bCombo = bCombo; }
	void SetMin(float value) { m_flMin = value; }
	void SetMax(float value) { m_flMax = value; }
	// 0 and 1 for the balance curve, the stored range for the value curve.
	float GetMin(int curve = 0) const;
	float GetMax(int curve = 0) const;

	void SetFlexControllerIndex(int index, int side = 0);
	// The side's index for a combo track, side 0's otherwise.
	int GetFlexControllerIndex(int side = 0) const;

	CChoreoEvent *GetEvent() const { return m_pEvent; }
	void SetEvent(CChoreoEvent *pEvent) { m_pEvent = pEvent; }

	void AddSample(float time, float value, int curve = 0);
	int GetSampleCount(int curve = 0) const;
	// Null outside the range.
	ChoreoSample *GetSample(int index, int curve = 0);
	const ChoreoSample *GetSample(int index, int curve = 0) const;
	void RemoveSample(int index, int curve = 0);
	void ClearSamples();
	// Sorts the curve by time, then drops samples of both curves outside the
	// owner's duration.
	void ResortSamples(int curve = 0);
	// The same with samples outside 0 .. maxTime dropped, owner or not.
	void ResortSamplesWithin(int curve, float maxTime);

	// The fraction at which the mapped value is 0.
	float GetZeroValue(int curve = 0) const;
	ChoreoSample GetBoundedSample(int index, int curve = 0) const;
	// The curve at event time t as a fraction in [0, 1].
	float GetFracIntensity(float t, int curve = 0) const;
	float GetIntensityInternal(float sceneTime, int curve) const;
	float GetValue(float sceneTime) const { return GetIntensityInternal(sceneTime, 0); }
	float GetBalance(float sceneTime) const;
	// The value the flex playback applies to one side of the pair.
	float GetSideIntensity(float sceneTime, int side) const;

	// Everything but the owner, which is cleared.
	void CopyFrom(const CFlexAnimationTrack &other);

private:
	static int CurveIndex(int curve) { return curve == 1 ? 1 : 0; }
	bool OwnerHasDuration() const;

	std::string m_ControllerName;
	bool m_bHasName = false;
	bool m_bActive = false;
	bool m_bCombo = false;
	float m_flMin = 0.0f;
	float m_flMax = 0.0f;
	ChoreoSampleList m_Samples[2];
	int m_nFlexControllerIndex[2] = {-1, -1};
	CChoreoEvent *m_pEvent;
};
