/*
 * Draws the crosshair with either plain brackets or health and ammo gauges around it, chosen by
 * hud_quickinfo. Paint feeds the player's health and the weapon's clip to UpdateHealth and
 * UpdateAmmo, which note the time of each change and raise the low warnings. PaintGauge then shows
 * a warning flash or a bar from that state. OnThink reads the same event time to dim the element
 * when nothing has changed for a while, and hides it while the player is zoomed in.
 */
#include "cl_dll/hud/hudquickinfo.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtestelements.h"
#include "cl_dll/hud/hudtexture.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

#include <cmath>

namespace hudquickinfo
{
// At 0 only the brackets are drawn; any other whole number shows the gauges.
ConVar hud_quickinfo("hud_quickinfo", "0", FCVAR_SAVED);

// Hidden with the player's weapons.
constexpr int QUICKINFO_HIDDEN_BITS = 256;
// At or below this health the health gauge warns.
constexpr int LOW_HEALTH = 25;
// At or below this share of a full clip the ammo gauge warns.
constexpr float LOW_CLIP_SHARE = 0.25f;
constexpr int CROSSHAIR_ALPHA = 118;
constexpr int BRACKET_ALPHA = 196;
constexpr int GAUGE_ALPHA = 118;
// The gauges fill from the bottom up.
constexpr int GAUGE_BAR_TYPE = 1;
// A warning flash loses this much of its level each second.
constexpr float WARNING_FADE_PER_SECOND = 200.0f;
// A spent flash ends once the pulse is darker than this.
constexpr int WARNING_END_PULSE = 40;
constexpr float WARNING_START_LEVEL = 255.0f;
// Seconds without a change of health or clip before the element dims.
constexpr float DIM_AFTER = 1.0f;
constexpr float DIMMED_ALPHA = 64.0f;
constexpr float DIM_DURATION = 2.0f;
constexpr float SHOWN_ALPHA = 255.0f;
constexpr float RESTORE_DURATION = 0.5f;
constexpr float ZOOM_FADE_DURATION = 0.25f;

static CHudTestElementMaker s_HudQuickInfoTestMaker("CHUDQuickInfo", []() -> CHudElement * {
	return new CHUDQuickInfo("CHUDQuickInfo");
});

float QuickInfoNow()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float QuickInfoFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

// The warning pulse now: 0..128, eight radians a second.
int QuickInfoPulse()
{
	// The absolute value makes the pulse repeat every half turn of the sine, about 0.39 s.
	return static_cast<int>(std::fabs(std::sin(QuickInfoNow() * 8.0f)) * 128.0f);
}

Color WithAlpha(const Color &clr, int nAlpha)
{
	return Color(clr.r(), clr.g(), clr.b(), nAlpha);
}

// The player must not be null; both callers check before calling.
void PlayWarning(C_BasePlayer *pPlayer, const char *pszEntry)
{
	CLocalPlayerFilter filter;
	C_BaseEntity::EmitSound(filter, pPlayer->entindex(), pszEntry);
}
} // namespace hudquickinfo

CHUDQuickInfo::CHUDQuickInfo(const char *pszElementName)
	: CHudElement(pszElementName), qgui::Panel(nullptr, "HUDQuickInfo")
{
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CHUDQuickInfo", "qgui::Panel");
		qgui::RegisterPanelAnimationMap("CHUDQuickInfo", "qgui::Panel");
		return true;
	}();
	(void)s_bRegistered;
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	SetHiddenBits(hudquickinfo::QUICKINFO_HIDDEN_BITS);
}

qgui::PanelMessageMap *CHUDQuickInfo::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHUDQuickInfo");
	return s_pMap;
}

qgui::PanelAnimationMap *CHUDQuickInfo::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHUDQuickInfo");
	return s_pMap;
}

// Starting at health 100 means a player at full health causes no event on the first paint, while a
// starting clip of 0 makes any loaded weapon count as a change.
void CHUDQuickInfo::Init()
{
	m_nLastAmmo = 0;
	m_nLastHealth = 100;
	m_flAmmoWarning = 0.0f;
	m_flHealthWarning = 0.0f;
	m_bWarnAmmo = false;
	m_bWarnHealth = false;
	m_bFadedOut = false;
	m_bDimmed = false;
	m_flLastEventTime = 0.0f;
}

// Also restarts the warnings and the dimming, so nothing carries over from before the icons were
// loaded again.
void CHUDQuickInfo::VidInit()
{
	Init();
	m_pCrosshair = gHUD.GetIcon("crosshair");
	m_pCrosshairRight = gHUD.GetIcon("crosshair_right");
	m_pCrosshairLeft = gHUD.GetIcon("crosshair_left");
	m_pRightFull = gHUD.GetIcon("crosshair_right_full");
	m_pLeftFull = gHUD.GetIcon("crosshair_left_full");
	m_pRightEmpty = gHUD.GetIcon("crosshair_right_empty");
	m_pLeftEmpty = gHUD.GetIcon("crosshair_left_empty");
}

bool CHUDQuickInfo::ShouldDraw()
{
	if (!CHudElement::ShouldDraw())
		return false;
	// Without an engine client neither condition can be asked about, and the base class alone
	// decides.
	return !g_pEngineClient || (!g_pEngineClient->IsDrawingLoadingImage() && !g_pEngineClient->IsPaused());
}

void CHUDQuickInfo::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	SetPaintBackgroundEnabled(false);
}

// Without an animation controller the alpha stays as it is, although the caller has already
// changed its flags.
void CHUDQuickInfo::AnimateAlpha(float flTarget, float flDuration)
{
	qgui::AnimationController *pController = g_pClientMode ? g_pClientMode->GetViewportAnimationController() : nullptr;
	if (pController)
		pController->RunAnimationCommand(this, "Alpha", flTarget, 0.0f, flDuration, qgui::INTERPOLATOR_LINEAR);
}

// Starts an animation only when a state changes, not on every think. Zoom takes precedence: while
// zoomed in, the dimming isn't looked at.
void CHUDQuickInfo::OnThink()
{
	qgui::Panel::OnThink();
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return;

	const bool bZoomed = pPlayer->IsZoomedIn();
	if (bZoomed != m_bFadedOut)
	{
		m_bFadedOut = bZoomed;
		// Leaving zoom brings the element back to full alpha, so it no longer counts as dimmed; if
		// it has been quiet for long enough, the next think dims it again.
		m_bDimmed = false;
		if (bZoomed)
			AnimateAlpha(0.0f, hudquickinfo::ZOOM_FADE_DURATION);
		else
			AnimateAlpha(hudquickinfo::SHOWN_ALPHA, hudquickinfo::RESTORE_DURATION);
		return;
	}
	if (m_bFadedOut)
		return;

	const bool bQuiet = hudquickinfo::QuickInfoNow() - m_flLastEventTime > hudquickinfo::DIM_AFTER;
	if (bQuiet && !m_bDimmed)
	{
		m_bDimmed = true;
		AnimateAlpha(hudquickinfo::DIMMED_ALPHA, hudquickinfo::DIM_DURATION);
	}
	else if (!bQuiet && m_bDimmed)
	{
		m_bDimmed = false;
		AnimateAlpha(hudquickinfo::SHOWN_ALPHA, hudquickinfo::RESTORE_DURATION);
	}
}

// Any change counts as an event, healing included. Going from 100 to 20 starts the flash and
// sound, 20 to 10 only renews the event time, and a rise to 30 arms the warning again.
void CHUDQuickInfo::UpdateHealth(int nHealth)
{
	if (nHealth == m_nLastHealth)
		return;
	m_flLastEventTime = hudquickinfo::QuickInfoNow();
	m_nLastHealth = nHealth;
	if (nHealth > hudquickinfo::LOW_HEALTH)
	{
		m_bWarnHealth = false;
		return;
	}
	// The sound warns once on the way down; only health above the limit arms it again.
	if (!m_bWarnHealth)
	{
		m_flHealthWarning = hudquickinfo::WARNING_START_LEVEL;
		m_bWarnHealth = true;
		if (C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer())
			hudquickinfo::PlayWarning(pPlayer, "HUDQuickInfo.LowHealth");
	}
}

// Works like UpdateHealth, with the limit taken as a share of the clip: of 30 rounds, 7 is low
// (0.233) and 8 is not (0.267).
void CHUDQuickInfo::UpdateAmmo(int nClip, int nMaxClip)
{
	if (nClip == m_nLastAmmo)
		return;
	m_nLastAmmo = nClip;
	m_flLastEventTime = hudquickinfo::QuickInfoNow();
	// A clip of one round (or none at all) is never low: the share is only
	// worked out for clips of more than one, so no clip size is divided by.
	const bool bLow =
		nMaxClip > 1 && static_cast<float>(nClip) / static_cast<float>(nMaxClip) <= hudquickinfo::LOW_CLIP_SHARE;
	if (!bLow)
	{
		m_bWarnAmmo = false;
		return;
	}
	if (!m_bWarnAmmo)
	{
		m_flAmmoWarning = hudquickinfo::WARNING_START_LEVEL;
		m_bWarnAmmo = true;
		if (C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer())
			hudquickinfo::PlayWarning(pPlayer, "HUDQuickInfo.LowAmmo");
	}
}

// flLevel is the caller's own warning field and is run down here by frame time; from 255 at 200 a
// second that takes about 1.3 s. Setting it to 0 hands the gauge back to the bar.
void CHUDQuickInfo::PaintWarningFlash(int x, int y, const CHudTexture *pTexture, float &flLevel)
{
	const int nPulse = hudquickinfo::QuickInfoPulse();
	const float flStep = hudquickinfo::QuickInfoFrameTime() * hudquickinfo::WARNING_FADE_PER_SECOND;
	if (flLevel <= flStep)
	{
		// The flash ends on a dark phase of the pulse, not wherever its level runs out.
		if (nPulse < hudquickinfo::WARNING_END_PULSE)
		{
			flLevel = 0.0f;
			return;
		}
		// Adding the step cancels the subtraction below, so the level holds and the flash goes on
		// until the pulse is dark enough.
		flLevel += flStep;
	}
	flLevel -= flStep;
	pTexture->DrawSelf(x, y, hudquickinfo::WithAlpha(gHUD.m_clrCaution, (nPulse * 255) % 256));
}

// While the warning level is above 0 the flash replaces the bar. After that the bar returns, still
// in the caution colour as long as bWarn holds.
void CHUDQuickInfo::PaintGauge(int x, int y, const CHudTexture *pFull, const CHudTexture *pEmpty, float &flWarning,
							   bool bWarn, float flEmptyShare)
{
	if (flWarning > 0.0f)
	{
		PaintWarningFlash(x, y, pFull, flWarning);
		return;
	}
	// The remainder keeps the alpha within a byte: at pulse 0 it gives 0 instead of 256.
	const Color clr = bWarn ? hudquickinfo::WithAlpha(gHUD.m_clrCaution, (256 - hudquickinfo::QuickInfoPulse()) % 256)
							: hudquickinfo::WithAlpha(gHUD.m_clrNormal, hudquickinfo::GAUGE_ALPHA);
	gHUD.DrawIconProgressBar(x, y, pFull, pEmpty, flEmptyShare, clr, hudquickinfo::GAUGE_BAR_TYPE);
}

void CHUDQuickInfo::Paint()
{
	if (!m_pCrosshair || !m_pRightFull || !m_pRightEmpty || !m_pLeftFull || !m_pLeftEmpty)
		return;
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	C_BaseCombatWeapon *pWeapon = GetLocalPlayerActiveWeapon();
	if (!pPlayer || !pWeapon)
		return;

	const int nScreenWide = ScreenWidth();
	const int nScreenTall = ScreenHeight();
	const int nClip = pWeapon->m_iClip1;
	const int nMaxClip = pWeapon->GetMaxClip1();
	// The updates come before the drawing, so a warning raised now shows in this frame. They also
	// come before the hud_quickinfo check, so sounds and dimming work with the gauges off.
	UpdateHealth(pPlayer->GetHealth());
	UpdateAmmo(nClip, nMaxClip);

	// Widths are widened to long long before being negated or doubled, so that arithmetic can't
	// overflow an int.
	m_pCrosshair->DrawSelf(HudClampedSum(nScreenWide, -static_cast<long long>(m_pCrosshair->Width())) / 2,
						   HudClampedSum(nScreenTall, -static_cast<long long>(m_pCrosshair->Height())) / 2,
						   hudquickinfo::WithAlpha(gHUD.m_clrNormal, hudquickinfo::CROSSHAIR_ALPHA));

	const int x0 = nScreenWide / 2;
	const int y = HudClampedSum(nScreenTall, -static_cast<long long>(m_pLeftFull->Height())) / 2;
	if (!hudquickinfo::hud_quickinfo.GetInt())
	{
		const Color clrBracket = hudquickinfo::WithAlpha(gHUD.m_clrNormal, hudquickinfo::BRACKET_ALPHA);
		// The bracket icons aren't covered by the check at the top, so each is tested here. They
		// sit one icon width from the centre: with 32 pixel icons and the centre at 640, the left
		// one spans 576 to 608 and the right one starts at 672.
		if (m_pCrosshairLeft)
			m_pCrosshairLeft->DrawSelf(HudClampedSum(x0, -2LL * m_pCrosshairLeft->Width()), y, clrBracket);
		if (m_pCrosshairRight)
			m_pCrosshairRight->DrawSelf(HudClampedSum(x0, m_pCrosshairRight->Width()), y, clrBracket);
		return;
	}

	// The bar takes the empty share, not the full one: health 75 gives 0.25.
	const float flHealthEmpty = 1.0f - static_cast<float>(m_nLastHealth) * 0.01f;
	PaintGauge(HudClampedSum(x0, -2LL * m_pLeftFull->Width()), y, m_pLeftFull, m_pLeftEmpty, m_flHealthWarning,
			   m_bWarnHealth, flHealthEmpty);
	// Without a clip size there is nothing to divide by: the gauge shows empty.
	const float flAmmoEmpty =
		nMaxClip == 0 ? 1.0f : 1.0f - static_cast<float>(nClip) / static_cast<float>(nMaxClip);
	PaintGauge(HudClampedSum(x0, m_pRightFull->Width()), y, m_pRightFull, m_pRightEmpty, m_flAmmoWarning, m_bWarnAmmo,
			   flAmmoEmpty);
}
