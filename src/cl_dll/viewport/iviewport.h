// IViewPort: the HUD viewport as the rest of the client reaches it: its
// registered panels found by name, shown and hidden.
#pragma once

#include "cl_dll/viewport/iviewportpanel.h"

class IViewPort
{
public:
	// Update on every registered panel that is visible, in registration order.
	virtual void UpdateAllPanels() = 0;
	// Shows or hides one panel, keeping track of the one panel that takes input.
	virtual void ShowPanel(IViewPortPanel *pPanel, bool bState) = 0;
	// By name; "all" and "active" address every panel and the active one.
	virtual void ShowPanel(const char *pszName, bool bState) = 0;
	virtual void ShowBackGround(bool bShow) = 0;
	// The first registered panel of exactly that name; null when none.
	virtual IViewPortPanel *FindPanelByName(const char *pszPanelName) = 0;
	// The shown panel that takes input; null when none.
	virtual IViewPortPanel *GetActivePanel() = 0;

protected:
	~IViewPort() = default;
};

// The viewport the client mode made; null while there is none.
extern IViewPort *g_pViewport;
