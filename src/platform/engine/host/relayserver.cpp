/*
 * Joins a fake client to the running level as the relay and keeps the events the director sends as
 * lines of text. Start finds or connects that client, marks its player and only then attaches to
 * the director. m_nSlot carries the state between the methods: 0-based while broadcasting, -1
 * otherwise. RegisterCommands stores the hooks Start calls, so it has to come first.
 */
#include "engine/host/relayserver.h"

#include "dlls/player/playerstate.h"
#include "engine/console/hostconsole.h"
#include "engine/services/engineserver.h"
#include "interfaces/iqdtvdirector.h"
#include "interfaces/iservergameclients.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

void CRelayServer::SetServer(IServerGameClients *pClients, IQDTVDirector *pDirector)
{
	// The old director is detached while its pointer is still held; after the assignment below it
	// could not be reached.
	if (m_pDirector && m_pDirector != pDirector)
		m_pDirector->SetRelayServer(nullptr);
	m_pClients = pClients;
	m_pDirector = pDirector;
	m_nSlot = -1;
}

void CRelayServer::RegisterCommands(CHostConsole &console, HostHooks hooks)
{
	m_Hooks = std::move(hooks);
	// Both commands capture this object, so it must outlive their use by the console.
	console.RegisterCommand("qdtv_start", "Start the relay-TV broadcast of the running level.",
							[this](const CCommandArgs &) { Start(); });
	console.RegisterCommand("qdtv_log", "Print the shots the relay-TV director chose.",
							[this](const CCommandArgs &) { PrintLog(); });
}

bool CRelayServer::Start()
{
	if (!m_pClients || !m_pDirector)
	{
		Warning("qdtv_start: the server offers no relay-TV director\n");
		return false;
	}
	if (!m_Hooks.m_IsLevelRunning())
	{
		Warning("qdtv_start: no level is running\n");
		return false;
	}
	if (IsBroadcasting())
	{
		Msg("qdtv_start: the relay is already broadcasting from slot %d\n", m_nSlot + 1);
		return true;
	}
	// A relay client that is already connected is used again, so a repeated start adds no second
	// one. The hook reports only success, hence the new search for the slot afterwards.
	if (FindRelayClient() < 0 && !m_Hooks.m_ConnectFakeClient(CLIENT_NAME))
		return false;
	m_nSlot = FindRelayClient();
	// MarkRelayPlayer reads m_nSlot, so the slot is set first and put back to -1 on failure;
	// otherwise IsBroadcasting would report a broadcast.
	if (!MarkRelayPlayer())
	{
		Warning("qdtv_start: the relay client has no player\n");
		m_nSlot = -1;
		return false;
	}
	m_pDirector->SetRelayServer(this);
	if (!m_pDirector->HasRelayServer())
	{
		Warning("qdtv_start: the director refused the relay\n");
		m_nSlot = -1;
		return false;
	}
	// The engine's player information tells every client which player is the relay.
	EngineServer().Clients().MarkRelay(m_nSlot + 1);
	Msg("QDTV broadcasting from slot %d\n", m_nSlot + 1);
	return true;
}

void CRelayServer::EnterLevel()
{
	if (IsBroadcasting() && !MarkRelayPlayer())
		Warning("QDTV: the relay client has no player in the new level\n");
}

int CRelayServer::FindRelayClient() const
{
	CServerClients &clients = EngineServer().Clients();
	for (int index = 1; index <= clients.MaxClients(); ++index)
	{
		// The name alone is not enough: a network player may be called the same. Client indices
		// start at 1, so index 3 gives slot 2.
		if (clients.IsFake(index) && std::string(CLIENT_NAME) == clients.Name(index))
			return index - 1;
	}
	return -1;
}

// The player-state record is the server library's type, whose run-time type
// information the host does not have: the sanitizer's check of the record's
// dynamic type cannot be made here, only the flag is written.
__attribute__((no_sanitize("vptr"))) bool CRelayServer::MarkRelayPlayer()
{
	CPlayerState *pState =
		m_nSlot >= 0 ? m_pClients->GetPlayerState(EngineServer().EdictOfIndex(m_nSlot + 1)) : nullptr;
	if (!pState)
		return false;
	pState->relaytv = true;
	return true;
}

void CRelayServer::BroadcastEvent(KeyValues *pEvent)
{
	if (!pEvent)
		return;
	// A line holds the tick, the event's name, then each key with its value, all parted by spaces.
	std::string line = std::to_string(m_Hooks.m_TickCount()) + " " + pEvent->GetName();
	for (KeyValues *pKey = pEvent->GetFirstValueKey(); pKey; pKey = pKey->GetNextValueKey())
		line += std::string(" ") + pKey->GetName() + " " + pKey->GetString();
	m_Shots.Push(line);
}

void CRelayServer::PrintLog() const
{
	if (m_Shots.Entries().empty())
	{
		Msg("qdtv_log: no shots yet\n");
		return;
	}
	for (const std::string &line : m_Shots.Entries())
		Msg("qdtv %s\n", line.c_str());
}
