// CRecordingGuiSurface: a UI surface for the UI services' tests with a screen
// size and a root panel of the test's choosing; it keeps, in order, the panels
// whose painting began (without insets: once per painted panel), those whose
// tree was walked (FinishPanelPaint) and the rectangles filled with their colours.
#pragma once

#include "support/nullguisurface.h"

#include <vector>

namespace guitest
{
struct FilledRect_t
{
	HPanel m_hPanel;
	Color m_Color;
	int m_nX0, m_nY0, m_nX1, m_nY1;
};

class CRecordingGuiSurface final : public testsupport::CNullGuiSurface
{
public:
	void GetScreenSize(int &wide, int &tall) override
	{
		wide = m_nWide;
		tall = m_nTall;
	}
	HPanel GetRootPanel() override { return m_hRoot; }
	void BeginPanelPaint(HPanel panel, bool bUseInsets) override
	{
		m_hPainting = panel;
		if (!bUseInsets)
			m_Painted.push_back(panel);
	}
	void FinishPanelPaint(HPanel panel) override { m_Finished.push_back(panel); }
	void DrawSetColor(Color color) override { m_Color = color; }
	void DrawSetColor(int r, int g, int b, int a) override { m_Color = Color(r, g, b, a); }
	void DrawFilledRect(int x0, int y0, int x1, int y1) override
	{
		m_Fills.push_back({m_hPainting, m_Color, x0, y0, x1, y1});
	}

	int m_nWide = 640;
	int m_nTall = 480;
	HPanel m_hRoot = 0;
	std::vector<HPanel> m_Painted;
	std::vector<HPanel> m_Finished;
	std::vector<FilledRect_t> m_Fills;

private:
	HPanel m_hPainting = 0;
	Color m_Color;
};
} // namespace guitest
