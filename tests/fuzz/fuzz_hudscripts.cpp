// The HUD's outside texts: any bytes, written as the HUD texture script
// "scripts/hud_textures.txt", as the meta-class file "scripts/qgui_screens.txt"
// and given as a server's HUD text, must load, resolve, draw, make and free
// panels and localise without crashing, hanging, reading out of bounds or
// leaking: every texture record is entered once into a dictionary of its
// own, resolved against the scheme and the surface and drawn whole, at other
// sizes, cropped and as progress bars; every meta class the file declares is
// made (with and without a chain key) and freed through a manager of its own
// (the file read twice); the text is localised into buffers of several
// sizes, none written past and each terminated, with references to text
// messages of the engine's table that are plain, that are tokens of the
// language file and that are tokens it lacks.
#include "fuzzguibinding.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtextmessage.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/hudtexturedictionary.h"
#include "cl_dll/hud/hudtexturescript.h"
#include "cl_dll/hud/panelkeyvalueparse.h"
#include "cl_dll/hud/panelmetaclassmgr.h"
#include "interfaces/enginetextmessage.h"
#include "interfaces/iqguilocalize.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"
#include "support/fakeengineclient.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hudscriptsfuzz
{
constexpr char CANARY = 'Z';
constexpr int LARGEST_BUFFER = 2048;
// Buffer sizes of the localisation, from one that holds only the terminator.
constexpr int LOCALISE_BUFFER_SIZES[] = {1, 2, 16, 1024, LARGEST_BUFFER};

const char *const FUZZ_HUD_SCHEME = R"("Scheme"
{
	"Colors"	{ "White" "255 255 255 255" "Normal" "255 208 64 255" }
	"BaseSettings"	{ "Panel.FgColor" "White" "Panel.BgColor" "0 0 0 0" }
	"Fonts"
	{
		"Default"		{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "500" } }
		"HudNumbers"		{ "1" { "name" "DejaVu Sans" "tall" "32" "weight" "700" } }
		"HudNumbersSmall"	{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "700" } }
	}
}
)";

const char *const FUZZ_HUD_LANGUAGE = R"("lang"
{
	"Language" "English"
	"Tokens"
	{
		"Fuzz_Title"	"A title in translation"
		"Fuzz_Long"	"A much longer translation that fills a small buffer several times over, to its end"
	}
}
)";

SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// A surface whose textures report sizes (so that records get coordinates),
// with the fixed font metrics of the fuzz surfaces.
class CHudFuzzSurface final : public fuzzguibinding::CFuzzFontSurface
{
public:
	// Ids run from 1 to 1 << 20 and start again, so a long run never overflows them; the odd and even ones
	// still alternate across the wrap.
	HTextureId NewTextureId(bool) override
	{
		m_nLastTexture = m_nLastTexture % (1 << 20) + 1;
		return m_nLastTexture;
	}
	// Odd ids are 128 x 64, even ones report no size, as a file that never loaded.
	void GetTextureSize(HTextureId id, int &wide, int &tall) override
	{
		wide = id % 2 ? 128 : 0;
		tall = id % 2 ? 64 : 0;
	}

private:
	HTextureId m_nLastTexture = 0;
};

// A panel a meta class makes: it reads the keys widgets read and applies its block.
class CHudFuzzMetaPanel final : public qgui::Panel
{
public:
	CHudFuzzMetaPanel(qgui::Panel *pParent, const char *pszName) : qgui::Panel(pParent, pszName) {}

	bool InitFromScript(KeyValues *pBlock, void *)
	{
		int r = 0, g = 0, b = 0, a = 0, x = 0, y = 0, w = 0, h = 0;
		Color colour;
		ParseRGBA(pBlock, "color", r, g, b, a);
		ParseRGBA(pBlock, "bgcolor", colour);
		ParseCoord(pBlock, "offset", x, y);
		const bool bRect = ParseRect(pBlock, "position", x, y, w, h);
		ApplySettings(pBlock);
		// A definition that says "refuse" is one the factory refuses.
		return bRect || !pBlock->GetInt("refuse", 0);
	}
};

// The engine's text messages the references name: plain texts, tokens the
// language file has, a token it lacks, a record without text.
testsupport::CFakeEngineClient &FuzzEngine()
{
	static testsupport::CFakeEngineClient s_Engine;
	static const bool s_bFilled = [] {
		auto add = [](const char *pszName, const char *pszMessage) {
			EngineTextMessage_t record;
			record.m_pszName = pszName;
			record.m_pszMessage = pszMessage;
			record.m_nEffect = -3;
			s_Engine.m_TextMessages[pszName] = record;
		};
		add("Greeting", "Hello there");
		add("Title", "#Fuzz_Title");
		add("Long", "#Fuzz_Long");
		add("Missing", "#Fuzz_NotInTheFile");
		add("Silent", nullptr);
		add("Hash", "#");
		return true;
	}();
	(void)s_bFilled;
	return s_Engine;
}

// The library bound once per process, over a game directory holding a scheme
// and a language file; the client's engine client and file system are the
// fuzz target's.
const CFuzzGame &BoundGame()
{
	static const CFuzzGame s_Game("fuzz_hudscripts");
	static CHudFuzzSurface s_Surface;
	static fuzzguibinding::FuzzGuiServices_t s_Services(s_Surface);
	static const bool s_bBound = [] {
		fuzzguibinding::BindFuzzGui(s_Game, FUZZ_HUD_SCHEME, s_Services);
		std::ofstream(s_Game.GameDir() / "resource/fuzz_english.txt", std::ios::binary) << FUZZ_HUD_LANGUAGE;
		GuiUiSystem().Start();
		if (!qgui::localize()->AddFile("resource/fuzz_english.txt", "GAME"))
			abort();
		g_pEngineClient = &FuzzEngine();
		g_pFileSystem = s_Game.FileSystem();
		return true;
	}();
	(void)s_bBound;
	return s_Game;
}

// Resolves and draws every record in every way the HUD draws records.
void DrawTextures(const CHudTextureList &list)
{
	CHudTextureDictionary dictionary;
	const Color colour(255, 208, 64, 255);
	CHudTexture *pPrevious = nullptr;
	for (std::size_t i = 0; i < list.Count(); ++i)
	{
		if (dictionary.Find(list[i].GetName()))
			continue;
		CHudTexture *pTexture = dictionary.Insert(list[i].GetName(), list[i]);
		if (!pTexture)
			continue;
		pTexture->Precache();
		const int w = pTexture->Width(), h = pTexture->Height();
		pTexture->DrawSelf(10, 20, colour);
		pTexture->DrawSelf(-5, 7, w / 2, h * 2, colour);
		pTexture->DrawSelfCropped(0, 0, 0, 0, w, h, colour);
		pTexture->DrawSelfCropped(3, 4, w / 3, h / 2, w - w / 3, h - h / 2, colour);
		pTexture->DrawSelfCropped(0, 0, -w, h + 5, 2 * w, -h, colour);
		for (int nType = 0; nType < 4; ++nType)
			for (float flFraction : {-1.0f, 0.0f, 0.37f, 1.0f, 1.5f})
			{
				gHUD.DrawIconProgressBar(0, 0, pTexture, pPrevious, flFraction, colour, nType);
				gHUD.DrawProgressBar(1, 2, w, h, flFraction, colour, nType);
			}
		pPrevious = pTexture;
	}
}

// Makes and frees a panel of every meta class the file declares.
void MakeMetaClasses(const uint8_t *pData, size_t size)
{
	static CPanelFactory<CHudFuzzMetaPanel, void> s_Factory;
	CPanelMetaClassMgrImp manager;
	manager.InstallPanelType("Fuzz_Panel", &s_Factory);
	manager.LoadMetaClassDefinitionFile("scripts/qgui_screens.txt");
	manager.LoadMetaClassDefinitionFile("scripts/qgui_screens.txt");
	KeyValues *pTree = new KeyValues("qgui_screens");
	const std::string text(reinterpret_cast<const char *>(pData), size);
	if (pTree->LoadFromBuffer("scripts/qgui_screens.txt", text.c_str()))
	{
		int nSortOrder = 0;
		for (KeyValues *pClass = pTree->GetFirstSubKey(); pClass; pClass = pClass->GetNextKey())
		{
			qgui::Panel *pPanel =
				manager.CreatePanelMetaClass(pClass->GetName(), ++nSortOrder, nullptr, 0, size % 2 ? "chain" : nullptr);
			manager.DestroyPanelMetaClass(pPanel);
		}
	}
	pTree->Destroy();
	manager.CreatePanelMetaClass("", 0, nullptr, 0);
}

// Localises the text into each buffer size: nothing past the size is
// written, and the result is terminated within it.
void Localise(const std::string &text)
{
	char buffer[LARGEST_BUFFER + 16];
	for (int nSize : LOCALISE_BUFFER_SIZES)
	{
		std::memset(buffer, CANARY, sizeof(buffer));
		const char *pszResult = g_HudTextMessage.LocaliseText(text.c_str(), buffer, nSize);
		if (pszResult != buffer || !std::memchr(buffer, '\0', static_cast<std::size_t>(nSize)))
			__builtin_trap();
		for (std::size_t i = static_cast<std::size_t>(nSize); i < sizeof(buffer); ++i)
			if (buffer[i] != CANARY)
				__builtin_trap();
	}
	const char *pszBuffered = g_HudTextMessage.LocaliseTextBuffered(text.c_str());
	if (!pszBuffered || std::strlen(pszBuffered) >= static_cast<std::size_t>(CHudTextMessage::TEXT_BUFFER_SIZE))
		__builtin_trap();
	int nDestination = 0;
	if (!g_HudTextMessage.LookupString(text.c_str(), &nDestination))
		__builtin_trap();
}
} // namespace hudscriptsfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(hudscriptsfuzz::QuietSpew);
	const CFuzzGame &game = hudscriptsfuzz::BoundGame();

	game.Write("hud_textures.txt", pData, size);
	CHudTextureList list;
	LoadHudTextures(list, "scripts/hud_textures");
	hudscriptsfuzz::DrawTextures(list);

	game.Write("qgui_screens.txt", pData, size);
	hudscriptsfuzz::MakeMetaClasses(pData, size);

	// The text as a server sends it: up to its first zero.
	const char *pszText = reinterpret_cast<const char *>(pData);
	hudscriptsfuzz::Localise(std::string(pszText, strnlen(pszText, size)));
	return 0;
}
