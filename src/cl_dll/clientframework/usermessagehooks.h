// The client's user-message hook registrars: each one, made at library load
// with a message name and a hook, waits in a list until start-up hooks every
// name through the user-message registry.
#pragma once

#include "game_shared/usermessages.h"

class CUserMessageRegister
{
public:
	CUserMessageRegister(const char *pszMessageName, UserMessageHook_t pfnHook);
	CUserMessageRegister(const CUserMessageRegister &) = delete;
	CUserMessageRegister &operator=(const CUserMessageRegister &) = delete;

	// Hooks every registered name through the library's registry.
	static void RegisterAll();

private:
	const char *m_pszMessageName;
	UserMessageHook_t m_pfnHook;
	CUserMessageRegister *m_pNext;
};
