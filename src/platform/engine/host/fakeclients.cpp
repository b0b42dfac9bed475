/*
 * Takes clients that live in the host's process through the same steps a connecting player would
 * go through. ConnectClient reserves an engine slot and asks the server to admit the client;
 * entering the level is a separate step, made by Connect for a fake client and by EnterLevel for
 * every connected one. The engine's client list holds the names and slots, so no list is kept
 * here. Slots are counted from 1 to MaxClients.
 */
#include "engine/host/fakeclients.h"

#include "engine/console/hostconsole.h"
#include "engine/services/engineserver.h"
#include "interfaces/iservergameclients.h"
#include "interfaces/iservergameents.h"
#include "ostrum0/dbg.h"

namespace
{
// Clients in the host's own process.
constexpr const char *CLIENT_ADDRESS = "loopback";
// The name the local client connects under.
constexpr const char *LOCAL_CLIENT_NAME = "Player";
constexpr int REJECT_REASON_SIZE = 256;
} // namespace

void CFakeClients::SetServer(IServerGameClients *pClients, IServerGameEnts *pEnts)
{
	m_pClients = pClients;
	m_pEnts = pEnts;
}

void CFakeClients::RegisterCommands(CHostConsole &console, std::function<bool()> isLevelRunning)
{
	// The level check is copied into the handler, because the handler outlives this call. ArgC
	// counts the command itself, so 2 means exactly one name.
	console.RegisterCommand("fakeclient", "Connect a client without a network connection, named NAME.",
							[this, isLevelRunning](const CCommandArgs &args) {
								if (args.ArgC() != 2)
									Msg("fakeclient <name>: connect a fake client and put it in the level\n");
								else if (!isLevelRunning())
									Warning("fakeclient: no level is running\n");
								else
									Connect(args.Arg(1));
							});
	console.RegisterCommand("fakeclient_drop", "Disconnect the fake client named NAME.",
							[this](const CCommandArgs &args) {
								if (args.ArgC() != 2)
									Msg("fakeclient_drop <name>: disconnect the fake client of that name\n");
								else
									Drop(args.Arg(1));
							});
}

bool CFakeClients::Connect(const std::string &name)
{
	if (!m_pClients)
	{
		Warning("fakeclient: the server offers no client interface\n");
		return false;
	}
	// Names must be unique among fake clients, since Drop finds its client by name alone.
	if (name.empty() || FindFakeClient(name) >= 0)
	{
		Warning("fakeclient: \"%s\" is no free client name\n", name.c_str());
		return false;
	}
	const int index = ConnectClient("fakeclient", name, true);
	if (index < 0)
		return false;
	// The server gets the same order as in EnterLevel: put in the game, made active, settings
	// read.
	entityslot_t *pEdict = EngineServer().EdictOfIndex(index);
	m_pClients->ClientPutInServer(pEdict, name.c_str());
	m_pClients->ClientActive(pEdict, false);
	m_pClients->ClientSettingsChanged(pEdict);
	Msg("Fake client %s connected in slot %d\n", name.c_str(), index);
	return true;
}

int CFakeClients::ConnectClient(const char *pszWho, const std::string &name, bool bFake)
{
	CEngineServer &engine = EngineServer();
	entityslot_t *pEdict = engine.CreateClient(name.c_str(), bFake);
	if (!pEdict)
	{
		Warning("%s: every client slot is taken\n", pszWho);
		return -1;
	}
	const int index = engine.IndexOfEdict(pEdict);
	char reason[REJECT_REASON_SIZE] = "";
	// The reason starts out empty, so the warning below prints a valid string even if the server
	// writes none.
	if (!m_pClients->ClientConnect(pEdict, name.c_str(), CLIENT_ADDRESS, reason, REJECT_REASON_SIZE))
	{
		// Undoes CreateClient: both the edict and the client entry are given back, so a refused
		// client does not keep its slot.
		engine.RemoveEdict(pEdict);
		engine.Clients().Disconnect(index);
		Warning("%s: the server refused %s: %s\n", pszWho, name.c_str(), reason);
		return -1;
	}
	return index;
}

// Only connects the client. The loop in EnterLevel, which runs straight after, gives it a player.
void CFakeClients::ConnectLocalClient()
{
	CServerClients &clients = EngineServer().Clients();
	for (int index = 1; index <= clients.MaxClients(); ++index)
	{
		// Any connected client that is not fake counts as the local one, whatever its name, so it
		// stays connected from one level to the next.
		if (clients.IsConnected(index) && !clients.IsFake(index))
			return;
	}
	const int index = ConnectClient("local client", LOCAL_CLIENT_NAME, false);
	if (index >= 0)
		Msg("Local client %s connected in slot %d\n", LOCAL_CLIENT_NAME, index);
}

bool CFakeClients::Drop(const std::string &name)
{
	const int index = FindFakeClient(name);
	if (index < 0)
	{
		Warning("fakeclient_drop: no fake client is named \"%s\"\n", name.c_str());
		return false;
	}
	CEngineServer &engine = EngineServer();
	entityslot_t *pEdict = engine.EdictOfIndex(index);
	// The server hears of the disconnect first, while the player entity still exists.
	if (m_pClients)
		m_pClients->ClientDisconnect(pEdict);
	// The engine frees the client's edict, and with it the player.
	if (m_pEnts)
		m_pEnts->FreeContainingEntity(pEdict);
	// Freeing the entity may already have released the edict, so it is removed here only if it is
	// still in use.
	if (pEdict && !pEdict->IsFree())
		engine.RemoveEdict(pEdict);
	engine.Clients().Disconnect(index);
	Msg("Fake client %s dropped\n", name.c_str());
	return true;
}

void CFakeClients::EnterLevel(bool bLoadGame)
{
	if (!m_pClients)
		return;
	ConnectLocalClient();
	CEngineServer &engine = EngineServer();
	for (int index = 1; index <= engine.Clients().MaxClients(); ++index)
	{
		entityslot_t *pEdict = engine.Clients().IsConnected(index) ? engine.EdictOfIndex(index) : nullptr;
		if (!pEdict)
			continue;
		// A player restored from the save stays as it was saved.
		const bool bRestored = bLoadGame && pEdict->GetUnknown();
		// In a loaded game, a slot whose edict already holds an entity skips this call and is
		// activated with true. A client without one gets a new player and false, as in a fresh
		// level.
		if (!bRestored)
			m_pClients->ClientPutInServer(pEdict, engine.Clients().Name(index));
		m_pClients->ClientActive(pEdict, bRestored);
		m_pClients->ClientSettingsChanged(pEdict);
	}
	// Comes after the loop, so every connected client has been activated before the call without
	// an edict is made.
	if (bLoadGame)
		m_pClients->ClientActive(nullptr, true);
}

int CFakeClients::FindFakeClient(const std::string &name) const
{
	CServerClients &clients = EngineServer().Clients();
	for (int index = 1; index <= clients.MaxClients(); ++index)
	{
		// The fake check comes first, so a fake client may share the local client's name and Drop
		// will never pick the local client.
		if (clients.IsFake(index) && name == clients.Name(index))
			return index;
	}
	return -1;
}
