// CHudVehicle: the HUD element "CHudVehicle" (panel "HudVehicle"), the
// vehicle's part of the HUD. It is shown while the local player sits in a
// vehicle that, when it is a driveable one, plays neither its enter nor its
// exit animation; its paint has the vehicle draw its HUD (the gun's crosshair,
// the scanner icons).
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "qgui2/controls/panel.h"

class IClientVehicle;

class CHudVehicle : public CHudElement, public qgui::Panel
{
public:
	explicit CHudVehicle(const char *pszElementName);

	bool ShouldDraw() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void Paint() override;

private:
	// The client side of the local player's vehicle; null without a local player or a vehicle.
	static IClientVehicle *LocalPlayerVehicle();
};
