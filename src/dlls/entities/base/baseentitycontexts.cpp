// CBaseEntity's response contexts, the criteria it adds to a response query and
// the dispatch of a concept to its response system.
#include "dlls/entities/base/baseentity.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/animation/flex/sentencelookup.h"
#include "dlls/animation/scenes/scenemanager.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "interfaces/ienginesoundserver.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <cstring>

namespace
{
// Bounds a context's name and its value, and the prefixed name built in AppendContextToCriteria,
// which snprintf cuts at 127 characters plus the terminator.
constexpr int CONTEXT_PART_SIZE = 128;
} // namespace

// Reads name:value pairs one after another and stores each under its name. Names stay unique
// ignoring case, because FindContextByName is asked before anything is appended: adding
// "Mood:angry" after "mood:calm" leaves one entry, still spelled "mood", whose value is now
// "angry". Null or empty text adds nothing.
void CBaseEntity::AddContext(const char *pszContext)
{
	const char *pszRest = pszContext;
	while (pszRest && *pszRest)
	{
		char name[CONTEXT_PART_SIZE];
		char value[CONTEXT_PART_SIZE];
		const char *pszNext = SplitContext(pszRest, name, sizeof(name), value, sizeof(value));
		// Without a colon the rest is ignored and nothing was read.
		if (!pszNext && !strchr(pszRest, ':'))
			return;
		const string_t iszValue = AllocPooledString(value);
		const int index = FindContextByName(name);
		if (index >= 0)
			m_ResponseContexts[index].m_iszValue = iszValue;
		else
			m_ResponseContexts.push_back({AllocPooledString(name), iszValue});
		// A null here means the last pair has just been stored, and it ends the loop.
		pszRest = pszNext;
	}
}

// Returns the position of the first match, or -1. The index goes stale once an entry before it is
// erased, so use it straight away.
int CBaseEntity::FindContextByName(const char *pszName) const
{
	for (size_t i = 0; i < m_ResponseContexts.size(); ++i)
	{
		if (!Q_stricmp(STRING(m_ResponseContexts[i].m_iszName), pszName))
			return static_cast<int>(i);
	}
	return -1;
}

// An index out of range gives an empty string rather than null, so the result can be printed or
// compared directly.
const char *CBaseEntity::GetContextName(int index) const
{
	if (index < 0 || index >= GetContextCount())
		return "";
	return STRING(m_ResponseContexts[index].m_iszName);
}

const char *CBaseEntity::GetContextValue(int index) const
{
	if (index < 0 || index >= GetContextCount())
		return "";
	return STRING(m_ResponseContexts[index].m_iszValue);
}

// The prefix is joined to the name with no separator: prefix "world" and context "alarm" give the
// criterion "worldalarm". An empty prefix leaves the name as it is.
void CBaseEntity::AppendContextToCriteria(AI_CriteriaSet &criteria, const char *pszPrefix) const
{
	for (const ResponseContext_t &context : m_ResponseContexts)
	{
		char name[CONTEXT_PART_SIZE];
		snprintf(name, sizeof(name), "%s%s", pszPrefix, STRING(context.m_iszName));
		criteria.AppendCriterion(name, STRING(context.m_iszValue));
	}
}

void CBaseEntity::ModifyOrAppendCriteria(AI_CriteriaSet &criteria)
{
	criteria.AppendCriterion("map", g_pFrameState ? g_pFrameState->m_pszMapName : "");
	criteria.AppendCriterion("classname", GetClassname());
	criteria.AppendCriterion("name", STRING(m_iName));

	char text[32];
	snprintf(text, sizeof(text), "%i", m_iHealth);
	criteria.AppendCriterion("health", text);
	// A maximum of zero or less reports 0.000 instead of dividing by it; 30 health of 40 reports
	// 0.750.
	snprintf(text, sizeof(text), "%.3f",
			 m_iMaxHealth > 0 ? static_cast<float>(m_iHealth) / static_cast<float>(m_iMaxHealth) : 0.0f);
	criteria.AppendCriterion("healthfrac", text);

	for (int i = 0; i < GlobalEntity_GetCount(); ++i)
	{
		snprintf(text, sizeof(text), "%i", GlobalEntity_GetState(i));
		criteria.AppendCriterion(GlobalEntity_GetName(i), text);
	}
	AppendContextToCriteria(criteria, "");
	// The world's contexts are added under the "world" prefix, which keeps them apart from the
	// entity's own. The world must also be the entity at edict index 0 to be asked.
	const CWorld *pWorld = GetWorldEntity();
	if (pWorld && pWorld == EntityFromEdictIndex(0))
		pWorld->AppendContextToCriteria(criteria, "world");
}

namespace
{
constexpr int RESPONSE_SENTENCE_CHANNEL = 2;
constexpr float RESPONSE_SENTENCE_ATTENUATION = 0.8f;

// Speaks the sentence the response names from the entity, on the voice
// channel at the response's level; a name that is no sentence says nothing.
void EmitResponseSentence(CBaseEntity *pSpeaker, const AI_Response &response)
{
	const int sentence = LookupSentenceIndex(response.m_Name.c_str());
	if (sentence < 0 || !g_pEngineSound)
		return;
	CPASAttenuationFilter filter(pSpeaker, RESPONSE_SENTENCE_ATTENUATION);
	g_pEngineSound->EmitSentenceByIndex(filter, pSpeaker->entindex(), RESPONSE_SENTENCE_CHANNEL, sentence, 1.0f,
										response.m_nSoundLevel, 0, 100, nullptr, nullptr, nullptr, true, 0.0f, -1);
}
} // namespace

// Builds the criteria with the concept first, lets the response system pick the best match and
// plays it according to its type. Without a response system or a match nothing happens, and a
// response of a type not tested below is dropped silently.
void CBaseEntity::DispatchResponse(const char *pszConcept)
{
	IResponseSystem *pResponseSystem = GetResponseSystem();
	if (!pResponseSystem)
		return;

	AI_CriteriaSet criteria;
	criteria.AppendCriterion("concept", pszConcept, 5.0f);
	AppendSpeakerCriteria(this, criteria);

	AI_Response response;
	if (!pResponseSystem->FindBestResponse(criteria, response))
		return;
	if (response.m_Type == RESPONSE_SPEAK)
		EmitSound(response.m_Name.c_str());
	else if (response.m_Type == RESPONSE_SENTENCE)
		EmitResponseSentence(this, response);
	else if (response.m_Type == RESPONSE_SCENE)
		CreateInstancedScene(ToAINPC(this), response.m_Name.c_str(), nullptr, 0.0f, false);
}
