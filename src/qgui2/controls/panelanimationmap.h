// The animation maps of panel classes: the member variables a class publishes
// under script names ("alpha", "PaintBackgroundType", "Texture1" ...) with a
// type name and a default text. Resource files, the animation controller and
// the defaults reach the variables through the converter of the type name.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

class KeyValues;

namespace qgui
{
class Panel;

// One published variable. The texts are static.
struct PanelAnimationMapEntry
{
	const char *m_pszScriptName = nullptr;
	const char *m_pszVariable = nullptr;
	const char *m_pszType = nullptr;
	const char *m_pszDefault = nullptr;
	// The variable's address inside that panel object.
	void *(*m_pfnAccess)(Panel *pPanel) = nullptr;
	// For "char" and "string" variables: the size of the panel's character
	// buffer, a copy into it is cut to fit; 0 for other types.
	std::size_t m_nBufferSize = 0;
};

// One class's map: its entries in registration order and its base map.
struct PanelAnimationMap
{
	std::vector<PanelAnimationMapEntry> m_Entries;
	PanelAnimationMap *m_pBaseMap = nullptr;
	// The class name without "qgui::"; null until the class registers.
	const char *m_pszClassName = nullptr;
};

// Reads and writes a variable of one type as a key-values entry named after
// the variable's script name.
class IPanelAnimationPropertyConverter
{
public:
	virtual void GetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) = 0;
	virtual void SetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) = 0;
	virtual void InitFromDefault(Panel *pPanel, PanelAnimationMapEntry *pEntry) = 0;

protected:
	~IPanelAnimationPropertyConverter() = default;
};

// The map of the class (letter case and a leading "qgui::" ignored), made
// empty on the first request; the first request also registers the default
// converters.
PanelAnimationMap *FindOrAddPanelAnimationMap(const char *pszClassName);
PanelAnimationMap *FindPanelAnimationMap(const char *pszClassName);
// Registers a class once: its class name and, for a non-empty base name, the
// base map. Returns the class's map.
PanelAnimationMap *RegisterPanelAnimationMap(const char *pszClassName, const char *pszBaseClassName);
// Appends a variable to a class's map.
void AddPanelAnimationVariable(PanelAnimationMap *pMap, const char *pszScriptName, const char *pszVariable,
							   const char *pszType, const char *pszDefault, void *(*pfnAccess)(Panel *),
							   std::size_t nBufferSize = 0);

// The class a member pointer belongs to.
template <typename TMemberPointer>
struct PanelAnimationMemberOwner;
template <typename TClass, typename TValue>
struct PanelAnimationMemberOwner<TValue TClass::*>
{
	using Type = TClass;
};

// The address of the member inside a panel of the member's class.
template <auto pMember>
void *PanelAnimationMemberAddress(Panel *pPanel)
{
	using Owner = typename PanelAnimationMemberOwner<decltype(pMember)>::Type;
	static_assert(std::is_base_of_v<Panel, Owner>, "published variables belong to panel classes");
	return &(static_cast<Owner *>(pPanel)->*pMember);
}

// Appends the member as a variable to a class's map:
// AddPanelAnimationMember<&CMyPanel::m_flBlur>(pMap, "Blur", "m_flBlur", "float", "0").
template <auto pMember>
void AddPanelAnimationMember(PanelAnimationMap *pMap, const char *pszScriptName, const char *pszVariable,
							 const char *pszType, const char *pszDefault)
{
	AddPanelAnimationVariable(pMap, pszScriptName, pszVariable, pszType, pszDefault,
							  &PanelAnimationMemberAddress<pMember>);
}

// A type already present keeps its first converter; the refusal is printed
// ("Already have converter for type %s, ignoring...").
void AddPanelAnimationPropertyConverter(const char *pszTypeName, IPanelAnimationPropertyConverter *pConverter);
IPanelAnimationPropertyConverter *FindPanelAnimationPropertyConverter(const char *pszTypeName);

// Lists the named class's variables and then its bases'; without a name every
// map, without its bases.
void PrintPanelAnimationMap(const char *pszClassName);
} // namespace qgui
