// Entity creation by class name: one factory per entity class, registered under
// its class name while the library loads, in one dictionary that finds names
// without regard to case.
#pragma once

#include "interfaces/iservernetworkable.h"

#include <string>
#include <vector>

class CBaseEntity;
struct datadescmap_t;
struct entityslot_t;

class IEntityFactory
{
public:
	virtual IServerNetworkable *Create(const char *pszClassName) = 0;
	virtual void Destroy(IServerNetworkable *pNetworkable) = 0;
	// The data description of the class the factory makes.
	virtual const datadescmap_t *DataDescMap() const = 0;

protected:
	~IEntityFactory() = default;
};

class IEntityFactoryDictionary
{
public:
	virtual void InstallFactory(IEntityFactory *pFactory, const char *pszClassName) = 0;
	// Null, with a warning, for an unknown name.
	virtual IServerNetworkable *Create(const char *pszClassName) = 0;
	virtual void Destroy(const char *pszClassName, IServerNetworkable *pNetworkable) = 0;
	virtual IEntityFactory *FindFactory(const char *pszClassName) = 0;
	// The class name of every installed factory, ordered without regard to case.
	virtual std::vector<std::string> ClassNames() const = 0;

protected:
	~IEntityFactoryDictionary() = default;
};

IEntityFactoryDictionary *EntityFactoryDictionary();

// The warning for an entity that found no free slot or edict.
void ReportNoFreeSlot(const char *pszClassName);

// The generic factory of an entity class: memory from the engine's entity
// allocation, the constructor, then the entity's PostConstruct.
template <class T> class CEntityFactory final : public IEntityFactory
{
public:
	explicit CEntityFactory(const char *pszClassName) { EntityFactoryDictionary()->InstallFactory(this, pszClassName); }

	IServerNetworkable *Create(const char *pszClassName) override
	{
		T *pEntity = new T;
		pEntity->PostConstruct(pszClassName);
		if (!pEntity->GetRefEHandle().IsValid())
		{
			ReportNoFreeSlot(pszClassName);
			delete pEntity;
			return nullptr;
		}
		return pEntity->NetworkProp();
	}
	void Destroy(IServerNetworkable *pNetworkable) override;
	const datadescmap_t *DataDescMap() const override { return &T::m_DataMap; }
};

template <class T> void CEntityFactory<T>::Destroy(IServerNetworkable *pNetworkable)
{
	if (pNetworkable)
		pNetworkable->Release();
}

#define ENTITY_FACTORY(mapClassName, DLLClassName) \
	static CEntityFactory<DLLClassName> g_EntityFactory_##mapClassName(#mapClassName)

// Creates an entity of the class; a forced edict index (not -1) gives it that
// edict. Null for an unknown class.
CBaseEntity *CreateEntityByName(const char *pszClassName, int forcedEdictIndex = -1);
// The edict CreateEntityByName made for the entity being constructed, taken once.
entityslot_t *TakePendingEdict();
