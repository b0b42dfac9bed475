// CScheme: one scheme of the manager as its file gives it: named colours
// ("Colors"), base settings ("BaseSettings": texts, most of them naming a
// colour or giving one as "r g b a"), fonts ("Fonts"), borders ("Borders",
// where a text entry names another border) and the file's keys themselves for
// resource strings. Names compare without regard to case; the first of two
// entries of one name stands, and a section given in several blocks takes them all.
#pragma once

#include "engine/gui/schemefile.h"
#include "engine/gui/schemefonts.h"
#include "interfaces/iqguischeme.h"
#include "qstdlib/caseinsensitiveless.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CSchemeBorder;
class CSchemeManager;

class CScheme final : public IQGuiScheme
{
public:
	CScheme(CSchemeManager &manager, std::string tag, std::string fileName);
	~CScheme();

	// The file's keys (its first block, "Scheme") in place of what the scheme
	// held; bad entries are skipped with a warning naming the file and line.
	// Fonts and borders given out stay valid: they take their new contents.
	void Load(const SchemeFileKey_t &fileKeys);

	// The text at the key path ("Colors/White"); for a name without "/" that
	// is no top-level value, the "BaseSettings" entry of that name ("FrameTitleBar.Font").
	const char *GetResourceString(const char *pszKeyPath) override;
	Color GetColor(const char *pszName, Color defaultColor) override;
	HFont GetFont(const char *pszName, bool bProportional = false) override;
	const char *GetFontName(HFont font) override;
	IQGuiBorder *GetBorder(const char *pszName) override;
	const char *GetSchemeName() override { return m_strTag.c_str(); }
	const char *GetFileName() override { return m_strFileName.c_str(); }

	// The colour a text gives: the "BaseSettings" entry of that name (naming a
	// colour or giving one), else the "Colors" entry, else the text read as
	// "r g b a"; false when it gives none.
	bool ResolveColor(std::string_view text, Color &color) const;
	const std::string &FileName() const { return m_strFileName; }

private:
	// The scheme's blocks of that section, in the file's order (each counts).
	std::vector<const SchemeFileKey_t *> SectionBlocks(const char *pszSection) const;
	void LoadColors(const SchemeFileKey_t &block);
	void LoadBaseSettings(const SchemeFileKey_t &block);
	void LoadBorders(const SchemeFileKey_t &block);
	// The border of the name (made on first use, kept for good).
	CSchemeBorder &BorderNamed(const std::string &name);
	bool ColorOfEntry(std::string_view text, Color &color) const;

	CSchemeManager &m_Manager;
	std::string m_strTag;
	std::string m_strFileName;
	// The scheme's block as read.
	SchemeFileKey_t m_Keys;
	std::map<std::string, Color, CaseInsensitiveLess> m_Colors;
	std::map<std::string, std::string, CaseInsensitiveLess> m_BaseSettings;
	CSchemeFonts m_Fonts;
	// Every border the scheme has had, so that one given out outlives a reload.
	std::map<std::string, std::unique_ptr<CSchemeBorder>, CaseInsensitiveLess> m_Borders;
	// Border names to the borders they stand for now (a name naming another included).
	std::map<std::string, CSchemeBorder *, CaseInsensitiveLess> m_BorderNames;
};
