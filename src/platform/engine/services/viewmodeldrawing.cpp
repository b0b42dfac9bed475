/*
 * Draws the view models of the leaf system set beforehand, gathering both lists anew on each call.
 */
#include "engine/services/viewmodeldrawing.h"

#include "interfaces/iclientleafsystem.h"

#include <vector>

namespace
{
// The ordinary drawing flags of a model.
constexpr int VIEW_MODEL_DRAW_FLAGS = 1;

// Not owned here: it must be set to null or replaced before the leaf system it points to goes
// away.
IClientLeafSystem *s_pViewModelLeafSystem = nullptr;
} // namespace

void SetViewModelLeafSystem(IClientLeafSystem *pLeafSystem)
{
	s_pViewModelLeafSystem = pLeafSystem;
}

void DrawClientViewModels()
{
	if (!s_pViewModelLeafSystem)
		return;
	std::vector<IClientRenderable *> opaque;
	std::vector<IClientRenderable *> translucent;
	s_pViewModelLeafSystem->CollateViewModelRenderables(opaque, translucent);
	for (const std::vector<IClientRenderable *> *pList : {&opaque, &translucent})
	{
		for (IClientRenderable *pRenderable : *pList)
		{
			if (pRenderable->ShouldDraw())
				pRenderable->DrawModel(VIEW_MODEL_DRAW_FLAGS);
		}
	}
}
