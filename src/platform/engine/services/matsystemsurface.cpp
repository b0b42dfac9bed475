// CMatSystemSurface: the host's UI surface, offered to the client both as the
// material system's surface "MatSystemSurface003" and as the UI library's
// "QGUI_Surface030". Nothing is drawn headlessly: the drawing calls are
// recorded and the cursor's visibility kept. Fonts are one fixed-pitch face:
// each name asked for gets its own font (up to MAX_FONTS), every character of
// which is CHARACTER_WIDTH wide and FONT_TALL tall.
#include "engine/services/engineclient.h"
#include "engine/services/standincalls.h"
#include "interfaces/imatsystemsurface.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

#include <map>
#include <string>

namespace
{
constexpr const char *SURFACE_SERVICE = MATSYSTEMSURFACE_INTERFACE_VERSION;
constexpr int CHARACTER_WIDTH = 8;
constexpr int FONT_TALL = 16;
constexpr size_t MAX_FONTS = 256;

class CMatSystemSurface final : public IMatSystemSurface, public IQGuiSurface
{
public:
	void DrawSetColor(int, int, int, int) override { StandInCalls().Record(SURFACE_SERVICE, "DrawSetColor"); }
	void DrawFilledRect(int, int, int, int) override { StandInCalls().Record(SURFACE_SERVICE, "DrawFilledRect"); }
	void DrawOutlinedRect(int, int, int, int) override { StandInCalls().Record(SURFACE_SERVICE, "DrawOutlinedRect"); }
	void DrawSetTextPos(int, int) override { StandInCalls().Record(SURFACE_SERVICE, "DrawSetTextPos"); }
	void DrawPrintText(const wchar_t *, int) override { StandInCalls().Record(SURFACE_SERVICE, "DrawPrintText"); }
	int GetCharacterWidth(HFont font, int) override { return IsFont(font) ? CHARACTER_WIDTH : 0; }
	void SetCursorVisible(bool bVisible) override { m_bCursorVisible = bVisible; }
	bool IsCursorVisible() override { return m_bCursorVisible; }

	void GetScreenSize(int &wide, int &tall) override { EngineClient().GetScreenSize(wide, tall); }
	HFont GetFontByName(const char *pszName) override
	{
		if (!pszName || !*pszName)
			return 0;
		auto found = m_Fonts.find(pszName);
		if (found != m_Fonts.end())
			return found->second;
		if (m_Fonts.size() >= MAX_FONTS)
		{
			Warning("GetFontByName: no font for \"%s\": all %zu fonts are made\n", pszName, MAX_FONTS);
			return 0;
		}
		const HFont font = m_Fonts.size() + 1;
		m_Fonts.emplace(pszName, font);
		return font;
	}
	int GetFontTall(HFont font) override { return IsFont(font) ? FONT_TALL : 0; }
	void GetTextSize(HFont font, const wchar_t *pszText, int &wide, int &tall) override
	{
		wide = 0;
		for (const wchar_t *pszChar = pszText; pszChar && *pszChar; ++pszChar)
			wide += GetCharacterWidth(font, *pszChar);
		tall = GetFontTall(font);
	}
	void DrawSetTextFont(HFont) override { StandInCalls().Record(SURFACE_SERVICE, "DrawSetTextFont"); }
	void DrawSetTextColor(int, int, int, int) override { StandInCalls().Record(SURFACE_SERVICE, "DrawSetTextColor"); }

private:
	bool IsFont(HFont font) const { return font != 0 && font <= m_Fonts.size(); }

	bool m_bCursorVisible = false;
	std::map<std::string, HFont> m_Fonts;
};

CMatSystemSurface g_Surface;
} // namespace

PUBLISH_INTERFACE_OBJECT(CMatSystemSurface, IMatSystemSurface, MATSYSTEMSURFACE_INTERFACE_VERSION, g_Surface);
PUBLISH_INTERFACE_OBJECT(CMatSystemSurface, IQGuiSurface, QGUI_SURFACE_INTERFACE_VERSION, g_Surface);
