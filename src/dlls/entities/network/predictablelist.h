// CPredictableList: the entities the shared prediction code may pair with a
// client's predicted ones (the players, as they are constructed), in insertion
// order without duplicates.
#pragma once

#include "game_shared/entitylist/ehandle.h"

#include <vector>

class CBaseEntity;

class IPredictableList
{
public:
	// The entity at a position; null when it is gone or the position is outside the list.
	virtual CBaseEntity *EntityAt(int index) = 0;
	virtual int Count() = 0;

protected:
	~IPredictableList() = default;
};

class CPredictableList final : public IPredictableList
{
public:
	CBaseEntity *EntityAt(int index) override;
	int Count() override { return static_cast<int>(m_Handles.size()); }

	// Appends the entity's handle unless the list holds it.
	void Insert(CBaseEntity *pEntity);
	// Removes the entity's handle; the later ones move down.
	void Erase(CBaseEntity *pEntity);

private:
	std::vector<EHANDLE> m_Handles;
};

extern CPredictableList g_PredictableList;
