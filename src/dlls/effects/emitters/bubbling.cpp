/*
 * Makes a brush volume fizz with bubbles through a think that re-arms itself. FizzThink sends one
 * fizz to the players in the audible set of the volume's centre and schedules the next. The inputs
 * start or stop this loop or change the values it reads, and m_state records whether it runs.
 * Spawn calls Precache first because the fizz needs the sprite's model index.
 */
#include "dlls/effects/emitters/bubbling.h"

#include "dlls/effects/emitters/emitterwholenumber.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"

namespace
{
constexpr const char *BUBBLES_SPRITE = "sprites/bubble.qmt";
constexpr float BUBBLES_FIRST_FIZZ = 2.0f;
constexpr float BUBBLES_ACTIVATE_DELAY = 0.1f;
constexpr int BUBBLES_FAST_FREQUENCY = 20;
constexpr float BUBBLES_FAST_INTERVAL = 0.5f;
constexpr float BUBBLES_SLOW_INTERVAL = 2.5f;
constexpr float BUBBLES_FREQUENCY_STEP = 0.1f;
constexpr int BUBBLES_CURRENT_LIMIT = 32767;
} // namespace

ENTITY_FACTORY(env_bubbles, CBubbling);

DATADESC_BEGIN(CBubbling)
	DATADESC_KEY(m_flSpeed, FIELD_FLOAT, "current"),
	DATADESC_KEY(m_density, FIELD_INTEGER, "density"),
	DATADESC_KEY(m_frequency, FIELD_INTEGER, "frequency"),
	DATADESC_MEMBER(m_state, FIELD_INTEGER),
	DATADESC_MEMBER(m_bubbleModel, FIELD_MODELINDEX),
	DATADESC_THINK(FizzThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Activate", InputActivate),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Deactivate", InputDeactivate),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "SetCurrent", InputSetCurrent),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "SetDensity", InputSetDensity),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "SetFrequency", InputSetFrequency),
DATADESC_END(CBubbling)

void CBubbling::Spawn()
{
	Precache();
	SetModel(STRING(GetModelName()));
	SetRenderAlpha(0);
	SetSolid(SOLIDTYPE_NONE);
	if (HasSpawnFlags(SF_BUBBLES_START_OFF))
	{
		// No think is set, so the volume stays quiet until an input calls TurnOn.
		m_state = 0;
		return;
	}
	SetThink(&CBubbling::FizzThink);
	SetNextThink(CurrentTime() + BUBBLES_FIRST_FIZZ);
	m_state = 1;
}

void CBubbling::Precache()
{
	m_bubbleModel = PrecacheModel(BUBBLES_SPRITE);
}

float CBubbling::FizzInterval() const
{
	// Frequency 0 waits 2.5 seconds, 5 waits 2.0 and 19 waits 0.6. From 20 on the wait stays at
	// 0.5, as the formula would reach 0 at 25.
	if (m_frequency < BUBBLES_FAST_FREQUENCY)
		return BUBBLES_SLOW_INTERVAL - BUBBLES_FREQUENCY_STEP * static_cast<float>(m_frequency);
	return BUBBLES_FAST_INTERVAL;
}

void CBubbling::FizzThink()
{
	CPASFilter filter(WorldSpaceCenter());
	// Density and current are read at each fizz, so a changed value shows from the next one on.
	g_TempEnts->Fizz(filter, 0.0f, this, m_bubbleModel, m_density, EmitterWholeNumber(m_flSpeed, -BUBBLES_CURRENT_LIMIT, BUBBLES_CURRENT_LIMIT));
	SetNextThink(CurrentTime() + FizzInterval());
}

void CBubbling::TurnOn()
{
	m_state = 1;
	// Set again because TurnOff clears it and a volume that started off never had it. If already
	// on, this only moves the next fizz to 0.1 seconds from now.
	SetThink(&CBubbling::FizzThink);
	SetNextThink(CurrentTime() + BUBBLES_ACTIVATE_DELAY);
}

void CBubbling::TurnOff()
{
	m_state = 0;
	SetThink(nullptr);
	SetNextThink(NEVER_THINK_TIME);
}

void CBubbling::InputActivate(inputparams_t &)
{
	TurnOn();
}

void CBubbling::InputDeactivate(inputparams_t &)
{
	TurnOff();
}

void CBubbling::InputToggle(inputparams_t &)
{
	if (m_state != 0)
		TurnOff();
	else
		TurnOn();
}

void CBubbling::InputSetCurrent(inputparams_t &params)
{
	// Taken as a whole number, so a current set by input has no fraction.
	m_flSpeed = static_cast<float>(params.value.Int());
}

void CBubbling::InputSetDensity(inputparams_t &params)
{
	m_density = params.value.Int();
}

void CBubbling::InputSetFrequency(inputparams_t &params)
{
	m_frequency = params.value.Int();
	// Restarts the wait from now: going from 0 to 20 brings the next fizz within 0.5 seconds
	// instead of up to 2.5. While off, only the value is stored.
	if (m_state != 0)
		SetNextThink(CurrentTime() + FizzInterval());
}
