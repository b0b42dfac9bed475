// IGameEventManager, "GAMEEVENTSMANAGER001": named game events with keyed values
// ("player_death" with "userid" and "attacker"). The events and the types of
// their keys are defined by event files; an event itself is a key-value tree
// named after the event (IGameEvent). Firing hands it to the listeners and the
// clients; the manager takes it over.
#pragma once

#define GAMEEVENTSMANAGER_INTERFACE_VERSION "GAMEEVENTSMANAGER001"

class KeyValues;
// A game event: a key-value tree named after the event.
using IGameEvent = KeyValues;

class IGameEventListener
{
protected:
	virtual ~IGameEventListener() = default;

public:
	virtual void FireGameEvent(IGameEvent *pEvent) = 0;
};

class IGameEventManager
{
public:
	// Reads event definitions from a key-value file of the game directory: a
	// block of events, each a block of "key" "type" pairs (types "string",
	// "bool", "byte", "short", "long", "float", and "local" for keys the clients
	// do not get). A later definition of a name replaces the earlier one. The
	// number of events the file defines; 0 when it cannot be read.
	virtual int LoadEventsFromFile(const char *pszFileName) = 0;

	// A listener of every event: server-side listeners hear the events fired on
	// the server, client-side ones those that reach the client. False for null or
	// a listener already added.
	virtual bool AddListener(IGameEventListener *pListener, bool bServerSide) = 0;
	virtual void RemoveListener(IGameEventListener *pListener) = 0;

	// A new event of a defined name with every key at its type's zero value;
	// null for a name no file defines.
	virtual IGameEvent *CreateEvent(const char *pszName) = 0;
	// Hands the event to the server-side listeners and sends it to every client;
	// false, with a warning, for an event no file defines. The event is freed.
	virtual bool FireEvent(IGameEvent *pEvent) = 0;
	// The same for the server-side listeners only.
	virtual bool FireEventServerOnly(IGameEvent *pEvent) = 0;
	// Hands an event the client library made to the client-side listeners only;
	// false, with a warning, for an event no file defines. The event is freed.
	virtual bool FireEventClientSide(IGameEvent *pEvent) = 0;

protected:
	~IGameEventManager() = default;
};
