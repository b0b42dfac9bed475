// CNullServerGameClients: the server's client interface doing nothing, for
// engine tests that record only the operations they look at.
#pragma once

#include "interfaces/iservergameclients.h"

class CNullServerGameClients : public IServerGameClients
{
public:
	void GetPlayerLimits(int &, int &, int &) const override {}
	bool ClientConnect(edict_t *, const char *, const char *, char *, int) override { return true; }
	void ClientActive(edict_t *, bool) override {}
	void ClientDisconnect(edict_t *) override {}
	void ClientPutInServer(edict_t *, const char *) override {}
	void ClientCommand(edict_t *) override {}
	void SetCommandClient(int) override {}
	void ClientSettingsChanged(edict_t *) override {}
	void ClientSetupVisibility(edict_t *, edict_t *, unsigned char *, int) override {}
	float ProcessUsercmds(edict_t *, CBitReader *, int, int, int, bool, bool) override { return 0.0f; }
	void PostClient() override {}
	CPlayerState *GetPlayerState(edict_t *) override { return nullptr; }
	void ClientEarPosition(edict_t *, Vector *) override {}
	int GetReplayDelay(edict_t *) override { return 0; }
	void GetBugReportInfo(char *, int) override {}
};
