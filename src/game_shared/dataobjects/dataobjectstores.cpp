/*
 * Checks a kind's range before indexing the owned stores; once shutdown empties the slots, lookups
 * return null until reinstalled.
 */
#include "game_shared/dataobjects/dataobjectstores.h"

void CDataObjectStores::Shutdown()
{
	for (std::unique_ptr<IEntityDataInstantiator> &pInstantiator : m_pInstantiators)
		pInstantiator.reset();
}

IEntityDataInstantiator *CDataObjectStores::Instantiator(int kind) const
{
	return kind >= 0 && kind < MAX_DATAOBJECT_KINDS ? m_pInstantiators[kind].get() : nullptr;
}
