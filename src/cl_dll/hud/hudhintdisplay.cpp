/*
 * Turns a hint token into labels and sizes the panel around them. The message reader hands the
 * token to SetHintText, which finds the localised text, cuts it at the percent signs, makes one
 * label for each piece and calls LayoutLabels. The reader then starts the show or the hide
 * animation according to the answer. The element owns its labels through m_Labels and deletes them
 * before each rebuild, on Reset and on destruction.
 */
#include "cl_dll/hud/hudhintdisplay.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/hud/hudtestelements.h"
#include "interfaces/iqgameuiservices.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <string>

namespace hudhintdisplay
{
// The longest command name looked up among the key bindings, terminator included.
constexpr int HINT_COMMAND_SIZE = 64;

// Without a client mode or an animation controller the event is dropped.
void StartHintAnimation(const char *pszEvent)
{
	qgui::AnimationController *pController = g_pClientMode ? g_pClientMode->GetViewportAnimationController() : nullptr;
	if (pController)
		pController->StartAnimationSequence(pszEvent);
}

// The key bound to the command, in upper case; "< NOT BOUND >" when none is.
std::string BoundKeyText(const std::wstring &command)
{
	// Zeroed, so that it is a terminated string even when there is no localiser to fill it.
	char szCommand[HINT_COMMAND_SIZE] = {};
	if (IQGuiLocalize *pLocalize = qgui::localize())
		pLocalize->ConvertUnicodeToANSI(command.c_str(), szCommand, sizeof(szCommand));
	// Bindings are looked up without the leading plus: "+use" is searched as "use".
	const char *pszLookup = szCommand[0] == '+' ? szCommand + 1 : szCommand;
	const char *pszKey = g_pGameUIFuncs ? g_pGameUIFuncs->Key_NameForBinding(pszLookup) : nullptr;
	std::string text = pszKey ? pszKey : "< not bound >";
	// The cast to unsigned char matters: toupper is undefined for negative values other than EOF.
	for (char &ch : text)
		ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
	return text;
}

CHudTestElementMaker s_HintDisplayTestMaker("CHudHintDisplay",
											[]() -> CHudElement * { return new CHudHintDisplay("CHudHintDisplay"); });
} // namespace hudhintdisplay

CHudHintDisplay::CHudHintDisplay(const char *pszElementName)
	: qgui::Panel(nullptr, "HudHintDisplay"), CHudElement(pszElementName)
{
	// Registered once for the class. Each member added here ties a layout script name to a float
	// of the panel, with "8" as its default.
	static const bool s_bRegistered = [] {
		using Self = CHudHintDisplay;
		qgui::RegisterPanelMessageMap("CHudHintDisplay", "Panel");
		qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("CHudHintDisplay", "Panel");
		qgui::AddPanelAnimationMember<&Self::m_iTextX>(pMap, "text_xpos", "m_iTextX", "proportional_float", "8");
		qgui::AddPanelAnimationMember<&Self::m_iTextY>(pMap, "text_ypos", "m_iTextY", "proportional_float", "8");
		qgui::AddPanelAnimationMember<&Self::m_iTextGapX>(pMap, "text_xgap", "m_iTextGapX", "proportional_float",
														  "8");
		qgui::AddPanelAnimationMember<&Self::m_iTextGapY>(pMap, "text_ygap", "m_iTextGapY", "proportional_float",
														  "8");
		return true;
	}();
	(void)s_bRegistered;
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	// Starts hidden and transparent; the first hint message with a text makes it visible.
	SetVisible(false);
	SetAlpha(0);
}

CHudHintDisplay::~CHudHintDisplay()
{
	// Runs before the base destructors, while the labels' parent panel is still whole.
	DeleteLabels();
}

qgui::PanelMessageMap *CHudHintDisplay::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudHintDisplay");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudHintDisplay::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudHintDisplay");
	return s_pMap;
}

void CHudHintDisplay::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	m_hSmallFont = pScheme->GetFont("HudHintTextSmall", true);
	m_hLargeFont = pScheme->GetFont("HudHintTextLarge", true);
}

// Drops the labels and the token, and makes the panel transparent without changing its visible
// flag.
void CHudHintDisplay::Reset()
{
	SetHintText(nullptr);
	SetAlpha(0);
}

void CHudHintDisplay::OnThink()
{
	const Color clrText = GetFgColor();
	for (qgui::Label *pLabel : m_Labels)
		pLabel->SetFgColor(clrText);
}

// Emptying the list after the deletes matters, as OnThink and LayoutLabels follow each pointer in
// it.
void CHudHintDisplay::DeleteLabels()
{
	for (qgui::Label *pLabel : m_Labels)
		delete pLabel;
	m_Labels.RemoveAll();
}

bool CHudHintDisplay::SetHintText(const char *pszToken)
{
	// The old labels go before the lookup, so a token without text leaves none behind.
	DeleteLabels();
	if (!pszToken)
	{
		m_szHintToken[0] = '\0';
		return false;
	}
	Q_strncpy(m_szHintToken, pszToken, sizeof(m_szHintToken));
	IQGuiLocalize *pLocalize = qgui::localize();
	const wchar_t *pwszText = pLocalize ? pLocalize->Find(m_szHintToken) : nullptr;
	if (!pwszText || !*pwszText)
		return false;

	// The scheme's fonts before the first frame applies them.
	ApplySchemeSettingsIfNeeded();
	const Color clrText = GetFgColor();
	const wchar_t *pwsz = pwszText;
	// "Press %+use% to open" gives "Press ", the key bound to "+use", and " to open". Each pass
	// consumes at least one character, be it text or a percent sign, so the loop ends even on a
	// lone sign at the end of the text.
	while (*pwsz)
	{
		const bool bCommand = *pwsz == L'%';
		const wchar_t *pwszStart = bCommand ? pwsz + 1 : pwsz;
		// Without a further sign the piece runs to the end of the text, so an unclosed command is
		// still looked up.
		const wchar_t *pwszEnd = std::wcschr(pwszStart, L'%');
		if (!pwszEnd)
			pwszEnd = pwszStart + std::wcslen(pwszStart);
		const std::wstring piece(pwszStart, pwszEnd);
		// A command's closing sign goes with it; a text piece stops before the next command.
		pwsz = bCommand && *pwszEnd ? pwszEnd + 1 : pwszEnd;

		auto *pLabel = new qgui::Label(this, nullptr, L"");
		if (bCommand)
		{
			pLabel->SetFont(m_hLargeFont);
			pLabel->SetText(hudhintdisplay::BoundKeyText(piece).c_str());
		}
		else
		{
			pLabel->SetFont(m_hSmallFont);
			pLabel->SetText(piece.c_str());
		}
		pLabel->SetPaintBackgroundEnabled(false);
		pLabel->SetPaintBorderEnabled(false);
		// Needs the font and text set above; LayoutLabels reads the resulting size.
		pLabel->SizeToContents();
		pLabel->SetContentAlignment(qgui::CONTENT_WEST);
		pLabel->SetFgColor(clrText);
		m_Labels.AddToTail(pLabel);
	}
	LayoutLabels();
	return true;
}

void CHudHintDisplay::LayoutLabels()
{
	// Column widths come first, because the second column starts after the widest label of the
	// first. Even indices form the first column and odd ones the second, whatever kind of piece
	// they hold.
	int nFirstColumnWide = 0;
	int nSecondColumnWide = 0;
	for (int i = 0; i < m_Labels.Count(); ++i)
	{
		int nWide = 0, nTall = 0;
		m_Labels[i]->GetSize(nWide, nTall);
		int &nColumnWide = (i % 2 == 0) ? nFirstColumnWide : nSecondColumnWide;
		nColumnWide = std::max(nColumnWide, nWide);
	}
	IQGuiSurface *pSurface = qgui::surface();
	const int nLargeTall = pSurface ? pSurface->GetFontTall(m_hLargeFont) : 0;
	const int nSmallTall = pSurface ? pSurface->GetFontTall(m_hSmallFont) : 0;
	const int x1 = static_cast<int>(m_iTextX);
	const int x2 = x1 + nFirstColumnWide + static_cast<int>(m_iTextGapX);
	// Centres small text in the second column against a large key name in the first: heights of 30
	// and 18 give a drop of 6.
	const int nRowDrop = (nLargeTall - nSmallTall) / 2;
	int y = static_cast<int>(m_iTextY);
	for (int i = 0; i < m_Labels.Count(); ++i)
	{
		// Two labels share a row, so y moves on only after the second.
		if (i % 2 == 0)
		{
			m_Labels[i]->SetPos(x1, y);
			continue;
		}
		m_Labels[i]->SetPos(x2, y + nRowDrop);
		y += nLargeTall + static_cast<int>(m_iTextGapY);
	}

	// The left margin is repeated on the right: with margin and gap 8 and columns 60 and 100, x2
	// is 76 and the width 184.
	const int nNewWide = x2 + nSecondColumnWide + static_cast<int>(m_iTextX);
	const int nNewTall = y;
	int x = 0, yPanel = 0, nOldWide = 0, nOldTall = 0;
	// An aligned panel keeps its right or bottom edge while its size changes: from x 400 and width
	// 200 to width 184, x becomes 416 and the right edge stays at 600.
	GetBounds(x, yPanel, nOldWide, nOldTall);
	if (IsRightAligned())
		x += nOldWide - nNewWide;
	if (IsBottomAligned())
		yPanel += nOldTall - nNewTall;
	SetBounds(x, yPanel, nNewWide, nNewTall);
}

void CHudHintDisplay::MsgFunc_HintText(CBitReader &msg)
{
	// A message without its count byte, or with a count other than 1, leaves the current hint as
	// it is.
	const unsigned int uStrings = msg.ReadUInt8();
	if (msg.IsOverflowed())
		return;
	if (uStrings != 1)
	{
		DevMsg("CHudHintDisplay::MsgFunc_HintText: string count != 1.\n");
		return;
	}
	char szToken[HINT_TOKEN_SIZE];
	msg.ReadString(szToken, sizeof(szToken));
	if (SetHintText(szToken))
	{
		SetVisible(true);
		hudhintdisplay::StartHintAnimation("HintMessageShow");
	}
	else
	{
		// By now SetHintText has already deleted the old labels.
		hudhintdisplay::StartHintAnimation("HintMessageHide");
	}
}
