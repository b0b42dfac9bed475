// CNullGuiSurface: a UI surface that draws nothing and knows no fonts or
// textures, for tests that replace only the calls they watch.
#pragma once

#include "interfaces/iqguisurface.h"

namespace testsupport
{
// Stands in for the UI surface with fixed answers and no fields: drawing, window and cursor calls
// have no effect, and measurements come out as zero. Handles for panels, fonts and textures are
// the empty values, so code that goes on to use them reaches further calls that ignore them.
// Setters and getters are not linked, so a fake that needs a value to be remembered has to
// override both sides.
class CNullGuiSurface : public IQGuiSurface
{
public:
	// Both sizes are written, so layout code reads a defined 0 by 0 screen; a test that needs real
	// dimensions overrides this.
	void GetScreenSize(int &wide, int &tall) override { wide = tall = 0; }
	HPanel GetRootPanel() override { return 0; }
	HPanel GetEmbeddedPanel() override { return 0; }
	void SetEmbeddedPanel(HPanel) override {}
	void GetWorkspaceBounds(int &x, int &y, int &wide, int &tall) override { x = y = wide = tall = 0; }
	void GetProportionalBase(int &wide, int &tall) override
	{
		// Unlike the screen size, the base is not zero, so a scale computed as screen over base
		// stays defined: 0 / 480 gives 0, where a base of 0 would divide by zero.
		wide = 640;
		tall = 480;
	}
	bool SupportsFeature(SurfaceFeature_t) override { return false; }
	void BeginPanelPaint(HPanel, bool) override {}
	void EndPanelPaint(HPanel) override {}
	void FinishPanelPaint(HPanel) override {}
	// Full opacity is reported even after SetAlphaMultiplier, so colours multiplied by it keep
	// their alpha.
	float GetAlphaMultiplier() override { return 1.0f; }
	void SetAlphaMultiplier(float) override {}
	// True lets a paint walk that asks this go on into child panels, so their paint code still
	// runs although nothing is drawn.
	bool ShouldPaintChild(HPanel) override { return true; }
	void Invalidate(HPanel) override {}
	void PrepareTree(HPanel, bool) override {}
	void DrawSetColor(int, int, int, int) override {}
	void DrawSetColor(Color) override {}
	void DrawFilledRect(int, int, int, int) override {}
	void DrawOutlinedRect(int, int, int, int) override {}
	void DrawLine(int, int, int, int) override {}
	void DrawPolyLine(const int *, const int *, int) override {}
	void DrawSetTexture(HTextureId) override {}
	void DrawTexturedRect(int, int, int, int) override {}
	void DrawTexturedSubRect(int, int, int, int, float, float, float, float) override {}
	void DrawTexturedPolygon(int, const QGuiVertex_t *) override {}
	// No id is handed out, and GetTextureIdByFile gives the same answer, so loading a file through
	// SetTextureFile never makes it findable.
	HTextureId NewTextureId(bool) override { return NO_TEXTURE_ID; }
	void SetTextureFile(HTextureId, const char *, bool, bool) override {}
	void SetTextureRGBA(HTextureId, const unsigned char *, int, int) override {}
	HTextureId GetTextureIdByFile(const char *) override { return NO_TEXTURE_ID; }
	// The name buffer is not written, not even with a terminator, so its contents mean nothing
	// after this false.
	bool GetTextureFile(HTextureId, char *, std::size_t) override { return false; }
	void GetTextureSize(HTextureId, int &wide, int &tall) override { wide = tall = 0; }
	// Each call gives the same 0 handle, so two fonts made here can't be told apart.
	HFont CreateFont() override { return 0; }
	bool SetFontGlyphSet(HFont, const char *, int, int, int, int, int) override { return false; }
	int GetFontTall(HFont) override { return 0; }
	int GetFontAscent(HFont, wchar_t) override { return 0; }
	bool IsFontAdditive(HFont) override { return false; }
	// All three parts of the advance are set to 0, which agrees with the zero width from
	// GetCharacterWidth and the zero size from GetTextSize.
	void GetCharABCwide(HFont, int, int &a, int &b, int &c) override { a = b = c = 0; }
	int GetCharacterWidth(HFont, int) override { return 0; }
	void GetTextSize(HFont, const wchar_t *, int &wide, int &tall) override { wide = tall = 0; }
	void DrawSetTextFont(HFont) override {}
	void DrawSetTextColor(int, int, int, int) override {}
	void DrawSetTextColor(Color) override {}
	void DrawSetTextPos(int, int) override {}
	// The position is 0, 0 whatever DrawSetTextPos was given.
	void DrawGetTextPos(int &x, int &y) override { x = y = 0; }
	void DrawPrintText(const wchar_t *, int, FontDrawType_t) override {}
	void DrawUnicodeChar(wchar_t, FontDrawType_t) override {}
	// The quad is left unfilled, so a caller must check the result before it reads any
	// coordinates.
	bool GetCharacterQuad(wchar_t, CharacterQuad_t &) override { return false; }
	void DrawCharacterQuad(const CharacterQuad_t &) override {}
	void MakePopup(HPanel, bool, bool, bool, bool, bool) override {}
	void BringToFront(HPanel) override {}
	void MovePopupToBack(HPanel) override {}
	void SetTitle(HPanel, const wchar_t *) override {}
	void SetMinimized(HPanel, bool) override {}
	bool IsMinimized(HPanel) override { return false; }
	void FlashWindow(HPanel, bool) override {}
	void SetCursor(CursorCode_t) override {}
	bool IsCursorVisible() override { return false; }
	bool IsCursorLocked() override { return false; }
	void UpdateMouseVisibility() override {}
	void PlaySound(const char *) override {}
	void SetHtmlWindowCreationFlag(bool) override {}
	// No window object exists, so there is nothing for PaintHtmlWindow or DeleteHtmlWindow to act
	// on.
	IQGuiHtmlWindow *CreateHtmlWindow(IQGuiHtmlEvents *, HPanel) override { return nullptr; }
	void PaintHtmlWindow(IQGuiHtmlWindow *) override {}
	void DeleteHtmlWindow(IQGuiHtmlWindow *) override {}
};
} // namespace testsupport
