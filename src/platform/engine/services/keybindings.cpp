/*
 * Holds a name, a bound command and a down state for each key number, in three arrays indexed by
 * that number. Names are set once in the constructor, while Bind and SetDown change the other two.
 * CommandForEvent turns a key press or release into the command to run, reading the binding alone
 * and not the down state, which callers record through SetDown.
 */
#include "engine/services/keybindings.h"

#include "qstdlib/strtools.h"

namespace
{
struct NamedKey
{
	int m_nKey;
	const char *m_pszName;
};

// The keys other than the digits, the letters, F1 to F12 and the mouse's buttons.
const NamedKey s_NamedKeys[] = {
	{KEY_PAD_0, "pad0"},
	{KEY_PAD_1, "pad1"},
	{KEY_PAD_2, "pad2"},
	{KEY_PAD_3, "pad3"},
	{KEY_PAD_4, "pad4"},
	{KEY_PAD_5, "pad5"},
	{KEY_PAD_6, "pad6"},
	{KEY_PAD_7, "pad7"},
	{KEY_PAD_8, "pad8"},
	{KEY_PAD_9, "pad9"},
	{KEY_PAD_DIVIDE, "paddivide"},
	{KEY_PAD_MULTIPLY, "padmultiply"},
	{KEY_PAD_MINUS, "padminus"},
	{KEY_PAD_PLUS, "padplus"},
	{KEY_PAD_ENTER, "padenter"},
	{KEY_PAD_DECIMAL, "paddecimal"},
	{KEY_LEFT_BRACKET, "["},
	{KEY_RIGHT_BRACKET, "]"},
	{KEY_SEMICOLON, ";"},
	{KEY_APOSTROPHE, "'"},
	{KEY_BACKQUOTE, "`"},
	{KEY_COMMA, ","},
	{KEY_PERIOD, "."},
	{KEY_SLASH, "/"},
	{KEY_BACKSLASH, "\\"},
	{KEY_MINUS, "-"},
	{KEY_EQUAL, "="},
	{KEY_ENTER, "enter"},
	{KEY_SPACE, "space"},
	{KEY_BACKSPACE, "backspace"},
	{KEY_TAB, "tab"},
	{KEY_CAPS_LOCK, "capslock"},
	{KEY_NUM_LOCK, "numlock"},
	{KEY_ESCAPE, "escape"},
	{KEY_SCROLL_LOCK, "scrolllock"},
	{KEY_INSERT, "insert"},
	{KEY_DELETE, "delete"},
	{KEY_HOME, "home"},
	{KEY_END, "end"},
	{KEY_PAGE_UP, "pageup"},
	{KEY_PAGE_DOWN, "pagedown"},
	{KEY_BREAK, "break"},
	{KEY_LEFT_SHIFT, "shift"},
	{KEY_RIGHT_SHIFT, "rightshift"},
	{KEY_LEFT_ALT, "alt"},
	{KEY_RIGHT_ALT, "rightalt"},
	{KEY_LEFT_CONTROL, "ctrl"},
	{KEY_RIGHT_CONTROL, "rightctrl"},
	{KEY_LEFT_SUPER, "super"},
	{KEY_RIGHT_SUPER, "rightsuper"},
	{KEY_APP, "app"},
	{KEY_UP, "uparrow"},
	{KEY_LEFT, "leftarrow"},
	{KEY_DOWN, "downarrow"},
	{KEY_RIGHT, "rightarrow"},
	{MOUSE_WHEEL_UP_KEY, "mwheelup"},
	{MOUSE_WHEEL_DOWN_KEY, "mwheeldown"},
};
} // namespace

// Fills the names by offset from the first key of each run, so the digit, letter, function and
// mouse button numbers must each stay consecutive: KEY_A + 2 is "c" and KEY_F1 + 11 is "f12". All
// three arrays have KEY_NUMBER_LIMIT entries.
CKeyBindings::CKeyBindings()
	: m_Names(KEY_NUMBER_LIMIT), m_Bindings(KEY_NUMBER_LIMIT), m_Down(KEY_NUMBER_LIMIT, false)
{
	for (int nDigit = 0; nDigit <= 9; ++nDigit)
		m_Names[KEY_0 + nDigit] = std::string(1, static_cast<char>('0' + nDigit));
	for (int nLetter = 0; nLetter < 26; ++nLetter)
		m_Names[KEY_A + nLetter] = std::string(1, static_cast<char>('a' + nLetter));
	for (int nFunction = 0; nFunction < 12; ++nFunction)
		m_Names[KEY_F1 + nFunction] = "f" + std::to_string(nFunction + 1);
	for (int nButton = 0; nButton < MOUSE_BUTTON_KEYS; ++nButton)
		m_Names[FIRST_MOUSE_BUTTON_KEY + nButton] = "mouse" + std::to_string(nButton + 1);
	for (const NamedKey &key : s_NamedKeys)
		m_Names[key.m_nKey] = key.m_pszName;
}

int CKeyBindings::KeyNumber(const std::string &name) const
{
	for (int nKey = 0; nKey < KEY_NUMBER_LIMIT; ++nKey)
	{
		if (IsKey(nKey) && Q_stricmp(m_Names[nKey].c_str(), name.c_str()) == 0)
			return nKey;
	}
	return -1;
}

const char *CKeyBindings::KeyName(int nKey) const
{
	return IsKey(nKey) ? m_Names[nKey].c_str() : "";
}

bool CKeyBindings::Bind(const std::string &keyName, const std::string &command)
{
	const int nKey = KeyNumber(keyName);
	if (nKey < 0)
		return false;
	// An empty command unbinds the key, as Binding and KeyForBinding both treat an empty string as
	// no binding.
	m_Bindings[nKey] = command;
	return true;
}

const char *CKeyBindings::Binding(int nKey) const
{
	return IsKey(nKey) && !m_Bindings[nKey].empty() ? m_Bindings[nKey].c_str() : nullptr;
}

// Compares the whole command text without regard to case. When several keys hold the same command,
// the one with the lowest number is returned.
const char *CKeyBindings::KeyForBinding(const std::string &command) const
{
	for (int nKey = 0; nKey < KEY_NUMBER_LIMIT; ++nKey)
	{
		if (!m_Bindings[nKey].empty() && Q_stricmp(m_Bindings[nKey].c_str(), command.c_str()) == 0)
			return m_Names[nKey].c_str();
	}
	return nullptr;
}

void CKeyBindings::SetDown(int nKey, bool bDown)
{
	if (IsKey(nKey))
		m_Down[nKey] = bDown;
}

bool CKeyBindings::IsDown(int nKey) const
{
	return IsKey(nKey) && m_Down[nKey];
}

// With "+jump" bound to key 32, a press gives "+jump 32" and a release "-jump 32". A command
// without the plus runs on the press only, and its release gives an empty string, as an unbound
// key does.
std::string CKeyBindings::CommandForEvent(int nKey, bool bDown) const
{
	const char *pszBinding = Binding(nKey);
	if (!pszBinding)
		return {};
	// A button command learns which key holds it, so two keys on one button
	// release it only when both are up.
	if (pszBinding[0] == '+')
		return (bDown ? std::string(pszBinding) : std::string("-") + (pszBinding + 1)) + " " + std::to_string(nKey);
	return bDown ? pszBinding : std::string();
}

void CKeyBindings::Clear()
{
	for (std::string &binding : m_Bindings)
		binding.clear();
	// Assigned at its present size, since SetDown and IsDown index it by key number.
	m_Down.assign(m_Down.size(), false);
}

CKeyBindings &KeyBindings()
{
	// Built on the first call, so it is ready even for code that runs during static
	// initialisation.
	static CKeyBindings s_Bindings;
	return s_Bindings;
}
