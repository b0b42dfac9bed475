// CTestPanel: the panel the host command "ui_testpanel" hangs below the
// surface's root panel, a popup taking mouse and keyboard input: it fills its rectangle with TEST_PANEL_BACKGROUND,
// writes its name in TEST_PANEL_TEXT_COLOR in the default scheme's "Default"
// font TEST_PANEL_TEXT_INSET pixels from its top left corner, asks for the key
// focus when a mouse button is pressed on it, and prints every message it
// gets as one console line:
//   ui_testpanel NAME: MessageName key=value key=value ...
#pragma once

#include "engine/gui/hostpanel.h"
#include "ostrum1/mathlib/color.h"

inline const Color TEST_PANEL_BACKGROUND(32, 96, 160, 255);
inline const Color TEST_PANEL_TEXT_COLOR(255, 255, 255, 255);
constexpr int TEST_PANEL_TEXT_INSET = 4;

class CTestPanel final : public CHostPanel
{
public:
	// A popup below the surface's root panel, at x, y (on the screen) with the size given.
	CTestPanel(const char *pszName, int x, int y, int nWide, int nTall);
	~CTestPanel() override;

	void DeletePanel() override { delete this; }

protected:
	void PaintBackground() override;
	void Paint() override;
	bool OnHostMessage(KeyValues *pParams, HPanel from) override;
};

// Deletes the test panels still there (before the client stops).
void DeleteTestPanels();
