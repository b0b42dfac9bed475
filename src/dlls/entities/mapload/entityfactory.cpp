/*
 * Maps class names to the factories that make them, and creates entities through that map. For an
 * entity that must have a given edict, CreateEntityByName parks the edict in a file variable
 * before calling the factory, and TakePendingEdict hands it over. That variable holds one edict,
 * so it serves one creation at a time.
 */
#include "dlls/entities/mapload/entityfactory.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "qstdlib/caseinsensitiveless.h"
#include "qstdlib/strtools.h"

#include <map>
#include <string>

namespace
{
entityslot_t *g_pPendingEdict = nullptr;

class CEntityFactoryDictionary final : public IEntityFactoryDictionary
{
public:
	void InstallFactory(IEntityFactory *pFactory, const char *pszClassName) override
	{
		// A second factory under the same name, in whatever case, replaces the first, while the
		// key keeps its first spelling.
		m_Factories[pszClassName] = pFactory;
	}

	IServerNetworkable *Create(const char *pszClassName) override
	{
		IEntityFactory *pFactory = FindFactory(pszClassName);
		if (!pFactory)
		{
			Warning("Attempted to create unknown entity type %s!\n", pszClassName);
			return nullptr;
		}
		return pFactory->Create(pszClassName);
	}

	void Destroy(const char *pszClassName, IServerNetworkable *pNetworkable) override
	{
		IEntityFactory *pFactory = FindFactory(pszClassName);
		if (!pFactory)
		{
			Warning("Attempted to destroy unknown entity type %s!\n", pszClassName);
			return;
		}
		pFactory->Destroy(pNetworkable);
	}

	IEntityFactory *FindFactory(const char *pszClassName) override
	{
		auto it = m_Factories.find(pszClassName ? pszClassName : "");
		return it == m_Factories.end() ? nullptr : it->second;
	}

	std::vector<std::string> ClassNames() const override
	{
		std::vector<std::string> names;
		names.reserve(m_Factories.size());
		for (const auto &[name, pFactory] : m_Factories)
			names.push_back(name);
		return names;
	}

private:
	std::map<std::string, IEntityFactory *, CaseInsensitiveLess> m_Factories;
};
} // namespace

IEntityFactoryDictionary *EntityFactoryDictionary()
{
	// Factories register from constructors of static objects, whose order across source files is
	// not fixed; a local static is built on the first call, whichever that is.
	static CEntityFactoryDictionary s_Dictionary;
	return &s_Dictionary;
}

void ReportNoFreeSlot(const char *pszClassName)
{
	Warning("CreateEntityByName: no free slot for %s\n", pszClassName);
}

entityslot_t *TakePendingEdict()
{
	entityslot_t *pEdict = g_pPendingEdict;
	// Clearing the variable marks the edict as taken: CreateEntityByName then doesn't give it back
	// to the engine, and a second call gets null.
	g_pPendingEdict = nullptr;
	return pEdict;
}

CBaseEntity *CreateEntityByName(const char *pszClassName, int forcedEdictIndex)
{
	if (forcedEdictIndex != -1)
	{
		g_pPendingEdict = g_pEngineServer->CreateEdict(forcedEdictIndex);
		if (!g_pPendingEdict)
			Error("CreateEntityByName( %s, %d ) - CreateEdict failed.", pszClassName, forcedEdictIndex);
	}
	// For an unknown class no factory runs, so a forced edict is still pending afterwards and is
	// removed below.
	IServerNetworkable *pNetworkable = EntityFactoryDictionary()->Create(pszClassName);
	// An edict nobody took goes back to the engine.
	if (g_pPendingEdict)
		g_pEngineServer->RemoveEdict(g_pPendingEdict);
	g_pPendingEdict = nullptr;
	return pNetworkable ? pNetworkable->GetBaseEntity() : nullptr;
}
