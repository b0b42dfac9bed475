// CLight ("light", "light_spot", "light_glspot") and CEnvLight
// ("light_environment"): lights baked into the level. At run time only a named
// light with a style of 32 or above matters: it switches, re-patterns and
// fades its style in the engine's light-style table.
#pragma once

#include "dlls/entities/base/pointentities.h"

struct inputparams_t;

class CLight : public CPointEntity
{
public:
	CLASS_ALIASES(CLight, CPointEntity);
	DATADESC_DECLARE();

	// Spawn flag: the light starts dark; afterwards the flag is set while it is off.
	static constexpr int kLightFlagStartOff = 1;
	// Styles below this one are fixed when the level is built.
	static constexpr int FIRST_SWITCHABLE_STYLE = 32;
	static constexpr float FADE_INTERVAL = 0.1f;

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Spawn() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;

	bool IsOn() const { return !HasSpawnFlags(kLightFlagStartOff); }
	void TurnOn();
	void TurnOff();
	void Toggle();
	void FadeThink();

	void InputSetPattern(inputparams_t &params);
	void InputFadeToPattern(inputparams_t &params);
	void InputToggle(inputparams_t &params);
	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);

	int m_iStyle = 0;
	int m_iDefaultStyle = 0;
	string_t m_iszPattern;
	char m_iCurrentFade = 0;
	char m_iTargetFade = 0;
};

class CEnvLight : public CLight
{
public:
	CLASS_ALIASES(CEnvLight, CLight);

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
};

// The pattern of a default style index; "m" outside the table.
const char *DefaultLightPattern(int index);
