/*
 * Lays a prompt and a text entry side by side and passes text between the entry and the chat
 * element. Both are children made in the constructor, so the other methods use them unchecked. The
 * chat element sets the prompt and clears the entry when typing starts, and fetches the text when
 * it is sent.
 */
#include "cl_dll/hud/chat/basehudchatinputline.h"

#include "cl_dll/hud/chat/basehudchat.h"
#include "cl_dll/hud/chat/basehudchatentry.h"
#include "interfaces/iqguischeme.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

namespace basehudchatinputline
{
// Pixels between the prompt and the entry, and the prompt's text inset.
constexpr int PROMPT_GAP = 2;
constexpr int PROMPT_INSET = 2;
} // namespace basehudchatinputline

CBaseHudChatInputLine::CBaseHudChatInputLine(CBaseHudChat *pParent, const char *pszName)
	: qgui::Panel(pParent, pszName)
{
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CBaseHudChatInputLine", "Panel");
		qgui::RegisterPanelAnimationMap("CBaseHudChatInputLine", "Panel");
		return true;
	}();
	(void)s_bRegistered;
	SetMouseInputEnabled(false);
	m_pPrompt = new qgui::Label(this, "ChatInputPrompt", "Enter text:");
	// The entry gets the chat element itself, since its keys call Send and CloseChatInput there.
	m_pInput = new CBaseHudChatEntry(this, "ChatInput", pParent);
}

qgui::PanelMessageMap *CBaseHudChatInputLine::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CBaseHudChatInputLine");
	return s_pMap;
}

qgui::PanelAnimationMap *CBaseHudChatInputLine::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CBaseHudChatInputLine");
	return s_pMap;
}

void CBaseHudChatInputLine::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	const HFont hFont = pScheme->GetFont("Trebuchet18");
	m_pPrompt->SetFont(hFont);
	m_pInput->SetFont(hFont);
	SetPaintBackgroundEnabled(false);
	m_pPrompt->SetPaintBackgroundEnabled(false);
	m_pPrompt->SetContentAlignment(qgui::CONTENT_WEST);
	m_pPrompt->SetTextInset(basehudchatinputline::PROMPT_INSET, 0);
	// The entry takes this line's own colours, so the base class has to apply the scheme first.
	m_pInput->SetFgColor(GetFgColor());
	m_pInput->SetBgColor(GetBgColor());
}

void CBaseHudChatInputLine::PerformLayout()
{
	int nWide = 0, nTall = 0;
	GetSize(nWide, nTall);
	int nPromptWide = 0, nPromptTall = 0;
	m_pPrompt->GetContentSize(nPromptWide, nPromptTall);
	m_pPrompt->SetBounds(0, 0, nPromptWide, nTall);
	const int x = nPromptWide + basehudchatinputline::PROMPT_GAP;
	m_pInput->SetBounds(x, 0, nWide - x, nTall);
}

HPanel CBaseHudChatInputLine::GetCurrentKeyFocus()
{
	// Focus given to the line ends up in the entry, where the typing happens.
	return m_pInput->GetPanelHandle();
}

void CBaseHudChatInputLine::SetPrompt(const char *pszPrompt)
{
	m_pPrompt->SetText(pszPrompt);
	// The entry starts where the prompt ends, so a prompt of another width needs a new layout.
	InvalidateLayout();
}

void CBaseHudChatInputLine::ClearEntry()
{
	m_pInput->SetText(L"");
}

void CBaseHudChatInputLine::GetMessageText(wchar_t *pwszBuffer, int nBufferSizeBytes)
{
	m_pInput->GetText(pwszBuffer, nBufferSizeBytes);
}
