// CDataObjectAccessSystem: the game system that owns one instantiator per
// data-object kind for the library's lifetime. The entity's data-object
// operations (CBaseEntity::GetDataObject and the others) reach them here.
#pragma once

#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "game_shared/dataobjects/entitydatainstantiator.h"
#include "game_shared/gamesystem.h"

#include <memory>

class CDataObjectAccessSystem final : public CAutoGameSystem
{
public:
	// Makes the instantiators of the six kinds (touch first), each only where
	// its slot is still empty.
	bool Init() override;
	// Deletes every instantiator with the records it still holds.
	void Shutdown() override;

	// Null for a kind outside 0..31 or one without an instantiator.
	IEntityDataInstantiator *Instantiator(int kind) const;

private:
	// Owned, so that a library unloaded without its shutdown frees them too.
	std::unique_ptr<IEntityDataInstantiator> m_pInstantiators[MAX_DATAOBJECT_KINDS];
};

CDataObjectAccessSystem &DataObjectAccessSystem();
