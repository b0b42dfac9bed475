#include "engine/host/clientinput.h"

#include "engine/services/engineclient.h"
#include "engine/services/hostcursor.h"
#include "engine/services/keybindings.h"
#include "interfaces/ibaseclientdll.h"

void CClientInput::Deliver(IBaseClientDLL *pClient, const std::function<void(std::string)> &trace)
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
		{
			const int nKey = KeyBindings().KeyNumber(step.m_Key);
			KeyBindings().SetDown(nKey, step.m_bDown);
			trace("IN_KeyEvent");
			const char *pszBinding = KeyBindings().Binding(nKey);
			const std::string command = KeyBindings().CommandForEvent(nKey, step.m_bDown);
			// The client answers nonzero for a key it leaves to the engine.
			if (pClient->IN_KeyEvent(step.m_bDown ? 1 : 0, nKey, pszBinding) && !command.empty())
				EngineClient().ClientCmd(command.c_str());
			break;
		}
		case INPUTSTEP_MOUSE_MOVE:
		{
			int x = 0, y = 0;
			HostCursor().GetCursorPos(x, y);
			HostCursor().InternalCursorMoved(x + step.m_nMouseX, y + step.m_nMouseY);
			trace("IN_Accumulate");
			pClient->IN_Accumulate();
			break;
		}
		case INPUTSTEP_MOUSE_BUTTON:
		{
			const int nBit = 1 << (step.m_nMouseButton - 1);
			const MouseCode_t code = static_cast<MouseCode_t>(step.m_nMouseButton - 1);
			if (step.m_bDown)
			{
				m_nMouseButtons |= nBit;
				HostCursor().InternalMousePressed(code);
			}
			else
			{
				m_nMouseButtons &= ~nBit;
				HostCursor().InternalMouseReleased(code);
			}
			trace("IN_MouseEvent");
			pClient->IN_MouseEvent(m_nMouseButtons, step.m_bDown);
			break;
		}
		default:
			break;
		}
	}
}
