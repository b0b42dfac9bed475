// CControlsTest: the UI controls library bound, as the client binds it, to the
// host's own UI system, panel service, input, localisation and system
// services, to a scheme manager of its own reading a small "ClientScheme"
// from a temporary game directory, and to a recording surface. The surface's
// root is a host panel covering its 640x480 screen, the one panel of the
// input context the fixture makes active; its fonts are 8 pixels a
// character and 16 tall, so that text measures without a font file. Every
// drawing call is kept, in order, with the panel being painted.
#pragma once

#include "engine/gui/guifiles.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/schemes.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguiinputinternal.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisystem.h"
#include "ostrum1/interface/interface.h"
#include "platform/engine/gui/recordingpanel.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panel.h"
#include "support/fakefactory.h"
#include "support/nullguisurface.h"
#include "support/tempgamefilesystem.h"

#include "controlshtmlwindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qguitest
{
// One drawing or window call: its name ("FillRect", "Texture", "SubRect", "Polygon", "Char", "Line",
// "OutlinedRect", "PolyLine", "PrintText", "Sound", "Cursor", "Alpha", "Title",
// "Minimized", "Flash", "MovePopupToBack", "BringToFront", "MakePopup"), the
// panel being painted, up to four numbers, the colour then set for it (the
// text colour for text), the alpha multiplier in force and any text.
struct SurfaceCall_t
{
	// CallsNamed and TextDrawnBy select calls by this exact text, so a new operation needs a name
	// of its own.
	std::string m_strOp;
	// 0 for a call made while no panel was painting.
	HPanel m_hPanel = 0;
	// The meaning depends on the operation. Rectangles and lines hold x0, y0, x1, y1; text holds
	// x, y and the font handle; window calls hold the panel acted on and, for "Minimized" and
	// "Flash", 1 or 0 for the state. Slots without a use stay 0.
	int m_n[4] = {0, 0, 0, 0};
	// Window, cursor and sound calls have no colour and leave a default one here.
	Color m_Color;
	float m_flAlpha = 1.0f;
	// Holds the drawn text, the title or the sound's name. The textured operations put the texture
	// id here in decimal, so id 3 reads "3".
	std::wstring m_Text;
	// "SubRect": the texture coordinates s0, t0, s1, t1.
	float m_fl[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	// "Polygon": the corners.
	std::vector<QGuiVertex_t> m_Vertices;
};

// Stands in for a real surface by remembering instead of drawing. The setters only store state
// such as colour, font, texture, pen position and alpha; each drawing call then goes through
// Record, which copies the state in force into a new entry of m_Calls. Measurements come from
// fixed sizes, so a layout gives the same numbers on every machine.
class CControlsSurface final : public testsupport::CNullGuiSurface
{
public:
	static constexpr int CHAR_WIDE = 8;
	static constexpr int FONT_TALL = 16;

	void GetScreenSize(int &wide, int &tall) override
	{
		wide = m_nWide;
		tall = m_nTall;
	}
	// The work area is the whole screen unless a test sets m_nWorkspaceBounds (x, y, wide, tall; wide > 0).
	void GetWorkspaceBounds(int &x, int &y, int &wide, int &tall) override
	{
		// The width alone decides. With 10, 20, 600, 400 those four are returned; with a width of
		// 0 the other three are ignored and the result is 0, 0 and the screen size.
		const bool bSet = m_nWorkspaceBounds[2] > 0;
		x = bSet ? m_nWorkspaceBounds[0] : 0;
		y = bSet ? m_nWorkspaceBounds[1] : 0;
		wide = bSet ? m_nWorkspaceBounds[2] : m_nWide;
		tall = bSet ? m_nWorkspaceBounds[3] : m_nTall;
	}
	HPanel GetRootPanel() override { return m_hRoot; }
	HPanel GetEmbeddedPanel() override { return m_hRoot; }
	void BeginPanelPaint(HPanel panel, bool bUseInsets) override
	{
		// Paints nest, so the panels are kept as a stack and a call is credited to the innermost
		// one. When a child ends, its parent is on top again.
		m_PaintStack.push_back(panel);
		// Only a begin without insets is listed, so a panel begun a second time with insets does
		// not appear twice for one paint.
		if (!bUseInsets)
			m_Painted.push_back(panel);
	}
	void EndPanelPaint(HPanel) override
	{
		// An end without a begin is ignored, since popping an empty vector is undefined. The panel
		// named by the caller is not compared with the one removed.
		if (!m_PaintStack.empty())
			m_PaintStack.pop_back();
	}
	void FinishPanelPaint(HPanel panel) override { m_Finished.push_back(panel); }
	float GetAlphaMultiplier() override { return m_flAlpha; }
	// Stays in force for every later call until it is set again; neither the end of a paint nor
	// Forget resets it.
	void SetAlphaMultiplier(float flAlpha) override { m_flAlpha = flAlpha; }
	bool ShouldPaintChild(HPanel) override { return true; }
	void DrawSetColor(int r, int g, int b, int a) override { m_DrawColor = Color(r, g, b, a); }
	void DrawSetColor(Color color) override { m_DrawColor = color; }
	void DrawFilledRect(int x0, int y0, int x1, int y1) override { Record("FillRect", x0, y0, x1, y1, m_DrawColor); }
	void DrawOutlinedRect(int x0, int y0, int x1, int y1) override
	{
		Record("OutlinedRect", x0, y0, x1, y1, m_DrawColor);
	}
	void DrawLine(int x0, int y0, int x1, int y1) override { Record("Line", x0, y0, x1, y1, m_DrawColor); }
	void DrawPolyLine(const int *px, const int *py, int nPoints) override
	{
		// Keeps the first point and the number of points: three points starting at 5, 6 are
		// recorded as 5, 6, 3, 0. The arrays are not read when there are no points.
		Record("PolyLine", nPoints > 0 ? px[0] : 0, nPoints > 0 ? py[0] : 0, nPoints, 0, m_DrawColor);
	}
	// Draws nothing by itself; the id is written into the next textured calls.
	void DrawSetTexture(HTextureId id) override { m_hTexture = id; }
	void DrawTexturedRect(int x0, int y0, int x1, int y1) override
	{
		Record("Texture", x0, y0, x1, y1, m_DrawColor).m_Text = std::to_wstring(m_hTexture);
	}
	void DrawTexturedSubRect(int x0, int y0, int x1, int y1, float s0, float t0, float s1, float t1) override
	{
		// The reference points into m_Calls and is good only until the next call is recorded, so
		// the extra fields are filled in at once.
		SurfaceCall_t &call = Record("SubRect", x0, y0, x1, y1, m_DrawColor);
		call.m_Text = std::to_wstring(m_hTexture);
		const float coords[4] = {s0, t0, s1, t1};
		std::copy(coords, coords + 4, call.m_fl);
	}
	void DrawTexturedPolygon(int nVertices, const QGuiVertex_t *pVertices) override
	{
		SurfaceCall_t &call = Record("Polygon", nVertices, 0, 0, 0, m_DrawColor);
		call.m_Text = std::to_wstring(m_hTexture);
		// A null or empty polygon is still recorded, with its count but without corners.
		if (pVertices && nVertices > 0)
			call.m_Vertices.assign(pVertices, pVertices + nVertices);
	}
	HTextureId NewTextureId(bool) override
	{
		// An id is the slot's index plus one: the first texture is id 1 and its name sits at index
		// 0. The name stays empty until SetTextureFile gives it one.
		m_TextureFiles.emplace_back();
		return static_cast<HTextureId>(m_TextureFiles.size());
	}
	void SetTextureFile(HTextureId id, const char *pszFile, bool, bool) override
	{
		// Ids that were never handed out are ignored, and a null name is stored as an empty one
		// because a std::string cannot be assigned from null.
		if (id >= 1 && id <= static_cast<HTextureId>(m_TextureFiles.size()))
			m_TextureFiles[id - 1] = pszFile ? pszFile : "";
	}
	HTextureId GetTextureIdByFile(const char *pszFile) override
	{
		// A null name ends the loop before the first comparison. If two textures share a name, the
		// lower id is found.
		for (size_t i = 0; pszFile && i < m_TextureFiles.size(); ++i)
		{
			if (m_TextureFiles[i] == pszFile)
				return static_cast<HTextureId>(i + 1);
		}
		return NO_TEXTURE_ID;
	}
	bool GetTextureFile(HTextureId id, char *pszBuffer, std::size_t nBufferSize) override
	{
		// On failure the buffer is left untouched. Refusing a size of 0 also keeps the subtraction
		// below from wrapping round to a huge number.
		if (id < 1 || id > static_cast<HTextureId>(m_TextureFiles.size()) || nBufferSize == 0)
			return false;
		const std::string &file = m_TextureFiles[id - 1];
		// One place is kept for the terminator, which std::string::copy does not write: a buffer
		// of 8 takes at most 7 characters of the name.
		const std::size_t n = std::min(file.size(), nBufferSize - 1);
		file.copy(pszBuffer, n);
		pszBuffer[n] = '\0';
		return true;
	}
	// Every known texture is 8 by 8.
	void GetTextureSize(HTextureId id, int &wide, int &tall) override
	{
		const bool bKnown = id >= 1 && id <= static_cast<HTextureId>(m_TextureFiles.size());
		wide = tall = bKnown ? 8 : 0;
	}
	// Handles count up from 1, so 0 is never a font and the measuring methods can treat it as
	// none.
	HFont CreateFont() override { return ++m_hLastFont; }
	// Takes any glyph set and keeps nothing of it. A font asked for at 20 tall still measures 16.
	bool SetFontGlyphSet(HFont, const char *, int, int, int, int, int) override { return true; }
	int GetFontTall(HFont font) override
	{
		// Counted before the font is looked at, so a query for font 0 counts as well.
		++m_nFontTallQueries;
		return font ? FONT_TALL : 0;
	}
	// 12 of the 16 pixels lie above the baseline, whatever the character.
	int GetFontAscent(HFont font, wchar_t) override { return font ? FONT_TALL - 4 : 0; }
	void GetCharABCwide(HFont font, int ch, int &a, int &b, int &c) override
	{
		++m_nCharWidthQueries;
		// With no space before or after the glyph, a + b + c equals the plain character width.
		a = c = 0;
		b = GetCharacterWidth(font, ch);
	}
	int GetCharacterWidth(HFont font, int ch) override
	{
		// Affects the two per-character measures only: GetTextSize and the pen's advance count
		// every character as 8 wide.
		const bool bZeroWide = m_ZeroWidthChars.find(static_cast<wchar_t>(ch)) != std::wstring::npos;
		return font && !bZeroWide ? CHAR_WIDE : 0;
	}
	void GetTextSize(HFont font, const wchar_t *pszText, int &wide, int &tall) override
	{
		// Multiplies the length by 8, so "Quit" measures 32 by 16. A line break counts as one more
		// character, and the height stays that of one line.
		wide = font && pszText ? CHAR_WIDE * static_cast<int>(std::wcslen(pszText)) : 0;
		tall = font ? FONT_TALL : 0;
	}
	void DrawSetTextFont(HFont font) override { m_hTextFont = font; }
	void DrawSetTextColor(int r, int g, int b, int a) override { m_TextColor = Color(r, g, b, a); }
	void DrawSetTextColor(Color color) override { m_TextColor = color; }
	void DrawSetTextPos(int x, int y) override
	{
		m_nTextX = x;
		m_nTextY = y;
	}
	void DrawGetTextPos(int &x, int &y) override
	{
		x = m_nTextX;
		y = m_nTextY;
	}
	void DrawPrintText(const wchar_t *pszText, int nLength, FontDrawType_t) override
	{
		// The length given decides how much is read, not a terminator. Null text or a length of 0
		// or less is recorded as an empty print.
		std::wstring text = pszText && nLength > 0 ? std::wstring(pszText, nLength) : std::wstring();
		// Recorded before the pen moves, so the entry holds where the text starts. Printing "Play"
		// at x 10 records 10 and leaves the pen at 42, where the next print joins on.
		Record("PrintText", m_nTextX, m_nTextY, static_cast<int>(m_hTextFont), 0, m_TextColor).m_Text = text;
		m_nTextX += CHAR_WIDE * static_cast<int>(text.size());
	}
	void DrawUnicodeChar(wchar_t ch, FontDrawType_t) override
	{
		Record("Char", m_nTextX, m_nTextY, static_cast<int>(m_hTextFont), 0, m_TextColor).m_Text = std::wstring(1, ch);
		m_nTextX += CHAR_WIDE;
	}
	// The panel acted on goes into the first number; m_hPanel still names the panel being painted,
	// if any.
	void BringToFront(HPanel panel) override { Record("BringToFront", static_cast<int>(panel), 0, 0, 0, Color()); }
	// As the host's surface: the panel becomes a popup (placed on the screen, not
	// clipped by its parent), and one without a parent goes over the root.
	void MakePopup(HPanel panel, bool, bool, bool, bool bMouseInput, bool bKeyboardInput) override
	{
		Record("MakePopup", static_cast<int>(panel), 0, 0, 0, Color());
		// From here on the call also changes the host's panel service, so that later input and
		// layout treat the panel as a popup.
		GuiPanels().SetPopup(panel, true);
		GuiPanels().SetMouseInputEnabled(panel, bMouseInput);
		GuiPanels().SetKeyBoardInputEnabled(panel, bKeyboardInput);
		// The root itself is left out so that it never becomes its own parent, and nothing is
		// moved while no root has been set.
		if (GuiPanels().GetParent(panel) == 0 && panel != m_hRoot && m_hRoot != 0)
			GuiPanels().SetParent(panel, m_hRoot);
	}
	void MovePopupToBack(HPanel panel) override { Record("MovePopupToBack", static_cast<int>(panel), 0, 0, 0, Color()); }
	void SetTitle(HPanel panel, const wchar_t *pszTitle) override
	{
		Record("Title", static_cast<int>(panel), 0, 0, 0, Color()).m_Text = pszTitle ? pszTitle : L"";
	}
	void SetMinimized(HPanel panel, bool bState) override
	{
		Record("Minimized", static_cast<int>(panel), bState ? 1 : 0, 0, 0, Color());
		// Remembered apart from the call list, so IsMinimized still answers after Forget.
		m_Minimized[panel] = bState;
	}
	bool IsMinimized(HPanel panel) override
	{
		// A panel never minimised or restored has no entry and counts as not minimised; find
		// leaves the map unchanged, where operator[] would add an entry.
		const auto found = m_Minimized.find(panel);
		return found != m_Minimized.end() && found->second;
	}
	void FlashWindow(HPanel panel, bool bState) override
	{
		Record("Flash", static_cast<int>(panel), bState ? 1 : 0, 0, 0, Color());
	}
	// Escape (feature 3) as the host's surface; minimise and maximise (5) when a test sets it.
	bool SupportsFeature(SurfaceFeature_t feature) override
	{
		return feature == SURFACE_FEATURE_ESCAPE_KEY ||
			   (feature == SURFACE_FEATURE_FRAME_MINIMIZE_MAXIMIZE && m_bMinimizeMaximize);
	}
	void SetCursor(CursorCode_t cursor) override { Record("Cursor", static_cast<int>(cursor), 0, 0, 0, Color()); }
	void PlaySound(const char *pszFileName) override
	{
		const std::string name = pszFileName ? pszFileName : "";
		// Widens byte by byte, which keeps plain ASCII file names as they are.
		Record("Sound", 0, 0, 0, 0, Color()).m_Text = std::wstring(name.begin(), name.end());
	}

	// Web page windows: none unless a test sets m_bMakeHtmlWindows; the surface
	// keeps every window it made (deleted ones marked) until it goes.
	void SetHtmlWindowCreationFlag(bool bFlag) override { m_bHtmlCreationFlag = bFlag; }
	IQGuiHtmlWindow *CreateHtmlWindow(IQGuiHtmlEvents *pEvents, HPanel panel) override
	{
		if (!m_bMakeHtmlWindows)
			return nullptr;
		// The creation flag is copied in as it stands now, so it must be set before the window is
		// created, and it stays set for later windows. Each window is held through its own
		// unique_ptr, so the pointers given out remain valid when the vector grows.
		m_HtmlWindows.push_back(std::make_unique<CControlsHtmlWindow>(pEvents, panel, m_bHtmlCreationFlag));
		return m_HtmlWindows.back().get();
	}
	void PaintHtmlWindow(IQGuiHtmlWindow *pWindow) override
	{
		// A window this surface did not make is passed over.
		if (CControlsHtmlWindow *pOwn = OwnHtmlWindow(pWindow))
		{
			pOwn->ExpectNotDeleted("PaintHtmlWindow");
			++pOwn->m_nPaints;
		}
	}
	void DeleteHtmlWindow(IQGuiHtmlWindow *pWindow) override
	{
		if (CControlsHtmlWindow *pOwn = OwnHtmlWindow(pWindow))
		{
			pOwn->ExpectNotDeleted("DeleteHtmlWindow");
			// Marked rather than freed, so that a later use through an old pointer reaches a live
			// object and ExpectNotDeleted can check for it.
			pOwn->m_bDeleted = true;
		}
	}
	// Finds the surface's own record of a window by comparing addresses, without casting a pointer
	// that may belong to something else. Null or a foreign window gives null.
	CControlsHtmlWindow *OwnHtmlWindow(IQGuiHtmlWindow *pWindow) const
	{
		for (const std::unique_ptr<CControlsHtmlWindow> &pOwn : m_HtmlWindows)
		{
			if (pOwn.get() == pWindow)
				return pOwn.get();
		}
		return nullptr;
	}

	// The calls of that name, in order.
	std::vector<SurfaceCall_t> CallsNamed(const std::string &op) const
	{
		// Returns copies, so the result stays usable after Forget or further drawing.
		std::vector<SurfaceCall_t> calls;
		for (const SurfaceCall_t &call : m_Calls)
		{
			if (call.m_strOp == op)
				calls.push_back(call);
		}
		return calls;
	}
	// The characters drawn (PrintText and Char) while that panel painted, in order.
	std::wstring TextDrawnBy(HPanel panel) const
	{
		// Joins the pieces in drawing order with nothing between them, so two separate labels
		// "Yes" and "No" read "YesNo" wherever they stand on the screen.
		std::wstring text;
		for (const SurfaceCall_t &call : m_Calls)
		{
			if (call.m_hPanel == panel && (call.m_strOp == "Char" || call.m_strOp == "PrintText"))
				text += call.m_Text;
		}
		return text;
	}
	// Starts a fresh record between two steps of a test. Drawing state, textures, minimised panels
	// and the query counters are kept, so a test that measures queries compares the counter before
	// and after.
	void Forget()
	{
		m_Calls.clear();
		m_Painted.clear();
		m_Finished.clear();
	}

	// GetScreenSize reads the size at each call, but SetUp reads it once for the root panel, so
	// changing it in a test does not resize the root.
	int m_nWide = 640;
	int m_nTall = 480;
	int m_nWorkspaceBounds[4] = {0, 0, 0, 0};
	bool m_bMinimizeMaximize = false;
	bool m_bMakeHtmlWindows = false;
	bool m_bHtmlCreationFlag = false;
	// Owns the windows; deleted ones stay in the list until the surface is destroyed.
	std::vector<std::unique_ptr<CControlsHtmlWindow>> m_HtmlWindows;
	std::map<HPanel, bool> m_Minimized;
	// Filled in by SetUp once the root panel exists; 0 until then.
	HPanel m_hRoot = 0;
	std::vector<SurfaceCall_t> m_Calls;
	std::vector<HPanel> m_Painted;
	std::vector<HPanel> m_Finished;
	// The name at index i belongs to texture id i + 1.
	std::vector<std::string> m_TextureFiles;
	// Characters that measure 0 wide in every font.
	std::wstring m_ZeroWidthChars;
	// GetCharABCwide calls so far (a measure of the work a layout does).
	long m_nCharWidthQueries = 0;
	// GetFontTall calls so far (every fitting of a text entry's height asks once).
	long m_nFontTallQueries = 0;

private:
	// The one way into m_Calls. It takes the painting panel and the alpha from the current state,
	// while the caller passes the colour because text and shapes use different ones. The reference
	// returned lets the caller add text or coordinates, but the next Record may move the vector's
	// storage and end its validity.
	SurfaceCall_t &Record(const char *pszOp, int a, int b, int c, int d, Color color)
	{
		SurfaceCall_t call;
		call.m_strOp = pszOp;
		call.m_hPanel = m_PaintStack.empty() ? 0 : m_PaintStack.back();
		call.m_n[0] = a;
		call.m_n[1] = b;
		call.m_n[2] = c;
		call.m_n[3] = d;
		call.m_Color = color;
		call.m_flAlpha = m_flAlpha;
		m_Calls.push_back(call);
		return m_Calls.back();
	}

	// Panels between their begin and end, the innermost last.
	std::vector<HPanel> m_PaintStack;
	float m_flAlpha = 1.0f;
	Color m_DrawColor;
	Color m_TextColor;
	HTextureId m_hTexture = NO_TEXTURE_ID;
	HFont m_hLastFont = 0;
	HFont m_hTextFont = 0;
	int m_nTextX = 0;
	int m_nTextY = 0;
};

// The scheme the fixture's game directory holds as "resource/ClientScheme.res".
inline const char *ControlsSchemeText()
{
	// LoadSchemeWith searches this text for the heads of the "Colors" and "Fonts" blocks, tabs and
	// line breaks included, so a change to their layout must be made there too. The font heights
	// do not reach the measurements, as the surface gives every font the same size.
	return R"("Scheme"
{
	"Colors"
	{
		"White"		"255 255 255 255"
		"OffWhite"	"221 221 221 255"
		"Black"		"0 0 0 255"
		"Blank"		"0 0 0 0"
		"Orange"	"255 155 0 255"
		"DarkGrey"	"40 40 40 255"
		"MidGrey"	"80 80 80 255"
		"LightGrey"	"120 120 120 255"
		"Blue"		"0 0 200 255"
		"Yellow"	"255 255 0 255"
	}
	"BaseSettings"
	{
		"Panel.FgColor"			"White"
		"Panel.BgColor"			"Blank"
		"Label.TextColor"		"OffWhite"
		"Label.TextDullColor"		"LightGrey"
		"Label.TextBrightColor"		"White"
		"Label.SelectedTextColor"	"Orange"
		"Label.BgColor"			"Blank"
		"Label.DisabledFgColor1"	"LightGrey"
		"Label.DisabledFgColor2"	"MidGrey"
		"Button.TextColor"		"White"
		"Button.BgColor"		"DarkGrey"
		"Button.ArmedTextColor"		"Orange"
		"Button.ArmedBgColor"		"MidGrey"
		"Button.DepressedTextColor"	"White"
		"Button.DepressedBgColor"	"Black"
		"Button.FocusBorderColor"	"Orange"
		"Border.Bright"			"LightGrey"
		"Border.Dark"			"Black"
		"BorderDark"			"Black"
		"Menu.TextColor"		"White"
		"Menu.BgColor"			"DarkGrey"
		"Menu.ArmedTextColor"		"Orange"
		"Menu.ArmedBgColor"		"MidGrey"
		"Menu.TextInset"		"6"
		"TextEntry.TextColor"		"White"
		"TextEntry.BgColor"		"Black"
		"TextEntry.CursorColor"		"Yellow"
		"TextEntry.DisabledTextColor"	"LightGrey"
		"TextEntry.DisabledBgColor"	"MidGrey"
		"TextEntry.SelectedTextColor"	"Black"
		"TextEntry.SelectedBgColor"	"Orange"
		"TextEntry.OutOfFocusSelectedBgColor"	"Blue"
		"RichText.TextColor"		"OffWhite"
		"RichText.BgColor"		"Black"
		"RichText.SelectedTextColor"	"Black"
		"RichText.SelectedBgColor"	"Orange"
		"ComboBoxButton.ArrowColor"	"White"
		"ComboBoxButton.ArmedArrowColor"	"Orange"
		"ComboBoxButton.BgColor"	"DarkGrey"
		"ComboBoxButton.DisabledBgColor"	"MidGrey"
		"Tooltip.TextColor"		"Black"
		"Tooltip.BgColor"		"Yellow"
		"FrameTitleBar.TextColor"	"White"
		"FrameTitleBar.BgColor"		"Blue"
		"FrameTitleBar.DisabledTextColor"	"LightGrey"
		"FrameTitleBar.DisabledBgColor"	"MidGrey"
		"Frame.BgColor"			"DarkGrey"
		"Frame.OutOfFocusBgColor"	"Black"
		"FrameGrip.Color1"		"LightGrey"
		"FrameGrip.Color2"		"MidGrey"
		"FrameTitleButton.FgColor"	"White"
		"FrameTitleButton.BgColor"	"Blue"
		"FrameTitleButton.DisabledFgColor"	"LightGrey"
		"FrameTitleButton.DisabledBgColor"	"MidGrey"
		"FrameSystemButton.FgColor"	"White"
		"FrameSystemButton.BgColor"	"MidGrey"
		"SectionedListPanel.TextColor"	"OffWhite"
		"SectionedListPanel.BrightTextColor"	"White"
		"SectionedListPanel.SelectedTextColor"	"Black"
		"SectionedListPanel.OutOfFocusSelectedTextColor"	"LightGrey"
		"SectionedListPanel.SelectedBgColor"	"Orange"
		"SectionedListPanel.OutOfFocusSelectedBgColor"	"MidGrey"
		"SectionedListPanel.BgColor"	"Black"
		"SectionedListPanel.HeaderTextColor"	"Yellow"
		"SectionedListPanel.DividerColor"	"LightGrey"
		"SectionedListPanelHeader.BgColor"	"DarkGrey"
	}
	"Fonts"
	{
		"Default"
		{
			"1"	{ "name" "DejaVu Sans" "tall" "16" "weight" "500" }
		}
		"Title"
		{
			"1"	{ "name" "DejaVu Sans" "tall" "20" "weight" "700" }
		}
		"DefaultSmall"
		{
			"1"	{ "name" "DejaVu Sans" "tall" "12" "weight" "500" }
		}
		"DefaultVerySmall"
		{
			"1"	{ "name" "DejaVu Sans" "tall" "10" "weight" "500" }
		}
		"Marlett"
		{
			"1"	{ "name" "DejaVu Sans" "tall" "14" "weight" "500" }
		}
	}
	"Borders"
	{
		"ButtonBorder"
		{
			"inset"	"1 1 1 1"
			"Left"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Top"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Right"		{ "1" { "color" "Border.Dark" "offset" "0 0" } }
			"Bottom"	{ "1" { "color" "Border.Dark" "offset" "0 0" } }
		}
		"ButtonDepressedBorder"
		{
			"inset"	"2 2 2 2"
			"Left"		{ "1" { "color" "Border.Dark" "offset" "0 0" } }
			"Top"		{ "1" { "color" "Border.Dark" "offset" "0 0" } }
			"Right"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Bottom"	{ "1" { "color" "Border.Bright" "offset" "0 0" } }
		}
		"MenuBorder"
		{
			"inset"	"1 1 1 1"
			"Left"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Top"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Right"		{ "1" { "color" "Border.Dark" "offset" "0 0" } }
			"Bottom"	{ "1" { "color" "Border.Dark" "offset" "0 0" } }
		}
		"ComboBoxBorder"
		{
			"inset"	"2 2 2 2"
			"Left"		{ "1" { "color" "Border.Dark" "offset" "0 0" } }
			"Top"		{ "1" { "color" "Border.Dark" "offset" "0 0" } }
			"Right"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Bottom"	{ "1" { "color" "Border.Bright" "offset" "0 0" } }
		}
		"ToolTipBorder"
		{
			"inset"	"1 1 1 1"
			"Left"		{ "1" { "color" "Black" "offset" "0 0" } }
			"Top"		{ "1" { "color" "Black" "offset" "0 0" } }
			"Right"		{ "1" { "color" "Black" "offset" "0 0" } }
			"Bottom"	{ "1" { "color" "Black" "offset" "0 0" } }
		}
		"FrameBorder"
		{
			"inset"	"1 1 1 1"
			"Left"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Top"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Right"		{ "1" { "color" "Border.Dark" "offset" "0 0" } }
			"Bottom"	{ "1" { "color" "Border.Dark" "offset" "0 0" } }
		}
		"TitleButtonBorder"
		{
			"inset"	"1 1 1 1"
			"Left"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Top"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Right"		{ "1" { "color" "Border.Dark" "offset" "0 0" } }
			"Bottom"	{ "1" { "color" "Border.Dark" "offset" "0 0" } }
		}
		"TitleButtonDepressedBorder"
		{
			"inset"	"1 1 1 1"
			"Left"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Top"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Right"		{ "1" { "color" "Border.Dark" "offset" "0 0" } }
			"Bottom"	{ "1" { "color" "Border.Dark" "offset" "0 0" } }
		}
		"TitleButtonDisabledBorder"
		{
			"inset"	"1 1 1 1"
			"Left"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Top"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Right"		{ "1" { "color" "Border.Dark" "offset" "0 0" } }
			"Bottom"	{ "1" { "color" "Border.Dark" "offset" "0 0" } }
		}
		"BrowserBorder"
		{
			"inset"	"1 1 1 1"
			"Left"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Top"		{ "1" { "color" "Border.Bright" "offset" "0 0" } }
			"Right"		{ "1" { "color" "Border.Dark" "offset" "0 0" } }
			"Bottom"	{ "1" { "color" "Border.Dark" "offset" "0 0" } }
		}
		"ButtonKeyFocusBorder"
		{
			"inset"	"1 1 1 1"
			"Left"		{ "1" { "color" "Black" "offset" "0 0" } }
			"Top"		{ "1" { "color" "Black" "offset" "0 0" } }
			"Right"		{ "1" { "color" "Black" "offset" "0 0" } }
			"Bottom"	{ "1" { "color" "Black" "offset" "0 0" } }
		}
	}
}
)";
}

// A panel's position inside its parent.
inline int PanelXPos(qgui::Panel &panel)
{
	// GetPos answers through two references; returning one of them lets a test use the position
	// directly in an expectation.
	int x = 0, y = 0;
	panel.GetPos(x, y);
	return x;
}
inline int PanelYPos(qgui::Panel &panel)
{
	int x = 0, y = 0;
	panel.GetPos(x, y);
	return y;
}

// SetUp goes from the outside in: scheme file and file system, then the service factory, then the
// library's binding, and last the root panel and input context that need the services. TearDown
// undoes this in the reverse direction and hands the shared host services back for the next test.
// Tests usually build controls under Root, call RunFrame and read what m_Surface kept.
class CControlsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A fatal failure in SetUp makes GoogleTest skip the test's body.
		ASSERT_NE(m_Files.Get(), nullptr);
		// The scheme is on disk and the file system in place before the library is bound, so it
		// can be found as soon as something asks for it.
		WriteGameFile("resource/ClientScheme.res", ControlsSchemeText());
		SetGuiFileSystem(m_Files.Get());
		// The casts matter: a caller takes the pointer it gets from a factory to be of exactly the
		// interface it named, and in a class with several bases that address can differ from the
		// object's own.
		m_Factory.Provide(QGUI_INTERFACE_VERSION, static_cast<IQGui *>(&GuiUiSystem()));
		m_Factory.Provide(QGUI_PANEL_INTERFACE_VERSION, static_cast<IQGuiPanel *>(&GuiPanels()));
		m_Factory.Provide(QGUI_SURFACE_INTERFACE_VERSION, static_cast<IQGuiSurface *>(&m_Surface));
		m_Factory.Provide(QGUI_SCHEME_INTERFACE_VERSION, static_cast<IQGuiSchemeManager *>(&m_Schemes));
		// A virtual call, which reaches a derived fixture's version because SetUp runs after
		// construction is complete.
		m_Factory.Provide(QGUI_SYSTEM_INTERFACE_VERSION, SystemService());
		m_Factory.Provide(QGUI_INPUT_INTERFACE_VERSION, static_cast<IQGuiInput *>(&GuiInput()));
		m_Factory.Provide(QGUI_LOCALIZE_INTERFACE_VERSION, static_cast<IQGuiLocalize *>(&GuiLocalize()));
		m_Factory.Provide(QFILESYSTEM_INTERFACE_VERSION, static_cast<IQFileSystem *>(m_Files.Get()));
		const InterfaceFactory factory = m_Factory.Install();
		ASSERT_TRUE(qgui::BindInterfaces("CLIENT", &factory, 1));
		// Allocated here but not deleted through m_pRoot: TearDown removes it with
		// DeleteRecordingPanels.
		m_pRoot = new guitest::CRecordingPanel("root", 0, 0, 0, m_Surface.m_nWide, m_Surface.m_nTall);
		m_Surface.m_hRoot = m_pRoot->GetPanelHandle();
		// The input service finds the panel under the cursor among the panels
		// of the active context: the fixture's root is not below the engine's.
		m_hContext = GuiInput().CreateInputContext();
		GuiInput().AssociatePanelWithInputContext(m_hContext, Root());
		GuiInput().ActivateInputContext(m_hContext);
		GuiUiSystem().Start();
	}
	void TearDown() override
	{
		// The default context is made active first, so that the context destroyed next is not the
		// one in use.
		GuiInput().ActivateInputContext(DEFAULT_INPUT_CONTEXT);
		GuiInput().DestroyInputContext(m_hContext);
		guitest::DeleteRecordingPanels();
		GuiUiSystem().Shutdown();
		// Unbinds the library only after the panels are gone and the UI system has ended, as both
		// are reached through the bound services.
		qgui::ReleaseInterfaces();
		const InterfaceFactory own = GetOwnFactory();
		// The host's UI system is shared by the whole process, so it is initialised again with the
		// factory from GetOwnFactory instead of the fixture's, which is about to go.
		GuiUiSystem().Init(&own, 1);
		// m_Files is destroyed with the fixture, so the host must not keep a pointer to it.
		SetGuiFileSystem(nullptr);
	}

	HPanel Root() const { return m_pRoot->GetPanelHandle(); }
	// The system service the library binds: the host's, unless a test gives its own.
	virtual IQGuiSystem *SystemService() { return &GuiMachine(); }
	// Writes a file of the game directory (folders made as needed).
	void WriteGameFile(const std::string &relativePath, const std::string &text)
	{
		const std::filesystem::path path = m_Files.GameDir() / relativePath;
		std::filesystem::create_directories(path.parent_path());
		// Binary mode keeps the line breaks as written on every platform. The unnamed stream is
		// closed at the end of the statement, so the file is complete on return; an existing file
		// is replaced.
		std::ofstream(path, std::ios::binary) << text;
	}
	// The controls' scheme with more entries at the start of its "Fonts" and
	// "Colors" blocks (each when given), written and loaded again.
	void LoadSchemeWith(const char *pszFonts, const char *pszColors = nullptr)
	{
		// Starts from the plain scheme each time, so calls do not add up: a second call with
		// colours only drops the fonts of the first.
		std::string scheme = ControlsSchemeText();
		const auto insertAfter = [&scheme](const std::string &block, const char *pszEntries) {
			const std::size_t nAt = scheme.find(block);
			// Leaves the lambda alone, not LoadSchemeWith: the test is marked as failed and the
			// unchanged text is still written and loaded.
			ASSERT_NE(nAt, std::string::npos) << block;
			scheme.insert(nAt + block.size(), pszEntries);
		};
		// The searched text ends just after the block's opening brace and line break, so the new
		// entries become the first ones in the block.
		if (pszColors)
			insertAfter("\t\"Colors\"\n\t{\n", pszColors);
		if (pszFonts)
			insertAfter("\t\"Fonts\"\n\t{\n", pszFonts);
		WriteGameFile("resource/ClientScheme.res", scheme);
		// Writing the file does not touch schemes already in memory, so the manager is told to
		// read them again.
		m_Schemes.ReloadSchemes();
	}
	// One frame of the UI system: posted messages, input, think, paint.
	void RunFrame() { GuiUiSystem().RunFrame(); }

	// The order of these members counts: m_Schemes is given the address of m_Surface, so the
	// surface is declared first and destroyed after it.
	testsupport::CTempGameFileSystem m_Files{"GAME", "MOD"};
	CControlsSurface m_Surface;
	CSchemeManager m_Schemes{&m_Surface, &GuiPanels()};
	testsupport::CFakeFactory m_Factory;
	// Not owned through this pointer, and no longer valid once TearDown has deleted the recording
	// panels.
	guitest::CRecordingPanel *m_pRoot = nullptr;
	HInputContext m_hContext = DEFAULT_INPUT_CONTEXT;
};
} // namespace qguitest
