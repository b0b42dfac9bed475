/*
 * Shows credits of three kinds: a logo that fades in and out, intro names that appear in waves,
 * and an outro that scrolls up the screen. StartCredits stores the kind and prepares its state,
 * and Paint then picks the drawing method by that kind on each frame. The drawing methods also
 * advance the state, from the current time and the frame time, so the credits progress only while
 * they are painted. The intro and the outro take their lines and timings from the credits file
 * through PrepareLines, which resets the element first, so they must be made active afterwards.
 */
#include "cl_dll/hud/hudcredits.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/hudtestelements.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/scalarmath.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"
#include "qstdlib/strtools.h"

#include <cwchar>

namespace hudcredits
{
bool g_bCreditsShowing = false;
// The distance the outro's speed is worked out from. PrepareOutroCredits sets it and Reset leaves
// it alone, so it keeps its last value after the credits end.
int g_iCreditsScrollHeight = 0;

constexpr const char *CREDITS_FILE_NAME = "scripts/credits.txt";
// The reference screen the intro positions are given in.
constexpr float CREDITS_LAYOUT_WIDE = 640.0f;
constexpr float CREDITS_LAYOUT_TALL = 480.0f;
// Intro names show in waves of this many.
constexpr int CREDITS_WAVE_SIZE = 3;
// Seconds the logo takes to fade in, to hold and to fade out.
constexpr float CREDITS_LOGO_FADEIN = 5.0f;
constexpr float CREDITS_LOGO_HOLD = 1.0f;
constexpr float CREDITS_LOGO_FADEOUT = 2.0f;
// Seconds the outro's last line stays at the centre before it fades.
constexpr float CREDITS_LAST_LINE_HOLD = 10.0f;
constexpr const char *CREDITS_LOGO_TEXT = "QUENDREL'";

// Without a frame state the time reads as 0, and FrameTime likewise, so nothing advances.
float Now()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float FrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

// A font of the scheme "ClientScheme" by name; 0 when unknown.
HFont FindCreditsFont(const char *pszName, bool bProportional)
{
	IQGuiSchemeManager *pSchemes = qgui::scheme();
	IQGuiScheme *pScheme = pSchemes ? pSchemes->GetIScheme(pSchemes->GetScheme("ClientScheme")) : nullptr;
	return pScheme ? pScheme->GetFont(pszName, bProportional) : 0;
}

// Uses the surface without a check, so callers must run under Paint, which returns early when
// there is none.
void DrawCreditText(const wchar_t *pwszText, HFont hFont, int x, int y, const Color &clr)
{
	IQGuiSurface *pSurface = qgui::surface();
	pSurface->DrawSetTextFont(hFont);
	pSurface->DrawSetTextColor(clr);
	pSurface->DrawSetTextPos(x, y);
	pSurface->DrawPrintText(pwszText, static_cast<int>(std::wcslen(pwszText)));
}

CHudTestElementMaker s_CreditsTestMaker("CHudCredits",
										[]() -> CHudElement * { return new CHudCredits("CHudCredits"); });
} // namespace hudcredits

void SetCreditsShowing(bool bShowing)
{
	hudcredits::g_bCreditsShowing = bShowing;
}

bool AreCreditsShowing()
{
	return hudcredits::g_bCreditsShowing;
}

int GetCreditsScrollHeight()
{
	return hudcredits::g_iCreditsScrollHeight;
}

CHudCredits::CHudCredits(const char *pszElementName) : CHudElement(pszElementName), qgui::Panel(nullptr, "HudCredits")
{
	// Registers the maps and the two scriptable variables once for all instances.
	static const bool s_bRegistered = [] {
		using Self = CHudCredits;
		qgui::RegisterPanelMessageMap("CHudCredits", "qgui::Panel");
		qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("CHudCredits", "qgui::Panel");
		qgui::AddPanelAnimationMember<&Self::m_hTextFont>(pMap, "TextFont", "m_hTextFont", "qgui::HFont", "Default");
		qgui::AddPanelAnimationMember<&Self::m_TextColor>(pMap, "TextColor", "m_TextColor", "Color", "FgColor");
		return true;
	}();
	(void)s_bRegistered;
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
}

qgui::PanelMessageMap *CHudCredits::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudCredits");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudCredits::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudCredits");
	return s_pMap;
}

void CHudCredits::Init()
{
	SetActive(false);
}

// Ends whatever is running and drops the lines. The outro alpha returns to that of the text
// colour, so the outro's last line shows in full until its own fade lowers it. The kind and the
// timings are kept.
void CHudCredits::Reset()
{
	SetActive(false);
	m_CreditLines.RemoveAll();
	m_bLastOneInPlace = false;
	m_iOutroAlpha = m_TextColor.a();
	m_iLogoState = LOGO_DONE;
}

bool CHudCredits::ShouldDraw()
{
	// The client mode draws no crosshair while the logo or the outro rolls.
	SetCreditsShowing(IsActive() && m_iCreditsKind != CREDITS_INTRO);
	return IsActive();
}

void CHudCredits::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	SetPaintBackgroundEnabled(false);
}

void CHudCredits::MsgFunc_CreditsMsg(CBitReader &msg)
{
	const int iKind = static_cast<int>(msg.ReadUInt8());
	// The check follows the read because a message that is too short shows itself only once the
	// read has run past its end.
	if (msg.IsOverflowed())
	{
		DevWarning("CreditsMsg message refused: cut short\n");
		return;
	}
	StartCredits(iKind);
}

void CHudCredits::StartCredits(int iKind)
{
	// An unknown kind changes nothing: stored, it would leave running credits
	// without a kind to draw or end them by.
	if (iKind < CREDITS_LOGO || iKind > CREDITS_OUTRO)
		return;
	m_iCreditsKind = iKind;
	switch (iKind)
	{
	case CREDITS_LOGO:
		// The logo uses no lines from the file, so it sets its own state and skips PrepareLines.
		// It starts invisible, with the deadline for the end of its fade-in.
		m_iOutroAlpha = 0;
		m_iLogoState = LOGO_FADEIN;
		m_flLogoFadeTime = hudcredits::Now() + hudcredits::CREDITS_LOGO_FADEIN;
		SetActive(true);
		break;
	case CREDITS_INTRO:
		PrepareIntroCredits();
		break;
	case CREDITS_OUTRO:
		PrepareOutroCredits();
		break;
	default:
		break;
	}
}

// Replaces the lines with those of the given section and rereads the timings. If the file cannot
// be loaded, the list is left empty and the timings keep their earlier values.
void CHudCredits::PrepareLines(const char *pszSection)
{
	Reset();
	KeyValues *pFile = new KeyValues("CreditsFile");
	if (g_pFileSystem && pFile->LoadFromFile(g_pFileSystem, hudcredits::CREDITS_FILE_NAME))
	{
		if (KeyValues *pNames = pFile->FindKey(pszSection))
		{
			for (KeyValues *pName = pNames->GetFirstSubKey(); pName; pName = pName->GetNextKey())
			{
				// Value-initialised, so a new line starts inactive and with no extra time, which
				// the intro's fade relies on.
				HudCreditLine_t line{};
				// The key's name is the text to show and its value is the font's name. A line
				// without a value gets the font "Default".
				Q_strncpy(line.m_szText, pName->GetName(), sizeof(line.m_szText));
				const char *pszFont = pName->GetString();
				Q_strncpy(line.m_szFontName, pszFont && *pszFont ? pszFont : "Default", sizeof(line.m_szFontName));
				m_CreditLines.AddToTail(line);
			}
		}
		// A file without the section takes every default.
		if (KeyValues *pParams = pFile->FindKey("CreditsParams", true))
		{
			m_flScrollTime = pParams->GetFloat("scrolltime", 57.0f);
			m_flSeparation = pParams->GetFloat("separation", 5.0f);
			m_flFadeInTime = pParams->GetFloat("fadeintime", 1.0f);
			m_flFadeHoldTime = pParams->GetFloat("fadeholdtime", 3.0f);
			m_flFadeOutTime = pParams->GetFloat("fadeouttime", 2.0f);
			m_flNextFadeTime = pParams->GetFloat("nextfadetime", 2.0f);
			m_flPauseBetweenWaves = pParams->GetFloat("pausebetweenwaves", 2.0f);
			m_flLogoTime = pParams->GetFloat("logotime", 2.0f);
			m_flPosX = pParams->GetFloat("posx", 2.0f);
			m_flPosY = pParams->GetFloat("posy", 2.0f);
			m_clrIntro = pParams->GetColor("color");
		}
	}
	pFile->Destroy();
}

// Lays the names out in three repeating rows and starts the first three together. The others wait
// until DrawIntroCredits hands them a row.
void CHudCredits::PrepareIntroCredits()
{
	PrepareLines("IntroCreditsNames");
	IQGuiSurface *pSurface = qgui::surface();
	const float flNow = hudcredits::Now();
	int iSlot = 0;
	for (int i = 0; i < m_CreditLines.Count(); ++i)
	{
		HudCreditLine_t &line = m_CreditLines[i];
		const HFont hFont = hudcredits::FindCreditsFont(line.m_szFontName, false);
		const int nTall = pSurface ? pSurface->GetFontTall(hFont) : 0;
		// With a height of 20 and a posy of 2, the rows lie at 2, 22 and 42, and the fourth name
		// is back at 2. DrawIntroCredits later scales these positions to the screen.
		line.m_flYPos = static_cast<float>(iSlot * nTall) + m_flPosY;
		line.m_flXPos = m_flPosX;
		if (i < hudcredits::CREDITS_WAVE_SIZE)
		{
			line.m_bActive = true;
			line.m_iSlot = iSlot;
			line.m_flStartTime = flNow;
			line.m_flEndTime = flNow + m_flFadeOutTime + m_flFadeHoldTime + m_flFadeInTime;
			// Each name of the first wave has the same end time, so the value holds for the whole
			// wave. With the default timings the names end after 2 + 3 + 1 = 6 seconds, and the
			// next wave may start after 8.
			m_flNextWaveTime = m_flLogoTime + line.m_flEndTime;
		}
		else
		{
			line.m_bActive = false;
			// An end time of 0 marks a name as not started yet. DrawIntroCredits tests for it, so
			// that a name is started only once.
			line.m_flEndTime = 0.0f;
		}
		iSlot = (iSlot + 1) % hudcredits::CREDITS_WAVE_SIZE;
	}
	SetActive(true);
}

void CHudCredits::PrepareOutroCredits()
{
	PrepareLines("OutroCreditsNames");
	// Reset has already made the element inactive, so without lines the outro simply does not
	// start.
	if (m_CreditLines.Count() == 0)
		return;
	IQGuiSurface *pSurface = qgui::surface();
	SetSize(ScreenWidth(), ScreenHeight());
	// The first line starts at the bottom edge of the screen and the others are stacked below it,
	// out of sight.
	float flY = static_cast<float>(ScreenHeight());
	for (HudCreditLine_t &line : m_CreditLines)
	{
		const HFont hFont = hudcredits::FindCreditsFont(line.m_szFontName, true);
		line.m_bActive = false;
		line.m_flYPos = flY;
		flY += static_cast<float>(pSurface ? pSurface->GetFontTall(hFont) : 0) + m_flSeparation;
	}
	SetActive(true);
	// The total includes the screen's height. On a screen 1080 high, ten lines of 30 with a
	// separation of 5 give 1430, which over a scroll time of 57 seconds is about 25 pixels a
	// second.
	hudcredits::g_iCreditsScrollHeight = TruncateToInt(flY);
}

void CHudCredits::Paint()
{
	SetBgColor(Color(0, 0, 0, 0));
	// The drawing methods use the surface without testing it again, so this check has to stay
	// ahead of them.
	if (!qgui::surface())
		return;
	switch (m_iCreditsKind)
	{
	case CREDITS_LOGO:
		DrawLogo();
		break;
	case CREDITS_INTRO:
		DrawIntroCredits();
		break;
	case CREDITS_OUTRO:
		DrawOutroCredits();
		break;
	default:
		break;
	}
}

// Draws each active name at its current opacity, then hands rows on to waiting names and retires
// those that are finished. The hand-over must come before the retiring, because an inactive name
// is skipped and could start no other.
void CHudCredits::DrawIntroCredits()
{
	SetSize(ScreenWidth(), ScreenHeight());
	IQGuiLocalize *pLocalize = qgui::localize();
	const float flNow = hudcredits::Now();
	for (int i = 0; i < m_CreditLines.Count(); ++i)
	{
		HudCreditLine_t &line = m_CreditLines[i];
		if (!line.m_bActive)
			continue;

		const float flShown = flNow - line.m_flStartTime;
		// Extra time lengthens the hold, not the fades. With a fade-in of 1, a hold of 3 and 1
		// extra, the fade-out begins at 5 seconds, and with a fade-out of 2 the name is at half
		// opacity at 6.
		const float flFadeOutStart = m_flFadeInTime + line.m_flExtraTime + m_flFadeHoldTime;
		float flFraction = 1.0f;
		if (flShown < 0.0f)
			flFraction = 0.0f;
		else if (flShown < m_flFadeInTime)
			flFraction = flShown / m_flFadeInTime;
		else if (flShown >= flFadeOutStart)
			flFraction = m_flFadeOutTime > 0.0f ? 1.0f - (flShown - flFadeOutStart) / m_flFadeOutTime : 0.0f;
		flFraction = flFraction < 0.0f ? 0.0f : flFraction > 1.0f ? 1.0f : flFraction;

		Color clr = m_clrIntro;
		// The fraction scales the alpha of the file's colour, so a translucent colour never
		// becomes more opaque than it was given.
		clr[3] = static_cast<unsigned char>(TruncateToInt(static_cast<float>(clr.a()) * flFraction));
		wchar_t wszText[HUD_CREDITS_TEXT_CHARS];
		wszText[0] = L'\0';
		if (pLocalize)
			pLocalize->ConvertANSIToUnicode(line.m_szText, wszText, sizeof(wszText));
		const float flScreenWide = static_cast<float>(ScreenWidth());
		const float flScreenTall = static_cast<float>(ScreenHeight());
		// Converts from the 640 by 480 layout to the real screen: an x of 2 becomes 4 on a screen
		// 1280 wide.
		const int x = TruncateToInt(flScreenWide * line.m_flXPos / hudcredits::CREDITS_LAYOUT_WIDE);
		const int y = TruncateToInt(flScreenTall * line.m_flYPos / hudcredits::CREDITS_LAYOUT_TALL);
		hudcredits::DrawCreditText(wszText, hudcredits::FindCreditsFont(line.m_szFontName, false), x, y, clr);

		// Until the first wave's pause is over, no name is started or retired. Names of that wave
		// that have faded out stay active at zero alpha meanwhile, so they can still start their
		// successors.
		if (flNow < m_flNextWaveTime)
			continue;
		// Near its end a name lets the name three places later start in its row.
		const int iNext = i + hudcredits::CREDITS_WAVE_SIZE;
		if (flNow >= line.m_flEndTime - m_flNextFadeTime && iNext < m_CreditLines.Count() &&
			m_CreditLines[iNext].m_flEndTime == 0.0f)
		{
			HudCreditLine_t &next = m_CreditLines[iNext];
			next.m_bActive = true;
			// Names started by the first wave get 1, 2 and 3 extra seconds by row, so from then on
			// the rows change one after another. Later names all get the same pause, which keeps
			// that stagger.
			next.m_flExtraTime = i < hudcredits::CREDITS_WAVE_SIZE ? static_cast<float>(i + 1) : m_flPauseBetweenWaves;
			next.m_flEndTime = flNow + m_flFadeOutTime + next.m_flExtraTime + m_flFadeInTime + m_flFadeHoldTime;
			next.m_flStartTime = flNow;
			next.m_iSlot = line.m_iSlot;
		}
		if (line.m_flEndTime <= flNow)
		{
			line.m_bActive = false;
			if (i == m_CreditLines.Count() - 1)
			{
				Reset();
				// Must leave at once: Reset has emptied the list that the loop and its reference
				// work on.
				return;
			}
		}
	}
}

// Moves every line up by one frame's step until the last one reaches the centre, holds that one
// there and then fades it out. Only the last line ever stops; the others scroll on past the top.
void CHudCredits::DrawOutroCredits()
{
	const int nCount = m_CreditLines.Count();
	// Without a scroll time above 0 (none, a negative one or no number) the
	// outro cannot move: rather than dividing by it, the outro ends at once,
	// as after its last fade: no line moves or draws,
	// the alpha is 0 and "creditsdone" goes out once, on the first paint.
	if (!(m_flScrollTime > 0.0f))
	{
		// The in-place flag doubles as the mark that the end has been announced, so later paints
		// send nothing.
		if (nCount > 0 && !m_bLastOneInPlace)
		{
			m_bLastOneInPlace = true;
			m_iOutroAlpha = 0;
			if (g_pEngineClient)
				g_pEngineClient->ClientCmd("creditsdone");
		}
		return;
	}

	IQGuiSurface *pSurface = qgui::surface();
	IQGuiLocalize *pLocalize = qgui::localize();
	const float flNow = hudcredits::Now();
	const int nScreenTall = ScreenHeight();
	const float flSpeed = static_cast<float>(hudcredits::g_iCreditsScrollHeight) / m_flScrollTime;
	// The step follows the frame time, so the speed on screen does not depend on the frame rate.
	const float flStep = flSpeed * hudcredits::FrameTime();
	for (int i = 0; i < nCount; ++i)
	{
		HudCreditLine_t &line = m_CreditLines[i];
		const HFont hFont = hudcredits::FindCreditsFont(line.m_szFontName, true);
		const int nTall = pSurface->GetFontTall(hFont);
		const bool bShown =
			line.m_flYPos >= static_cast<float>(-nTall) && line.m_flYPos <= static_cast<float>(nScreenTall);
		const bool bLast = i == nCount - 1;

		if (!bLast)
			line.m_flYPos -= flStep;
		else if (!m_bLastOneInPlace)
		{
			line.m_flYPos -= flStep;
			if (nScreenTall / 2 >= nTall / 2 + TruncateToInt(line.m_flYPos))
			{
				// The last name stops at the centre; it fades a while later.
				m_bLastOneInPlace = true;
				// For the last line, active means that its fade is still to come. Clearing it when
				// the alpha reaches 0 makes "creditsdone" go out once.
				line.m_bActive = true;
				m_flLogoFadeTime = flNow + hudcredits::CREDITS_LAST_LINE_HOLD;
			}
		}
		else if (line.m_bActive && flNow >= m_flLogoFadeTime)
		{
			const float flFading = flNow - m_flLogoFadeTime;
			// Worked out from the whole time since the fade began, so uneven frames add no error.
			// The rate is twice the scroll time per second: at 57 it is 114, and an alpha of 255
			// is gone in a little over 2 seconds.
			const float flFaded = static_cast<float>(m_TextColor.a()) - 2.0f * m_flScrollTime * flFading;
			m_iOutroAlpha = flFaded > 0.0f ? TruncateToInt(flFaded) : 0;
			if (m_iOutroAlpha < 1)
			{
				line.m_bActive = false;
				if (g_pEngineClient)
					g_pEngineClient->ClientCmd("creditsdone");
			}
		}
		// Skipped only after the line has moved. Lines still below the screen would otherwise
		// never scroll into view.
		if (!bShown)
			continue;

		wchar_t wszText[HUD_CREDITS_TEXT_CHARS];
		wszText[0] = L'\0';
		// Text that begins with '#' is looked up as a localisation token. When no entry is found,
		// the text itself is shown.
		const wchar_t *pwszLocalised = line.m_szText[0] == '#' && pLocalize ? pLocalize->Find(line.m_szText) : nullptr;
		if (pwszLocalised)
			pLocalize->ConstructString(wszText, sizeof(wszText), pwszLocalised, 0);
		else if (pLocalize)
			pLocalize->ConvertANSIToUnicode(line.m_szText, wszText, sizeof(wszText));
		int nWide = 0, nTextTall = 0;
		pSurface->GetTextSize(hFont, wszText, nWide, nTextTall);
		Color clr = m_TextColor;
		// The outro alpha belongs to the last line alone. The other lines keep the alpha of the
		// text colour.
		if (bLast)
			clr[3] = static_cast<unsigned char>(m_iOutroAlpha);
		hudcredits::DrawCreditText(wszText, hFont, (ScreenWidth() - nWide) / 2, TruncateToInt(line.m_flYPos), clr);
	}
}

// Steps through fade-in, hold and fade-out, each with its own deadline in m_flLogoFadeTime, and
// draws the logo in the middle of the screen. Each new deadline counts from the frame that noticed
// the old one had passed.
void CHudCredits::DrawLogo()
{
	if (m_iLogoState == LOGO_DONE)
	{
		SetActive(false);
		return;
	}
	SetSize(ScreenWidth(), ScreenHeight());
	const float flNow = hudcredits::Now();
	const float flLeft = m_flLogoFadeTime - flNow;
	switch (m_iLogoState)
	{
	case LOGO_FADEIN:
	{
		// The range starts at -128 so that the screen stays empty at first. The alpha passes 0
		// only after about 1.7 of the 5 seconds and then climbs to 255.
		const float flAlpha = RemapValueClamped(flLeft, hudcredits::CREDITS_LOGO_FADEIN, 0.0f, -128.0f, 255.0f);
		const int iAlpha = TruncateToInt(flAlpha);
		m_iOutroAlpha = iAlpha > 0 ? iAlpha : 0;
		if (flLeft <= 0.0f)
		{
			m_iLogoState = LOGO_HOLD;
			m_flLogoFadeTime = flNow + hudcredits::CREDITS_LOGO_HOLD;
		}
		break;
	}
	case LOGO_HOLD:
		if (m_flLogoFadeTime <= flNow)
		{
			m_iLogoState = LOGO_FADEOUT;
			m_flLogoFadeTime = flNow + hudcredits::CREDITS_LOGO_FADEOUT;
		}
		break;
	case LOGO_FADEOUT:
		// The time left maps straight to alpha: 2 seconds give 255, 1 second gives 127 and none
		// gives 0.
		m_iOutroAlpha = TruncateToInt(RemapValueClamped(flLeft, 0.0f, hudcredits::CREDITS_LOGO_FADEOUT, 0.0f, 255.0f));
		if (flLeft <= 0.0f)
		{
			// The rest of the method still runs on this frame, but with an alpha of 0 it draws
			// nothing visible.
			m_iLogoState = LOGO_DONE;
			SetActive(false);
		}
		break;
	default:
		break;
	}

	const HFont hFont = hudcredits::FindCreditsFont("WeaponIcons", false);
	wchar_t wszLogo[HUD_CREDITS_TEXT_CHARS];
	wszLogo[0] = L'\0';
	if (IQGuiLocalize *pLocalize = qgui::localize())
		pLocalize->ConvertANSIToUnicode(hudcredits::CREDITS_LOGO_TEXT, wszLogo, sizeof(wszLogo));
	int nWide = 0, nTall = 0;
	qgui::surface()->GetTextSize(hFont, wszLogo, nWide, nTall);
	Color clr = m_TextColor;
	clr[3] = static_cast<unsigned char>(m_iOutroAlpha);
	hudcredits::DrawCreditText(wszLogo, hFont, (ScreenWidth() - nWide) / 2, (ScreenHeight() - nTall) / 2, clr);
}
