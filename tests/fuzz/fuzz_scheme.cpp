// Scheme files: any bytes read as a scheme must give a scheme (or none) whose
// colours, resource strings, fonts and borders answer, paint and reload
// without crashing, reading out of bounds or leaking; every entry they name
// is asked for, and some no file names.
#include "fuzzgame.h"

#include "engine/gui/guifiles.h"
#include "engine/gui/schemefile.h"
#include "engine/gui/schemes.h"
#include "ostrum0/dbg.h"
#include "support/nullguisurface.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// A surface that makes fonts of every face and keeps a screen of each height asked.
class CFuzzSchemeSurface final : public testsupport::CNullGuiSurface
{
public:
	void GetScreenSize(int &wide, int &tall) override
	{
		wide = 4 * m_nScreenTall / 3;
		tall = m_nScreenTall;
	}
	HFont CreateFont() override { return ++m_hLastFont; }
	bool SetFontGlyphSet(HFont, const char *pszFace, int nTall, int, int, int, int) override
	{
		if (nTall < 1)
			__builtin_trap();
		return pszFace[0] != 'x';
	}
	void DrawFilledRect(int x0, int y0, int x1, int y1) override { m_nArea += (x1 - x0) * (y1 - y0); }

	int m_nScreenTall = 768;
	long long m_nArea = 0;

private:
	HFont m_hLastFont = 0;
};

// Every name and path the file's keys make, up to a few levels down.
void CollectNames(const SchemeFileKey_t &block, const std::string &path, int nDepth, std::vector<std::string> &names)
{
	for (const SchemeFileKey_t &key : block.m_Children)
	{
		names.push_back(key.m_strName);
		names.push_back(path + key.m_strName);
		names.push_back(key.m_strValue);
		if (key.m_bBlock && nDepth < 3)
			CollectNames(key, path + key.m_strName + "/", nDepth + 1, names);
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	static const CFuzzGame s_Game("fuzz_scheme");
	s_Game.Write("fuzz.res", pData, size);
	SetGuiFileSystem(s_Game.FileSystem());

	SchemeFileKey_t root;
	CSchemeFileReader().Read(std::string_view(reinterpret_cast<const char *>(pData), size), root);
	std::vector<std::string> names = {"", "/", "Colors", "Scheme/Colors", "Default", "Border.Bright"};
	CollectNames(root, "", 0, names);

	CFuzzSchemeSurface surface;
	CSchemeManager manager(&surface, nullptr);
	IQGuiScheme *pScheme = manager.GetIScheme(manager.LoadSchemeFromFile("scripts/fuzz.res", "Fuzz"));
	for (int nPass = 0; pScheme && nPass < 2; ++nPass)
	{
		for (const std::string &name : names)
		{
			pScheme->GetColor(name.c_str(), Color());
			pScheme->GetResourceString(name.c_str());
			for (bool bProportional : {false, true})
				pScheme->GetFontName(pScheme->GetFont(name.c_str(), bProportional));
			if (IQGuiBorder *pBorder = pScheme->GetBorder(name.c_str()))
			{
				int l = 0, t = 0, r = 0, b = 0;
				pBorder->GetInset(l, t, r, b);
				if (l < 0 || t < 0 || r < 0 || b < 0 || pBorder->GetPaintBackgroundType() < 0 ||
					pBorder->GetPaintBackgroundType() > 2)
					__builtin_trap();
				pBorder->Paint(0, 0, 64, 32);
				pBorder->GetName();
			}
		}
		// The second pass reads the file again on another screen.
		surface.m_nScreenTall = 1 + static_cast<int>(size % 4000);
		manager.ReloadSchemes();
	}
	// Units far out of any screen's range.
	const int nFar = static_cast<int>((size * 1000003u) % INT_MAX);
	manager.ScaleProportional(nFar);
	manager.UnscaleProportional(-nFar);
	SetGuiFileSystem(nullptr);
	return 0;
}
