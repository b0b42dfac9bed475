/*
 * Passes each paint on to the local player's active weapon, or resets the crosshair when there is
 * none. The crosshair is looked up in ApplySchemeSettings and kept as a panel reference, so Paint
 * can reset it only after the scheme has been applied.
 */
#include "cl_dll/hud/hudweapon.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/hud/hudcrosshair.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtestelements.h"

namespace hudweapon
{
// The hide-word bit that hides the weapon's HUD parts.
constexpr int WEAPON_HIDDEN_BITS = 1;

CHudTestElementMaker s_HudWeaponTestMaker("CHudWeapon", []() -> CHudElement * { return new CHudWeapon("CHudWeapon"); });
} // namespace hudweapon

CHudWeapon::CHudWeapon(const char *pszElementName) : CHudElement(pszElementName), qgui::Panel(nullptr, "HudWeapon")
{
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	SetHiddenBits(hudweapon::WEAPON_HIDDEN_BITS);
}

void CHudWeapon::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	SetPaintBackgroundEnabled(false);
	m_hCrosshairElement = FindHudElement<CHudCrosshair>("CHudCrosshair");
}

CHudCrosshair *CHudWeapon::GetCrosshairElement() const
{
	// The cast turns the referenced panel back into a crosshair and gives null for an empty
	// reference.
	return dynamic_cast<CHudCrosshair *>(m_hCrosshairElement.Get());
}

void CHudWeapon::Paint()
{
	// Without a local player the crosshair is left as it was, not reset.
	if (!C_BasePlayer::GetLocalPlayer())
		return;
	if (C_BaseCombatWeapon *pWeapon = GetLocalPlayerActiveWeapon())
		pWeapon->Redraw();
	else if (CHudCrosshair *pCrosshair = GetCrosshairElement())
		pCrosshair->ResetCrosshair();
}
