// CHudWeapon: the HUD element "CHudWeapon" (panel "HudWeapon") that hands the
// crosshair to the local player's active weapon each frame, and puts the
// crosshair back to its default when the player holds no weapon.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"

class CHudCrosshair;

class CHudWeapon : public CHudElement, public qgui::Panel
{
public:
	explicit CHudWeapon(const char *pszElementName);

	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void Paint() override;

private:
	// The crosshair element, found by its element name with the scheme settings; null before, when the HUD has
	// none, and once it is gone.
	CHudCrosshair *GetCrosshairElement() const;

	qgui::SafePanelRef m_hCrosshairElement;
};
