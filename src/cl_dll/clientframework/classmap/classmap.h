// The class map: the client entity classes the client creates by their map
// (entity) class name, as the server's entity factories do: predicted entities,
// client-only helpers and ragdolls. Each such class registers one entry at
// library load with ENTITY_FACTORY(mapName, ClassName).
#pragma once

#include <string>
#include <vector>

class C_BaseEntity;

using ClassMapFactoryFn = C_BaseEntity *(*)();

class IClassMap
{
public:
	// Registers the class under its code class name (any letter case names the same class).
	virtual void Add(const char *pszMapName, const char *pszClassName, int size, ClassMapFactoryFn factory) = 0;
	// The map name of the code class, null when unknown; valid until the next Lookup.
	virtual const char *Lookup(const char *pszClassName) = 0;
	// A new entity of the map name (letter case matters); null when none has a factory.
	virtual C_BaseEntity *CreateEntity(const char *pszMapName) = 0;
	// The code object's size of the map name (letter case matters); -1 when unknown.
	virtual int GetClassSize(const char *pszMapName) = 0;

protected:
	~IClassMap() = default;
};

class CClassMap final : public IClassMap
{
public:
	// A map name keeps at most this many characters.
	static constexpr int MAX_MAP_NAME = 127;

	void Add(const char *pszMapName, const char *pszClassName, int size, ClassMapFactoryFn factory) override;
	const char *Lookup(const char *pszClassName) override;
	C_BaseEntity *CreateEntity(const char *pszMapName) override;
	int GetClassSize(const char *pszMapName) override;

private:
	struct Entry
	{
		std::string m_ClassName;
		char m_szMapName[MAX_MAP_NAME + 1];
		ClassMapFactoryFn m_pFactory;
		int m_nSize;
	};

	// The entry of the code class name, compared without regard to case; null when none.
	Entry *Find(const char *pszClassName);
	// The first entry in storage order whose map name is exactly this one; null when none.
	const Entry *FindByMapName(const char *pszMapName, bool bNeedFactory) const;

	std::vector<Entry> m_Entries;
	// The copy the last Lookup returned its map name from.
	Entry m_LookupResult{};
};

// The library's one class map, made on first use.
IClassMap &GetClassMap();

#define CLASSMAP_STRINGIFY_EXPANDED(name) #name
#define CLASSMAP_STRINGIFY(name) CLASSMAP_STRINGIFY_EXPANDED(name)

// Registers the client class under a map name at library load; the code class
// name is the class's name as the client spells it (shared code's server names
// mapped to the client's first).
#define ENTITY_FACTORY(mapName, className)                                                    \
	static C_BaseEntity *ClassMapCreate_##mapName()                                                 \
	{                                                                                               \
		return new className;                                                                       \
	}                                                                                               \
	[[maybe_unused]] static const int s_nClassMapRegistered_##mapName = [] {                        \
		GetClassMap().Add(#mapName, CLASSMAP_STRINGIFY(className), static_cast<int>(sizeof(className)), \
						  ClassMapCreate_##mapName);                                                \
		return 1;                                                                                   \
	}()
