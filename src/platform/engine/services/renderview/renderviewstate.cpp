/*
 * Keeps the main view, without its draw items, and the frustum of the view last set, in one object
 * built on first use.
 */
#include "engine/services/renderview/renderviewstate.h"

#include "engine/services/renderview/viewgeometry.h"

void CRenderViewState::SetMainView(const DrawView_t &view)
{
	m_MainView = view;
	m_MainView.m_Items.clear();
	m_bHasMainView = true;
	SetDrawnView(view);
}

void CRenderViewState::SetDrawnView(const DrawView_t &view)
{
	m_DrawnFrustum = FrustumOfView(view);
}

CRenderViewState &RenderViewState()
{
	static CRenderViewState s_State;
	return s_State;
}
