// CBaseHudChatInputLine: the chat element's input line, a prompt label
// ("Say :" or "Say (TEAM) :") and the entry the message is typed into. It
// takes no mouse input; its key focus is the entry.
#pragma once

#include "qgui2/controls/panel.h"

#include <cstddef>

class CBaseHudChat;
class CBaseHudChatEntry;

namespace qgui
{
class Label;
}

class CBaseHudChatInputLine : public qgui::Panel
{
public:
	CBaseHudChatInputLine(CBaseHudChat *pParent, const char *pszName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// The prompt at its content width, the entry after a 2-pixel gap filling the rest.
	void PerformLayout() override;
	HPanel GetCurrentKeyFocus() override;

	void SetPrompt(const char *pszPrompt);
	void ClearEntry();
	// The typed text, at most the entry's characters; nBufferSizeBytes counts bytes.
	void GetMessageText(wchar_t *pwszBuffer, int nBufferSizeBytes);
	CBaseHudChatEntry *GetInputPanel() { return m_pInput; }
	qgui::Label *GetPrompt() { return m_pPrompt; }

private:
	qgui::Label *m_pPrompt;
	CBaseHudChatEntry *m_pInput;
};
