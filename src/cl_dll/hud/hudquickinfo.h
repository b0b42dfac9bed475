// CHUDQuickInfo: the crosshair with two arc gauges beside it, the local
// player's health on the left and the clip of the weapon in hand on the right.
// A gauge that drops low flashes in the caution colour and warns once with a
// sound; the whole element fades out while the player is zoomed in and dims
// when nothing has changed for a second. No factory makes it.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "qgui2/controls/panel.h"

class CHudTexture;

class CHUDQuickInfo : public CHudElement, public qgui::Panel
{
public:
	explicit CHUDQuickInfo(const char *pszElementName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	void Init() override;
	// Init, then the seven textures by name.
	void VidInit() override;
	// Not over the engine's loading image nor while the game stands paused.
	bool ShouldDraw() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// Fades the element for the zoom and dims it after a second without change.
	void OnThink() override;
	void Paint() override;

private:
	// The health and clip bookkeeping of a frame: the warnings start (with
	// their sounds) and end here.
	void UpdateHealth(int nHealth);
	void UpdateAmmo(int nClip, int nMaxClip);
	// Starts a linear "Alpha" animation of the element, without delay.
	void AnimateAlpha(float flTarget, float flDuration);
	// One gauge: the warning flash while its level lasts, else the bar of full over empty.
	void PaintGauge(int x, int y, const CHudTexture *pFull, const CHudTexture *pEmpty, float &flWarning,
					bool bWarn, float flEmptyShare);
	// Draws the texture in the caution colour at the pulse's brightness and
	// lowers the level by the frame's step; a spent level ends on a dark phase
	// of the pulse, drawing nothing.
	void PaintWarningFlash(int x, int y, const CHudTexture *pTexture, float &flLevel);

	int m_nLastAmmo = 0;
	int m_nLastHealth = 100;
	float m_flAmmoWarning = 0.0f;
	float m_flHealthWarning = 0.0f;
	bool m_bWarnAmmo = false;
	bool m_bWarnHealth = false;
	bool m_bFadedOut = false;
	bool m_bDimmed = false;
	float m_flLastEventTime = 0.0f;

	CHudTexture *m_pCrosshair = nullptr;
	CHudTexture *m_pCrosshairRight = nullptr;
	CHudTexture *m_pCrosshairLeft = nullptr;
	CHudTexture *m_pRightFull = nullptr;
	CHudTexture *m_pLeftFull = nullptr;
	CHudTexture *m_pRightEmpty = nullptr;
	CHudTexture *m_pLeftEmpty = nullptr;
};
