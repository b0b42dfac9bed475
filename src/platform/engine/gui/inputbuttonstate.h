// CInputButtonState: the keys and mouse buttons the input service holds down,
// and which of them were pressed, pressed twice, typed or released since its
// last input step. Codes outside the UI's numbering are never held.
#pragma once

#include "interfaces/iqguiinput.h"

#include <bitset>

class CInputButtonState
{
public:
	static bool IsKey(KeyCode_t code) { return code > KEY_NONE && code < KEY_COUNT; }
	static bool IsMouseButton(MouseCode_t code) { return code >= MOUSE_LEFT && code < MOUSE_COUNT; }

	void PressKey(KeyCode_t code);
	void TypeKey(KeyCode_t code);
	void ReleaseKey(KeyCode_t code);
	void PressMouse(MouseCode_t code);
	void DoublePressMouse(MouseCode_t code);
	void ReleaseMouse(MouseCode_t code);

	bool IsKeyDown(KeyCode_t code) const { return IsKey(code) && m_KeysDown[code]; }
	bool WasKeyPressed(KeyCode_t code) const { return IsKey(code) && m_KeysPressed[code]; }
	bool WasKeyTyped(KeyCode_t code) const { return IsKey(code) && m_KeysTyped[code]; }
	bool WasKeyReleased(KeyCode_t code) const { return IsKey(code) && m_KeysReleased[code]; }
	bool IsMouseDown(MouseCode_t code) const { return IsMouseButton(code) && m_MouseDown[code]; }
	bool WasMousePressed(MouseCode_t code) const { return IsMouseButton(code) && m_MousePressed[code]; }
	bool WasMouseDoublePressed(MouseCode_t code) const { return IsMouseButton(code) && m_MouseDoublePressed[code]; }
	bool WasMouseReleased(MouseCode_t code) const { return IsMouseButton(code) && m_MouseReleased[code]; }

	// A new input step: what was pressed, typed or released is forgotten;
	// what is held stays held.
	void ClearEdges();

private:
	std::bitset<KEY_COUNT> m_KeysDown;
	std::bitset<KEY_COUNT> m_KeysPressed;
	std::bitset<KEY_COUNT> m_KeysTyped;
	std::bitset<KEY_COUNT> m_KeysReleased;
	std::bitset<MOUSE_COUNT> m_MouseDown;
	std::bitset<MOUSE_COUNT> m_MousePressed;
	std::bitset<MOUSE_COUNT> m_MouseDoublePressed;
	std::bitset<MOUSE_COUNT> m_MouseReleased;
};
