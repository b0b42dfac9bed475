// IViewPort and IViewPortPanel: the HUD viewport as the rest of the client
// reaches it: its panels by name, shown and hidden, and the data a server
// message hands a panel.
#pragma once

class KeyValues;

class IViewPortPanel
{
public:
	virtual ~IViewPortPanel() = default;
	virtual const char *GetName() = 0;
	// Data for the panel from a "QGUIMenu" message.
	virtual void SetData(KeyValues *pData) = 0;
	virtual void ShowPanel(bool bShow) = 0;
	virtual bool IsVisible() = 0;
};

class IViewPort
{
public:
	// The panel of that name; null when none.
	virtual IViewPortPanel *FindPanelByName(const char *pszPanelName) = 0;
	// Shows or hides the named panel; "all" and "active" address every panel and the active one.
	virtual void ShowPanel(const char *pszName, bool bState) = 0;
	virtual void ShowPanel(IViewPortPanel *pPanel, bool bState) = 0;

protected:
	~IViewPort() = default;
};

// The client mode's viewport as an IViewPort; null while there is none.
extern IViewPort *gViewPortInterface;
