/*
 * Builds the entries of the description tables, ties each class's entries into its map and looks
 * entries up by name or function. The table macros call the DataDesc builders inside a static
 * array, and DataDescFinish then attaches that array to the class's map during static
 * initialization. Lookups climb from the given map to its base maps, so a derived class's entry
 * hides a base entry that would match too. They return pointers into those static tables, not
 * copies.
 */
#include "game_shared/datadesc/datadesc.h"

#include "qstdlib/strtools.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Pooled strings, class pointers and edicts are pointers; function entries hold
// member function pointers.
constexpr int POINTER_SIZE = static_cast<int>(sizeof(void *));
constexpr int FUNCTION_SIZE = static_cast<int>(sizeof(void (fielddesc_t::*)()));

// Indexed by fieldtype_t, so the order must follow the enumerators exactly. A missing last row
// would still compile and read as size 0. The rows with 0 have no size of their own; an embedded
// entry carries its record's size in m_nSizeInBytes.
constexpr int FIELD_TYPE_SIZES[FIELD_TYPECOUNT] = {
	0,			  // FIELD_VOID
	4,			  // FIELD_FLOAT
	POINTER_SIZE, // FIELD_STRING
	12, // FIELD_VECTOR
	16, // FIELD_QUATERNION
	4,	// FIELD_INTEGER
	1,	// FIELD_BOOLEAN
	2,	// FIELD_SHORT
	1,	// FIELD_CHARACTER
	4,	// FIELD_COLOR32
	0,	// FIELD_EMBEDDED
	0,	// FIELD_CUSTOM
	POINTER_SIZE, // FIELD_CLASSPTR
	4,	// FIELD_EHANDLE
	POINTER_SIZE, // FIELD_EDICT
	12, // FIELD_POSITION_VECTOR
	4,	// FIELD_TIME
	4,	// FIELD_TICK
	POINTER_SIZE, // FIELD_MODELNAME
	POINTER_SIZE, // FIELD_SOUNDNAME
	4,	// FIELD_INPUT
	FUNCTION_SIZE, // FIELD_FUNCTION
	64, // FIELD_VMATRIX
	64, // FIELD_VMATRIX_WORLDSPACE
	48, // FIELD_MATRIX3X4_WORLDSPACE
	8,	// FIELD_INTERVAL
	4,	// FIELD_MODELINDEX
	4,	// FIELD_MATERIALINDEX
};

// Same order as the enumerators; a missing last name would be a null pointer.
constexpr const char *FIELD_TYPE_NAMES[FIELD_TYPECOUNT] = {
	"FIELD_VOID",		  "FIELD_FLOAT",		"FIELD_STRING",		 "FIELD_VECTOR",
	"FIELD_QUATERNION",	  "FIELD_INTEGER",		"FIELD_BOOLEAN",	 "FIELD_SHORT",
	"FIELD_CHARACTER",	  "FIELD_COLOR32",		"FIELD_EMBEDDED",	 "FIELD_CUSTOM",
	"FIELD_CLASSPTR",	  "FIELD_EHANDLE",		"FIELD_EDICT",		 "FIELD_POSITION_VECTOR",
	"FIELD_TIME",		  "FIELD_TICK",			"FIELD_MODELNAME",	 "FIELD_SOUNDNAME",
	"FIELD_INPUT",		  "FIELD_FUNCTION",		"FIELD_VMATRIX",	 "FIELD_VMATRIX_WORLDSPACE",
	"FIELD_MATRIX3X4_WORLDSPACE", "FIELD_INTERVAL", "FIELD_MODELINDEX", "FIELD_MATERIALINDEX",
};

fielddesc_t MakeEntry(fieldtype_t type, const char *pszName, size_t offset, int count, int flags,
					  const char *pszExternalName, size_t sizeInBytes)
{
	// Value-initialized so that whatever a builder doesn't set, such as m_pfnInput or
	// m_pEmbeddedMap, stays null.
	fielddesc_t entry{};
	entry.m_nFieldType = type;
	entry.m_pszFieldName = pszName;
	entry.m_nOffset = static_cast<int>(offset);
	// The count must fit a short and the flags 16 bits; the highest flag defined, 0x800, does.
	entry.m_nCount = static_cast<short>(count);
	entry.m_nFlags = static_cast<unsigned short>(flags);
	entry.m_pszExternalName = pszExternalName;
	entry.m_nSizeInBytes = static_cast<int>(sizeInBytes);
	return entry;
}

// Visits the entries of the map chain in lookup order until the visitor answers true.
template <typename Visitor> const fielddesc_t *WalkChain(const datadescmap_t *pMap, Visitor visit)
{
	for (; pMap; pMap = pMap->m_pBaseMap)
	{
		for (int i = 0; i < pMap->m_nEntries; ++i)
		{
			const fielddesc_t &entry = pMap->m_pEntries[i];
			// Prediction entries share this record type but must not answer input or function
			// lookups.
			if (entry.m_nFlags & FIELDFLAG_PREDICTION)
				continue;
			if (visit(entry))
				return &entry;
		}
	}
	return nullptr;
}
} // namespace

int FieldTypeSize(fieldtype_t type)
{
	// Types outside the enumeration give 0, the same answer as FIELD_VOID, so 0 alone doesn't
	// prove a type valid.
	return type >= 0 && type < FIELD_TYPECOUNT ? FIELD_TYPE_SIZES[type] : 0;
}

const char *FieldTypeName(fieldtype_t type)
{
	return type >= 0 && type < FIELD_TYPECOUNT ? FIELD_TYPE_NAMES[type] : "FIELD_UNKNOWN";
}

fielddesc_t DataDescPlaceholder()
{
	// With no flags and no names, this entry matches none of the lookups below; it also keeps the
	// array of a class that describes nothing from being empty.
	return MakeEntry(FIELD_VOID, nullptr, 0, 0, 0, nullptr, 0);
}

fielddesc_t DataDescField(fieldtype_t type, const char *pszName, size_t offset, int count, int flags,
						  const char *pszExternalName, size_t sizeInBytes)
{
	return MakeEntry(type, pszName, offset, count, flags, pszExternalName, sizeInBytes);
}

fielddesc_t DataDescWithMemberTraits(fielddesc_t entry, entityfitfunc_t pfnFits, FunctionKind_t kind)
{
	entry.m_pfnEntityFits = pfnFits;
	entry.m_nFunctionKind = kind;
	return entry;
}

fielddesc_t DataDescInput(fieldtype_t type, const char *pszHandlerName, const char *pszInputName, inputfunc_t pfn)
{
	// The handler's name goes into the field name and the input's name into the external name,
	// which is the one FindInputEntry compares. Offset 0 is only a filler, since the handler is
	// reached through m_pfnInput.
	fielddesc_t entry = MakeEntry(type, pszHandlerName, 0, 1, FIELDFLAG_INPUT, pszInputName, 0);
	entry.m_pfnInput = pfn;
	return entry;
}

fielddesc_t DataDescCustom(const char *pszName, size_t offset, int flags, const char *pszExternalName,
						   ISaveRestoreOps *pOps)
{
	fielddesc_t entry = MakeEntry(FIELD_CUSTOM, pszName, offset, 1, flags, pszExternalName, 0);
	entry.m_pSaveRestoreOps = pOps;
	return entry;
}

fielddesc_t DataDescEmbedded(const char *pszName, size_t offset, datadescmap_t *pMap, size_t sizeInBytes, int nCount)
{
	fielddesc_t entry = MakeEntry(FIELD_EMBEDDED, pszName, offset, nCount, FIELDFLAG_SAVE, nullptr, sizeInBytes);
	entry.m_pEmbeddedMap = pMap;
	return entry;
}

fielddesc_t DataDescFunction(const char *pszGeneratedName, inputfunc_t pfn, FunctionKind_t kind)
{
	// The function shares the m_pfnInput slot with input handlers; FIELDFLAG_FUNCTIONTABLE tells
	// the two apart.
	fielddesc_t entry = MakeEntry(FIELD_VOID, pszGeneratedName, 0, 1, FIELDFLAG_FUNCTIONTABLE, nullptr, 0);
	entry.m_pfnInput = pfn;
	entry.m_nFunctionKind = kind;
	return entry;
}

datadescmap_t *DataDescFinish(datadescmap_t *pMap, fielddesc_t *pEntries, int nTotalEntries, datadescmap_t *pBaseMap)
{
	pMap->m_pBaseMap = pBaseMap;
	// Skips the placeholder: an array of 4 gives 3 entries starting at the second. An array of 1
	// holds the placeholder alone, which is kept as the single entry, so m_nEntries is never 0
	// after this call.
	if (nTotalEntries > 1)
	{
		pMap->m_pEntries = pEntries + 1;
		pMap->m_nEntries = nTotalEntries - 1;
	}
	else
	{
		pMap->m_pEntries = pEntries;
		pMap->m_nEntries = 1;
	}
	return pMap;
}

struct CDataDescNameBuilder::Name_t
{
	// Each name has its own allocation, so the pointers already stored in entries stay valid when
	// the vector grows.
	std::vector<std::unique_ptr<char[]>> m_Names;
};

CDataDescNameBuilder::~CDataDescNameBuilder()
{
	delete m_pNames;
}

const char *CDataDescNameBuilder::Make(const char *pszFunction)
{
	if (!m_pNames)
		m_pNames = new Name_t;
	size_t classLength = strlen(m_pszClassName);
	size_t functionLength = strlen(pszFunction);
	// "CDoor" and "Open" need 5 + 4 + 1 = 10 bytes; the second copy takes the terminator along,
	// giving "CDoorOpen".
	auto name = std::make_unique<char[]>(classLength + functionLength + 1);
	memcpy(name.get(), m_pszClassName, classLength);
	memcpy(name.get() + classLength, pszFunction, functionLength + 1);
	m_pNames->m_Names.push_back(std::move(name));
	return m_pNames->m_Names.back().get();
}

const fielddesc_t *FindInputEntry(const datadescmap_t *pMap, const char *pszInputName)
{
	return WalkChain(pMap, [pszInputName](const fielddesc_t &entry) {
		// The flag is tested first because key and output entries carry external names too. A
		// match may be a member entry, whose m_pfnInput is null, so callers must check before
		// calling through it.
		return (entry.m_nFlags & FIELDFLAG_INPUT) && entry.m_pszExternalName &&
			   Q_stricmp(entry.m_pszExternalName, pszInputName) == 0;
	});
}

const fielddesc_t *FindFunctionByName(const datadescmap_t *pMap, const char *pszGeneratedName)
{
	return WalkChain(pMap, [pszGeneratedName](const fielddesc_t &entry) {
		return (entry.m_nFlags & FIELDFLAG_FUNCTIONTABLE) && entry.m_pszFieldName &&
			   Q_stricmp(entry.m_pszFieldName, pszGeneratedName) == 0;
	});
}

const char *FindFunctionName(const datadescmap_t *pMap, inputfunc_t pfn)
{
	// The reverse of FindFunctionByName. The name returned belongs to the table's name builder, so
	// the caller must not free it.
	const fielddesc_t *pEntry = WalkChain(pMap, [pfn](const fielddesc_t &entry) {
		return (entry.m_nFlags & FIELDFLAG_FUNCTIONTABLE) && entry.m_pfnInput == pfn;
	});
	return pEntry ? pEntry->m_pszFieldName : nullptr;
}
