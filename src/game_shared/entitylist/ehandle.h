// CHandle: an entity handle that resolves to a typed entity pointer through the
// library's entity list, or to null once the entity is gone. EHANDLE is the
// untyped form. Both libraries share it: each defines the two functions below
// over its own list (the client's entity class is C_BaseEntity).
#pragma once

#include "game_shared/sharedclassnames.h"
#include "interfaces/basehandle.h"

// The entity a handle names (null for the invalid handle or a stale one).
CBaseEntity *LookupEntity(const CBaseHandle &handle);
// The entity's own handle, or the invalid handle for null.
const CBaseHandle &HandleOfEntity(const CBaseEntity *pEntity);

template <typename T> class CHandle : public CBaseHandle
{
public:
	CHandle() = default;
	CHandle(const CBaseHandle &handle) : CBaseHandle(handle) {}
	CHandle(const T *pEntity) { Set(pEntity); }

	T *Get() const { return static_cast<T *>(LookupEntity(*this)); }
	void Set(const T *pEntity) { CBaseHandle::operator=(HandleOfEntity(pEntity)); }

	operator T *() const { return Get(); }
	T *operator->() const { return Get(); }
	CHandle &operator=(const T *pEntity)
	{
		Set(pEntity);
		return *this;
	}
	bool operator==(const CHandle &other) const { return CBaseHandle::operator==(other); }
	bool operator!=(const CHandle &other) const { return CBaseHandle::operator!=(other); }
	bool operator==(const T *pEntity) const { return Get() == pEntity; }
	bool operator!=(const T *pEntity) const { return Get() != pEntity; }
};

using EHANDLE = CHandle<CBaseEntity>;
