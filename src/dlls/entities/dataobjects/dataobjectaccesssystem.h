// CDataObjectAccessSystem: the server's game system that owns one instantiator
// per data-object kind for the library's lifetime. The entity's data-object
// operations (CBaseEntity::GetDataObject and the others) reach them here.
#pragma once

#include "game_shared/dataobjects/dataobjectstores.h"

class CDataObjectAccessSystem final : public CDataObjectStores
{
public:
	// Makes the instantiators of the six kinds (touch first), each only where
	// its slot is still empty.
	bool Init() override;
};

CDataObjectAccessSystem &DataObjectAccessSystem();
