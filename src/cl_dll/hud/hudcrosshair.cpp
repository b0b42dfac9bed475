#include "cl_dll/hud/hudcrosshair.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtestelements.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/player/observermodes.h"
#include "game_shared/player/playerflags.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/text/numberconvert.h"

namespace hudcrosshair
{
ConVar crosshair("crosshair", "1", FCVAR_SAVED);
ConVar cl_observercrosshair("cl_observercrosshair", "1", FCVAR_SAVED);

// The hide-word bits that hide the crosshair; with 0x10 it also goes while the local player is dead.
constexpr int CROSSHAIR_HIDDEN_BITS = 0x110;

CHudTestElementMaker s_HudCrosshairTestMaker("CHudCrosshair",
											 []() -> CHudElement * { return new CHudCrosshair("CHudCrosshair"); });
} // namespace hudcrosshair

CHudCrosshair::CHudCrosshair(const char *pszElementName)
	: CHudElement(pszElementName), qgui::Panel(nullptr, "HudCrosshair")
{
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	SetHiddenBits(hudcrosshair::CROSSHAIR_HIDDEN_BITS);
	m_clrCrosshair = Color(0, 0, 0, 0);
}

void CHudCrosshair::SetCrosshair(const CHudTexture *pTexture, const Color &clr)
{
	m_pCrosshair = pTexture;
	m_clrCrosshair = clr;
}

void CHudCrosshair::ResetCrosshair()
{
	SetCrosshair(m_pDefaultCrosshair, Color(255, 255, 255, 255));
}

void CHudCrosshair::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	m_pDefaultCrosshair = gHUD.GetIcon("crosshair_default");
	SetPaintBackgroundEnabled(false);
}

bool CHudCrosshair::ShouldPaintCrosshair() const
{
	if (!hudcrosshair::crosshair.GetInt())
		return false;
	if (g_pClientMode && !g_pClientMode->ShouldDrawCrosshair())
		return false;
	if (!m_pCrosshair)
		return false;
	// No crosshair over the loading image or a paused game.
	if (g_pEngineClient && (g_pEngineClient->IsDrawingLoadingImage() || g_pEngineClient->IsPaused()))
		return false;

	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return false;
	const int iObserverMode = pPlayer->GetObserverMode();
	const bool bSeesCrosshair = pPlayer->IsAlive() || iObserverMode == SPECTATE_FIRST_PERSON ||
								(iObserverMode == SPECTATE_FREE && hudcrosshair::cl_observercrosshair.GetInt());
	if (!bSeesCrosshair)
		return false;
	if (pPlayer->GetFlags() & PLAYER_FL_FROZEN)
		return false;
	return !g_pEngineClient || g_pEngineClient->GetLocalPlayer() == pPlayer->entindex();
}

void CHudCrosshair::Paint()
{
	if (!ShouldPaintCrosshair())
		return;

	m_angCurrentView = CurrentViewAngles();
	m_vecCurrentOrigin = CurrentViewOrigin();

	const int nScreenWide = ScreenWidth();
	const int nScreenTall = ScreenHeight();
	float x = static_cast<float>(nScreenWide / 2);
	float y = static_cast<float>(nScreenTall / 2);

	// An offset angle moves the crosshair to where that direction from the eye meets the screen.
	if (m_vecCrosshairAngle != QAngle(0.0f, 0.0f, 0.0f))
	{
		Vector vecForward;
		AnglesToForward(m_angCurrentView + m_vecCrosshairAngle, vecForward);
		Vector vecScreen;
		CViewRender::WorldToNormalizedScreen(m_vecCurrentOrigin + vecForward, vecScreen);
		x += 0.5f * (nScreenWide * vecScreen.x + 1.0f);
		// The normalised screen's y grows upwards, the panel's downwards: the
		// offset is turned, the half pixel kept.
		y += 0.5f * (1.0f - nScreenTall * vecScreen.y);
	}

	// A direction behind the eye projects far off the screen: held within the integers.
	m_pCrosshair->DrawSelf(FloatToIntTruncated(x - 0.5f * m_pCrosshair->Width()),
						   FloatToIntTruncated(y - 0.5f * m_pCrosshair->Height()), m_clrCrosshair);
}
