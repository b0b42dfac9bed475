#include "engine/services/keybindings.h"

#include "qstdlib/strtools.h"

namespace
{
// The named keys after the printable ones.
constexpr const char *NAMED_KEYS[] = {
	"space", "enter",  "escape", "tab",	   "backspace", "shift",  "ctrl",	 "alt",	   "uparrow",
	"downarrow", "leftarrow", "rightarrow", "mouse1", "mouse2", "mouse3", "mouse4", "mouse5", "mwheelup", "mwheeldown",
};
} // namespace

CKeyBindings::CKeyBindings()
{
	for (char ch = '0'; ch <= '9'; ++ch)
		m_Names.emplace_back(1, ch);
	for (char ch = 'a'; ch <= 'z'; ++ch)
		m_Names.emplace_back(1, ch);
	for (const char *pszName : NAMED_KEYS)
		m_Names.emplace_back(pszName);
	m_Bindings.resize(m_Names.size());
	m_Down.resize(m_Names.size(), false);
}

int CKeyBindings::KeyNumber(const std::string &name) const
{
	for (int nKey = 0; nKey < KeyCount(); ++nKey)
	{
		if (Q_stricmp(m_Names[nKey].c_str(), name.c_str()) == 0)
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
	m_Bindings[nKey] = command;
	return true;
}

const char *CKeyBindings::Binding(int nKey) const
{
	return IsKey(nKey) && !m_Bindings[nKey].empty() ? m_Bindings[nKey].c_str() : nullptr;
}

const char *CKeyBindings::KeyForBinding(const std::string &command) const
{
	for (int nKey = 0; nKey < KeyCount(); ++nKey)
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
	m_Down.assign(m_Down.size(), false);
}

CKeyBindings &KeyBindings()
{
	static CKeyBindings s_Bindings;
	return s_Bindings;
}
