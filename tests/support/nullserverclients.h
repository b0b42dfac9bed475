// CNullServerGameClients: the server's client interface doing nothing, for
// engine tests that record only the operations they look at.
#pragma once

#include "interfaces/iservergameclients.h"

// Stands in for the game's side of the client calls: a connection is accepted, and the
// notifications that follow it are dropped. No client is remembered, so calls may come in any
// order.
class CNullServerGameClients : public IServerGameClients
{
public:
	// The three limits are not written, so the caller's own starting values stand.
	void GetPlayerLimits(int &, int &, int &) const override {}
	// Accepts whatever the slot or name, and leaves the text buffer untouched.
	bool ClientConnect(entityslot_t *, const char *, const char *, char *, int) override { return true; }
	void ClientActive(entityslot_t *, bool) override {}
	void ClientDisconnect(entityslot_t *) override {}
	void ClientPutInServer(entityslot_t *, const char *) override {}
	void ClientCommand(entityslot_t *) override {}
	void SetCommandClient(int) override {}
	void ClientSettingsChanged(entityslot_t *) override {}
	void ClientSetupVisibility(entityslot_t *, entityslot_t *, unsigned char *, int) override {}
	float ProcessUsercmds(entityslot_t *, CBitReader *, int, int, int, bool, bool) override { return 0.0f; }
	void PostClient() override {}
	// There is no player state even for a slot that was accepted.
	CPlayerState *GetPlayerState(entityslot_t *) override { return nullptr; }
	void ClientEarPosition(entityslot_t *, Vector *) override {}
	int GetReplayDelay(entityslot_t *) override { return 0; }
	void GetBugReportInfo(char *, int) override {}
};
