// Facial scene events: expressions from expression files (with a model's own
// override file), flex animations driving controllers along their tracks,
// and the weight by which a background scene's flex animation yields to a
// foreground one.
#include "dlls/entities/animation/baseflex.h"

#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/choreography/tracks/flexanimationtrack.h"
#include "dlls/animation/flex/flexsceneconvars.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/studio/studioheader.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// A foreground flex animation holds background ones back for this many animation intervals.
constexpr float FLEX_SUPPRESS_INTERVALS = 1.5f;
// Both steps apply per UpdateWeight call, not per second: a full fade out takes about five calls,
// a full return about ten.
constexpr float FLEX_WEIGHT_FALL = 0.2f;
constexpr float FLEX_WEIGHT_RISE = 0.1f;

// The model name's file part without directory and extension.
std::string FlexModelFileBase(const char *pszModelName)
{
	std::string name(pszModelName, strnlen(pszModelName, 127));
	const size_t slash = name.find_last_of("/\\");
	if (slash != std::string::npos)
		name.erase(0, slash + 1);
	// Searched only after the directory is gone, so a dot in a directory name cannot cut the
	// result: "a.b/face.mdl" gives "face".
	const size_t dot = name.find_last_of('.');
	if (dot != std::string::npos)
		name.erase(dot);
	return name;
}

// Joins prefix and track name, such as "right_" and "lid_raiser", and stores the index found for
// that side. A negative index is stored too, and ApplyFlexAnimation passes over it.
void BindFlexTrackSide(CBaseFlex *pActor, CFlexAnimationTrack *pTrack, const char *pszPrefix, int side)
{
	char szName[512];
	snprintf(szName, sizeof(szName), "%s%s", pszPrefix, pTrack->GetFlexControllerName());
	pTrack->SetFlexControllerIndex(pActor->FindFlexController(szName), side);
}
} // namespace

// Starts the event at full or zero weight without a fade; only later changes are gradual, through
// UpdateWeight.
bool ActorSceneEvent::InitWeight(CBaseFlex *pActor)
{
	const bool bSuppressed = pActor->IsFlexAnimationSuppressed(this);
	m_flWeight = bSuppressed ? 0.0f : 1.0f;
	return bSuppressed;
}

float ActorSceneEvent::UpdateWeight(CBaseFlex *pActor)
{
	if (pActor->IsFlexAnimationSuppressed(this))
	{
		m_flWeight -= FLEX_WEIGHT_FALL;
		if (m_flWeight <= 0.0f)
			m_flWeight = 0.0f;
	}
	else
		m_flWeight = std::min(m_flWeight + FLEX_WEIGHT_RISE, 1.0f);
	return m_flWeight;
}

// More than a query: a call for a foreground event, or for one without a scene, also stamps the
// time that holds background events back. With an interval of 0.1 seconds, they stay suppressed
// until 0.15 seconds after the last such call.
bool CBaseFlex::IsFlexAnimationSuppressed(const ActorSceneEvent *pInfo)
{
	if (pInfo->m_pScene && pInfo->m_pScene->IsBackground())
		return m_flLastFlexAnimationTime > CurrentTime() - FLEX_SUPPRESS_INTERVALS * GetAnimationInterval();
	m_flLastFlexAnimationTime = CurrentTime();
	return false;
}

bool CBaseFlex::ProcessExpressionEvent(ActorSceneEvent *pInfo, ChoreoScene *pScene, CChoreoEvent *pEvent)
{
	// Each early exit answers true as well, so an event without an end time, names or file counts
	// as handled and simply adds nothing.
	if (!pEvent->HasEndTime())
		return true;
	const char *pszFileName = pEvent->GetParameters();
	const char *pszExpression = pEvent->GetParameters2();
	if (!pszFileName[0] || !pszExpression[0])
		return true;
	void *pFile = FindSceneFile(pszFileName);
	if (!pFile)
		return true;
	void *pOverride = nullptr;
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (pStudioHdr && scene_allowoverrides.GetFloat() != 0.0f)
	{
		// The override is sought in a folder named after the model: for "models/male.mdl" and the
		// file "faces" it is "male/faces".
		char szOverride[512];
		snprintf(szOverride, sizeof(szOverride), "%s/%s", FlexModelFileBase(pStudioHdr->ModelName()).c_str(),
				 pszFileName);
		pOverride = FindSceneFile(szOverride);
	}
	const float scale = pEvent->GetIntensity(pScene->GetTime());
	AddFlexSetting(pszExpression, scale, pFile, pOverride, !pInfo->m_bStarted);
	return true;
}

bool CBaseFlex::ProcessFlexAnimationEvent(ActorSceneEvent *pInfo, ChoreoScene *, CChoreoEvent *pEvent)
{
	if (pEvent->HasEndTime())
		ApplyFlexAnimation(pInfo);
	return true;
}

void CBaseFlex::ApplyFlexAnimation(ActorSceneEvent *pInfo)
{
	CChoreoEvent *pEvent = pInfo->m_pEvent;
	ChoreoScene *pScene = pInfo->m_pScene;
	if (!pEvent || !pScene)
		return;
	// Names are resolved once per event and the indices kept on its tracks, which spares a lookup
	// for each track on later calls.
	if (!pEvent->IsControllerLookupDone())
	{
		for (int i = 0; i < pEvent->GetTrackCount(); ++i)
		{
			CFlexAnimationTrack *pTrack = pEvent->GetTrack(i);
			if (pTrack->IsComboType())
			{
				BindFlexTrackSide(this, pTrack, "right_", 0);
				BindFlexTrackSide(this, pTrack, "left_", 1);
			}
			else
				BindFlexTrackSide(this, pTrack, "", 0);
		}
		pEvent->SetControllerLookupDone(true);
	}
	const float t = pScene->GetTime();
	// UpdateWeight moves the weight one step per call, so it belongs outside the loop; inside, the
	// fade would speed up with the number of tracks.
	const float weight = pInfo->UpdateWeight(this) * pEvent->GetIntensity(t);
	for (int i = 0; i < pEvent->GetTrackCount(); ++i)
	{
		CFlexAnimationTrack *pTrack = pEvent->GetTrack(i);
		if (!pTrack->IsTrackActive())
			continue;
		const int sides = pTrack->IsComboType() ? 2 : 1;
		for (int side = 0; side < sides; ++side)
		{
			const int index = pTrack->GetFlexControllerIndex(side);
			if (index < 0)
				continue;
			const float value = pTrack->GetSideIntensity(t, side);
			// Blends with the weight already there: a current 0.4, a track value of 0.8 and a
			// weight of 0.25 give 0.5. Weight 0 leaves the controller as it was, and 1 replaces
			// it.
			SetFlexWeight(index, GetFlexWeight(index) * (1.0f - weight) + value * weight);
		}
	}
	pInfo->m_bStarted = true;
}
