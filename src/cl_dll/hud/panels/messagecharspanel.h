// CMessageCharsPanel: the message-characters service's transparent full-screen
// panel. It keeps up to 1,024 short texts, each with its place, colour, font
// and removal time, draws them all in every paint and then removes those whose
// time has come; it shows while it holds any.
#pragma once

#include "cl_dll/hud/panels/screenpanelsetup.h"
#include "interfaces/qguihandles.h"
#include "qgui2/controls/panel.h"

#include <memory>

class CMessageCharsPanel : public qgui::Panel
{
public:
	static constexpr int MAX_MESSAGES = 1024;
	// How often the panel checks whether to show, in milliseconds.
	static constexpr int TICK_INTERVAL_MS = 100;

	explicit CMessageCharsPanel(HPanel parent);

	static const char *GetPanelClassName() { return "CMessageCharsPanel"; }
	static const char *GetPanelBaseClassName() { return "Panel"; }

	qgui::PanelMessageMap *GetMessageMap() override { return ScreenPanelMessageMap<CMessageCharsPanel>(); }
	qgui::PanelAnimationMap *GetAnimMap() override { return ScreenPanelAnimationMap<CMessageCharsPanel>(); }
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnTick() override;
	void Paint() override;

	// Keeps the text (the panel's font when the font is null) until the client
	// time reaches now + flTime; a time of 0 keeps it for one paint. Returns x
	// plus the text's width, or x when every record is in use.
	int AddText(float flTime, HFont font, int x, int y, int r, int g, int b, int a, const char *pszText,
				int nMessageID);
	// Every message of the id is drawn once more, then removed.
	void RemoveStringsByID(int nMessageID);
	// The text's width in the font (the panel's font when null) and the font's height.
	void GetTextSize(HFont font, const char *pszText, int &wide, int &tall);
	// Forgets every message and hides the panel.
	void Clear();

	HFont GetDefaultFont() const { return m_hFont; }
	int ActiveMessageCount() const;
	int FreeMessageCount() const;

private:
	struct MessageRecord_t
	{
		MessageRecord_t *m_pNext = nullptr;
		int m_nX = 0;
		int m_nY = 0;
		unsigned char m_r = 0, m_g = 0, m_b = 0, m_a = 0;
		std::unique_ptr<char[]> m_pszText;
		HFont m_hFont = 0;
		float m_flDieTime = 0.0f;
		int m_nMessageID = 0;
	};

	// Every record back on the free list, in array order; the active list empty.
	void FreeAllRecords();

	HFont m_hFont = 0;
	MessageRecord_t m_Records[MAX_MESSAGES];
	MessageRecord_t *m_pActive = nullptr;
	MessageRecord_t *m_pFree = nullptr;
};
