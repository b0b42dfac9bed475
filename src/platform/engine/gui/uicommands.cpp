#include "engine/gui/uicommands.h"

#include "engine/console/hostconsole.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/panels.h"
#include "engine/gui/surfacefonts.h"
#include "engine/gui/testpanel.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iqguisystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace uicommands
{
// Test panels lie within this many pixels of the screen's origin and are at most this large.
constexpr long TEST_PANEL_MOST_PIXELS = 16384;
// Names longer than this many bytes are refused: they only fill the console.
constexpr size_t TEST_PANEL_LONGEST_NAME = 64;

// A whole decimal number from -most to most.
bool ReadPixels(const char *pszText, long nMost, int &nValue)
{
	char *pszEnd = nullptr;
	errno = 0;
	const long nRead = std::strtol(pszText, &pszEnd, 10);
	if (pszEnd == pszText || *pszEnd != '\0' || errno != 0 || nRead < -nMost || nRead > nMost)
		return false;
	nValue = static_cast<int>(nRead);
	return true;
}

// The text on one line between quotes: a backslash, a quote, a carriage
// return and a line feed as \\, \", \r and \n, other control characters as '?'.
std::string QuotedLine(const std::string &text)
{
	std::string quoted = "\"";
	for (const char ch : text)
	{
		switch (ch)
		{
		case '\\':
			quoted += "\\\\";
			break;
		case '"':
			quoted += "\\\"";
			break;
		case '\r':
			quoted += "\\r";
			break;
		case '\n':
			quoted += "\\n";
			break;
		default:
			quoted += (static_cast<unsigned char>(ch) < 32 || ch == 127) ? '?' : ch;
		}
	}
	return quoted + "\"";
}

int AlphaOf(HPanel panel)
{
	KeyValues *pInfo = new KeyValues("alpha");
	const float flAlpha = GuiPanels().RequestInfo(panel, pInfo) ? pInfo->GetFloat("alpha", 255.0f) : 255.0f;
	pInfo->Destroy();
	return std::isfinite(flAlpha) ? static_cast<int>(std::lround(flAlpha)) : 255;
}

// What the panel answers to "GetText" (a label's text, a list row's cells); "" for none.
std::string TextOf(HPanel panel)
{
	KeyValues *pInfo = new KeyValues("GetText");
	std::string text = GuiPanels().RequestInfo(panel, pInfo) ? pInfo->GetString("text", "") : "";
	pInfo->Destroy();
	return text;
}

// The panel and its children, indented by depth; parentText is what the
// panel's parent answered to "GetText" ("" for a root).
void PrintPanelTree(HPanel panel, int nDepth, const std::string &parentText)
{
	IQGuiPanel &panels = GuiPanels();
	int x = 0, y = 0, nWide = 0, nTall = 0;
	panels.GetPos(panel, x, y);
	panels.GetSize(panel, nWide, nTall);
	Msg("%*spanel %u \"%s\" class %s bounds %d %d %d %d visible %d popup %d z %d alpha %d\n", nDepth * 2, "", panel,
		panels.GetName(panel), panels.GetClassName(panel), x, y, nWide, nTall, panels.IsVisible(panel) ? 1 : 0,
		panels.IsPopup(panel) ? 1 : 0, panels.GetZPos(panel), AlphaOf(panel));
	// A panel asks its parent what it cannot answer itself: a text is the
	// panel's own when its parent's differs.
	const std::string text = TextOf(panel);
	if (!text.empty() && text != parentText)
		Msg("%*s  text %s\n", nDepth * 2, "", QuotedLine(text).c_str());
	std::vector<HPanel> children;
	for (int i = 0; i < panels.GetChildCount(panel); ++i)
		children.push_back(panels.GetChild(panel, i));
	for (HPanel child : children)
		PrintPanelTree(child, nDepth + 1, text);
}

void PrintPanelTrees()
{
	const HPanel root = GuiRootPanel();
	PrintPanelTree(root, 0, "");
	for (HPanel panel : GuiPanelTree().ParentlessPanels())
	{
		if (panel != root)
			PrintPanelTree(panel, 0, "");
	}
}

// The clipboard's text as a quoted line; "" when it is empty.
std::string QuotedClipboardText()
{
	IQGuiSystem &machine = GuiMachine();
	const int nCount = machine.GetClipboardTextCount();
	if (nCount <= 0)
		return {};
	std::wstring text(static_cast<size_t>(nCount), L'\0');
	const int nRead = machine.GetClipboardText(0, text.data(), text.size() * sizeof(wchar_t));
	text.resize(static_cast<size_t>(std::max(nRead, 0)));
	return QuotedLine(SurfaceTextUtf8(text.c_str(), static_cast<int>(text.size())));
}

void PrintClipboard()
{
	const std::string quoted = QuotedClipboardText();
	if (quoted.empty())
		Msg("ui_clipboard: empty\n");
	else
		Msg("ui_clipboard: %s\n", quoted.c_str());
}

void MakeTestPanel(const CCommandArgs &args)
{
	int x = 0, y = 0, nWide = 0, nTall = 0;
	const bool bRead = args.ArgC() == 6 && ReadPixels(args.Arg(2), TEST_PANEL_MOST_PIXELS, x) &&
					   ReadPixels(args.Arg(3), TEST_PANEL_MOST_PIXELS, y) &&
					   ReadPixels(args.Arg(4), TEST_PANEL_MOST_PIXELS, nWide) &&
					   ReadPixels(args.Arg(5), TEST_PANEL_MOST_PIXELS, nTall);
	if (!bRead || nWide < 0 || nTall < 0)
	{
		Msg("ui_testpanel NAME X Y W H: whole pixels, X and Y from %ld to %ld, W and H from 0 to %ld\n",
			-TEST_PANEL_MOST_PIXELS, TEST_PANEL_MOST_PIXELS, TEST_PANEL_MOST_PIXELS);
		return;
	}
	const std::string name = args.Arg(1);
	if (name.empty() || name.size() > TEST_PANEL_LONGEST_NAME)
	{
		Msg("ui_testpanel: a name of 1 to %zu bytes\n", TEST_PANEL_LONGEST_NAME);
		return;
	}
	// The panel belongs to the tree from here; DeleteTestPanels removes what is left.
	CTestPanel *pPanel = new CTestPanel(name.c_str(), x, y, nWide, nTall);
	Msg("ui_testpanel: made panel %u \"%s\"\n", pPanel->GetPanelHandle(), name.c_str());
}
} // namespace uicommands

void RegisterGuiCommands(CHostConsole &console)
{
	console.RegisterCommand("ui_tree",
							"Prints the UI's panel trees: handle, name, class, bounds, visible, popup, z and alpha of "
							"each panel, indented by depth, and below a panel with a text that text.",
							[](const CCommandArgs &) { uicommands::PrintPanelTrees(); });
	console.RegisterCommand("ui_clipboard",
							"Prints the UI's clipboard on one line, between quotes (\\r, \\n, \\\" and \\\\ for "
							"carriage return, line feed, quote and backslash), or that it is empty.",
							[](const CCommandArgs &) { uicommands::PrintClipboard(); });
	console.Service().RegisterCommand(
		"ui_testpanel",
		"ui_testpanel NAME X Y W H: hangs a test panel below the UI's root that paints its background and name and "
		"prints the messages it gets.",
		[](const CCommandArgs &args) { uicommands::MakeTestPanel(args); }, FCVAR_CHEAT);
}
