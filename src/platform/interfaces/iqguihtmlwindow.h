// The web page window the UI surface makes for an HTML panel
// (IQGuiSurface::CreateHtmlWindow), and the events it tells the panel of.
// The window loads and renders the page; the panel passes it its view, the
// mouse and the keys, and paints the window's bitmap.
#pragma once

namespace qgui
{
class IImage;
}

// What the window tells its panel, in this order.
class IQGuiHtmlEvents
{
public:
	// Whether the window may go to the URL (target: the frame named, or null).
	virtual bool OnStartURL(const char *pszURL, const char *pszTarget, bool bFirst) = 0;
	// The page finished loading.
	virtual void OnFinishURL(const char *pszURL) = 0;
	// Notices the panel ignores.
	virtual void OnIgnoredNoticeA(int nFirst, int nSecond) = 0;
	virtual void OnIgnoredNoticeB(const char *pszText) = 0;
	// The window asks to be rendered again.
	virtual void OnUpdate() = 0;
	// The mouse moved onto, or off, a link.
	virtual void OnLinkEnter() = 0;
	virtual void OnLinkLeave() = 0;

protected:
	~IQGuiHtmlEvents() = default;
};

// The window's operations, in this order.
class IQGuiHtmlWindow
{
public:
	virtual void OpenURL(const char *pszURL) = 0;
	// Operations the panel hands straight through (its WindowCallA and WindowCallB).
	virtual bool PassThroughA() = 0;
	virtual bool PassThroughB() = 0;
	// The page's scroll offsets and the size of the part shown, in pixels.
	virtual void SetView(int nHorizontalOffset, int nVerticalOffset, int wide, int tall) = 0;
	virtual void GetDocumentSize(int &wide, int &tall) = 0;
	// A mouse event at x, y of the view: kind 0 released, 1 pressed, 2 moved.
	virtual void OnMouse(int nCode, int nKind, int x, int y) = 0;
	virtual void OnKeyCode(int nCode) = 0;
	// Operations the panel hands straight through (its WindowCallC and WindowCallD).
	virtual bool PassThroughC() = 0;
	virtual bool PassThroughD() = 0;
	// The page as last rendered; null while there is none.
	virtual qgui::IImage *GetBitmap() = 0;

protected:
	~IQGuiHtmlWindow() = default;
};
