/*
 * Keeps the messages in a vector whose positions are their numbers, with a map from name to
 * position for lookups that ignore case. Registration fills both together and nothing is removed,
 * so a number stays valid once given. In the client, hooks attach to a record by name, and
 * dispatch finds the record by number and runs them in the order they were added. The server build
 * turns both of those calls into fatal errors.
 */
#include "game_shared/usermessages.h"

#include "dlls/entities/util/asciicase.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"

#include <algorithm>

namespace
{
// Built at load: both sides must agree on the numbers before any message flows.
[[maybe_unused]] CUserMessages &g_LoadTimeRegistry = UserMessages();
} // namespace

bool CUserMessages::CaselessLess::operator()(const std::string &a, const std::string &b) const
{
	// Names that differ only in letter case compare as equal, so "Abc" and "ABC" are one key.
	return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
										[](char x, char y) { return AsciiToLower(x) < AsciiToLower(y); });
}

CUserMessages::CUserMessages()
{
	// Works on *this because UserMessages() is still constructing its static here and must not be
	// entered again.
	RegisterGameUserMessages(*this);
}

int CUserMessages::Register(const char *pszName, int size)
{
	std::string name = pszName ? pszName : "";
	if (m_Numbers.contains(name))
		Error("CUserMessages::Register '%s' already registered\n", name.c_str());
	// Taken before the push, so the first message gets 0 and the order of registration decides
	// each number.
	int index = GetUserMessageCount();
	m_Messages.push_back(std::make_unique<CUserMessage>(CUserMessage{size, name, {}}));
	m_Numbers.emplace(std::move(name), index);
	return index;
}

int CUserMessages::LookupUserMessage(const char *pszName) const
{
	if (!pszName)
		return -1;
	auto it = m_Numbers.find(pszName);
	return it == m_Numbers.end() ? -1 : it->second;
}

int CUserMessages::GetUserMessageSize(int index) const
{
	if (!IsValidIndex(index))
		Error("CUserMessages::GetUserMessageSize( %i ) out of range!!!\n", index);
	return m_Messages[index]->m_nSize;
}

const char *CUserMessages::GetUserMessageName(int index) const
{
	if (!IsValidIndex(index))
		Error("CUserMessages::GetUserMessageName( %i ) out of range!!!\n", index);
	return m_Messages[index]->m_Name.c_str();
}

bool CUserMessages::IsValidIndex(int index) const
{
	return index >= 0 && index < GetUserMessageCount();
}

#ifdef CLIENT_DLL
void CUserMessages::HookMessage(const char *pszName, UserMessageHook_t pfnHook)
{
	int index = LookupUserMessage(pszName);
	if (index < 0)
	{
		DevMsg("CUserMessages::HookMessage:  no such message %s\n", pszName ? pszName : "");
		return;
	}
	std::vector<UserMessageHook_t> &hooks = m_Messages[index]->m_ClientHooks;
	// A hook given again (a client mode started once more) is kept once.
	if (std::find(hooks.begin(), hooks.end(), pfnHook) == hooks.end())
		hooks.push_back(pfnHook);
}

bool CUserMessages::DispatchUserMessage(int msgType, CBitReader &msgData)
{
	if (!IsValidIndex(msgType))
	{
		DevMsg("CUserMessages::DispatchUserMessage:  Bogus msg type %i (max == %i)\n", msgType, GetUserMessageCount());
		return false;
	}
	const CUserMessage *pMessage = m_Messages[msgType].get();
	if (pMessage->m_ClientHooks.empty())
	{
		DevMsg("CUserMessages::DispatchUserMessage:  missing client hook for %s\n", pMessage->m_Name.c_str());
		return false;
	}
	for (UserMessageHook_t pfnHook : pMessage->m_ClientHooks)
	{
		// Each hook starts from the same read position, and msgData itself is not advanced for the
		// caller.
		CBitReader copy = msgData;
		pfnHook(copy);
	}
	return true;
}
#else
void CUserMessages::HookMessage(const char *, UserMessageHook_t)
{
	Error("CUserMessages::HookMessage called from server code!!!\n");
}

bool CUserMessages::DispatchUserMessage(int, CBitReader &)
{
	Error("CUserMessages::DispatchUserMessage called from server code!!!\n");
}
#endif

CUserMessages &UserMessages()
{
	// Built on the first call, so code that runs during load gets a complete registry whatever the
	// initialization order.
	static CUserMessages s_Messages;
	return s_Messages;
}
