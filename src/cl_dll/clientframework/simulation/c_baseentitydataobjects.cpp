// The client entity's data-object operations: the kind bits and the records behind them.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/simulation/dataobjectaccesssystem.h"

namespace
{
uint32_t KindBit(int kind)
{
	// The unsigned cast and the modulo keep the shift in range for any value; a kind has a bit of
	// its own only below MAX_DATAOBJECT_KINDS.
	return 1u << (static_cast<unsigned>(kind) % MAX_DATAOBJECT_KINDS);
}
} // namespace

bool C_BaseEntity::HasDataObjectType(int kind) const
{
	return (m_nDataObjectTypes & KindBit(kind)) != 0;
}

void *C_BaseEntity::GetDataObject(int kind) const
{
	if (!HasDataObjectType(kind))
		return nullptr;
	IEntityDataInstantiator *pInstantiator = DataObjectAccessSystem().Instantiator(kind);
	return pInstantiator ? pInstantiator->FindRecord(this) : nullptr;
}

void *C_BaseEntity::CreateDataObject(int kind)
{
	IEntityDataInstantiator *pInstantiator = DataObjectAccessSystem().Instantiator(kind);
	if (!pInstantiator)
		return nullptr;
	// Set after the instantiator check, so a kind without an instantiator never reads as present.
	m_nDataObjectTypes |= KindBit(kind);
	return pInstantiator->FindOrCreateRecord(this);
}

void C_BaseEntity::DestroyDataObject(int kind)
{
	if (!HasDataObjectType(kind))
		return;
	if (IEntityDataInstantiator *pInstantiator = DataObjectAccessSystem().Instantiator(kind))
		pInstantiator->ReleaseRecord(this);
	// Cleared even when no instantiator was found, so a second call stops at the first test.
	m_nDataObjectTypes &= ~KindBit(kind);
}

void C_BaseEntity::DestroyAllDataObjects()
{
	// Kinds whose bit is clear cost only that test.
	for (int kind = 0; kind < NUM_DATAOBJECT_KINDS; ++kind)
		DestroyDataObject(kind);
}
