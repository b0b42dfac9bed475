// CDataObjectAccessSystem: the client's game system that owns one store per
// data-object kind for the library's lifetime: the heads of the entities' touch
// and ground lists. The entity's data-object operations reach them here.
#pragma once

#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "game_shared/dataobjects/entitydatainstantiator.h"
#include "game_shared/gamesystem.h"

#include <memory>

class CDataObjectAccessSystem final : public CAutoGameSystem
{
public:
	// Makes the stores of the kinds the client keeps, each only where its slot
	// is still empty.
	bool Init() override;
	// Deletes every store with the records it still holds.
	void Shutdown() override;

	// Null for a kind outside 0..31 or one without a store.
	IEntityDataInstantiator *Instantiator(int kind) const;

private:
	std::unique_ptr<IEntityDataInstantiator> m_pInstantiators[MAX_DATAOBJECT_KINDS];
};

CDataObjectAccessSystem &DataObjectAccessSystem();
