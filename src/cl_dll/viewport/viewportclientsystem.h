// CViewportClientSystem: the game system that lays the client mode's viewport
// out over the client root panel when the game systems start; it does nothing
// else.
#pragma once

#include "game_shared/gamesystem.h"

class CViewportClientSystem final : public CBaseGameSystem
{
public:
	// The client mode's Layout; always succeeds.
	bool Init() override;
};

CViewportClientSystem &ViewportClientSystem();
