#include "cl_dll/hud/hudvehicle.h"

#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/iclientvehicle.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientworld/c_propvehicledriveable.h"
#include "cl_dll/hud/hudtestelements.h"

namespace hudvehicle
{
// The hide-word bits that hide the vehicle's HUD; with 0x10 it also goes while the local player is dead.
constexpr int VEHICLE_HIDDEN_BITS = 0x210;

CHudTestElementMaker s_HudVehicleTestMaker("CHudVehicle",
										   []() -> CHudElement * { return new CHudVehicle("CHudVehicle"); });
} // namespace hudvehicle

CHudVehicle::CHudVehicle(const char *pszElementName)
	: CHudElement(pszElementName), qgui::Panel(nullptr, "HudVehicle")
{
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	SetHiddenBits(hudvehicle::VEHICLE_HIDDEN_BITS);
}

IClientVehicle *CHudVehicle::LocalPlayerVehicle()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	C_BaseEntity *pVehicle = pPlayer ? pPlayer->m_hVehicle.Get() : nullptr;
	return pVehicle ? pVehicle->GetClientVehicle() : nullptr;
}

bool CHudVehicle::ShouldDraw()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	C_BaseEntity *pVehicle = pPlayer ? pPlayer->m_hVehicle.Get() : nullptr;
	if (!pVehicle)
		return false;
	// Climbing in or out, the player sees the vehicle, not its HUD.
	if (auto *pDriveable = dynamic_cast<C_PropVehicleDriveable *>(pVehicle))
	{
		if (pDriveable->m_bEnterAnimOn || pDriveable->m_bExitAnimOn)
			return false;
	}
	return CHudElement::ShouldDraw();
}

void CHudVehicle::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	SetPaintBackgroundEnabled(false);
}

void CHudVehicle::Paint()
{
	if (IClientVehicle *pVehicle = LocalPlayerVehicle())
		pVehicle->DrawHud();
}
