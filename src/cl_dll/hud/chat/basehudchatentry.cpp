/*
 * Takes the keys that end a message away from normal text editing and hands them to the chat
 * element, which reads the text back through the input line. The chat element is not owned here;
 * when it is null, Enter and Escape do nothing.
 */
#include "cl_dll/hud/chat/basehudchatentry.h"

#include "cl_dll/hud/chat/basehudchat.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

CBaseHudChatEntry::CBaseHudChatEntry(qgui::Panel *pParent, const char *pszName, CBaseHudChat *pChat)
	: qgui::TextEntry(pParent, pszName), m_pHudChat(pChat)
{
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CBaseHudChatEntry", "TextEntry");
		qgui::RegisterPanelAnimationMap("CBaseHudChatEntry", "TextEntry");
		return true;
	}();
	(void)s_bRegistered;
	// Send sizes its buffers from the same constant, so the two limits move together.
	SetMaxChars(MAX_CHAT_INPUT);
}

qgui::PanelMessageMap *CBaseHudChatEntry::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CBaseHudChatEntry");
	return s_pMap;
}

qgui::PanelAnimationMap *CBaseHudChatEntry::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CBaseHudChatEntry");
	return s_pMap;
}

void CBaseHudChatEntry::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::TextEntry::ApplySchemeSettings(pScheme);
	// Comes after the base class, so a border set there doesn't stay.
	SetBorder(nullptr);
}

void CBaseHudChatEntry::OnKeyCodeTyped(KeyCode_t code)
{
	switch (code)
	{
	case KEY_PAD_ENTER:
	case KEY_ENTER:
		if (m_pHudChat)
		{
			// Send reads the text and clears it, so the message goes out before the input line is
			// hidden.
			m_pHudChat->Send();
			m_pHudChat->CloseChatInput();
		}
		return;
	case KEY_ESCAPE:
		if (m_pHudChat)
			m_pHudChat->CloseChatInput();
		return;
	case KEY_TAB:
		return;
	default:
		qgui::TextEntry::OnKeyCodeTyped(code);
		return;
	}
}
