// The predictable entities: every entity the client predicts or created while
// predicting, by handle, kept sorted by entity index with client-only entities
// (index -1) last. The prediction object walks it every command.
#pragma once

#include "game_shared/entitylist/ehandle.h"

#include <vector>

class C_BaseEntity;

class IPredictableList
{
public:
	// The entity of entry i; null when the index is out of range or its handle no longer resolves.
	virtual C_BaseEntity *GetEntry(int index) const = 0;
	virtual int GetEntryCount() const = 0;

protected:
	~IPredictableList() = default;
};

class CPredictableList final : public IPredictableList
{
public:
	C_BaseEntity *GetEntry(int index) const override;
	int GetEntryCount() const override { return static_cast<int>(m_Handles.size()); }

	// The handle's index in the list: where it already is, or where it lands
	// after being added and the list re-sorted.
	int AddPredictable(const CEntityHandleBase &handle);
	// Takes out the first entry of the handle, keeping the order of the rest.
	void RemovePredictable(const CEntityHandleBase &handle);

private:
	void Sort();

	std::vector<CEntityHandleBase> m_Handles;
};

// The library's one list.
CPredictableList &GetPredictables();
