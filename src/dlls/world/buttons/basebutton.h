// CBaseButton ("func_button"): a brush button pressed by use, touch, damage or
// the "Press" input; it moves in, fires its outputs, waits and comes back out.
// It is also the base of the rotating buttons, which turn between two angle
// sets instead of sliding between two positions.
#pragma once

#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/toggle/basetoggle.h"
#include "dlls/world/locksound.h"

// What a press does to a button: nothing, push it in, or send it back out.
enum ButtonPress_t
{
	BUTTON_NOTHING = 0,
	BUTTON_ACTIVATE,
	BUTTON_RETURN,
};

class CBaseButton : public CBaseToggle
{
public:
	CLASS_ALIASES(CBaseButton, CBaseToggle);
	DATADESC_DECLARE();

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Precache() override;
	void Spawn() override;
	int ObjectCaps() override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	bool CreatePhysics() override;
	virtual void Lock();
	virtual void Unlock();

	ButtonPress_t PressAnswer() const;
	// Starts the move in, unless a master or the lock forbids it.
	void PressIn();
	// A press of a button that is in: the sound, "OnPressed" and the way out.
	void PressToReturn();
	// The locked sounds and, at most every half second, "OnUseLocked"; true
	// when the output fired.
	bool RefuseLockedUse(CBaseEntity *pActivator);

	void ButtonUse(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value);
	void ButtonTouch(CBaseEntity *pOther);
	void ButtonSpark();
	void TriggerAndWait();
	void ButtonReturn();
	void ButtonBackHome();

	void InputLock(inputparams_t &params);
	void InputUnlock(inputparams_t &params);
	void InputPress(inputparams_t &params);

	Vector m_vecMoveDir{0.0f, 0.0f, 0.0f};
	bool m_fStayPushed = false;
	bool m_fRotating = false;
	locksound_t m_ls;
	unsigned char m_bLockedSound = 0;
	unsigned char m_bLockedSentence = 0;
	unsigned char m_bUnlockedSound = 0;
	unsigned char m_bUnlockedSentence = 0;
	bool m_bLocked = false;
	int m_sounds = 0;
	float m_flUseLockedTime = 0.0f;
	bool m_bSolidBsp = false;
	string_t m_sNoise = STRING_NONE;
	COutputNoValue m_OnDamaged;
	COutputNoValue m_OnPressed;
	COutputNoValue m_OnUseLocked;
	COutputNoValue m_OnIn;
	COutputNoValue m_OnOut;

protected:
	// "Buttons.snd%d" with the number, pooled.
	static string_t ButtonSoundName(int number);
	// m_sNoise from m_sounds, precached.
	void PrecacheNoise();
	// The press sound on the voice channel.
	void PlayPressSound();
	// The touch function the spawn flags ask for (by a player with 256), or none.
	void ArmTouch();
	// A speed of 0 or one that is not a number becomes the default; a travel,
	// lip or wait that is not a number becomes 0, with a warning.
	void SanitizeMoveKeys(float defaultSpeed);
	// A press that got past the lock and the answer: in or back out.
	void Press(ButtonPress_t answer);
};

// A speed of 0 and a wait of 0 become these.
constexpr float BUTTON_DEFAULT_SPEED = 40.0f;
constexpr float BUTTON_DEFAULT_WAIT = 1.0f;

// Spawn flags every button reads.
// A sliding button that does not move (a rotating one reads this bit as not solid).
constexpr int kButtonFlagDontMove = 0x1;
// Stays in until pressed again, which returns it.
constexpr int kButtonFlagToggle = 0x20;
// A player's touch presses it.
constexpr int kButtonFlagTouchActivates = 0x100;
// Damage presses it.
constexpr int kButtonFlagDamageActivates = 0x200;
// A player's use presses it (adds the use capabilities).
constexpr int kButtonFlagUseActivates = 0x400;
// Starts locked.
constexpr int kButtonFlagLocked = 0x800;
// Throws sparks while out; also silences its lock sounds.
constexpr int kButtonFlagSparkIfOff = 0x1000;
