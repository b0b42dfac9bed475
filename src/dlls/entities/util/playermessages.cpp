/*
 * Sends text to players as user messages, and to the engine's console and log. Each sender opens a
 * message on a recipient filter, writes its fields and closes it; the fields carry no names, so
 * their order and widths must stay in step with what the client reads. The variants for everyone
 * pass a null player, which the filter helper turns into all players. Null text goes out as an
 * empty string.
 */
#include "dlls/entities/util/playermessages.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/messagewriters.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "interfaces/iqengineserver.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// The player alone, or every player for null; reliable either way.
CRecipientFilter PlayerOrEveryone(const CBaseEntity *pPlayer)
{
	CRecipientFilter filter;
	if (pPlayer)
		filter.AddRecipient(pPlayer);
	else
		filter.AddAllPlayers();
	filter.MakeReliable();
	return filter;
}

void WriteColor(const Color &color)
{
	for (int i = 0; i < 4; ++i)
		WRITE_BYTE(color[i]);
}

const char *TextOrEmpty(const char *pszText)
{
	return pszText ? pszText : "";
}
} // namespace

void UTIL_HudMessage(CBaseEntity *pPlayer, const HudTextParams &params, const char *pszText)
{
	CRecipientFilter filter = PlayerOrEveryone(pPlayer);
	UserMessageBegin(filter, "HudMsg");
	WRITE_BYTE(params.m_nChannel);
	WriteFloat(params.m_flX);
	WriteFloat(params.m_flY);
	WriteColor(params.m_color1);
	WriteColor(params.m_color2);
	WRITE_BYTE(params.m_nEffect);
	WriteFloat(params.m_flFadeInTime);
	WriteFloat(params.m_flFadeOutTime);
	WriteFloat(params.m_flHoldTime);
	WriteFloat(params.m_flFxTime);
	WriteString(TextOrEmpty(pszText));
	MessageEnd();
}

void UTIL_HudMessageAll(const HudTextParams &params, const char *pszText)
{
	UTIL_HudMessage(nullptr, params, pszText);
}

void UTIL_SendHudText(const char *pszText, CBaseEntity *pPlayer)
{
	CRecipientFilter filter = PlayerOrEveryone(pPlayer);
	UserMessageBegin(filter, "HudText");
	WriteString(TextOrEmpty(pszText));
	MessageEnd();
}

void UTIL_SendHudTextAll(const char *pszText)
{
	UTIL_SendHudText(pszText, nullptr);
}

void UTIL_SayTextFilter(CRecipientFilter &filter, const char *pszText, CBaseEntity *pSpeaker, bool bChat)
{
	// The caller's filter is used as it stands, so unlike the other messages here this one is
	// reliable only if the caller made it so.
	UserMessageBegin(filter, "SayText");
	WRITE_BYTE(UTIL_EntIndex(pSpeaker));
	WriteString(TextOrEmpty(pszText));
	WRITE_BYTE(bChat ? 1 : 0);
	MessageEnd();
}

void UTIL_ClientPrintAll(int, const char *, const char *, const char *, const char *, const char *) {}

void UTIL_ClientPrint(CBaseEntity *pPlayer, int destination, const char *pszMessage)
{
	if (destination == PRINT_TO_CONSOLE && pPlayer && pPlayer->edict() && pszMessage && g_pEngineServer)
		g_pEngineServer->ClientPrintf(pPlayer->edict(), pszMessage);
}

void UTIL_HudHint(CBaseEntity *, const char *) {}

void UTIL_LogPrintf(const char *pszFormat, ...)
{
	char text[1024];
	va_list args;
	va_start(args, pszFormat);
	// vsnprintf returns the length the whole text needs, not what it stored, and a negative number
	// when formatting fails.
	int length = std::vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	if (length < 0)
		return;
	// A length of 1024 or more means the text was cut. Index 1023 then holds the closing zero, so
	// the newline replaces the last kept character at 1022; a text of 1023 characters fits and
	// stays unchanged.
	if (length >= static_cast<int>(sizeof(text)))
		text[sizeof(text) - 2] = '\n';
	if (g_pEngineServer)
		g_pEngineServer->LogPrint(text);
}
