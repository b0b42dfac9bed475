/*
 * Moves panel animation variables between a panel's memory and KeyValues, and fills them from
 * their default texts. Each converter handles one kind of value and reaches the variable through
 * the accessor in the map entry, using the entry's script name as the key. A registry finds the
 * converter by type name; the built-in ones go in before the first outside lookup or addition.
 * Colours and fonts also need the panel's scheme, textures need the surface, and proportional
 * numbers are scaled by the scheme service.
 */
#include "qgui2/controls/panelanimationconverters.h"

#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/containers/symboltable.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/text/numberconvert.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/panelanimationmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>

namespace qgui
{
namespace
{
// The accessor returns an untyped address, so T has to be the variable's real type. Nothing checks
// this here; the match rests on the type name under which the converter was found.
template <class T> T &PanelVariable(Panel *pPanel, PanelAnimationMapEntry *pEntry)
{
	return *static_cast<T *>(pEntry->m_pfnAccess(pPanel));
}

// Null when there is no scheme service, so callers test the result before using it.
IQGuiScheme *PanelSchemeObject(Panel *pPanel)
{
	return scheme() ? scheme()->GetIScheme(pPanel->GetScheme()) : nullptr;
}

// Without a scheme service the value passes through unscaled, and UnscaleAnimationValue does the
// same, so the two still agree.
int ScaleAnimationValue(int nValue)
{
	return scheme() ? scheme()->ScaleProportional(nValue) : nValue;
}

int UnscaleAnimationValue(int nValue)
{
	return scheme() ? scheme()->UnscaleProportional(nValue) : nValue;
}

// A default text read as a number; any magnitude saturates.
float AnimationDefaultFloat(const char *pszDefault)
{
	// Null text counts as empty, and text that does not start with a number gives 0.
	return DoubleToFloat(std::strtod(pszDefault ? pszDefault : "", nullptr));
}

int AnimationDefaultInt(const char *pszDefault)
{
	// Parsing is decimal and stops at the first character that does not fit: "12.7" gives 12 and
	// "abc" gives 0. A long can be wider than an int, hence the clamp.
	return ClampToInt(std::strtol(pszDefault ? pszDefault : "", nullptr, 10));
}

// How a plain number type is written to the keys, read from them and read from a default text, and how it
// stands as whole pixels for the proportional scaling.
template <class T> struct AnimationNumberTraits;

template <> struct AnimationNumberTraits<float>
{
	static void Write(KeyValues *pKeyValues, const char *pszName, float flValue)
	{
		pKeyValues->SetFloat(pszName, flValue);
	}
	static float Read(KeyValues *pKeyValues, const char *pszName) { return pKeyValues->GetFloat(pszName); }
	static float Parse(const char *pszDefault) { return AnimationDefaultFloat(pszDefault); }
	// The fraction is dropped before any scaling, so 10.9 counts as 10 pixels.
	static int ToPixels(float flValue) { return FloatToIntTruncated(flValue); }
	static float FromPixels(int nPixels) { return static_cast<float>(nPixels); }
};

template <> struct AnimationNumberTraits<int>
{
	static void Write(KeyValues *pKeyValues, const char *pszName, int nValue) { pKeyValues->SetInt(pszName, nValue); }
	static int Read(KeyValues *pKeyValues, const char *pszName) { return pKeyValues->GetInt(pszName); }
	static int Parse(const char *pszDefault) { return AnimationDefaultInt(pszDefault); }
	static int ToPixels(int nValue) { return nValue; }
	static int FromPixels(int nPixels) { return nPixels; }
};

template <class T> class CNumberProperty final : public IPanelAnimationPropertyConverter
{
	using Traits = AnimationNumberTraits<T>;

public:
	void GetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		Traits::Write(pKeyValues, pEntry->m_pszScriptName, PanelVariable<T>(pPanel, pEntry));
	}
	void SetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		// The key is not tested for presence: whatever Read returns replaces the old value. A
		// caller that wants to keep the variable when the key is missing has to check first.
		PanelVariable<T>(pPanel, pEntry) = Traits::Read(pKeyValues, pEntry->m_pszScriptName);
	}
	void InitFromDefault(Panel *pPanel, PanelAnimationMapEntry *pEntry) override
	{
		PanelVariable<T>(pPanel, pEntry) = Traits::Parse(pEntry->m_pszDefault);
	}
};

// The keys hold the value at the base resolution; the variable holds it scaled to the screen, in whole pixels.
template <class T> class CProportionalNumberProperty final : public IPanelAnimationPropertyConverter
{
	using Traits = AnimationNumberTraits<T>;

public:
	void GetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		// Reverses SetData: the stored pixels are brought back to the base resolution before they
		// are written, so the keys do not depend on the current screen size.
		const int nPixels = Traits::ToPixels(PanelVariable<T>(pPanel, pEntry));
		Traits::Write(pKeyValues, pEntry->m_pszScriptName, Traits::FromPixels(UnscaleAnimationValue(nPixels)));
	}
	void SetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		// The base value is cut to whole pixels first and scaled afterwards. If scaling doubles
		// values, a key of 10.6 becomes 10 and the variable holds 20, not 21.
		const int nBase = Traits::ToPixels(Traits::Read(pKeyValues, pEntry->m_pszScriptName));
		PanelVariable<T>(pPanel, pEntry) = Traits::FromPixels(ScaleAnimationValue(nBase));
	}
	void InitFromDefault(Panel *pPanel, PanelAnimationMapEntry *pEntry) override
	{
		// Defaults are written at the base resolution too, so they take the same path as values
		// from the keys.
		const int nBase = Traits::ToPixels(Traits::Parse(pEntry->m_pszDefault));
		PanelVariable<T>(pPanel, pEntry) = Traits::FromPixels(ScaleAnimationValue(nBase));
	}
};

class CColorProperty final : public IPanelAnimationPropertyConverter
{
public:
	void GetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		pKeyValues->SetColor(pEntry->m_pszScriptName, PanelVariable<Color>(pPanel, pEntry));
	}
	void SetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		// Without a scheme the variable keeps its old colour, even if the key holds a direct
		// colour value.
		IQGuiScheme *pScheme = PanelSchemeObject(pPanel);
		if (!pScheme)
			return;
		const char *pszName = pKeyValues->GetString(pEntry->m_pszScriptName);
		// Non-empty text is looked up as a colour in the scheme, with fully transparent black as
		// the fallback. Only when the text is empty is the key read as a colour value.
		if (pszName && pszName[0])
			PanelVariable<Color>(pPanel, pEntry) = pScheme->GetColor(pszName, Color(0, 0, 0, 0));
		else
			PanelVariable<Color>(pPanel, pEntry) = pKeyValues->GetColor(pEntry->m_pszScriptName);
	}
	void InitFromDefault(Panel *pPanel, PanelAnimationMapEntry *pEntry) override
	{
		IQGuiScheme *pScheme = PanelSchemeObject(pPanel);
		if (pScheme)
			PanelVariable<Color>(pPanel, pEntry) = pScheme->GetColor(pEntry->m_pszDefault, Color(0, 0, 0, 0));
	}
};

class CBoolProperty final : public IPanelAnimationPropertyConverter
{
public:
	void GetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		pKeyValues->SetInt(pEntry->m_pszScriptName, PanelVariable<bool>(pPanel, pEntry) ? 1 : 0);
	}
	void SetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		// Goes by the key's integer value alone; the test for the word "true" applies only to
		// default texts.
		PanelVariable<bool>(pPanel, pEntry) = pKeyValues->GetInt(pEntry->m_pszScriptName) != 0;
	}
	void InitFromDefault(Panel *pPanel, PanelAnimationMapEntry *pEntry) override
	{
		// Accepts "true" in any letter case or a non-zero number: "TRUE" and "2" set the variable,
		// while "yes" parses as 0 and clears it.
		const char *pszDefault = pEntry->m_pszDefault ? pEntry->m_pszDefault : "";
		PanelVariable<bool>(pPanel, pEntry) =
			strcasecmp(pszDefault, "true") == 0 || AnimationDefaultInt(pszDefault) != 0;
	}
};

// The variable is a character buffer of the entry's buffer size; a longer
// text is cut to fit and always terminated.
class CStringProperty final : public IPanelAnimationPropertyConverter
{
public:
	void GetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		pKeyValues->SetString(pEntry->m_pszScriptName, static_cast<const char *>(pEntry->m_pfnAccess(pPanel)));
	}
	void SetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		CopyIntoVariable(pPanel, pEntry, pKeyValues->GetString(pEntry->m_pszScriptName));
	}
	void InitFromDefault(Panel *pPanel, PanelAnimationMapEntry *pEntry) override
	{
		CopyIntoVariable(pPanel, pEntry, pEntry->m_pszDefault);
	}

private:
	static void CopyIntoVariable(Panel *pPanel, PanelAnimationMapEntry *pEntry, const char *pszText)
	{
		// The size is unsigned, so subtracting 1 from zero below would wrap to a huge limit; there
		// would be no room for the terminator either.
		if (pEntry->m_nBufferSize == 0)
			return;
		char *pszBuffer = static_cast<char *>(pEntry->m_pfnAccess(pPanel));
		// One byte is kept for the terminator: with a buffer of 8, a text of 10 characters is cut
		// to 7 and the zero goes to index 7. Null text gives length 0 and leaves an empty string.
		const std::size_t nLength = pszText ? std::min(std::strlen(pszText), pEntry->m_nBufferSize - 1) : 0;
		// The test keeps a null source away from memmove, which also allows the text to overlap
		// the buffer.
		if (nLength)
			std::memmove(pszBuffer, pszText, nLength);
		pszBuffer[nLength] = '\0';
	}
};

class CHFontProperty final : public IPanelAnimationPropertyConverter
{
public:
	void GetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		IQGuiScheme *pScheme = PanelSchemeObject(pPanel);
		// With no scheme the key is left unwritten, whereas a font without a name is written as
		// empty text.
		if (!pScheme)
			return;
		const char *pszName = pScheme->GetFontName(PanelVariable<HFont>(pPanel, pEntry));
		pKeyValues->SetString(pEntry->m_pszScriptName, pszName ? pszName : "");
	}
	void SetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		SetFontByName(pPanel, pEntry, pKeyValues->GetString(pEntry->m_pszScriptName));
	}
	void InitFromDefault(Panel *pPanel, PanelAnimationMapEntry *pEntry) override
	{
		SetFontByName(pPanel, pEntry, pEntry->m_pszDefault);
	}

private:
	static void SetFontByName(Panel *pPanel, PanelAnimationMapEntry *pEntry, const char *pszName)
	{
		IQGuiScheme *pScheme = PanelSchemeObject(pPanel);
		// The panel's proportional state takes part in the lookup, so it should be settled before
		// this runs; a later change does not update the stored font by itself.
		if (pScheme)
			PanelVariable<HFont>(pPanel, pEntry) = pScheme->GetFont(pszName ? pszName : "", pPanel->IsProportional());
	}
};

class CTextureIdProperty final : public IPanelAnimationPropertyConverter
{
public:
	void GetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		const HTextureId id = PanelVariable<HTextureId>(pPanel, pEntry);
		char szFile[512] = "";
		// The buffer is cleared again on failure, so a partly filled name cannot reach the keys.
		if (id == NO_TEXTURE_ID || !surface() || !surface()->GetTextureFile(id, szFile, sizeof(szFile)))
			szFile[0] = '\0';
		pKeyValues->SetString(pEntry->m_pszScriptName, szFile);
	}
	void SetData(Panel *pPanel, KeyValues *pKeyValues, PanelAnimationMapEntry *pEntry) override
	{
		PanelVariable<HTextureId>(pPanel, pEntry) = TextureForFile(pKeyValues->GetString(pEntry->m_pszScriptName));
	}
	void InitFromDefault(Panel *pPanel, PanelAnimationMapEntry *pEntry) override
	{
		PanelVariable<HTextureId>(pPanel, pEntry) = TextureForFile(pEntry->m_pszDefault);
	}

private:
	// The id of the texture loaded from that file, made when there is none;
	// NO_TEXTURE_ID for an empty name.
	static HTextureId TextureForFile(const char *pszFile)
	{
		if (!pszFile || !pszFile[0] || !surface())
			return NO_TEXTURE_ID;
		HTextureId id = surface()->GetTextureIdByFile(pszFile);
		// A new id is made only when the file has none yet, so variables naming the same file can
		// share one.
		if (id == NO_TEXTURE_ID)
			id = surface()->NewTextureId(false);
		surface()->SetTextureFile(id, pszFile, false, true);
		return id;
	}
};

// The converters by the case-insensitive symbol of their type name.
class CPanelAnimationConverterRegistry
{
public:
	CPanelAnimationConverterRegistry() : m_TypeNames(0, 32, true) {}

	void Add(const char *pszTypeName, IPanelAnimationPropertyConverter *pConverter)
	{
		const CUtlSymbol symbol = m_TypeNames.AddString(pszTypeName);
		// The first converter registered for a name stays; a later one is reported and dropped.
		if (m_Converters.count(symbol))
		{
			Msg("Already have converter for type %s, ignoring...\n", pszTypeName);
			return;
		}
		// Only the pointer is kept and it is never deleted here, so the converter has to outlive
		// every lookup.
		m_Converters.emplace(symbol, pConverter);
	}
	IPanelAnimationPropertyConverter *Find(const char *pszTypeName) const
	{
		// Looks the name up without adding it, so queries for unknown types do not grow the symbol
		// table.
		const CUtlSymbol symbol = m_TypeNames.Find(pszTypeName);
		if (!symbol.IsValid())
			return nullptr;
		const auto it = m_Converters.find(symbol);
		return it != m_Converters.end() ? it->second : nullptr;
	}

private:
	CSymbolTable m_TypeNames;
	std::map<UtlSymId_t, IPanelAnimationPropertyConverter *> m_Converters;
};

CPanelAnimationConverterRegistry &PanelAnimationConverters()
{
	// Built on the first call, so registration also works from static initialisers in other source
	// files, whatever their order.
	static CPanelAnimationConverterRegistry s_Registry;
	return s_Registry;
}

void RegisterDefaultPanelAnimationConverters()
{
	// The converters hold no state of their own, so one object serves every panel and can stand
	// under several names, as s_String does for "char" and "string".
	static CNumberProperty<float> s_Float;
	static CProportionalNumberProperty<float> s_ProportionalFloat;
	static CNumberProperty<int> s_Int;
	static CProportionalNumberProperty<int> s_ProportionalInt;
	static CColorProperty s_Color;
	static CBoolProperty s_Bool;
	static CStringProperty s_String;
	static CHFontProperty s_Font;
	static CTextureIdProperty s_TextureId;
	CPanelAnimationConverterRegistry &registry = PanelAnimationConverters();
	registry.Add("float", &s_Float);
	registry.Add("proportional_float", &s_ProportionalFloat);
	registry.Add("int", &s_Int);
	registry.Add("proportional_int", &s_ProportionalInt);
	registry.Add("Color", &s_Color);
	registry.Add("bool", &s_Bool);
	registry.Add("char", &s_String);
	registry.Add("string", &s_String);
	registry.Add("HFont", &s_Font);
	registry.Add("qgui::HFont", &s_Font);
	registry.Add("textureid", &s_TextureId);
}
} // namespace

void EnsureDefaultPanelAnimationConverters()
{
	// The initialiser of a local static runs once, so repeated calls do not register the set again
	// and set off the duplicate message.
	static const bool s_bRegistered = [] {
		// This has to fill the registry directly: going through AddPanelAnimationPropertyConverter
		// would re-enter this static while it is still being initialised.
		RegisterDefaultPanelAnimationConverters();
		return true;
	}();
	(void)s_bRegistered;
}

void AddPanelAnimationPropertyConverter(const char *pszTypeName, IPanelAnimationPropertyConverter *pConverter)
{
	if (!pszTypeName || !pConverter)
		return;
	// The built-in set goes in first, so an added converter cannot take over a name such as "int";
	// it would be ignored as a duplicate.
	EnsureDefaultPanelAnimationConverters();
	PanelAnimationConverters().Add(pszTypeName, pConverter);
}

// Returns null for a null or unknown type name, so callers have to test the result.
IPanelAnimationPropertyConverter *FindPanelAnimationPropertyConverter(const char *pszTypeName)
{
	if (!pszTypeName)
		return nullptr;
	EnsureDefaultPanelAnimationConverters();
	return PanelAnimationConverters().Find(pszTypeName);
}
} // namespace qgui
