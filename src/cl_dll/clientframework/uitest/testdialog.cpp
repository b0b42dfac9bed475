/*
 * A test panel that reports what happens to it as console lines starting with "ui_testdialog:".
 * Messages are printed as they arrive, while focus changes and animated values are checked on each
 * think and printed only when they differ from the last print. StartAnimation creates the
 * controller that OnThink then drives, and sets the start time from which printed animation times
 * count. Children are reported by name, so the text and animation reports leave out unnamed ones.
 */
#include "cl_dll/clientframework/uitest/testdialog.h"

#include "cl_dll/clientframework/uitest/uitestcommandline.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/richtext.h"
#include "qstdlib/strtools.h"

#include <cstdio>

namespace uitestdialog
{
// At most this many bytes of a changed child's text are printed.
constexpr int CHANGED_TEXT_BYTES = 1024;
// Links appended by AppendToRichText are drawn in this colour of the scheme.
constexpr const char *APPENDED_LINK_COLOR = "Orange";
} // namespace uitestdialog

CUiTestDialog::CUiTestDialog(const char *pszName) : qgui::EditablePanel(nullptr, pszName)
{
	SetKeyBoardInputEnabled(true);
	SetMouseInputEnabled(true);
}

CUiTestDialog::~CUiTestDialog() = default;

// Prints the message and its keys on one line before the base class handles it, so the line
// precedes any output that handling causes. A text change from a child called Name would read
// "ui_testdialog: TextChanged panel=Name".
void CUiTestDialog::OnMessage(KeyValues *pParams, HPanel from)
{
	std::string line = std::string("ui_testdialog: ") + pParams->GetName();
	for (KeyValues *pKey = pParams->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
		line += std::string(" ") + pKey->GetName() + "=" + DescribeValue(pKey);
	Msg("%s\n", line.c_str());
	PrintChangedText(pParams);
	qgui::EditablePanel::OnMessage(pParams, from);
}

void CUiTestDialog::PrintChangedText(KeyValues *pParams)
{
	if (Q_stricmp(pParams->GetName(), "TextChanged") != 0)
		return;
	// The sender is only compared by address with the dialog's own children and never
	// dereferenced, so a message from elsewhere prints no text.
	const void *pSender = pParams->GetPointer("panel");
	for (int i = 0; i < GetChildCount(); ++i)
	{
		qgui::Panel *pChild = GetChild(i);
		if (!pChild || pChild != pSender || !pChild->GetName()[0])
			continue;
		char szText[uitestdialog::CHANGED_TEXT_BYTES];
		GetControlString(pChild->GetName(), szText, sizeof(szText), "");
		Msg("ui_testdialog: text %s \"%s\"\n", pChild->GetName(), szText);
		return;
	}
}

void CUiTestDialog::OnThink()
{
	qgui::EditablePanel::OnThink();
	PrintFocusChange();
	// There is no controller until StartAnimation is first called, and until then children are not
	// watched.
	if (m_pController)
	{
		const float flTime = uitest::UiTestEngineTime();
		m_pController->UpdateAnimations(flTime);
		PrintAnimatedChildren(flTime);
	}
}

void CUiTestDialog::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::EditablePanel::ApplySchemeSettings(pScheme);
	// Set after the base class has applied its own settings, so that this background colour is the
	// one that stays.
	SetBgColor(GetSchemeColor("Frame.BgColor", pScheme));
}

bool CUiTestDialog::StartAnimation(const char *pszScript, const char *pszEvent)
{
	// The controller is made once and reused by later calls.
	if (!m_pController)
		m_pController = new qgui::AnimationController(this);
	if (!m_pController->LoadScriptFile(pszScript, true))
	{
		Msg("ui_testdialog: cannot load the animation script %s\n", pszScript);
		return false;
	}
	// The event starts at the engine's time, which every later update is given.
	m_flEventStart = uitest::UiTestEngineTime();
	m_pController->UpdateAnimations(m_flEventStart);
	if (!m_pController->StartAnimationSequence(pszEvent))
	{
		Msg("ui_testdialog: %s has no event \"%s\"\n", pszScript, pszEvent);
		return false;
	}
	// The event's first values are set, and printed, before anything is drawn.
	m_pController->UpdateAnimations(m_flEventStart);
	// Forgetting the old values makes every named child print once at t=0.000, even if the new
	// event has not changed it.
	m_Watched.clear();
	PrintAnimatedChildren(m_flEventStart);
	return true;
}

bool CUiTestDialog::AppendToRichText(const char *pszControl, const char *pszText)
{
	// Null both when no child has the name and when the child is not a rich text.
	qgui::RichText *pRichText = dynamic_cast<qgui::RichText *>(FindChildByName(pszControl));
	if (!pRichText)
		return false;
	// Its scheme's colours first: a rich text's text takes the scheme's colour
	// only while it is a single run, which the appended links end.
	pRichText->ApplySchemeSettingsIfNeeded();
	IQGuiScheme *pScheme = qgui::scheme() ? qgui::scheme()->GetIScheme(pRichText->GetScheme()) : nullptr;
	// Read after the scheme settings are applied, since they can change it. It also serves as the
	// link colour when the scheme is missing or has no such colour.
	const Color textColor = pRichText->GetFgColor();
	const Color linkColor = pScheme ? pScheme->GetColor(uitestdialog::APPENDED_LINK_COLOR, textColor) : textColor;
	pRichText->InsertStringWithUrls(pszText, linkColor, textColor);
	return true;
}

void CUiTestDialog::PrintFocusChange()
{
	IQGuiInput *pInput = qgui::input();
	IQGuiPanel *pPanels = qgui::ipanel();
	if (!pInput || !pPanels)
		return;
	const HPanel focus = pInput->GetFocus();
	// The flag makes the first check print its line even when nothing has the focus.
	if (m_bFocusPrinted && focus == m_hLastFocus)
		return;
	m_bFocusPrinted = true;
	m_hLastFocus = focus;
	Msg("ui_testdialog: focus %s\n", focus ? pPanels->GetName(focus) : "none");
}

void CUiTestDialog::PrintAnimatedChildren(float flTime)
{
	for (int i = 0; i < GetChildCount(); ++i)
	{
		qgui::Panel *pChild = GetChild(i);
		if (!pChild || !pChild->GetName()[0])
			continue;
		int x = 0, y = 0;
		pChild->GetPos(x, y);
		const int nAlpha = pChild->GetAlpha();
		WatchedChild_t *pWatched = nullptr;
		for (WatchedChild_t &watched : m_Watched)
			if (watched.m_strName == pChild->GetName())
				pWatched = &watched;
		// A child that has not moved or faded since its last line prints nothing, so a still
		// dialog stays quiet.
		if (pWatched && pWatched->m_nAlpha == nAlpha && pWatched->m_nX == x && pWatched->m_nY == y)
			continue;
		if (!pWatched)
		{
			// The zeros are placeholders, overwritten just below. The pointer is taken after the
			// insertion, because growing the vector can move its records.
			m_Watched.push_back({pChild->GetName(), 0, 0, 0});
			pWatched = &m_Watched.back();
		}
		pWatched->m_nAlpha = nAlpha;
		pWatched->m_nX = x;
		pWatched->m_nY = y;
		// Times are relative to the event: started at 12.500 and updated at 12.750, it prints
		// t=0.250.
		Msg("ui_testdialog: anim t=%.3f %s alpha=%d x=%d y=%d\n", flTime - m_flEventStart, pChild->GetName(), nAlpha,
			x, y);
	}
}

std::string CUiTestDialog::DescribeValue(KeyValues *pKey)
{
	// Only numbers and colours are formatted here, and 64 bytes hold even four full-width ints
	// with their commas.
	char szText[64];
	switch (pKey->GetValueType())
	{
	case KeyValues::TYPE_NONE:
		return "{...}";
	case KeyValues::TYPE_INT:
		return std::to_string(pKey->GetInt());
	case KeyValues::TYPE_FLOAT:
		std::snprintf(szText, sizeof(szText), "%g", static_cast<double>(pKey->GetFloat()));
		return szText;
	case KeyValues::TYPE_POINTER:
	{
		const void *pPointer = pKey->GetPointer();
		if (!pPointer)
			return "null";
		// The cast gives the address of the Panel part, which is what a panel pointer stored in a
		// message holds.
		if (pPointer == static_cast<qgui::Panel *>(this))
			return GetName();
		for (int i = 0; i < GetChildCount(); ++i)
		{
			qgui::Panel *pChild = GetChild(i);
			if (pChild && pPointer == pChild)
				return pChild->GetName();
		}
		// An unknown pointer gets a fixed word, since its target's type is not known and an
		// address would differ between runs.
		return "pointer";
	}
	case KeyValues::TYPE_COLOR:
	{
		const Color color = pKey->GetColor();
		std::snprintf(szText, sizeof(szText), "%d,%d,%d,%d", color.r(), color.g(), color.b(), color.a());
		return szText;
	}
	default:
		// Texts, wide ones as UTF-8.
		return pKey->GetString();
	}
}
