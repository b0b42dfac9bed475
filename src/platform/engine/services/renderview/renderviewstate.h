// CRenderViewState: what the render view last set up, for the engine's other
// services: the frame's main view as recorded through SetMainView (the engine
// client's world-to-screen reads it) and the 3-D view being drawn, with the
// volume it sees (the engine client's box culling tests against it).
#pragma once

#include "engine/render/drawlist.h"
#include "interfaces/iqenginerenderview.h"

class CRenderViewState
{
public:
	// The main view is also the view being drawn.
	void SetMainView(const DrawView_t &view);
	void SetDrawnView(const DrawView_t &view);

	bool HasMainView() const { return m_bHasMainView; }
	const DrawView_t &MainView() const { return m_MainView; }
	const ViewFrustum_t &DrawnFrustum() const { return m_DrawnFrustum; }
	// "view_log": each main view the client sets up is printed as it comes.
	bool m_bLogMainViews = false;

private:
	bool m_bHasMainView = false;
	DrawView_t m_MainView;
	ViewFrustum_t m_DrawnFrustum;
};

CRenderViewState &RenderViewState();
