// CEventLog: the game system that turns the engine's game events into lines of
// the server log: players connecting, entering the game, changing name or team,
// killing and dying, disconnecting. It hears every event on the server side
// from Init to Shutdown and writes one line per event it knows.
#pragma once

#include "game_shared/gamesystem.h"
#include "interfaces/igameevents.h"

class CBasePlayer;

class CEventLog : public CBaseGameSystem, public IGameEventListener
{
public:
	// Listens to every game event of the engine's manager, server side.
	bool Init() override;
	void Shutdown() override;

	// By the name's prefix: "server_" events are handled without a line,
	// "player_", "team_" and "game_" go to their own printers, others to
	// PrintOtherEvent. True when the event was handled.
	virtual bool PrintEvent(IGameEvent *pEvent);
	virtual bool PrintGameEvent(IGameEvent *pEvent);
	virtual bool PrintPlayerEvent(IGameEvent *pEvent);
	virtual bool PrintTeamEvent(IGameEvent *pEvent);
	virtual bool PrintOtherEvent(IGameEvent *pEvent);

	void FireGameEvent(IGameEvent *pEvent) override { PrintEvent(pEvent); }
};

// The game's log, which the server library's start-up adds to the game systems.
CEventLog *GameLogSystem();
