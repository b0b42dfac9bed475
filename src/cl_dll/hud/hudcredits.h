// CHudCredits: the credits over the whole screen, of three kinds: a logo that
// fades in and out, intro names shown in waves of three with fades, and outro
// names scrolling up that end by sending "creditsdone". Names, fonts and
// timing come from "scripts/credits.txt". The element also keeps the one fact
// the client mode reads: whether credits are showing (active and not intro),
// stored each time it decides whether to draw.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "interfaces/surfacefont.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"

class CBitReader;

void SetCreditsShowing(bool bShowing);
bool AreCreditsShowing();

// Characters of a credit line's text and font name, terminator included.
constexpr int HUD_CREDITS_TEXT_CHARS = 256;

// One name of the credits file.
struct HudCreditLine_t
{
	char m_szText[HUD_CREDITS_TEXT_CHARS];
	char m_szFontName[HUD_CREDITS_TEXT_CHARS];
	float m_flYPos;
	float m_flXPos;
	bool m_bActive;
	// Game seconds; 0 while the line has not started.
	float m_flEndTime;
	float m_flExtraTime;
	float m_flStartTime;
	// The intro row, 0 .. 2.
	int m_iSlot;
};

// The outro's whole scroll height in pixels, set when the outro is prepared.
int GetCreditsScrollHeight();

class CHudCredits : public CHudElement, public qgui::Panel
{
public:
	// The credits kinds of the "CreditsMsg" message.
	static constexpr int CREDITS_LOGO = 1;
	static constexpr int CREDITS_INTRO = 2;
	static constexpr int CREDITS_OUTRO = 3;
	// The logo's states.
	static constexpr int LOGO_FADEIN = 0;
	static constexpr int LOGO_HOLD = 1;
	static constexpr int LOGO_FADEOUT = 2;
	static constexpr int LOGO_DONE = 3;

	explicit CHudCredits(const char *pszElementName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	void Init() override;
	void Reset() override;
	bool ShouldDraw() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void Paint() override;

	// Starts credits of a kind: CREDITS_LOGO, CREDITS_INTRO or CREDITS_OUTRO.
	void StartCredits(int iKind);
	// The "CreditsMsg" message: one byte, the credits kind.
	void MsgFunc_CreditsMsg(CBitReader &msg);

	const CUtlVector<HudCreditLine_t> &GetLines() const { return m_CreditLines; }
	int GetCreditsKind() const { return m_iCreditsKind; }
	int GetLogoState() const { return m_iLogoState; }
	int GetOutroAlpha() const { return m_iOutroAlpha; }
	bool IsLastLineInPlace() const { return m_bLastOneInPlace; }
	float GetNextWaveTime() const { return m_flNextWaveTime; }

private:
	// Reset, then the lines of the section and the timing of "CreditsParams".
	void PrepareLines(const char *pszSection);
	void PrepareIntroCredits();
	void PrepareOutroCredits();
	void DrawIntroCredits();
	void DrawOutroCredits();
	void DrawLogo();

	HFont m_hTextFont = 0;
	Color m_TextColor;
	CUtlVector<HudCreditLine_t> m_CreditLines;

	float m_flScrollTime = 57.0f;
	float m_flSeparation = 5.0f;
	float m_flFadeInTime = 1.0f;
	float m_flFadeHoldTime = 3.0f;
	float m_flFadeOutTime = 2.0f;
	float m_flNextFadeTime = 2.0f;
	float m_flPauseBetweenWaves = 2.0f;
	float m_flLogoTime = 2.0f;
	float m_flPosX = 2.0f;
	float m_flPosY = 2.0f;
	Color m_clrIntro;

	// The logo's next state change, and the start of the outro's last fade.
	float m_flLogoFadeTime = 0.0f;
	bool m_bLastOneInPlace = false;
	int m_iOutroAlpha = 0;
	int m_iCreditsKind = CREDITS_LOGO;
	int m_iLogoState = LOGO_DONE;
	float m_flNextWaveTime = 0.0f;
};
