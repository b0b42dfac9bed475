// The text controls over arbitrary bytes: a rich text reading its "textfile"
// (with a length limit the input picks) and taking text with links through
// InsertStringWithUrls, and single- and multi-line text entries (with the
// options the input picks) taking pasted clipboard text, typed characters,
// editing keys with shift, control and alt, clicks, drags and the edit menu,
// through the host's input service and frames. Nothing may crash, hang, read
// out of bounds or leak, and every text read back into a small buffer must
// be terminated inside it.
#include "fuzzguibinding.h"

#include "engine/gui/guiservices.h"
#include "engine/gui/hostpanel.h"
#include "engine/gui/inputservice.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguiinputinternal.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisystem.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/richtext.h"
#include "qgui2/controls/textentry.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

namespace
{
SpewRetval_t QuietTextSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// A 640x480 surface whose fonts are 8 pixels a character and 16 tall, and
// whose root is the fuzz target's own.
class CFuzzTextSurface final : public fuzzguibinding::CFuzzFontSurface
{
public:
	void GetWorkspaceBounds(int &x, int &y, int &wide, int &tall) override
	{
		x = y = 0;
		wide = 640;
		tall = 480;
	}
	HPanel GetRootPanel() override { return m_hRoot; }
	HPanel GetEmbeddedPanel() override { return m_hRoot; }
	bool ShouldPaintChild(HPanel) override { return true; }
	int GetFontAscent(HFont font, wchar_t) override { return font ? 12 : 0; }

	HPanel m_hRoot = 0;
};

// The panel all the controls stand below: the one panel of the input context.
class CFuzzTextRoot final : public CHostPanel
{
public:
	CFuzzTextRoot() : CHostPanel("fuzzroot", "FuzzTextRoot")
	{
		GuiPanels().SetSize(GetPanelHandle(), 640, 480);
	}
	void DeletePanel() override { delete this; }
};

const char *const FUZZ_TEXT_SCHEME = R"("Scheme"
{
	"Colors"	{ "White" "255 255 255 255" "Black" "0 0 0 255" "Grey" "80 80 80 255" "Orange" "255 155 0 255" }
	"BaseSettings"
	{
		"Panel.FgColor" "White" "Panel.BgColor" "Black" "Label.TextColor" "White"
		"Menu.TextColor" "White" "Menu.BgColor" "Grey" "Menu.ArmedTextColor" "Orange" "Menu.ArmedBgColor" "Black"
		"Menu.TextInset" "6"
		"TextEntry.TextColor" "White" "TextEntry.BgColor" "Black" "TextEntry.CursorColor" "Orange"
		"TextEntry.DisabledTextColor" "Grey" "TextEntry.DisabledBgColor" "Grey"
		"TextEntry.SelectedTextColor" "Black" "TextEntry.SelectedBgColor" "Orange"
		"TextEntry.OutOfFocusSelectedBgColor" "Grey"
		"RichText.TextColor" "White" "RichText.BgColor" "Black"
		"RichText.SelectedTextColor" "Black" "RichText.SelectedBgColor" "Orange"
	}
	"Fonts"
	{
		"Default"	{ "1" { "name" "DejaVu Sans" "tall" "16" "weight" "500" } }
		"DefaultSmall"	{ "1" { "name" "DejaVu Sans" "tall" "12" "weight" "500" } }
		"Marlett"	{ "1" { "name" "DejaVu Sans" "tall" "14" "weight" "500" } }
	}
	"Borders"
	{
		"ButtonBorder" { "inset" "1 1 1 1" }
		"MenuBorder" { "inset" "1 1 1 1" }
	}
}
)";

// The library bound once per process, over a game directory holding a scheme,
// with the root panel made the one panel of an active input context.
struct FuzzTextWorld_t
{
	const CFuzzGame *m_pGame = nullptr;
	CFuzzTextRoot *m_pRoot = nullptr;
};

const FuzzTextWorld_t &TextWorld()
{
	static const CFuzzGame s_Game("fuzz_textcontrols");
	static CFuzzTextSurface s_Surface;
	static fuzzguibinding::FuzzGuiServices_t s_Services(s_Surface);
	static FuzzTextWorld_t s_World;
	static const bool s_bBound = [] {
		fuzzguibinding::BindFuzzGui(s_Game, FUZZ_TEXT_SCHEME, s_Services);
		s_World.m_pGame = &s_Game;
		s_World.m_pRoot = new CFuzzTextRoot();
		s_Surface.m_hRoot = s_World.m_pRoot->GetPanelHandle();
		fuzzguibinding::StartFuzzGuiOnRoot(s_Surface.m_hRoot);
		return true;
	}();
	(void)s_bBound;
	return s_World;
}

// Any 16-bit characters, control characters and zeros among them.
std::wstring ConsumeWideText(FuzzedDataProvider &provider, size_t nMaxChars)
{
	const std::string bytes = provider.ConsumeRandomLengthString(nMaxChars * 2);
	std::wstring text;
	for (size_t i = 0; i + 1 < bytes.size(); i += 2)
		text += static_cast<wchar_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
	return text;
}

// The keys the script presses, besides the typed characters.
const KeyCode_t FUZZ_TEXT_KEYS[] = {
	KEY_LEFT,	KEY_RIGHT,	KEY_UP,		KEY_DOWN,	KEY_HOME, KEY_END, KEY_BACKSPACE, KEY_DELETE,
	KEY_ENTER,	KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_INSERT, KEY_A,	KEY_C,	 KEY_V,			KEY_X,
	KEY_Z,		KEY_TAB,	KEY_ESCAPE, KEY_BACKQUOTE, KEY_SPACE,
};

// One key with the modifiers the bits choose held around it.
void PressKey(KeyCode_t code, unsigned modifiers)
{
	const KeyCode_t held[] = {KEY_LEFT_SHIFT, KEY_RIGHT_CONTROL, KEY_LEFT_ALT};
	for (unsigned i = 0; i < 3; ++i)
	{
		if (modifiers & (1u << i))
			GuiInput().InternalKeyCodePressed(held[i]);
	}
	GuiInput().InternalKeyCodePressed(code);
	GuiInput().InternalKeyCodeTyped(code);
	GuiInput().InternalKeyCodeReleased(code);
	for (unsigned i = 0; i < 3; ++i)
	{
		if (modifiers & (1u << i))
			GuiInput().InternalKeyCodeReleased(held[i]);
	}
}

// A place along one side of the panel, from one byte: from margin before its start to margin past its end.
int ScriptCoord(FuzzedDataProvider &script, int origin, int extent, int margin)
{
	const int step = script.ConsumeIntegral<uint8_t>();
	return origin - margin + step * (extent + 2 * margin) / 255;
}

enum FuzzTextOp_t
{
	TEXT_OP_KEY,
	TEXT_OP_CHAR,
	TEXT_OP_WIDE_CHAR,
	TEXT_OP_CLIPBOARD,
	TEXT_OP_CLICK,
	TEXT_OP_DRAG,
	TEXT_OP_WHEEL,
	TEXT_OP_FRAME,
	TEXT_OP_SET_TEXT,
	TEXT_OP_INSERT,
	TEXT_OP_COUNT
};

// The script's actions on the panel at that screen rectangle, which takes the key focus first.
void RunTextScript(FuzzedDataProvider &script, qgui::Panel &panel, int x0, int y0, int wide, int tall)
{
	SetKeyFocus(panel.GetPanelHandle());
	qgui::TextEntry *pEntry = dynamic_cast<qgui::TextEntry *>(&panel);
	for (int nStep = 0; nStep < 400 && script.remaining_bytes() > 0; ++nStep)
	{
		switch (script.ConsumeIntegralInRange<int>(0, TEXT_OP_COUNT - 1))
		{
		case TEXT_OP_KEY:
		{
			const size_t index = script.ConsumeIntegralInRange<size_t>(0, std::size(FUZZ_TEXT_KEYS) - 1);
			PressKey(FUZZ_TEXT_KEYS[index], script.ConsumeIntegralInRange<unsigned>(0, 7));
			break;
		}
		case TEXT_OP_CHAR:
			GuiInput().InternalKeyTyped(static_cast<wchar_t>(script.ConsumeIntegralInRange<int>(32, 126)));
			break;
		case TEXT_OP_WIDE_CHAR:
			GuiInput().InternalKeyTyped(static_cast<wchar_t>(script.ConsumeIntegral<uint16_t>()));
			break;
		case TEXT_OP_CLIPBOARD:
		{
			const std::wstring text = ConsumeWideText(script, 300);
			GuiMachine().SetClipboardText(text.c_str(), static_cast<int>(text.size()));
			break;
		}
		case TEXT_OP_CLICK:
		{
			const int x = ScriptCoord(script, x0, wide, 4);
			const int y = ScriptCoord(script, y0, tall, 4);
			const MouseCode_t code = script.ConsumeBool() ? MOUSE_LEFT : MOUSE_RIGHT;
			GuiInput().InternalCursorMoved(x, y);
			if (script.ConsumeBool())
				GuiInput().InternalMouseDoublePressed(code);
			else
				GuiInput().InternalMousePressed(code);
			GuiInput().InternalMouseReleased(code);
			break;
		}
		case TEXT_OP_DRAG:
		{
			const int xFrom = ScriptCoord(script, x0, wide, 0);
			const int yFrom = ScriptCoord(script, y0, tall, 0);
			GuiInput().InternalCursorMoved(xFrom, yFrom);
			GuiInput().InternalMousePressed(MOUSE_LEFT);
			RunGuiFrame(0.02);
			const int xTo = ScriptCoord(script, x0, wide, 40);
			const int yTo = ScriptCoord(script, y0, tall, 40);
			GuiInput().InternalCursorMoved(xTo, yTo);
			RunGuiFrame(0.02);
			GuiInput().InternalMouseReleased(MOUSE_LEFT);
			break;
		}
		case TEXT_OP_WHEEL:
			GuiInput().InternalCursorMoved(x0 + wide / 2, y0 + tall / 2);
			GuiInput().InternalMouseWheeled(script.ConsumeIntegralInRange<int>(-3, 3));
			break;
		case TEXT_OP_FRAME:
			RunGuiFrame(script.ConsumeIntegral<uint8_t>() * 0.004);
			break;
		case TEXT_OP_SET_TEXT:
			if (pEntry)
				pEntry->SetText(script.ConsumeRandomLengthString(300).c_str());
			break;
		case TEXT_OP_INSERT:
			if (pEntry)
				pEntry->InsertString(ConsumeWideText(script, 300).c_str());
			break;
		default:
			break;
		}
	}
	RunGuiFrame(0.05);
	// Whatever menu the right button opened goes, as does any press still held.
	GuiInput().InternalMouseReleased(MOUSE_LEFT);
	PressKey(KEY_ESCAPE, 0);
}

// The text read back into a buffer of each small size must end inside it.
void CheckEntryText(qgui::TextEntry &entry)
{
	for (int nSize = 1; nSize <= 9; nSize += 4)
	{
		char narrow[9];
		std::memset(narrow, 'x', sizeof(narrow));
		entry.GetText(narrow, nSize);
		if (!std::memchr(narrow, '\0', static_cast<size_t>(nSize)))
			__builtin_trap();
		wchar_t wide[9];
		std::wmemset(wide, L'x', 9);
		entry.GetText(wide, nSize * static_cast<int>(sizeof(wchar_t)));
		if (std::wmemchr(wide, L'\0', static_cast<size_t>(nSize)) == nullptr)
			__builtin_trap();
	}
}

// An entry below the root at that place, with the options the input picks.
qgui::TextEntry *MakeEntry(FuzzedDataProvider &provider, HPanel root, const char *pszName, bool bMultiline, int x,
						   int y, int wide, int tall)
{
	qgui::TextEntry *pEntry = new qgui::TextEntry(nullptr, pszName);
	pEntry->SetParentHandle(root);
	pEntry->SetBounds(x, y, wide, tall);
	pEntry->SetMultiline(bMultiline);
	pEntry->SetVerticalScrollbar(bMultiline && provider.ConsumeBool());
	pEntry->SetCatchEnterKey(provider.ConsumeBool());
	pEntry->SetSendNewLines(provider.ConsumeBool());
	pEntry->SetMaxChars(provider.ConsumeBool() ? provider.ConsumeIntegralInRange<int>(0, 40) : -1);
	pEntry->SetAutoAdvance(provider.ConsumeBool());
	pEntry->SetNumericInputOnly(provider.ConsumeBool());
	pEntry->SetTextHidden(provider.ConsumeBool());
	pEntry->SetUnicode(provider.ConsumeBool());
	pEntry->SetHorizontalScrolling(provider.ConsumeBool());
	pEntry->SetEditable(provider.ConsumeIntegralInRange<int>(0, 7) != 0);
	return pEntry;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietTextSpew);
	const FuzzTextWorld_t &world = TextWorld();
	const HPanel root = world.m_pRoot->GetPanelHandle();
	FuzzedDataProvider provider(pData, size);

	// The rich text: a file of any bytes, a limit, links, then the script.
	const std::string file = provider.ConsumeRandomLengthString(4096);
	world.m_pGame->Write("fuzz_rich.txt", reinterpret_cast<const uint8_t *>(file.data()), file.size());
	qgui::RichText *pRich = new qgui::RichText(nullptr, "FuzzRich");
	pRich->SetParentHandle(root);
	pRich->SetBounds(10, 10, 300, 120);
	KeyValues *pSettings = new KeyValues("FuzzRich");
	pSettings->SetInt("maxchars", provider.ConsumeBool() ? provider.ConsumeIntegralInRange<int>(0, 300) : -1);
	pSettings->SetString("textfile", provider.ConsumeBool() ? "scripts/fuzz_rich.txt" : "scripts/missing.txt");
	pRich->ApplySettings(pSettings);
	pSettings->Destroy();
	RunGuiFrame(0.02);
	const std::string links = provider.ConsumeRandomLengthString(1024);
	pRich->InsertStringWithUrls(links.c_str(), Color(0, 0, 255, 255), Color(255, 255, 255, 255));
	RunGuiFrame(0.02);

	// The entries' options, the clipboard, and the script both entries run.
	qgui::TextEntry *pSingle = MakeEntry(provider, root, "FuzzSingle", false, 10, 150, 200, 24);
	qgui::TextEntry *pMulti = MakeEntry(provider, root, "FuzzMulti", true, 10, 190, 200, 100);
	const std::wstring clipboard = ConsumeWideText(provider, 600);
	GuiMachine().SetClipboardText(clipboard.c_str(), static_cast<int>(clipboard.size()));
	RunGuiFrame(0.02);
	const std::vector<uint8_t> script = provider.ConsumeRemainingBytes<uint8_t>();

	FuzzedDataProvider richScript(script.data(), script.size());
	RunTextScript(richScript, *pRich, 10, 10, 300, 120);
	FuzzedDataProvider singleScript(script.data(), script.size());
	RunTextScript(singleScript, *pSingle, 10, 150, 200, 24);
	FuzzedDataProvider multiScript(script.data(), script.size());
	RunTextScript(multiScript, *pMulti, 10, 190, 200, 100);

	CheckEntryText(*pSingle);
	CheckEntryText(*pMulti);
	wchar_t richText[5];
	std::wmemset(richText, L'x', 5);
	pRich->GetText(0, richText, static_cast<int>(sizeof(richText)));
	if (std::wmemchr(richText, L'\0', 5) == nullptr)
		__builtin_trap();

	SetKeyFocus(0);
	delete pSingle;
	delete pMulti;
	delete pRich;
	GuiInput().InternalCursorMoved(630, 470);
	RunGuiFrame(0.02);
	return 0;
}
