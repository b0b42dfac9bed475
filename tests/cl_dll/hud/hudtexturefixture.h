// HudTextureTest: the HUD's textures against a surface that keeps every
// drawing call and knows the sizes of the texture files a test names, a
// "ClientScheme" whose fonts a test names (16 pixels tall, characters 10
// wide), and a temporary game directory for the texture scripts.
#pragma once

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtexture.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/mathlib/color.h"
#include "qstdlib/strtools.h"
#include "support/boundguiservices.h"
#include "support/nullguisurface.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace hudtexturetest
{
// One drawing call: "Texture" (id), "Color", "SubRect" (x0, y0, x1, y1 and s0, t0, s1, t1), "FillRect", "TextFont"
// (font), "TextColor", "TextPos" (x, y), "Char" (character), "Quad" (the corners' y and t: top y, bottom y in
// m_fl[0..1], top t, bottom t in m_fl[2..3]).
struct TextureCall_t
{
	std::string m_strOp;
	int m_n[4] = {0, 0, 0, 0};
	float m_fl[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	Color m_Color;

	bool operator==(const TextureCall_t &other) const
	{
		for (int i = 0; i < 4; ++i)
		{
			if (m_n[i] != other.m_n[i] || m_fl[i] != other.m_fl[i])
				return false;
		}
		return m_strOp == other.m_strOp && m_Color == other.m_Color;
	}
};

inline std::ostream &operator<<(std::ostream &out, const TextureCall_t &call)
{
	out << call.m_strOp << " " << call.m_n[0] << " " << call.m_n[1] << " " << call.m_n[2] << " " << call.m_n[3];
	return out << " / " << call.m_fl[0] << " " << call.m_fl[1] << " " << call.m_fl[2] << " " << call.m_fl[3];
}

class CHudTextureSurface final : public testsupport::CNullGuiSurface
{
public:
	static constexpr int FONT_TALL = 16;
	static constexpr int CHAR_WIDE = 10;

	HTextureId NewTextureId(bool) override
	{
		m_BoundFiles.emplace_back();
		return static_cast<HTextureId>(m_BoundFiles.size());
	}
	void SetTextureFile(HTextureId id, const char *pszFile, bool bHardwareFilter, bool bForceReload) override
	{
		m_nBinds++;
		m_bFilteredOrForced = m_bFilteredOrForced || bHardwareFilter || bForceReload;
		if (id >= 1 && id <= static_cast<HTextureId>(m_BoundFiles.size()))
			m_BoundFiles[id - 1] = pszFile ? pszFile : "";
	}
	// The size the test gave the bound file; 0 x 0 for any other.
	void GetTextureSize(HTextureId id, int &wide, int &tall) override
	{
		wide = tall = 0;
		if (id < 1 || id > static_cast<HTextureId>(m_BoundFiles.size()))
			return;
		const auto found = m_TextureSizes.find(m_BoundFiles[id - 1]);
		if (found == m_TextureSizes.end())
			return;
		wide = found->second.first;
		tall = found->second.second;
	}
	int GetFontTall(HFont font) override { return font ? FONT_TALL : 0; }
	int GetCharacterWidth(HFont font, int) override { return font ? CHAR_WIDE : 0; }

	void DrawSetTexture(HTextureId id) override { Record("Texture").m_n[0] = id; }
	void DrawSetColor(Color color) override { Record("Color").m_Color = color; }
	void DrawSetColor(int r, int g, int b, int a) override { DrawSetColor(Color(r, g, b, a)); }
	void DrawTexturedSubRect(int x0, int y0, int x1, int y1, float s0, float t0, float s1, float t1) override
	{
		TextureCall_t &call = Record("SubRect");
		call = {"SubRect", {x0, y0, x1, y1}, {s0, t0, s1, t1}, {}};
	}
	void DrawFilledRect(int x0, int y0, int x1, int y1) override
	{
		TextureCall_t &call = Record("FillRect");
		call.m_n[0] = x0;
		call.m_n[1] = y0;
		call.m_n[2] = x1;
		call.m_n[3] = y1;
	}
	void DrawSetTextFont(HFont font) override { Record("TextFont").m_n[0] = static_cast<int>(font); }
	void DrawSetTextColor(Color color) override { Record("TextColor").m_Color = color; }
	void DrawSetTextColor(int r, int g, int b, int a) override { DrawSetTextColor(Color(r, g, b, a)); }
	void DrawSetTextPos(int x, int y) override
	{
		m_nTextX = x;
		m_nTextY = y;
		TextureCall_t &call = Record("TextPos");
		call.m_n[0] = x;
		call.m_n[1] = y;
	}
	void DrawUnicodeChar(wchar_t ch, FontDrawType_t) override { Record("Char").m_n[0] = static_cast<int>(ch); }
	// A character's picture stands at the text position, FONT_TALL high, over the font picture's rows 0.25 .. 0.75.
	bool GetCharacterQuad(wchar_t ch, CharacterQuad_t &quad) override
	{
		if (!m_bHasQuads)
			return false;
		quad.m_wch = ch;
		quad.m_Corners[0].m_flPosition[0] = static_cast<float>(m_nTextX);
		quad.m_Corners[0].m_flPosition[1] = static_cast<float>(m_nTextY);
		quad.m_Corners[0].m_flTexCoord[1] = 0.25f;
		quad.m_Corners[1].m_flPosition[0] = static_cast<float>(m_nTextX + CHAR_WIDE);
		quad.m_Corners[1].m_flPosition[1] = static_cast<float>(m_nTextY + FONT_TALL);
		quad.m_Corners[1].m_flTexCoord[1] = 0.75f;
		return true;
	}
	void DrawCharacterQuad(const CharacterQuad_t &quad) override
	{
		TextureCall_t &call = Record("Quad");
		call.m_n[0] = static_cast<int>(quad.m_wch);
		call.m_fl[0] = quad.m_Corners[0].m_flPosition[1];
		call.m_fl[1] = quad.m_Corners[1].m_flPosition[1];
		call.m_fl[2] = quad.m_Corners[0].m_flTexCoord[1];
		call.m_fl[3] = quad.m_Corners[1].m_flTexCoord[1];
	}

	// Texture files and their sizes in pixels.
	std::map<std::string, std::pair<int, int>> m_TextureSizes;
	std::vector<std::string> m_BoundFiles;
	std::vector<TextureCall_t> m_Calls;
	int m_nBinds = 0;
	bool m_bFilteredOrForced = false;
	bool m_bHasQuads = true;

private:
	TextureCall_t &Record(const char *pszOp)
	{
		m_Calls.push_back({});
		m_Calls.back().m_strOp = pszOp;
		return m_Calls.back();
	}

	int m_nTextX = 0;
	int m_nTextY = 0;
};

// One scheme, "ClientScheme", whose fonts are the ones a test names; it keeps the fonts asked for.
class CHudTextureSchemes final : public IQGuiSchemeManager, public IQGuiScheme
{
public:
	HScheme LoadSchemeFromFile(const char *, const char *) override { return 1; }
	void ReloadSchemes() override {}
	HScheme GetDefaultScheme() override { return 1; }
	HScheme GetScheme(const char *pszTag) override { return pszTag && std::string(pszTag) == "ClientScheme" ? 1 : 0; }
	IQGuiScheme *GetIScheme(HScheme scheme) override { return scheme == 1 ? this : nullptr; }
	HTextureId GetImageTexture(const char *, bool) override { return NO_TEXTURE_ID; }
	int ScaleProportional(int nBaseUnits) override { return nBaseUnits; }
	int UnscaleProportional(int nPixels) override { return nPixels; }

	const char *GetResourceString(const char *) override { return ""; }
	Color GetColor(const char *, Color defaultColor) override { return defaultColor; }
	HFont GetFont(const char *pszName, bool bProportional) override
	{
		m_Asked.push_back(std::string(pszName ? pszName : "") + (bProportional ? " proportional" : ""));
		const auto found = m_Fonts.find(pszName ? pszName : "");
		return found == m_Fonts.end() ? 0 : found->second;
	}
	const char *GetFontName(HFont) override { return ""; }
	IQGuiBorder *GetBorder(const char *) override { return nullptr; }
	const char *GetSchemeName() override { return "ClientScheme"; }
	const char *GetFileName() override { return "resource/ClientScheme.res"; }

	std::map<std::string, HFont> m_Fonts;
	std::vector<std::string> m_Asked;
};

class HudTextureTest : public ::testing::Test
{
protected:
	// Tests that start the HUD's own manager leave it shut down, its message font as it was.
	void SetUp() override
	{
		m_pSavedFiles = g_pFileSystem;
		g_pFileSystem = m_Files.Get();
		std::filesystem::create_directories(m_Files.GameDir() / "scripts");
		gHUD.Shutdown();
	}
	void TearDown() override
	{
		gHUD.Shutdown();
		g_hHudMessageFont = m_hSavedHudMessageFont;
		g_pFileSystem = m_pSavedFiles;
	}

	// "scripts/<name>.txt" of the game directory.
	void WriteScript(const char *pszName, const std::string &text)
	{
		std::ofstream(m_Files.GameDir() / "scripts" / (std::string(pszName) + ".txt"), std::ios::binary) << text;
	}

	static CHudTexture TextureRecord(const char *pszName, const char *pszFile, int x, int y, int nWide, int nTall)
	{
		CHudTexture texture;
		Q_strncpy(texture.m_szName, pszName, CHudTexture::NAME_SIZE);
		Q_strncpy(texture.m_szFile, pszFile, CHudTexture::NAME_SIZE);
		texture.m_bGlyph = false;
		texture.m_nLeft = x;
		texture.m_nTop = y;
		texture.m_nRight = x + nWide;
		texture.m_nBottom = y + nTall;
		return texture;
	}
	static CHudTexture GlyphRecord(const char *pszName, const char *pszFont, signed char chCharacter)
	{
		CHudTexture texture;
		Q_strncpy(texture.m_szName, pszName, CHudTexture::NAME_SIZE);
		Q_strncpy(texture.m_szFile, pszFont, CHudTexture::NAME_SIZE);
		texture.m_chCharacter = chCharacter;
		return texture;
	}

	CHudTextureSurface m_Surface;
	CHudTextureSchemes m_Schemes;
	testsupport::CTempGameFileSystem m_Files{"GAME"};
	testsupport::CBoundGuiServices m_Bound{
		{{QGUI_SURFACE_INTERFACE_VERSION, static_cast<IQGuiSurface *>(&m_Surface)},
		 {QGUI_SCHEME_INTERFACE_VERSION, static_cast<IQGuiSchemeManager *>(&m_Schemes)}}};
	IQFileSystem *m_pSavedFiles = nullptr;
	HFont m_hSavedHudMessageFont = g_hHudMessageFont;
};
} // namespace hudtexturetest
