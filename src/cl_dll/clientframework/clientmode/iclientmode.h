// IClientMode: how a frame is presented while a level runs: the HUD viewport,
// the key and mouse hooks, the view override and the render hooks. The mode
// manager makes one mode current; the rest of the client reaches it through
// g_pClientMode.
#pragma once

class C_BaseEntity;
class C_BasePlayer;
class CUserCmd;
class ViewSetup;

namespace qgui
{
class AnimationController;
class Panel;
} // namespace qgui

class IClientMode
{
public:
	virtual ~IClientMode() = default;
	virtual void InitViewport() = 0;
	virtual void Init() = 0;
	virtual void ShutdownViewport() = 0;
	virtual void Shutdown() = 0;
	virtual void Enable() = 0;
	virtual void Disable() = 0;
	virtual void Layout() = 0;
	virtual qgui::Panel *GetViewport() = 0;
	virtual qgui::AnimationController *GetViewportAnimationController() = 0;
	virtual void ProcessInput(bool bActive) = 0;
	virtual bool ShouldDrawDetailObjects() = 0;
	virtual bool ShouldDrawEntity(C_BaseEntity *pEnt) = 0;
	virtual bool ShouldDrawLocalPlayer(C_BasePlayer *pPlayer) = 0;
	virtual bool ShouldDrawParticles() = 0;
	virtual bool ShouldDrawFog() = 0;
	virtual void OverrideView(ViewSetup *pSetup) = 0;
	// 1 lets the engine run the key's binding, 0 swallows the key.
	virtual int KeyInput(int down, int keynum, const char *pszCurrentBinding) = 0;
	virtual void StartMessageMode(int iMessageModeType) = 0;
	virtual qgui::Panel *GetMessagePanel() = 0;
	virtual void OverrideMouseInput(float *x, float *y) = 0;
	virtual void CreateMove(float flInputSampleTime, CUserCmd *cmd) = 0;
	virtual void LevelInit(const char *pszNewMap) = 0;
	virtual void LevelShutdown() = 0;
	virtual bool ShouldDrawViewModel() = 0;
	virtual bool ShouldDrawCrosshair() = 0;
	virtual void AdjustEngineViewport(int &x, int &y, int &width, int &height) = 0;
	virtual void PreRender(ViewSetup *pSetup) = 0;
	virtual void PostRenderWorld() = 0;
	virtual void PostRender() = 0;
	virtual void PostRenderUI() = 0;
	virtual void ActivateInGameUIContext(qgui::Panel *pPanel) = 0;
	virtual void DeactivateInGameUIContext() = 0;
	virtual float GetViewModelFOV() = 0;
	virtual void UpdateHudVisibility() = 0;
	virtual void ReloadScheme() = 0;
};

// The current client mode; null until the mode manager starts.
extern IClientMode *g_pClientMode;
