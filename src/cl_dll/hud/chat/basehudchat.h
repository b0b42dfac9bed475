// CBaseHudChat: the chat element's mechanism. It shows the last few chat and
// text lines near the bottom of its panel, each flashing when it arrives and
// fading out before it is hidden, and an input line for a message that goes
// out as a "say" or "say_team" console command.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "ostrum1/convar/convar.h"
#include "qgui2/controls/editablepanel.h"

class CBaseHudChatInputLine;
class CBaseHudChatLine;
class CBitReader;

// Seconds a chat line stays.
extern ConVar hud_saytext_time;

class CBaseHudChat : public CHudElement, public qgui::EditablePanel
{
public:
	static constexpr int CHAT_INTERFACE_LINES = 6;
	// The longest text one Printf formats, terminator included.
	static constexpr int MAX_CHAT_TEXT = 4096;

	explicit CBaseHudChat(const char *pszElementName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	virtual void CreateChatInputLine();
	virtual void CreateChatLines();
	// Pixels the lines keep free above the bottom for the input line.
	virtual int GetChatInputOffset();

	// The input line and the lines, both hidden.
	void Init() override;
	void Reset() override;
	void LevelShutdown() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// Expires, sorts, colours and stacks the lines, the newest lowest.
	void OnTick() override;
	void Paint() override;

	// Prints a text line (the format through the HUD's text-message lookup);
	// nothing in a game for one client.
	void Printf(const char *pszFormat, ...);
	// 1 says to all, any other value to the own team.
	void StartMessageMode(int iMessageModeType);
	void StopMessageMode();
	// The typed message as a "say"/"say_team" command, then the entry cleared.
	void Send();
	// The input line hidden and keyboard input off; the lines stay.
	void CloseChatInput();
	// Reader of "SayText": the speaker's client index (unused) and the text.
	void MsgFunc_SayText(CBitReader &msg);

	int GetMessageMode() const { return m_nMessageMode; }
	int GetVisibleHeight() const { return m_iVisibleHeight; }
	int GetFontHeight() const { return m_iFontHeight; }
	CBaseHudChatInputLine *GetChatInput() { return m_pChatInput; }
	CBaseHudChatLine *GetChatLine(int i) { return m_ChatLines[i]; }

private:
	// One text already formatted, broken at newlines and at the lines' width.
	void PrintText(const char *pszText);
	// Fills a hidden line (the oldest visible one when all show) with one text.
	void AddChatLine(const char *pszText, int nLength);
	// Where a text of that length wider than the lines breaks; 0 when it fits.
	int FindLineBreak(const char *pszText, int nLength);

	CBaseHudChatInputLine *m_pChatInput = nullptr;
	CBaseHudChatLine *m_ChatLines[CHAT_INTERFACE_LINES] = {};
	int m_iFontHeight = 0;
	int m_nMessageMode = 0;
	int m_iVisibleHeight = 0;
};
