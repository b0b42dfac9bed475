/*
 * Drives a character's face without a scene. Each pass lets the console text or chance write
 * wanted weights into m_flextarget, moves the real weights toward them, and then carries out a
 * pending "flex_talk" request. The targets persist between passes, so a pass that writes none
 * still moves the face toward the last ones. Once a scene event is active, the base class does the
 * work instead.
 */
#include "dlls/ai/ai_flextalkactor.h"

#include "dlls/animation/flex/flexfacetargets.h"
#include "dlls/animation/flex/sentencelookup.h"
#include "dlls/entities/animation/flexconvars.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/ienginesoundserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/random.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// A model with fewer controllers gets no face work, and its "flex_talk" requests are not read
// either.
constexpr int FLEXTALK_MIN_CONTROLLERS = 3;
constexpr int FLEXTALK_VOICE_CHANNEL = 2;
constexpr int FLEXTALK_SENTENCE_LEVEL = 80;
constexpr float FLEXTALK_SENTENCE_ATTENUATION = 0.8f;
constexpr float FLEXTALK_PLAYER_LOOK_IMPORTANCE = 0.5f;
} // namespace

ConVar flex_looktime("flex_looktime", "5", 0, "Seconds a face-test actor looks at the player when told to.");

DATADESC_BEGIN(CFlextalkActor)
	DATADESC_MEMBER(m_flextime, FIELD_TIME),
	DATADESC_MEMBER(m_flexnum, FIELD_INTEGER),
	DATADESC_ARRAY(m_flextarget, FIELD_FLOAT, MAX_FLEX_CONTROLLERS),
	DATADESC_MEMBER(m_blinktime, FIELD_TIME),
	DATADESC_MEMBER(m_looktime, FIELD_TIME),
	DATADESC_MEMBER(m_lookTarget, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_speaktime, FIELD_TIME),
	DATADESC_MEMBER(m_istalking, FIELD_INTEGER),
	DATADESC_MEMBER(m_phoneme, FIELD_INTEGER),
	DATADESC_KEY(m_iszSentence, FIELD_STRING, "Sentence"),
	DATADESC_MEMBER(m_sentence, FIELD_INTEGER),
DATADESC_END(CFlextalkActor)

ENTITY_FACTORY(cycler_actor, CFlextalkActor);

void CFlextalkActor::ProcessSceneEvents()
{
	if (!m_ActiveEvents.empty())
	{
		CGenericActor::ProcessSceneEvents();
		return;
	}
	const int controllers = FlexControllerCount();
	if (controllers < FLEXTALK_MIN_CONTROLLERS)
		return;
	// The targets must be settled before the weights move; chance picks a face only when the
	// console text is empty.
	if (ApplyExpressionText(controllers))
		RandomFace(controllers);
	MoveTowardTargets(controllers);
	Talk();
}

int CFlextalkActor::FindFlexByName(const char *pszName)
{
	const int controllers = FlexControllerCount();
	for (int i = 0; i < controllers; ++i)
	{
		if (strcasecmp(FlexControllerName(i), pszName) == 0)
			return i;
	}
	return -1;
}

void CFlextalkActor::SetFlexTarget(int index, float weight)
{
	const int controllers = FlexControllerCount();
	if (index < 0 || index >= controllers)
		return;
	m_flextarget[index] = weight;
	const char *pszType = FlexControllerType(index);
	for (int i = 0; i < controllers; ++i)
	{
		// Raising one controller drops the others of its type, so that expressions of one type
		// don't pile up.
		if (i != index && strcmp(FlexControllerType(i), pszType) == 0)
			m_flextarget[i] = 0.0f;
	}
	const char *pszName = FlexControllerName(index);
	// Partners are taken to be neighbours in the controller list, right before left: a "right_"
	// name at 4 pairs with 5, a "left_" name at 5 with 4.
	const int partner = strncmp(pszName, "right_", 6) == 0  ? index + 1
						: strncmp(pszName, "left_", 5) == 0 ? index - 1
															: -1;
	// This must follow the loop above, which would clear a partner of the same type. A weight of
	// 0.9 draws from 0.7 to 1.1, and the clamp caps the result at 1.
	if (partner >= 0 && partner < controllers)
		m_flextarget[partner] = std::clamp(RandomFloat(weight - 0.2f, weight + 0.2f), 0.0f, 1.0f);
}

void CFlextalkActor::ApplyBuiltInExpression(int expression)
{
	SetBuiltInExpressionTargets(m_flextarget, expression,
								[this](const char *pszName) { return FindFlexByName(pszName); });
}

bool CFlextalkActor::ApplyExpressionText(int controllers)
{
	const char *pszText = flex_expression.GetString();
	if (pszText[0] == '+' && pszText[1] != '\0')
	{
		ApplyBuiltInExpression(atoi(pszText + 1));
		return false;
	}
	if (pszText[0] == '\0')
		return true;
	// A lone "+" leaves the targets as they are and holds off random faces.
	if (strcmp(pszText, "+") == 0)
		return false;
	ApplyExpressionWords(*this, m_flextarget, controllers, pszText,
						 [this](const char *pszName) { return FindFlexByName(pszName); });
	return false;
}

void CFlextalkActor::RandomFace(int controllers)
{
	if (m_flextime >= CurrentTime())
		return;
	// More controllers mean more frequent picks: 30 give a wait of 0.3 to 0.5 seconds, 60 half of
	// that. The caller has already ruled out a count of zero.
	m_flextime = CurrentTime() + RandomFloat(0.3f, 0.5f) * 30.0f / static_cast<float>(controllers);
	m_flexnum = RandomInt(0, controllers - 1);
	if (m_flextarget[m_flexnum] == 1.0f)
	{
		m_flextarget[m_flexnum] = 0.0f;
		return;
	}
	const char *pszType = FlexControllerType(m_flexnum);
	const char *pszName = FlexControllerName(m_flexnum);
	// The timer has already restarted, so picking one of these leaves the targets unchanged until
	// the next pick.
	if (strcmp(pszType, "phoneme") == 0 || strstr(pszName, "upper_raiser"))
		return;
	Msg("%s:%s\n", pszType, pszName);
	SetFlexTarget(m_flexnum, RandomFloat(0.5f, 1.0f));
}

void CFlextalkActor::MoveTowardTargets(int controllers)
{
	MoveFlexWeightsTowardTargets(*this, m_flextarget, controllers);
}

void CFlextalkActor::Talk()
{
	switch (flex_talk.GetInt())
	{
	case -1:
		SpeakNextSentence();
		break;
	case -4:
		if (CBasePlayer *pPlayer = UTIL_GetLocalPlayer())
			AddLookTargetEntity(pPlayer, FLEXTALK_PLAYER_LOOK_IMPORTANCE, flex_looktime.GetFloat());
		break;
	case -3:
	case -5:
		break;
	default:
		// Other values, 0 among them, return before the reset and stay in the convar.
		return;
	}
	// Clearing the request makes it run once. The convar is shared, so among several such actors
	// the first to get here takes it.
	flex_talk.SetValue("0");
}

void CFlextalkActor::SpeakNextSentence()
{
	m_istalking = 1;
	char szName[256];
	snprintf(szName, sizeof(szName), "%s%d", STRING(m_iszSentence), m_sentence);
	// A restored number may be the last int: it has no next and starts again.
	m_sentence = SaturatedSum(m_sentence, 1);
	const int sentence = LookupSentenceIndex(szName);
	if (sentence < 0)
	{
		// The first missing number ends the cycle: with only numbers 0 and 1 present, the third
		// request says nothing and the fourth starts at 0 again.
		m_sentence = 0;
		return;
	}
	Msg("%d : %s\n", sentence, szName);
	if (!g_pEngineSound)
		return;
	CPASAttenuationFilter filter(this, FLEXTALK_SENTENCE_ATTENUATION);
	g_pEngineSound->EmitSentenceByIndex(filter, entindex(), FLEXTALK_VOICE_CHANNEL, sentence, 1.0f,
										FLEXTALK_SENTENCE_LEVEL, 0, 100, nullptr, nullptr, nullptr, true, 0.0f, -1);
}
