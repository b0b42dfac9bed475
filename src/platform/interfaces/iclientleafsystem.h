// IClientLeafSystemEngine, "ClientLeafSystem001": what the engine asks of the
// client library's leaf system: renderables it places in render groups, and
// the notice that a renderable moved or changed its bounds.
#pragma once

#include "interfaces/iclientrenderable.h"

#define CLIENTLEAFSYSTEM_INTERFACE_VERSION "ClientLeafSystem001"

class IClientLeafSystemEngine
{
public:
	// The renderable's new handle in that render group.
	virtual ClientRenderHandle_t AddRenderable(IClientRenderable *pRenderable, int renderGroup) = 0;
	virtual void ChangeRenderableRenderGroup(ClientRenderHandle_t handle, int renderGroup) = 0;
	// The renderable's placement or bounds changed: its world box is taken anew
	// before the next frame is drawn.
	virtual void RenderableChanged(ClientRenderHandle_t handle) = 0;
	virtual void RemoveRenderable(ClientRenderHandle_t handle) = 0;

protected:
	~IClientLeafSystemEngine() = default;
};
