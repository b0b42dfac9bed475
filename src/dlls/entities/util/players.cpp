/*
 * Looks players up by walking the client slots and derives the connection figures shown for them.
 * The name and user id searches share one template that skips empty and unconnected slots before
 * applying its test. Ping and loss come from the engine's channel information and are clamped by a
 * common helper. The engine pointer may be null, and each function that uses it checks it first.
 */
#include "dlls/entities/util/players.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqchannelinfo.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr float TICK_INTERVAL = 0.015f;
constexpr int MIN_PING = 5;
constexpr int MAX_PING = 1000;

// value truncated toward zero and clamped; not-a-number gives the lower bound.
int TruncateClamped(double value, int low, int high)
{
	if (!(value >= low))
		return low;
	// The range is settled before the cast, because converting a double that does not fit an int
	// is undefined.
	return value >= high ? high : static_cast<int>(value);
}

// The first connected player that satisfies the test, in index order.
template <typename Test> CBasePlayer *FindConnectedPlayer(Test test)
{
	// Slots count from 1 up to and including MaxClients(). The caller's test runs last, so it can
	// rely on a connected player that is not null.
	for (int index = 1; index <= MaxClients(); ++index)
	{
		CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(index));
		if (pPlayer && pPlayer->IsConnected() && test(pPlayer))
			return pPlayer;
	}
	return nullptr;
}
} // namespace

CBasePlayer *UTIL_PlayerByName(const char *pszName)
{
	if (!pszName || !*pszName)
		return nullptr;
	return FindConnectedPlayer([pszName](CBasePlayer *pPlayer) { return !Q_stricmp(pPlayer->GetPlayerName(), pszName); });
}

CBasePlayer *UTIL_PlayerByUserId(int userID)
{
	return FindConnectedPlayer([userID](CBasePlayer *pPlayer) { return pPlayer->GetUserID() == userID; });
}

CBasePlayer *UTIL_GetLocalPlayer()
{
	return MaxClients() == 1 ? ToBasePlayer(UTIL_PlayerByIndex(1)) : nullptr;
}

CBasePlayer *UTIL_GetListenServerHost()
{
	// Without an engine pointer this check is passed over and player 1 is returned, whereas the
	// admin check below then turns client 1 down.
	if (g_pEngineServer && g_pEngineServer->IsDedicatedServer())
	{
		Warning("UTIL_GetListenServerHost() called from a dedicated server or single-player game.\n");
		return nullptr;
	}
	return ToBasePlayer(UTIL_PlayerByIndex(1));
}

bool UTIL_IsCommandFromServerAdmin()
{
	int index = UTIL_GetCommandClientIndex();
	if (index == 0)
		return true;
	return index == 1 && g_pEngineServer && !g_pEngineServer->IsDedicatedServer();
}

int UTIL_PingFromLatency(float flLatency, int commandRate)
{
	// Rates of 0 or less, such as atoi gives for text without a number, count as 1 and keep the
	// division finite. Half an interval is then 0.5 seconds, so a latency of 0.5 shows the minimum
	// of 5.
	commandRate = std::max(commandRate, 1);
	// Takes off half a command interval and one and a half ticks. A latency of 0.1 at 50 commands
	// per second leaves 0.1 - 0.025 - 0.0075 = 0.0675 seconds, shown as 67.
	double seconds = flLatency - (0.5 / commandRate + TICK_INTERVAL) - TICK_INTERVAL * 0.5;
	return TruncateClamped(seconds * 1000.0, MIN_PING, MAX_PING);
}

void UTIL_GetPlayerConnectionInfo(int playerIndex, int &ping, int &packetLoss)
{
	// Both results are set before the early return, so the caller gets defined values in every
	// case.
	ping = 0;
	packetLoss = 0;
	CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(playerIndex));
	IQChannelInfo *pInfo = pPlayer && g_pEngineServer ? g_pEngineServer->GetPlayerNetInfo(playerIndex) : nullptr;
	if (!pInfo || pPlayer->IsFakeClient())
		return;
	int commandRate = std::atoi(g_pEngineServer->GetClientConVarValue(playerIndex, "cl_cmdrate"));
	ping = UTIL_PingFromLatency(pInfo->GetAvgLatency(FLOW_OUTGOING), commandRate);
	// The loss is a fraction of 1: 0.037 becomes 3 percent, the rest being cut off.
	packetLoss = TruncateClamped(static_cast<double>(pInfo->GetAvgLoss(FLOW_INCOMING)) * 100.0, 0, 100);
}

void RemoveRecipientsWithoutCaptions(CRecipientFilter &filter)
{
	if (!g_pEngineServer)
		return;
	// Runs from the last slot to the first, so that a removal cannot shift a recipient still to be
	// visited.
	for (int slot = filter.GetRecipientCount() - 1; slot >= 0; --slot)
	{
		int index = filter.GetRecipientIndex(slot);
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(index);
		if (!pPlayer)
			continue;
		const char *pszSetting = g_pEngineServer->GetClientConVarValue(index, "closecaption");
		// An unset or empty setting keeps the player, but text that does not begin with a number
		// reads as 0 and removes the player.
		if (pszSetting && *pszSetting && std::atoi(pszSetting) == 0)
			filter.RemoveRecipient(pPlayer);
	}
}
