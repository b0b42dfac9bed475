// IQGuiInputInternal, "QGUI_InputInternal001": how the engine feeds the UI
// library's input: the cursor's moves and the mouse buttons as they change.
#pragma once

#include "interfaces/iqguiinput.h"

#define QGUI_INPUTINTERNAL_INTERFACE_VERSION "QGUI_InputInternal001"

class IQGuiInputInternal : public IQGuiInput
{
public:
	// The cursor moved to a screen point (kept inside the screen).
	virtual void InternalCursorMoved(int x, int y) = 0;
	virtual void InternalMousePressed(MouseCode_t code) = 0;
	virtual void InternalMouseReleased(MouseCode_t code) = 0;

protected:
	~IQGuiInputInternal() = default;
};
