// CControlsHtmlWindow: the controls fixture's web page window, which loads
// nothing and keeps what its panel asked of it (URLs, views, mouse and key
// events, renders, pass-through calls), with a document size and a bitmap a
// test chooses. Opening a URL asks the panel, as a real window does, whether
// it may go there (with the target a test sets). Any call after the surface
// deleted the window fails the test.
#pragma once

#include "interfaces/iqguihtmlwindow.h"
#include "interfaces/qguihandles.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/iimage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qguitest
{
// A page picture that keeps where and in what colour it was painted.
class CControlsHtmlBitmap final : public qgui::IImage
{
public:
	void Paint() override { m_Paints.push_back({m_nX, m_nY}); }
	void SetPos(int x, int y) override
	{
		m_nX = x;
		m_nY = y;
	}
	void GetContentSize(int &wide, int &tall) override { GetSize(wide, tall); }
	void GetSize(int &wide, int &tall) override
	{
		wide = m_nWide;
		tall = m_nTall;
	}
	void SetSize(int wide, int tall) override
	{
		m_nWide = wide;
		m_nTall = tall;
	}
	void SetColor(Color color) override { m_Color = color; }

	std::vector<std::array<int, 2>> m_Paints;
	Color m_Color;
	int m_nX = 0;
	int m_nY = 0;
	int m_nWide = 0;
	int m_nTall = 0;
};

class CControlsHtmlWindow final : public IQGuiHtmlWindow
{
public:
	CControlsHtmlWindow(IQGuiHtmlEvents *pEvents, HPanel panel, bool bCreationFlag)
		: m_pEvents(pEvents), m_hPanel(panel), m_bCreationFlag(bCreationFlag)
	{
	}

	void OpenURL(const char *pszURL) override
	{
		ExpectNotDeleted("OpenURL");
		const std::string url = pszURL ? pszURL : "";
		m_Opened.push_back(url);
		if (m_pEvents && m_pEvents->OnStartURL(url.c_str(), m_bTarget ? m_strTarget.c_str() : nullptr, true))
			m_Navigated.push_back(url);
	}
	bool PassThroughA() override { return PassThrough('A'); }
	bool PassThroughB() override { return PassThrough('B'); }
	void SetView(int nHorizontalOffset, int nVerticalOffset, int wide, int tall) override
	{
		ExpectNotDeleted("SetView");
		m_Views.push_back({nHorizontalOffset, nVerticalOffset, wide, tall});
	}
	void GetDocumentSize(int &wide, int &tall) override
	{
		ExpectNotDeleted("GetDocumentSize");
		wide = m_nDocumentWide;
		tall = m_nDocumentTall;
	}
	void OnMouse(int nCode, int nKind, int x, int y) override
	{
		ExpectNotDeleted("OnMouse");
		m_Mouse.push_back({nCode, nKind, x, y});
	}
	void OnKeyCode(int nCode) override
	{
		ExpectNotDeleted("OnKeyCode");
		m_Keys.push_back(nCode);
	}
	bool PassThroughC() override { return PassThrough('C'); }
	bool PassThroughD() override { return PassThrough('D'); }
	qgui::IImage *GetBitmap() override
	{
		ExpectNotDeleted("GetBitmap");
		return m_pBitmap;
	}

	IQGuiHtmlEvents *m_pEvents;
	HPanel m_hPanel;
	bool m_bCreationFlag;
	// Every URL asked for, and those the panel let the window go to.
	std::vector<std::string> m_Opened;
	std::vector<std::string> m_Navigated;
	// The target a navigation names (none unless m_bTarget).
	bool m_bTarget = false;
	std::string m_strTarget;
	// Offsets and view size of each SetView; each mouse event (code, kind, x, y); each key.
	std::vector<std::array<int, 4>> m_Views;
	std::vector<std::array<int, 4>> m_Mouse;
	std::vector<int> m_Keys;
	int m_nDocumentWide = 0;
	int m_nDocumentTall = 0;
	qgui::IImage *m_pBitmap = nullptr;
	// The pass-through operations called ('A' to 'D'), and what they answer.
	std::string m_PassThroughCalls;
	bool m_bPassThroughAnswer = false;
	// Renders by the surface; whether the surface deleted the window.
	int m_nPaints = 0;
	bool m_bDeleted = false;

	// A panel must not use its window once the surface deleted it.
	void ExpectNotDeleted(const char *pszOp) const
	{
		if (m_bDeleted)
			ADD_FAILURE() << "panel " << m_hPanel << ": " << pszOp << " on a deleted web page window";
	}

private:
	bool PassThrough(char which)
	{
		ExpectNotDeleted("a pass-through call");
		m_PassThroughCalls += which;
		return m_bPassThroughAnswer;
	}
};
} // namespace qguitest
