// IDebugOverlayPanel: draws the engine debug overlay's texts at their screen
// positions, one program-wide service whose panel lives on the tools panel layer.
#pragma once

#include "interfaces/qguihandles.h"

class IDebugOverlayPanel
{
public:
	// Makes the overlay panel under the parent panel.
	virtual void Create(HPanel parent) = 0;
	// Detaches the overlay panel from its parent and deletes it.
	virtual void Destroy() = 0;

protected:
	~IDebugOverlayPanel() = default;
};

// The one debug overlay panel service of the client library; never null.
extern IDebugOverlayPanel *g_pDebugOverlayPanel;
