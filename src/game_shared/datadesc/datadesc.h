// Data descriptions: static tables naming the members of a class by name, type
// and place (saved members, level-text keys, inputs, outputs, embedded objects
// and the member functions a think or touch pointer may hold). A class's table
// lists only what the class adds and links to its base class's table.
//
//	class CExample : public CBaseEntity
//	{
//		CLASS_ALIASES(CExample, CBaseEntity);
//		DATADESC_DECLARE();
//		...
//	};
//
//	DATADESC_BEGIN(CExample)
//		DATADESC_KEY(m_flRadius, FIELD_FLOAT, "radius"),
//		DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
//	DATADESC_END(CExample)
#pragma once

#include "game_shared/sharedclassnames.h"

#include <bit>
#include <cstddef>
#include <iterator>
#include <type_traits>

class ISaveRestoreOps;
struct datadescmap_t;
struct inputparams_t;

enum fieldtype_t
{
	FIELD_VOID = 0,
	FIELD_FLOAT,
	FIELD_STRING,
	FIELD_VECTOR,
	FIELD_QUATERNION,
	FIELD_INTEGER,
	FIELD_BOOLEAN,
	FIELD_SHORT,
	FIELD_CHARACTER,
	FIELD_COLOR32,
	FIELD_EMBEDDED,
	FIELD_CUSTOM,
	FIELD_CLASSPTR,
	FIELD_EHANDLE,
	FIELD_EDICT,
	FIELD_POSITION_VECTOR,
	FIELD_TIME,
	FIELD_TICK,
	FIELD_MODELNAME,
	FIELD_SOUNDNAME,
	FIELD_INPUT,
	FIELD_FUNCTION,
	FIELD_VMATRIX,
	FIELD_VMATRIX_WORLDSPACE,
	FIELD_MATRIX3X4_WORLDSPACE,
	FIELD_INTERVAL,
	FIELD_MODELINDEX,
	FIELD_MATERIALINDEX,
	FIELD_TYPECOUNT
};

// The flags of a description entry (fielddesc_t::m_nFlags).
enum
{
	// Saved, but a restore in global mode neither clears nor reads it.
	FIELDFLAG_GLOBAL = 0x01,
	// Saved.
	FIELDFLAG_SAVE = 0x02,
	// Set from the level-text key named by the external name.
	FIELDFLAG_KEY = 0x04,
	// An input named by the external name.
	FIELDFLAG_INPUT = 0x08,
	// An output named by the external name.
	FIELDFLAG_OUTPUT = 0x10,
	// Names a member function that the think, touch, use, blocked or move-done pointers may hold.
	FIELDFLAG_FUNCTIONTABLE = 0x20,
	// The embedded object is reached through a pointer member.
	FIELDFLAG_POINTER = 0x40,
	// Prediction descriptions: the entry replaces a base class's entry of the same name.
	FIELDFLAG_OVERRIDE = 0x80,
	// An entry of a prediction description, which the other walks of the map pass over.
	FIELDFLAG_PREDICTION = 0x100,
	// Prediction descriptions: the member is networked (the same bit as FIELDFLAG_PREDICTION).
	FIELDFLAG_NETWORKED = FIELDFLAG_PREDICTION,
	// Prediction descriptions: the member is never copied.
	FIELDFLAG_PRIVATE = 0x200,
	// Prediction descriptions: the member is never error-checked.
	FIELDFLAG_UNCHECKED = 0x400,
	// Prediction descriptions: the integer is a model index, described by the model's name.
	FIELDFLAG_MODEL_NUMBER = 0x800,
};

// The size in bytes of one element of a field type.
int FieldTypeSize(fieldtype_t type);
// The name of a field type as its enumerator spells it ("FIELD_FLOAT"); "FIELD_UNKNOWN" past the last.
const char *FieldTypeName(fieldtype_t type);

// An input handler; function-table entries keep their function in the same form.
using inputfunc_t = void (CBaseEntity::*)(inputparams_t &);
// Whether an entity is of the class a typed handle member holds.
using entityfitfunc_t = bool (*)(const CBaseEntity *pEntity);

// The call form of a function-table entry and of a function member: a think (or
// move-done) takes nothing, a contact (touch or blocked) the other entity, a use
// the activator, caller, use mode and value. A member takes only its own kind.
enum FunctionKind_t : unsigned char
{
	FUNCKIND_NONE = 0,
	FUNCKIND_THINK,
	FUNCKIND_CONTACT,
	FUNCKIND_USE,
};

struct fielddesc_t
{
	fieldtype_t m_nFieldType;
	const char *m_pszFieldName;
	int m_nOffset;
	short m_nCount;
	unsigned short m_nFlags;
	const char *m_pszExternalName;
	ISaveRestoreOps *m_pSaveRestoreOps;
	inputfunc_t m_pfnInput;
	datadescmap_t *m_pEmbeddedMap;
	int m_nSizeInBytes;
	// Prediction descriptions only: the base-class entry this one overrides, the
	// stamp of the last transfer that overrode this entry, the tolerance of a
	// compare (0 for none) and the offset in a packed prediction buffer.
	fielddesc_t *m_pOverrideField = nullptr;
	int m_nOverrideStamp = 0;
	float m_flTolerance = 0.0f;
	int m_nPackedOffset = 0;
	// Typed handle members only: the class test a restored entity must pass.
	entityfitfunc_t m_pfnEntityFits = nullptr;
	// Function-table entries and function members: their call form.
	FunctionKind_t m_nFunctionKind = FUNCKIND_NONE;
};

struct datadescmap_t
{
	fielddesc_t *m_pEntries;
	int m_nEntries;
	const char *m_pszClassName;
	datadescmap_t *m_pBaseMap;
	// Prediction descriptions only: override links resolved, packed offsets
	// computed, and the packed size of this map with its base maps.
	bool m_bChainsValidated = false;
	bool m_bPackedOffsetsComputed = false;
	int m_nPackedSize = 0;
};

// The first entry of every class's array, which is not part of its table.
fielddesc_t DataDescPlaceholder();
fielddesc_t DataDescField(fieldtype_t type, const char *pszName, size_t offset, int count, int flags,
						  const char *pszExternalName, size_t sizeInBytes);
fielddesc_t DataDescInput(fieldtype_t type, const char *pszHandlerName, const char *pszInputName, inputfunc_t pfn);
fielddesc_t DataDescCustom(const char *pszName, size_t offset, int flags, const char *pszExternalName,
						   ISaveRestoreOps *pOps);
// An embedded record, or nCount of them one after another (sizeInBytes is one
// record's size).
fielddesc_t DataDescEmbedded(const char *pszName, size_t offset, datadescmap_t *pMap, size_t sizeInBytes,
							 int nCount = 1);
fielddesc_t DataDescFunction(const char *pszGeneratedName, inputfunc_t pfn, FunctionKind_t kind = FUNCKIND_NONE);
// The entry with what its member's type tells: the class test of a typed
// handle, the call form of a function member.
fielddesc_t DataDescWithMemberTraits(fielddesc_t entry, entityfitfunc_t pfnFits, FunctionKind_t kind);

template <typename T> class CHandle;
// What a member type tells: nothing, except for typed handles (and arrays of
// them) and member functions of the three call forms.
template <typename Member> struct DataDescMemberTraits
{
	static constexpr entityfitfunc_t Fits() { return nullptr; }
	static constexpr FunctionKind_t Kind() { return FUNCKIND_NONE; }
};
template <typename T> struct DataDescMemberTraits<CHandle<T>>
{
	static bool IsA(const CBaseEntity *pEntity) { return dynamic_cast<const T *>(pEntity) != nullptr; }
	static constexpr entityfitfunc_t Fits() { return &IsA; }
	static constexpr FunctionKind_t Kind() { return FUNCKIND_NONE; }
};
template <typename T, size_t N> struct DataDescMemberTraits<T[N]> : DataDescMemberTraits<T>
{
};
template <typename FunctionKindTag> struct DataDescFunctionTraits
{
	static constexpr entityfitfunc_t Fits() { return nullptr; }
	static constexpr FunctionKind_t Kind() { return FunctionKindTag::value; }
};
template <>
struct DataDescMemberTraits<void (CBaseEntity::*)()>
	: DataDescFunctionTraits<std::integral_constant<FunctionKind_t, FUNCKIND_THINK>>
{
};
template <>
struct DataDescMemberTraits<void (CBaseEntity::*)(CBaseEntity *)>
	: DataDescFunctionTraits<std::integral_constant<FunctionKind_t, FUNCKIND_CONTACT>>
{
};
template <typename UseMode>
struct DataDescMemberTraits<void (CBaseEntity::*)(CBaseEntity *, CBaseEntity *, UseMode, float)>
	: DataDescFunctionTraits<std::integral_constant<FunctionKind_t, FUNCKIND_USE>>
{
};

// Fills a class's map from its entry array (placeholder first) and returns it.
datadescmap_t *DataDescFinish(datadescmap_t *pMap, fielddesc_t *pEntries, int nTotalEntries,
							  datadescmap_t *pBaseMap);

// Builds the names of a class's function-table entries, the class name followed
// directly by the function's name, and owns them for the library's life.
class CDataDescNameBuilder
{
public:
	explicit CDataDescNameBuilder(const char *pszClassName) : m_pszClassName(pszClassName) {}
	~CDataDescNameBuilder();
	CDataDescNameBuilder(const CDataDescNameBuilder &) = delete;
	CDataDescNameBuilder &operator=(const CDataDescNameBuilder &) = delete;
	const char *Make(const char *pszFunction);

private:
	const char *m_pszClassName;
	struct Name_t;
	Name_t *m_pNames = nullptr;
};

// The first entry of the map chain that matches, walking the object's own map,
// then each base map; embedded maps are searched through their members.
const fielddesc_t *FindInputEntry(const datadescmap_t *pMap, const char *pszInputName);
// The function-table entry whose generated name matches, ignoring case.
const fielddesc_t *FindFunctionByName(const datadescmap_t *pMap, const char *pszGeneratedName);
// The generated name of a function held in a think or touch pointer; null when no table names it.
const char *FindFunctionName(const datadescmap_t *pMap, inputfunc_t pfn);

#define CLASS_ALIASES_ROOT(className) using ThisClass = className

#define CLASS_ALIASES(className, baseClassName) \
	using ThisClass = className;                \
	using BaseClass = baseClassName

#define DATADESC_DECLARE()                              \
public:                                                 \
	static datadescmap_t m_DataMap;                     \
	virtual datadescmap_t *GetDataDescMap() const;      \
	static datadescmap_t *SetUpDataDescMap()

#define DATADESC_SETUP_BEGIN(className, baseMap)                                                       \
	datadescmap_t className::m_DataMap = {nullptr, 0, #className, baseMap};                            \
	datadescmap_t *className::GetDataDescMap() const                                                   \
	{                                                                                                  \
		return &m_DataMap;                                                                             \
	}                                                                                                  \
	_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")           \
	datadescmap_t *className::SetUpDataDescMap()                                                       \
	{                                                                                                  \
		using DataDescClass = className;                                                           \
		static CDataDescNameBuilder s_NameBuilder(#className);                                       \
		static fielddesc_t s_Entries[] = {                                                           \
			DataDescPlaceholder(),

#define DATADESC_BEGIN(className) DATADESC_SETUP_BEGIN(className, &className::BaseClass::m_DataMap)
#define DATADESC_BEGIN_ROOT(className) DATADESC_SETUP_BEGIN(className, nullptr)

#define DATADESC_END(className)                                                                         \
		};                                                                                           \
		return DataDescFinish(&DataDescClass::m_DataMap, s_Entries,                                  \
							  static_cast<int>(std::size(s_Entries)), DataDescClass::m_DataMap.m_pBaseMap); \
	}                                                                                                  \
	_Pragma("GCC diagnostic pop")                                                                      \
	[[maybe_unused]] static datadescmap_t *s_pDataDesc_##className = className::SetUpDataDescMap();


#define DATADESC_MEMBER_SIZE(member) sizeof(static_cast<DataDescClass *>(nullptr)->member)

#define DATADESC_MEMBER_TRAITS(member) \
	DataDescMemberTraits<std::remove_cv_t<decltype(static_cast<DataDescClass *>(nullptr)->member)>>
#define DATADESC_WITH_TRAITS(entry, member) \
	DataDescWithMemberTraits(entry, DATADESC_MEMBER_TRAITS(member)::Fits(), DATADESC_MEMBER_TRAITS(member)::Kind())
#define DATADESC_MEMBER(member, type)                                                                         \
	DATADESC_WITH_TRAITS(DataDescField(type, #member, offsetof(DataDescClass, member), 1, FIELDFLAG_SAVE, nullptr, \
									   DATADESC_MEMBER_SIZE(member)),                                          \
						 member)
#define DATADESC_ARRAY(member, type, count)                                                                        \
	DATADESC_WITH_TRAITS(DataDescField(type, #member, offsetof(DataDescClass, member), count, FIELDFLAG_SAVE, nullptr, \
									   DATADESC_MEMBER_SIZE(member)),                                              \
						 member)
#define DATADESC_KEY(member, type, key)                                                             \
	DataDescField(type, #member, offsetof(DataDescClass, member), 1, FIELDFLAG_SAVE | FIELDFLAG_KEY, key, \
				  DATADESC_MEMBER_SIZE(member))
#define DATADESC_GLOBAL_KEY(member, type, key)                                                      \
	DataDescField(type, #member, offsetof(DataDescClass, member), 1,                                  \
				  FIELDFLAG_GLOBAL | FIELDFLAG_SAVE | FIELDFLAG_KEY, key, DATADESC_MEMBER_SIZE(member))
#define DATADESC_GLOBAL_MEMBER(member, type)                                                              \
	DataDescField(type, #member, offsetof(DataDescClass, member), 1, FIELDFLAG_GLOBAL | FIELDFLAG_SAVE,  \
				  nullptr, DATADESC_MEMBER_SIZE(member))
#define DATADESC_INPUT_MEMBER(member, type, input)                                                              \
	DataDescField(type, #member, offsetof(DataDescClass, member), 1,                                  \
				  FIELDFLAG_SAVE | FIELDFLAG_KEY | FIELDFLAG_INPUT, input, DATADESC_MEMBER_SIZE(member))
// An input that writes a member under a name of its own, the member's key and
// save entry standing beside it (a key and an input of different names).
#define DATADESC_MEMBER_INPUT(member, type, input)                                              \
	DataDescField(type, #member, offsetof(DataDescClass, member), 1, FIELDFLAG_INPUT, input, \
				  DATADESC_MEMBER_SIZE(member))
#define DATADESC_INPUT_HANDLER(type, input, handler) \
	DataDescInput(type, #handler, input, static_cast<inputfunc_t>(&DataDescClass::handler))
#define DATADESC_OUTPUT(member, output)                                                                  \
	DataDescCustom(#member, offsetof(DataDescClass, member), FIELDFLAG_SAVE | FIELDFLAG_KEY | FIELDFLAG_OUTPUT, \
				   output, EventsSaveDataOps())
#define DATADESC_CUSTOM(member, ops) \
	DataDescCustom(#member, offsetof(DataDescClass, member), FIELDFLAG_SAVE, nullptr, ops)
#define DATADESC_EMBEDDED(member)                                                                        \
	DataDescEmbedded(#member, offsetof(DataDescClass, member),                                        \
					 &decltype(static_cast<DataDescClass *>(nullptr)->member)::m_DataMap, DATADESC_MEMBER_SIZE(member))
#define DATADESC_EMBEDDED_ARRAY(member, count)                                                          \
	DataDescEmbedded(#member, offsetof(DataDescClass, member),                                        \
					 &std::remove_extent_t<decltype(static_cast<DataDescClass *>(nullptr)->member)>::m_DataMap, \
					 sizeof(std::remove_extent_t<decltype(static_cast<DataDescClass *>(nullptr)->member)>), count)
#define DATADESC_FUNCTION(function)                                                                      \
	DataDescFunction(s_NameBuilder.Make(#function),                                                   \
					 std::bit_cast<inputfunc_t>(static_cast<void (CBaseEntity::*)()>(&DataDescClass::function)), \
					 FUNCKIND_THINK)
#define DATADESC_THINK(function) DATADESC_FUNCTION(function)
// A use function (USEPTR), saved and restored like a think function.
#define DATADESC_USE(function)                                                                       \
	DataDescFunction(s_NameBuilder.Make(#function),                                                   \
					 std::bit_cast<inputfunc_t>(static_cast<USEPTR>(&DataDescClass::function)), FUNCKIND_USE)
// A touch or blocked function (ENTITYFUNCPTR), saved and restored like a think function.
#define DATADESC_CONTACT(function)                                                                    \
	DataDescFunction(s_NameBuilder.Make(#function),                                                   \
					 std::bit_cast<inputfunc_t>(static_cast<ENTITYFUNCPTR>(&DataDescClass::function)), FUNCKIND_CONTACT)
