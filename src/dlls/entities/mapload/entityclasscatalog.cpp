/*
 * Answers which entity classes exist and which keys, inputs and outputs each one has, by walking
 * the data descriptions their factories return. Member questions go through Members, which on the
 * first one about a class gathers all three kinds from the class's table and its base tables, then
 * keeps the lists for later calls. AddMembersOf does the gathering, with IsKind choosing entries
 * and HasMember holding back repeats. The one catalog object is published as an interface and also
 * returned by EntityClassCatalog.
 */
#include "dlls/entities/mapload/entityclasscatalog.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/interface/interface.h"
#include "qstdlib/caseinsensitiveless.h"
#include "qstdlib/strtools.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{
// What a level writes for a member of the field type.
const char *MemberTypeName(fieldtype_t type)
{
	// Several field types share one name, and a type without a case here reads as a string.
	switch (type)
	{
	case FIELD_VOID:
		return "void";
	case FIELD_FLOAT:
	case FIELD_TIME:
	case FIELD_INTERVAL:
		return "float";
	case FIELD_INTEGER:
	case FIELD_SHORT:
	case FIELD_CHARACTER:
	case FIELD_TICK:
		return "integer";
	case FIELD_BOOLEAN:
		return "boolean";
	case FIELD_VECTOR:
	case FIELD_POSITION_VECTOR:
		return "vector";
	case FIELD_COLOR32:
		return "color";
	case FIELD_MODELNAME:
		return "model";
	case FIELD_SOUNDNAME:
		return "sound";
	case FIELD_EHANDLE:
	case FIELD_CLASSPTR:
	case FIELD_EDICT:
		return "entity";
	case FIELD_INPUT:
		return "any";
	default:
		return "string";
	}
}

// The keys every entity's own code reads beside its description's.
constexpr EntityClassMember_t CODE_READ_KEYS[] = {
	{"targetname", "string", "CBaseEntity"},
	{"origin", "vector", "CBaseEntity"},
	{"angles", "vector", "CBaseEntity"},
	{"angle", "float", "CBaseEntity"},
	{"mins", "vector", "CBaseEntity"},
	{"maxs", "vector", "CBaseEntity"},
	{"rendercolor", "color", "CBaseEntity"},
	{"renderamt", "integer", "CBaseEntity"},
	{"disableshadows", "boolean", "CBaseEntity"},
	{"disablereceiveshadows", "boolean", "CBaseEntity"},
	{"nodamageforces", "boolean", "CBaseEntity"},
};

bool IsKind(const fielddesc_t &entry, EntityClassMemberKind_t kind)
{
	if (!entry.m_pszExternalName || (entry.m_nFlags & FIELDFLAG_PREDICTION))
		return false;
	switch (kind)
	{
	case ENTITYMEMBER_KEY:
		// An entry flagged as both key and input appears in both lists, but one flagged as an
		// output is kept out of the keys.
		return (entry.m_nFlags & FIELDFLAG_KEY) && !(entry.m_nFlags & FIELDFLAG_OUTPUT);
	case ENTITYMEMBER_INPUT:
		return (entry.m_nFlags & FIELDFLAG_INPUT) != 0;
	case ENTITYMEMBER_OUTPUT:
		return (entry.m_nFlags & FIELDFLAG_OUTPUT) != 0;
	}
	return false;
}

using MemberList = std::vector<EntityClassMember_t>;

bool HasMember(const MemberList &members, const char *pszName)
{
	for (const EntityClassMember_t &member : members)
	{
		if (Q_stricmp(member.m_pszName, pszName) == 0)
			return true;
	}
	return false;
}

// The members one table gives, its embedded objects' members included.
void AddMembersOf(const datadescmap_t *pMap, const char *pszDeclaringClass, EntityClassMemberKind_t kind,
				  MemberList &members)
{
	for (int i = 0; i < pMap->m_nEntries; ++i)
	{
		const fielddesc_t &entry = pMap->m_pEntries[i];
		if (entry.m_nFieldType == FIELD_EMBEDDED && entry.m_pEmbeddedMap && !(entry.m_nFlags & FIELDFLAG_PREDICTION))
		{
			// An embedded object's base tables are walked too, and its members are credited to the
			// class that holds the object, since pszDeclaringClass passes down unchanged.
			for (const datadescmap_t *pEmbedded = entry.m_pEmbeddedMap; pEmbedded; pEmbedded = pEmbedded->m_pBaseMap)
				AddMembersOf(pEmbedded, pszDeclaringClass, kind, members);
			continue;
		}
		if (IsKind(entry, kind) && !HasMember(members, entry.m_pszExternalName))
		{
			// An output is reported as void whatever field type its entry has.
			const fieldtype_t type = kind == ENTITYMEMBER_OUTPUT ? FIELD_VOID : entry.m_nFieldType;
			members.push_back({entry.m_pszExternalName, MemberTypeName(type), pszDeclaringClass});
		}
	}
}

class CEntityClassCatalog final : public IEntityClassCatalog
{
public:
	int ClassCount() const override { return static_cast<int>(Names().size()); }

	const char *ClassName(int index) const override
	{
		const std::vector<std::string> &names = Names();
		return index >= 0 && index < static_cast<int>(names.size()) ? names[index].c_str() : "";
	}

	bool HasClass(const char *pszClassName) const override
	{
		return EntityFactoryDictionary()->FindFactory(pszClassName) != nullptr;
	}

	int MemberCount(const char *pszClassName, EntityClassMemberKind_t kind) const override
	{
		const MemberList *pMembers = Members(pszClassName, kind);
		return pMembers ? static_cast<int>(pMembers->size()) : 0;
	}

	EntityClassMember_t Member(const char *pszClassName, EntityClassMemberKind_t kind, int index) const override
	{
		const MemberList *pMembers = Members(pszClassName, kind);
		if (!pMembers || index < 0 || index >= static_cast<int>(pMembers->size()))
			return {"", "void", ""};
		return (*pMembers)[index];
	}

private:
	using KindLists = std::array<MemberList, 3>;

	const std::vector<std::string> &Names() const
	{
		// The names are copied once; a factory installed after a non-empty copy is found by
		// HasClass but not counted here.
		if (m_Names.empty())
			m_Names = EntityFactoryDictionary()->ClassNames();
		return m_Names;
	}

	// The class's members, gathered on the first question about it.
	const MemberList *Members(const char *pszClassName, EntityClassMemberKind_t kind) const
	{
		IEntityFactory *pFactory = EntityFactoryDictionary()->FindFactory(pszClassName);
		if (!pFactory)
			return nullptr;
		auto found = m_Classes.find(pszClassName);
		if (found == m_Classes.end())
		{
			KindLists lists;
			for (int k = ENTITYMEMBER_KEY; k <= ENTITYMEMBER_OUTPUT; ++k)
			{
				// Tables run from the class up through its bases, and a name already in the list
				// is skipped. If a class and its base both declare a key "speed", the class's own
				// type and name are the ones reported.
				for (const datadescmap_t *pMap = pFactory->DataDescMap(); pMap; pMap = pMap->m_pBaseMap)
					AddMembersOf(pMap, pMap->m_pszClassName, static_cast<EntityClassMemberKind_t>(k), lists[k]);
			}
			// These come after the tables, so a description's own entry for such a key keeps its
			// type and class.
			for (const EntityClassMember_t &key : CODE_READ_KEYS)
			{
				if (!HasMember(lists[ENTITYMEMBER_KEY], key.m_pszName))
					lists[ENTITYMEMBER_KEY].push_back(key);
			}
			// A map node stays put when others are inserted, so list pointers returned earlier
			// remain valid.
			found = m_Classes.emplace(pszClassName, std::move(lists)).first;
		}
		return &found->second[kind];
	}

	mutable std::vector<std::string> m_Names;
	// Keyed without regard to case, like the factory dictionary, so two spellings of a class share
	// one entry.
	mutable std::map<std::string, KindLists, CaseInsensitiveLess> m_Classes;
};

CEntityClassCatalog g_EntityClassCatalog;
} // namespace

PUBLISH_INTERFACE_OBJECT(CEntityClassCatalog, IEntityClassCatalog, IFACE_NAME_ENTITY_CLASS_CATALOG,
						 g_EntityClassCatalog);

IEntityClassCatalog *EntityClassCatalog()
{
	return &g_EntityClassCatalog;
}
