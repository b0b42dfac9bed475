#include "engine/host/clientinput.h"

#include "engine/gui/guiservices.h"
#include "engine/gui/uisystem.h"
#include "engine/services/engineclient.h"
#include "engine/services/keybindings.h"
#include "interfaces/ibaseclientdll.h"
#include "interfaces/iqengineqgui.h"
#include "interfaces/iqguiinputinternal.h"
#include "interfaces/iqguipanel.h"

#include <algorithm>
#include <cstdlib>

void CClientInput::Deliver(IBaseClientDLL *pClient, const Trace &trace)
{
	std::vector<InputStep> pending;
	pending.swap(m_Pending);
	for (const InputStep &step : pending)
	{
		switch (step.m_Kind)
		{
		case INPUTSTEP_BIND:
			KeyBindings().Bind(step.m_Key, step.m_Command);
			break;
		case INPUTSTEP_KEY:
			DeliverKey(pClient, trace, KeyBindings().KeyNumber(step.m_Key), step.m_bDown);
			break;
		case INPUTSTEP_MOUSE_MOVE:
		{
			int x = 0, y = 0;
			if (m_pUi)
				m_pUi->GetCursorPos(x, y);
			MoveCursor(pClient, trace, x + step.m_nMouseX, y + step.m_nMouseY);
			break;
		}
		case INPUTSTEP_CURSOR:
			MoveCursor(pClient, trace, step.m_nMouseX, step.m_nMouseY);
			break;
		case INPUTSTEP_MOUSE_BUTTON:
			DeliverMouseButton(pClient, trace, step.m_nMouseButton, step.m_bDown);
			break;
		case INPUTSTEP_WHEEL:
		{
			if (m_pUi && m_pUi->InternalMouseWheeled(step.m_nWheel))
				break;
			const int nKey = step.m_nWheel > 0 ? MOUSE_WHEEL_UP_KEY : MOUSE_WHEEL_DOWN_KEY;
			for (int nStep = 0; nStep < std::abs(step.m_nWheel); ++nStep)
			{
				KeyToClient(pClient, trace, nKey, true);
				KeyToClient(pClient, trace, nKey, false);
			}
			break;
		}
		case INPUTSTEP_TYPE:
			DeliverTyped(pClient, trace, step.m_Typed);
			break;
		default:
			break;
		}
	}
}

void CClientInput::DeliverKey(IBaseClientDLL *pClient, const Trace &trace, int nKey, bool bDown)
{
	if (!m_pUi || !CKeyBindings::IsKeyboardKey(nKey))
	{
		KeyToClient(pClient, trace, nKey, bDown);
		return;
	}
	const KeyCode_t code = static_cast<KeyCode_t>(nKey);
	// Asked before the UI runs the key: a popup that closes on it must not hand
	// the same key to the game as well.
	const bool bUiTakesKeys = UiTakesKeys();
	if (bDown)
	{
		// Every press is typed once too.
		const bool bPressTaken = m_pUi->InternalKeyCodePressed(code);
		const bool bTypeTaken = m_pUi->InternalKeyCodeTyped(code);
		m_bUiHeldKeys[nKey] = (bPressTaken || bTypeTaken) && bUiTakesKeys;
		if (!m_bUiHeldKeys[nKey])
			KeyToClient(pClient, trace, nKey, true);
		return;
	}
	// The UI hears every release, so that it knows the key is up.
	const bool bTaken = m_pUi->InternalKeyCodeReleased(code) && bUiTakesKeys;
	const bool bUiHeld = m_bUiHeldKeys[nKey];
	m_bUiHeldKeys[nKey] = false;
	// A key the game holds (pressed before a panel took the keys) is released there too.
	if (KeyBindings().IsDown(nKey) || (!bUiHeld && !bTaken))
		KeyToClient(pClient, trace, nKey, false);
}

bool CClientInput::UiTakesKeys()
{
	IQGuiPanel &panels = GuiPanels();
	const HPanel client = EngineRootPanel(PANEL_CLIENTDLL);
	for (HPanel up = m_pUi->GetFocus(); up != 0; up = panels.GetParent(up))
	{
		if (panels.IsPopup(up))
			return true;
		if (up == client)
			return false;
	}
	return true;
}

void CClientInput::KeyToClient(IBaseClientDLL *pClient, const Trace &trace, int nKey, bool bDown)
{
	KeyBindings().SetDown(nKey, bDown);
	trace("IN_KeyEvent");
	const char *pszBinding = KeyBindings().Binding(nKey);
	const std::string command = KeyBindings().CommandForEvent(nKey, bDown);
	// The client answers nonzero for a key it leaves to the engine.
	if (pClient->IN_KeyEvent(bDown ? 1 : 0, nKey, pszBinding) && !command.empty())
		EngineClient().ClientCmd(command.c_str());
}

void CClientInput::DeliverMouseButton(IBaseClientDLL *pClient, const Trace &trace, int nButton, bool bDown)
{
	const int nBit = 1 << (nButton - 1);
	const MouseCode_t code = static_cast<MouseCode_t>(nButton - 1);
	if (bDown)
	{
		if (m_pUi && m_pUi->InternalMousePressed(code))
		{
			m_nUiMouseButtons |= nBit;
			return;
		}
		m_nMouseButtons |= nBit;
	}
	else
	{
		const bool bTaken = m_pUi && m_pUi->InternalMouseReleased(code);
		const bool bUiHeld = (m_nUiMouseButtons & nBit) != 0;
		m_nUiMouseButtons &= ~nBit;
		// A button the game holds is released there, whoever took its later press.
		if (!(m_nMouseButtons & nBit) && (bUiHeld || bTaken))
			return;
		m_nMouseButtons &= ~nBit;
	}
	trace("IN_MouseEvent");
	pClient->IN_MouseEvent(m_nMouseButtons, bDown);
}

void CClientInput::MoveCursor(IBaseClientDLL *pClient, const Trace &trace, int x, int y)
{
	// The cursor stays on the screen.
	int nWidth = 0, nHeight = 0;
	EngineClient().GetScreenSize(nWidth, nHeight);
	x = std::clamp(x, 0, std::max(nWidth - 1, 0));
	y = std::clamp(y, 0, std::max(nHeight - 1, 0));
	if (m_pUi && m_pUi->InternalCursorMoved(x, y))
		return;
	trace("IN_Accumulate");
	pClient->IN_Accumulate();
}

void CClientInput::DeliverTyped(IBaseClientDLL *pClient, const Trace &trace, const std::wstring &typed)
{
	for (const wchar_t ch : typed)
	{
		if (ch == L'\n')
		{
			DeliverKey(pClient, trace, KEY_ENTER, true);
			DeliverKey(pClient, trace, KEY_ENTER, false);
		}
		else if (m_pUi)
			m_pUi->InternalKeyTyped(ch);
	}
}
