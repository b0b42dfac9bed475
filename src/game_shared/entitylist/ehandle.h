// CHandle: an entity handle that resolves to a typed entity pointer through the
// library's entity list, or to null once the entity is gone. EHANDLE is the
// untyped form. Both libraries share it: each defines the two functions below
// over its own list (the client's entity class is C_BaseEntity).
#pragma once

#include "game_shared/sharedclassnames.h"
#include "interfaces/basehandle.h"

#include <type_traits>

// The entity a handle names (null for the invalid handle or a stale one).
CBaseEntity *LookupEntity(const CEntityHandleBase &handle);
// The entity's own handle, or the invalid handle for null.
const CEntityHandleBase &HandleOfEntity(const CBaseEntity *pEntity);

template <typename T> class CHandle : public CEntityHandleBase
{
public:
	CHandle() = default;
	CHandle(const CEntityHandleBase &handle) : CEntityHandleBase(handle) {}
	CHandle(const T *pEntity) { Set(pEntity); }

	// Null too when the entity is not a T (a damaged save can name an entity of another class).
	T *Get() const
	{
		// An unset handle (the common case for optional links) needs no lookup.
		if (!IsValid())
			return nullptr;
		if constexpr (std::is_same_v<T, CBaseEntity>)
			return LookupEntity(*this);
		else
			return dynamic_cast<T *>(LookupEntity(*this));
	}
	void Set(const T *pEntity) { CEntityHandleBase::operator=(HandleOfEntity(pEntity)); }

	operator T *() const { return Get(); }
	T *operator->() const { return Get(); }
	CHandle &operator=(const T *pEntity)
	{
		Set(pEntity);
		return *this;
	}
	bool operator==(const CHandle &other) const { return CEntityHandleBase::operator==(other); }
	bool operator!=(const CHandle &other) const { return CEntityHandleBase::operator!=(other); }
	bool operator==(const T *pEntity) const { return Get() == pEntity; }
	bool operator!=(const T *pEntity) const { return Get() != pEntity; }
};

using EHANDLE = CHandle<CBaseEntity>;
