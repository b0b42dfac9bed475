// ClientModeShared: the base of the client mode. It owns the HUD viewport and
// decides how keys, the mouse, the view and the render hooks behave while a
// level runs; the game's own mode derives from it and creates the viewport.
#pragma once

#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "interfaces/igameevents.h"
#include "ostrum1/convar/convar.h"

class CBaseViewport;
class CBitReader;
class CHudJournal;

// "cl_drawhud": the HUD viewport is shown when nonzero.
extern ConVar cl_drawhud;
// "viewmodel_fov": the view model's field of view.
extern ConVar viewmodel_fov;

class ClientModeShared : public IClientMode, public IGameEventListener
{
public:
	ClientModeShared() = default;
	~ClientModeShared() override;
	ClientModeShared(const ClientModeShared &) = delete;
	ClientModeShared &operator=(const ClientModeShared &) = delete;

	void InitViewport() override {}
	void Init() override;
	void ShutdownViewport() override;
	void Shutdown() override;
	void Enable() override;
	void Disable() override;
	void Layout() override;
	qgui::Panel *GetViewport() override;
	qgui::AnimationController *GetViewportAnimationController() override;
	void ProcessInput(bool bActive) override;
	bool ShouldDrawDetailObjects() override { return true; }
	bool ShouldDrawEntity(C_BaseEntity *) override { return true; }
	bool ShouldDrawLocalPlayer(C_BasePlayer *pPlayer) override;
	bool ShouldDrawParticles() override { return true; }
	bool ShouldDrawFog() override { return true; }
	void OverrideView(ViewSetup *pSetup) override;
	int KeyInput(int down, int keynum, const char *pszCurrentBinding) override;
	void StartMessageMode(int) override {}
	qgui::Panel *GetMessagePanel() override { return nullptr; }
	void OverrideMouseInput(float *x, float *y) override;
	void CreateMove(float flInputSampleTime, CUserCmd *cmd) override;
	void LevelInit(const char *pszNewMap) override;
	void LevelShutdown() override;
	bool ShouldDrawViewModel() override { return false; }
	bool ShouldDrawCrosshair() override { return true; }
	void AdjustEngineViewport(int &, int &, int &, int &) override {}
	void PreRender(ViewSetup *) override {}
	void PostRenderWorld() override {}
	void PostRender() override;
	void PostRenderUI() override {}
	void ActivateInGameUIContext(qgui::Panel *pPanel) override;
	void DeactivateInGameUIContext() override;
	float GetViewModelFOV() override;
	void UpdateHudVisibility() override;
	void ReloadScheme() override;

	void FireGameEvent(IGameEvent *) override {}

	CBaseViewport *GetBaseViewport() const { return m_pViewport; }
	int GetCursorCode() const { return m_nCursorCode; }
	// The third-person camera's distance, kept between frames.
	float GetCameraDistance() const { return m_flCameraDistance; }

	// Reads a "QGUIMenu" message: a viewport panel's name, show or hide, and
	// the key-value pairs handed to the panel.
	static void MsgFunc_QGUIMenu(CBitReader &msg);

protected:
	// The game's mode gives the viewport it creates; the mode owns it.
	void SetViewport(CBaseViewport *pViewport);

private:
	void OverrideThirdPersonView(ViewSetup *pSetup);

	CBaseViewport *m_pViewport = nullptr;
	int m_nCursorCode = 0;
	CHudJournal *m_pJournal = nullptr;
	float m_flCameraDistance = 200.0f;
	bool m_bListening = false;
};
