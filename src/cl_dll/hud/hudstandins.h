// The HUD's recording stand-ins: the elements the client's code finds by name
// ("CHudHistoryResource" for pick-ups, "CHudCrosshair" for the crosshair
// angle) until the HUD draws them, and "hud_standins", which prints what they
// recorded and the zoom sensitivity the HUD imposes.
#pragma once

class CHudManager;

// Adds each stand-in the HUD does not hold yet under its name.
void AddHudStandIns(CHudManager &hud);
