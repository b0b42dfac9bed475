/*
 * Reads the fonts of a scheme, each a list of candidate faces, and makes surface fonts from them
 * on demand. GetFont creates one handle for each mix of name, proportional flag and screen height
 * and records it in m_Made; ApplyFace then picks the face for that height and gives its glyphs to
 * the handle. Load replaces the named fonts but keeps m_Made and applies the new faces to the old
 * handles, so fonts already given out stay usable after a reload.
 */
#include "engine/gui/schemefonts.h"

#include "engine/gui/schemefile.h"
#include "engine/gui/schemes.h"
#include "engine/gui/schemevalues.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <climits>

namespace schemefontkeys
{
// The 0/1 keys of a face and the flag each sets.
struct FlagKey_t
{
	const char *m_pszKey;
	int m_nFlag;
};
constexpr FlagKey_t FLAG_KEYS[] = {
	{"italic", FONTFLAG_ITALIC},		 {"underline", FONTFLAG_UNDERLINE},	  {"symbol", FONTFLAG_SYMBOL},
	{"antialias", FONTFLAG_ANTIALIAS}, {"dropshadow", FONTFLAG_DROPSHADOW}, {"additive", FONTFLAG_ADDITIVE},
	{"outline", FONTFLAG_OUTLINE},
};
constexpr size_t MAX_FACE_NAME = 63;
constexpr int MAX_YRES = 65535;
constexpr int MAX_BLUR = 64;

// The one number of a key; false when it is absent (the value stays), or with
// the problem when it is not one number in range.
bool ReadNumber(const SchemeFileKey_t &entry, const char *pszKey, int nMin, int nMax, int &nValue,
				std::string &problem)
{
	// An absent key counts as success and leaves nValue at the caller's default; false comes only
	// together with a problem text. A key that must be present has to be checked for by the
	// caller.
	const SchemeFileKey_t *pKey = entry.FindChild(pszKey);
	if (!pKey)
		return true;
	int nRead = 0;
	if (pKey->m_bBlock || ReadSchemeNumbers(pKey->m_strValue, &nRead, 1, nMin, nMax) != 1)
	{
		problem = "\"" + std::string(pszKey) + "\" is not a number " + std::to_string(nMin) + ".." +
				  std::to_string(nMax);
		return false;
	}
	nValue = nRead;
	return true;
}

// How far a screen height lies outside a face's range.
long long DistanceToRange(const SchemeFontFace_t &face, int nScreenTall)
{
	// For a face with the range 480 to 599, a screen 720 high gives 720 - 599 = 121. The
	// subtraction is done in long long, so it cannot overflow for any int height.
	if (nScreenTall < face.m_nMinYRes)
		return static_cast<long long>(face.m_nMinYRes) - nScreenTall;
	if (nScreenTall > face.m_nMaxYRes)
		return static_cast<long long>(nScreenTall) - face.m_nMaxYRes;
	return 0;
}
} // namespace schemefontkeys

CSchemeFonts::CSchemeFonts(CSchemeManager &manager) : m_Manager(manager)
{
}

bool CSchemeFonts::ReadFace(const SchemeFileKey_t &entry, SchemeFontFace_t &face, std::string &problem) const
{
	face = SchemeFontFace_t();
	face.m_nLine = entry.m_nLine;
	const SchemeFileKey_t *pName = entry.FindChild("name");
	if (!pName || pName->m_bBlock || pName->m_strValue.empty() ||
		pName->m_strValue.size() > schemefontkeys::MAX_FACE_NAME)
	{
		problem = "no \"name\" of 1.." + std::to_string(schemefontkeys::MAX_FACE_NAME) + " characters";
		return false;
	}
	face.m_strFaceName = pName->m_strValue;
	// Checked separately because ReadNumber accepts a missing key. The numbers after it are
	// optional and keep the defaults of SchemeFontFace_t.
	if (!entry.FindChild("tall"))
	{
		problem = "no \"tall\"";
		return false;
	}
	if (!schemefontkeys::ReadNumber(entry, "tall", 1, MAX_TALL, face.m_nTall, problem) ||
		!schemefontkeys::ReadNumber(entry, "weight", 0, MAX_WEIGHT, face.m_nWeight, problem) ||
		!schemefontkeys::ReadNumber(entry, "blur", 0, schemefontkeys::MAX_BLUR, face.m_nBlur, problem) ||
		!schemefontkeys::ReadNumber(entry, "scanlines", 0, MAX_TALL, face.m_nScanLines, problem))
		return false;
	for (const schemefontkeys::FlagKey_t &flag : schemefontkeys::FLAG_KEYS)
	{
		int nOn = 0;
		if (!schemefontkeys::ReadNumber(entry, flag.m_pszKey, 0, 1, nOn, problem))
			return false;
		if (nOn)
			face.m_nFlags |= flag.m_nFlag;
	}
	// The minimum accepted here is 1, so a range that was read can't be mistaken for the 0 and 0
	// that ChooseFace takes as a face without a range.
	if (const SchemeFileKey_t *pYRes = entry.FindChild("yres"))
	{
		int range[2] = {0, 0};
		if (pYRes->m_bBlock || ReadSchemeNumbers(pYRes->m_strValue, range, 2, 1, schemefontkeys::MAX_YRES) != 2 ||
			range[0] > range[1])
		{
			problem = "\"yres\" is not \"min max\" with 1 <= min <= max <= " +
					  std::to_string(schemefontkeys::MAX_YRES);
			return false;
		}
		face.m_nMinYRes = range[0];
		face.m_nMaxYRes = range[1];
	}
	return true;
}

void CSchemeFonts::Load(const std::vector<const SchemeFileKey_t *> &fontBlocks, const std::string &fileName)
{
	m_strFileName = fileName;
	m_Fonts.clear();
	for (const SchemeFileKey_t *pBlock : fontBlocks)
	{
		for (const SchemeFileKey_t &fontKey : pBlock->m_Children)
			LoadFont(fontKey);
	}
	// Runs after all blocks are read, as each handle looks its font up again by name.
	for (const MadeFont_t &made : m_Made)
		ApplyFace(made);
}

void CSchemeFonts::LoadFont(const SchemeFileKey_t &fontKey)
{
	if (!fontKey.m_bBlock)
	{
		WarnSchemeEntry(m_strFileName, fontKey.m_nLine, "font \"" + fontKey.m_strName + "\" is not a block");
		return;
	}
	if (m_Fonts.count(fontKey.m_strName) != 0)
	{
		WarnSchemeEntry(m_strFileName, fontKey.m_nLine, "font \"" + fontKey.m_strName + "\" is given twice");
		return;
	}
	Font_t font;
	font.m_strName = fontKey.m_strName;
	for (const SchemeFileKey_t &entry : fontKey.m_Children)
	{
		if (static_cast<int>(font.m_Faces.size()) >= MAX_FACES)
		{
			WarnSchemeEntry(m_strFileName, entry.m_nLine,
							"font \"" + font.m_strName + "\": more than " + std::to_string(MAX_FACES) + " faces");
			break;
		}
		SchemeFontFace_t face;
		// Stands as the reason when the entry is no block, since ReadFace is then not called; a
		// failing ReadFace overwrites it.
		std::string problem = "not a block";
		if (entry.m_bBlock && ReadFace(entry, face, problem))
			font.m_Faces.push_back(std::move(face));
		else
			WarnSchemeEntry(m_strFileName, entry.m_nLine,
							"font \"" + font.m_strName + "\" entry \"" + entry.m_strName + "\": " + problem);
	}
	// A font whose faces were all bad has had its warnings.
	if (font.m_Faces.empty())
	{
		// A font without a usable face is not stored, so its name stays free for a later entry and
		// GetFont returns 0 for it.
		if (fontKey.m_Children.empty())
			WarnSchemeEntry(m_strFileName, fontKey.m_nLine, "font \"" + font.m_strName + "\" has no faces");
		return;
	}
	// The key is copied before the font is moved from: std::move only casts, and the pair builds
	// its first member before its second.
	m_Fonts.emplace(font.m_strName, std::move(font));
}

const SchemeFontFace_t *CSchemeFonts::ChooseFace(const char *pszName, int nScreenTall) const
{
	if (!pszName)
		return nullptr;
	auto it = m_Fonts.find(pszName);
	if (it == m_Fonts.end())
		return nullptr;
	// The first face that has no range or contains the height wins outright; the nearest one is
	// used only when there is none. With ranges 480 to 599 and 600 to 767, a height of 1080 is 481
	// and 313 away, so the second is taken. On a tie the earlier face stays.
	const SchemeFontFace_t *pNearest = nullptr;
	long long nNearest = LLONG_MAX;
	for (const SchemeFontFace_t &face : it->second.m_Faces)
	{
		if (face.m_nMinYRes == 0 && face.m_nMaxYRes == 0)
			return &face;
		const long long nDistance = schemefontkeys::DistanceToRange(face, nScreenTall);
		if (nDistance == 0)
			return &face;
		if (nDistance < nNearest)
		{
			nNearest = nDistance;
			pNearest = &face;
		}
	}
	return pNearest;
}

void CSchemeFonts::ApplyFace(const MadeFont_t &made)
{
	IQGuiSurface *pSurface = m_Manager.Surface();
	// Uses the height the handle was made for, not the current one. If a reload dropped the font,
	// nothing is found and the handle keeps its old glyphs.
	const SchemeFontFace_t *pFace = ChooseFace(made.m_strName.c_str(), made.m_nScreenTall);
	if (!pSurface || !pFace)
		return;
	// Scaling a small size could give 0, so a proportional font is held to at least 1.
	const int nTall = made.m_bProportional ? std::max(1, m_Manager.ScaleProportional(pFace->m_nTall)) : pFace->m_nTall;
	if (pSurface->SetFontGlyphSet(made.m_hFont, pFace->m_strFaceName.c_str(), nTall, pFace->m_nWeight,
								  pFace->m_nBlur, pFace->m_nScanLines, pFace->m_nFlags))
		return;
	Warning("%s:%d: font \"%s\": the surface has no face \"%s\"; \"%s\" stands in\n", m_strFileName.c_str(),
			pFace->m_nLine, made.m_strName.c_str(), pFace->m_strFaceName.c_str(), FALLBACK_FACE);
	// The fallback keeps the size, weight, effects and flags of the face it replaces.
	pSurface->SetFontGlyphSet(made.m_hFont, FALLBACK_FACE, nTall, pFace->m_nWeight, pFace->m_nBlur,
							  pFace->m_nScanLines, pFace->m_nFlags);
}

HFont CSchemeFonts::GetFont(const char *pszName, bool bProportional)
{
	IQGuiSurface *pSurface = m_Manager.Surface();
	// Checked before the made fonts, so a name that a reload removed gives 0 even though its old
	// handle is still in m_Made.
	if (!pSurface || !pszName || m_Fonts.find(pszName) == m_Fonts.end())
		return 0;
	int nScreenWide = 0, nScreenTall = 0;
	pSurface->GetScreenSize(nScreenWide, nScreenTall);
	for (const MadeFont_t &made : m_Made)
	{
		// The height is part of the match: after a change of resolution a new handle is made,
		// while the old ones remain.
		if (made.m_bProportional == bProportional && made.m_nScreenTall == nScreenTall &&
			Q_stricmp(made.m_strName.c_str(), pszName) == 0)
			return made.m_hFont;
	}
	MadeFont_t made;
	// Takes the spelling of the file rather than the caller's, which is what GetFontName later
	// returns.
	made.m_strName = m_Fonts.find(pszName)->second.m_strName;
	made.m_bProportional = bProportional;
	made.m_nScreenTall = nScreenTall;
	made.m_hFont = pSurface->CreateFont();
	// A failed creation is not recorded, so the next call tries again.
	if (made.m_hFont == 0)
		return 0;
	ApplyFace(made);
	m_Made.push_back(made);
	return made.m_hFont;
}

const char *CSchemeFonts::GetFontName(HFont font) const
{
	for (const MadeFont_t &made : m_Made)
	{
		// Gives the font's name in the scheme, not the name of its face. Handle 0 and handles this
		// scheme did not make give an empty string.
		if (font != 0 && made.m_hFont == font)
			return made.m_strName.c_str();
	}
	return "";
}
