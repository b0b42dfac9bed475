// What a player needs of the relay-TV director to act as its camera man:
// whether the director runs, and taking the camera man's events. The director
// registers itself while it runs; without one no player can be camera man.
#pragma once

#include "interfaces/igameevents.h"

class IRelayTVCameraManSink
{
public:
	virtual bool IsActive() = 0;
	// Takes the event at the tick; the caller still owns the event.
	virtual void AddCameraManEvent(IGameEvent *pEvent, int tick) = 0;

protected:
	~IRelayTVCameraManSink() = default;
};

// Null forgets the director.
void SetRelayTVCameraManSink(IRelayTVCameraManSink *pSink);
IRelayTVCameraManSink *RelayTVCameraManSink();
