#include "dlls/entities/util/playermessages.h"

#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/gameinterface/usermessages.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/network/bitbuf.h"
#include "qstdlib/strtools.h"

#include <cstdarg>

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

void WriteColor(CBitWriter &writer, const Color &color)
{
	for (int i = 0; i < 4; ++i)
		writer.WriteUInt8(color[i]);
}

const char *TextOrEmpty(const char *pszText)
{
	return pszText ? pszText : "";
}
} // namespace

void UTIL_HudMessage(CBaseEntity *pPlayer, const HudTextParams &params, const char *pszText)
{
	CRecipientFilter filter = PlayerOrEveryone(pPlayer);
	SendUserMessage(filter, "HudMsg", [&](CBitWriter &writer) {
		writer.WriteUInt8(params.m_nChannel & 0xFF);
		writer.WriteFloat(params.m_flX);
		writer.WriteFloat(params.m_flY);
		WriteColor(writer, params.m_color1);
		WriteColor(writer, params.m_color2);
		writer.WriteUInt8(params.m_nEffect & 0xFF);
		writer.WriteFloat(params.m_flFadeInTime);
		writer.WriteFloat(params.m_flFadeOutTime);
		writer.WriteFloat(params.m_flHoldTime);
		writer.WriteFloat(params.m_flFxTime);
		writer.WriteString(TextOrEmpty(pszText));
	});
}

void UTIL_HudMessageAll(const HudTextParams &params, const char *pszText)
{
	UTIL_HudMessage(nullptr, params, pszText);
}

void UTIL_SendHudText(const char *pszText, CBaseEntity *pPlayer)
{
	CRecipientFilter filter = PlayerOrEveryone(pPlayer);
	SendUserMessage(filter, "HudText", [&](CBitWriter &writer) { writer.WriteString(TextOrEmpty(pszText)); });
}

void UTIL_SendHudTextAll(const char *pszText)
{
	UTIL_SendHudText(pszText, nullptr);
}

void UTIL_SayTextFilter(CRecipientFilter &filter, const char *pszText, CBaseEntity *pSpeaker, bool bChat)
{
	SendUserMessage(filter, "SayText", [&](CBitWriter &writer) {
		writer.WriteUInt8(UTIL_EntIndex(pSpeaker) & 0xFF);
		writer.WriteString(TextOrEmpty(pszText));
		writer.WriteUInt8(bChat ? 1 : 0);
	});
}

void UTIL_ClientPrintAll(int, const char *, const char *, const char *, const char *, const char *) {}

void UTIL_ClientPrint(CBaseEntity *, int, const char *) {}

void UTIL_HudHint(CBaseEntity *, const char *) {}

void UTIL_PrintToLog(const char *pszFormat, ...)
{
	char text[1024];
	va_list args;
	va_start(args, pszFormat);
	Q_vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	if (g_pEngineServer)
		g_pEngineServer->LogPrint(text);
}
