/*
 * Holds the client's single store registry and fills two of its slots, for touch and ground list
 * heads. Lookups give null before Init and after Shutdown.
 */
#include "cl_dll/clientframework/simulation/dataobjectaccesssystem.h"

#include "cl_dll/clientframework/simulation/clientlinks.h"

namespace
{
CDataObjectAccessSystem g_DataObjectAccessSystem;
} // namespace

CDataObjectAccessSystem &DataObjectAccessSystem()
{
	return g_DataObjectAccessSystem;
}

bool CDataObjectAccessSystem::Init()
{
	// A second Init keeps an existing store, and with it the records that entities still use.
	if (!m_pInstantiators[TOUCHLINK])
		m_pInstantiators[TOUCHLINK] = std::make_unique<CEntityDataInstantiator<clienttouchlink_t>>();
	if (!m_pInstantiators[GROUNDLINK])
		m_pInstantiators[GROUNDLINK] = std::make_unique<CEntityDataInstantiator<clientgroundlink_t>>();
	return true;
}

void CDataObjectAccessSystem::Shutdown()
{
	for (std::unique_ptr<IEntityDataInstantiator> &pInstantiator : m_pInstantiators)
		pInstantiator.reset();
}

IEntityDataInstantiator *CDataObjectAccessSystem::Instantiator(int kind) const
{
	// The range test comes first, so a bad kind never indexes the array.
	return kind >= 0 && kind < MAX_DATAOBJECT_KINDS ? m_pInstantiators[kind].get() : nullptr;
}
