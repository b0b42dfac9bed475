/*
 * Switches lights by sending a pattern string for their style number to the engine; the light
 * entity itself draws nothing. Spawn settles the pattern and sends the first state, and after that
 * inputs and Use go through TurnOn, TurnOff or a fade. The on/off state lives in the
 * kLightFlagStartOff spawn flag, which IsOn reads, so code that changes the style also has to keep
 * that flag right. m_iszPattern survives switching off, which lets TurnOn bring the same pattern
 * back.
 */
#include "dlls/effects/lights/light.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simple/defaultlightstyles.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "interfaces/iqengineserver.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace
{
// Patterns are strings of brightness letters: "a" is dark and "m" is normal brightness.
constexpr const char *LIGHT_PATTERN_ON = "m";
constexpr const char *LIGHT_PATTERN_OFF = "a";

void SetEngineLightStyle(int style, const char *pszPattern)
{
	if (g_pEngineServer)
		g_pEngineServer->LightStyle(style, pszPattern);
}
} // namespace

const char *DefaultLightPattern(int index)
{
	// The index comes from map data, so both ends are checked before the table is read.
	if (index < 0 || index >= static_cast<int>(std::size(DEFAULT_LIGHT_STYLE_PATTERNS)))
		return LIGHT_PATTERN_ON;
	return DEFAULT_LIGHT_STYLE_PATTERNS[index];
}

ENTITY_FACTORY(light, CLight);
ENTITY_FACTORY(light_spot, CLight);
ENTITY_FACTORY(light_glspot, CLight);
ENTITY_FACTORY(light_environment, CEnvLight);

DATADESC_BEGIN(CLight)
	DATADESC_KEY(m_iStyle, FIELD_INTEGER, "style"),
	DATADESC_KEY(m_iDefaultStyle, FIELD_INTEGER, "defaultstyle"),
	DATADESC_KEY(m_iszPattern, FIELD_STRING, "pattern"),
	DATADESC_MEMBER(m_iCurrentFade, FIELD_CHARACTER),
	DATADESC_MEMBER(m_iTargetFade, FIELD_CHARACTER),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetPattern", InputSetPattern),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "FadeToPattern", InputFadeToPattern),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_THINK(FadeThink),
DATADESC_END(CLight)

bool CLight::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (!strcmp(pszKeyName, "pitch"))
	{
		// Only the pitch is replaced; yaw and roll keep their present values. Text without a
		// number gives pitch 0.
		const QAngle &angles = GetAbsAngles();
		SetAbsAngles(QAngle(static_cast<float>(atof(pszValue)), angles.y, angles.z));
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CLight::Spawn()
{
	// Without a name no input can target the light, and its baked lighting does not need the
	// entity.
	if (GetEntityName() == STRING_NONE)
	{
		UTIL_Remove(this);
		return;
	}
	if (m_iStyle < FIRST_SWITCHABLE_STYLE)
		return;
	// An explicit pattern wins over defaultstyle, and a defaultstyle of 0 counts as not set.
	if (m_iszPattern == STRING_NONE && m_iDefaultStyle > 0)
		m_iszPattern = AllocPooledString(DefaultLightPattern(m_iDefaultStyle));
	if (HasSpawnFlags(kLightFlagStartOff))
		SetEngineLightStyle(m_iStyle, LIGHT_PATTERN_OFF);
	else
		SetEngineLightStyle(m_iStyle, m_iszPattern != STRING_NONE ? STRING(m_iszPattern) : LIGHT_PATTERN_ON);
}

void CLight::TurnOn()
{
	SetEngineLightStyle(m_iStyle, m_iszPattern != STRING_NONE ? STRING(m_iszPattern) : LIGHT_PATTERN_ON);
	RemoveSpawnFlags(kLightFlagStartOff);
}

void CLight::TurnOff()
{
	SetEngineLightStyle(m_iStyle, LIGHT_PATTERN_OFF);
	AddSpawnFlags(kLightFlagStartOff);
}

void CLight::Toggle()
{
	if (IsOn())
		TurnOff();
	else
		TurnOn();
}

void CLight::Use(CBaseEntity *, CBaseEntity *, UseMode_t useType, float)
{
	if (m_iStyle >= FIRST_SWITCHABLE_STYLE && ShouldToggle(useType, IsOn()))
		Toggle();
}

void CLight::InputSetPattern(inputparams_t &params)
{
	// A new pattern also switches the light on, hence the cleared flag.
	m_iszPattern = params.value.StringID();
	SetEngineLightStyle(m_iStyle, STRING(m_iszPattern));
	RemoveSpawnFlags(kLightFlagStartOff);
}

void CLight::InputFadeToPattern(inputparams_t &params)
{
	// The fade starts from the old pattern's first letter, so it must be read before m_iszPattern
	// is replaced.
	m_iCurrentFade = m_iszPattern != STRING_NONE ? STRING(m_iszPattern)[0] : '\0';
	m_iszPattern = params.value.StringID();
	m_iTargetFade = STRING(m_iszPattern)[0];
	SetThink(&CLight::FadeThink);
	SetNextThink(CurrentTime());
	RemoveSpawnFlags(kLightFlagStartOff);
}

void CLight::InputToggle(inputparams_t &)
{
	Toggle();
}

void CLight::InputTurnOn(inputparams_t &)
{
	TurnOn();
}

void CLight::InputTurnOff(inputparams_t &)
{
	TurnOff();
}

void CLight::FadeThink()
{
	if (m_iCurrentFade < m_iTargetFade)
		++m_iCurrentFade;
	else if (m_iCurrentFade > m_iTargetFade)
		--m_iCurrentFade;
	// Tested after the step, so the last step sends the whole new pattern rather than a single
	// letter. Fading from "a" to "d" sends "b", then "c", then the full pattern, 0.1 seconds
	// apart.
	if (m_iCurrentFade == m_iTargetFade)
	{
		SetEngineLightStyle(m_iStyle, STRING(m_iszPattern));
		SetThink(nullptr);
		return;
	}
	const char szLetter[2] = {m_iCurrentFade, '\0'};
	SetEngineLightStyle(m_iStyle, szLetter);
	SetNextThink(CurrentTime() + FADE_INTERVAL);
}

bool CEnvLight::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// The key is reported as handled but not stored; other keys, "pitch" among them, still reach
	// CLight.
	if (!strcmp(pszKeyName, "_light"))
		return true;
	return BaseClass::KeyValue(pszKeyName, pszValue);
}
