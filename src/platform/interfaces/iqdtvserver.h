// IQDTVServer: the engine's relay-TV server, the spectator stream played some
// seconds behind the live game. The server library's director tells it what to
// show.
#pragma once

class KeyValues;

class IQDTVServer
{
public:
	// The relay's own client slot on the game server (0-based: its player has
	// entity index slot + 1).
	virtual int GetPlayerSlot() const = 0;
	// Sends a director's event ("qdtv_chase1", "qdtv_chase2", "qdtv_fixed",
	// "qdtv_cameraman") to the broadcast; the caller keeps the event.
	virtual void BroadcastEvent(KeyValues *pEvent) = 0;

protected:
	~IQDTVServer() = default;
};
