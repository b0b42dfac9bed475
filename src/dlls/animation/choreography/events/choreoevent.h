// CChoreoEvent: one timed action of a choreographed scene (a spoken line, a
// gesture, a look, a flex animation, a pause point, ...), with its tags, its
// intensity ramp, its flex animation tracks and its caption grouping.
#pragma once

#include "dlls/animation/choreography/events/choreoeventtypes.h"
#include "dlls/animation/choreography/events/choreosample.h"
#include "dlls/animation/choreography/events/choreotags.h"
#include "dlls/animation/choreography/events/choreotext.h"

#include <memory>
#include <vector>

class ChoreoActor;
class ChoreoChannel;
class ChoreoScene;
class CFlexAnimationTrack;
class IChoreoEventCallback;

class CChoreoEvent
{
public:
	explicit CChoreoEvent(ChoreoScene *pScene);
	CChoreoEvent(ChoreoScene *pScene, ChoreoEventType type, const char *pszName);
	CChoreoEvent(ChoreoScene *pScene, ChoreoEventType type, const char *pszName, const char *pszParameters);
	~CChoreoEvent();
	CChoreoEvent(const CChoreoEvent &) = delete;
	CChoreoEvent &operator=(const CChoreoEvent &) = delete;

	// Copies everything but actor, channel, subscene, save mark and dependents.
	void CopyFrom(const CChoreoEvent &other);

	ChoreoEventType GetType() const { return m_Type; }
	// Fixed length follows the type: on for SPEAK and SUBSCENE only.
	void SetType(ChoreoEventType type);
	const char *GetName() const { return m_szName; }
	void SetName(const char *pszName);
	const char *GetParameters() const { return m_szParameters; }
	void SetParameters(const char *pszParameters);
	const char *GetParameters2() const { return m_szParameters2; }
	// Strips one trailing blank.
	void SetParameters2(const char *pszParameters);
	// Parameters2 up to its first blank.
	void GetParameters2Head(char *pszDest, int size) const;
	// What follows the first blank of parameters2; false (and empty) without one.
	bool GetParameters2Tail(char *pszDest, int size) const;

	ChoreoActor *GetActor() const { return m_pActor; }
	void SetActor(ChoreoActor *pActor);
	ChoreoChannel *GetChannel() const { return m_pChannel; }
	void SetChannel(ChoreoChannel *pChannel);
	ChoreoScene *GetScene() const { return m_pScene; }
	void SetScene(ChoreoScene *pScene) { m_pScene = pScene; }
	ChoreoScene *GetSubScene() const { return m_pSubScene.get(); }
	// Takes ownership.
	void SetSubScene(ChoreoScene *pScene);

	bool IsFixedLength() const { return m_bFixedLength; }
	void SetFixedLength(bool bFixed) { m_bFixedLength = bFixed; }
	bool IsResumeCondition() const { return m_bResumeCondition; }
	void SetResumeCondition(bool bResume);
	bool IsLockBodyFacing() const { return m_bLockBodyFacing; }
	void SetLockBodyFacing(bool bLock) { m_bLockBodyFacing = bLock; }
	float GetDistanceToTarget() const { return m_flDistanceToTarget; }
	void SetDistanceToTarget(float distance) { m_flDistanceToTarget = distance; }
	int GetPitch() const { return m_nPitch; }
	void SetPitch(int pitch) { m_nPitch = pitch; }
	int GetYaw() const { return m_nYaw; }
	void SetYaw(int yaw) { m_nYaw = yaw; }
	int GetLoopCount() const { return m_nLoopCount; }
	// A negative count is stored as -1.
	void SetLoopCount(int count) { m_nLoopCount = count < 0 ? -1 : count; }
	int GetLoopsRemaining() const { return m_nLoopsRemaining; }
	void SetLoopsRemaining(int remaining) { m_nLoopsRemaining = remaining; }
	void SetGestureSequenceDuration(float duration) { m_flGestureSequenceDuration = duration; }
	// The stored sequence duration and true, or the event's duration and false.
	bool GetGestureSequenceDuration(float &duration) const;
	bool IsMarkedForSave() const { return m_bMarkedForSave; }
	void SetMarkedForSave(bool bMarked) { m_bMarkedForSave = bMarked; }
	bool IsControllerLookupDone() const { return m_bControllerLookupDone; }
	void SetControllerLookupDone(bool bDone) { m_bControllerLookupDone = bDone; }
	bool IsProcessing() const { return m_bProcessing; }

	// Timing. The end time -1 means none.
	float GetStartTime() const { return m_flStartTime; }
	float GetEndTime() const { return m_flEndTime; }
	bool HasEndTime() const { return m_flEndTime != -1.0f; }
	void SetStartTime(float t);
	void SetEndTime(float t);
	float GetDuration() const;
	float GetCompletion(float t) const;
	void OffsetTime(float dt);
	void OffsetStartTime(float dt);
	void OffsetEndTime(float dt);
	void SnapTimes();

	// Processing, driven by the scene clock. Starts and stops from elsewhere
	// are edits the clock reads again (choreoclockedits.h); the clock's own go
	// through the FromClock forms, which it keeps track of itself.
	void StartProcessing(IChoreoEventCallback *pCallback, ChoreoScene *pScene, float t);
	void StartProcessingFromClock(IChoreoEventCallback *pCallback, ChoreoScene *pScene, float t);
	void ContinueProcessing(IChoreoEventCallback *pCallback, ChoreoScene *pScene, float t);
	void StopProcessing(IChoreoEventCallback *pCallback, ChoreoScene *pScene, float t);
	void StopProcessingFromClock(IChoreoEventCallback *pCallback, ChoreoScene *pScene, float t);
	bool CheckCondition(IChoreoEventCallback *pCallback, ChoreoScene *pScene, float t);
	void ResetProcessing();

	// Anchoring to a tag of a speech event.
	void SetUsingRelativeTag(bool bUsing, const char *pszTagName = nullptr, const char *pszWavName = nullptr);
	bool IsUsingRelativeTag() const { return m_bUsesTag; }
	const char *GetRelativeTagName() const { return m_szTagName; }
	const char *GetRelativeWavName() const { return m_szTagWavName; }

	// Relative tags.
	void AddRelativeTag(const char *pszName, float fraction);
	ChoreoRelativeTag *FindRelativeTag(const char *pszName);
	void RemoveRelativeTag(const char *pszName);
	int GetRelativeTagCount() const { return static_cast<int>(m_RelativeTags.size()); }
	ChoreoRelativeTag *GetRelativeTag(int index);
	const ChoreoRelativeTag *GetRelativeTag(int index) const;
	void ClearRelativeTags() { m_RelativeTags.clear(); }

	// Timing tags, kept sorted by fraction. Many tags are added faster without
	// resorting each, then resorted once.
	void AddTimingTag(const char *pszName, float fraction, bool bLocked, bool bResort = true);
	void ResortTimingTags();
	ChoreoTimingTag *FindTimingTag(const char *pszName);
	void RemoveTimingTag(const char *pszName);
	int GetTimingTagCount() const { return static_cast<int>(m_TimingTags.size()); }
	ChoreoTimingTag *GetTimingTag(int index);
	const ChoreoTimingTag *GetTimingTag(int index) const;
	void ClearTimingTags() { m_TimingTags.clear(); }

	// Absolute tags of the list PLAYBACK or SHIFTED, kept sorted by fraction.
	void AddAbsoluteTag(int list, const char *pszName, float fraction, bool bResort = true);
	void ResortAbsoluteTags(int list);
	ChoreoAbsoluteTag *FindAbsoluteTag(int list, const char *pszName);
	void RemoveAbsoluteTag(int list, const char *pszName);
	int GetAbsoluteTagCount(int list) const;
	ChoreoAbsoluteTag *GetAbsoluteTag(int list, int index);
	const ChoreoAbsoluteTag *GetAbsoluteTag(int list, int index) const;
	void ClearAbsoluteTags(int list);
	ChoreoAbsoluteTag *FindEntryTag(int list);
	ChoreoAbsoluteTag *FindExitTag(int list);
	bool ValidateAbsoluteTagOrder();
	float MapPlaybackToShifted(float fraction) const;
	float MapShiftedToPlayback(float fraction) const;
	void RescaleGestureTimes(float newStart, float newEnd);
	bool PreventTagOverlap();

	// The intensity ramp, times relative to the event start.
	void AddRamp(float time, float value);
	void ResortRamp();
	int GetRampCount() const { return static_cast<int>(m_Ramp.size()); }
	ChoreoSample *GetRamp(int index);
	const ChoreoSample *GetRamp(int index) const;
	void DeleteRamp(int index);
	void ClearRamp() { m_Ramp.clear(); }
	float GetIntensity(float sceneTime) const;
	float GetRampValue(float eventTime) const;

	// Flex animation tracks, owned by the event.
	CFlexAnimationTrack *AddTrack(const char *pszControllerName);
	int GetTrackCount() const { return static_cast<int>(m_Tracks.size()); }
	CFlexAnimationTrack *GetTrack(int index) const;
	CFlexAnimationTrack *FindTrack(const char *pszControllerName) const;
	void RemoveTrack(int index);
	void RemoveAllTracks();
	void ResortAllTracks();
	// While held, a change of the end time does not resort the flex tracks at
	// once: the release resorts them one time, cut to the shortest duration set
	// meanwhile, which leaves them as a resort at every change would. The scene
	// reader holds it while an event's keys are read, so that repeated "time"
	// keys cost one resort.
	void HoldTrackResort();
	void ReleaseTrackResort();

	// Speech events held back by a pause.
	void AddDependentEvent(CChoreoEvent *pEvent);
	// Appends without looking for the event in the list first.
	void AppendDependentEvent(CChoreoEvent *pEvent) { m_DependentEvents.push_back(pEvent); }
	void GetDependentEvents(std::vector<CChoreoEvent *> &list) const;
	void ClearDependentEvents() { m_DependentEvents.clear(); }

	// Captions.
	ChoreoCloseCaptionType GetCaptionType() const { return m_CaptionType; }
	void SetCaptionType(ChoreoCloseCaptionType type) { m_CaptionType = type; }
	const char *GetCaptionToken() const { return m_szCaptionToken; }
	void SetCaptionToken(const char *pszToken);
	bool IsUsingCombinedFile() const { return m_bUsingCombinedFile; }
	void SetUsingCombinedFile(bool bUsing) { m_bUsingCombinedFile = bUsing; }
	int GetSlaveCount() const { return m_nSlaveCount; }
	void SetSlaveCount(int count) { m_nSlaveCount = count; }
	float GetGroupEndTime() const { return m_flGroupEndTime; }
	void SetGroupEndTime(float t) { m_flGroupEndTime = t; }
	bool IsCombinedGendered() const { return m_bCombinedUsesGender; }
	void SetCombinedGendered(bool bGendered) { m_bCombinedUsesGender = bGendered; }
	bool IsCaptionUnattenuated() const { return m_bCaptionUnattenuated; }
	void SetCaptionUnattenuated(bool bUnattenuated) { m_bCaptionUnattenuated = bUnattenuated; }
	bool GetCaptionTokenForPlayback(char *pszDest, int size) const;
	bool BuildCombinedSoundName(char *pszDest, int size, bool bGendered) const;

	// Text for messages, in a buffer shared by all events.
	const char *GetDescription() const;

private:
	// Resorts the tracks as the end time changes held back asked for.
	void PayOwedTrackResort();
	float RampEndSample() const;
	float MapBetweenLists(float fraction, int fromList, int toList) const;

	ChoreoEventType m_Type = UNSPECIFIED;
	char m_szName[CHOREO_NAME_SIZE] = {};
	char m_szParameters[CHOREO_NAME_SIZE] = {};
	char m_szParameters2[CHOREO_NAME_SIZE] = {};
	float m_flStartTime = 0.0f;
	float m_flEndTime = -1.0f;
	float m_flGestureSequenceDuration = 0.0f;
	int m_nLoopCount = -1;
	int m_nLoopsRemaining = 0;
	bool m_bFixedLength = false;
	ChoreoSampleList m_Ramp;
	bool m_bResumeCondition = false;
	bool m_bUsesTag = false;
	char m_szTagName[CHOREO_NAME_SIZE] = {};
	char m_szTagWavName[CHOREO_NAME_SIZE] = {};
	ChoreoActor *m_pActor = nullptr;
	ChoreoChannel *m_pChannel = nullptr;
	std::vector<ChoreoRelativeTag> m_RelativeTags;
	std::vector<ChoreoTimingTag> m_TimingTags;
	std::vector<ChoreoAbsoluteTag> m_AbsoluteTags[NUM_ABS_TAG_TYPES];
	std::vector<std::unique_ptr<CFlexAnimationTrack>> m_Tracks;
	bool m_bTrackResortHeld = false;
	// A resort is owed to the tracks there are, cut to this duration.
	bool m_bTrackResortOwed = false;
	float m_flOwedTrackDuration = 0.0f;
	bool m_bControllerLookupDone = false;
	std::unique_ptr<ChoreoScene> m_pSubScene;
	bool m_bProcessing = false;
	ChoreoScene *m_pScene;
	int m_nPitch = 0;
	int m_nYaw = 0;
	bool m_bLockBodyFacing = false;
	float m_flDistanceToTarget = 0.0f;
	bool m_bMarkedForSave = false;
	ChoreoCloseCaptionType m_CaptionType = CC_MASTER;
	char m_szCaptionToken[CHOREO_CAPTION_TOKEN_SIZE] = {};
	bool m_bUsingCombinedFile = false;
	int m_nSlaveCount = 0;
	float m_flGroupEndTime = 0.0f;
	bool m_bCombinedUsesGender = false;
	bool m_bCaptionUnattenuated = false;
	std::vector<CChoreoEvent *> m_DependentEvents;
};
