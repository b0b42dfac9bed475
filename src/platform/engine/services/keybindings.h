// CKeyBindings: the engine's keys: their names and numbers, the command bound
// to each and which are held down. A key the client library leaves to the
// engine runs its binding: "+name" when it goes down, "-name" when it comes up.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class CKeyBindings
{
public:
	CKeyBindings();

	// The key's number; -1 for a name the engine does not know (case is ignored).
	int KeyNumber(const std::string &name) const;
	// "" for a number without a key.
	const char *KeyName(int nKey) const;
	int KeyCount() const { return static_cast<int>(m_Names.size()); }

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
	bool IsKey(int nKey) const { return nKey >= 0 && nKey < KeyCount(); }

	std::vector<std::string> m_Names;
	std::vector<std::string> m_Bindings;
	std::vector<bool> m_Down;
};

CKeyBindings &KeyBindings();
