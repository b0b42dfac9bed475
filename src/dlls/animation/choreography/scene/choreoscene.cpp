/*
 * Owns the actors, channels and events of a scene and offers the operations on the whole:
 * building, copying, merging, deleting, searching, time snapping, the intensity ramp and printing.
 * Objects come from the Alloc methods, which enter them in the scene's three flat lists; attaching
 * them to an actor or channel is a separate step. Events without an actor belong to the scene
 * directly, so whole-scene walks take those from the flat list and reach the others through actor
 * and channel. Changes to the actor list drop the cached positions, and adding or deleting events
 * notes a clock edit.
 */
#include "dlls/animation/choreography/scene/choreoscene.h"

#include "dlls/animation/choreography/clock/choreoclockedits.h"
#include "dlls/animation/choreography/events/choreocurve.h"
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoactor.h"
#include "dlls/animation/choreography/scene/choreochannel.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
template <typename T> T *ChoreoSceneItemAt(const std::vector<T *> &items, int index)
{
	return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : nullptr;
}

template <typename T> void ChoreoSceneEraseAll(std::vector<T *> &items, const T *pItem)
{
	std::erase(items, pItem);
}
} // namespace

ChoreoScene::ChoreoScene(IChoreoEventCallback *pCallback) : m_pCallback(pCallback)
{
}

ChoreoScene::~ChoreoScene()
{
	Clear();
}

// Clear drops only the contents, so the playback state, callbacks and settings that would survive
// it are reset here.
void ChoreoScene::ResetToDefaults(IChoreoEventCallback *pCallback)
{
	Clear();
	m_ActivePauses.clear();
	m_SectionEvents.clear();
	m_flCurrentTime = 0.0f;
	m_flPlayRange[0] = m_flPlayRange[1] = 0.0f;
	m_flEarliestTime = m_flLatestTime = 0.0f;
	m_nActiveEvents = 0;
	m_flSpeechLatency = 0.0f;
	m_pfnPrint = nullptr;
	m_pCallback = pCallback;
	m_pTokenizer = nullptr;
	m_szMapName[0] = 0;
	m_bNested = false;
	m_bUseFrameSnap = false;
	m_nFPS = 60;
	m_szFileName[0] = 0;
	m_bBackground = false;
	m_nCurrentSection = -1;
}

// The three flat lists are the owners, so each object is deleted once from there and not through
// the actor and channel lists, which hold the same pointers. Pointers into the scene held
// elsewhere are invalid afterwards.
void ChoreoScene::Clear()
{
	for (ChoreoActor *pActor : m_Actors)
		delete pActor;
	for (CChoreoEvent *pEvent : m_Events)
		delete pEvent;
	for (ChoreoChannel *pChannel : m_Channels)
		delete pChannel;
	m_Actors.clear();
	ForgetActorPositions();
	m_Events.clear();
	NoteChoreoClockEdit();
	m_Channels.clear();
	m_ActivePauses.clear();
	m_SectionEvents.clear();
	m_SceneRamp.clear();
	m_ScaleSettings.Clear();
}

// The copy has neither been put in a channel's list nor given its new actor; a caller that wants
// it in a channel must do both.
CChoreoEvent *ChoreoScene::CopyEventInto(const CChoreoEvent &source)
{
	CChoreoEvent *pEvent = AllocEvent();
	pEvent->CopyFrom(source);
	pEvent->SetScene(this);
	return pEvent;
}

// Replaces the whole contents. The self check comes first, because the reset would otherwise empty
// the source before it is read. Play range, active pauses and the background flag are not copied
// and stay at their defaults.
void ChoreoScene::CopyFrom(const ChoreoScene &other)
{
	if (&other == this)
		return;
	ResetToDefaults(other.m_pCallback);
	m_flCurrentTime = other.m_flCurrentTime;
	m_flSpeechLatency = other.m_flSpeechLatency;
	m_pfnPrint = other.m_pfnPrint;
	m_bNested = other.m_bNested;
	m_nFPS = other.m_nFPS;
	m_bUseFrameSnap = other.m_bUseFrameSnap;
	for (const CChoreoEvent *pSource : other.m_Events)
	{
		// Only events without an actor are copied here; the others come with their actor's
		// channels below, and would be doubled otherwise.
		if (!pSource->GetActor())
			CopyEventInto(*pSource);
	}
	for (const ChoreoActor *pSource : other.m_Actors)
	{
		ChoreoActor *pActor = AllocActor();
		pActor->CopyFrom(*pSource, *this);
	}
	SetMapName(other.m_szMapName);
	m_SceneRamp = other.m_SceneRamp;
	m_ScaleSettings = other.m_ScaleSettings;
	SetFileName(other.m_szFileName);
	m_nCurrentSection = other.m_nCurrentSection;
}

// Actors and channels are matched by name and reused, while events are copied without looking for
// equals, so merging the same scene twice doubles its events. An actor that already exists keeps
// its own tool model and active flag. Returns false when nothing was added, as for a scene merged
// with itself.
bool ChoreoScene::MergeFrom(const ChoreoScene &other)
{
	if (&other == this)
		return false;
	int actorsAdded = 0;
	int channelsAdded = 0;
	int eventsCopied = 0;
	for (const CChoreoEvent *pSource : other.m_Events)
	{
		if (!pSource->GetActor())
		{
			CopyEventInto(*pSource);
			++eventsCopied;
		}
	}
	for (const ChoreoActor *pSourceActor : other.m_Actors)
	{
		ChoreoActor *pActor = FindActor(pSourceActor->GetName());
		if (!pActor)
		{
			pActor = AllocActor();
			pActor->SetName(pSourceActor->GetName());
			pActor->SetToolModel(pSourceActor->GetToolModel());
			pActor->SetActive(pSourceActor->IsActive());
			++actorsAdded;
		}
		for (int c = 0; c < pSourceActor->GetChannelCount(); ++c)
		{
			const ChoreoChannel *pSourceChannel = pSourceActor->GetChannel(c);
			// The search is limited to the matched actor, so channels of the same name under
			// different actors stay apart.
			ChoreoChannel *pChannel = pActor->FindChannel(pSourceChannel->GetName());
			if (!pChannel)
			{
				pChannel = AllocChannel();
				pChannel->SetName(pSourceChannel->GetName());
				pChannel->SetActive(pSourceChannel->IsActive());
				pChannel->SetActor(pActor);
				pActor->AddChannel(pChannel);
				++channelsAdded;
			}
			for (int e = 0; e < pSourceChannel->GetEventCount(); ++e)
			{
				CChoreoEvent *pEvent = CopyEventInto(*pSourceChannel->GetEvent(e));
				pEvent->SetActor(pActor);
				pEvent->SetChannel(pChannel);
				pChannel->AddEvent(pEvent);
				++eventsCopied;
			}
		}
	}
	Msg("Merged in (%i) actors, (%i) channels, and (%i) events\n", actorsAdded, channelsAdded, eventsCopied);
	return actorsAdded + channelsAdded + eventsCopied > 0;
}

CChoreoEvent *ChoreoScene::AllocEvent()
{
	m_Events.push_back(new CChoreoEvent(this));
	NoteChoreoClockEdit();
	return m_Events.back();
}

ChoreoChannel *ChoreoScene::AllocChannel()
{
	m_Channels.push_back(new ChoreoChannel());
	return m_Channels.back();
}

// New actors start without a name or channels, and the position cache is dropped because the list
// has grown.
ChoreoActor *ChoreoScene::AllocActor()
{
	m_Actors.push_back(new ChoreoActor());
	ForgetActorPositions();
	return m_Actors.back();
}

// Clears the event from the scene's own lists but not from its channel, which would keep a
// dangling pointer; the caller has to remove it there first.
void ChoreoScene::DeleteEvent(CChoreoEvent *pEvent)
{
	if (!pEvent)
		return;
	ChoreoSceneEraseAll(m_Events, pEvent);
	ChoreoSceneEraseAll(m_ActivePauses, pEvent);
	ChoreoSceneEraseAll(m_SectionEvents, pEvent);
	delete pEvent;
	NoteChoreoClockEdit();
}

// Frees the channel alone. Its events stay in the scene, and the actor that lists it must let go
// of it beforehand.
void ChoreoScene::DeleteChannel(ChoreoChannel *pChannel)
{
	if (!pChannel)
		return;
	ChoreoSceneEraseAll(m_Channels, pChannel);
	delete pChannel;
}

void ChoreoScene::DeleteActor(ChoreoActor *pActor)
{
	if (!pActor)
		return;
	ChoreoSceneEraseAll(m_Actors, pActor);
	ForgetActorPositions();
	delete pActor;
}

void ChoreoScene::DeleteChannelAndEvents(ChoreoChannel *pChannel)
{
	if (!pChannel)
		return;
	while (pChannel->GetEventCount() > 0)
	{
		CChoreoEvent *pEvent = pChannel->GetEvent(0);
		// The event leaves the channel before it is freed, which also shortens the list so that
		// the loop ends.
		pChannel->RemoveEvent(pEvent);
		DeleteEvent(pEvent);
	}
	DeleteChannel(pChannel);
}

// Works from the inside out: events, then channels, then the actor, each detached from its holder
// before it is deleted.
void ChoreoScene::DeleteActorAndContents(ChoreoActor *pActor)
{
	if (!pActor)
		return;
	while (pActor->GetChannelCount() > 0)
	{
		ChoreoChannel *pChannel = pActor->GetChannel(0);
		pActor->RemoveChannel(pChannel);
		DeleteChannelAndEvents(pChannel);
	}
	DeleteActor(pActor);
}

// Takes the actor out of the scene without freeing it. From then on the scene's destructor no
// longer deletes it, so the caller is responsible for it; its channels and events remain in the
// scene's lists.
void ChoreoScene::RemoveActor(ChoreoActor *pActor)
{
	auto it = std::find(m_Actors.begin(), m_Actors.end(), pActor);
	if (it != m_Actors.end())
		m_Actors.erase(it);
	ForgetActorPositions();
}

CChoreoEvent *ChoreoScene::GetEvent(int index) const
{
	return ChoreoSceneItemAt(m_Events, index);
}

ChoreoActor *ChoreoScene::GetActor(int index) const
{
	return ChoreoSceneItemAt(m_Actors, index);
}

ChoreoChannel *ChoreoScene::GetChannel(int index) const
{
	return ChoreoSceneItemAt(m_Channels, index);
}

ChoreoActor *ChoreoScene::FindActor(const char *pszName) const
{
	for (ChoreoActor *pActor : m_Actors)
	{
		if (ChoreoNamesEqual(pActor->GetName(), pszName))
			return pActor;
	}
	return nullptr;
}

int ChoreoScene::FindActorIndex(const ChoreoActor *pActor) const
{
	// An empty map means the positions are unknown, so they are rebuilt on the first search after
	// a change. Any code that reorders or resizes the actor list must therefore drop the map.
	if (m_ActorPositions.empty())
	{
		// Walking backwards lets the lowest index be written last, so an actor listed twice
		// reports its first position, as a forward search would.
		for (size_t i = m_Actors.size(); i-- > 0;)
			m_ActorPositions[m_Actors[i]] = static_cast<int>(i);
	}
	auto it = m_ActorPositions.find(pActor);
	return it == m_ActorPositions.end() ? -1 : it->second;
}

void ChoreoScene::SwapActors(int a, int b)
{
	if (!GetActor(a) || !GetActor(b))
		return;
	std::swap(m_Actors[a], m_Actors[b]);
	ForgetActorPositions();
}

CChoreoEvent *ChoreoScene::FindEventUsingTag(const char *pszWavName, const char *pszTagName) const
{
	for (CChoreoEvent *pEvent : m_Events)
	{
		if (pEvent->IsUsingRelativeTag() && ChoreoNamesEqual(pEvent->GetRelativeWavName(), pszWavName) &&
			ChoreoNamesEqual(pEvent->GetRelativeTagName(), pszTagName))
			return pEvent;
	}
	return nullptr;
}

// The wav name only has to occur somewhere in the speech event's parameters, with case mattering.
// A null name counts as empty and matches every speech event. The search goes on past matching
// events that lack the tag.
ChoreoRelativeTag *ChoreoScene::FindRelativeTagForWav(const char *pszWavName, const char *pszTagName) const
{
	for (const ChoreoActor *pActor : m_Actors)
	{
		for (int c = 0; c < pActor->GetChannelCount(); ++c)
		{
			const ChoreoChannel *pChannel = pActor->GetChannel(c);
			for (int e = 0; e < pChannel->GetEventCount(); ++e)
			{
				CChoreoEvent *pEvent = pChannel->GetEvent(e);
				if (pEvent->GetType() != SPEAK || !strstr(pEvent->GetParameters(), pszWavName ? pszWavName : ""))
					continue;
				if (ChoreoRelativeTag *pTag = pEvent->FindRelativeTag(pszTagName))
					return pTag;
			}
		}
	}
	return nullptr;
}

void ChoreoScene::SetMapName(const char *pszName)
{
	ChoreoCopyText(m_szMapName, sizeof(m_szMapName), pszName);
}

void ChoreoScene::SetFileName(const char *pszName)
{
	ChoreoCopyText(m_szFileName, sizeof(m_szFileName), pszName);
}

float ChoreoScene::SnapTime(float t) const
{
	// A zero frame rate would divide by zero below, so it turns snapping off.
	if (!m_bUseFrameSnap || m_nFPS == 0)
		return t;
	// Adding half a frame before cutting off the fraction rounds to the nearest frame. At 60 fps,
	// 0.51 gives 30.6, then 31.1, then frame 31, or about 0.5167 seconds.
	const float frames = std::trunc(t * static_cast<float>(m_nFPS) + 0.5f);
	return frames / static_cast<float>(m_nFPS);
}

// Asking for an unknown tool also stores 100 for it, so a mere query can add an entry to the scale
// settings.
int ChoreoScene::GetTimeZoom(const char *pszTool)
{
	if (const int *pValue = m_ScaleSettings.Find(pszTool))
		return *pValue;
	m_ScaleSettings.Set(pszTool, 100);
	return 100;
}

void ChoreoScene::SetTimeZoom(const char *pszTool, int value)
{
	m_ScaleSettings.Set(pszTool, value);
}

// Appends without sorting; after adding out of order or moving samples, the ramp has to be sorted
// again.
void ChoreoScene::AddSceneRamp(float time, float value)
{
	m_SceneRamp.push_back(ChoreoSample{value, time});
}

// The pointer refers into the ramp's vector, so adding, deleting or sorting samples can make it
// invalid or point it at another sample.
ChoreoSample *ChoreoScene::GetSceneRamp(int index)
{
	return index >= 0 && index < GetSceneRampCount() ? &m_SceneRamp[index] : nullptr;
}

const ChoreoSample *ChoreoScene::GetSceneRamp(int index) const
{
	return index >= 0 && index < GetSceneRampCount() ? &m_SceneRamp[index] : nullptr;
}

void ChoreoScene::DeleteSceneRamp(int index)
{
	if (index >= 0 && index < GetSceneRampCount())
		m_SceneRamp.erase(m_SceneRamp.begin() + index);
}

void ChoreoScene::ResortSceneRamp()
{
	// The small margin puts a sample exactly at the stop time inside the limit: a scene of 5
	// seconds passes 5.01.
	ChoreoSortAndTrimSamples(m_SceneRamp, ComputeStopTime() + 0.01f);
}

float ChoreoScene::GetSceneRampValue(float t) const
{
	const float stopTime = ComputeStopTime();
	// A scene without length or without samples has no curve to evaluate and plays at full value,
	// 1.
	if (stopTime == 0.0f || m_SceneRamp.empty())
		return 1.0f;
	return ChoreoEvaluateCurve(m_SceneRamp, t, ChoreoCurveShape{stopTime, 0.0f, EChoreoSplineForm::LengthNormalized});
}

void ChoreoScene::MarkForSaveAll(bool bMarked)
{
	// Events without an actor are marked directly; the rest are reached through their actors and
	// channels, so an event in the scene's list with an actor but no channel is left alone.
	for (CChoreoEvent *pEvent : m_Events)
	{
		if (!pEvent->GetActor())
			pEvent->SetMarkedForSave(bMarked);
	}
	for (ChoreoActor *pActor : m_Actors)
		pActor->MarkForSaveAll(bMarked);
}

void ChoreoScene::PrintMessage(const char *pszFormat, ...)
{
	// Longer messages are cut to fit the buffer, with the terminating zero kept.
	char szText[2048];
	va_list args;
	va_start(args, pszFormat);
	vsnprintf(szText, sizeof(szText), pszFormat, args);
	va_end(args);
	if (m_pfnPrint)
		m_pfnPrint(szText);
	else
		Msg("%s", szText);
}

void ChoreoScene::IndentedPrint(int level, const char *pszFormat, ...) const
{
	char szText[2048];
	// Two spaces per level, so level 3 indents by 6. The clamp limits the indent to 128
	// characters, which keeps the fill inside the buffer and leaves 1920 bytes for the text.
	const int indent = std::clamp(level, 0, 64) * 2;
	memset(szText, ' ', static_cast<size_t>(indent));
	va_list args;
	va_start(args, pszFormat);
	vsnprintf(szText + indent, sizeof(szText) - static_cast<size_t>(indent), pszFormat, args);
	va_end(args);
	if (m_pfnPrint)
		m_pfnPrint(szText);
	else
		fputs(szText, stdout);
	// Runs in both cases, so the text also reaches the console when a print function is set.
	Msg("%s", szText);
}

namespace
{
void ChoreoPrintEvent(const ChoreoScene &scene, const CChoreoEvent &event, int level)
{
	scene.IndentedPrint(level, "event %s \"%s\"\n", ChoreoEventTypeName(event.GetType()), event.GetName());
	scene.IndentedPrint(level + 1, "time %f %f\n", event.GetStartTime(), event.GetEndTime());
	scene.IndentedPrint(level + 1, "param \"%s\"\n", event.GetParameters());
	// The second parameter is printed only when it is not empty.
	if (event.GetParameters2()[0])
		scene.IndentedPrint(level + 1, "param2 \"%s\"\n", event.GetParameters2());
}
} // namespace

void ChoreoScene::Print() const
{
	for (const CChoreoEvent *pEvent : m_Events)
	{
		// Events with an actor are printed below under their channel, so they are skipped here to
		// avoid listing them twice.
		if (!pEvent->GetActor())
			ChoreoPrintEvent(*this, *pEvent, 0);
	}
	for (const ChoreoActor *pActor : m_Actors)
	{
		IndentedPrint(0, "actor \"%s\"\n", pActor->GetName());
		for (int c = 0; c < pActor->GetChannelCount(); ++c)
		{
			const ChoreoChannel *pChannel = pActor->GetChannel(c);
			IndentedPrint(1, "channel \"%s\"\n", pChannel->GetName());
			for (int e = 0; e < pChannel->GetEventCount(); ++e)
				ChoreoPrintEvent(*this, *pChannel->GetEvent(e), 2);
		}
	}
}
