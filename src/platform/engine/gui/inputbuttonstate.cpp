/*
 * Keeps held state and edges apart, so a key tapped between two steps reads as not down but both
 * pressed and released. Codes out of range are ignored before they can index a bitset.
 */
#include "engine/gui/inputbuttonstate.h"

void CInputButtonState::PressKey(KeyCode_t code)
{
	if (!IsKey(code))
		return;
	m_KeysDown[code] = true;
	m_KeysPressed[code] = true;
}

void CInputButtonState::TypeKey(KeyCode_t code)
{
	if (IsKey(code))
		m_KeysTyped[code] = true;
}

void CInputButtonState::ReleaseKey(KeyCode_t code)
{
	if (!IsKey(code))
		return;
	m_KeysDown[code] = false;
	m_KeysReleased[code] = true;
}

void CInputButtonState::PressMouse(MouseCode_t code)
{
	if (!IsMouseButton(code))
		return;
	m_MouseDown[code] = true;
	m_MousePressed[code] = true;
}

void CInputButtonState::DoublePressMouse(MouseCode_t code)
{
	if (!IsMouseButton(code))
		return;
	m_MouseDown[code] = true;
	// Kept apart from a plain press: WasMousePressed stays false for a double press alone.
	m_MouseDoublePressed[code] = true;
}

void CInputButtonState::ReleaseMouse(MouseCode_t code)
{
	if (!IsMouseButton(code))
		return;
	m_MouseDown[code] = false;
	m_MouseReleased[code] = true;
}

// The two down sets are left out, so held buttons survive the step.
void CInputButtonState::ClearEdges()
{
	m_KeysPressed.reset();
	m_KeysTyped.reset();
	m_KeysReleased.reset();
	m_MousePressed.reset();
	m_MouseDoublePressed.reset();
	m_MouseReleased.reset();
}
