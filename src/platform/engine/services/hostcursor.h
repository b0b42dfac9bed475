// CHostCursor: the host's "QGUI_Input005" and "QGUI_InputInternal001": the
// screen's cursor kept inside the screen the engine client service reports,
// and the state of the mouse buttons, fed by the input script's mouse lines.
// While an input context other than the default one is active (an in-world
// panel takes input) the cursor moved and read is that context's own, and a
// press routed to its panels is listed ("qgui input: panel ...").
#pragma once

#include "interfaces/iqguiinputinternal.h"
#include "interfaces/iqguisystem.h"

#include <map>
#include <utility>

class CHostCursor final : public IQGuiInputInternal
{
public:
	void SetCursorPos(int x, int y) override { InternalCursorMoved(x, y); }
	void GetCursorPos(int &x, int &y) override;
	bool IsMouseDown(MouseCode_t code) override { return IsButton(code) && m_bDown[code]; }
	void InternalCursorMoved(int x, int y) override;
	void InternalMousePressed(MouseCode_t code) override;
	void InternalMouseReleased(MouseCode_t code) override;

private:
	static bool IsButton(MouseCode_t code) { return code >= MOUSE_LEFT && code < MOUSE_COUNT; }

	int m_nX = 0;
	int m_nY = 0;
	// The cursors of the other input contexts, by context.
	std::map<HInputContext, std::pair<int, int>> m_ContextCursors;
	bool m_bDown[MOUSE_COUNT] = {};
};

CHostCursor &HostCursor();
