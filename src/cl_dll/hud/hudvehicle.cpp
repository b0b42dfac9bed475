#include "cl_dll/hud/hudvehicle.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientworld/c_propvehicledriveable.h"
#include "cl_dll/hud/hudmanager.h"

#include <cstring>

C_PropVehicleDriveable *CHudVehicle::GetShownVehicle() const
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return nullptr;
	auto *pVehicle = dynamic_cast<C_PropVehicleDriveable *>(pPlayer->m_hVehicle.Get());
	if (!pVehicle || pVehicle->m_bEnterAnimOn || pVehicle->m_bExitAnimOn)
		return nullptr;
	return pVehicle;
}

void CHudVehicle::Paint()
{
	if (C_PropVehicleDriveable *pVehicle = GetShownVehicle())
		pVehicle->DrawHud();
}

void AddHudVehicle(CHudManager &hud)
{
	for (CHudElement *pElement : hud.Elements())
	{
		const char *pszElementName = pElement->GetName();
		if (pszElementName && std::strcmp(pszElementName, "CHudVehicle") == 0)
			return;
	}
	// The HUD owns it: its shutdown deletes the element.
	hud.AddHudElement(new CHudVehicle);
}
