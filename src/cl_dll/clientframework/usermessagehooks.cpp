/*
 * Links registrars into a list as they are constructed, each at the head, so RegisterAll hooks the
 * last constructed first.
 */
#include "cl_dll/clientframework/usermessagehooks.h"

namespace
{
CUserMessageRegister *&FirstUserMessageRegister()
{
	// Starts null before any registrar's constructor runs, whichever source file holds it.
	static CUserMessageRegister *s_pHead = nullptr;
	return s_pHead;
}
} // namespace

CUserMessageRegister::CUserMessageRegister(const char *pszMessageName, UserMessageHook_t pfnHook)
	: m_pszMessageName(pszMessageName), m_pfnHook(pfnHook), m_pNext(FirstUserMessageRegister())
{
	FirstUserMessageRegister() = this;
}

void CUserMessageRegister::RegisterAll()
{
	for (CUserMessageRegister *pEntry = FirstUserMessageRegister(); pEntry; pEntry = pEntry->m_pNext)
		UserMessages().HookMessage(pEntry->m_pszMessageName, pEntry->m_pfnHook);
}
