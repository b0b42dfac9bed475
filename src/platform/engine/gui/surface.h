// CGuiSurface: the host's UI surface, one object answering both
// "QGUI_Surface028" and "MatSystemSurface003". The screen is the engine
// client's; the root panel is the UI system's (GuiRootPanel); the work area
// is the whole screen. Painting a panel (BeginPanelPaint .. EndPanelPaint)
// places shapes in its pixels, inside its insets when asked, cut to its clip
// rectangle from the panel service; outside any panel's painting shapes are
// in screen pixels and uncut. Everything is recorded into the draw list as it
// is drawn (surfacepaint.h), alike shapes of one panel's painting joined into
// one item, handed over by EndPanelPaint; fonts, textures, popups and the HTML window
// stand-in are kept by their own parts (surfacefonts.h, surfacetextures.h,
// surfacepopups.h, surfacehtml.h). Sounds go into the sound log.
//
// The mouse is the UI's while the client's input code shows the cursor
// (SetCursorVisible) or a visible popup takes mouse input (as of the last
// UpdateMouseVisibility); otherwise the cursor is locked for the game's view.
// While the mouse is the UI's the cursor counts as shown (the client's input
// code then leaves the pointer alone); the cursor code CURSOR_NONE hides its
// picture alone: it still points at panels and moves freely.
#pragma once

#include "engine/gui/surfacefonts.h"
#include "engine/gui/surfacehtml.h"
#include "engine/gui/surfacepaint.h"
#include "engine/gui/surfacepopups.h"
#include "engine/gui/surfacetextures.h"
#include "interfaces/imatsystemsurface.h"

#include <memory>
#include <vector>

class CGuiSurface final : public IMatSystemSurface
{
public:
	// The screen size proportional coordinates are given in.
	static constexpr int PROPORTIONAL_BASE_WIDE = 640;
	static constexpr int PROPORTIONAL_BASE_TALL = 480;
	// HTML windows beyond this many are not made (CreateHtmlWindow answers null);
	// the windows of panels that have gone are dropped first.
	static constexpr size_t MAX_HTML_WINDOWS = 64;

	void GetScreenSize(int &wide, int &tall) override;
	HPanel GetRootPanel() override;
	HPanel GetEmbeddedPanel() override;
	void SetEmbeddedPanel(HPanel panel) override { m_hEmbedded = panel; }
	void GetWorkspaceBounds(int &x, int &y, int &wide, int &tall) override;
	void GetProportionalBase(int &wide, int &tall) override;
	bool SupportsFeature(SurfaceFeature_t feature) override;

	void BeginPanelPaint(HPanel panel, bool bUseInsets) override;
	void EndPanelPaint(HPanel panel) override;
	// Items are recorded as they are drawn: nothing is left to finish.
	void FinishPanelPaint(HPanel) override {}
	float GetAlphaMultiplier() override { return m_Paint.AlphaMultiplier(); }
	void SetAlphaMultiplier(float flAlpha) override { m_Paint.SetAlphaMultiplier(flAlpha); }
	// Every child but a minimised popup.
	bool ShouldPaintChild(HPanel child) override { return !m_Popups.IsMinimized(child); }
	// Every frame paints the whole tree again: nothing to mark.
	void Invalidate(HPanel) override {}
	void PrepareTree(HPanel panel, bool bForceApplySchemeSettings) override;

	void DrawSetColor(int r, int g, int b, int a) override { m_Paint.SetColour(r, g, b, a); }
	void DrawSetColor(Color color) override { m_Paint.SetColour(color.r(), color.g(), color.b(), color.a()); }
	void DrawFilledRect(int x0, int y0, int x1, int y1) override { m_Paint.FilledRect(x0, y0, x1, y1); }
	void DrawOutlinedRect(int x0, int y0, int x1, int y1) override { m_Paint.OutlinedRect(x0, y0, x1, y1); }
	void DrawLine(int x0, int y0, int x1, int y1) override { m_Paint.Line(x0, y0, x1, y1); }
	void DrawPolyLine(const int *px, const int *py, int nPoints) override { m_Paint.PolyLine(px, py, nPoints); }

	void DrawSetTexture(HTextureId id) override { m_hTexture = id; }
	void DrawTexturedRect(int x0, int y0, int x1, int y1) override;
	void DrawTexturedSubRect(int x0, int y0, int x1, int y1, float s0, float t0, float s1, float t1) override;
	void DrawTexturedPolygon(int nVertices, const QGuiVertex_t *pVertices) override;
	HTextureId NewTextureId(bool) override { return m_Textures.NewId(); }
	void SetTextureFile(HTextureId id, const char *pszFileName, bool bHardwareFilter, bool bForceReload) override;
	void SetTextureRGBA(HTextureId id, const unsigned char *pRGBA, int wide, int tall) override
	{
		m_Textures.SetPixels(id, pRGBA, wide, tall);
	}
	HTextureId GetTextureIdByFile(const char *pszFileName) override { return m_Textures.IdByFile(pszFileName); }
	bool GetTextureFile(HTextureId id, char *pszBuffer, std::size_t nBufferSize) override;
	void GetTextureSize(HTextureId id, int &wide, int &tall) override { m_Textures.Size(id, wide, tall); }

	HFont CreateFont() override { return m_Fonts.Create(); }
	bool SetFontGlyphSet(HFont font, const char *pszFaceName, int nTall, int nWeight, int, int, int nFlags) override
	{
		return m_Fonts.SetGlyphSet(font, pszFaceName, nTall, nWeight, nFlags);
	}
	int GetFontTall(HFont font) override { return m_Fonts.Tall(font); }
	int GetFontAscent(HFont font, wchar_t) override { return m_Fonts.Ascent(font); }
	bool IsFontAdditive(HFont font) override { return m_Fonts.IsAdditive(font); }
	void GetCharABCwide(HFont font, int ch, int &a, int &b, int &c) override { m_Fonts.CharABC(font, ch, a, b, c); }
	int GetCharacterWidth(HFont font, int ch) override { return m_Fonts.CharWidth(font, ch); }
	void GetTextSize(HFont font, const wchar_t *pszText, int &wide, int &tall) override
	{
		m_Fonts.TextSize(font, pszText, wide, tall);
	}

	void DrawSetTextFont(HFont font) override { m_hTextFont = font; }
	void DrawSetTextColor(int r, int g, int b, int a) override { m_Paint.SetTextColour(r, g, b, a); }
	void DrawSetTextColor(Color color) override { m_Paint.SetTextColour(color.r(), color.g(), color.b(), color.a()); }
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
	void DrawPrintText(const wchar_t *pszText, int nLength, FontDrawType_t drawType = FONT_DRAW_DEFAULT) override;
	void DrawUnicodeChar(wchar_t ch, FontDrawType_t drawType = FONT_DRAW_DEFAULT) override
	{
		DrawPrintText(&ch, 1, drawType);
	}
	bool GetCharacterQuad(wchar_t ch, CharacterQuad_t &quad) override;
	void DrawCharacterQuad(const CharacterQuad_t &quad) override;

	void MakePopup(HPanel panel, bool bMinimised, bool bShowTaskbarIcon, bool bDisabled, bool bMouseInput,
				   bool bKeyboardInput) override;
	void BringToFront(HPanel panel) override;
	void MovePopupToBack(HPanel panel) override;
	void SetTitle(HPanel panel, const wchar_t *pszTitle) override { m_Popups.SetTitle(panel, pszTitle); }
	void SetMinimized(HPanel panel, bool bState) override { m_Popups.SetMinimized(panel, bState); }
	bool IsMinimized(HPanel panel) override { return m_Popups.IsMinimized(panel); }
	void FlashWindow(HPanel panel, bool bState) override { m_Popups.Flash(panel, bState); }

	void SetCursor(CursorCode_t cursor) override { m_eCursor = cursor; }
	CursorCode_t Cursor() const { return m_eCursor; }
	bool IsCursorVisible() override { return !IsCursorLocked(); }
	bool IsCursorLocked() override { return !m_bCursorShown && !m_bPopupWantsMouse; }
	void UpdateMouseVisibility() override;
	void SetCursorVisible(bool bVisible) override { m_bCursorShown = bVisible; }

	void PlaySound(const char *pszFileName) override;

	void SetHtmlWindowCreationFlag(bool bFlag) override { m_bHtmlCreationFlag = bFlag; }
	IQGuiHtmlWindow *CreateHtmlWindow(IQGuiHtmlEvents *pEvents, HPanel panel) override;
	void PaintHtmlWindow(IQGuiHtmlWindow *pWindow) override;
	void DeleteHtmlWindow(IQGuiHtmlWindow *pWindow) override;

	void BeginPanelInWorld(unsigned int nPanel, const Matrix4x4 &panelToWorld, int nPixelsWide, int nPixelsHigh,
						   float flWorldWidth, float flWorldHeight) override;
	void EndPanelInWorld() override;

	const CSurfacePopups &Popups() const { return m_Popups; }

private:
	// What BeginPanelPaint replaced, put back by EndPanelPaint.
	struct PaintFrame_t
	{
		HPanel m_hPanel;
		int m_nOriginX;
		int m_nOriginY;
		SurfaceClip_t m_Clip;
	};

	// Where shapes go outside any panel's painting: screen (or world panel) pixels, uncut.
	void ResetTarget();

	CSurfacePaint m_Paint;
	CSurfaceFonts m_Fonts;
	CSurfaceTextures m_Textures;
	CSurfacePopups m_Popups;
	std::vector<PaintFrame_t> m_PaintStack;
	std::vector<std::unique_ptr<CSurfaceHtmlWindow>> m_HtmlWindows;
	HPanel m_hEmbedded = 0;
	// The panel drawn in the world while BeginPanelInWorld holds.
	HPanel m_hWorldPanel = 0;
	HTextureId m_hTexture = NO_TEXTURE_ID;
	HFont m_hTextFont = 0;
	int m_nTextX = 0;
	int m_nTextY = 0;
	CursorCode_t m_eCursor = CURSOR_ARROW;
	bool m_bCursorShown = false;
	bool m_bPopupWantsMouse = false;
	bool m_bHtmlCreationFlag = false;
};

// The one surface; GuiSurface() and GuiMatSystemSurface() are the same object.
CGuiSurface &GuiSurfaceObject();
