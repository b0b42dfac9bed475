// CBaseHudChatEntry: the text entry of the chat input line. Enter sends the
// typed message through its chat element and closes the input line, Escape
// only closes it, Tab is swallowed; every other key edits the text.
#pragma once

#include "qgui2/controls/textentry.h"

class CBaseHudChat;

class CBaseHudChatEntry : public qgui::TextEntry
{
public:
	// The longest message typed, in characters.
	static constexpr int MAX_CHAT_INPUT = 127;

	CBaseHudChatEntry(qgui::Panel *pParent, const char *pszName, CBaseHudChat *pChat);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnKeyCodeTyped(KeyCode_t code) override;

private:
	CBaseHudChat *m_pHudChat;
};
