// ILoadingDisc: the loading disc, a small centred panel shown while the engine
// loads and a second one saying the game is paused; the panels are made the
// first time they are shown, under the parent Create gives.
#pragma once

#include "interfaces/qguihandles.h"

class ILoadingDisc
{
public:
	// Keeps the parent panel of the panels made later.
	virtual void Create(HPanel parent) = 0;
	// Detaches every panel made from its parent and deletes it.
	virtual void Destroy() = 0;

	virtual void SetLoadingVisible(bool bVisible) = 0;
	virtual void SetPausedVisible(bool bVisible) = 0;

protected:
	~ILoadingDisc() = default;
};

// The one static service object of the client library; never null.
extern ILoadingDisc *g_pLoadingDisc;
