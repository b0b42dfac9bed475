// CDataObjectStores: the base of each library's data-object game system: one
// store per data-object kind, kept for the library's lifetime. The library's
// system installs the stores of the kinds it keeps when it starts.
#pragma once

#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "game_shared/dataobjects/entitydatainstantiator.h"
#include "game_shared/gamesystem.h"

#include <memory>

class CDataObjectStores : public CAutoGameSystem
{
public:
	// Deletes every store with the records it still holds.
	void Shutdown() override;

	// Null for a kind outside 0..31 or one without a store.
	IEntityDataInstantiator *Instantiator(int kind) const;

protected:
	// Makes the store of a kind for records of T, only where its slot is still empty.
	template <typename T> void InstallStore(int kind)
	{
		if (!m_pInstantiators[kind])
			m_pInstantiators[kind] = std::make_unique<CEntityDataInstantiator<T>>();
	}

private:
	// Owned, so that a library unloaded without its shutdown frees them too.
	std::unique_ptr<IEntityDataInstantiator> m_pInstantiators[MAX_DATAOBJECT_KINDS];
};
