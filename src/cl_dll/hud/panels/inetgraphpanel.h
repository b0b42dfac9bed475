// INetGraphPanel: the network usage graph ("net_graph"), one program-wide
// service whose panel lives on the tools panel layer.
#pragma once

#include "interfaces/qguihandles.h"

class INetGraphPanel
{
public:
	// Makes the graph under the parent panel.
	virtual void Create(HPanel parent) = 0;
	// Detaches the graph from its parent and deletes it.
	virtual void Destroy() = 0;

protected:
	~INetGraphPanel() = default;
};

// The one net graph service of the client library; never null.
extern INetGraphPanel *g_pNetGraphPanel;
