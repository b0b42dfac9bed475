// The entity's data-object operations: the kind bits and the records behind them.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/dataobjectaccesssystem.h"

namespace
{
// The remainder keeps the shift below 32, where it is defined. Kind 33 would therefore share the
// bit of kind 1.
uint32_t KindBit(int kind)
{
	return 1u << (static_cast<unsigned>(kind) % MAX_DATAOBJECT_KINDS);
}
} // namespace

bool CBaseEntity::HasDataObjectKind(int kind) const
{
	return (m_DataObjectKindBits & KindBit(kind)) != 0;
}

void CBaseEntity::SetDataObjectKindBit(int kind)
{
	m_DataObjectKindBits |= KindBit(kind);
}

void CBaseEntity::ClearDataObjectKindBit(int kind)
{
	m_DataObjectKindBits &= ~KindBit(kind);
}

// The bit is tested first, so an entity without the record is answered without a search in the
// store.
void *CBaseEntity::GetDataObject(int kind) const
{
	if (!HasDataObjectKind(kind))
		return nullptr;
	IEntityDataInstantiator *pInstantiator = DataObjectAccessSystem().Instantiator(kind);
	return pInstantiator ? pInstantiator->FindRecord(this) : nullptr;
}

void *CBaseEntity::MakeDataObject(int kind)
{
	IEntityDataInstantiator *pInstantiator = DataObjectAccessSystem().Instantiator(kind);
	if (!pInstantiator)
		return nullptr;
	// The bit is set only once a store is known to exist, because GetDataObject trusts a clear bit
	// to mean that there is no record.
	SetDataObjectKindBit(kind);
	return pInstantiator->FindOrCreateRecord(this);
}

void CBaseEntity::FreeDataObject(int kind)
{
	if (!HasDataObjectKind(kind))
		return;
	if (IEntityDataInstantiator *pInstantiator = DataObjectAccessSystem().Instantiator(kind))
		pInstantiator->ReleaseRecord(this);
	// Cleared even when the kind has no store, so the bit cannot outlast the record.
	ClearDataObjectKindBit(kind);
}

void CBaseEntity::FreeAllDataObjects()
{
	// Walks the kinds in use, not all 32 bits, so a new kind must be counted in
	// NUM_DATAOBJECT_KINDS to be freed here.
	for (int kind = 0; kind < NUM_DATAOBJECT_KINDS; ++kind)
		FreeDataObject(kind);
}
