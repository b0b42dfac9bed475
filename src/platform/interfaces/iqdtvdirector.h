// IQDTVDirector, "QDTVDirector001": the server library's camera director for the
// engine's relay-TV broadcast. The engine attaches its relay server, and asks
// which tick the broadcast shows and from which entity or place.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define IFACE_NAME_QDTV_DIRECTOR "QDTVDirector001"

class IQDTVServer;
class KeyValues;

class IQDTVDirector
{
public:
	virtual ~IQDTVDirector() = default;

	// Attaches a relay server (null detaches it); recorded events are dropped.
	virtual void SetRelayServer(IQDTVServer *pServer) = 0;
	virtual IQDTVServer *GetRelayServer() = 0;
	// The tick the broadcast shows: the current tick less the broadcast delay.
	virtual int GetDelayedTick() = 0;
	// The entity whose visibility set the broadcast uses; 0 during a fixed-camera
	// shot, which uses GetViewOrigin.
	virtual int GetViewEntity() = 0;
	virtual Vector GetViewOrigin() = 0;
	virtual bool AlwaysFalseQuery(int nFirst, int nSecond, int nThird) = 0;
	// Keeps a copy of the event (null is kept as null) at that tick.
	virtual void RecordEvent(int nTick, KeyValues *pEvent) = 0;
	// Seconds the broadcast runs behind the game.
	virtual float GetBroadcastDelay() = 0;
	virtual bool HasRelayServer() = 0;
};
