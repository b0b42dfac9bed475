// CClientInput: the input files' lines for the client library (bind, key,
// mouse_move, mouse_button, cursor, wheel, type), held until the client's next
// frame and handed over first thing. A binding goes into the engine's key
// table. The rest goes to the UI's input first and, where no panel takes it,
// to the client's own input: a key to the client's key event, and when the
// client leaves it to the engine, its binding runs as the client's console
// line; a cursor move (the UI's cursor moves either way) to the client's mouse
// accumulation; a mouse button to the client's mouse event; a wheel step to
// the key "mwheelup" or "mwheeldown" pressed and released. A typed character
// no panel takes is dropped: the client's input has no text. A key's or
// button's release goes where its press went, so the one that took the press
// sees it come up.
#pragma once

#include "engine/input/inputscript.h"
#include "interfaces/qguikeycodes.h"

#include <functional>
#include <string>
#include <vector>

class IBaseClientDLL;
class IQGuiInputInternal;

class CClientInput
{
public:
	using Trace = std::function<void(std::string)>;

	// The UI's input; without one everything goes to the client.
	void SetUiInput(IQGuiInputInternal *pUi) { m_pUi = pUi; }
	void Queue(const InputStep &step) { m_Pending.push_back(step); }
	// Hands the queued lines over; each of the client's calls goes to the trace by name.
	void Deliver(IBaseClientDLL *pClient, const Trace &trace);
	void Discard() { m_Pending.clear(); }

private:
	// A key of the engine's table going down or up: a keyboard key to the UI first.
	void DeliverKey(IBaseClientDLL *pClient, const Trace &trace, int nKey, bool bDown);
	// Whether a key the UI heard stays with it: the key focus lies in a popup
	// or outside the client's panels. The client's viewport and HUD hold the
	// focus without taking the game's keys.
	bool UiTakesKeys();
	void KeyToClient(IBaseClientDLL *pClient, const Trace &trace, int nKey, bool bDown);
	// Mouse button 1 to 5.
	void DeliverMouseButton(IBaseClientDLL *pClient, const Trace &trace, int nButton, bool bDown);
	void MoveCursor(IBaseClientDLL *pClient, const Trace &trace, int x, int y);
	void DeliverTyped(IBaseClientDLL *pClient, const Trace &trace, const std::wstring &typed);

	IQGuiInputInternal *m_pUi = nullptr;
	std::vector<InputStep> m_Pending;
	// The mouse buttons held, as the client's button mask, and those the UI took.
	int m_nMouseButtons = 0;
	int m_nUiMouseButtons = 0;
	// The keyboard's keys the UI took the press of.
	bool m_bUiHeldKeys[KEY_COUNT] = {};
};
