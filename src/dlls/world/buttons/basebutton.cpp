/*
 * Runs a brush button as a cycle over m_toggle_state: at the bottom, moving up, at the top, moving
 * down. Use, touch, damage and the Press input lead to PressIn or ButtonReturn, which start a move
 * and store in m_pfnMoveDone what follows it: TriggerAndWait at the pressed end, ButtonBackHome at
 * the rest end. The timed return and the sparks share the single think function. m_hActivator
 * keeps who pressed last, so that outputs fired later in the cycle can still name them.
 */
#include "dlls/world/buttons/basebutton.h"

#include "dlls/effects/envspark.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/brushsound.h"
#include "game_shared/soundchannels.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/vectormath.h"
#include "qstdlib/strtools.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Stands in for a lip of 0, so a button cannot be given a lip of exactly 0.
constexpr float BUTTON_DEFAULT_LIP = 4.0f;
// A travel shorter than this leaves the button where it stands.
constexpr float BUTTON_MIN_TRAVEL = 1.0f;
constexpr float BUTTON_FIRST_SPARK_DELAY = 0.5f;
constexpr float BUTTON_SPARK_INTERVAL = 0.1f;
constexpr float BUTTON_SPARK_RANDOM_INTERVAL = 1.5f;
constexpr float BUTTON_USE_LOCKED_INTERVAL = 0.5f;
constexpr float BUTTON_PRESS_SOUND_ATTENUATION = 0.8f;
constexpr int BUTTON_CAPS_CLEARED = 0x2;

// The sentence groups spoken at a locked and an unlocked button, by number.
const char *const LOCKED_SENTENCES[] = {nullptr, "NA", "ND", "NF", "NFIRE", "NCHEM", "NRAD", "NCON", "NH", "NG"};
// One entry shorter than the locked table: number 9 gives "NG" when locked and no sentence when
// unlocked.
const char *const UNLOCKED_SENTENCES[] = {nullptr, "EA", "ED", "EF", "EFIRE", "ECHEM", "ERAD", "ECON", "EH"};

template <size_t N> string_t ButtonSentenceGroup(const char *const (&groups)[N], unsigned char number)
{
	// The range check comes first, as the number comes straight from the map and may be up to 255.
	// Entry 0 is null, which makes 0 mean no sentence.
	return number < N && groups[number] ? AllocPooledString(groups[number]) : STRING_NONE;
}

unsigned char ButtonByteKey(const char *pszValue)
{
	// Text that is not a number gives 0, and larger values wrap to a byte: "256" becomes 0 and
	// "-1" becomes 255.
	return static_cast<unsigned char>(std::atoi(pszValue));
}
} // namespace

ENTITY_FACTORY(func_button, CBaseButton);

DATADESC_BEGIN(CBaseButton)
	DATADESC_KEY(m_vecMoveDir, FIELD_VECTOR, "movedir"),
	DATADESC_MEMBER(m_fStayPushed, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_fRotating, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bLockedSound, FIELD_CHARACTER),
	DATADESC_MEMBER(m_bLockedSentence, FIELD_CHARACTER),
	DATADESC_MEMBER(m_bUnlockedSound, FIELD_CHARACTER),
	DATADESC_MEMBER(m_bUnlockedSentence, FIELD_CHARACTER),
	DATADESC_MEMBER(m_bLocked, FIELD_BOOLEAN),
	DATADESC_KEY(m_sounds, FIELD_INTEGER, "sounds"),
	DATADESC_MEMBER(m_flUseLockedTime, FIELD_TIME),
	DATADESC_MEMBER(m_bSolidBsp, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_sNoise, FIELD_SOUNDNAME),
	DATADESC_OUTPUT(m_OnDamaged, "OnDamaged"),
	DATADESC_OUTPUT(m_OnPressed, "OnPressed"),
	DATADESC_OUTPUT(m_OnUseLocked, "OnUseLocked"),
	DATADESC_OUTPUT(m_OnIn, "OnIn"),
	DATADESC_OUTPUT(m_OnOut, "OnOut"),
	DATADESC_CONTACT(ButtonTouch),
	DATADESC_THINK(ButtonSpark),
	DATADESC_FUNCTION(TriggerAndWait),
	DATADESC_FUNCTION(ButtonBackHome),
	DATADESC_FUNCTION(ButtonReturn),
	DATADESC_USE(ButtonUse),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Lock", InputLock),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Unlock", InputUnlock),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Press", InputPress),
DATADESC_END(CBaseButton)

bool CBaseButton::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// These four keys are parsed by hand because their fields are bytes that the data table lists
	// as plain members, without a key name.
	if (Q_stricmp(pszKeyName, "locked_sound") == 0)
		m_bLockedSound = ButtonByteKey(pszValue);
	else if (Q_stricmp(pszKeyName, "locked_sentence") == 0)
		m_bLockedSentence = ButtonByteKey(pszValue);
	else if (Q_stricmp(pszKeyName, "unlocked_sound") == 0)
		m_bUnlockedSound = ButtonByteKey(pszValue);
	else if (Q_stricmp(pszKeyName, "unlocked_sentence") == 0)
		m_bUnlockedSentence = ButtonByteKey(pszValue);
	else
		return BaseClass::KeyValue(pszKeyName, pszValue);
	return true;
}

string_t CBaseButton::ButtonSoundName(int number)
{
	char name[32];
	// The longest int takes 11 characters, so the name needs at most 23 bytes with its terminator.
	// It is pooled because the buffer ends with the call.
	snprintf(name, sizeof(name), "Buttons.snd%d", number);
	return AllocPooledString(name);
}

void CBaseButton::PrecacheNoise()
{
	m_sNoise = ButtonSoundName(m_sounds);
	PrecacheScriptSound(STRING(m_sNoise));
}

void CBaseButton::Precache()
{
	// The data table has no entry for m_ls, only for the four numbers it is built from, so its
	// strings are rebuilt here. Number 0 means no sound.
	if (m_bLockedSound)
	{
		m_ls.sLockedSound = ButtonSoundName(m_bLockedSound);
		PrecacheScriptSound(STRING(m_ls.sLockedSound));
	}
	if (m_bUnlockedSound)
	{
		m_ls.sUnlockedSound = ButtonSoundName(m_bUnlockedSound);
		PrecacheScriptSound(STRING(m_ls.sUnlockedSound));
	}
	m_ls.sLockedSentence = ButtonSentenceGroup(LOCKED_SENTENCES, m_bLockedSentence);
	m_ls.sUnlockedSentence = ButtonSentenceGroup(UNLOCKED_SENTENCES, m_bUnlockedSentence);
	if (HasText(m_sNoise))
		PrecacheScriptSound(STRING(m_sNoise));
}

void CBaseButton::Spawn()
{
	// Sets m_sNoise from m_sounds before Precache, which looks at m_sNoise.
	PrecacheNoise();
	Precache();
	if (HasSpawnFlags(kButtonFlagSparkIfOff))
	{
		SetThink(&CBaseButton::ButtonSpark);
		SetNextThink(CurrentTime() + BUTTON_FIRST_SPARK_DELAY);
	}

	// The "movedir" key arrives as angles and the same field then holds the direction, hence the
	// copy. Running this twice would read a direction as angles.
	const QAngle moveAngles(m_vecMoveDir.x, m_vecMoveDir.y, m_vecMoveDir.z);
	AnglesToForward(moveAngles, m_vecMoveDir);
	SetMoveType(MOVETYPE_PUSH);
	SetSolid(SOLIDTYPE_BRUSH);
	SetModel(STRING(GetModelName()));

	// Has to precede the tests for 0 below: a wait that is not a number becomes 0 here and then
	// the default of 1 second.
	SanitizeMoveKeys(BUTTON_DEFAULT_SPEED);
	// Damage is taken even without the damage flag, because OnDamaged fires for hits that press
	// nothing.
	SetTakeDamage(DAMAGEMODE_FULL);
	if (m_flWait == 0.0f)
		m_flWait = BUTTON_DEFAULT_WAIT;
	if (m_flLip == 0.0f)
		m_flLip = BUTTON_DEFAULT_LIP;
	m_toggle_state = TOGGLE_AT_BOTTOM;

	m_vecPosition1 = GetLocalOrigin();
	// The button sinks by its own depth along the direction, less 2 units and the lip. A brush 34
	// units deep along the x axis with a lip of 4 travels 34 - 2 - 4 = 28 units.
	const float travel = DotProductAbs(m_vecMoveDir, CollisionProp()->OBBSize() - Vector(2, 2, 2)) - m_flLip;
	m_vecPosition2 = m_vecPosition1 + m_vecMoveDir * travel;
	// With both positions equal the press still runs through the whole cycle, only without visible
	// movement.
	if ((m_vecPosition2 - m_vecPosition1).Length() < BUTTON_MIN_TRAVEL || HasSpawnFlags(kButtonFlagDontMove))
		m_vecPosition2 = m_vecPosition1;

	// A wait of exactly -1 means that no timed return follows.
	m_fStayPushed = m_flWait == -1.0f;
	m_fRotating = false;
	if (HasSpawnFlags(kButtonFlagLocked))
		m_bLocked = true;

	m_pfnUse = HasSpawnFlags(kButtonFlagUseActivates) ? static_cast<USEPTR>(&CBaseButton::ButtonUse) : nullptr;
	// Touch is armed through the helper because later steps take it away and give it back.
	ArmTouch();
	CreatePhysics();
}

void CBaseButton::SanitizeMoveKeys(float defaultSpeed)
{
	if (!std::isfinite(m_flSpeed) || m_flSpeed == 0.0f)
		m_flSpeed = defaultSpeed;
	if (!std::isfinite(m_flMoveDistance) || !std::isfinite(m_flLip) || !std::isfinite(m_flWait))
	{
		Warning("%s: a \"distance\", \"lip\" or \"wait\" that is not a number is taken as 0\n", GetDebugName());
		// Only the fields that are not finite are reset; valid ones keep their value.
		for (float *pValue : {&m_flMoveDistance, &m_flLip, &m_flWait})
		{
			if (!std::isfinite(*pValue))
				*pValue = 0.0f;
		}
	}
}

int CBaseButton::ObjectCaps()
{
	// The use capabilities are added back only with the flag that also sets m_pfnUse in Spawn, so
	// the two agree.
	const int caps = BaseClass::ObjectCaps() & ~BUTTON_CAPS_CLEARED;
	if (HasSpawnFlags(kButtonFlagUseActivates))
		return caps | FCAP_USE_ON_PRESS | FCAP_USE_NEARBY;
	return caps;
}

bool CBaseButton::CreatePhysics()
{
	PhysicsInitShadow(false, false);
	return true;
}

void CBaseButton::Lock()
{
	m_bLocked = true;
}

void CBaseButton::Unlock()
{
	m_bLocked = false;
}

// Touch, damage and the Press input clear m_pfnTouch before they press, so a player resting
// against the button does not press it again and again. This puts it back once the button has come
// to rest.
void CBaseButton::ArmTouch()
{
	m_pfnTouch = HasSpawnFlags(kButtonFlagTouchActivates) ? static_cast<ENTITYFUNCPTR>(&CBaseButton::ButtonTouch)
														  : nullptr;
}

// Asked by touch and damage. A button at the top answers only if it toggles and does not stay
// pushed; one in motion ignores the press. ButtonUse and InputPress read m_toggle_state themselves
// and do not test m_fStayPushed.
ButtonPress_t CBaseButton::PressAnswer() const
{
	switch (m_toggle_state)
	{
	case TOGGLE_AT_BOTTOM:
		return BUTTON_ACTIVATE;
	case TOGGLE_AT_TOP:
		return HasSpawnFlags(kButtonFlagToggle) && !m_fStayPushed ? BUTTON_RETURN : BUTTON_NOTHING;
	default:
		return BUTTON_NOTHING;
	}
}

void CBaseButton::PlayPressSound()
{
	BrushSound_t how;
	how.m_nChannel = CHAN_VOICE;
	how.m_flAttenuation = BUTTON_PRESS_SOUND_ATTENUATION;
	EmitBrushSound(this, m_sNoise, how);
}

void CBaseButton::PressIn()
{
	PlayPressSound();
	// Use, damage and the Press input check only m_bLocked on their way here, so this is where a
	// master's lock stops them.
	if (IsLockedByMaster() || m_bLocked)
	{
		PlayLockSounds(this, &m_ls, true, true);
		return;
	}
	PlayLockSounds(this, &m_ls, false, true);
	// State and callback are set before the move starts, so that an arrival reported from within
	// the call would already find both.
	m_toggle_state = TOGGLE_MOVING_UP;
	m_pfnMoveDone = static_cast<BASEPTR>(&CBaseButton::TriggerAndWait);
	if (m_fRotating)
		RotateToAngles(m_vecAngle2, m_flSpeed);
	else
		MoveToPosition(m_vecPosition2, m_flSpeed);
}

void CBaseButton::PressToReturn()
{
	PlayPressSound();
	m_OnPressed.FireOutput(m_hActivator, this);
	ButtonReturn();
}

// OnPressed fires once on either path: here for a press in, inside PressToReturn for a way back.
void CBaseButton::Press(ButtonPress_t answer)
{
	if (answer == BUTTON_RETURN)
		PressToReturn();
	else if (answer == BUTTON_ACTIVATE)
	{
		m_OnPressed.FireOutput(m_hActivator, this);
		PressIn();
	}
}

bool CBaseButton::RefuseLockedUse(CBaseEntity *pActivator)
{
	PlayLockSounds(this, &m_ls, true, true);
	// The sounds are asked for on each refused use, the output is held back. If it fires at time
	// 10.0, a use at 10.3 returns false and one after 10.5 fires it again.
	if (CurrentTime() <= m_flUseLockedTime)
		return false;
	m_OnUseLocked.FireOutput(pActivator, this);
	m_flUseLockedTime = CurrentTime() + BUTTON_USE_LOCKED_INTERVAL;
	return true;
}

void CBaseButton::ButtonUse(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	// A button in motion ignores use, before the lock is looked at, so no locked sound plays
	// either.
	if (m_toggle_state == TOGGLE_MOVING_UP || m_toggle_state == TOGGLE_MOVING_DOWN)
		return;
	if (m_bLocked)
	{
		RefuseLockedUse(pActivator);
		return;
	}
	m_hActivator = pActivator;
	if (m_toggle_state == TOGGLE_AT_BOTTOM)
		Press(BUTTON_ACTIVATE);
	else if (HasSpawnFlags(kButtonFlagToggle))
		PressToReturn();
}

void CBaseButton::ButtonTouch(CBaseEntity *pOther)
{
	if (!pOther || !pOther->IsPlayer())
		return;
	m_hActivator = pOther;
	const ButtonPress_t answer = PressAnswer();
	if (answer == BUTTON_NOTHING)
		return;
	// Tested before touch is disarmed, so a locked button can still be touched again.
	if (IsLockedByMaster() || m_bLocked)
	{
		PlayLockSounds(this, &m_ls, true, true);
		return;
	}
	m_pfnTouch = nullptr;
	Press(answer);
}

void CBaseButton::InputPress(inputparams_t &)
{
	if (m_toggle_state == TOGGLE_MOVING_UP || m_toggle_state == TOGGLE_MOVING_DOWN)
		return;
	if (m_bLocked)
	{
		PlayLockSounds(this, &m_ls, true, true);
		return;
	}
	m_pfnTouch = nullptr;
	Press(m_toggle_state == TOGGLE_AT_BOTTOM ? BUTTON_ACTIVATE : BUTTON_RETURN);
}

void CBaseButton::InputLock(inputparams_t &)
{
	Lock();
}

void CBaseButton::InputUnlock(inputparams_t &)
{
	Unlock();
}

int CBaseButton::OnTakeDamage(const CTakeDamageInfo &info)
{
	m_OnDamaged.FireOutput(m_hActivator, this);
	// Either the damage flag or a nonzero health lets damage press the button. The result is 0 on
	// every path, so the health is not used up here.
	if (!HasSpawnFlags(kButtonFlagDamageActivates) && m_iHealth == 0)
		return 0;
	const ButtonPress_t answer = PressAnswer();
	if (answer == BUTTON_NOTHING)
		return 0;
	m_hActivator = info.GetAttacker();
	// A hit without an attacker presses nothing.
	if (!m_hActivator.Get() || m_bLocked)
		return 0;
	m_pfnTouch = nullptr;
	Press(answer);
	return 0;
}

void CBaseButton::TriggerAndWait()
{
	if (IsLockedByMaster() || m_bLocked)
		return;
	m_toggle_state = TOGGLE_AT_TOP;
	// Only a button with a timed return needs the think. It replaces ButtonSpark there, which ends
	// the sparks until ButtonBackHome starts them again. The others wait for a new press and get
	// their touch back now.
	if (!m_fStayPushed && !HasSpawnFlags(kButtonFlagToggle))
	{
		SetThink(&CBaseButton::ButtonReturn);
		SetNextThink(CurrentTime() + m_flWait);
	}
	else
		ArmTouch();
	m_OnIn.FireOutput(m_hActivator, this);
}

void CBaseButton::ButtonReturn()
{
	m_toggle_state = TOGGLE_MOVING_DOWN;
	// Replaces TriggerAndWait, which would otherwise run again at the end of the way out.
	m_pfnMoveDone = static_cast<BASEPTR>(&CBaseButton::ButtonBackHome);
	if (m_fRotating)
		RotateToAngles(m_vecAngle1, m_flSpeed);
	else
		MoveToPosition(m_vecPosition1, m_flSpeed);
}

void CBaseButton::ButtonBackHome()
{
	m_toggle_state = TOGGLE_AT_BOTTOM;
	m_OnOut.FireOutput(m_hActivator, this);
	// Only at rest does touch come back for a button that returned by itself.
	ArmTouch();
	if (HasSpawnFlags(kButtonFlagSparkIfOff))
	{
		SetThink(&CBaseButton::ButtonSpark);
		SetNextThink(CurrentTime() + BUTTON_FIRST_SPARK_DELAY);
	}
}

void CBaseButton::ButtonSpark()
{
	SetThink(&CBaseButton::ButtonSpark);
	// Sparks follow each other at random gaps of 0.1 to 1.6 seconds.
	SetNextThink(CurrentTime() + BUTTON_SPARK_INTERVAL + EngineRandomFloat(0.0f, BUTTON_SPARK_RANDOM_INTERVAL));
	const Vector direction(0.0f, 0.0f, 0.0f);
	UTIL_SparkAt(this, WorldSpaceCenter(), 1, 1, true, &direction);
}
