/*
 * Finds a library's interface objects by exact, case-sensitive name: registration objects link
 * themselves into one list as they are constructed, and CreateInterface calls the create function
 * of the first match. The engine's factories are kept here as a plain copy.
 */
#include "ostrum1/interface/interface.h"

#include <cstring>

InterfaceRegistration *InterfaceRegistration::s_pInterfaceRegs = nullptr;

InterfaceRegistration::InterfaceRegistration(InstantiateInterfaceFn createFn, const char *pName)
	: m_CreateFn(createFn), m_pName(pName), m_pNext(s_pInterfaceRegs)
{
	s_pInterfaceRegs = this;
}

void *CreateInterface(const char *pName, int *pReturnCode)
{
	if (pName)
	{
		// The newest registration comes first, so it wins when a name is registered twice.
		for (InterfaceRegistration *pReg = InterfaceRegistration::s_pInterfaceRegs; pReg; pReg = pReg->m_pNext)
		{
			if (strcmp(pReg->m_pName, pName) == 0)
			{
				if (pReturnCode)
					*pReturnCode = INTERFACE_OK;
				return pReg->m_CreateFn();
			}
		}
	}
	if (pReturnCode)
		*pReturnCode = INTERFACE_FAILED;
	return nullptr;
}

InterfaceFactory GetOwnFactory()
{
	return CreateInterface;
}

namespace
{
FactorySet g_Factories = {nullptr, nullptr, nullptr};
}

void StoreFactories(const FactorySet &factories)
{
	g_Factories = factories;
}

FactorySet &RetrieveFactories(FactorySet &out)
{
	out = g_Factories;
	return out;
}
