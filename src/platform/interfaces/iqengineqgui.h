// IQEngineQGui, "QEngineQGui001": the engine's UI panels the client hangs its own below.
#pragma once

#define QENGINEQGUI_INTERFACE_VERSION "QEngineQGui001"

// The engine's root panels.
enum EngineQGuiPanel_t
{
	PANEL_ROOT = 0,
	PANEL_GAMEUIDLL,
	PANEL_CLIENTDLL,
	PANEL_TOOLS,
};

class IQEngineQGui
{
public:
	// The panel number of a root panel; 0 for an unknown kind.
	virtual unsigned int GetPanel(EngineQGuiPanel_t type) = 0;
	virtual bool IsGameUIVisible() = 0;

protected:
	~IQEngineQGui() = default;
};
