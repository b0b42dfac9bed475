// CBenchForwardingSurface: a UI surface that hands every call on to another
// one, for benchmarks that watch or count some of the calls on the way and
// override only those.
#pragma once

#include "interfaces/iqguisurface.h"

#include <cstddef>

namespace benchforwardingsurface
{
// Each override makes the same call on the target with the same arguments and gives back its
// result unchanged. Nothing is cached, checked or reordered on the way, so the reference to the
// target is the only state, and drawing colour, text position, textures and fonts stay the
// target's business. A derived class sees just the calls made through the wrapper; those the
// target makes on itself do not come back here. Since each method forwards on its own, overriding
// one leaves the others as they are.
class CBenchForwardingSurface : public IQGuiSurface
{
public:
	// Keeps a reference without taking ownership, so the target must outlive the wrapper.
	explicit CBenchForwardingSurface(IQGuiSurface &target) : m_Target(target) {}
	// Deleting the copy also leaves the class without a move, so a derived class's counts stay in
	// one object, at the address its users were given.
	CBenchForwardingSurface(const CBenchForwardingSurface &) = delete;
	CBenchForwardingSurface &operator=(const CBenchForwardingSurface &) = delete;

	// The caller's own variables go on by reference, so what the target writes reaches the caller
	// directly.
	void GetScreenSize(int &wide, int &tall) override { m_Target.GetScreenSize(wide, tall); }
	HPanel GetRootPanel() override { return m_Target.GetRootPanel(); }
	HPanel GetEmbeddedPanel() override { return m_Target.GetEmbeddedPanel(); }
	void SetEmbeddedPanel(HPanel panel) override { m_Target.SetEmbeddedPanel(panel); }
	void GetWorkspaceBounds(int &x, int &y, int &wide, int &tall) override
	{
		m_Target.GetWorkspaceBounds(x, y, wide, tall);
	}
	void GetProportionalBase(int &wide, int &tall) override { m_Target.GetProportionalBase(wide, tall); }
	bool SupportsFeature(SurfaceFeature_t feature) override { return m_Target.SupportsFeature(feature); }

	// The begin, end and finish calls are passed on singly, with no pairing kept here. An override
	// that drops one of them leaves the target with an incomplete sequence.
	void BeginPanelPaint(HPanel panel, bool bUseInsets) override { m_Target.BeginPanelPaint(panel, bUseInsets); }
	void EndPanelPaint(HPanel panel) override { m_Target.EndPanelPaint(panel); }
	void FinishPanelPaint(HPanel panel) override { m_Target.FinishPanelPaint(panel); }
	float GetAlphaMultiplier() override { return m_Target.GetAlphaMultiplier(); }
	void SetAlphaMultiplier(float flAlpha) override { m_Target.SetAlphaMultiplier(flAlpha); }
	bool ShouldPaintChild(HPanel child) override { return m_Target.ShouldPaintChild(child); }
	void Invalidate(HPanel panel) override { m_Target.Invalidate(panel); }
	void PrepareTree(HPanel panel, bool bForceApplySchemeSettings) override
	{
		m_Target.PrepareTree(panel, bForceApplySchemeSettings);
	}

	// The two overloads forward separately and neither goes through the other. With one call of
	// each, a derived class that overrides just this one counts one while the target receives two.
	void DrawSetColor(int r, int g, int b, int a) override { m_Target.DrawSetColor(r, g, b, a); }
	void DrawSetColor(Color color) override { m_Target.DrawSetColor(color); }
	void DrawFilledRect(int x0, int y0, int x1, int y1) override { m_Target.DrawFilledRect(x0, y0, x1, y1); }
	void DrawOutlinedRect(int x0, int y0, int x1, int y1) override { m_Target.DrawOutlinedRect(x0, y0, x1, y1); }
	void DrawLine(int x0, int y0, int x1, int y1) override { m_Target.DrawLine(x0, y0, x1, y1); }
	// The pointers and the count go on unread, so a null array or a count of zero is left to the
	// target to handle.
	void DrawPolyLine(const int *px, const int *py, int nPoints) override { m_Target.DrawPolyLine(px, py, nPoints); }

	void DrawSetTexture(HTextureId id) override { m_Target.DrawSetTexture(id); }
	void DrawTexturedRect(int x0, int y0, int x1, int y1) override { m_Target.DrawTexturedRect(x0, y0, x1, y1); }
	void DrawTexturedSubRect(int x0, int y0, int x1, int y1, float s0, float t0, float s1, float t1) override
	{
		m_Target.DrawTexturedSubRect(x0, y0, x1, y1, s0, t0, s1, t1);
	}
	void DrawTexturedPolygon(int nVertices, const QGuiVertex_t *pVertices) override
	{
		m_Target.DrawTexturedPolygon(nVertices, pVertices);
	}
	// Ids come from the target and are not translated, so the same id works through the wrapper
	// and on the target directly.
	HTextureId NewTextureId(bool bProcedural) override { return m_Target.NewTextureId(bProcedural); }
	void SetTextureFile(HTextureId id, const char *pszFileName, bool bHardwareFilter, bool bForceReload) override
	{
		m_Target.SetTextureFile(id, pszFileName, bHardwareFilter, bForceReload);
	}
	void SetTextureRGBA(HTextureId id, const unsigned char *pRGBA, int wide, int tall) override
	{
		m_Target.SetTextureRGBA(id, pRGBA, wide, tall);
	}
	HTextureId GetTextureIdByFile(const char *pszFileName) override { return m_Target.GetTextureIdByFile(pszFileName); }
	bool GetTextureFile(HTextureId id, char *pszBuffer, std::size_t nBufferSize) override
	{
		return m_Target.GetTextureFile(id, pszBuffer, nBufferSize);
	}
	void GetTextureSize(HTextureId id, int &wide, int &tall) override { m_Target.GetTextureSize(id, wide, tall); }

	HFont CreateFont() override { return m_Target.CreateFont(); }
	bool SetFontGlyphSet(HFont font, const char *pszFaceName, int nTall, int nWeight, int nBlur, int nScanLines,
						 int nFlags) override
	{
		return m_Target.SetFontGlyphSet(font, pszFaceName, nTall, nWeight, nBlur, nScanLines, nFlags);
	}
	int GetFontTall(HFont font) override { return m_Target.GetFontTall(font); }
	int GetFontAscent(HFont font, wchar_t ch) override { return m_Target.GetFontAscent(font, ch); }
	bool IsFontAdditive(HFont font) override { return m_Target.IsFontAdditive(font); }
	void GetCharABCwide(HFont font, int ch, int &a, int &b, int &c) override
	{
		m_Target.GetCharABCwide(font, ch, a, b, c);
	}
	int GetCharacterWidth(HFont font, int ch) override { return m_Target.GetCharacterWidth(font, ch); }
	void GetTextSize(HFont font, const wchar_t *pszText, int &wide, int &tall) override
	{
		m_Target.GetTextSize(font, pszText, wide, tall);
	}

	void DrawSetTextFont(HFont font) override { m_Target.DrawSetTextFont(font); }
	// As with DrawSetColor, watching text colours takes an override of both overloads.
	void DrawSetTextColor(int r, int g, int b, int a) override { m_Target.DrawSetTextColor(r, g, b, a); }
	void DrawSetTextColor(Color color) override { m_Target.DrawSetTextColor(color); }
	void DrawSetTextPos(int x, int y) override { m_Target.DrawSetTextPos(x, y); }
	void DrawGetTextPos(int &x, int &y) override { m_Target.DrawGetTextPos(x, y); }
	// Text is not split up here: a string of five characters is one DrawPrintText on the target
	// and no DrawUnicodeChar through the wrapper. A count of characters has to add nLength here
	// and one for each DrawUnicodeChar.
	void DrawPrintText(const wchar_t *pszText, int nLength, FontDrawType_t drawType) override
	{
		m_Target.DrawPrintText(pszText, nLength, drawType);
	}
	void DrawUnicodeChar(wchar_t ch, FontDrawType_t drawType) override { m_Target.DrawUnicodeChar(ch, drawType); }
	bool GetCharacterQuad(wchar_t ch, CharacterQuad_t &quad) override { return m_Target.GetCharacterQuad(ch, quad); }
	void DrawCharacterQuad(const CharacterQuad_t &quad) override { m_Target.DrawCharacterQuad(quad); }

	// Five bools in a row convert silently if swapped, so their order must match the interface's.
	void MakePopup(HPanel panel, bool bMinimised, bool bShowTaskbarIcon, bool bDisabled, bool bMouseInput,
				   bool bKeyboardInput) override
	{
		m_Target.MakePopup(panel, bMinimised, bShowTaskbarIcon, bDisabled, bMouseInput, bKeyboardInput);
	}
	void BringToFront(HPanel panel) override { m_Target.BringToFront(panel); }
	void MovePopupToBack(HPanel panel) override { m_Target.MovePopupToBack(panel); }
	void SetTitle(HPanel panel, const wchar_t *pszTitle) override { m_Target.SetTitle(panel, pszTitle); }
	void SetMinimized(HPanel panel, bool bState) override { m_Target.SetMinimized(panel, bState); }
	bool IsMinimized(HPanel panel) override { return m_Target.IsMinimized(panel); }
	void FlashWindow(HPanel panel, bool bState) override { m_Target.FlashWindow(panel, bState); }

	void SetCursor(CursorCode_t cursor) override { m_Target.SetCursor(cursor); }
	bool IsCursorVisible() override { return m_Target.IsCursorVisible(); }
	bool IsCursorLocked() override { return m_Target.IsCursorLocked(); }
	void UpdateMouseVisibility() override { m_Target.UpdateMouseVisibility(); }

	void PlaySound(const char *pszFileName) override { m_Target.PlaySound(pszFileName); }

	void SetHtmlWindowCreationFlag(bool bFlag) override { m_Target.SetHtmlWindowCreationFlag(bFlag); }
	// The window is handed back as the target made it, and pEvents goes straight to the target, so
	// event callbacks do not pass through here. The wrapper keeps no record of windows and deletes
	// none when it is destroyed.
	IQGuiHtmlWindow *CreateHtmlWindow(IQGuiHtmlEvents *pEvents, HPanel panel) override
	{
		return m_Target.CreateHtmlWindow(pEvents, panel);
	}
	void PaintHtmlWindow(IQGuiHtmlWindow *pWindow) override { m_Target.PaintHtmlWindow(pWindow); }
	void DeleteHtmlWindow(IQGuiHtmlWindow *pWindow) override { m_Target.DeleteHtmlWindow(pWindow); }

private:
	// Bound once and never reseated. It is private, so an override in a derived class passes its
	// call on with the qualified base method, such as CBenchForwardingSurface::DrawLine; the
	// unqualified name would call the override again without end.
	IQGuiSurface &m_Target;
};
} // namespace benchforwardingsurface
