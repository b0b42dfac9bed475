/*
 * Joins the game's cursor to the UI's input and surface interfaces, which Connect looks up through
 * a factory. A null factory leaves both pointers null, and each later call tests them.
 */
#include "cl_dll/clientframework/input/inputdevices.h"

#include "interfaces/qguicursors.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguisurface.h"

void CUICursor::Connect(InterfaceFactory factory, bool bTextMode)
{
	m_bTextMode = bTextMode;
	m_pInput = factory ? static_cast<IQGuiInput *>(factory(QGUI_INPUT_INTERFACE_VERSION, nullptr)) : nullptr;
	m_pSurface = factory ? static_cast<IQGuiSurface *>(factory(QGUI_SURFACE_INTERFACE_VERSION, nullptr)) : nullptr;
}

void CUICursor::GetCursorPos(int &x, int &y)
{
	// Cleared first so that callers get 0, 0 when there is no UI input.
	x = 0;
	y = 0;
	if (m_pInput)
		m_pInput->GetCursorPos(x, y);
}

void CUICursor::SetCursorPos(int x, int y)
{
	if (m_pInput && !m_bTextMode)
		m_pInput->SetCursorPos(x, y);
}

bool CUICursor::IsCursorVisible()
{
	return !m_pInput || !m_pSurface || m_pSurface->IsCursorVisible();
}

bool CUICursor::IsCursorLocked()
{
	return m_pInput && m_pSurface && m_pSurface->IsCursorLocked();
}

void CUICursor::SetCursor(int cursorCode)
{
	// The range is checked before the cast, keeping numbers outside the user cursors from the
	// surface.
	if (m_pSurface && cursorCode >= CURSOR_USER && cursorCode < CURSOR_COUNT)
		m_pSurface->SetCursor(static_cast<CursorCode_t>(cursorCode));
}
