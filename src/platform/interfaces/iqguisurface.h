// IQGuiSurface, "QGUI_Surface028": where the UI draws. It knows the screen,
// the root panel visible panels hang below and the embedded panel, the work
// area, popups and their window states, the cursor, fonts (created by the
// scheme manager, read by the controls) and textures by file. Between
// BeginPanelPaint and EndPanelPaint coordinates are the panel's own pixels
// (inside its insets when asked) and drawing is clipped to the panel's clip
// rectangle; everything drawn is multiplied by the alpha multiplier.
#pragma once

#include "interfaces/qguicursors.h"
#include "interfaces/qguihandles.h"
#include "ostrum1/mathlib/color.h"

#include <cstddef>

class IQGuiHtmlWindow;
class IQGuiHtmlEvents;

#define QGUI_SURFACE_INTERFACE_VERSION "QGUI_Surface028"

// How text is blended: the font's own way, over what is there, or added to it.
enum FontDrawType_t
{
	FONT_DRAW_DEFAULT = 0,
	FONT_DRAW_NONADDITIVE,
	FONT_DRAW_ADDITIVE,
};

// Flags of SetFontGlyphSet.
enum FontFlags_t
{
	FONTFLAG_NONE = 0,
	FONTFLAG_ITALIC = 0x001,
	FONTFLAG_UNDERLINE = 0x002,
	FONTFLAG_SYMBOL = 0x004,
	FONTFLAG_ANTIALIAS = 0x010,
	FONTFLAG_DROPSHADOW = 0x020,
	FONTFLAG_ADDITIVE = 0x040,
	FONTFLAG_OUTLINE = 0x080,
};

// Features SupportsFeature answers for.
enum SurfaceFeature_t
{
	SURFACE_FEATURE_ANTIALIASED_FONTS = 1,
	SURFACE_FEATURE_DROPSHADOW_FONTS = 2,
	SURFACE_FEATURE_ESCAPE_KEY = 3,
	SURFACE_FEATURE_OPENING_BROWSER = 4,
	SURFACE_FEATURE_FRAME_MINIMIZE_MAXIMIZE = 5,
	SURFACE_FEATURE_OUTLINE_FONTS = 6,
	SURFACE_FEATURE_DIRECT_HWND_RENDER = 7,
};

// A corner of a textured polygon: its place in the panel's pixels and its texture coordinates.
struct QGuiVertex_t
{
	float m_flPosition[2] = {0.0f, 0.0f};
	float m_flTexCoord[2] = {0.0f, 0.0f};
};

// One character of a font as the surface draws it at the text position: its top-left and bottom-right corners,
// each with its place on the screen and in the font's picture. Drawn again, perhaps with moved corners, by
// DrawCharacterQuad.
struct CharacterQuad_t
{
	wchar_t m_wch = 0;
	HFont m_hFont = 0;
	QGuiVertex_t m_Corners[2];
};

class IQGuiSurface
{
public:
	virtual void GetScreenSize(int &wide, int &tall) = 0;
	// The panel every visible top-level panel hangs below.
	virtual HPanel GetRootPanel() = 0;
	virtual HPanel GetEmbeddedPanel() = 0;
	virtual void SetEmbeddedPanel(HPanel panel) = 0;
	// The part of the screen windows may use.
	virtual void GetWorkspaceBounds(int &x, int &y, int &wide, int &tall) = 0;
	// The screen size proportional coordinates are given in.
	virtual void GetProportionalBase(int &wide, int &tall) = 0;
	virtual bool SupportsFeature(SurfaceFeature_t feature) = 0;

	// Painting one panel: its pixels, inside its insets when bUseInsets.
	virtual void BeginPanelPaint(HPanel panel, bool bUseInsets) = 0;
	virtual void EndPanelPaint(HPanel panel) = 0;
	// The panel's whole tree has been painted.
	virtual void FinishPanelPaint(HPanel panel) = 0;
	virtual float GetAlphaMultiplier() = 0;
	virtual void SetAlphaMultiplier(float flAlpha) = 0;
	virtual bool ShouldPaintChild(HPanel child) = 0;
	// The panel is painted again at the next frame.
	virtual void Invalidate(HPanel panel) = 0;
	// Applies what is pending of the subtree's scheme settings and layout now.
	virtual void PrepareTree(HPanel panel, bool bForceApplySchemeSettings) = 0;

	virtual void DrawSetColor(int r, int g, int b, int a) = 0;
	virtual void DrawSetColor(Color color) = 0;
	// The pixels x0..x1-1, y0..y1-1.
	virtual void DrawFilledRect(int x0, int y0, int x1, int y1) = 0;
	// The one-pixel border of those pixels.
	virtual void DrawOutlinedRect(int x0, int y0, int x1, int y1) = 0;
	// A line from the centre of pixel (x0, y0) to that of (x1, y1).
	virtual void DrawLine(int x0, int y0, int x1, int y1) = 0;
	// Lines through the points in order.
	virtual void DrawPolyLine(const int *px, const int *py, int nPoints) = 0;

	virtual void DrawSetTexture(HTextureId id) = 0;
	// The texture stretched over x0, y0 .. x1, y1, tinted by the colour.
	virtual void DrawTexturedRect(int x0, int y0, int x1, int y1) = 0;
	// The part s0, t0 .. s1, t1 of the texture (0..1) over the rectangle.
	virtual void DrawTexturedSubRect(int x0, int y0, int x1, int y1, float s0, float t0, float s1, float t1) = 0;
	// A convex polygon of the texture, tinted by the colour.
	virtual void DrawTexturedPolygon(int nVertices, const QGuiVertex_t *pVertices) = 0;
	// A new texture id with nothing in it yet.
	virtual HTextureId NewTextureId(bool bProcedural = false) = 0;
	// Loads a picture of the game directory (a PNG, ".png" added when
	// missing) into the id; a file that cannot be read leaves the id with a
	// one-texel white picture and one warning.
	virtual void SetTextureFile(HTextureId id, const char *pszFileName, bool bHardwareFilter, bool bForceReload) = 0;
	// Texels in rows of RGBA bytes.
	virtual void SetTextureRGBA(HTextureId id, const unsigned char *pRGBA, int wide, int tall) = 0;
	// The id a file was loaded into; NO_TEXTURE_ID for none.
	virtual HTextureId GetTextureIdByFile(const char *pszFileName) = 0;
	virtual bool GetTextureFile(HTextureId id, char *pszBuffer, std::size_t nBufferSize) = 0;
	// 0, 0 for an unknown id.
	virtual void GetTextureSize(HTextureId id, int &wide, int &tall) = 0;

	// A new font without glyphs; the scheme manager gives it its face.
	virtual HFont CreateFont() = 0;
	// The face by name ("DejaVu Sans", "DejaVu Sans Mono"; weights of 700 and
	// more are bold; "Marlett" draws the UI's symbol glyphs) at a line height
	// of nTall pixels; false for a name the surface cannot find.
	virtual bool SetFontGlyphSet(HFont font, const char *pszFaceName, int nTall, int nWeight, int nBlur,
								 int nScanLines, int nFlags) = 0;
	virtual int GetFontTall(HFont font) = 0;
	// Pixels from a line's top to its baseline.
	virtual int GetFontAscent(HFont font, wchar_t ch) = 0;
	virtual bool IsFontAdditive(HFont font) = 0;
	// The space before the character's ink (a), its ink (b) and after it (c);
	// a + b + c is its advance.
	virtual void GetCharABCwide(HFont font, int ch, int &a, int &b, int &c) = 0;
	virtual int GetCharacterWidth(HFont font, int ch) = 0;
	// The widest line and the lines' height of the text ("\n" breaks lines).
	virtual void GetTextSize(HFont font, const wchar_t *pszText, int &wide, int &tall) = 0;

	virtual void DrawSetTextFont(HFont font) = 0;
	virtual void DrawSetTextColor(int r, int g, int b, int a) = 0;
	virtual void DrawSetTextColor(Color color) = 0;
	// Where the next character's line starts (its top left); text moves it on.
	virtual void DrawSetTextPos(int x, int y) = 0;
	virtual void DrawGetTextPos(int &x, int &y) = 0;
	virtual void DrawPrintText(const wchar_t *pszText, int nLength,
							   FontDrawType_t drawType = FONT_DRAW_DEFAULT) = 0;
	virtual void DrawUnicodeChar(wchar_t ch, FontDrawType_t drawType = FONT_DRAW_DEFAULT) = 0;
	// The quad of the character at the text position in the text font; the text position moves past it. False,
	// with nothing moved, when the font has no picture of the character.
	virtual bool GetCharacterQuad(wchar_t ch, CharacterQuad_t &quad) = 0;
	// Draws a character from its quad in the text colour.
	virtual void DrawCharacterQuad(const CharacterQuad_t &quad) = 0;

	// Popups: windows of their own over the root panel.
	virtual void MakePopup(HPanel panel, bool bMinimised, bool bShowTaskbarIcon, bool bDisabled, bool bMouseInput,
						   bool bKeyboardInput) = 0;
	// The popup goes over the other popups.
	virtual void BringToFront(HPanel panel) = 0;
	virtual void MovePopupToBack(HPanel panel) = 0;
	virtual void SetTitle(HPanel panel, const wchar_t *pszTitle) = 0;
	virtual void SetMinimized(HPanel panel, bool bState) = 0;
	virtual bool IsMinimized(HPanel panel) = 0;
	virtual void FlashWindow(HPanel panel, bool bState) = 0;

	// The cursor shown from now on.
	virtual void SetCursor(CursorCode_t cursor) = 0;
	// Whether the mouse is the UI's (the cursor code may still hide its picture).
	virtual bool IsCursorVisible() = 0;
	// Whether the cursor is held for the game's view.
	virtual bool IsCursorLocked() = 0;
	// Shows the cursor while a visible popup takes mouse input.
	virtual void UpdateMouseVisibility() = 0;

	// Into the sound log.
	virtual void PlaySound(const char *pszFileName) = 0;

	// A web page window for a panel; the panel hears of it through the events.
	virtual void SetHtmlWindowCreationFlag(bool bFlag) = 0;
	virtual IQGuiHtmlWindow *CreateHtmlWindow(IQGuiHtmlEvents *pEvents, HPanel panel) = 0;
	virtual void PaintHtmlWindow(IQGuiHtmlWindow *pWindow) = 0;
	virtual void DeleteHtmlWindow(IQGuiHtmlWindow *pWindow) = 0;

protected:
	~IQGuiSurface() = default;
};
