#include "cl_dll/clientframework/input/inputdevices.h"

#include "interfaces/imatsystemsurface.h"
#include "interfaces/iqguiinput.h"

void CUICursor::Connect(InterfaceFactory factory, bool bTextMode)
{
	m_bTextMode = bTextMode;
	m_pInput = factory ? static_cast<IQGuiInput *>(factory(QGUI_INPUT_INTERFACE_VERSION, nullptr)) : nullptr;
	m_pSurface =
		factory ? static_cast<IMatSystemSurface *>(factory(MATSYSTEMSURFACE_INTERFACE_VERSION, nullptr)) : nullptr;
}

void CUICursor::GetCursorPos(int &x, int &y)
{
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
	return !IsCursorVisible();
}

void CUICursor::SetCursor(int) {}
