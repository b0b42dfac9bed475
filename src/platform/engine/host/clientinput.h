// CClientInput: the input files' lines for the client library (bind, key,
// mouse_move, mouse_button), held until the client's next frame and handed
// to it first thing: a binding goes into the engine's key table; a key goes
// to the client's key event, and when the client leaves it to the engine, its
// binding runs as the client's console line; the mouse moves the host's cursor and the
// client accumulates it; a mouse button goes to the client's mouse event.
#pragma once

#include "engine/input/inputscript.h"

#include <functional>
#include <string>
#include <vector>

class IBaseClientDLL;

class CClientInput
{
public:
	void Queue(const InputStep &step) { m_Pending.push_back(step); }
	// Hands the queued lines to the client; each call's name goes to the trace.
	void Deliver(IBaseClientDLL *pClient, const std::function<void(std::string)> &trace);
	void Discard() { m_Pending.clear(); }

private:
	std::vector<InputStep> m_Pending;
	// The mouse buttons held, as the client's button mask.
	int m_nMouseButtons = 0;
};
