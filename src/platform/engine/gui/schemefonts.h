// CSchemeFonts: the fonts of one scheme. Each font name has faces for ranges
// of screen height ("yres" "480 599"); a font asked for takes the face whose
// range holds the screen's height (a face without "yres" holds every height;
// when none holds it, the face whose range lies nearest), its "tall" scaled
// with the screen when asked for proportional. Each name, mode and screen
// height is made once through the surface; reading the fonts again gives the
// fonts already made their new faces.
#pragma once

#include "engine/gui/schemefile.h"
#include "interfaces/surfacefont.h"
#include "qstdlib/caseinsensitiveless.h"

#include <map>
#include <string>
#include <vector>

class CSchemeManager;

// One face of a font, as its numbered entry in "Fonts" gives it.
struct SchemeFontFace_t
{
	std::string m_strFaceName;
	// Line height in pixels before any scaling.
	int m_nTall = 0;
	int m_nWeight = 0;
	int m_nBlur = 0;
	int m_nScanLines = 0;
	// FontFlags_t bits.
	int m_nFlags = 0;
	// The screen heights the face is for, both ends included; 0, 0 for every height.
	int m_nMinYRes = 0;
	int m_nMaxYRes = 0;
	// The entry's line in the scheme file.
	int m_nLine = 0;
};

class CSchemeFonts
{
public:
	// A font has no more faces than this.
	static constexpr int MAX_FACES = 32;
	static constexpr int MAX_TALL = 1024;
	static constexpr int MAX_WEIGHT = 1000;
	// The face that stands in for one the surface does not have.
	static constexpr const char *FALLBACK_FACE = "DejaVu Sans";

	explicit CSchemeFonts(CSchemeManager &manager);

	// The fonts of the "Fonts" blocks in place of the old ones; bad entries
	// are skipped with a warning naming the file and line.
	void Load(const std::vector<const SchemeFileKey_t *> &fontBlocks, const std::string &fileName);
	// 0 for an unknown name or without a surface.
	HFont GetFont(const char *pszName, bool bProportional);
	// The name the font was asked by; "" for a font these fonts did not make.
	const char *GetFontName(HFont font) const;
	// The face a font takes on a screen of that height; null for an unknown name.
	const SchemeFontFace_t *ChooseFace(const char *pszName, int nScreenTall) const;

private:
	struct Font_t
	{
		std::string m_strName;
		std::vector<SchemeFontFace_t> m_Faces;
	};
	struct MadeFont_t
	{
		std::string m_strName;
		bool m_bProportional = false;
		int m_nScreenTall = 0;
		HFont m_hFont = 0;
	};

	void LoadFont(const SchemeFileKey_t &fontKey);
	bool ReadFace(const SchemeFileKey_t &entry, SchemeFontFace_t &face, std::string &problem) const;
	// Gives the made font its face for its screen height (nothing when its name is gone).
	void ApplyFace(const MadeFont_t &made);

	CSchemeManager &m_Manager;
	std::string m_strFileName;
	std::map<std::string, Font_t, CaseInsensitiveLess> m_Fonts;
	std::vector<MadeFont_t> m_Made;
};
