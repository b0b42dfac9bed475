/*
 * Writes player events to the server log as lines of text. Between Init and Shutdown the object is
 * registered as a listener with the event manager; PrintEvent sorts an event by the beginning of
 * its name and passes it to the handler for that group. The player handler is the one that writes
 * lines, taking its text from the event or from the player found by user id and passing it through
 * LogSafeText. A true result means the event was dealt with, which does not always mean that a
 * line was written.
 */
#include "dlls/gameinterface/eventlog.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"
#include "dlls/entities/util/players.h"
#include "dlls/gameinterface/gamerules/team.h"
#include "dlls/gameinterface/logtext.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstring>
#include <string>

namespace
{
// Whether the event's name begins with the known name (over the known name's
// length, so longer names that begin with it match too).
bool NameBegins(const char *pszEventName, const char *pszKnown)
{
	return std::strncmp(pszEventName, pszKnown, std::strlen(pszKnown)) == 0;
}

// A key's text made safe for the log.
std::string KeyText(IGameEvent *pEvent, const char *pszKey)
{
	return LogSafeText(pEvent->GetString(pszKey, ""));
}

std::string NetworkIdOf(const CBasePlayer *pPlayer)
{
	// Without an engine server LogSafeText is handed null in place of an id.
	const char *pszId = g_pEngineServer ? g_pEngineServer->GetPlayerNetworkIDString(pPlayer->edict()) : nullptr;
	return LogSafeText(pszId);
}
} // namespace

bool CEventLog::Init()
{
	// Fails when there is no event manager yet or when it does not accept the listener.
	return g_pGameEventManager && g_pGameEventManager->AddListener(this, true);
}

void CEventLog::Shutdown()
{
	if (g_pGameEventManager)
		g_pGameEventManager->RemoveListener(this);
}

bool CEventLog::PrintEvent(IGameEvent *pEvent)
{
	const char *pszName = pEvent ? pEvent->GetName() : nullptr;
	if (!pszName)
		return false;
	// Server events count as dealt with but get no line from here.
	if (NameBegins(pszName, "server_"))
		return true;
	if (NameBegins(pszName, "player_"))
		return PrintPlayerEvent(pEvent);
	if (NameBegins(pszName, "team_"))
		return PrintTeamEvent(pEvent);
	if (NameBegins(pszName, "game_"))
		return PrintGameEvent(pEvent);
	return PrintOtherEvent(pEvent);
}

bool CEventLog::PrintGameEvent(IGameEvent *)
{
	return false;
}

bool CEventLog::PrintTeamEvent(IGameEvent *)
{
	return false;
}

bool CEventLog::PrintOtherEvent(IGameEvent *)
{
	return false;
}

bool CEventLog::PrintPlayerEvent(IGameEvent *pEvent)
{
	const char *pszEventName = pEvent->GetName();
	const int userid = pEvent->GetInt("userid", 0);
	// May be null. The connect and disconnect branches allow for that by using the event's own
	// texts; the branches after the null check rely on the player.
	CBasePlayer *pPlayer = UTIL_PlayerByUserId(userid);
	// Returns a string by value; the temporaries in the log calls below last until each call ends,
	// so their c_str pointers hold.
	auto teamName = [](int nTeamNumber) {
		const CTeam *pTeam = GetGlobalTeam(nTeamNumber);
		return LogSafeText(pTeam ? pTeam->GetName() : nullptr);
	};
	auto teamOf = [&teamName](const CBasePlayer *pWho) { return teamName(pWho->GetTeamNumber()); };

	// The tests match beginnings, so a new event name that starts with one of the names tested
	// here has to be tested before it.
	if (NameBegins(pszEventName, "player_connect"))
	{
		UTIL_LogPrintf("\"%s<%i><%s><>\" connected, address \"%s\"\n", KeyText(pEvent, "name").c_str(), userid,
					   KeyText(pEvent, "networkid").c_str(), KeyText(pEvent, "address").c_str());
		return true;
	}
	if (NameBegins(pszEventName, "player_disconnect"))
	{
		// The team is left empty when the player can no longer be found.
		UTIL_LogPrintf("\"%s<%i><%s><%s>\" disconnected (reason \"%s\")\n", KeyText(pEvent, "name").c_str(), userid,
					   KeyText(pEvent, "networkid").c_str(), pPlayer ? teamOf(pPlayer).c_str() : "",
					   KeyText(pEvent, "reason").c_str());
		return true;
	}
	if (!pPlayer)
	{
		DevMsg("CEventLog::PrintPlayerEvent: Failed to find player (userid: %i, event: %s)\n", userid, pszEventName);
		return false;
	}

	const std::string name = LogSafeText(pPlayer->GetPlayerName());
	const std::string networkId = NetworkIdOf(pPlayer);
	if (NameBegins(pszEventName, "player_team"))
	{
		// A team change caused by a disconnect is accepted without a line.
		if (pEvent->GetInt("disconnect", 0) != 0)
			return true;
		UTIL_LogPrintf("\"%s<%i><%s><%s>\" joined team \"%s\"\n", name.c_str(), pPlayer->GetUserID(),
					   networkId.c_str(), teamName(pEvent->GetInt("oldteam", 0)).c_str(),
					   teamName(pEvent->GetInt("team", 0)).c_str());
		return true;
	}
	if (NameBegins(pszEventName, "player_death"))
	{
		const int attackerid = pEvent->GetInt("attacker", 0);
		CBasePlayer *pAttacker = UTIL_PlayerByUserId(attackerid);
		// Three cases: the victim's own id as attacker is a suicide named by the player's class,
		// another player is a kill, and an id that finds nobody is logged as a suicide with
		// "world".
		if (pAttacker == pPlayer)
		{
			UTIL_LogPrintf("\"%s<%i><%s><%s>\" committed suicide with \"%s\"\n", name.c_str(), userid,
						   networkId.c_str(), teamOf(pPlayer).c_str(),
						   LogSafeText(pAttacker->GetClassname()).c_str());
		}
		else if (pAttacker)
		{
			UTIL_LogPrintf("\"%s<%i><%s><%s>\" killed \"%s<%i><%s><%s>\"\n",
						   LogSafeText(pAttacker->GetPlayerName()).c_str(), attackerid,
						   NetworkIdOf(pAttacker).c_str(), teamOf(pAttacker).c_str(), name.c_str(), userid,
						   networkId.c_str(), teamOf(pPlayer).c_str());
		}
		else
		{
			UTIL_LogPrintf("\"%s<%i><%s><%s>\" committed suicide with \"world\"\n", name.c_str(), userid,
						   networkId.c_str(), teamOf(pPlayer).c_str());
		}
		return true;
	}
	if (NameBegins(pszEventName, "player_activate"))
	{
		UTIL_LogPrintf("\"%s<%i><%s><>\" entered the game\n", name.c_str(), userid, networkId.c_str());
		return true;
	}
	if (NameBegins(pszEventName, "player_changename"))
	{
		// Both names come from the event, not from the player's current name read above.
		UTIL_LogPrintf("\"%s<%i><%s><%s>\" changed name to \"%s\"\n", KeyText(pEvent, "oldname").c_str(), userid,
					   networkId.c_str(), teamOf(pPlayer).c_str(), KeyText(pEvent, "newname").c_str());
		return true;
	}
	// Other player events, such as player_hurt, are reported as not dealt with.
	return false;
}

CEventLog *GameLogSystem()
{
	// Created on the first call; later calls return the same object, so callers must not delete
	// it.
	static CEventLog s_GameLog;
	return &s_GameLog;
}
