#include "dlls/animation/choreography/events/choreoevent.h"

#include "dlls/animation/choreography/clock/choreoclockedits.h"
#include "dlls/animation/choreography/clock/choreoeventcallback.h"
#include "dlls/animation/choreography/events/choreocurve.h"
#include "dlls/animation/choreography/scene/choreoactor.h"
#include "dlls/animation/choreography/scene/choreochannel.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/choreography/tracks/flexanimationtrack.h"
#include "ostrum1/mathlib/curves.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>

namespace
{
template <typename Tag> Tag *ChoreoFindTag(std::vector<Tag> &tags, const char *pszName)
{
	for (Tag &tag : tags)
	{
		if (ChoreoNamesEqual(tag.GetName(), pszName))
			return &tag;
	}
	return nullptr;
}

template <typename Tag> void ChoreoRemoveTag(std::vector<Tag> &tags, const char *pszName)
{
	for (auto it = tags.begin(); it != tags.end(); ++it)
	{
		if (ChoreoNamesEqual(it->GetName(), pszName))
		{
			tags.erase(it);
			return;
		}
	}
}

// Ascending fraction; equal fractions keep their order.
template <typename Tag> void ChoreoSortTagsByFraction(std::vector<Tag> &tags)
{
	std::stable_sort(tags.begin(), tags.end(),
					 [](const Tag &a, const Tag &b) { return ChoreoTimeLess(a.GetFraction(), b.GetFraction()); });
}

template <typename Tag> Tag *ChoreoTagAt(std::vector<Tag> &tags, int index)
{
	return index >= 0 && index < static_cast<int>(tags.size()) ? &tags[index] : nullptr;
}

template <typename Tag> void ChoreoAdoptTags(std::vector<Tag> &tags, CChoreoEvent *pOwner)
{
	for (Tag &tag : tags)
		tag.SetOwner(pOwner);
}

// A name as ChoreoNamesEqual compares it.
std::string ChoreoNameKey(const char *pszName)
{
	std::string key = pszName ? pszName : "";
	for (char &c : key)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return key;
}

bool ChoreoValidTagList(int list)
{
	return list >= 0 && list < NUM_ABS_TAG_TYPES;
}

float ChoreoBoundedFraction(const std::vector<ChoreoAbsoluteTag> &tags, int index)
{
	if (index < 0)
		return 0.0f;
	if (index >= static_cast<int>(tags.size()))
		return 1.0f;
	return tags[index].GetFraction();
}

bool ChoreoTagIsLinear(const std::vector<ChoreoAbsoluteTag> &tags, int index)
{
	return index >= 0 && index < static_cast<int>(tags.size()) && tags[index].IsLinear();
}
} // namespace

CChoreoEvent::CChoreoEvent(ChoreoScene *pScene) : m_pScene(pScene)
{
}

CChoreoEvent::CChoreoEvent(ChoreoScene *pScene, ChoreoEventType type, const char *pszName) : m_pScene(pScene)
{
	SetType(type);
	SetName(pszName);
}

CChoreoEvent::CChoreoEvent(ChoreoScene *pScene, ChoreoEventType type, const char *pszName,
						   const char *pszParameters)
	: CChoreoEvent(pScene, type, pszName)
{
	SetParameters(pszParameters);
}

CChoreoEvent::~CChoreoEvent() = default;

void CChoreoEvent::CopyFrom(const CChoreoEvent &other)
{
	NoteChoreoClockEdit();
	m_Type = other.m_Type;
	ChoreoCopyText(m_szName, sizeof(m_szName), other.m_szName);
	ChoreoCopyText(m_szParameters, sizeof(m_szParameters), other.m_szParameters);
	ChoreoCopyText(m_szParameters2, sizeof(m_szParameters2), other.m_szParameters2);
	m_flStartTime = other.m_flStartTime;
	m_flEndTime = other.m_flEndTime;
	m_bFixedLength = other.m_bFixedLength;
	m_flGestureSequenceDuration = other.m_flGestureSequenceDuration;
	m_bResumeCondition = other.m_bResumeCondition;
	m_bLockBodyFacing = other.m_bLockBodyFacing;
	m_flDistanceToTarget = other.m_flDistanceToTarget;
	m_bUsesTag = other.m_bUsesTag;
	ChoreoCopyText(m_szTagName, sizeof(m_szTagName), other.m_szTagName);
	ChoreoCopyText(m_szTagWavName, sizeof(m_szTagWavName), other.m_szTagWavName);
	m_RelativeTags = other.m_RelativeTags;
	ChoreoAdoptTags(m_RelativeTags, this);
	m_TimingTags = other.m_TimingTags;
	ChoreoAdoptTags(m_TimingTags, this);
	for (int list = 0; list < NUM_ABS_TAG_TYPES; ++list)
	{
		m_AbsoluteTags[list] = other.m_AbsoluteTags[list];
		ChoreoAdoptTags(m_AbsoluteTags[list], this);
	}
	m_Tracks.clear();
	for (const std::unique_ptr<CFlexAnimationTrack> &pTrack : other.m_Tracks)
	{
		auto pCopy = std::make_unique<CFlexAnimationTrack>(this);
		pCopy->CopyFrom(*pTrack);
		pCopy->SetEvent(this);
		m_Tracks.push_back(std::move(pCopy));
	}
	m_bControllerLookupDone = other.m_bControllerLookupDone;
	m_bProcessing = other.m_bProcessing;
	m_pScene = other.m_pScene;
	m_nPitch = other.m_nPitch;
	m_nYaw = other.m_nYaw;
	m_nLoopCount = other.m_nLoopCount;
	m_nLoopsRemaining = other.m_nLoopsRemaining;
	m_Ramp = other.m_Ramp;
	m_CaptionType = other.m_CaptionType;
	ChoreoCopyText(m_szCaptionToken, sizeof(m_szCaptionToken), other.m_szCaptionToken);
	m_bUsingCombinedFile = other.m_bUsingCombinedFile;
	m_nSlaveCount = other.m_nSlaveCount;
	m_flGroupEndTime = other.m_flGroupEndTime;
	m_bCombinedUsesGender = other.m_bCombinedUsesGender;
	m_bCaptionUnattenuated = other.m_bCaptionUnattenuated;
	m_pActor = nullptr;
	m_pChannel = nullptr;
}

void CChoreoEvent::SetType(ChoreoEventType type)
{
	NoteChoreoClockEdit();
	m_Type = type;
	m_bFixedLength = type == SPEAK || type == SUBSCENE;
}

void CChoreoEvent::SetActor(ChoreoActor *pActor)
{
	NoteChoreoClockEdit();
	m_pActor = pActor;
}

void CChoreoEvent::SetChannel(ChoreoChannel *pChannel)
{
	NoteChoreoClockEdit();
	m_pChannel = pChannel;
}

void CChoreoEvent::SetResumeCondition(bool bResume)
{
	NoteChoreoClockEdit();
	m_bResumeCondition = bResume;
}

void CChoreoEvent::SetName(const char *pszName)
{
	NoteChoreoClockEdit();
	ChoreoCopyText(m_szName, sizeof(m_szName), pszName);
}

void CChoreoEvent::SetParameters(const char *pszParameters)
{
	ChoreoCopyText(m_szParameters, sizeof(m_szParameters), pszParameters);
}

void CChoreoEvent::SetParameters2(const char *pszParameters)
{
	ChoreoCopyText(m_szParameters2, sizeof(m_szParameters2), pszParameters);
	const size_t length = strlen(m_szParameters2);
	if (length > 0 && m_szParameters2[length - 1] == ' ')
		m_szParameters2[length - 1] = 0;
}

void CChoreoEvent::GetParameters2Head(char *pszDest, int size) const
{
	if (!pszDest || size <= 0)
		return;
	const char *pszBlank = strchr(m_szParameters2, ' ');
	const size_t length = pszBlank ? static_cast<size_t>(pszBlank - m_szParameters2) : strlen(m_szParameters2);
	const size_t copied = std::min(length, static_cast<size_t>(size - 1));
	memcpy(pszDest, m_szParameters2, copied);
	pszDest[copied] = 0;
}

bool CChoreoEvent::GetParameters2Tail(char *pszDest, int size) const
{
	const char *pszBlank = strchr(m_szParameters2, ' ');
	if (size > 0)
		ChoreoCopyText(pszDest, static_cast<size_t>(size), pszBlank ? pszBlank + 1 : "");
	return pszBlank != nullptr;
}

void CChoreoEvent::SetSubScene(ChoreoScene *pScene)
{
	m_pSubScene.reset(pScene);
}

bool CChoreoEvent::GetGestureSequenceDuration(float &duration) const
{
	if (m_flGestureSequenceDuration != 0.0f)
	{
		duration = m_flGestureSequenceDuration;
		return true;
	}
	duration = GetDuration();
	return false;
}

void CChoreoEvent::SetStartTime(float t)
{
	NoteChoreoClockEdit();
	m_flStartTime = t;
	if (HasEndTime() && m_flEndTime < t)
		m_flEndTime = t;
}

void CChoreoEvent::SetEndTime(float t)
{
	NoteChoreoClockEdit();
	const float previous = m_flEndTime;
	m_flEndTime = t;
	if (t != -1.0f && m_flEndTime < m_flStartTime)
		m_flEndTime = m_flStartTime;
	if (t == previous)
		return;
	if (!m_bTrackResortHeld)
	{
		ResortAllTracks();
		return;
	}
	if (m_Tracks.empty())
		return;
	const float duration = GetDuration();
	if (!m_bTrackResortOwed)
		m_flOwedTrackDuration = std::numeric_limits<float>::infinity();
	m_bTrackResortOwed = true;
	// A duration that is no number cuts nothing away.
	if (duration < m_flOwedTrackDuration)
		m_flOwedTrackDuration = duration;
}

float CChoreoEvent::GetDuration() const
{
	return HasEndTime() ? m_flEndTime - m_flStartTime : 0.0f;
}

float CChoreoEvent::GetCompletion(float t) const
{
	const float span = m_flEndTime - m_flStartTime;
	return std::clamp((t - m_flStartTime) / span, 0.0f, 1.0f);
}

void CChoreoEvent::OffsetTime(float dt)
{
	NoteChoreoClockEdit();
	m_flStartTime += dt;
	if (HasEndTime())
		m_flEndTime += dt;
}

void CChoreoEvent::OffsetStartTime(float dt)
{
	NoteChoreoClockEdit();
	m_flStartTime += dt;
	if (HasEndTime() && m_flStartTime > m_flEndTime)
		m_flEndTime = m_flStartTime;
}

void CChoreoEvent::OffsetEndTime(float dt)
{
	if (HasEndTime())
		SetEndTime(m_flEndTime + dt);
}

void CChoreoEvent::SnapTimes()
{
	if (!m_pScene)
		return;
	if (m_bFixedLength)
	{
		const float snapped = m_pScene->SnapTime(m_flStartTime);
		OffsetTime(snapped - m_flStartTime);
		return;
	}
	// The start first: an end snapped below the old start is not held up by it.
	const float end = m_pScene->SnapTime(m_flEndTime);
	SetStartTime(m_pScene->SnapTime(m_flStartTime));
	if (HasEndTime())
		SetEndTime(end);
}

void CChoreoEvent::StartProcessing(IChoreoEventCallback *pCallback, ChoreoScene *pScene, float t)
{
	NoteChoreoClockEdit();
	StartProcessingFromClock(pCallback, pScene, t);
}

void CChoreoEvent::StartProcessingFromClock(IChoreoEventCallback *pCallback, ChoreoScene *pScene, float t)
{
	m_bProcessing = true;
	if (pCallback)
		pCallback->OnEventStart(t, pScene, this);
}

void CChoreoEvent::ContinueProcessing(IChoreoEventCallback *pCallback, ChoreoScene *pScene, float t)
{
	if (pCallback)
		pCallback->OnEventProcess(t, pScene, this);
}

void CChoreoEvent::StopProcessing(IChoreoEventCallback *pCallback, ChoreoScene *pScene, float t)
{
	NoteChoreoClockEdit();
	StopProcessingFromClock(pCallback, pScene, t);
}

void CChoreoEvent::StopProcessingFromClock(IChoreoEventCallback *pCallback, ChoreoScene *pScene, float t)
{
	if (pCallback)
		pCallback->OnEventEnd(t, pScene, this);
	m_bProcessing = false;
}

bool CChoreoEvent::CheckCondition(IChoreoEventCallback *pCallback, ChoreoScene *pScene, float t)
{
	return pCallback ? pCallback->IsEventComplete(t, pScene, this) : true;
}

void CChoreoEvent::ResetProcessing()
{
	NoteChoreoClockEdit();
	m_bProcessing = false;
	if (m_Type == LOOP)
		m_nLoopsRemaining = m_nLoopCount;
}

void CChoreoEvent::SetUsingRelativeTag(bool bUsing, const char *pszTagName, const char *pszWavName)
{
	m_bUsesTag = bUsing;
	ChoreoCopyText(m_szTagName, sizeof(m_szTagName), pszTagName);
	ChoreoCopyText(m_szTagWavName, sizeof(m_szTagWavName), pszWavName);
}

void CChoreoEvent::AddRelativeTag(const char *pszName, float fraction)
{
	m_RelativeTags.emplace_back(pszName, fraction, this);
}

ChoreoRelativeTag *CChoreoEvent::FindRelativeTag(const char *pszName)
{
	return ChoreoFindTag(m_RelativeTags, pszName);
}

void CChoreoEvent::RemoveRelativeTag(const char *pszName)
{
	ChoreoRemoveTag(m_RelativeTags, pszName);
}

ChoreoRelativeTag *CChoreoEvent::GetRelativeTag(int index)
{
	return ChoreoTagAt(m_RelativeTags, index);
}

const ChoreoRelativeTag *CChoreoEvent::GetRelativeTag(int index) const
{
	return const_cast<CChoreoEvent *>(this)->GetRelativeTag(index);
}

void CChoreoEvent::AddTimingTag(const char *pszName, float fraction, bool bLocked, bool bResort)
{
	m_TimingTags.emplace_back(pszName, fraction, bLocked, this);
	if (bResort)
		ResortTimingTags();
}

void CChoreoEvent::ResortTimingTags()
{
	ChoreoSortTagsByFraction(m_TimingTags);
}

ChoreoTimingTag *CChoreoEvent::FindTimingTag(const char *pszName)
{
	return ChoreoFindTag(m_TimingTags, pszName);
}

void CChoreoEvent::RemoveTimingTag(const char *pszName)
{
	ChoreoRemoveTag(m_TimingTags, pszName);
}

ChoreoTimingTag *CChoreoEvent::GetTimingTag(int index)
{
	return ChoreoTagAt(m_TimingTags, index);
}

const ChoreoTimingTag *CChoreoEvent::GetTimingTag(int index) const
{
	return const_cast<CChoreoEvent *>(this)->GetTimingTag(index);
}

void CChoreoEvent::AddAbsoluteTag(int list, const char *pszName, float fraction, bool bResort)
{
	if (!ChoreoValidTagList(list))
		return;
	m_AbsoluteTags[list].emplace_back(pszName, fraction, this);
	if (bResort)
		ResortAbsoluteTags(list);
}

void CChoreoEvent::ResortAbsoluteTags(int list)
{
	if (ChoreoValidTagList(list))
		ChoreoSortTagsByFraction(m_AbsoluteTags[list]);
}

ChoreoAbsoluteTag *CChoreoEvent::FindAbsoluteTag(int list, const char *pszName)
{
	return ChoreoValidTagList(list) ? ChoreoFindTag(m_AbsoluteTags[list], pszName) : nullptr;
}

void CChoreoEvent::RemoveAbsoluteTag(int list, const char *pszName)
{
	if (ChoreoValidTagList(list))
		ChoreoRemoveTag(m_AbsoluteTags[list], pszName);
}

int CChoreoEvent::GetAbsoluteTagCount(int list) const
{
	return ChoreoValidTagList(list) ? static_cast<int>(m_AbsoluteTags[list].size()) : 0;
}

ChoreoAbsoluteTag *CChoreoEvent::GetAbsoluteTag(int list, int index)
{
	return ChoreoValidTagList(list) ? ChoreoTagAt(m_AbsoluteTags[list], index) : nullptr;
}

const ChoreoAbsoluteTag *CChoreoEvent::GetAbsoluteTag(int list, int index) const
{
	return const_cast<CChoreoEvent *>(this)->GetAbsoluteTag(list, index);
}

void CChoreoEvent::ClearAbsoluteTags(int list)
{
	if (ChoreoValidTagList(list))
		m_AbsoluteTags[list].clear();
}

ChoreoAbsoluteTag *CChoreoEvent::FindEntryTag(int list)
{
	if (!ChoreoValidTagList(list))
		return nullptr;
	for (ChoreoAbsoluteTag &tag : m_AbsoluteTags[list])
	{
		if (tag.IsEntry())
			return &tag;
	}
	return nullptr;
}

ChoreoAbsoluteTag *CChoreoEvent::FindExitTag(int list)
{
	if (!ChoreoValidTagList(list))
		return nullptr;
	for (ChoreoAbsoluteTag &tag : m_AbsoluteTags[list])
	{
		if (tag.IsExit())
			return &tag;
	}
	return nullptr;
}

bool CChoreoEvent::ValidateAbsoluteTagOrder()
{
	std::vector<ChoreoAbsoluteTag> &playback = m_AbsoluteTags[PLAYBACK];
	const std::vector<ChoreoAbsoluteTag> &shifted = m_AbsoluteTags[SHIFTED];
	const size_t count = std::min(playback.size(), shifted.size());
	// The places of each name in the playback list not yet settled, lowest first.
	std::unordered_map<std::string, std::set<size_t>> places;
	for (size_t i = 0; i < playback.size(); ++i)
		places[ChoreoNameKey(playback[i].GetName())].insert(i);
	bool bInOrder = true;
	for (size_t i = 0; i < count; ++i)
	{
		std::set<size_t> &here = places[ChoreoNameKey(playback[i].GetName())];
		here.erase(i);
		if (ChoreoNamesEqual(playback[i].GetName(), shifted[i].GetName()))
			continue;
		bInOrder = false;
		std::set<size_t> &wanted = places[ChoreoNameKey(shifted[i].GetName())];
		if (wanted.empty())
			continue;
		const size_t j = *wanted.begin();
		wanted.erase(wanted.begin());
		here.insert(j);
		std::swap(playback[i], playback[j]);
	}
	return bInOrder;
}

float CChoreoEvent::MapBetweenLists(float fraction, int fromList, int toList) const
{
	const std::vector<ChoreoAbsoluteTag> &from = m_AbsoluteTags[fromList];
	const std::vector<ChoreoAbsoluteTag> &to = m_AbsoluteTags[toList];
	const int count = static_cast<int>(from.size());
	if (m_Type != GESTURE || from.size() != to.size() || count == 0)
		return fraction;
	if (fraction <= 0.0f)
		return 0.0f;

	int i = -1;
	for (; i < count; ++i)
	{
		if (ChoreoBoundedFraction(from, i) <= fraction && fraction <= ChoreoBoundedFraction(from, i + 1))
			break;
	}
	const float fromStart = ChoreoBoundedFraction(from, i);
	const float fromEnd = ChoreoBoundedFraction(from, i + 1);
	if (ChoreoTagIsLinear(from, i) && ChoreoTagIsLinear(from, i + 1))
	{
		const float g = (fraction - fromStart) / (fromEnd - fromStart);
		return (1.0f - g) * ChoreoBoundedFraction(to, i) + g * ChoreoBoundedFraction(to, i + 1);
	}

	const int next = std::min(i + 1, count);
	const int after = std::min(i + 2, count);
	Vector p0(ChoreoBoundedFraction(from, i - 1), ChoreoBoundedFraction(to, i - 1), 0.0f);
	const Vector p1(ChoreoBoundedFraction(from, i), ChoreoBoundedFraction(to, i), 0.0f);
	const Vector p2(ChoreoBoundedFraction(from, next), ChoreoBoundedFraction(to, next), 0.0f);
	Vector p3(ChoreoBoundedFraction(from, after), ChoreoBoundedFraction(to, after), 0.0f);
	if (ChoreoTagIsLinear(from, i))
		p0 = p1 - (p2 - p1);
	if (ChoreoTagIsLinear(from, i + 1))
		p3 = p2 + (p2 - p1);

	const float span = p2.x - p1.x;
	const float f = span > 0.0f ? std::clamp((fraction - p1.x) / span, 0.0f, 1.0f) : 0.0f;
	Vector out;
	CatmullRomSplineNormalizedX(p0, p1, p2, p3, f, out);
	return out.y;
}

float CChoreoEvent::MapPlaybackToShifted(float fraction) const
{
	return MapBetweenLists(fraction, PLAYBACK, SHIFTED);
}

float CChoreoEvent::MapShiftedToPlayback(float fraction) const
{
	return MapBetweenLists(fraction, SHIFTED, PLAYBACK);
}

void CChoreoEvent::RescaleGestureTimes(float newStart, float newEnd)
{
	if (m_Type != GESTURE || (newStart == m_flStartTime && newEnd == m_flEndTime))
		return;
	const float duration = GetDuration();
	for (ChoreoAbsoluteTag &tag : m_AbsoluteTags[PLAYBACK])
	{
		const float absolute = m_flStartTime - newStart + tag.GetFraction() * duration;
		tag.SetFraction(std::clamp(absolute / (newEnd - newStart), 0.0f, 1.0f));
	}
}

bool CChoreoEvent::PreventTagOverlap()
{
	std::vector<ChoreoAbsoluteTag> &tags = m_AbsoluteTags[PLAYBACK];
	bool bMoved = false;
	float ceiling = 1.0f;
	float step = 0.01f;
	for (int k = static_cast<int>(tags.size()) - 1; k >= 0; --k)
	{
		if (tags[k].GetFraction() > ceiling)
		{
			tags[k].SetFraction(ceiling);
			step = std::min(ceiling / static_cast<float>(k + 1), 0.01f);
			bMoved = true;
		}
		else
		{
			ceiling = tags[k].GetFraction();
		}
		ceiling -= step;
		if (!(ceiling > 0.0f))
			ceiling = 0.0f;
	}
	return bMoved;
}

void CChoreoEvent::AddRamp(float time, float value)
{
	m_Ramp.push_back(ChoreoSample{value, time});
}

void CChoreoEvent::ResortRamp()
{
	ChoreoSortAndTrimSamples(m_Ramp, GetDuration() + 0.01f);
}

ChoreoSample *CChoreoEvent::GetRamp(int index)
{
	return index >= 0 && index < GetRampCount() ? &m_Ramp[index] : nullptr;
}

const ChoreoSample *CChoreoEvent::GetRamp(int index) const
{
	return const_cast<CChoreoEvent *>(this)->GetRamp(index);
}

void CChoreoEvent::DeleteRamp(int index)
{
	if (index >= 0 && index < GetRampCount())
		m_Ramp.erase(m_Ramp.begin() + index);
}

float CChoreoEvent::GetRampValue(float eventTime) const
{
	if (!HasEndTime() || m_Ramp.empty())
		return 0.0f;
	return ChoreoEvaluateCurve(m_Ramp, eventTime,
							   ChoreoCurveShape{GetDuration(), 0.0f, EChoreoSplineForm::LengthNormalized});
}

float CChoreoEvent::GetIntensity(float sceneTime) const
{
	const float sceneRamp = m_pScene ? m_pScene->GetSceneRampValue(sceneTime) : 1.0f;
	if (!HasEndTime())
		return 0.0f;
	if (m_Ramp.empty())
		return sceneRamp;
	return sceneRamp * GetRampValue(sceneTime - m_flStartTime);
}

CFlexAnimationTrack *CChoreoEvent::AddTrack(const char *pszControllerName)
{
	// The owed resort is the earlier tracks' only.
	PayOwedTrackResort();
	auto pTrack = std::make_unique<CFlexAnimationTrack>(this);
	pTrack->SetFlexControllerName(pszControllerName);
	m_Tracks.push_back(std::move(pTrack));
	return m_Tracks.back().get();
}

CFlexAnimationTrack *CChoreoEvent::GetTrack(int index) const
{
	return index >= 0 && index < GetTrackCount() ? m_Tracks[index].get() : nullptr;
}

CFlexAnimationTrack *CChoreoEvent::FindTrack(const char *pszControllerName) const
{
	for (const std::unique_ptr<CFlexAnimationTrack> &pTrack : m_Tracks)
	{
		if (ChoreoNamesEqual(pTrack->GetFlexControllerName(), pszControllerName))
			return pTrack.get();
	}
	return nullptr;
}

void CChoreoEvent::RemoveTrack(int index)
{
	if (index >= 0 && index < GetTrackCount())
		m_Tracks.erase(m_Tracks.begin() + index);
}

void CChoreoEvent::RemoveAllTracks()
{
	m_Tracks.clear();
	m_bTrackResortOwed = false;
}

void CChoreoEvent::ResortAllTracks()
{
	for (const std::unique_ptr<CFlexAnimationTrack> &pTrack : m_Tracks)
		pTrack->ResortSamples(0);
}

void CChoreoEvent::HoldTrackResort()
{
	m_bTrackResortHeld = true;
}

void CChoreoEvent::ReleaseTrackResort()
{
	m_bTrackResortHeld = false;
	PayOwedTrackResort();
}

void CChoreoEvent::PayOwedTrackResort()
{
	if (!m_bTrackResortOwed)
		return;
	m_bTrackResortOwed = false;
	for (const std::unique_ptr<CFlexAnimationTrack> &pTrack : m_Tracks)
		pTrack->ResortSamplesWithin(0, m_flOwedTrackDuration);
}

void CChoreoEvent::AddDependentEvent(CChoreoEvent *pEvent)
{
	if (std::find(m_DependentEvents.begin(), m_DependentEvents.end(), pEvent) == m_DependentEvents.end())
		m_DependentEvents.push_back(pEvent);
}

void CChoreoEvent::GetDependentEvents(std::vector<CChoreoEvent *> &list) const
{
	list.insert(list.end(), m_DependentEvents.begin(), m_DependentEvents.end());
}

void CChoreoEvent::SetCaptionToken(const char *pszToken)
{
	ChoreoCopyText(m_szCaptionToken, sizeof(m_szCaptionToken), pszToken);
}

bool CChoreoEvent::GetCaptionTokenForPlayback(char *pszDest, int size) const
{
	if (size <= 0)
		return false;
	const bool bPlays = m_CaptionType == CC_MASTER || (m_CaptionType == CC_SLAVE && !m_bUsingCombinedFile);
	if (!bPlays)
	{
		pszDest[0] = 0;
		return false;
	}
	ChoreoCopyText(pszDest, static_cast<size_t>(size), m_szCaptionToken[0] ? m_szCaptionToken : m_szParameters);
	return true;
}

bool CChoreoEvent::BuildCombinedSoundName(char *pszDest, int size, bool bGendered) const
{
	if (m_Type != SPEAK || m_CaptionType != CC_MASTER || m_nSlaveCount < 1 || !m_pScene || size <= 0)
		return false;
	std::string token = m_szCaptionToken;
	for (char &c : token)
	{
		if (!isalnum(static_cast<unsigned char>(c)) && c != '_')
			c = '_';
	}
	if (token.empty())
		return false;

	std::string directory = m_pScene->GetFileName();
	std::replace(directory.begin(), directory.end(), '\\', '/');
	const size_t slash = directory.rfind('/');
	directory = slash == std::string::npos ? std::string() : directory.substr(0, slash);
	const size_t scenes = directory.find("scenes");
	if (scenes != std::string::npos)
	{
		size_t rest = scenes + strlen("scenes");
		if (rest < directory.size() && directory[rest] == '/')
			++rest;
		directory.erase(0, rest);
	}
	if (!directory.empty() && directory.size() + 1 <= 511)
		directory += '/';
	snprintf(pszDest, static_cast<size_t>(size), bGendered ? "sound/combined/%s%s_$gender.wav" : "sound/combined/%s%s.wav",
			 directory.c_str(), token.c_str());
	return true;
}

const char *CChoreoEvent::GetDescription() const
{
	static char s_szChoreoEventDescription[256];
	if (!m_pActor)
	{
		snprintf(s_szChoreoEventDescription, sizeof(s_szChoreoEventDescription), "global %s", m_szName);
		return s_szChoreoEventDescription;
	}
	int length = snprintf(s_szChoreoEventDescription, sizeof(s_szChoreoEventDescription), "%s : %s : %s -- %s \"%s\"",
						  m_pActor->GetName(), m_pChannel ? m_pChannel->GetName() : "", m_szName,
						  ChoreoEventTypeName(m_Type), m_szParameters);
	if (m_Type == EXPRESSION && length >= 0 && length < static_cast<int>(sizeof(s_szChoreoEventDescription)))
	{
		snprintf(s_szChoreoEventDescription + length, sizeof(s_szChoreoEventDescription) - length, " \"%s\"",
				 m_szParameters2);
	}
	return s_szChoreoEventDescription;
}
