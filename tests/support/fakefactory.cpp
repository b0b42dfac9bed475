/*
 * Answers interface requests through a plain function pointer, which carries no object, so Install
 * records the instance whose tables Create then reads and logs to.
 */
#include "support/fakefactory.h"

namespace testsupport
{
namespace
{
CFakeFactory *g_pCurrent = nullptr;
}

CFakeFactory::CFakeFactory(std::set<std::string> offered) : m_Offered(std::move(offered))
{
}

InterfaceFactory CFakeFactory::Install()
{
	g_pCurrent = this;
	return Create;
}

void *CFakeFactory::Create(const char *pszName, int *pReturnCode)
{
	CFakeFactory *pSelf = g_pCurrent;
	pSelf->m_Requests.emplace_back(pszName);
	auto provided = pSelf->m_Provided.find(pszName);
	if (provided != pSelf->m_Provided.end())
	{
		if (pReturnCode)
			*pReturnCode = INTERFACE_OK;
		return provided->second;
	}
	auto it = pSelf->m_Offered.find(pszName);
	if (it == pSelf->m_Offered.end())
	{
		if (pReturnCode)
			*pReturnCode = INTERFACE_FAILED;
		return nullptr;
	}
	if (pReturnCode)
		*pReturnCode = INTERFACE_OK;
	// The address follows the name's sorted place in the set, so offering an earlier name shifts
	// later answers; a 65th name shares the first's.
	size_t index = static_cast<size_t>(std::distance(pSelf->m_Offered.begin(), it)) % sizeof(pSelf->m_Objects);
	return &pSelf->m_Objects[index];
}
} // namespace testsupport
