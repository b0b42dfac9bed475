// CKeyBindings: the engine's keys: their names and numbers, the command bound
// to each and which are held down. The keyboard's keys are numbered as the UI
// numbers them (KeyCode_t); a mouse button is the key the client library
// reports it as (FIRST_MOUSE_BUTTON_KEY + the button, 0 the left one), and the
// wheel's two directions are the keys after them. A key the client library
// leaves to the engine runs its binding: "+name" when it goes down, "-name"
// when it comes up.
#pragma once

#include "interfaces/qguikeycodes.h"

#include <string>
#include <vector>

constexpr int FIRST_MOUSE_BUTTON_KEY = 241;
constexpr int MOUSE_BUTTON_KEYS = 5;
constexpr int MOUSE_WHEEL_UP_KEY = FIRST_MOUSE_BUTTON_KEY + MOUSE_BUTTON_KEYS;
constexpr int MOUSE_WHEEL_DOWN_KEY = MOUSE_WHEEL_UP_KEY + 1;
// Every key's number is below this.
constexpr int KEY_NUMBER_LIMIT = MOUSE_WHEEL_DOWN_KEY + 1;

class CKeyBindings
{
public:
	CKeyBindings();

	// The key's number; -1 for a name the engine does not know (case is ignored).
	int KeyNumber(const std::string &name) const;
	// "" for a number without a key.
	const char *KeyName(int nKey) const;
	// Whether the number is a key of the keyboard: one the UI takes first.
	static bool IsKeyboardKey(int nKey) { return nKey > KEY_NONE && nKey < KEY_COUNT; }

	// False, with nothing bound, for an unknown key; an empty command unbinds it.
	bool Bind(const std::string &keyName, const std::string &command);
	// The command bound to the key; null when none is.
	const char *Binding(int nKey) const;
	// The first key (in key order) bound to exactly the command; null when none is.
	const char *KeyForBinding(const std::string &command) const;

	void SetDown(int nKey, bool bDown);
	bool IsDown(int nKey) const;
	// The console line a change of the key's state runs, "" for none: a "+"
	// binding runs as "-" when the key comes up, both with the key's number after
	// them; others run when it goes down.
	std::string CommandForEvent(int nKey, bool bDown) const;
	void Clear();

private:
	bool IsKey(int nKey) const { return nKey > KEY_NONE && nKey < KEY_NUMBER_LIMIT && !m_Names[nKey].empty(); }

	// By key number; "" for a number without a key.
	std::vector<std::string> m_Names;
	std::vector<std::string> m_Bindings;
	std::vector<bool> m_Down;
};

CKeyBindings &KeyBindings();
