#include "engine/gui/surfacehtml.h"

#include "engine/services/standincalls.h"
#include "interfaces/iqguisurface.h"

#include <algorithm>

namespace
{
constexpr const char *HTML_SERVICE = QGUI_SURFACE_INTERFACE_VERSION;
// The longest URL kept and recorded.
constexpr size_t HTML_MOST_URL = 2048;
} // namespace

CSurfaceHtmlWindow::CSurfaceHtmlWindow(IQGuiHtmlEvents *pEvents, HPanel panel, bool bCreationFlag)
	: m_pEvents(pEvents), m_hPanel(panel), m_bCreationFlag(bCreationFlag)
{
}

void CSurfaceHtmlWindow::OpenURL(const char *pszURL)
{
	const std::string url = std::string(pszURL ? pszURL : "").substr(0, HTML_MOST_URL);
	StandInCalls().Record(HTML_SERVICE, "HtmlOpenURL", "panel " + std::to_string(m_hPanel) + " " + url);
	// The panel is asked first and may refuse the page; a page it lets the
	// window go to is the window's before the panel hears that it finished. A
	// panel may close the window when a page finishes, so the window is not
	// touched after that event. It must not close the window while it answers
	// the start, as the window keeps the page once the panel has said yes.
	IQGuiHtmlEvents *pEvents = m_pEvents;
	if (!pEvents)
	{
		m_strURL = url;
		return;
	}
	if (!pEvents->OnStartURL(url.c_str(), nullptr, true))
		return;
	m_strURL = url;
	pEvents->OnFinishURL(url.c_str());
}

void CSurfaceHtmlWindow::SetView(int, int, int wide, int tall)
{
	m_nViewWide = std::max(wide, 0);
	m_nViewTall = std::max(tall, 0);
}

void CSurfaceHtmlWindow::GetDocumentSize(int &wide, int &tall)
{
	wide = m_nViewWide;
	tall = m_nViewTall;
}

void CSurfaceHtmlWindow::OnMouse(int nCode, int nKind, int x, int y)
{
	StandInCalls().RecordNumbers(HTML_SERVICE, "HtmlMouse", "panel %d code %d kind %d at %d %d", m_hPanel, nCode, nKind,
								 x, y);
}

void CSurfaceHtmlWindow::OnKeyCode(int nCode)
{
	StandInCalls().RecordNumbers(HTML_SERVICE, "HtmlKeyCode", "panel %d code %d", m_hPanel, nCode);
}
