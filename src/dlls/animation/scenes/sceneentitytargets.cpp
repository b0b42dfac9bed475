// Who a scene's names stand for: the actors by index, cached as handles, the
// eight targets, "!activator", "!player", wildcards and the NPCs' own names;
// and the scene entity's inputs.
#include "dlls/animation/scenes/sceneentity.h"

#include "dlls/ai/ai_baseactor.h"
#include "dlls/ai/ai_expresser.h"
#include "dlls/animation/choreography/scene/choreoactor.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/response/criteriaset.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"
#include "qstdlib/random.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
constexpr int SCENE_MODIFIERS_BYTES = 512;

// The target number of "!target1" .. "!target8"; 0 for any other name.
int SceneTargetNumber(const char *pszName)
{
	// The compare ignores case, and exactly one digit must follow: "!target3" gives 3, while
	// "!target12" gives 0 because of the character after the 1.
	constexpr char PREFIX[] = "!target";
	constexpr int PREFIX_LENGTH = sizeof(PREFIX) - 1;
	if (Q_strnicmp(pszName, PREFIX, PREFIX_LENGTH) != 0)
		return 0;
	const char digit = pszName[PREFIX_LENGTH];
	if (digit < '1' || digit > '8' || pszName[PREFIX_LENGTH + 1] != 0)
		return 0;
	return digit - '0';
}
} // namespace

// Returns the cached actor while its life state is 0, and otherwise looks it up again by name. The
// result may be null, which callers must expect.
CBaseFlex *CSceneEntity::ActorByIndex(int index)
{
	if (!m_pScene)
		return nullptr;
	// Sized only when empty, so clearing the list is how to force all actors to be resolved
	// afresh.
	if (m_hActorList.empty())
		m_hActorList.resize(static_cast<size_t>(m_pScene->GetActorCount()));
	if (index < 0 || index >= static_cast<int>(m_hActorList.size()))
	{
		DevWarning("Scene %s has %d actors, but scene entity only has %d actors\n", m_pScene->GetFileName(),
				   m_pScene->GetActorCount(), static_cast<int>(m_hActorList.size()));
		return nullptr;
	}
	CBaseEntity *pCached = m_hActorList[static_cast<size_t>(index)].Get();
	if (pCached && pCached->m_lifeState == 0)
		return dynamic_cast<CBaseFlex *>(pCached);
	ChoreoActor *pActor = m_pScene->GetActor(index);
	CBaseFlex *pFound = pActor ? FindFlexActor(pActor->GetName()) : nullptr;
	// A failed lookup leaves the old handle in place, and the next call searches again.
	if (pFound)
		m_hActorList[static_cast<size_t>(index)] = pFound;
	return pFound;
}

// An actor of the main scene goes through the index cache; one of a subscene is searched by name
// on each call.
CBaseFlex *CSceneEntity::ActorForChoreoActor(ChoreoActor *pActor)
{
	if (!m_pScene)
		return nullptr;
	const int index = m_pScene->FindActorIndex(pActor);
	if (index >= 0)
		return ActorByIndex(index);
	// An actor of a subscene, which the entity's actor list does not hold.
	CBaseFlex *pFound = pActor ? FindFlexActor(pActor->GetName()) : nullptr;
	// Remembered so that ClearActorEvents can later take the scene's events off this actor too.
	if (pFound)
		KeepSubSceneActor(pFound);
	return pFound;
}

void CSceneEntity::KeepSubSceneActor(CBaseFlex *pActor)
{
	// Drops handles of removed entities first, so the list does not grow with stale entries over
	// many runs.
	std::erase_if(m_hSubSceneActors, [](const EHANDLE &hActor) { return !hActor.Get(); });
	for (const EHANDLE &hActor : m_hSubSceneActors)
	{
		if (hActor.Get() == pActor)
			return;
	}
	m_hSubSceneActors.emplace_back(pActor);
}

CBaseFlex *CSceneEntity::FindFlexActor(const char *pszName)
{
	return dynamic_cast<CBaseFlex *>(FindTargetEntity(pszName, nullptr, true));
}

// Tries the special names in turn before an ordinary search: the player, then the eight targets,
// then the NPC's own lookup or the entity list. bFlexOnly matters only for a target whose name
// holds a wildcard.
CBaseEntity *CSceneEntity::FindTargetEntity(const char *pszName, CBaseEntity *pActor, bool bFlexOnly)
{
	if (!pszName)
		return nullptr;
	// "The player" has a clear meaning only with one client, so in a larger game these names give
	// null.
	if (Q_stricmp(pszName, "Player") == 0 || Q_stricmp(pszName, "!player") == 0)
		return MaxClients() == 1 ? UTIL_GetLocalPlayer() : nullptr;
	if (const int number = SceneTargetNumber(pszName))
	{
		// Targets are numbered from 1 and stored from 0. The handle is kept after the first lookup
		// and resolved again only once it is empty.
		EHANDLE &hTarget = m_hTarget[number - 1];
		if (!hTarget.Get())
			hTarget = ResolveTargetName(STRING(m_iszTarget[number - 1]), bFlexOnly);
		return hTarget.Get();
	}
	if (CAI_BaseNPC *pNPC = ToAINPC(pActor))
		return pNPC->FindNamedEntity(pszName);
	return gEntList.FindEntityByName(nullptr, pszName, pActor);
}

CBaseEntity *CSceneEntity::ResolveTargetName(const char *pszName, bool bFlexOnly)
{
	if (!pszName || !*pszName)
		return nullptr;
	if (Q_stricmp(pszName, "!activator") == 0)
		return m_hActivator.Get();
	// Several entities can match a wildcard. The loop takes the first one, or with bFlexOnly the
	// first CBaseFlex, passing over props and the like that share the pattern.
	if (strchr(pszName, '*'))
	{
		for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, pszName); pEntity;
			 pEntity = gEntList.FindEntityByName(pEntity, pszName))
		{
			if (!bFlexOnly || dynamic_cast<CBaseFlex *>(pEntity))
				return pEntity;
		}
		return nullptr;
	}
	return gEntList.FindEntityByName(nullptr, pszName);
}

// Forgets the targets that stand for the activator, since the next start may come from a different
// one.
void CSceneEntity::ResetActivatorTargets()
{
	for (int i = 0; i < SCENE_TARGET_COUNT; ++i)
	{
		if (Q_stricmp(STRING(m_iszTarget[i]), "!activator") != 0)
			continue;
		// The cached actors may have been found through that target, so the whole list is dropped
		// and ActorByIndex rebuilds it.
		m_hActorList.clear();
		m_hTarget[i] = nullptr;
	}
}

// The old activator's targets are cleared and the new one stored before StartPlayback, which
// already resolves the actors. A start while playing or waiting is ignored and keeps the current
// activator.
void CSceneEntity::InputStartPlayback(inputparams_t &params)
{
	if (m_bIsPlayingBack || m_bWaitingForActor)
		return;
	ResetActivatorTargets();
	m_hActivator = params.pActivator;
	StartPlayback();
}

void CSceneEntity::InputPausePlayback(inputparams_t &)
{
	PausePlayback();
	// Keeps UpdatePausedPlayback from ending this pause by itself; ResumePlayback clears the flag.
	m_bPausedViaInput = true;
}

void CSceneEntity::InputResumePlayback(inputparams_t &)
{
	ResumePlayback();
}

void CSceneEntity::InputCancelPlayback(inputparams_t &)
{
	CancelPlayback();
}

void CSceneEntity::InputStopWaitingForActor(inputparams_t &)
{
	// Gives up a postponed start, so UpdatePlayback stops retrying it.
	if (!m_bIsPlayingBack)
		m_bWaitingForActor = false;
}

// Lets one actor of the running scene answer a concept. Every living actor is asked for a response
// first, then one of the usable answers is picked at random and spoken.
void CSceneEntity::InputInterjectResponse(inputparams_t &params)
{
	if (!m_pScene)
		return;
	std::vector<CAI_BaseActor *> candidates;
	for (int i = 0; i < m_pScene->GetActorCount(); ++i)
	{
		auto *pActor = dynamic_cast<CAI_BaseActor *>(ActorByIndex(i));
		if (pActor && pActor->m_lifeState == 0)
			candidates.push_back(pActor);
	}
	if (candidates.empty() || !m_bIsPlayingBack)
		return;
	const char *pszConcept = params.value.String();
	char szModifiers[SCENE_MODIFIERS_BYTES];
	// The scene's entity name goes along as a criterion, so responses can be written for one
	// particular scene.
	snprintf(szModifiers, sizeof(szModifiers), "scene:%s", STRING(GetEntityName()));

	struct Choice
	{
		CAI_BaseActor *m_pActor;
		std::unique_ptr<AI_Response> m_pResponse;
	};
	std::vector<Choice> choices;
	for (CAI_BaseActor *pActor : candidates)
	{
		CAI_Expresser *pExpresser = pActor->GetExpresser();
		std::unique_ptr<AI_Response> pResponse = pExpresser->QueryResponse(pszConcept, szModifiers);
		if (!pResponse)
			continue;
		const float duration = pExpresser->ResponseDuration(*pResponse);
		// Responses without a length are dropped, as are those the actor cannot fit in for their
		// full duration.
		if (duration > 0.0f && pActor->AllowsResponsesFor(duration))
			choices.push_back({pActor, std::move(pResponse)});
	}
	if (choices.empty())
		return;
	// RandomInt includes both ends, hence the size minus 1. The list is known not to be empty
	// here.
	Choice &picked = choices[static_cast<size_t>(RandomInt(0, static_cast<int>(choices.size()) - 1))];
	// Ownership of the picked response passes to the expresser; the others are freed with the
	// list.
	picked.m_pActor->GetExpresser()->SpeakDispatchResponse(pszConcept, std::move(picked.m_pResponse));
}
