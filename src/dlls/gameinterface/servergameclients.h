// CServerGameClients: the object through which the engine reaches the server's
// players: connection, entering the game and leaving it, console commands and
// settings, visibility, and the user commands each client packet brings. It
// holds no state of its own beyond the command client.
#pragma once

#include "interfaces/iservergameclients.h"

class CServerGameClients final : public IServerGameClients
{
public:
	void GetPlayerLimits(int &minPlayers, int &maxPlayers, int &defaultMaxPlayers) const override;
	bool ClientConnect(entityslot_t *pEntity, const char *pszName, const char *pszAddress, char *pszReject,
					   int maxRejectLen) override;
	void ClientActive(entityslot_t *pEntity, bool bLoadGame) override;
	void ClientDisconnect(entityslot_t *pEntity) override;
	void ClientPutInServer(entityslot_t *pEntity, const char *pszPlayerName) override;
	void ClientCommand(entityslot_t *pEntity) override;
	void SetCommandClient(int index) override;
	void ClientSettingsChanged(entityslot_t *pEdict) override;
	void ClientSetupVisibility(entityslot_t *pViewEntity, entityslot_t *pClient, unsigned char *pvs, int pvssize) override;
	float ProcessUsercmds(entityslot_t *pPlayer, CBitReader *pReader, int numCmds, int totalCmds, int droppedPackets,
						  bool bIgnore, bool bPaused) override;
	void PostClient() override;
	CPlayerState *GetPlayerState(entityslot_t *pPlayer) override;
	void ClientEarPosition(entityslot_t *pEntity, Vector *pEarOrigin) override;
	int GetReplayDelay(entityslot_t *pEntity) override;
	void GetBugReportInfo(char *pszBuffer, int nBufferSize) override;
};
