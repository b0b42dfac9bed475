#include "qgui2/controls/tooltip.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqguisystem.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/textentry.h"

#include <algorithm>
#include <cmath>

namespace qgui
{
SafePanelRef Tooltip::s_SharedWindow;
int Tooltip::s_nTooltipCount = 0;
const Tooltip *Tooltip::s_pSizedFor = nullptr;
HFont Tooltip::s_hSizedFont = 0;
int Tooltip::s_nSizedScreenWide = 0;
HFont Tooltip::s_hWindowFont = 0;

namespace
{
TextEntry *TooltipWindow(const SafePanelRef &ref)
{
	return static_cast<TextEntry *>(ref.Get());
}

// The system service's millisecond clock; 0 while unbound.
int TooltipClockMillis()
{
	IQGuiSystem *pSystem = system();
	return pSystem ? static_cast<int>(pSystem->GetTimeMillis()) : 0;
}

// Lays the multi-line window out at that width; true once it is at least twice as wide as tall.
bool TooltipWidthGivesShape(TextEntry *pWindow, int nWide)
{
	pWindow->SetWide(nWide);
	pWindow->SetToFullHeight();
	int wide = 0, tall = 0;
	pWindow->GetSize(wide, tall);
	return tall <= 0 || static_cast<double>(wide) / tall >= 2.0;
}
} // namespace

Tooltip::Tooltip(Panel *, const char *pszText)
{
	TextEntry *pWindow = TooltipWindow(s_SharedWindow);
	if (!pWindow)
	{
		pWindow = new TextEntry(nullptr, "tooltip");
		if (!pWindow->GetPanelHandle() || !surface())
		{
			// Made while the UI is not bound: a window without a handle could
			// never show, so the tooltips keep their texts and do without one.
			delete pWindow;
			pWindow = nullptr;
		}
		else
		{
			// The window moves from owner to owner: deleting one of them must not take it along.
			pWindow->SetAutoDelete(false);
			s_SharedWindow = pWindow;
			s_pSizedFor = nullptr;
		}
	}
	++s_nTooltipCount;
	if (pWindow)
		pWindow->MakePopup(false, true);
	SetText(pszText);
	if (!pWindow)
		return;
	pWindow->SetEditable(false);
	pWindow->SetMultiline(true);
	pWindow->SetVisible(false);
}

Tooltip::~Tooltip()
{
	if (s_pSizedFor == this)
		s_pSizedFor = nullptr;
	--s_nTooltipCount;
	if (s_nTooltipCount <= 0)
	{
		s_nTooltipCount = 0;
		delete TooltipWindow(s_SharedWindow);
		s_SharedWindow = nullptr;
	}
}

void Tooltip::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	TextEntry *pWindow = TooltipWindow(s_SharedWindow);
	if (!pWindow || !pScheme)
		return;
	s_hWindowFont = pScheme->GetFont("DefaultSmall", pWindow->IsProportional());
	pWindow->SetFont(s_hWindowFont);
}

void Tooltip::SetText(const char *pszText)
{
	if (!pszText)
		pszText = "";
	m_Text.RemoveAll();
	for (const char *pch = pszText; *pch; ++pch)
		m_Text.AddToTail(*pch);
	m_Text.AddToTail('\0');
	if (TextEntry *pWindow = TooltipWindow(s_SharedWindow))
	{
		pWindow->SetText(m_Text.Base());
		s_pSizedFor = nullptr;
	}
}

const char *Tooltip::GetText()
{
	return m_Text.Base();
}

void Tooltip::ResetDelay()
{
	m_nShowTime = TooltipClockMillis() + m_nDelay;
}

void Tooltip::SetTooltipDelay(int nDelayMs)
{
	m_nDelay = nDelayMs;
}

int Tooltip::GetTooltipDelay()
{
	return m_nDelay;
}

void Tooltip::SetTooltipFormatToSingleLine()
{
	m_bSingleLine = true;
	if (s_pSizedFor == this)
		s_pSizedFor = nullptr;
}

void Tooltip::SetTooltipFormatToMultiLine()
{
	m_bSingleLine = false;
	if (s_pSizedFor == this)
		s_pSizedFor = nullptr;
}

void Tooltip::ShowTooltip(Panel *pCurrentPanel)
{
	TextEntry *pWindow = TooltipWindow(s_SharedWindow);
	if (!pWindow)
		return;
	pWindow->SetText(m_Text.Base());
	pWindow->SetParent(pCurrentPanel);
	m_bPending = true;
	PerformShowTooltip();
}

void Tooltip::PerformShowTooltip()
{
	TextEntry *pWindow = TooltipWindow(s_SharedWindow);
	if (!m_bPending || !pWindow || TooltipClockMillis() < m_nShowTime)
		return;
	int screenWide = 0, screenTall = 0;
	if (IQGuiSurface *pSurface = surface())
		pSurface->GetScreenSize(screenWide, screenTall);
	// This runs every frame while the tooltip shows: the window keeps its look
	// and size until what it was sized for changes, as setting the font and
	// sizing lay the whole text out again.
	if (!pWindow->IsVisible() || s_pSizedFor != this || s_nSizedScreenWide != screenWide)
	{
		pWindow->SetVisible(true);
		// A window shown for the first time takes its own scheme now, so that the
		// tooltip's colours and font below are not overwritten by it later.
		pWindow->ApplySchemeSettingsIfNeeded();
		IQGuiSchemeManager *pSchemes = scheme();
		if (IQGuiScheme *pScheme = pSchemes ? pSchemes->GetIScheme(pWindow->GetScheme()) : nullptr)
		{
			pWindow->SetBgColor(pWindow->GetSchemeColorDefault("Tooltip.BgColor", pWindow->GetBgColor(), pScheme));
			pWindow->SetFgColor(pWindow->GetSchemeColorDefault("Tooltip.TextColor", pWindow->GetFgColor(), pScheme));
			pWindow->SetBorder(pScheme->GetBorder("ToolTipBorder"));
			ApplySchemeSettings(pScheme);
		}
	}
	if (s_pSizedFor != this || s_hSizedFont != s_hWindowFont || s_nSizedScreenWide != screenWide)
	{
		SizeTextWindow(pWindow, screenWide);
		s_pSizedFor = this;
		s_hSizedFont = s_hWindowFont;
		s_nSizedScreenWide = screenWide;
	}

	int cx = 0, cy = 0;
	if (IQGuiInput *pInput = input())
		pInput->GetCursorPos(cx, cy);
	int wide = 0, tall = 0;
	pWindow->GetSize(wide, tall);
	if (cx < screenWide - wide)
	{
		const int y = cy + 20;
		if (y < screenTall - tall)
			pWindow->SetPos(cx, y);
		else
			pWindow->SetPos(cx, cy - tall);
	}
	else
	{
		// Too close to the right edge: left of the pointer, and above it near the bottom.
		const int y = cy >= screenTall - tall ? cy - tall - 20 : cy;
		pWindow->SetPos(cx - wide, y);
	}
}

void Tooltip::HideTooltip()
{
	if (TextEntry *pWindow = TooltipWindow(s_SharedWindow))
		pWindow->SetVisible(false);
	m_bPending = false;
}

void Tooltip::SizeTextWindow(TextEntry *pWindow, int nMaxWide)
{
	pWindow->SetMultiline(false);
	pWindow->SetToFullWidth();
	if (m_bSingleLine)
		return;

	int wide = 0, tall = 0;
	pWindow->GetSize(wide, tall);
	const double side = std::sqrt(2.0 * wide * tall);
	pWindow->SetMultiline(true);
	pWindow->SetSize(static_cast<int>(side), 0);
	pWindow->SetToFullHeight();
	pWindow->GetSize(wide, tall);

	// A short text that merely wraps once reads better on one line.
	if (wide < 100 && pWindow->GetLineCount() == 2)
	{
		pWindow->SetMultiline(false);
		pWindow->SetToFullWidth();
		return;
	}
	if (tall <= 0 || static_cast<double>(wide) / tall >= 2.0)
		return;
	// The narrowest width beyond the first box that is at least twice as wide
	// as tall, found by halving the range rather than growing a pixel at a
	// time: a wider box never has more lines, so the shape, once reached,
	// holds for every wider width and the result is the same. The width stops
	// at the screen's, so a text of many short lines that could never reach
	// the shape ends as wide as the screen.
	int nTooNarrow = wide;
	int nWideEnough = std::max(wide, nMaxWide);
	if (nWideEnough == nTooNarrow || !TooltipWidthGivesShape(pWindow, nWideEnough))
		return;
	while (nWideEnough - nTooNarrow > 1)
	{
		const int nMiddle = nTooNarrow + (nWideEnough - nTooNarrow) / 2;
		if (TooltipWidthGivesShape(pWindow, nMiddle))
			nWideEnough = nMiddle;
		else
			nTooNarrow = nMiddle;
	}
	TooltipWidthGivesShape(pWindow, nWideEnough);
}
} // namespace qgui
