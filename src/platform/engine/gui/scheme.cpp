/*
 * Turns the key tree of a scheme file into tables that answer lookups by name. Load copies the
 * scheme's block, then fills colours, base settings, fonts and borders from it; an entry that
 * fails a check is warned about and left out, and reading goes on. Colour lookups go through the
 * base settings to the colours, a path shared by GetColor and the border loader. Resource strings
 * come from the copied tree first, so they also show entries the tables refused. The text
 * GetResourceString returns lies in storage that the next Load replaces.
 */
#include "engine/gui/scheme.h"

#include "engine/gui/schemeborder.h"
#include "engine/gui/schemevalues.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <climits>
#include <cstring>
#include <set>
#include <utility>

namespace schemetext
{
// Whether the text is a list of three or four whole numbers, whatever their size.
bool LooksLikeColor(std::string_view text)
{
	int values[4];
	const int nCount = ReadSchemeNumbers(text, values, 4, INT_MIN, INT_MAX);
	return nCount == 3 || nCount == 4;
}

// The value key at the "/"-separated path below the block, through every block of a name on the way.
const SchemeFileKey_t *FindValueAtPath(const SchemeFileKey_t &block, std::string_view path)
{
	// For "Colors/White" the slash is at 6: "Colors" is matched here and the recursive call looks
	// for "White". Without a slash the whole path is the name.
	const size_t nSlash = path.find('/');
	const std::string_view name = path.substr(0, nSlash);
	for (const SchemeFileKey_t &child : block.m_Children)
	{
		// The name is a view into the path without a terminator of its own, so the sizes are
		// compared first and the comparison is bounded by that length.
		if (child.m_strName.size() != name.size() ||
			Q_strnicmp(child.m_strName.c_str(), name.data(), static_cast<int>(name.size())) != 0)
			continue;
		if (nSlash == std::string_view::npos)
		{
			if (!child.m_bBlock)
				return &child;
		}
		else if (child.m_bBlock)
		{
			// A miss in this block does not end the search, since a section may be split over
			// several blocks of one name; the first hit in file order wins.
			if (const SchemeFileKey_t *pFound = FindValueAtPath(child, path.substr(nSlash + 1)))
				return pFound;
		}
	}
	return nullptr;
}
} // namespace schemetext

CScheme::CScheme(CSchemeManager &manager, std::string tag, std::string fileName)
	: m_Manager(manager), m_strTag(std::move(tag)), m_strFileName(std::move(fileName)), m_Fonts(manager)
{
}

// Defined here, where CSchemeBorder is complete: the header only declares it, and the unique_ptrs
// in m_Borders need the full type to delete it.
CScheme::~CScheme() = default;

void CScheme::Load(const SchemeFileKey_t &fileKeys)
{
	m_Keys = SchemeFileKey_t();
	m_Colors.clear();
	m_BaseSettings.clear();
	m_BorderNames.clear();
	// The border objects are emptied, not destroyed, as callers may still hold pointers to them.
	// One that the new file no longer has stays alive and paints no lines.
	for (auto &[name, pBorder] : m_Borders)
		pBorder->Clear();
	const SchemeFileKey_t *pScheme = nullptr;
	for (const SchemeFileKey_t &key : fileKeys.m_Children)
	{
		if (!key.m_bBlock)
			WarnSchemeEntry(m_strFileName, key.m_nLine, "\"" + key.m_strName + "\" outside the scheme's block");
		else if (!pScheme)
			pScheme = &key;
		else
			WarnSchemeEntry(m_strFileName, key.m_nLine, "a second top-level block \"" + key.m_strName + "\"");
	}
	if (!pScheme)
	{
		Warning("%s: no scheme block; the scheme is empty\n", m_strFileName.c_str());
		// The empty list drops the named fonts; handles already made keep their glyphs, as no face
		// is found for them.
		m_Fonts.Load({}, m_strFileName);
		return;
	}
	// Copied before the sections are read, because SectionBlocks returns pointers into m_Keys.
	m_Keys = *pScheme;
	// Colours first: the other sections name them.
	for (const SchemeFileKey_t *pBlock : SectionBlocks("Colors"))
		LoadColors(*pBlock);
	// Must come before the borders, whose line colours may name a base setting.
	for (const SchemeFileKey_t *pBlock : SectionBlocks("BaseSettings"))
		LoadBaseSettings(*pBlock);
	m_Fonts.Load(SectionBlocks("Fonts"), m_strFileName);
	for (const SchemeFileKey_t *pBlock : SectionBlocks("Borders"))
		LoadBorders(*pBlock);
}

std::vector<const SchemeFileKey_t *> CScheme::SectionBlocks(const char *pszSection) const
{
	std::vector<const SchemeFileKey_t *> blocks;
	for (const SchemeFileKey_t &section : m_Keys.m_Children)
	{
		if (Q_stricmp(section.m_strName.c_str(), pszSection) != 0)
			continue;
		if (section.m_bBlock)
			blocks.push_back(&section);
		else
			WarnSchemeEntry(m_strFileName, section.m_nLine, "section \"" + section.m_strName + "\" is not a block");
	}
	return blocks;
}

void CScheme::LoadColors(const SchemeFileKey_t &block)
{
	for (const SchemeFileKey_t &entry : block.m_Children)
	{
		Color color;
		// Only the last check inserts, so a refused entry does not take up its name: a later good
		// entry of that name is still accepted.
		if (entry.m_bBlock)
			WarnSchemeEntry(m_strFileName, entry.m_nLine, "colour \"" + entry.m_strName + "\" is a block");
		else if (!ReadSchemeColor(entry.m_strValue, color))
			WarnSchemeEntry(m_strFileName, entry.m_nLine,
							"colour \"" + entry.m_strName + "\" is not \"r g b a\" with parts 0..255");
		else if (!m_Colors.emplace(entry.m_strName, color).second)
			WarnSchemeEntry(m_strFileName, entry.m_nLine, "colour \"" + entry.m_strName + "\" is given twice");
	}
}

void CScheme::LoadBaseSettings(const SchemeFileKey_t &block)
{
	for (const SchemeFileKey_t &entry : block.m_Children)
	{
		Color color;
		// Settings are free text, but one made of three or four numbers must pass as a colour:
		// "300 0 0 255" is dropped with a warning, while "24" is kept as text.
		if (entry.m_bBlock)
			WarnSchemeEntry(m_strFileName, entry.m_nLine, "setting \"" + entry.m_strName + "\" is a block");
		else if (schemetext::LooksLikeColor(entry.m_strValue) && !ReadSchemeColor(entry.m_strValue, color))
			WarnSchemeEntry(m_strFileName, entry.m_nLine,
							"setting \"" + entry.m_strName + "\" has colour parts outside 0..255");
		else if (!m_BaseSettings.emplace(entry.m_strName, entry.m_strValue).second)
			WarnSchemeEntry(m_strFileName, entry.m_nLine, "setting \"" + entry.m_strName + "\" is given twice");
	}
}

CSchemeBorder &CScheme::BorderNamed(const std::string &name)
{
	std::unique_ptr<CSchemeBorder> &pBorder = m_Borders[name];
	if (!pBorder)
		pBorder = std::make_unique<CSchemeBorder>(m_Manager, name);
	return *pBorder;
}

void CScheme::LoadBorders(const SchemeFileKey_t &block)
{
	std::vector<const SchemeFileKey_t *> aliases;
	std::set<std::string, CaseInsensitiveLess> namesOfBlock;
	for (const SchemeFileKey_t &entry : block.m_Children)
	{
		// m_BorderNames knows the names of earlier blocks and the borders read so far;
		// namesOfBlock is also needed for this block's aliases, which are entered only at the end.
		if (m_BorderNames.count(entry.m_strName) != 0 || !namesOfBlock.insert(entry.m_strName).second)
		{
			WarnSchemeEntry(m_strFileName, entry.m_nLine, "border \"" + entry.m_strName + "\" is given twice");
			continue;
		}
		if (!entry.m_bBlock)
		{
			aliases.push_back(&entry);
			continue;
		}
		CSchemeBorder &border = BorderNamed(entry.m_strName);
		border.Load(entry, *this);
		m_BorderNames[entry.m_strName] = &border;
	}
	// A name standing for another border stands for one with lines of its own:
	// names standing for names are not followed.
	std::vector<std::pair<const std::string *, CSchemeBorder *>> resolved;
	// Looked up after the whole block is read, so an alias may name a border that stands further
	// down.
	for (const SchemeFileKey_t *pAlias : aliases)
	{
		auto it = m_BorderNames.find(pAlias->m_strValue);
		if (it == m_BorderNames.end())
			WarnSchemeEntry(m_strFileName, pAlias->m_nLine,
							"border \"" + pAlias->m_strName + "\" names no border with lines (\"" +
								pAlias->m_strValue + "\")");
		else
			resolved.emplace_back(&pAlias->m_strName, it->second);
	}
	// Entered only now, because adding them during the lookups would let an alias find an earlier
	// alias of this block and make the result depend on their order.
	for (const auto &[pName, pBorder] : resolved)
		m_BorderNames[*pName] = pBorder;
}

bool CScheme::ColorOfEntry(std::string_view text, Color &color) const
{
	auto it = m_Colors.find(std::string(text));
	if (it != m_Colors.end())
	{
		color = it->second;
		return true;
	}
	return ReadSchemeColor(text, color);
}

bool CScheme::ResolveColor(std::string_view text, Color &color) const
{
	// One step only: a setting "White" leads to the colour "White" or is read as numbers, but is
	// not looked up as a setting again. A setting that gives no colour fails here, even if a
	// colour has the same name.
	auto it = m_BaseSettings.find(std::string(text));
	if (it != m_BaseSettings.end())
		return ColorOfEntry(it->second, color);
	return ColorOfEntry(text, color);
}

const char *CScheme::GetResourceString(const char *pszKeyPath)
{
	if (!pszKeyPath || !*pszKeyPath)
		return "";
	if (const SchemeFileKey_t *pKey = schemetext::FindValueAtPath(m_Keys, pszKeyPath))
		return pKey->m_strValue.c_str();
	if (!std::strchr(pszKeyPath, '/'))
	{
		auto it = m_BaseSettings.find(pszKeyPath);
		if (it != m_BaseSettings.end())
			return it->second.c_str();
	}
	return "";
}

Color CScheme::GetColor(const char *pszName, Color defaultColor)
{
	Color color;
	return pszName && ResolveColor(pszName, color) ? color : defaultColor;
}

HFont CScheme::GetFont(const char *pszName, bool bProportional)
{
	return m_Fonts.GetFont(pszName, bProportional);
}

const char *CScheme::GetFontName(HFont font)
{
	return m_Fonts.GetFontName(font);
}

IQGuiBorder *CScheme::GetBorder(const char *pszName)
{
	if (!pszName)
		return nullptr;
	auto it = m_BorderNames.find(pszName);
	return it == m_BorderNames.end() ? nullptr : it->second;
}
