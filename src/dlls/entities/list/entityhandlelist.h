// CEntityHandleList: a small list of entities held by handle, its nodes taken
// from one shared pool of 256 that never grows.
#pragma once

#include "game_shared/entitylist/ehandle.h"

class CEntityHandleList
{
public:
	CEntityHandleList() = default;
	~CEntityHandleList() { Clear(); }
	CEntityHandleList(const CEntityHandleList &) = delete;
	CEntityHandleList &operator=(const CEntityHandleList &) = delete;

	// Appends the entity unless listed (null matches a handle that no longer
	// resolves); false, with a warning, when the shared pool is used up.
	bool Add(CBaseEntity *pEntity);
	// Unlinks every node of the entity and every node that no longer resolves.
	void Remove(CBaseEntity *pEntity);
	void Clear();
	int Count() const;
	bool Has(const CBaseEntity *pEntity) const;
	// Calls fn with each listed entity in order (null for a handle that no
	// longer resolves); fn must not change the list.
	template <typename Fn> void ForEach(Fn fn) const
	{
		for (const node_t *pNode = m_pHead; pNode; pNode = pNode->m_pNext)
			fn(pNode->m_hEntity.Get());
	}

private:
	struct node_t
	{
		EHANDLE m_hEntity;
		node_t *m_pNext;
	};

	node_t *m_pHead = nullptr;
};
