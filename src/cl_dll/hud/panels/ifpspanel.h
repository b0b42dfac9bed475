// IFPSPanel: the frame-rate and view-position readout at the top right of the
// screen, one program-wide service whose panel lives on the tools panel layer.
#pragma once

#include "interfaces/qguihandles.h"

class IFPSPanel
{
public:
	// Makes the readout under the parent panel.
	virtual void Create(HPanel parent) = 0;
	// Detaches the readout from its parent and deletes it.
	virtual void Destroy() = 0;

protected:
	~IFPSPanel() = default;
};

// The one frame-rate service of the client library; never null.
extern IFPSPanel *g_pFPSPanel;
