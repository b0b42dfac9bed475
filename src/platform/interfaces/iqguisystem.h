// IQGuiSystem, "QGUI_System010": the UI's input contexts: a context holds the
// panels that take input while it is active (-1 is the default context).
#pragma once

#define QGUI_SYSTEM_INTERFACE_VERSION "QGUI_System010"

using HInputContext = int;
constexpr HInputContext DEFAULT_INPUT_CONTEXT = -1;

class IQGuiSystem
{
public:
	virtual HInputContext CreateInputContext() = 0;
	// The default context becomes active when the destroyed one was.
	virtual void DestroyInputContext(HInputContext context) = 0;
	// The panel takes input in the context; an unknown context is ignored.
	virtual void AssociatePanelWithInputContext(HInputContext context, unsigned int nPanel) = 0;
	// An unknown context activates the default one.
	virtual void ActivateInputContext(HInputContext context) = 0;
	virtual HInputContext GetActiveInputContext() = 0;

protected:
	~IQGuiSystem() = default;
};
