#include "engine/services/hostcursor.h"

#include "engine/services/engineclient.h"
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

void CHostCursor::InternalCursorMoved(int x, int y)
{
	int width = 0, height = 0;
	EngineClient().GetScreenSize(width, height);
	m_nX = std::clamp(x, 0, std::max(width - 1, 0));
	m_nY = std::clamp(y, 0, std::max(height - 1, 0));
}

void CHostCursor::InternalMousePressed(MouseCode_t code)
{
	if (IsButton(code))
		m_bDown[code] = true;
}

void CHostCursor::InternalMouseReleased(MouseCode_t code)
{
	if (IsButton(code))
		m_bDown[code] = false;
}
