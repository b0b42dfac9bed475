/*
 * Runs a test model from a think repeated every 0.1 seconds, which advances the sequence, chooses
 * controller targets, eases the weights toward them and then handles speech, blinking and gaze.
 * The target array is the shared state: the expression text, the random flexing and SetFlexTarget
 * write it, and MoveTowardTargets turns it into weights. Models with two controllers or fewer skip
 * the face work but still get a gaze. Spawning has to set the model before it reads the eye
 * position, bone controllers and controller count.
 */
#include "dlls/animation/flex/flexcycler.h"

#include "dlls/animation/flex/flexfacetargets.h"
#include "dlls/animation/flex/sentencelookup.h"
#include "dlls/entities/animation/flexconvars.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/animation/sequencequeries.h"
#include "interfaces/ienginesoundserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/random.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
constexpr float CYCLER_THINK_INTERVAL = 0.1f;
constexpr int CYCLER_OBJECT_CAPS = 0x10;
constexpr int CYCLER_HEALTH = 80000;
// Models with fewer controllers get a warning.
constexpr int CYCLER_ENOUGH_FLEXES = 5;
// The face moves only with more controllers than this.
constexpr int CYCLER_MIN_FLEXES = 2;
constexpr int CYCLER_VOICE_CHANNEL = 2;
constexpr int CYCLER_SENTENCE_LEVEL = 80;
constexpr float CYCLER_SENTENCE_ATTENUATION = 0.8f;
} // namespace

DATADESC_BEGIN(CFlexCycler)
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
DATADESC_END(CFlexCycler)

ENTITY_FACTORY(cycler_flex, CGenericFlexCycler);

CFlexCycler::~CFlexCycler() = default;

void CFlexCycler::Spawn()
{
	SpawnCycler(STRING(GetModelName()), Vector(-16.0f, -16.0f, 0.0f), Vector(16.0f, 16.0f, 72.0f));
}

int CFlexCycler::ObjectCaps()
{
	return BaseClass::ObjectCaps() | CYCLER_OBJECT_CAPS;
}

void CFlexCycler::SpawnCycler(const char *pszModel, const Vector &mins, const Vector &maxs)
{
	// Without a model there is nothing to show, so the entity removes itself before any step below
	// asks for model data.
	if (!pszModel || !pszModel[0])
	{
		const Vector &origin = GetAbsOrigin();
		Warning("cycler at %.0f %.0f %0.f missing modelname\n", origin.x, origin.y, origin.z);
		UTIL_Remove(this);
		return;
	}
	PrecacheModel(pszModel);
	SetModel(pszModel);
	InitCycler();
	UTIL_SetSize(this, mins, maxs);
	// Zero remains the view offset if the lookup leaves eye untouched.
	Vector eye(0.0f, 0.0f, 0.0f);
	GetEyePosition(GetStudioHeader(), eye);
	SetViewOffset(eye);
	ResetBoneControllers();
	// This only warns. A model with 3 or 4 controllers is reported here, yet its face still moves,
	// because Think asks for more than 2.
	if (FlexControllerCount() < CYCLER_ENOUGH_FLEXES)
		Warning("cycler_flex used on model %s without enough flexes.\n", pszModel);
}

void CFlexCycler::InitCycler()
{
	Precache();
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_STANDABLE);
	SetMoveType(MOVETYPE_NONE);
	// Damage must stay enabled, since OnTakeDamage is what steps through the sequences. It
	// subtracts nothing, so shots do not wear down the health set below.
	SetTakeDamage(DAMAGEMODE_FULL);
	SetHealth(CYCLER_HEALTH);
	SetPlaybackRate(1.0f);
	SetGroundSpeed(0.0f);
	// The first think comes after a full second; Think then sets its own shorter interval.
	SetNextThink(CurrentTime() + 1.0f);
	ResetSequenceInfo();
	// A random starting point keeps several cyclers with the same model from moving in step.
	SetCycle(RandomFloat(0.0f, 1.0f));
}

int CFlexCycler::OnTakeDamage(const CTakeDamageInfo &)
{
	// Past the last sequence the count wraps: with sequences 0 to 11, a hit during 11 finds 12
	// invalid and goes back to 0.
	const int next = IsValidSequence(GetSequence() + 1) ? GetSequence() + 1 : 0;
	ResetSequence(next);
	SetCycle(0.0f);
	return 0;
}

void CFlexCycler::SetFlexTarget(int index)
{
	const int controllers = FlexControllerCount();
	if (index < 0 || index >= controllers)
		return;
	m_flextarget[index] = RandomFloat(0.5f, 1.0f);
	const char *pszType = FlexControllerType(index);
	for (int i = 0; i < controllers; ++i)
	{
		// Compares types without regard to case and skips the chosen controller, whose new target
		// would otherwise be erased.
		if (i != index && strcasecmp(FlexControllerType(i), pszType) == 0)
			m_flextarget[i] = 0.0f;
	}
	const char *pszName = FlexControllerName(index);
	int partner = -1;
	// Pairs are found by position: a "right_" controller expects its "left_" partner at the next
	// index, and the other way round.
	if (strncmp(pszName, "right_", 6) == 0)
		partner = index + 1;
	else if (strncmp(pszName, "left_", 5) == 0)
		partner = index - 1;
	// The range check covers a "left_" name at index 0 and a "right_" name at the last index. This
	// copy must follow the loop above, which zeroes a partner of the same type. With 0.8 at index
	// 6 for a "right_" name, index 7 ends at 0.8 as well.
	if (partner >= 0 && partner < controllers)
		m_flextarget[partner] = m_flextarget[index];
}

void CFlexCycler::Think()
{
	SetNextThink(CurrentTime() + CYCLER_THINK_INTERVAL);
	StudioFrameAdvance();
	// A sequence that does not loop is rewound by hand, so the model repeats it until a hit
	// selects another.
	if (IsSequenceFinished() && !SequenceLoops())
	{
		m_flAnimTime = CurrentTime();
		SetPlaybackRate(1.0f);
		m_bSequenceFinished = false;
		m_flLastEventCheck = 0.0f;
		SetCycle(0.0f);
	}
	const int controllers = FlexControllerCount();
	if (controllers > CYCLER_MIN_FLEXES)
	{
		// Targets are settled before the weights move, so a change shows in the same think. The
		// text is applied again on each think for as long as it stays set.
		if (ApplyExpressionText(controllers))
			RandomFlex(controllers);
		MoveTowardTargets(controllers);
		Talk();
		Blink();
	}
	Look();
}

void CFlexCycler::ApplyBuiltInExpression(int expression)
{
	// The cycler keeps the last controller it looked up as its current one.
	SetBuiltInExpressionTargets(m_flextarget, expression, [this](const char *pszName) {
		m_flexnum = LookupFlexController(pszName);
		return m_flexnum;
	});
}

bool CFlexCycler::ApplyExpressionText(int controllers)
{
	const char *pszText = flex_expression.GetString();
	// What follows a leading '+' is read as a number: "+3" selects expression 3, while text that
	// does not start with a number reads as 0.
	if (pszText[0] == '+' && pszText[1] != '\0')
	{
		ApplyBuiltInExpression(atoi(pszText + 1));
		return false;
	}
	// Empty text or a lone "+" asks for nothing in particular and leaves the face to RandomFlex.
	if (pszText[0] == '\0' || strcmp(pszText, "+") == 0)
		return true;
	ApplyExpressionWords(*this, m_flextarget, controllers, pszText, [this](const char *pszName) {
		m_flexnum = LookupFlexController(pszName);
		return m_flexnum;
	});
	return false;
}

void CFlexCycler::RandomFlex(int controllers)
{
	if (m_flextime >= CurrentTime())
		return;
	// The wait shrinks as controllers grow in number: 30 of them give 0.3 to 0.5 seconds, 60 give
	// 0.15 to 0.25. Think's check for more than two controllers keeps the divisor and the random
	// range valid.
	m_flextime = CurrentTime() + RandomFloat(0.3f, 0.5f) * (30.0f / static_cast<float>(controllers));
	m_flexnum = RandomInt(0, controllers - 1);
	// The comparison is exact. A word in the expression text sets 1.0, so a controller raised that
	// way drops to 0 when it is drawn here.
	if (m_flextarget[m_flexnum] == 1.0f)
	{
		m_flextarget[m_flexnum] = 0.0f;
		return;
	}
	const char *pszType = FlexControllerType(m_flexnum);
	const char *pszName = FlexControllerName(m_flexnum);
	// A draw of one of these changes no target but still uses up the turn, because the next time
	// is already set.
	if (strcasecmp(pszType, "phoneme") == 0 || strstr(pszName, "upper_raiser"))
		return;
	Msg("%s:%s\n", pszType, pszName);
	SetFlexTarget(m_flexnum);
}

void CFlexCycler::MoveTowardTargets(int controllers)
{
	MoveFlexWeightsTowardTargets(*this, m_flextarget, controllers);
}

void CFlexCycler::Talk()
{
	if (flex_talk.GetInt() == -1)
	{
		// While this is set, Look turns to the player whenever a look runs out, and does not
		// glance around.
		m_istalking = 1;
		char szName[256];
		// The name is the prefix with the number appended: "demo" and 4 give "demo4".
		snprintf(szName, sizeof(szName), "%s%d", STRING(m_iszSentence), m_sentence);
		// A restored number may be the last int: it has no next.
		m_sentence = SaturatedSum(m_sentence, 1);
		const int sentence = LookupSentenceIndex(szName);
		// A missing name ends the series: nothing is spoken this time, and the next request starts
		// again from number 0.
		if (sentence < 0)
			m_sentence = 0;
		else
		{
			Msg("%d : %s\n", sentence, szName);
			EmitSentence(sentence);
		}
	}
	else if (strcmp(flex_talk.GetString(), "0") != 0)
	{
		const int sentence = LookupSentenceIndex(flex_talk.GetString());
		if (sentence >= 0)
			EmitSentence(sentence);
	}
	else
		return;
	// Clearing the request makes it speak once; otherwise the next think would repeat it.
	flex_talk.SetValue("0");
}

void CFlexCycler::EmitSentence(int sentence)
{
	if (!g_pEngineSound)
		return;
	CPASAttenuationFilter filter(this, CYCLER_SENTENCE_ATTENUATION);
	g_pEngineSound->EmitSentenceByIndex(filter, entindex(), CYCLER_VOICE_CHANNEL, sentence, 1.0f,
										CYCLER_SENTENCE_LEVEL, 0, 100, nullptr, nullptr, nullptr, true, 0.0f, -1);
}

void CFlexCycler::Blink()
{
	if (m_blinktime >= CurrentTime())
		return;
	// The flip itself signals a blink, so neither value means open or closed.
	m_blinktoggle = !m_blinktoggle;
	NetworkStateChanged();
	m_blinktime = CurrentTime() + RandomFloat(1.5f, 4.5f);
}

void CFlexCycler::Look()
{
	Vector forward;
	Vector right;
	Vector up;
	GetVectors(&forward, &right, &up);
	CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
	if (!pPlayer)
		return;
	const Vector toPlayer = pPlayer->EyePosition() - EyePosition();
	// The offset to the player is not normalized, so 0.5 is a distance along forward and not an
	// angle. A player 100 units away and 80 degrees to the side scores about 17 and passes. A
	// moving player in front takes the gaze at once, even before the current look runs out.
	if (pPlayer->GetSmoothedVelocity() != Vector(0.0f, 0.0f, 0.0f) && DotProduct(forward, toPlayer) > 0.5f)
	{
		m_lookTarget = pPlayer->EyePosition();
		m_looktime = CurrentTime() + RandomFloat(2.0f, 4.0f);
	}
	else if (m_looktime < CurrentTime())
	{
		if (m_istalking || RandomInt(0, 1) == 1)
		{
			m_lookTarget = pPlayer->EyePosition();
			m_looktime = CurrentTime() + RandomFloat(1.0f, 4.0f);
		}
		else
		{
			const float flUp = RandomFloat(-32.0f, 32.0f);
			const float flRight = RandomFloat(-64.0f, 64.0f);
			// At 128 units ahead, these offsets turn the gaze up to about 27 degrees sideways and
			// 14 degrees up or down.
			m_lookTarget = EyePosition() + forward * 128.0f + up * flUp + right * flRight;
			m_looktime = CurrentTime() + RandomFloat(0.3f, 1.0f);
			// If a blink is due within half a second, the glance brings one along. The timer is
			// left alone, so the regular blink still follows.
			if (CurrentTime() > m_blinktime - 0.5f)
			{
				m_blinktoggle = !m_blinktoggle;
				NetworkStateChanged();
			}
		}
	}
	SetViewTarget(m_lookTarget);
}
