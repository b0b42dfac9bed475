/*
 * Draws a fraction as a row of whole segments and turns elapsed time into a localized time-left
 * text. The value arrives by a direct call, by message, or as a percentage in a dialog variable
 * whose name the resource data supplies; these routes end in SetProgress, which repaints, while
 * ApplySettings writes the fraction itself. Painting and GetFilledSegmentCount derive the segments
 * afresh from the panel's width, so no segment count is stored. ConstructTimeRemainingString is
 * static and uses none of a bar's state.
 */
#include "qgui2/controls/progressbar.h"

#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qgui
{
namespace progressbarimpl
{
constexpr std::size_t PROGRESS_BAR_DESCRIPTION_SIZE = 1024;
constexpr std::size_t PROGRESS_BAR_TOKEN_SIZE = 64;
constexpr std::size_t PROGRESS_BAR_NUMBER_CHARS = 32;
// Above this many seconds the estimate no longer fits an int; it is cut here.
constexpr float PROGRESS_BAR_MAX_SECONDS = 2.0e9f;

// The caller owns the copy and releases it with FreeProgressBarString; the text must not be null.
char *CopyProgressBarString(const char *pszText)
{
	const std::size_t nLength = std::strlen(pszText);
	char *pszCopy = new char[nLength + 1];
	std::memcpy(pszCopy, pszText, nLength + 1);
	return pszCopy;
}

// Nulls the caller's pointer as well, because a null m_pszDialogVar is how the bar knows that it
// follows no variable.
void FreeProgressBarString(char *&pszText)
{
	delete[] pszText;
	pszText = nullptr;
}

void FormatProgressBarNumber(IQGuiLocalize *pLocalize, int nValue, wchar_t *pwszOut, std::size_t nBufferSize)
{
	char szNumber[PROGRESS_BAR_NUMBER_CHARS];
	std::snprintf(szNumber, sizeof(szNumber), "%d", nValue);
	pLocalize->ConvertANSIToUnicode(szNumber, pwszOut, nBufferSize);
}
} // namespace progressbarimpl

ProgressBar::ProgressBar(Panel *pParent, const char *pszName) : Panel(pParent, pszName)
{
	// The lambda runs once, at the first bar's construction, so the shared map gets each entry a
	// single time however many bars are made.
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("ProgressBar", "Panel");
		pMap->m_Entries.push_back(PanelMessage("SetProgress", &ProgressBar::SetProgress, "progress"));
		// Without a parameter name the handler receives the whole message as its KeyValues.
		pMap->m_Entries.push_back(PanelMessage("DialogVariables", &ProgressBar::OnDialogVariablesChanged));
		RegisterPanelAnimationMap("ProgressBar", "Panel");
		return true;
	}();
	(void)s_bRegistered;
}

ProgressBar::~ProgressBar()
{
	progressbarimpl::FreeProgressBarString(m_pszDialogVar);
}

PanelMessageMap *ProgressBar::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("ProgressBar");
	return s_pMap;
}

PanelAnimationMap *ProgressBar::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("ProgressBar");
	return s_pMap;
}

void ProgressBar::SetProgress(float flProgress)
{
	// Compared before clamping: 1.5 on a full bar passes this test, becomes 1 and repaints once
	// more.
	if (flProgress == m_flProgress)
		return;
	if (flProgress < 0.0f)
		flProgress = 0.0f;
	else if (flProgress > 1.0f)
		flProgress = 1.0f;
	m_flProgress = flProgress;
	Repaint();
}

void ProgressBar::SetSegmentInfo(int gap, int width)
{
	m_nSegmentGap = gap;
	m_nSegmentWide = width;
}

void ProgressBar::SetBarInset(int inset)
{
	m_nBarInset = inset;
}

int ProgressBar::GetBarInset()
{
	return m_nBarInset;
}

// Whole steps that fit, times the fraction: a width of 120 with gap 4 and segment 8 gives 10
// steps, so a progress of 0.25 answers 2.5. Painting truncates that to 2.
float ProgressBar::GetFilledSegmentCount()
{
	const int nStep = m_nSegmentGap + m_nSegmentWide;
	if (nStep <= 0)
		return 0.0f;
	return static_cast<float>(GetWide() / nStep) * m_flProgress;
}

void ProgressBar::OnDialogVariablesChanged(KeyValues *pVariables)
{
	if (!m_pszDialogVar || !pVariables)
		return;
	// The default of -1 marks a message without this variable, which leaves the bar alone, as a
	// negative percentage does; 45 becomes 0.45.
	const int nPercent = pVariables->GetInt(m_pszDialogVar, -1);
	if (nPercent >= 0)
		SetProgress(static_cast<float>(nPercent) * 0.01f);
}

void ProgressBar::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Panel::ApplySchemeSettings(pScheme);
	SetFgColor(GetSchemeColor("ProgressBar.FgColor", pScheme));
	SetBgColor(GetSchemeColor("ProgressBar.BgColor", pScheme));
	SetBorder(pScheme->GetBorder("ButtonDepressedBorder"));
}

void ProgressBar::ApplySettings(KeyValues *pInResourceData)
{
	if (!pInResourceData)
		return;
	m_flProgress = pInResourceData->GetFloat("progress", 0.0f);
	const char *pszVariable = pInResourceData->GetString("variable", "");
	if (pszVariable[0])
	{
		progressbarimpl::FreeProgressBarString(m_pszDialogVar);
		m_pszDialogVar = progressbarimpl::CopyProgressBarString(pszVariable);
	}
	Panel::ApplySettings(pInResourceData);
}

void ProgressBar::GetSettings(KeyValues *pOutResourceData)
{
	Panel::GetSettings(pOutResourceData);
	pOutResourceData->SetFloat("progress", m_flProgress);
	if (m_pszDialogVar)
		pOutResourceData->SetString("variable", m_pszDialogVar);
}

const char *ProgressBar::GetDescription()
{
	static char s_szDescription[progressbarimpl::PROGRESS_BAR_DESCRIPTION_SIZE];
	std::snprintf(s_szDescription, sizeof(s_szDescription), "%s, string progress, string variable",
				  Panel::GetDescription());
	return s_szDescription;
}

void ProgressBar::PaintBackground()
{
	const int wide = GetWide();
	const int tall = GetTall();
	surface()->DrawSetColor(GetBgColor());
	surface()->DrawFilledRect(0, 0, wide, tall);

	const int nStep = m_nSegmentGap + m_nSegmentWide;
	// A step of zero would divide by zero below; then only the background is drawn.
	if (nStep <= 0)
		return;
	const int nSegments = static_cast<int>(static_cast<float>(wide / nStep) * m_flProgress);
	if (nSegments < 1)
		return;
	surface()->DrawSetColor(GetFgColor());
	for (int i = 0; i < nSegments; ++i)
	{
		// The gap comes first: with gap 4 and width 8, segment 0 covers 4 to 12 and segment 1
		// covers 16 to 24.
		const int x = i * nStep;
		surface()->DrawFilledRect(x + m_nSegmentGap, m_nBarInset, x + m_nSegmentGap + m_nSegmentWide,
								  tall - m_nBarInset);
	}
}

// Assumes the rest goes at the average speed so far: 30 seconds for 0.25 of the work gives 30 /
// 0.25 - 30 = 90 seconds, shown as 1 minute and 30 seconds.
bool ProgressBar::ConstructTimeRemainingString(wchar_t *pwszOutput, std::size_t nBufferSize, float flStartTime,
											   float flCurrentTime, float flCurrentProgress,
											   float flLastProgressUpdateTime, bool bAddRemainingSuffix)
{
	// The estimate runs from the last update only: the time since then does not
	// change what is left.
	(void)flCurrentTime;
	IQGuiLocalize *pLocalize = localize();
	// The negated comparison also turns away a NaN progress, and zero never reaches the division.
	if (!pwszOutput || nBufferSize < sizeof(wchar_t) || !pLocalize || !(flCurrentProgress > 0.0f))
		return false;
	const float flElapsed = flLastProgressUpdateTime - flStartTime;
	const float flEstimate = flElapsed / flCurrentProgress - flElapsed;
	if (!std::isfinite(flEstimate))
		return false;
	// Clamped before the cast, since a float outside int's range has no defined conversion.
	int nSeconds = static_cast<int>(std::fmax(std::fmin(flEstimate, progressbarimpl::PROGRESS_BAR_MAX_SECONDS),
											  -progressbarimpl::PROGRESS_BAR_MAX_SECONDS));
	// A remainder such as 0.4 seconds is shown as 1 second rather than as nothing left.
	if (nSeconds == 0 && flEstimate > 0.0f)
		nSeconds = 1;
	int nMinutes = 0;
	if (nSeconds >= 60)
	{
		nMinutes = nSeconds / 60;
		nSeconds %= 60;
	}

	wchar_t wszMinutes[progressbarimpl::PROGRESS_BAR_NUMBER_CHARS];
	wchar_t wszSeconds[progressbarimpl::PROGRESS_BAR_NUMBER_CHARS];
	progressbarimpl::FormatProgressBarNumber(pLocalize, nMinutes, wszMinutes, sizeof(wszMinutes));
	progressbarimpl::FormatProgressBarNumber(pLocalize, nSeconds, wszSeconds, sizeof(wszSeconds));

	const char *pszToken = nullptr;
	if (nMinutes < 1)
	{
		// Reached by an estimate of zero and by negative ones, as a progress above 1 gives.
		if (nSeconds < 1)
			return false;
		pszToken = nSeconds == 1 ? "#qgui_TimeLeftSecond" : "#qgui_TimeLeftSeconds";
	}
	else if (nMinutes == 1)
		pszToken = nSeconds == 1 ? "#qgui_TimeLeftMinuteSecond" : "#qgui_TimeLeftMinuteSeconds";
	else
		pszToken = nSeconds == 1 ? "#qgui_TimeLeftMinutesSecond" : "#qgui_TimeLeftMinutesSeconds";

	char szToken[progressbarimpl::PROGRESS_BAR_TOKEN_SIZE];
	std::snprintf(szToken, sizeof(szToken), "%s%s", pszToken, bAddRemainingSuffix ? "Remaining" : "");

	// An unknown token shows its own name rather than nothing.
	wchar_t wszTokenName[progressbarimpl::PROGRESS_BAR_TOKEN_SIZE];
	const wchar_t *pwszFormat = pLocalize->Find(szToken);
	if (!pwszFormat)
	{
		pLocalize->ConvertANSIToUnicode(szToken, wszTokenName, sizeof(wszTokenName));
		pwszFormat = wszTokenName;
	}
	if (nMinutes < 1)
		pLocalize->ConstructString(pwszOutput, nBufferSize, pwszFormat, 1, wszSeconds);
	else
		pLocalize->ConstructString(pwszOutput, nBufferSize, pwszFormat, 2, wszMinutes, wszSeconds);
	return true;
}
} // namespace qgui
