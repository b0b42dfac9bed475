// IViewPortPanel: a full-screen or dialog-like panel the viewport registers by
// name and shows and hides on request (scoreboard, text window, map overview).
#pragma once

#include "interfaces/qguihandles.h"

class KeyValues;

class IViewPortPanel
{
public:
	virtual ~IViewPortPanel() = default;
	// The registry key: a constant text.
	virtual const char *GetName() = 0;
	// Parameters for the panel, e.g. from a "QGUIMenu" message.
	virtual void SetData(KeyValues *pData) = 0;
	virtual void Reset() = 0;
	virtual void Update() = 0;
	// True when the panel wants Update every frame while it is visible.
	virtual bool NeedsUpdate() = 0;
	// True when the panel takes keyboard or mouse input.
	virtual bool HasInputElements() = 0;
	virtual void ShowPanel(bool bShow) = 0;
	virtual HPanel GetPanelHandle() = 0;
	virtual bool IsVisible() = 0;
	virtual void SetParent(HPanel parent) = 0;
};
