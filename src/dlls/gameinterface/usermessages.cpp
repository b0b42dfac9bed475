/*
 * Translates between user message names and numbers through one fixed array, and sends messages by
 * name. A message's place in USER_MESSAGES is its number, so one direction searches and the other
 * indexes directly. SendUserMessage settles the name first, so an unknown one never opens a
 * message in the engine.
 */
#include "dlls/gameinterface/usermessages.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"
#include <cstring>

#include <array>

namespace
{
struct UserMessage
{
	const char *m_pszName;
	// Bytes of the body; -1 for a body of varying length.
	int m_nSize;
};

// Every message the server sends, in the order that gives their numbers.
constexpr std::array<UserMessage, 5> USER_MESSAGES = {
	{{"HudMsg", -1}, {"HudText", -1}, {"SayText", -1}, {"Shake", 13}, {"Fade", 10}}};
} // namespace

const char *UserMessageName(int nMessageType, int *pSize)
{
	if (nMessageType < 0 || nMessageType >= static_cast<int>(USER_MESSAGES.size()))
		return nullptr;
	if (pSize)
		*pSize = USER_MESSAGES[static_cast<size_t>(nMessageType)].m_nSize;
	return USER_MESSAGES[static_cast<size_t>(nMessageType)].m_pszName;
}

int LookupUserMessage(const char *pszName)
{
	if (!pszName)
		return -1;
	for (size_t i = 0; i < USER_MESSAGES.size(); ++i)
	{
		// The match is case-sensitive. "Shake" gives 3, and an entry inserted before it would
		// shift that number.
		if (!std::strcmp(USER_MESSAGES[i].m_pszName, pszName))
			return static_cast<int>(i);
	}
	return -1;
}

bool SendUserMessage(IRecipientFilter &filter, const char *pszName, const std::function<void(CBitWriter &)> &pfnWrite)
{
	int nMessageType = LookupUserMessage(pszName);
	if (nMessageType < 0)
	{
		Warning("SendUserMessage: no user message named %s\n", pszName ? pszName : "<NULL>");
		return false;
	}
	if (!g_pEngineServer)
		return false;
	CBitWriter *pWriter = g_pEngineServer->UserMessageBegin(&filter, nMessageType);
	if (pWriter)
		pfnWrite(*pWriter);
	// The end call is made even when no writer came back, so the message begun above does not stay
	// open.
	g_pEngineServer->MessageEnd();
	return true;
}
