// CViewRender: draws the client's views. This first form keeps what it is
// asked to render, counts its other calls, takes each frame's view from the
// local player's eyes (origin, angles, clip planes, field of view), hands it
// to the engine's renderer as the frame's main view (over the screen's
// rectangle, colour and depth cleared), has the engine draw the world from
// it and the frame's dynamic lights in it, and has each renderable the leaf system holds but the local player
// draw itself once per view in it (view models last), which is where
// animated models set up their bones and fire their events. While
// "mat_stub" is set the frame draws through the stub material system and
// leaves the world out. It also recentres the local player's pitch while the
// player walks forward (pitch drift).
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

	// The view the last frame took from the local player; HasCurrentView is
	// false until a frame of this level has taken one.
	const CViewSetup &CurrentView() const { return m_CurrentView; }
	bool HasCurrentView() const { return m_bHaveView; }

	// Pitch drift: started after "v_centermove" seconds of walking forward on
	// the ground, stopped by looking up or down; DriftPitch runs each frame.
	void StartPitchDrift();
	void StopPitchDrift();
	void DriftPitch();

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
	// The local player's view of this frame; false without a local player.
	bool SetUpView();

	struct PitchDrift_t
	{
		float m_flPitchVelocity = 0.0f;
		bool m_bNoDrift = false;
		float m_flDriftMoveTime = 0.0f;
		float m_flLastStopTime = -1.0f;
	};

	Calls_t m_Calls;
	vrect_t m_LastRect{0, 0, 0, 0};
	std::string m_LastScreenshot;
	CViewSetup m_CurrentView;
	bool m_bHaveView = false;
	PitchDrift_t m_PitchDrift;
};

CViewRender &ViewRender();
