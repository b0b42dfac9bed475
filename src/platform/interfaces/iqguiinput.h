// IQGuiInput, "QGUI_Input005": the UI library's view of the mouse and keys:
// the cursor's place on the screen and which mouse buttons are held.
#pragma once

#define QGUI_INPUT_INTERFACE_VERSION "QGUI_Input005"

// Mouse buttons as the UI numbers them.
enum MouseCode_t
{
	MOUSE_LEFT = 0,
	MOUSE_RIGHT,
	MOUSE_MIDDLE,
	MOUSE_4,
	MOUSE_5,
	MOUSE_COUNT
};

class IQGuiInput
{
public:
	virtual void SetCursorPos(int x, int y) = 0;
	virtual void GetCursorPos(int &x, int &y) = 0;
	// False for a code that is no mouse button.
	virtual bool IsMouseDown(MouseCode_t code) = 0;

protected:
	~IQGuiInput() = default;
};
