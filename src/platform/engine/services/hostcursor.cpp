/*
 * Tracks the mouse buttons and a cursor for each input context. Moves, reads and presses ask for
 * the active context at the time of the call, so switching contexts switches cursors without
 * losing a position.
 */
#include "engine/services/hostcursor.h"

#include "engine/services/engineclient.h"
#include "engine/services/guisystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

#include <algorithm>

namespace
{
CHostCursor g_HostCursor;
}

PUBLISH_INTERFACE_OBJECT(CHostCursor, IQGuiInput, QGUI_INPUT_INTERFACE_VERSION, g_HostCursor);
PUBLISH_INTERFACE_OBJECT(CHostCursor, IQGuiInputInternal, QGUI_INPUTINTERNAL_INTERFACE_VERSION, g_HostCursor);

CHostCursor &HostCursor()
{
	return g_HostCursor;
}

void CHostCursor::GetCursorPos(int &x, int &y)
{
	const HInputContext context = ActiveInputContext();
	if (context == DEFAULT_INPUT_CONTEXT)
	{
		x = m_nX;
		y = m_nY;
		return;
	}
	// A context whose cursor has not moved yet gets an entry at 0, 0 here.
	const std::pair<int, int> &cursor = m_ContextCursors[context];
	x = cursor.first;
	y = cursor.second;
}

void CHostCursor::InternalCursorMoved(int x, int y)
{
	const HInputContext context = ActiveInputContext();
	if (context != DEFAULT_INPUT_CONTEXT)
	{
		m_ContextCursors[context] = {x, y};
		return;
	}
	int width = 0, height = 0;
	EngineClient().GetScreenSize(width, height);
	// A 1920 wide screen allows 0 to 1919. The inner max keeps the upper bound at 0 for a width of
	// 0, as std::clamp needs bounds in order.
	m_nX = std::clamp(x, 0, std::max(width - 1, 0));
	m_nY = std::clamp(y, 0, std::max(height - 1, 0));
}

void CHostCursor::InternalMousePressed(MouseCode_t code)
{
	// The code indexes m_bDown, so values outside the button range stop here.
	if (!IsButton(code))
		return;
	m_bDown[code] = true;
	int x = 0, y = 0;
	GetCursorPos(x, y);
	for (unsigned int nPanel : ActiveInputContextPanels())
		Msg("qgui input: panel %u: mouse %d pressed at %d %d\n", nPanel, static_cast<int>(code), x, y);
}

void CHostCursor::InternalMouseReleased(MouseCode_t code)
{
	if (IsButton(code))
		m_bDown[code] = false;
}
