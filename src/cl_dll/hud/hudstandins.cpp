// "hud_standins": a developer print of what the HUD's pick-up history and
// crosshair elements hold, when a test or "hud_testelement" made them (the HUD
// creates neither), and of the zoom sensitivity the HUD imposes.
#include "cl_dll/hud/hudcrosshair.h"
#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudhistoryresource.h"
#include "cl_dll/hud/hudmanager.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace hudstandins
{
// One line per entry of the history in slot order, then the crosshair angle and the zoom sensitivity.
void PrintHudStandIns()
{
	if (const auto *pHistory = FindOptionalHudElement<CHudHistoryResource>("CHudHistoryResource"))
	{
		for (const CHudHistoryResource::HistoryItem_t &item : pHistory->GetHistory())
		{
			if (item.m_iKind != HISTORY_PICKUP_EMPTY)
				Msg("hud history: kind %d, id %d, count %d\n", item.m_iKind, item.m_iId, item.m_iCount);
		}
	}
	if (const auto *pCrosshair = FindOptionalHudElement<CHudCrosshair>("CHudCrosshair"))
	{
		const QAngle &angle = pCrosshair->GetCrosshairAngle();
		Msg("hud crosshair: angle (%g %g %g)\n", angle.x, angle.y, angle.z);
	}
	Msg("hud sensitivity: %g\n", gHUD.m_flMouseSensitivity);
}

ConCommand hud_standins("hud_standins", &PrintHudStandIns,
						"Prints the pick-up history's entries, the crosshair angle and the zoom sensitivity.");
} // namespace hudstandins
