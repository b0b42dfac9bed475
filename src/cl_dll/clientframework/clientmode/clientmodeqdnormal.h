// ClientModeQDNormal: the game's one client mode: the shared mode with the
// game's HUD viewport, its panel scheme "LegionScheme" and its crosshair rule.
#pragma once

#include "cl_dll/clientframework/clientmode/clientmodeshared.h"
#include "interfaces/iqguischeme.h"

class ClientModeQDNormal final : public ClientModeShared
{
public:
	// Creates the HUD viewport and starts it with the engine's game-interface
	// functions and game-event manager.
	ClientModeQDNormal();

	// The shared start-up, then the panel scheme.
	void Init() override;
	// No crosshair while the credits are showing.
	bool ShouldDrawCrosshair() override;
};

// The scheme of the game's in-world screen panels; 0 before it is loaded or when loading failed.
HScheme GetLegionPanelScheme();

// The game's client mode, constructed on the first call.
ClientModeQDNormal *GetClientModeQDNormal();
// The game's client mode as the client framework asks for it.
IClientMode *GetClientModeNormal();
