#include "cl_dll/hud/hudstandins.h"

#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudhistoryresource.h"
#include "cl_dll/hud/hudmanager.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cstring>

namespace
{
// Whether the element goes by the name; an element may have none.
bool IsHudStandInNamed(const CHudElement *pElement, const char *pszName)
{
	const char *pszElementName = pElement->GetName();
	return pszElementName && std::strcmp(pszElementName, pszName) == 0;
}

// The stand-in of that class in the HUD's list; null before the HUD's start-up.
template <class StandIn> StandIn *HudStandIn(const char *pszName)
{
	for (CHudElement *pElement : gHUD.Elements())
	{
		if (IsHudStandInNamed(pElement, pszName))
			return dynamic_cast<StandIn *>(pElement);
	}
	return nullptr;
}

// The HUD owns what it is given: its shutdown deletes the stand-in.
template <class StandIn> void AddHudStandIn(CHudManager &hud, const char *pszName)
{
	for (CHudElement *pElement : hud.Elements())
	{
		if (IsHudStandInNamed(pElement, pszName))
			return;
	}
	hud.AddHudElement(new StandIn);
}

// One line per recorded pick-up, then the crosshair angle and the zoom sensitivity.
void PrintHudStandIns()
{
	if (const CHudHistoryResource *pHistory = HudStandIn<CHudHistoryResource>("CHudHistoryResource"))
	{
		for (const CHudHistoryResource::Pickup_t &pickup : pHistory->Pickups())
			Msg("hud history: kind %d, id %d, count %d\n", pickup.m_nKind, pickup.m_nId, pickup.m_nCount);
	}
	if (const CHudCrosshair *pCrosshair = HudStandIn<CHudCrosshair>("CHudCrosshair"))
	{
		const QAngle &angle = pCrosshair->GetCrosshairAngle();
		Msg("hud crosshair: angle (%g %g %g)\n", angle.x, angle.y, angle.z);
	}
	Msg("hud sensitivity: %g\n", gHUD.m_flMouseSensitivity);
}

ConCommand hud_standins("hud_standins", &PrintHudStandIns,
						"Prints what the HUD's stand-ins recorded: pick-ups, the crosshair angle, the zoom sensitivity.");
} // namespace

void AddHudStandIns(CHudManager &hud)
{
	AddHudStandIn<CHudHistoryResource>(hud, "CHudHistoryResource");
	AddHudStandIn<CHudCrosshair>(hud, "CHudCrosshair");
}
