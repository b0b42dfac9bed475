// IQGui, "QGUI_iqgui006": the UI system. It hands out panel handles and the
// persistent numbers that outlive them, delivers posted messages after their
// delay, deletes panels marked for deletion outside any message dispatch,
// ticks the panels that ask for it, and once a frame (RunFrame) turns the
// input of the frame into messages, then thinks, applies schemes and paints
// the tree from the surface's root panel.
#pragma once

#include "interfaces/qguihandles.h"
#include "ostrum1/interface/interface.h"

class KeyValues;

#define QGUI_INTERFACE_VERSION "QGUI_iqgui006"

class IQGui
{
public:
	// Finds the other UI services through the factories (the first one
	// answering a name wins); false when one is missing.
	virtual bool Init(const InterfaceFactory *pFactories, int nFactoryCount) = 0;
	// From here IsRunning answers true and RunFrame runs.
	virtual void Start() = 0;
	// Deletes the panels still marked and the messages still waiting, after
	// every panel of the client has gone; IsRunning answers false again.
	virtual void Shutdown() = 0;
	virtual bool IsRunning() = 0;
	// One frame of the UI, in this order: marked panels are deleted, due posted
	// messages delivered, due ticks sent, the cursor's visibility updated, the
	// frame's input dispatched, the root fitted to the screen size, then the
	// root's tree thinks, applies schemes and paints. There is no layout pass
	// of its own: a panel lays itself out in its Think.
	virtual void RunFrame() = 0;

	// A new handle, never handed out before.
	virtual HPanel AllocPanel() = 0;
	virtual void FreePanel(HPanel panel) = 0;
	// A stable number for the panel; NO_PERSISTENT_PANEL for none.
	virtual HPersistentPanel PanelToPersistent(HPanel panel) = 0;
	// 0 once the panel is gone.
	virtual HPanel PersistentToPanel(HPersistentPanel persistent) = 0;
	// The panel's DeletePanel runs at the start of the next frame, outside any
	// dispatch; marking it again does nothing.
	virtual void MarkPanelForDeletion(HPanel panel) = 0;
	// Delivers the message to the target's OnMessage once flDelay seconds of
	// frames have passed (0: at the next frame), then deletes it; the service
	// owns the message from the call on.
	virtual void PostMessage(HPanel target, KeyValues *pMessage, HPanel from, float flDelay = 0.0f) = 0;
	// The panel gets a "Tick" message every nIntervalMs milliseconds (0: every frame).
	virtual void AddTickSignal(HPanel panel, int nIntervalMs = 0) = 0;
	virtual void RemoveTickSignal(HPanel panel) = 0;
	// Developer output (printf-style).
	virtual void DebugPrintf(const char *pszFormat, ...) = 0;

protected:
	~IQGui() = default;
};
