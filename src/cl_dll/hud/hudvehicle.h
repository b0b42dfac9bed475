// CHudVehicle: the HUD element "CHudVehicle", the vehicle's part of the HUD.
// It is shown while the local player sits in a driveable vehicle that plays
// neither its enter nor its exit animation, and its paint has that vehicle
// draw its HUD (the gun's crosshair, the scanner icons).
#pragma once

#include "cl_dll/hud/hudelement.h"

class C_PropVehicleDriveable;

class CHudVehicle : public CHudElement
{
public:
	CHudVehicle() : CHudElement("CHudVehicle") {}

	// The local player's driveable vehicle while the element is shown; null otherwise.
	C_PropVehicleDriveable *GetShownVehicle() const;
	bool ShouldDraw() override { return GetShownVehicle() != nullptr; }
	void Paint();
};

class CHudManager;

// Adds the one vehicle element to the HUD unless it holds one of its name.
void AddHudVehicle(CHudManager &hud);
