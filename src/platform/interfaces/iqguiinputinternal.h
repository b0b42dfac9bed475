// IQGuiInputInternal, "QGUI_InputInternal001": how the engine feeds the UI its
// input. Each call answers whether the UI took it: input no panel takes is the
// game's.
#pragma once

#include "interfaces/iqguiinput.h"

#define QGUI_INPUTINTERNAL_INTERFACE_VERSION "QGUI_InputInternal001"

class IQGuiInputInternal : public IQGuiInput
{
public:
	// The cursor moved to a screen point (kept inside the screen).
	virtual bool InternalCursorMoved(int x, int y) = 0;
	virtual bool InternalMousePressed(MouseCode_t code) = 0;
	virtual bool InternalMouseDoublePressed(MouseCode_t code) = 0;
	virtual bool InternalMouseReleased(MouseCode_t code) = 0;
	// Wheel steps: positive away from the user.
	virtual bool InternalMouseWheeled(int nDelta) = 0;
	virtual bool InternalKeyCodePressed(KeyCode_t code) = 0;
	// A key's repeat while held; every press is typed once too.
	virtual bool InternalKeyCodeTyped(KeyCode_t code) = 0;
	// A character typed.
	virtual bool InternalKeyTyped(wchar_t ch) = 0;
	virtual bool InternalKeyCodeReleased(KeyCode_t code) = 0;

protected:
	~IQGuiInputInternal() = default;
};
