// CTextMessagePanel: the text-message service's full-screen panel. It queues up
// to 2,048 commands a frame (pen moves, coloured characters, font changes),
// replays them in its next paint in the order they came, then forgets them; it
// shows while it holds any.
#pragma once

#include "cl_dll/hud/panels/itextmessage.h"
#include "cl_dll/hud/panels/screenpanelsetup.h"
#include "interfaces/qguihandles.h"
#include "qgui2/controls/panel.h"

class CTextMessagePanel : public qgui::Panel
{
public:
	static constexpr int MAX_QUEUED_ITEMS = 2048;
	// How often the panel checks whether to show, in milliseconds.
	static constexpr int TICK_INTERVAL_MS = 100;

	explicit CTextMessagePanel(HPanel parent);

	static const char *GetPanelClassName() { return "CTextMessagePanel"; }
	static const char *GetPanelBaseClassName() { return "Panel"; }

	qgui::PanelMessageMap *GetMessageMap() override { return ScreenPanelMessageMap<CTextMessagePanel>(); }
	qgui::PanelAnimationMap *GetAnimMap() override { return ScreenPanelAnimationMap<CTextMessagePanel>(); }
	void OnTick() override;
	void Paint() override;

	void SetPosition(int x, int y);
	void AddChar(int r, int g, int b, int a, wchar_t ch);
	void GetTextLength(int &wide, int &tall, const char *pszText);
	int GetFontInfo(TextMessageCharSpacing *pSpacings, HFont font);
	void SetFont(HFont font);
	void SetDefaultFont() { SetFont(m_hDefaultFont); }

	HFont GetCurrentFont() const { return m_hCurrentFont; }
	int QueuedItemCount() const;

private:
	enum QueueItemKind_t
	{
		QUEUE_SET_POSITION = 1,
		QUEUE_CHARACTER = 2,
		QUEUE_SET_FONT = 3,
	};
	struct TextQueueItem_t
	{
		TextQueueItem_t *m_pNext = nullptr;
		QueueItemKind_t m_nKind = QUEUE_SET_POSITION;
		int m_nX = 0;
		int m_nY = 0;
		unsigned char m_r = 0, m_g = 0, m_b = 0, m_a = 0;
		wchar_t m_ch = 0;
		HFont m_hFont = 0;
	};

	// A free item at the head of the queue, the panel shown; null (the command
	// dropped) when all are in use.
	TextQueueItem_t *QueueItem(QueueItemKind_t nKind);
	void FreeAllItems();

	HFont m_hCurrentFont = 0;
	HFont m_hDefaultFont = 0;
	// The font in force before the frame's first command: the replay starts with it,
	// not with the font current at paint. This is deliberate: starting with the
	// paint-time font would draw characters queued before a font change in the
	// later font, where they must keep the HUD message font.
	HFont m_hQueueStartFont = 0;
	TextQueueItem_t m_Items[MAX_QUEUED_ITEMS];
	TextQueueItem_t *m_pFree = nullptr;
	TextQueueItem_t *m_pQueue = nullptr;
};
