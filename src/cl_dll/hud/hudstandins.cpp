#include "cl_dll/hud/hudstandins.h"

#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudhistoryresource.h"
#include "cl_dll/hud/hudmanager.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
CHudHistoryResource &HudStandInHistory()
{
	static CHudHistoryResource s_History;
	return s_History;
}

CHudCrosshair &HudStandInCrosshair()
{
	static CHudCrosshair s_Crosshair;
	return s_Crosshair;
}

void AddHudStandIn(CHudManager &hud, CHudElement &element)
{
	if (!hud.FindElement(element.GetName()))
		hud.AddHudElement(&element);
}

// One line per recorded pick-up, then the crosshair angle and the zoom sensitivity.
void PrintHudStandIns()
{
	for (const CHudHistoryResource::Pickup_t &pickup : HudStandInHistory().Pickups())
		Msg("hud history: kind %d, id %d, count %d\n", pickup.m_nKind, pickup.m_nId, pickup.m_nCount);
	const QAngle &angle = HudStandInCrosshair().GetCrosshairAngle();
	Msg("hud crosshair: angle (%g %g %g)\n", angle.x, angle.y, angle.z);
	Msg("hud sensitivity: %g\n", gHUD.m_flMouseSensitivity);
}

ConCommand hud_standins("hud_standins", &PrintHudStandIns,
						"Prints what the HUD's stand-ins recorded: pick-ups, the crosshair angle, the zoom sensitivity.");
} // namespace

void AddHudStandIns(CHudManager &hud)
{
	AddHudStandIn(hud, HudStandInHistory());
	AddHudStandIn(hud, HudStandInCrosshair());
}
