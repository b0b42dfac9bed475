// Text for players' displays: centred HUD messages, HUD text, chat lines, and
// the server's log.
#pragma once

#include "ostrum1/mathlib/color.h"

class CBaseEntity;
class CRecipientFilter;

// How a HUD message shows: where, in which colours and effect, for how long.
struct HudTextParams
{
	float m_flX;
	float m_flY;
	int m_nEffect;
	Color m_color1;
	Color m_color2;
	float m_flFadeInTime;
	float m_flFadeOutTime;
	float m_flHoldTime;
	float m_flFxTime;
	int m_nChannel;
};

// "HudMsg" to the player, or to every player for null; reliable.
void UTIL_HudMessage(CBaseEntity *pPlayer, const HudTextParams &params, const char *pszText);
void UTIL_HudMessageAll(const HudTextParams &params, const char *pszText);
// "HudText" to the player, or to every player for null; reliable.
void UTIL_SendHudText(const char *pszText, CBaseEntity *pPlayer);
void UTIL_SendHudTextAll(const char *pszText);
// "SayText": the speaker's entity index (0 for none), the text and the chat flag.
void UTIL_SayTextFilter(CRecipientFilter &filter, const char *pszText, CBaseEntity *pSpeaker, bool bChat);
// Where a print goes: the client's console, the chat area, or the centre of the screen.
constexpr int PRINT_TO_CONSOLE = 2;
constexpr int PRINT_TO_CHAT = 3;
constexpr int PRINT_TO_CENTER = 4;
// Centre and chat-area prints and hints reach no display in this game: they send
// nothing. A console print (PRINT_TO_CONSOLE) to a player goes to its client's
// console through the engine.
void UTIL_ClientPrintAll(int destination, const char *pszMessage, const char *pszParam1 = nullptr,
						 const char *pszParam2 = nullptr, const char *pszParam3 = nullptr,
						 const char *pszParam4 = nullptr);
void UTIL_ClientPrint(CBaseEntity *pPlayer, int destination, const char *pszMessage);
void UTIL_HudHint(CBaseEntity *pPlayer, const char *pszText);
// Formats a log line into 1024 characters and hands it to the engine's log. A
// line cut short keeps its closing newline, so the next one cannot run into it.
void UTIL_LogPrintf(const char *pszFormat, ...);
