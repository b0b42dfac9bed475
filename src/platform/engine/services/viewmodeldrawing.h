// The engine's drawing of the client's view models: after the client has
// drawn its scene, the view models its leaf system holds are drawn in the
// view drawn last, opaque ones first, so that they stand over the world.
#pragma once

class IClientLeafSystem;

// The client's leaf system the view models come from (null: none).
void SetViewModelLeafSystem(IClientLeafSystem *pLeafSystem);
void DrawClientViewModels();
