/*
 * Gathers a message and its display settings from the map's keys, then sends them out when used or
 * told to "Display". Both ways end in CGameText::Display, which asks the master before it picks
 * the audience. The text arrives through the data description, the settings through KeyValue,
 * which hands keys it does not know to the base.
 */
#include "dlls/world/rules/gametext.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// "r g b a" as four decimal numbers, each kept to a byte; missing ones are 0.
Color ParseTextColor(const char *pszValue)
{
	// "255 128" gives 255, 128, 0, 0, as sscanf leaves the numbers it did not find untouched; 300
	// becomes 44 under the mask.
	int rgba[4] = {0, 0, 0, 0};
	std::sscanf(pszValue, "%d %d %d %d", &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
	return Color(rgba[0] & 0xFF, rgba[1] & 0xFF, rgba[2] & 0xFF, rgba[3] & 0xFF);
}
} // namespace

ENTITY_FACTORY(game_text, CGameText);

DATADESC_BEGIN(CGameText)
	DATADESC_KEY(m_iszMessage, FIELD_STRING, "message"),
	DATADESC_ARRAY(m_textParms, FIELD_CHARACTER, sizeof(HudTextParams)),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Display", InputDisplay),
DATADESC_END(CGameText)

bool CGameText::KeyValue(const char *pszKeyName, const char *pszValue)
{
	struct FloatKey
	{
		const char *pszKey;
		float HudTextParams::*pField;
	};
	// Ties each key to its float member, so a further float setting needs only a row here.
	static const FloatKey s_FloatKeys[] = {{"x", &HudTextParams::m_flX},
										   {"y", &HudTextParams::m_flY},
										   {"fadein", &HudTextParams::m_flFadeInTime},
										   {"fadeout", &HudTextParams::m_flFadeOutTime},
										   {"holdtime", &HudTextParams::m_flHoldTime},
										   {"fxtime", &HudTextParams::m_flFxTime}};
	for (const FloatKey &key : s_FloatKeys)
	{
		if (Q_stricmp(pszKeyName, key.pszKey) == 0)
		{
			m_textParms.*key.pField = static_cast<float>(std::atof(pszValue));
			return true;
		}
	}
	if (Q_stricmp(pszKeyName, "effect") == 0)
		m_textParms.m_nEffect = std::atoi(pszValue);
	else if (Q_stricmp(pszKeyName, "channel") == 0)
		m_textParms.m_nChannel = std::atoi(pszValue);
	else if (Q_stricmp(pszKeyName, "color") == 0)
		m_textParms.m_color1 = ParseTextColor(pszValue);
	else if (Q_stricmp(pszKeyName, "color2") == 0)
		m_textParms.m_color2 = ParseTextColor(pszValue);
	else
		return BaseClass::KeyValue(pszKeyName, pszValue);
	return true;
}

void CGameText::Display(CBaseEntity *pActivator)
{
	if (!CanFireForActivator(pActivator))
		return;
	const char *pszText = STRING(m_iszMessage);
	// The order decides: the flag wins over the rest, and a one-client game needs no activator.
	// With more clients, an activator that is missing or no net client means nothing is shown.
	if (HasSpawnFlags(kGameTextFlagAllPlayers))
		UTIL_HudMessageAll(m_textParms, pszText);
	else if (MaxClients() == 1)
		UTIL_HudMessage(UTIL_GetLocalPlayer(), m_textParms, pszText);
	else if (pActivator && pActivator->IsNetClient())
		UTIL_HudMessage(pActivator, m_textParms, pszText);
}

void CGameText::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	Display(pActivator);
}

void CGameText::InputDisplay(inputparams_t &params)
{
	Display(params.pActivator);
}
