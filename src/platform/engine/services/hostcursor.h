// CHostCursor: the host's "QGUI_Input005" and "QGUI_InputInternal001": one
// cursor kept inside the screen the engine client service reports, and the
// state of the mouse buttons, fed by the input script's mouse lines.
#pragma once

#include "interfaces/iqguiinputinternal.h"

class CHostCursor final : public IQGuiInputInternal
{
public:
	void SetCursorPos(int x, int y) override { InternalCursorMoved(x, y); }
	void GetCursorPos(int &x, int &y) override
	{
		x = m_nX;
		y = m_nY;
	}
	bool IsMouseDown(MouseCode_t code) override { return IsButton(code) && m_bDown[code]; }
	void InternalCursorMoved(int x, int y) override;
	void InternalMousePressed(MouseCode_t code) override;
	void InternalMouseReleased(MouseCode_t code) override;

private:
	static bool IsButton(MouseCode_t code) { return code >= MOUSE_LEFT && code < MOUSE_COUNT; }

	int m_nX = 0;
	int m_nY = 0;
	bool m_bDown[MOUSE_COUNT] = {};
};

CHostCursor &HostCursor();
