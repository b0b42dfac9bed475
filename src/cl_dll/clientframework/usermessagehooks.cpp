#include "cl_dll/clientframework/usermessagehooks.h"

namespace
{
CUserMessageRegister *&Head()
{
	static CUserMessageRegister *s_pHead = nullptr;
	return s_pHead;
}
} // namespace

CUserMessageRegister::CUserMessageRegister(const char *pszMessageName, UserMessageHook_t pfnHook)
	: m_pszMessageName(pszMessageName), m_pfnHook(pfnHook), m_pNext(Head())
{
	Head() = this;
}

void CUserMessageRegister::RegisterAll()
{
	for (CUserMessageRegister *pEntry = Head(); pEntry; pEntry = pEntry->m_pNext)
		UserMessages().HookMessage(pEntry->m_pszMessageName, pEntry->m_pfnHook);
}
