// CSurfaceHtmlWindow: the host's web page window, a stand-in without a web
// engine: it loads nothing and has no bitmap. Opening a URL asks the panel
// whether it may go there and, when it may, tells it the page finished; the
// document is as large as the view last given, so that nothing scrolls. What
// the panel asks is recorded among the stand-in calls ("standin_log").
#pragma once

#include "interfaces/iqguihtmlwindow.h"
#include "interfaces/qguihandles.h"

#include <string>

class CSurfaceHtmlWindow final : public IQGuiHtmlWindow
{
public:
	CSurfaceHtmlWindow(IQGuiHtmlEvents *pEvents, HPanel panel, bool bCreationFlag);

	void OpenURL(const char *pszURL) override;
	bool PassThroughA() override { return false; }
	bool PassThroughB() override { return false; }
	void SetView(int nHorizontalOffset, int nVerticalOffset, int wide, int tall) override;
	void GetDocumentSize(int &wide, int &tall) override;
	void OnMouse(int nCode, int nKind, int x, int y) override;
	void OnKeyCode(int nCode) override;
	bool PassThroughC() override { return false; }
	bool PassThroughD() override { return false; }
	qgui::IImage *GetBitmap() override { return nullptr; }

	HPanel Panel() const { return m_hPanel; }
	bool CreationFlag() const { return m_bCreationFlag; }
	// The URL last opened ("" for none).
	const std::string &URL() const { return m_strURL; }

private:
	IQGuiHtmlEvents *m_pEvents;
	HPanel m_hPanel;
	bool m_bCreationFlag;
	std::string m_strURL;
	int m_nViewWide = 0;
	int m_nViewTall = 0;
};
