// CHudCrosshair: the HUD element "CHudCrosshair" (panel "HudCrosshair") that
// draws the crosshair picture at the centre of the screen, or where an offset
// angle from the view direction meets the screen. The active weapon chooses the
// picture and colour every frame; the engine sets the offset angle.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "ostrum1/mathlib/color.h"
#include "ostrum1/mathlib/vector.h"
#include "qgui2/controls/panel.h"

class CHudTexture;

class CHudCrosshair : public CHudElement, public qgui::Panel
{
public:
	explicit CHudCrosshair(const char *pszElementName);

	// The picture and colour drawn from the next frame on; a null picture draws nothing.
	void SetCrosshair(const CHudTexture *pTexture, const Color &clr);
	// Back to "crosshair_default" in opaque white.
	void ResetCrosshair();
	void SetCrosshairAngle(const QAngle &angle) { m_vecCrosshairAngle = angle; }
	const QAngle &GetCrosshairAngle() const { return m_vecCrosshairAngle; }

	const CHudTexture *GetCrosshairTexture() const { return m_pCrosshair; }
	const Color &GetCrosshairColor() const { return m_clrCrosshair; }

	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void Paint() override;

private:
	// Whether this frame draws a crosshair at all: the console variables, the
	// client mode, the engine's HUD state and the local player's state.
	bool ShouldPaintCrosshair() const;

	const CHudTexture *m_pCrosshair = nullptr;
	const CHudTexture *m_pDefaultCrosshair = nullptr;
	Color m_clrCrosshair;
	QAngle m_vecCrosshairAngle{0.0f, 0.0f, 0.0f};
	QAngle m_angCurrentView{0.0f, 0.0f, 0.0f};
	Vector m_vecCurrentOrigin{0.0f, 0.0f, 0.0f};
};
