// The message maps of panel classes: per class name the messages its panels
// handle, each with its handler and up to two named parameters read from the
// message's keys, and a link to the base class's map. Messages match by the
// key-values system's symbols, computed the first time a map is used. Also
// the static message table every panel class shares ("RequestFocus").
#pragma once

#include <cstring>
#include <tuple>
#include <type_traits>
#include <vector>

class KeyValues;

namespace qgui
{
class Panel;

// How a parameter is read from its key.
enum PanelMessageParamType_t
{
	PANEL_PARAM_NONE = 0,
	PANEL_PARAM_TEXT = 1,		// const char *, default ""
	PANEL_PARAM_INT = 2,		// int (and enums, panel handles), default 0
	PANEL_PARAM_FLOAT = 3,		// float, default 0
	PANEL_PARAM_POINTER = 4,	// Panel * or void *, default null
	PANEL_PARAM_BOOL = 5,		// bool: int value != 0 (static table only)
	PANEL_PARAM_KEYVALUES = 6,	// KeyValues *: the key's pointer, or the whole message without a name
	PANEL_PARAM_WIDETEXT = 7,	// const wchar_t *, default L""
};

// A parameter's value as read from the message, by type.
struct PanelMessageValue_t
{
	const char *m_pszText = "";
	int m_nInt = 0;
	float m_flFloat = 0.0f;
	void *m_pPointer = nullptr;
	KeyValues *m_pKeyValues = nullptr;
	const wchar_t *m_pwszText = L"";
	bool m_bBool = false;
};

// A handler as stored: the bytes of the class's member function, which the
// entry's invoker reads back in its own signature.
using PanelHandlerFn = void (Panel::*)();
struct PanelHandlerBytes_t
{
	alignas(PanelHandlerFn) unsigned char m_Bytes[sizeof(PanelHandlerFn)] = {};
};
struct PanelMessageMapEntry;
using PanelHandlerInvoker_t = void (*)(Panel *pPanel, const PanelMessageMapEntry &entry,
									   const PanelMessageValue_t &first, const PanelMessageValue_t &second);

struct PanelMessageMapEntry
{
	const char *m_pszName = nullptr;
	PanelHandlerBytes_t m_Handler;
	PanelHandlerInvoker_t m_pfnInvoke = nullptr;
	int m_nParams = 0;
	int m_eFirstType = PANEL_PARAM_NONE;
	const char *m_pszFirstName = nullptr;
	int m_eSecondType = PANEL_PARAM_NONE;
	const char *m_pszSecondName = nullptr;
	// Key-values symbols; -1 until the map is first used, and for a null text.
	int m_nNameSymbol = -1;
	int m_nFirstSymbol = -1;
	int m_nSecondSymbol = -1;
};

// One class's map. Made all empty; its entries are only ever appended.
struct PanelMessageMap
{
	std::vector<PanelMessageMapEntry> m_Entries;
	bool m_bProcessed = false;
	PanelMessageMap *m_pBaseMap = nullptr;
	// The class name without "qgui::"; null until the class registers.
	const char *m_pszClassName = nullptr;
};

// The static table of a class (only Panel has one): same entries, the class
// name and the base table.
struct PanelStaticMessageTable
{
	const char *m_pszClassName = nullptr;
	PanelStaticMessageTable *m_pBaseTable = nullptr;
	std::vector<PanelMessageMapEntry> m_Entries;
	bool m_bProcessed = false;
};

// The map of the class (a leading "qgui::" and letter case ignored), made
// empty on the first request; the same object for the module's life.
PanelMessageMap *FindOrAddPanelMessageMap(const char *pszClassName);
// Null when no map of that name was ever asked for.
PanelMessageMap *FindPanelMessageMap(const char *pszClassName);

// Registers a class once: its class name and, for a non-empty base name, the
// base map. Returns the class's map.
PanelMessageMap *RegisterPanelMessageMap(const char *pszClassName, const char *pszBaseClassName);

// Whether the address is that of a panel alive now. A panel pointer a message
// carries reaches its handler as null once that panel is gone. Panels are told
// apart only by address: a new panel at the same address is not told apart.
bool IsLivePanel(const void *pAddress);

// The parameter type a handler's C++ parameter is read as.
template <class P> constexpr int PanelParamTypeOf()
{
	using T = std::remove_cv_t<P>;
	if constexpr (std::is_same_v<T, bool>)
		return PANEL_PARAM_BOOL;
	else if constexpr (std::is_same_v<T, const char *>)
		return PANEL_PARAM_TEXT;
	else if constexpr (std::is_same_v<T, const wchar_t *>)
		return PANEL_PARAM_WIDETEXT;
	else if constexpr (std::is_same_v<T, float>)
		return PANEL_PARAM_FLOAT;
	else if constexpr (std::is_same_v<T, KeyValues *>)
		return PANEL_PARAM_KEYVALUES;
	else if constexpr (std::is_pointer_v<T>)
		return PANEL_PARAM_POINTER;
	else
	{
		static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "unsupported message parameter type");
		return PANEL_PARAM_INT;
	}
}

namespace panelmessage
{
template <class P> P ValueAs(const PanelMessageValue_t &value)
{
	constexpr int type = PanelParamTypeOf<P>();
	if constexpr (type == PANEL_PARAM_BOOL)
		return value.m_bBool;
	else if constexpr (type == PANEL_PARAM_TEXT)
		return value.m_pszText;
	else if constexpr (type == PANEL_PARAM_WIDETEXT)
		return value.m_pwszText;
	else if constexpr (type == PANEL_PARAM_FLOAT)
		return value.m_flFloat;
	else if constexpr (type == PANEL_PARAM_KEYVALUES)
		return value.m_pKeyValues;
	else if constexpr (type == PANEL_PARAM_POINTER)
	{
		using Pointee = std::remove_cv_t<std::remove_pointer_t<P>>;
		if constexpr (std::is_base_of_v<Panel, Pointee>)
		{
			// Pointer keys that carry panels hold the qgui::Panel address.
			Panel *pPanel = IsLivePanel(value.m_pPointer) ? static_cast<Panel *>(value.m_pPointer) : nullptr;
			return static_cast<P>(pPanel);
		}
		else
			return static_cast<P>(value.m_pPointer);
	}
	else
		return static_cast<P>(value.m_nInt);
}

template <class T, class... A>
void Invoke(Panel *pPanel, const PanelMessageMapEntry &entry, const PanelMessageValue_t &first,
			const PanelMessageValue_t &second)
{
	using Handler = void (T::*)(A...);
	static_assert(sizeof(Handler) == sizeof(PanelHandlerBytes_t), "handlers of every panel class have one size");
	Handler pfn;
	std::memcpy(&pfn, entry.m_Handler.m_Bytes, sizeof(pfn));
	T *pTarget = static_cast<T *>(pPanel);
	using Args = std::tuple<A...>;
	if constexpr (sizeof...(A) == 0)
		(pTarget->*pfn)();
	else if constexpr (sizeof...(A) == 1)
		(pTarget->*pfn)(ValueAs<std::tuple_element_t<0, Args>>(first));
	else
		(pTarget->*pfn)(ValueAs<std::tuple_element_t<0, Args>>(first), ValueAs<std::tuple_element_t<1, Args>>(second));
}
} // namespace panelmessage

// The entry of a handler of class T (a panel class) with its parameter names;
// the parameter types follow from the handler's signature.
template <class T, class... A>
PanelMessageMapEntry PanelMessage(const char *pszName, void (T::*pfnHandler)(A...), const char *pszFirst = nullptr,
								  const char *pszSecond = nullptr)
{
	static_assert(std::is_base_of_v<Panel, T>, "handlers belong to panel classes");
	static_assert(sizeof...(A) <= 2, "a message handler takes at most two parameters");
	PanelMessageMapEntry entry;
	entry.m_pszName = pszName;
	static_assert(sizeof(pfnHandler) == sizeof(PanelHandlerBytes_t), "handlers of every panel class have one size");
	std::memcpy(entry.m_Handler.m_Bytes, &pfnHandler, sizeof(pfnHandler));
	entry.m_pfnInvoke = &panelmessage::Invoke<T, A...>;
	entry.m_nParams = static_cast<int>(sizeof...(A));
	const int types[] = {PanelParamTypeOf<A>()..., PANEL_PARAM_NONE, PANEL_PARAM_NONE};
	entry.m_eFirstType = sizeof...(A) >= 1 ? types[0] : PANEL_PARAM_NONE;
	entry.m_pszFirstName = pszFirst;
	entry.m_eSecondType = sizeof...(A) >= 2 ? types[1] : PANEL_PARAM_NONE;
	entry.m_pszSecondName = pszSecond;
	return entry;
}
} // namespace qgui
