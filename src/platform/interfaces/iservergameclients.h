// The server library's client interface to the engine, "ServerGameClients003":
// connection, entering the game and leaving it, console commands and settings
// of each client, what it sees, and the user commands its packets bring.
#pragma once

#define IFACE_NAME_SERVER_CLIENTS "ServerGameClients003"

class CBitReader;
class CPlayerState;
class Vector;
struct entityslot_t;

class IServerGameClients
{
public:
	// 1, 32 and 1.
	virtual void GetPlayerLimits(int &minPlayers, int &maxPlayers, int &defaultMaxPlayers) const = 0;
	// True admits the client; otherwise the reason is written into the buffer.
	virtual bool ClientConnect(entityslot_t *pEntity, const char *pszName, const char *pszAddress, char *pszReject,
							   int maxRejectLen) = 0;
	// The client's player enters the game (spawned unless a game is being loaded).
	virtual void ClientActive(entityslot_t *pEntity, bool bLoadGame) = 0;
	virtual void ClientDisconnect(entityslot_t *pEntity) = 0;
	// Creates the client's player on its edict.
	virtual void ClientPutInServer(entityslot_t *pEntity, const char *pszPlayerName) = 0;
	// The console command the engine is running for the client.
	virtual void ClientCommand(entityslot_t *pEntity) = 0;
	// The client whose console command runs next, 0-based.
	virtual void SetCommandClient(int index) = 0;
	// The client sent new console settings.
	virtual void ClientSettingsChanged(entityslot_t *pEdict) = 0;
	// Fills the engine's visibility set for the client's view.
	virtual void ClientSetupVisibility(entityslot_t *pViewEntity, entityslot_t *pClient, unsigned char *pvs, int pvssize) = 0;
	// Decodes the user commands of one client packet and queues them on the
	// player; the seconds they take. A packet the server refuses gets the
	// reader's overflow flag.
	virtual float ProcessUsercmds(entityslot_t *pPlayer, CBitReader *pReader, int numCmds, int totalCmds,
								  int droppedPackets, bool bIgnore, bool bPaused) = 0;
	// Every client has been sent this tick's data.
	virtual void PostClient() = 0;
	// Null without a player.
	virtual CPlayerState *GetPlayerState(entityslot_t *pPlayer) = 0;
	virtual void ClientEarPosition(entityslot_t *pEntity, Vector *pEarOrigin) = 0;
	virtual int GetReplayDelay(entityslot_t *pEntity) = 0;
	// A line about what the player looks at, for bug reports; empty unless single player.
	virtual void GetBugReportInfo(char *pszBuffer, int nBufferSize) = 0;

protected:
	~IServerGameClients() = default;
};
