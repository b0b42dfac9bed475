/*
 * Turns the engine's current command into one chat message and delivers it. Host_Say reads and
 * cleans the text, gives up if nothing is left or the sender may not speak, and builds a single
 * line that every recipient shares. Listeners are filtered one by one, the sender is served
 * separately, and the log and the game event come last. Those two receive the cleaned text rather
 * than the formatted line. A null sender stands for the console throughout.
 */
#include "dlls/gameinterface/hostsay.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/team.h"
#include "dlls/gameinterface/logtext.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/igameevents.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/text/controlcharacters.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <string>

namespace
{
// What the server's console says and logs under.
constexpr const char *CONSOLE_NAME = "Console";

// The text the command carries: the argument text of "say" and "say_team"
// (nothing without one), else the typed line itself.
std::string CommandText()
{
	const int argc = g_pEngineServer->CommandArgCount();
	const char *pszCommand = g_pEngineServer->CommandArg(0);
	const char *pszArgs = g_pEngineServer->CommandArgs();
	// The comparison ignores case. For any other command the first word is itself part of the
	// message, so typing "hello there" gives "hello" plus the arguments "there", joined again by a
	// space.
	if (!Q_stricmp(pszCommand, "say") || !Q_stricmp(pszCommand, "say_team"))
		return argc < 2 ? std::string() : std::string(pszArgs);
	return argc < 2 ? std::string(pszCommand) : std::string(pszCommand) + " " + pszArgs;
}

std::string TeamNameOf(CBasePlayer *pPlayer)
{
	CTeam *pTeam = GetGlobalTeam(pPlayer->GetTeamNumber());
	// A player without a team, or whose team has an empty name, is logged under the console's
	// name.
	return pTeam && *pTeam->GetName() ? pTeam->GetName() : CONSOLE_NAME;
}

// The line everybody receives: "[prefix ]name: text\n", within MAX_CHAT_LINE.
std::string ChatLine(bool teamOnly, CBasePlayer *pSender, const std::string &text)
{
	std::string line = pSender ? pSender->GetPlayerName() : CONSOLE_NAME;
	const char *pszPrefix = g_pGameRules ? g_pGameRules->GetChatPrefix(teamOnly, pSender) : "";
	if (pszPrefix && *pszPrefix)
		line = std::string(pszPrefix) + " " + line;
	line += ": ";
	// One character is held back for the newline, so prefix, name and text together fill at most
	// 251 of the 252. Cutting the name part first also keeps the subtraction below from wrapping
	// around, since the sizes are unsigned.
	if (line.size() > MAX_CHAT_LINE - 1)
		line.resize(MAX_CHAT_LINE - 1);
	line += text.substr(0, MAX_CHAT_LINE - 1 - line.size());
	return line + "\n";
}

void SendChatLine(CBasePlayer *pTo, CBasePlayer *pSender, const std::string &line)
{
	CRecipientFilter filter;
	filter.AddRecipient(pTo);
	filter.MakeReliable();
	UTIL_SayTextFilter(filter, line.c_str(), pSender, true);
}

bool HearsChat(CBasePlayer *pListener, CBasePlayer *pSender, bool teamOnly)
{
	// Team chat needs the game rules to tell who is a team mate; without them no listener passes.
	if (teamOnly && (!g_pGameRules || g_pGameRules->PlayerRelationship(pListener, pSender) != 1))
		return false;
	return pListener->HearsChatFrom(pSender);
}

void LogChat(CBasePlayer *pSender, bool teamOnly, const std::string &text)
{
	const std::string name = pSender ? LogSafeText(pSender->GetPlayerName()) : CONSOLE_NAME;
	const int userid = pSender ? pSender->GetUserID() : 0;
	const std::string networkId = pSender ? LogSafeText(pSender->GetNetworkIDString()) : CONSOLE_NAME;
	const std::string team = pSender ? LogSafeText(TeamNameOf(pSender).c_str()) : CONSOLE_NAME;
	// Each field passes through LogSafeText before it is placed between the quotes and angle
	// brackets that delimit the entry. The temporary string made for the text lives until the call
	// ends, so its pointer stays valid.
	UTIL_LogPrintf("\"%s<%i><%s><%s>\" %s \"%s\"\n", name.c_str(), userid, networkId.c_str(), team.c_str(),
				   teamOnly ? "say_team" : "say", LogSafeText(text.c_str()).c_str());
}

void FireChatEvent(CBasePlayer *pSender, const std::string &text)
{
	IGameEvent *pEvent = g_pGameEventManager ? g_pGameEventManager->CreateEvent("player_say") : nullptr;
	if (!pEvent)
		return;
	pEvent->SetInt("userid", pSender ? pSender->GetUserID() : 0);
	pEvent->SetString("text", text.c_str());
	g_pGameEventManager->FireEvent(pEvent);
}
} // namespace

std::string CleanChatText(const std::string &text)
{
	std::string cleaned = text;
	// Quoted text such as "hello" has 7 characters and keeps the 5 from index 1. A lone quote
	// becomes empty, which also avoids a negative length.
	if (!cleaned.empty() && cleaned.front() == '"')
		cleaned = cleaned.size() < 2 ? std::string() : cleaned.substr(1, cleaned.size() - 2);
	// Stripping comes before the cut, so dropped characters do not use up the length limit.
	cleaned = StripControlCharacters(cleaned);
	if (cleaned.size() > MAX_CHAT_TEXT)
		cleaned.resize(MAX_CHAT_TEXT);
	return cleaned;
}

void Host_Say(entityslot_t *pSenderEdict, bool teamOnly)
{
	if (!g_pEngineServer || g_pEngineServer->CommandArgCount() == 0)
		return;
	const std::string text = CleanChatText(CommandText());
	if (text.empty())
		return;
	CBasePlayer *pSender = pSenderEdict ? ToBasePlayer(EntityFromEdict(pSenderEdict)) : nullptr;
	if (pSender && !pSender->MaySpeak())
		return;
	const std::string line = ChatLine(teamOnly, pSender, text);
	const int maxClients = g_pFrameState ? g_pFrameState->m_nMaxClients : 0;
	// Player slots count from 1, and maxClients itself is included. Without a frame state the loop
	// does not run.
	for (int index = 1; index <= maxClients; ++index)
	{
		CBasePlayer *pListener = ToBasePlayer(UTIL_PlayerByIndex(index));
		// The sender is skipped here because the line is sent to them after the loop, without the
		// HearsChat test.
		if (!pListener || pListener == pSender || !pListener->IsNetClient())
			continue;
		if (HearsChat(pListener, pSender, teamOnly))
			SendChatLine(pListener, pSender, line);
	}
	if (pSender)
		SendChatLine(pSender, pSender, line);
	if (g_pEngineServer->IsDedicatedServer())
		Msg("%s", line.c_str());
	LogChat(pSender, teamOnly, text);
	FireChatEvent(pSender, text);
}
