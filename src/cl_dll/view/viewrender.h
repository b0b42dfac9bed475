// CViewRender: draws the client's views. This first form keeps what it is
// asked to render, counts its other calls, and has each renderable the leaf
// system holds draw itself once per view (view models last), which is where
// animated models set up their bones and fire their events.
#pragma once

#include "interfaces/viewsetup.h"
#include "interfaces/vrect.h"

#include <string>

class CViewRender
{
public:
	void Init();
	void LevelInit();
	void Shutdown();
	// The per-frame set-up at render start.
	void OnRenderStart();
	// Draws the view into the rectangle.
	void Render(const vrect_t &rect);
	void RenderView(const CViewSetup &view, int nClearFlags, bool bDrawViewModel);
	void WriteSaveGameScreenshot(const char *pszFileName);

	struct Calls_t
	{
		int m_nInit = 0;
		int m_nLevelInit = 0;
		int m_nShutdown = 0;
		int m_nRenderStart = 0;
		int m_nRender = 0;
		int m_nRenderView = 0;
	};
	const Calls_t &Calls() const { return m_Calls; }
	const vrect_t &LastRect() const { return m_LastRect; }
	const std::string &LastScreenshot() const { return m_LastScreenshot; }

private:
	void DrawRenderables();

	Calls_t m_Calls;
	vrect_t m_LastRect{0, 0, 0, 0};
	std::string m_LastScreenshot;
};

CViewRender &ViewRender();
