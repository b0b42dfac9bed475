/*
 * Turns the engine's raw input into messages for panels, through one global service object. An
 * Internal call records button changes, picks a target from the active context's capture,
 * mouse-over or key focus, and sends it a message at once. Handlers run inside these calls and may
 * move the focus, delete panels or switch contexts, so new state is stored before a message goes
 * out and the active context is looked up again afterwards. RunFrame starts each step by clearing
 * the edges and forgetting panels that have gone.
 */
#include "engine/gui/inputservice.h"

#include "engine/gui/guiservices.h"
#include "engine/gui/uisystem.h"
#include "engine/services/engineclient.h"
#include "interfaces/iclientpanel.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace guiinput
{
// The input service's reach into the host: the panel service, the surface's
// root and cursor, the engine client's screen and the engine's root panels.
class CHostInputLinks final : public IInputServiceLinks
{
public:
	IQGuiPanel &Panels() override { return GuiPanels(); }
	HPanel RootPanel() override { return GuiSurface().GetRootPanel(); }
	void GetScreenSize(int &wide, int &tall) override { EngineClient().GetScreenSize(wide, tall); }
	bool IsCursorLocked() override { return GuiSurface().IsCursorLocked(); }
	bool IsLayerPanel(HPanel panel) override
	{
		for (EngineQGuiPanel_t layer : {PANEL_ROOT, PANEL_GAMEUIDLL, PANEL_CLIENTDLL, PANEL_TOOLS})
		{
			if (EngineRootPanel(layer) == panel)
				return true;
		}
		// The surface's root counts as a layer too, so a hit on bare background is no hit.
		return panel == RootPanel();
	}
};

// Defined before the service, which keeps a reference to it; objects in one source file are
// constructed in order of definition.
CHostInputLinks g_HostInputLinks;
CInputService g_HostInputService(g_HostInputLinks);
} // namespace guiinput

// Both interface names lead to the same object, so input fed through one is seen through the
// other.
PUBLISH_INTERFACE_OBJECT(CInputService, IQGuiInput, QGUI_INPUT_INTERFACE_VERSION, guiinput::g_HostInputService);
PUBLISH_INTERFACE_OBJECT(CInputService, IQGuiInputInternal, QGUI_INPUTINTERNAL_INTERFACE_VERSION,
						 guiinput::g_HostInputService);

CInputService &GuiInputService()
{
	return guiinput::g_HostInputService;
}

IQGuiInputInternal &GuiInput()
{
	return guiinput::g_HostInputService;
}

void RunInputFrame()
{
	guiinput::g_HostInputService.RunFrame();
}

void SetKeyFocus(HPanel panel)
{
	guiinput::g_HostInputService.SetKeyFocus(panel);
}

void CInputService::SetMouseFocus(HPanel panel)
{
	InputContextState_t &context = m_Contexts.ActiveState();
	// 0 skips the checks, so the mouse can be taken off all panels even while an app-modal panel
	// is set.
	if (panel != 0 && (!IsAlive(panel) || !IsInModalTree(context, panel)))
		return;
	MoveMouseOver(context, panel);
}

void CInputService::GetCursorPos(int &x, int &y)
{
	const InputContextState_t &context = m_Contexts.ActiveState();
	x = context.m_nCursorX;
	y = context.m_nCursorY;
}

void CInputService::SetMouseCapture(HPanel panel)
{
	InputContextState_t &context = m_Contexts.ActiveState();
	if (panel != 0 && (!IsAlive(panel) || !IsInModalTree(context, panel)))
		return;
	const HPanel lost = context.m_hMouseCapture;
	if (lost == panel)
		return;
	// Stored before the message goes out, so the losing panel already sees the new holder if it
	// asks. Setting the same panel again sends nothing.
	context.m_hMouseCapture = panel;
	if (lost != 0)
		Send(lost, new KeyValues("MouseCaptureLost"));
}

// 0 or a panel that has gone clears the app-modal panel. Capture and key focus outside the new
// tree stay stored, but MouseTarget and KeyTarget pass over them.
void CInputService::SetAppModalSurface(HPanel panel)
{
	m_Contexts.ActiveState().m_hAppModal = IsAlive(panel) ? panel : 0;
}

void CInputService::GetInputLanguageName(wchar_t *pszBuffer, std::size_t nBufferSize)
{
	const std::size_t nChars = nBufferSize / sizeof(wchar_t);
	if (!pszBuffer || nChars == 0)
		return;
	const wchar_t szLanguage[] = L"EN";
	// One place is kept for the terminator: a buffer of two characters gets "E" and the
	// terminator, one of a single character gets an empty string.
	const std::size_t nCopied = std::min(nChars - 1, std::size(szLanguage) - 1);
	std::copy_n(szLanguage, nCopied, pszBuffer);
	pszBuffer[nCopied] = L'\0';
}

int CInputService::GetInputLanguages(InputLanguageRecord_t *pRecords, int nMaxRecords)
{
	// Without a buffer the answer is the number of languages; with one it is the number of records
	// written.
	if (!pRecords)
		return 1;
	if (nMaxRecords < 1)
		return 0;
	InputLanguageRecord_t english;
	std::wcsncpy(english.m_wszShortName, L"EN", INPUT_LANGUAGE_SHORT_NAME_SIZE - 1);
	std::wcsncpy(english.m_wszName, L"English", INPUT_METHOD_NAME_SIZE - 1);
	english.m_nHandle = HOST_LANGUAGE_HANDLE;
	english.m_bActive = true;
	pRecords[0] = english;
	return 1;
}

void CInputService::GetCandidate(int, wchar_t *pszBuffer, std::size_t nBufferSize)
{
	if (pszBuffer && nBufferSize >= sizeof(wchar_t))
		pszBuffer[0] = L'\0';
}

bool CInputService::InternalCursorMoved(int x, int y)
{
	InputContextState_t &context = m_Contexts.ActiveState();
	// Only the default context is bound to the screen: at a width of 1920, x 2000 becomes 1919.
	// The inner max keeps the upper bound at 0 when the size is 0, as std::clamp needs bounds in
	// order. Other contexts keep the coordinates as given.
	if (m_Contexts.Active() == DEFAULT_INPUT_CONTEXT)
	{
		int wide = 0, tall = 0;
		m_Links.GetScreenSize(wide, tall);
		x = std::clamp(x, 0, std::max(wide - 1, 0));
		y = std::clamp(y, 0, std::max(tall - 1, 0));
	}
	context.m_nCursorX = x;
	context.m_nCursorY = y;
	MoveMouseOver(context, FindMouseOver(context));
	// A panel that heard the cursor enter or leave may have changed the contexts.
	const HPanel target = MouseTarget(m_Contexts.ActiveState());
	if (target != 0)
		Send(target, new KeyValues("CursorMoved", "xpos", x, "ypos", y));
	return target != 0;
}

bool CInputService::InternalMousePressed(MouseCode_t code)
{
	if (!CInputButtonState::IsMouseButton(code))
		return false;
	// Recorded before sending, so a handler that asks sees the button down, and it stays recorded
	// when no panel takes the press.
	m_Buttons.PressMouse(code);
	const InputContextState_t &context = m_Contexts.ActiveState();
	// The default context has no panels of its own, so only presses in other contexts are logged.
	for (HPanel panel : context.m_Panels)
		Msg("qgui input: panel %u: mouse %d pressed at %d %d\n", panel, static_cast<int>(code), context.m_nCursorX,
			context.m_nCursorY);
	return SendPress("MousePressed", code);
}

bool CInputService::InternalMouseDoublePressed(MouseCode_t code)
{
	if (!CInputButtonState::IsMouseButton(code))
		return false;
	m_Buttons.DoublePressMouse(code);
	return SendPress("MouseDoublePressed", code);
}

bool CInputService::InternalMouseReleased(MouseCode_t code)
{
	if (!CInputButtonState::IsMouseButton(code))
		return false;
	m_Buttons.ReleaseMouse(code);
	return SendMouseMessage("MouseReleased", "code", code);
}

bool CInputService::InternalMouseWheeled(int nDelta)
{
	return SendMouseMessage("MouseWheeled", "delta", nDelta);
}

bool CInputService::InternalKeyCodePressed(KeyCode_t code)
{
	if (!CInputButtonState::IsKey(code))
		return false;
	m_Buttons.PressKey(code);
	return SendKeyMessage("KeyCodePressed", "code", code);
}

bool CInputService::InternalKeyCodeTyped(KeyCode_t code)
{
	if (!CInputButtonState::IsKey(code))
		return false;
	m_Buttons.TypeKey(code);
	return SendKeyMessage("KeyCodeTyped", "code", code);
}

bool CInputService::InternalKeyTyped(wchar_t ch)
{
	// A null character is no text and is reported as not taken.
	if (ch == L'\0')
		return false;
	return SendKeyMessage("KeyTyped", "unichar", static_cast<int>(ch));
}

bool CInputService::InternalKeyCodeReleased(KeyCode_t code)
{
	if (!CInputButtonState::IsKey(code))
		return false;
	m_Buttons.ReleaseKey(code);
	return SendKeyMessage("KeyCodeReleased", "code", code);
}

void CInputService::SetKeyFocus(HPanel panel)
{
	InputContextState_t &context = m_Contexts.ActiveState();
	// A refused panel leaves the present focus as it is, and no message is sent.
	if (panel != 0 && (!IsAlive(panel) || !IsInModalTree(context, panel)))
		return;
	const HPanel lost = context.m_hKeyFocus;
	if (lost == panel)
		return;
	context.m_hKeyFocus = panel;
	if (lost != 0)
		Send(lost, new KeyValues("KillFocus"));
	// A handler may have moved the focus on (or ended the context): only the
	// panel that still has the focus hears that it got it.
	if (panel == 0 || m_Contexts.ActiveState().m_hKeyFocus != panel)
		return;
	Send(panel, new KeyValues("SetFocus"));
	if (m_Contexts.ActiveState().m_hKeyFocus != panel)
		return;
	// The panel may have gone while it took the message.
	if (qgui::IClientPanel *pClient = m_Links.Panels().Client(panel))
		pClient->OnFocusChanged(lost);
}

void CInputService::RunFrame()
{
	m_Buttons.ClearEdges();
	// All contexts are swept, not just the active one, and before any hit test or message, so the
	// steps below start without stale handles.
	m_Contexts.ForEach([this](InputContextState_t &context) { ForgetGonePanels(context); });
	const HPanel focus = m_Contexts.ActiveState().m_hKeyFocus;
	// Unlike a panel that has gone, a hidden one can still hear KillFocus, so the focus is dropped
	// through SetKeyFocus.
	if (focus != 0 && !IsShown(focus))
		SetKeyFocus(0);
	// Each message may change the contexts: the active one is looked up again after it.
	MoveMouseOver(m_Contexts.ActiveState(), FindMouseOver(m_Contexts.ActiveState()));
	if (const HPanel mouseFocus = MouseTarget(m_Contexts.ActiveState()))
		Send(mouseFocus, new KeyValues("MouseFocusTicked"));
	if (const HPanel keyFocus = KeyTarget(m_Contexts.ActiveState()))
		Send(keyFocus, new KeyValues("KeyFocusTicked"));
}

bool CInputService::IsAlive(HPanel panel)
{
	// A handle without a client counts as gone.
	return panel != 0 && m_Links.Panels().Client(panel) != nullptr;
}

bool CInputService::IsShown(HPanel panel)
{
	IQGuiPanel &panels = m_Links.Panels();
	// One hidden ancestor is enough to hide the panel.
	for (HPanel up = panel; up != 0; up = panels.GetParent(up))
	{
		if (!panels.IsVisible(up))
			return false;
	}
	return true;
}

bool CInputService::IsInModalTree(const InputContextState_t &context, HPanel panel)
{
	const HPanel modal = context.m_hAppModal;
	return modal == 0 || panel == modal || m_Links.Panels().HasParent(panel, modal);
}

// The hit test for one context. The context's own set is ordered by handle, so where panels
// overlap the higher handle is asked first.
HPanel CInputService::FindMouseOver(const InputContextState_t &context)
{
	IQGuiPanel &panels = m_Links.Panels();
	const int x = context.m_nCursorX;
	const int y = context.m_nCursorY;
	HPanel found = 0;
	// The empty set, not the context's handle, selects the search from the surface's root.
	if (context.m_Panels.empty())
	{
		if (m_Links.IsCursorLocked())
			return 0;
		const HPanel root = m_Links.RootPanel();
		found = root != 0 ? panels.FindPanelAt(root, x, y, true) : 0;
		if (found != 0 && m_Links.IsLayerPanel(found))
			found = 0;
	}
	else
	{
		// Later panels of the context lie over earlier ones.
		for (auto it = context.m_Panels.rbegin(); it != context.m_Panels.rend() && found == 0; ++it)
			found = panels.FindPanelAt(*it, x, y, true);
	}
	// A hit outside the app-modal tree counts as none; the search does not go on to panels beneath
	// it.
	return found != 0 && IsInModalTree(context, found) ? found : 0;
}

void CInputService::MoveMouseOver(InputContextState_t &context, HPanel panel)
{
	const HPanel left = context.m_hMouseOver;
	if (left == panel)
		return;
	// Stored first, because the exit handler may move the cursor again or end this context; the
	// check below therefore reads the active state and not this reference.
	context.m_hMouseOver = panel;
	if (left != 0)
		Send(left, new KeyValues("CursorExited"));
	// A handler that moved the cursor on has already told the panel now under it.
	if (panel != 0 && m_Contexts.ActiveState().m_hMouseOver == panel)
		Send(panel, new KeyValues("CursorEntered"));
}

HPanel CInputService::MouseTarget(InputContextState_t &context)
{
	// Capture wins wherever the cursor is, which lets a drag go on outside its panel. A capture
	// that has gone or lies outside the app-modal tree gives way to the panel under the cursor.
	const HPanel capture = context.m_hMouseCapture;
	if (IsAlive(capture) && IsInModalTree(context, capture))
		return capture;
	return IsAlive(context.m_hMouseOver) ? context.m_hMouseOver : 0;
}

HPanel CInputService::KeyTarget(InputContextState_t &context)
{
	// The stored focus is not cleared here, so a panel shut out by an app-modal one gets keys
	// again once that is released.
	const HPanel focus = context.m_hKeyFocus;
	return IsAlive(focus) && IsInModalTree(context, focus) ? focus : 0;
}

// Takes ownership: the message is destroyed whether or not it was sent, so each call needs a new
// one.
void CInputService::Send(HPanel panel, KeyValues *pMessage)
{
	if (panel != 0)
		m_Links.Panels().SendMessage(panel, pMessage, 0);
	pMessage->Destroy();
}

bool CInputService::SendMouseMessage(const char *pszName, const char *pszKey, int nValue)
{
	const HPanel target = MouseTarget(m_Contexts.ActiveState());
	if (target != 0)
		Send(target, new KeyValues(pszName, pszKey, nValue));
	// True means a live target was found, not that its handler did anything with the message.
	return target != 0;
}

bool CInputService::SendPress(const char *pszName, MouseCode_t code)
{
	// The target is chosen before its handler runs, so a panel that closes itself on the press
	// still counts as having taken it.
	if (SendMouseMessage(pszName, "code", code))
		return true;
	// A click where no panel takes the mouse gives the keyboard back to the game.
	SetKeyFocus(0);
	return false;
}

bool CInputService::SendKeyMessage(const char *pszName, const char *pszKey, int nValue)
{
	const HPanel target = KeyTarget(m_Contexts.ActiveState());
	if (target != 0)
		Send(target, new KeyValues(pszName, pszKey, nValue));
	return target != 0;
}

void CInputService::ForgetGonePanels(InputContextState_t &context)
{
	// Goes through the four fields by address and zeroes them silently, as a panel that has gone
	// cannot hear CursorExited or KillFocus.
	for (HPanel *pPanel :
		 {&context.m_hMouseOver, &context.m_hMouseCapture, &context.m_hKeyFocus, &context.m_hAppModal})
	{
		if (*pPanel != 0 && !IsAlive(*pPanel))
			*pPanel = 0;
	}
}
