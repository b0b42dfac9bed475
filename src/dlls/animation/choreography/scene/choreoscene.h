// ChoreoScene: a choreographed scene in memory: its actors, their channels, the
// events, the scene ramp, frame-rate settings and the tools' zoom values, with
// the scene file reader and writer and the playback clock.
#pragma once

#include "dlls/animation/choreography/clock/choreoclocktable.h"
#include "dlls/animation/choreography/events/choreosample.h"
#include "dlls/animation/choreography/events/choreotext.h"
#include "dlls/animation/choreography/scene/choreoscalingsettings.h"
#include "ostrum0/dbg.h"

#include <unordered_map>
#include <vector>

class ChoreoActor;
class ChoreoChannel;
class CChoreoStepSections;
class ChoreoRelativeTag;
class CChoreoEvent;
class IChoreoEventCallback;
class ISceneTokenProcessor;

// Receives the scene's messages.
using ChoreoPrintFunc = void (*)(const char *pszText);

class ChoreoScene
{
public:
	explicit ChoreoScene(IChoreoEventCallback *pCallback);
	~ChoreoScene();
	ChoreoScene(const ChoreoScene &) = delete;
	ChoreoScene &operator=(const ChoreoScene &) = delete;

	// A new scene read from the tokenizer; the print function is set after
	// reading.
	static ChoreoScene *LoadFromBuffer(const char *pszFileName, IChoreoEventCallback *pCallback,
									   ISceneTokenProcessor *pTokenizer, ChoreoPrintFunc pfnPrint);

	void Clear();
	void CopyFrom(const ChoreoScene &other);
	// Adds the other scene's content; true when anything was added.
	bool MergeFrom(const ChoreoScene &other);

	// Allocation: the scene owns every object it creates.
	CChoreoEvent *AllocEvent();
	ChoreoChannel *AllocChannel();
	ChoreoActor *AllocActor();
	void DeleteEvent(CChoreoEvent *pEvent);
	void DeleteChannel(ChoreoChannel *pChannel);
	void DeleteActor(ChoreoActor *pActor);
	void DeleteChannelAndEvents(ChoreoChannel *pChannel);
	void DeleteActorAndContents(ChoreoActor *pActor);
	void RemoveActor(ChoreoActor *pActor);

	// Lookups; index accessors give null outside the range.
	int GetEventCount() const { return static_cast<int>(m_Events.size()); }
	CChoreoEvent *GetEvent(int index) const;
	int GetActorCount() const { return static_cast<int>(m_Actors.size()); }
	ChoreoActor *GetActor(int index) const;
	int GetChannelCount() const { return static_cast<int>(m_Channels.size()); }
	ChoreoChannel *GetChannel(int index) const;
	ChoreoActor *FindActor(const char *pszName) const;
	int FindActorIndex(const ChoreoActor *pActor) const;
	void SwapActors(int a, int b);
	CChoreoEvent *FindEventUsingTag(const char *pszWavName, const char *pszTagName) const;
	// The first relative tag of that name on a speech event playing the wav.
	ChoreoRelativeTag *FindRelativeTagForWav(const char *pszWavName, const char *pszTagName) const;

	// Settings.
	const char *GetMapName() const { return m_szMapName; }
	void SetMapName(const char *pszName);
	const char *GetFileName() const { return m_szFileName; }
	void SetFileName(const char *pszName);
	int GetFPS() const { return m_nFPS; }
	void SetFPS(int fps) { m_nFPS = fps; }
	bool IsUsingFrameSnap() const { return m_bUseFrameSnap; }
	void SetUsingFrameSnap(bool bSnap) { m_bUseFrameSnap = bSnap; }
	float SnapTime(float t) const;
	bool IsNestedScene() const { return m_bNested; }
	void SetNestedScene(bool bNested) { m_bNested = bNested; }
	bool IsBackground() const { return m_bBackground; }
	void SetBackground(bool bBackground) { m_bBackground = bBackground; }
	void SetPrintFunction(ChoreoPrintFunc pfnPrint) { m_pfnPrint = pfnPrint; }
	ChoreoPrintFunc GetPrintFunction() const { return m_pfnPrint; }
	// A tool without an entry gets 100, recorded.
	int GetTimeZoom(const char *pszTool);
	void SetTimeZoom(const char *pszTool, int value);
	const ChoreoScalingSettings &GetScalingSettings() const { return m_ScaleSettings; }

	// The scene ramp, in scene seconds.
	void AddSceneRamp(float time, float value);
	int GetSceneRampCount() const { return static_cast<int>(m_SceneRamp.size()); }
	ChoreoSample *GetSceneRamp(int index);
	const ChoreoSample *GetSceneRamp(int index) const;
	void DeleteSceneRamp(int index);
	void ClearSceneRamp() { m_SceneRamp.clear(); }
	void ResortSceneRamp();
	float GetSceneRampValue(float t) const;

	void MarkForSaveAll(bool bMarked);

	// Messages to the print function, or to the console without one.
	void PrintMessage(const char *pszFormat, ...) OSTRUM0_PRINTF(2, 3);
	// A readable dump of the events, actors and channels.
	void Print() const;
	// Writes to the print function (or the standard output) and the console,
	// indented by two spaces a level.
	void IndentedPrint(int level, const char *pszFormat, ...) const OSTRUM0_PRINTF(3, 4);

	// Scene files.
	bool ParseFromBuffer(const char *pszFileName, ISceneTokenProcessor *pTokenizer);
	bool SaveToFile(const char *pszFileName);
	bool SaveMarkedToFile(const char *pszFileName);
	void ExportEvents(const char *pszFileName, const std::vector<CChoreoEvent *> &events);
	void ImportEvents(ISceneTokenProcessor *pTokenizer, ChoreoActor *pActor, ChoreoChannel *pChannel);
	ISceneTokenProcessor *GetTokenizer() const { return m_pTokenizer; }

	// The passes that tie events together after reading.
	void ResolveRelativeTags();
	void ReconcileAfterReading();

	// The playback clock.
	void ResetPlayback(bool bForward, float rangeStart, float rangeEnd);
	void AdvanceTo(float t);
	bool IsFinished() const;
	bool ArePausesComplete();
	void ResumeAfterPause();
	float GetTime() const { return m_flCurrentTime; }
	void SetTime(float t) { m_flCurrentTime = t; }
	void LoopToTime(float t) { m_flCurrentTime = t; }
	float GetSpeechLatency() const { return m_flSpeechLatency; }
	void SetSpeechLatency(float seconds) { m_flSpeechLatency = seconds; }
	IChoreoEventCallback *GetEventCallback() const { return m_pCallback; }
	void SetEventCallback(IChoreoEventCallback *pCallback) { m_pCallback = pCallback; }
	void GetPlayRange(float &start, float &end) const;
	float ComputeStopTime() const;
	float ComputeEarliestTime() const;
	float ComputeLatestTime() const;
	bool HasPendingSpeech() const;
	bool HasFlexAnimationNow() const;
	void ClearPauseDependencies();
	int GetActiveEventCount() const { return m_nActiveEvents; }

private:
	enum class EChoreoStepState
	{
		None,
		Start,
		StartWithPause,
		Run,
		Stop,
	};
	struct ChoreoStepEntry
	{
		CChoreoEvent *pEvent;
		EChoreoStepState state;
		// The event's position in m_Events and the clock table.
		size_t position;
	};

	void ResetToDefaults(IChoreoEventCallback *pCallback);
	std::vector<size_t> StepOrder(const std::vector<ChoreoStepEntry> &step, const std::vector<CChoreoEvent *> &stepEvents,
								  const std::vector<float> &stepStarts);
	EChoreoStepState StepState(const ChoreoClockEntry_t &entry, CChoreoEvent *pEvent, float t0, float t1, bool &bActive,
							   CChoreoStepSections &step);
	CChoreoEvent *CopyEventInto(const CChoreoEvent &source);

	// Drops the actors' positions kept for FindActorIndex; every change of the
	// actor list calls it.
	void ForgetActorPositions() { m_ActorPositions.clear(); }

	std::vector<CChoreoEvent *> m_Events;
	std::vector<ChoreoActor *> m_Actors;
	std::vector<ChoreoChannel *> m_Channels;
	// Each actor's first position in m_Actors, filled on the first lookup after
	// a change: a playing scene looks up the actor of every event it starts and ends.
	mutable std::unordered_map<const ChoreoActor *, int> m_ActorPositions;

	// What the clock reads of m_Events, kept side by side.
	CChoreoClockTable m_ClockTable;
	std::vector<CChoreoEvent *> m_ActivePauses;
	std::vector<CChoreoEvent *> m_SectionEvents;
	float m_flCurrentTime = 0.0f;
	float m_flPlayRange[2] = {0.0f, 0.0f};
	float m_flEarliestTime = 0.0f;
	float m_flLatestTime = 0.0f;
	int m_nActiveEvents = 0;
	float m_flSpeechLatency = 0.0f;

	ChoreoPrintFunc m_pfnPrint = nullptr;
	IChoreoEventCallback *m_pCallback = nullptr;
	ISceneTokenProcessor *m_pTokenizer = nullptr;
	char m_szMapName[CHOREO_NAME_SIZE] = {};
	bool m_bNested = false;
	bool m_bUseFrameSnap = false;
	int m_nFPS = 60;
	ChoreoSampleList m_SceneRamp;
	ChoreoScalingSettings m_ScaleSettings;
	char m_szFileName[CHOREO_NAME_SIZE] = {};
	bool m_bBackground = false;
	int m_nCurrentSection = -1;
};
