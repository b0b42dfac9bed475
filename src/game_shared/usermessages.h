// CUserMessages: the registry of user messages, small named messages from the
// server to players' displays. Both libraries build the same registry in the
// same order; a name's place in it is the message's number on the wire. The
// client hooks functions to names and hands each arriving message to them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class CBitReader;

// A client function reading one arriving message.
using UserMessageHook_t = void (*)(CBitReader &msg);

class CUserMessages
{
public:
	// Registers the game's messages (RegisterGameUserMessages).
	CUserMessages();
	CUserMessages(const CUserMessages &) = delete;
	CUserMessages &operator=(const CUserMessages &) = delete;

	// The new message's number; size in bytes, -1 for a variable length. A name
	// registered twice (ignoring case) is fatal.
	int Register(const char *pszName, int size);
	// The number of a name (ignoring case), -1 when it is not registered.
	int LookupUserMessage(const char *pszName) const;
	// A number out of range is fatal for both.
	int GetUserMessageSize(int index) const;
	const char *GetUserMessageName(int index) const;
	bool IsValidIndex(int index) const;
	int GetUserMessageCount() const { return static_cast<int>(m_Messages.size()); }

	// Client only (fatal in the server): adds a function to a name's hooks, and
	// calls every hook of an arriving message, each with its own copy of the
	// reader; false, with a developer line, when nothing could take it.
	void HookMessage(const char *pszName, UserMessageHook_t pfnHook);
	bool DispatchUserMessage(int msgType, CBitReader &msgData);

private:
	struct CUserMessage
	{
		int m_nSize;
		std::string m_Name;
		std::vector<UserMessageHook_t> m_ClientHooks;
	};
	struct CaselessLess
	{
		bool operator()(const std::string &a, const std::string &b) const;
	};

	std::map<std::string, int, CaselessLess> m_Numbers;
	std::vector<std::unique_ptr<CUserMessage>> m_Messages;
};

// The library's registry, built when the library loads.
CUserMessages &UserMessages();

// The game's messages in their order with their sizes; both libraries run it.
void RegisterGameUserMessages(CUserMessages &messages);
