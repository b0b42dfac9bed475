#include "qgui2/controls/html.h"

#include "interfaces/iqfilesystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguihtmlwindow.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqguisystem.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/iimage.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/scrollbar.h"
#include "qstdlib/strtools.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qgui
{
namespace htmlimpl
{
// Set to 1 by the store client while it runs offline.
constexpr const char *HTML_REGISTRY_OFFLINE_KEY = "HKEY_CURRENT_USER\\Software\\Zelvo\\Kesmar\\Offline";
constexpr const char *HTML_OFFLINE_DIR_VARIABLE = "HTML_OFFLINE_DIR";
constexpr const char *HTML_CACHED_PAGE_FORMAT = "%senglish.html";
constexpr const char *HTML_CACHED_PAGE_PREFIX = "Kesmar\\cached\\offline_";
constexpr int HTML_CACHED_PAGE_SIZE = 128;
constexpr int HTML_LOCAL_PATH_SIZE = 260;
constexpr const char *HTML_PROTOCOL_SEPARATOR = "://";
constexpr int HTML_PROTOCOL_SEPARATOR_CHARS = 3;
// Pixels the page moves for one step of the mouse wheel, and for Space and the page keys.
constexpr int HTML_WHEEL_STEP = 25;
constexpr int HTML_PAGE_STEP = 200;
constexpr int HTML_SCROLL_BUTTON_STEP = 5;
// The bars appear once the window has had a moment to take its new view.
constexpr float HTML_SLIDER_SETTLE_DELAY = 0.02f;

// Window mouse event kinds.
constexpr int HTML_MOUSE_RELEASED = 0;
constexpr int HTML_MOUSE_PRESSED = 1;
constexpr int HTML_MOUSE_MOVED = 2;

constexpr int HTML_CURSOR_DEFAULT = 2;
constexpr int HTML_CURSOR_LINK = 14;

// Whether the URL names the protocol: its name in any letter case, then "://".
// A URL holding only the name, or the name and some other text, is an
// ordinary URL. The comparison stops at the URL's end, so a URL shorter than
// the name is never read past.
bool MatchesCustomProtocol(const char *pszURL, const char *pszProtocol)
{
	const int nLength = static_cast<int>(std::strlen(pszProtocol));
	if (Q_strnicmp(pszURL, pszProtocol, nLength) != 0)
		return false;
	return std::strncmp(pszURL + nLength, HTML_PROTOCOL_SEPARATOR, HTML_PROTOCOL_SEPARATOR_CHARS) == 0;
}

bool IsNewWindowTarget(const char *pszTarget)
{
	return pszTarget && (!Q_stricmp(pszTarget, "_blank") || !Q_stricmp(pszTarget, "_new"));
}
} // namespace htmlimpl

HTML::HTML(Panel *pParent, const char *pszName, bool bCreationFlag) : Panel(pParent, pszName)
{
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("HTML", "Panel");
		pMap->m_Entries.push_back(PanelMessage("ScrollBarSliderMoved", &HTML::OnSliderMoved));
		RegisterPanelAnimationMap("HTML", "Panel");
		return true;
	}();
	(void)s_bRegistered;

	surface()->SetHtmlWindowCreationFlag(bCreationFlag);
	m_pWindow = surface()->CreateHtmlWindow(static_cast<IHTMLEvents *>(this), GetPanelHandle());
	surface()->SetHtmlWindowCreationFlag(false);

	m_pHorizScrollBar = new ScrollBar(this, "HorizScrollBar", false);
	m_pHorizScrollBar->SetVisible(false);
	m_pHorizScrollBar->AddActionSignalTarget(this);
	m_pVertScrollBar = new ScrollBar(this, "VertScrollBar", true);
	m_pVertScrollBar->SetVisible(false);
	m_pVertScrollBar->AddActionSignalTarget(this);

	m_bRepaintWindow = true;
	SetEnabled(true);
	SetVisible(true);
}

HTML::~HTML()
{
	if (m_pWindow)
		surface()->DeleteHtmlWindow(m_pWindow);
	m_pWindow = nullptr;
	m_pBitmap = nullptr;
}

PanelMessageMap *HTML::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("HTML");
	return s_pMap;
}

PanelAnimationMap *HTML::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("HTML");
	return s_pMap;
}

void HTML::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Panel::ApplySchemeSettings(pScheme);
	SetBorder(pScheme->GetBorder("BrowserBorder"));
}

void HTML::OpenURL(const char *pszURL, bool bForceLive)
{
	// Without a window there is nothing to open the page in.
	if (!m_pWindow)
		return;
	int nOffline = 0;
	if (!system()->GetRegistryInteger(htmlimpl::HTML_REGISTRY_OFFLINE_KEY, nOffline))
		nOffline = 0;
	const char *pszOfflinePage = std::getenv(htmlimpl::HTML_OFFLINE_DIR_VARIABLE);
	if (nOffline != 1 || bForceLive || !pszOfflinePage)
	{
		m_pWindow->OpenURL(pszURL ? pszURL : "");
		return;
	}

	// The page kept for the offline store client: the one the variable names,
	// or the cached English page when there is no such file. Both are names of
	// the game directory; the file system refuses names that would leave it.
	// A name too long for the buffer is not cut down to some other file's name:
	// the cached page is shown instead.
	char szPage[htmlimpl::HTML_CACHED_PAGE_SIZE];
	IQFileSystem *pFiles = filesystem();
	if (pFiles && std::strlen(pszOfflinePage) < sizeof(szPage) && pFiles->FileExists(pszOfflinePage))
		Q_strncpy(szPage, pszOfflinePage, sizeof(szPage));
	else
		Q_snprintf(szPage, sizeof(szPage), htmlimpl::HTML_CACHED_PAGE_FORMAT, htmlimpl::HTML_CACHED_PAGE_PREFIX);

	// Our file system has no operation that readies a file before its path is
	// asked for: the page goes straight to its full local path.
	char szLocalPath[htmlimpl::HTML_LOCAL_PATH_SIZE];
	if (!pFiles || !pFiles->RelativePathToFullPath(szPage, nullptr, szLocalPath, sizeof(szLocalPath)))
	{
		// No local copy: nothing opens. A bare name would make the window look
		// for the page beside the running program, outside the game directory.
		DevWarning("HTML: the offline page \"%s\" is not in the game directory\n", szPage);
		return;
	}
	char szFileURL[htmlimpl::HTML_LOCAL_PATH_SIZE];
	Q_snprintf(szFileURL, sizeof(szFileURL), "file://%s", szLocalPath);
	m_pWindow->OpenURL(szFileURL);
}

bool HTML::WindowCallA()
{
	return m_pWindow && m_pWindow->PassThroughA();
}

bool HTML::WindowCallB()
{
	return m_pWindow && m_pWindow->PassThroughB();
}

bool HTML::WindowCallC()
{
	return m_pWindow && m_pWindow->PassThroughC();
}

bool HTML::WindowCallD()
{
	return m_pWindow && m_pWindow->PassThroughD();
}

void HTML::SetScrollbarsEnabled(bool bState)
{
	m_bScrollbarsEnabled = bState;
}

void HTML::SetContextMenuEnabled(bool bState)
{
	m_bContextMenuEnabled = bState;
}

void HTML::SetNewWindowTargetsOnly(bool bState)
{
	m_bNewWindowTargetsOnly = bState;
}

void HTML::AddCustomURLHandler(const char *pszProtocol, Panel *pTarget)
{
	CustomURLHandler_t handler;
	handler.m_Target.Set(pTarget);
	Q_strncpy(handler.m_szProtocol, pszProtocol ? pszProtocol : "", sizeof(handler.m_szProtocol));
	m_CustomURLHandlers.push_back(handler);
}

bool HTML::OnStartURL(const char *pszURL, const char *pszTarget, bool)
{
	if (IsVisible())
		SetCursor(htmlimpl::HTML_CURSOR_DEFAULT);
	const char *pszSafeURL = pszURL ? pszURL : "";

	// A link of a custom protocol goes to its handler, never to the window:
	// even when the handler's panel is gone the window stays where it is.
	bool bCustom = false;
	for (const CustomURLHandler_t &handler : m_CustomURLHandlers)
	{
		if (!htmlimpl::MatchesCustomProtocol(pszSafeURL, handler.m_szProtocol))
			continue;
		bCustom = true;
		Panel *pTarget = handler.m_Target.Get();
		if (!pTarget)
			continue;
		const char *pszRest = pszSafeURL + std::strlen(handler.m_szProtocol) + htmlimpl::HTML_PROTOCOL_SEPARATOR_CHARS;
		KeyValues *pMessage = new KeyValues("CustomURL");
		pMessage->SetString("url", pszRest);
		pMessage->SetString("protocol", handler.m_szProtocol);
		PostMessage(pTarget, pMessage, 0.0f);
	}
	if (bCustom)
		return false;
	return !m_bNewWindowTargetsOnly || htmlimpl::IsNewWindowTarget(pszTarget);
}

void HTML::OnFinishURL(const char *)
{
	m_pHorizScrollBar->SetValue(0);
	m_pVertScrollBar->SetValue(0);
	m_nHorizontalScroll = 0;
	m_nVerticalScroll = 0;
	SetWindowView(GetWide(), GetTall());
	RedrawWindow();
}

void HTML::OnIgnoredNoticeA(int, int)
{
}

void HTML::OnIgnoredNoticeB(const char *)
{
}

void HTML::OnUpdate()
{
	OnTick();
}

void HTML::OnTick()
{
	if (!IsVisible())
		return;
	const std::int64_t nNow = system()->GetTimeMillis();
	if (m_nRefreshInterval != 0 && nNow - m_nNextRefreshTime >= 0)
	{
		m_bRepaintWindow = true;
		m_nNextRefreshTime = nNow + m_nRefreshInterval;
		Repaint();
	}
}

void HTML::OnLinkEnter()
{
	if (IsVisible())
		SetCursor(htmlimpl::HTML_CURSOR_LINK);
}

void HTML::OnLinkLeave()
{
	if (IsVisible())
		SetCursor(htmlimpl::HTML_CURSOR_DEFAULT);
}

void HTML::OnCursorMoved(int x, int y)
{
	m_nCursorX = x;
	m_nCursorY = y;
	if (m_pWindow)
		m_pWindow->OnMouse(0, htmlimpl::HTML_MOUSE_MOVED, x, y);
}

void HTML::OnMousePressed(MouseCode_t code)
{
	RequestFocus();
	const bool bSuppressed = code == MOUSE_RIGHT && !m_bContextMenuEnabled;
	if (m_pWindow && !bSuppressed)
		m_pWindow->OnMouse(code, htmlimpl::HTML_MOUSE_PRESSED, m_nCursorX, m_nCursorY);
	RedrawWindow();
}

void HTML::OnMouseDoublePressed(MouseCode_t code)
{
	if (m_pWindow)
		m_pWindow->OnMouse(code, htmlimpl::HTML_MOUSE_PRESSED, m_nCursorX, m_nCursorY);
	RedrawWindow();
}

void HTML::OnMouseReleased(MouseCode_t code)
{
	if (m_pWindow)
		m_pWindow->OnMouse(code, htmlimpl::HTML_MOUSE_RELEASED, m_nCursorX, m_nCursorY);
	RedrawWindow();
}

void HTML::OnMouseWheeled(int delta)
{
	m_pVertScrollBar->SetValue(m_pVertScrollBar->GetValue() - htmlimpl::HTML_WHEEL_STEP * delta);
}

void HTML::OnKeyCodePressed(KeyCode_t code)
{
	RequestFocus();
	if (code == KEY_SPACE || code == KEY_PAGE_DOWN)
		m_pVertScrollBar->SetValue(m_pVertScrollBar->GetValue() + htmlimpl::HTML_PAGE_STEP);
	else if (code == KEY_PAGE_UP)
		m_pVertScrollBar->SetValue(m_pVertScrollBar->GetValue() - htmlimpl::HTML_PAGE_STEP);
	if (m_pWindow)
		m_pWindow->OnKeyCode(code);
	RedrawWindow();
}

void HTML::OnKeyTyped(wchar_t)
{
}

void HTML::OnSizeChanged(int newWide, int newTall)
{
	Panel::OnSizeChanged(newWide, newTall);
	CalcScrollBars(newWide, newTall);
	SetWindowView(newWide, newTall);
	RedrawWindow();
}

void HTML::OnSliderMoved()
{
	m_nHorizontalScroll = m_pHorizScrollBar->IsVisible() ? m_pHorizScrollBar->GetValue() : 0;
	m_nVerticalScroll = m_pVertScrollBar->IsVisible() ? m_pVertScrollBar->GetValue() : 0;
	SetWindowView(GetWide(), GetTall());
	RedrawWindow();
}

void HTML::PerformLayout()
{
	Panel::PerformLayout();
	Repaint();
}

void HTML::PaintBackground()
{
	Panel::PaintBackground();
	if (m_bRepaintWindow)
	{
		if (m_pWindow)
			surface()->PaintHtmlWindow(m_pWindow);
		m_bRepaintWindow = false;
		CalcScrollBars(GetWide(), GetTall());
	}
	if (m_pWindow && m_pWindow->GetBitmap())
	{
		m_pBitmap = m_pWindow->GetBitmap();
		m_pBitmap->SetColor(GetBgColor());
		m_pBitmap->SetPos(0, 0);
		m_pBitmap->Paint();
	}
}

void HTML::CalcScrollBars(int wide, int tall)
{
	// Without a window the panel is one without a bitmap.
	m_pBitmap = m_pWindow ? m_pWindow->GetBitmap() : nullptr;
	if (!m_pBitmap || !m_bScrollbarsEnabled)
	{
		m_pHorizScrollBar->SetVisible(false);
		m_pVertScrollBar->SetVisible(false);
		return;
	}

	int nDocumentWide = 0;
	int nDocumentTall = 0;
	m_pWindow->GetDocumentSize(nDocumentWide, nDocumentTall);
	const int nBarWide = m_pVertScrollBar->GetWide();

	if (nDocumentTall > tall)
	{
		if (!m_pVertScrollBar->IsVisible())
		{
			m_pVertScrollBar->SetVisible(true);
			PostMessage(this, new KeyValues("ScrollBarSliderMoved"), htmlimpl::HTML_SLIDER_SETTLE_DELAY);
		}
		m_pVertScrollBar->SetEnabled(false);
		m_pVertScrollBar->SetRangeWindow(tall / 2 - 5);
		m_pVertScrollBar->SetRange(0, nDocumentTall);
		m_pVertScrollBar->SetButtonPressedScrollValue(htmlimpl::HTML_SCROLL_BUTTON_STEP);
		m_pVertScrollBar->SetPos(wide - nBarWide - 1, 1);
		m_pVertScrollBar->SetSize(nBarWide, nDocumentWide > wide ? tall - nBarWide - 2 : tall - 2);
		m_nVerticalReserve = nBarWide + 1;
	}
	else
	{
		m_nVerticalReserve = 0;
		m_pVertScrollBar->SetVisible(false);
	}

	if (nDocumentWide > wide)
	{
		m_pHorizScrollBar->SetVisible(true);
		m_pHorizScrollBar->SetEnabled(false);
		m_pHorizScrollBar->SetRangeWindow(wide / 2 - 5);
		m_pHorizScrollBar->SetRange(0, nDocumentWide);
		m_pHorizScrollBar->SetButtonPressedScrollValue(htmlimpl::HTML_SCROLL_BUTTON_STEP);
		m_pHorizScrollBar->SetPos(1, tall - nBarWide - 1);
		m_pHorizScrollBar->SetSize(nDocumentTall > tall ? wide - nBarWide - 1 : wide - 1, nBarWide);
		m_nHorizontalReserve = nBarWide + 2;
	}
	else
	{
		m_nHorizontalReserve = 0;
		m_pHorizScrollBar->SetVisible(false);
	}
}

void HTML::SetRefreshInterval(int nMilliseconds)
{
	m_nRefreshInterval = nMilliseconds;
	m_nNextRefreshTime = static_cast<std::int64_t>(system()->GetTimeMillis()) + nMilliseconds;
	// The refresh runs from the UI system's ticks.
	UiSystem().AddTickSignal(GetPanelHandle(), 0);
}

void HTML::StopRefresh()
{
	m_nNextRefreshTime = -1;
	m_nRefreshInterval = 0;
}

void HTML::SetWindowView(int wide, int tall)
{
	if (m_pWindow)
		m_pWindow->SetView(m_nHorizontalScroll, m_nVerticalScroll, wide - m_nVerticalReserve,
						   tall - m_nHorizontalReserve);
}

void HTML::RedrawWindow()
{
	m_bRepaintWindow = true;
	Repaint();
}
} // namespace qgui
