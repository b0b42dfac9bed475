// qgui::HTML: a panel showing a web page that a window of the surface loads and
// renders. The panel hands the window its view, the mouse and the keys, paints
// the window's bitmap, scrolls it with two bars of its own, catches links of
// registered custom protocols and, while the store client is offline, shows a
// page kept on disk instead of the live one. On a surface that makes no window
// the panel still takes input and repaints, and whatever would use the window
// does nothing.
#pragma once

#include "qgui2/controls/ihtmlevents.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"

#include <cstdint>
#include <vector>

class IQGuiHtmlWindow;

namespace qgui
{
class IImage;
class ScrollBar;

class HTML : public Panel, public IHTMLEvents
{
public:
	// The surface's window creation flag is set to bCreationFlag while the window is made.
	HTML(Panel *pParent, const char *pszName, bool bCreationFlag = false);

	// The window's events, in the window's order.
	bool OnStartURL(const char *pszURL, const char *pszTarget, bool bFirst) override;
	void OnFinishURL(const char *pszURL) override;
	void OnIgnoredNoticeA(int nFirst, int nSecond) override;
	void OnIgnoredNoticeB(const char *pszText) override;
	void OnUpdate() override;
	void OnLinkEnter() override;
	void OnLinkLeave() override;

	void OnSizeChanged(int newWide, int newTall) override;
	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	~HTML() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnTick() override;
	void OnCursorMoved(int x, int y) override;
	void OnMousePressed(MouseCode_t code) override;
	void OnMouseDoublePressed(MouseCode_t code) override;
	void OnMouseReleased(MouseCode_t code) override;
	void OnMouseWheeled(int delta) override;
	void OnKeyCodePressed(KeyCode_t code) override;
	void OnKeyTyped(wchar_t unichar) override;
	void PaintBackground() override;
	void PerformLayout() override;

	// Added after the Panel's operations, in this order.
	// Opens the page, or the page kept on disk while the store client is offline (unless bForceLive).
	virtual void OpenURL(const char *pszURL, bool bForceLive);
	// Handed straight to the window (false without one).
	virtual bool WindowCallA();
	virtual bool WindowCallB();
	virtual bool WindowCallC();
	virtual bool WindowCallD();
	virtual void SetScrollbarsEnabled(bool bState);
	// Off: right clicks no longer reach the window.
	virtual void SetContextMenuEnabled(bool bState);
	// On: the window may only go where a link opens a new window ("_blank", "_new").
	virtual void SetNewWindowTargetsOnly(bool bState);
	// Links "PROTOCOL://REST" go to the target as "CustomURL" instead of being followed.
	virtual void AddCustomURLHandler(const char *pszProtocol, Panel *pTarget);
	virtual void CalcScrollBars(int wide, int tall);
	virtual void OnSliderMoved();

	// Renders the window again every nMilliseconds of the system clock.
	void SetRefreshInterval(int nMilliseconds);
	void StopRefresh();

	IQGuiHtmlWindow *GetHtmlWindow() const { return m_pWindow; }
	ScrollBar *GetHorizontalScrollBar() const { return m_pHorizScrollBar; }
	ScrollBar *GetVerticalScrollBar() const { return m_pVertScrollBar; }

private:
	// The longest protocol name kept, its terminator included.
	static constexpr int MAX_PROTOCOL_CHARS = 32;
	struct CustomURLHandler_t
	{
		SafePanelRef m_Target;
		char m_szProtocol[MAX_PROTOCOL_CHARS];
	};

	// Tells the window the offsets and the view left beside the bars.
	void SetWindowView(int wide, int tall);
	// The window must render again; the panel repaints.
	void RedrawWindow();

	IQGuiHtmlWindow *m_pWindow = nullptr;
	IImage *m_pBitmap = nullptr;
	ScrollBar *m_pHorizScrollBar = nullptr;
	ScrollBar *m_pVertScrollBar = nullptr;
	int m_nCursorX = 0;
	int m_nCursorY = 0;
	// Milliseconds of the system clock, kept in 64 bits: the clock passes the
	// range of an int after some 25 days.
	std::int64_t m_nNextRefreshTime = 0;
	int m_nRefreshInterval = 0;
	int m_nHorizontalScroll = 0;
	int m_nVerticalScroll = 0;
	int m_nVerticalReserve = 0;
	int m_nHorizontalReserve = 0;
	std::vector<CustomURLHandler_t> m_CustomURLHandlers;
	bool m_bRepaintWindow = true;
	bool m_bScrollbarsEnabled = true;
	bool m_bContextMenuEnabled = true;
	bool m_bNewWindowTargetsOnly = false;
};
} // namespace qgui
