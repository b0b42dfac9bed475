// CDataObjectAccessSystem: the client's game system that owns the stores of the
// data-object kinds the client keeps, the heads of the entities' touch and
// ground lists. The entity's data-object operations reach them here.
#pragma once

#include "game_shared/dataobjects/dataobjectstores.h"

class CDataObjectAccessSystem final : public CDataObjectStores
{
public:
	// Makes the touch and ground stores, each only where its slot is still empty.
	bool Init() override;
};

CDataObjectAccessSystem &DataObjectAccessSystem();
