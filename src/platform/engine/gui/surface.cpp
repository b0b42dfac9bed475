/*
 * Takes the UI's painting, text, popup, sound and HTML window calls and passes them to the parts
 * that hold the state. Texture, font and text position are set by earlier calls and used by later
 * draws, so call order matters. Each BeginPanelPaint pushes the origin and clip that its
 * EndPanelPaint restores, and the two must nest. Drawing a panel in the world uses the same
 * painter and empties that stack at its start and end. One static object stands behind both
 * published interfaces.
 */
#include "engine/gui/surface.h"

#include "engine/gui/guiservices.h"
#include "engine/gui/guifiles.h"
#include "engine/gui/surfacesymbols.h"
#include "engine/gui/uisystem.h"
#include "engine/services/engineclient.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/standincalls.h"
#include "interfaces/iclientpanel.h"
#include "interfaces/iqguipanel.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr const char *GUI_SURFACE_SERVICE = QGUI_SURFACE_INTERFACE_VERSION;
constexpr int SOUND_NORMAL_PITCH = 100;

// The subtree's handles, parents before children.
void CollectSurfaceTree(IQGuiPanel &panels, HPanel panel, int nDepth, std::vector<HPanel> &tree)
{
	// Deeper than any real tree: the walk stops there.
	constexpr int MOST_PREPARED_DEPTH = 256;
	// The root has depth 0, so at most 257 levels are gathered; a handle without a client ends its
	// branch.
	if (!panels.Client(panel) || nDepth > MOST_PREPARED_DEPTH)
		return;
	tree.push_back(panel);
	for (int i = 0; i < panels.GetChildCount(panel); ++i)
		CollectSurfaceTree(panels, panels.GetChild(panel, i), nDepth + 1, tree);
}

// Parents before children; a panel freed by an earlier one's scheme or think is passed over.
void PrepareSurfaceTree(IQGuiPanel &panels, HPanel root)
{
	// The handles are gathered before any client runs, because scheme and think code may add, move
	// or free panels and upset a walk over live children. Panels added meanwhile wait for the next
	// call.
	std::vector<HPanel> tree;
	CollectSurfaceTree(panels, root, 0, tree);
	for (HPanel panel : tree)
	{
		if (qgui::IClientPanel *pClient = panels.Client(panel))
			pClient->ApplySchemeSettingsIfNeeded();
		// Looked up again because applying the scheme may have freed this very panel, which would
		// leave the first pointer dangling.
		if (qgui::IClientPanel *pClient = panels.Client(panel))
			pClient->Think();
	}
}
} // namespace

void CGuiSurface::GetScreenSize(int &wide, int &tall)
{
	EngineClient().GetScreenSize(wide, tall);
}

HPanel CGuiSurface::GetRootPanel()
{
	return GuiRootPanel();
}

HPanel CGuiSurface::GetEmbeddedPanel()
{
	return m_hEmbedded ? m_hEmbedded : GuiRootPanel();
}

void CGuiSurface::GetWorkspaceBounds(int &x, int &y, int &wide, int &tall)
{
	x = 0;
	y = 0;
	GetScreenSize(wide, tall);
}

void CGuiSurface::GetProportionalBase(int &wide, int &tall)
{
	wide = PROPORTIONAL_BASE_WIDE;
	tall = PROPORTIONAL_BASE_TALL;
}

bool CGuiSurface::SupportsFeature(SurfaceFeature_t feature)
{
	return feature == SURFACE_FEATURE_ANTIALIASED_FONTS || feature == SURFACE_FEATURE_ESCAPE_KEY;
}

void CGuiSurface::ResetTarget()
{
	constexpr int nFar = CSurfacePaint::UNBOUNDED;
	m_Paint.SetTarget(0, 0, {-nFar, -nFar, nFar, nFar});
}

void CGuiSurface::BeginPanelPaint(HPanel panel, bool bUseInsets)
{
	// Saved before SetTarget below replaces them, so that painting a child inside its parent's
	// painting can return to the parent's pixels.
	m_PaintStack.push_back({panel, m_Paint.OriginX(), m_Paint.OriginY(), m_Paint.Clip()});
	IQGuiPanel &panels = GuiPanels();
	int x = 0;
	int y = 0;
	panels.GetAbsPos(panel, x, y);
	SurfaceClip_t clip;
	panels.GetClipRect(panel, clip.m_nX0, clip.m_nY0, clip.m_nX1, clip.m_nY1);
	// Insets move the origin and leave the clip alone. With the panel at 100, 50 and insets of 4
	// left and 20 top, a shape at 0, 0 lands at 104, 70.
	if (bUseInsets)
	{
		int nLeft = 0;
		int nTop = 0;
		int nRight = 0;
		int nBottom = 0;
		panels.GetInset(panel, nLeft, nTop, nRight, nBottom);
		x += nLeft;
		y += nTop;
	}
	if (m_Paint.InWorld())
	{
		// In the world, pixels are the world panel's own.
		int nWorldX = 0;
		int nWorldY = 0;
		// Origin and clip must shift by the same amount, or shapes would be cut in the wrong
		// place. A panel at 130, 40 in a world panel at 100, 0 gets origin 30, 40.
		panels.GetAbsPos(m_hWorldPanel, nWorldX, nWorldY);
		x -= nWorldX;
		y -= nWorldY;
		clip = {clip.m_nX0 - nWorldX, clip.m_nY0 - nWorldY, clip.m_nX1 - nWorldX, clip.m_nY1 - nWorldY};
	}
	m_Paint.SetTarget(x, y, clip);
	m_Paint.SetBatching(true);
}

void CGuiSurface::EndPanelPaint(HPanel)
{
	// An end without a begin does nothing; this also happens when a world panel began or ended in
	// between and emptied the stack.
	if (m_PaintStack.empty())
		return;
	// The joined shapes are handed over while this panel's target is still set.
	m_Paint.Flush();
	// A reference into the stack, so the target must be restored before pop_back destroys the
	// frame.
	const PaintFrame_t &frame = m_PaintStack.back();
	m_Paint.SetTarget(frame.m_nOriginX, frame.m_nOriginY, frame.m_Clip);
	m_PaintStack.pop_back();
	// An outer panel still being painted keeps joining its shapes; after the last one, batching
	// goes off.
	m_Paint.SetBatching(!m_PaintStack.empty());
}

void CGuiSurface::PrepareTree(HPanel panel, bool)
{
	PrepareSurfaceTree(GuiPanels(), panel);
}

void CGuiSurface::DrawTexturedRect(int x0, int y0, int x1, int y1)
{
	DrawTexturedSubRect(x0, y0, x1, y1, 0.0f, 0.0f, 1.0f, 1.0f);
}

void CGuiSurface::DrawTexturedSubRect(int x0, int y0, int x1, int y1, float s0, float t0, float s1, float t1)
{
	// A texture id without a picture draws nothing.
	if (const std::shared_ptr<const CTextureImage> pImage = m_Textures.Image(m_hTexture))
		m_Paint.TexturedRect(pImage, x0, y0, x1, y1, s0, t0, s1, t1);
}

void CGuiSurface::DrawTexturedPolygon(int nVertices, const QGuiVertex_t *pVertices)
{
	if (const std::shared_ptr<const CTextureImage> pImage = m_Textures.Image(m_hTexture))
		m_Paint.TexturedPolygon(pImage, nVertices, pVertices);
}

void CGuiSurface::SetTextureFile(HTextureId id, const char *pszFileName, bool, bool bForceReload)
{
	m_Textures.SetFile(id, pszFileName, GuiFileSystem(), bForceReload);
}

bool CGuiSurface::GetTextureFile(HTextureId id, char *pszBuffer, std::size_t nBufferSize)
{
	std::string file;
	if (!pszBuffer || nBufferSize == 0 || !m_Textures.File(id, file))
		return false;
	// One byte is kept for the terminator, and a name cut short still counts as success:
	// "materials/a.png" in a buffer of 8 gives "materia".
	const size_t nCopied = std::min(file.size(), nBufferSize - 1);
	std::memcpy(pszBuffer, file.data(), nCopied);
	pszBuffer[nCopied] = '\0';
	return true;
}

// The length alone ends the text; a terminator inside it is not looked for. The text position
// moves along with the characters, so the next call continues the line.
void CGuiSurface::DrawPrintText(const wchar_t *pszText, int nLength, FontDrawType_t drawType)
{
	if (!pszText || nLength <= 0)
		return;
	const std::string text = SurfaceTextUtf8(pszText, nLength);
	const SurfaceFont_t *pFont = m_Fonts.Find(m_hTextFont);
	if (pFont && pFont->m_bSymbol)
	{
		// A symbol font draws polygons sized by the font's height and needs no atlas. Corners lie
		// in one flat list of x and y, so 8 floats make 4 corners.
		DrawItem_t item = m_Paint.SymbolRun(text);
		for (int i = 0; i < nLength; ++i)
		{
			if (const std::vector<SurfaceSymbolPolygon_t> *pShapes = SurfaceSymbolShapes(pszText[i]))
				for (const SurfaceSymbolPolygon_t &polygon : *pShapes)
					m_Paint.AddSymbol(item, polygon.m_flCorners.data(), static_cast<int>(polygon.m_flCorners.size() / 2),
									  m_nTextX, m_nTextY, pFont->m_nTall);
			// A character without shapes still takes up its width.
			m_nTextX += m_Fonts.CharWidth(m_hTextFont, pszText[i]);
		}
		m_Paint.Submit(std::move(item));
		return;
	}
	// An explicit draw type overrides the font; the font's own additive flag counts only for
	// FONT_DRAW_DEFAULT.
	const bool bAdditive =
		drawType == FONT_DRAW_ADDITIVE || (drawType == FONT_DRAW_DEFAULT && m_Fonts.IsAdditive(m_hTextFont));
	CGlyphAtlas *pAtlas = pFont ? pFont->m_pAtlas : nullptr;
	const int nAscent = m_Fonts.Ascent(m_hTextFont);
	DrawItem_t item = m_Paint.GlyphRun(bAdditive, text);
	item.m_Vertices.reserve(static_cast<size_t>(nLength) * 6);
	// Turns atlas pixels into texture coordinates from 0 to 1: a glyph starting at half of
	// ATLAS_SIZE gets 0.5.
	const float flScale = 1.0f / static_cast<float>(CGlyphAtlas::ATLAS_SIZE);
	for (int i = 0; pAtlas && i < nLength; ++i)
	{
		const CGlyphAtlas::Glyph_t *pGlyph = pAtlas->Glyph(static_cast<unsigned int>(pszText[i]));
		// A null glyph ends the run: what follows is neither drawn nor advanced over, while the
		// glyphs before it are still submitted.
		if (!pGlyph)
			break;
		// A glyph without width adds no vertices but still advances the text position.
		if (pGlyph->m_nWidth > 0)
		{
			const float flLeft = static_cast<float>(m_nTextX + pGlyph->m_nLeft);
			// The text position is the top of the line, the baseline lies the ascent below it, and
			// the glyph's top is measured up from there. With y 100, ascent 12 and top 9 the glyph
			// starts at 103.
			const float flTop = static_cast<float>(m_nTextY + nAscent - pGlyph->m_nTop);
			m_Paint.AddGlyph(item, {flLeft, flTop, flLeft + static_cast<float>(pGlyph->m_nWidth),
									flTop + static_cast<float>(pGlyph->m_nHeight),
									static_cast<float>(pGlyph->m_nX) * flScale, static_cast<float>(pGlyph->m_nY) * flScale,
									static_cast<float>(pGlyph->m_nX + pGlyph->m_nWidth) * flScale,
									static_cast<float>(pGlyph->m_nY + pGlyph->m_nHeight) * flScale});
		}
		m_nTextX += pGlyph->m_nAdvance;
	}
	// Sampled once every glyph is drawn, so that the picture holds them all.
	item.m_Shading.m_Textures[0].m_pImage = pAtlas ? pAtlas->Image() : nullptr;
	m_Paint.Submit(std::move(item));
}

bool CGuiSurface::GetCharacterQuad(wchar_t ch, CharacterQuad_t &quad)
{
	// Symbol fonts draw shapes, not pictures: they have no quad.
	const SurfaceFont_t *pFont = m_Fonts.Find(m_hTextFont);
	CGlyphAtlas *pAtlas = pFont && !pFont->m_bSymbol ? pFont->m_pAtlas : nullptr;
	const CGlyphAtlas::Glyph_t *pGlyph = pAtlas ? pAtlas->Glyph(static_cast<unsigned int>(ch)) : nullptr;
	// On failure neither the quad nor the text position changes.
	if (!pGlyph)
		return false;
	const float flScale = 1.0f / static_cast<float>(CGlyphAtlas::ATLAS_SIZE);
	const float flLeft = static_cast<float>(m_nTextX + pGlyph->m_nLeft);
	const float flTop = static_cast<float>(m_nTextY + m_Fonts.Ascent(m_hTextFont) - pGlyph->m_nTop);
	quad.m_wch = ch;
	// The quad carries its font, so it can be drawn later, after another text font has been set.
	quad.m_hFont = m_hTextFont;
	// Two corners describe the whole quad: 0 is the top left, 1 the bottom right.
	// DrawCharacterQuad relies on that order.
	quad.m_Corners[0].m_flPosition[0] = flLeft;
	quad.m_Corners[0].m_flPosition[1] = flTop;
	quad.m_Corners[0].m_flTexCoord[0] = static_cast<float>(pGlyph->m_nX) * flScale;
	quad.m_Corners[0].m_flTexCoord[1] = static_cast<float>(pGlyph->m_nY) * flScale;
	quad.m_Corners[1].m_flPosition[0] = flLeft + static_cast<float>(pGlyph->m_nWidth);
	quad.m_Corners[1].m_flPosition[1] = flTop + static_cast<float>(pGlyph->m_nHeight);
	quad.m_Corners[1].m_flTexCoord[0] = static_cast<float>(pGlyph->m_nX + pGlyph->m_nWidth) * flScale;
	quad.m_Corners[1].m_flTexCoord[1] = static_cast<float>(pGlyph->m_nY + pGlyph->m_nHeight) * flScale;
	// Repeated calls lay characters out along the line with the same advance as DrawPrintText.
	m_nTextX += pGlyph->m_nAdvance;
	return true;
}

void CGuiSurface::DrawCharacterQuad(const CharacterQuad_t &quad)
{
	// Uses the quad's font, not the current text font, since its texture coordinates belong to
	// that font's atlas.
	const SurfaceFont_t *pFont = m_Fonts.Find(quad.m_hFont);
	CGlyphAtlas *pAtlas = pFont && !pFont->m_bSymbol ? pFont->m_pAtlas : nullptr;
	if (!pAtlas)
		return;
	DrawItem_t item = m_Paint.GlyphRun(m_Fonts.IsAdditive(quad.m_hFont), SurfaceTextUtf8(&quad.m_wch, 1));
	const QGuiVertex_t &topLeft = quad.m_Corners[0];
	const QGuiVertex_t &bottomRight = quad.m_Corners[1];
	m_Paint.AddGlyph(item, {topLeft.m_flPosition[0], topLeft.m_flPosition[1], bottomRight.m_flPosition[0],
							bottomRight.m_flPosition[1], topLeft.m_flTexCoord[0], topLeft.m_flTexCoord[1],
							bottomRight.m_flTexCoord[0], bottomRight.m_flTexCoord[1]});
	item.m_Shading.m_Textures[0].m_pImage = pAtlas->Image();
	m_Paint.Submit(std::move(item));
}

void CGuiSurface::MakePopup(HPanel panel, bool bMinimised, bool bShowTaskbarIcon, bool bDisabled, bool bMouseInput,
							bool bKeyboardInput)
{
	IQGuiPanel &panels = GuiPanels();
	// A handle without a client is not entered as a popup.
	if (!panels.Client(panel))
		return;
	m_Popups.Make(panel, bMinimised, bShowTaskbarIcon, bDisabled);
	panels.SetPopup(panel, true);
	panels.SetMouseInputEnabled(panel, bMouseInput);
	panels.SetKeyBoardInputEnabled(panel, bKeyboardInput);
	// A popup without a parent is a window over the root panel.
	if (panels.GetParent(panel) == 0 && panel != GuiRootPanel())
		panels.SetParent(panel, GuiRootPanel());
}

void CGuiSurface::BringToFront(HPanel panel)
{
	// The popup list and the panel service each keep their own order, so both must move or they
	// would disagree.
	m_Popups.BringToFront(panel);
	GuiPanels().MoveToFront(panel);
}

void CGuiSurface::MovePopupToBack(HPanel panel)
{
	m_Popups.MoveToBack(panel);
	GuiPanels().MoveToBack(panel);
}

void CGuiSurface::UpdateMouseVisibility()
{
	m_Popups.ForgetGone();
	IQGuiPanel &panels = GuiPanels();
	// One popup that is visible, not minimised and taking the mouse is enough.
	m_bPopupWantsMouse = std::any_of(m_Popups.Popups().begin(), m_Popups.Popups().end(),
									 [&panels](const CSurfacePopups::SurfacePopup_t &popup) {
										 return !popup.m_bMinimized && panels.IsVisible(popup.m_hPanel) &&
												panels.IsMouseInputEnabled(popup.m_hPanel);
									 });
}

void CGuiSurface::PlaySound(const char *pszFileName)
{
	if (!pszFileName || !*pszFileName)
		return;
	SoundLogEntry_t entry{false, pszFileName, "", 0, 0, 1.0f, 0, 0, SOUND_NORMAL_PITCH, false, Vector(0, 0, 0), {}};
	EngineSoundServer().LogClientSound(std::move(entry));
}

IQGuiHtmlWindow *CGuiSurface::CreateHtmlWindow(IQGuiHtmlEvents *pEvents, HPanel panel)
{
	// The window of a panel that has gone has no one left to use or delete it.
	IQGuiPanel &panels = GuiPanels();
	// Windows made with panel 0 have no panel that could go, so they stay until DeleteHtmlWindow.
	std::erase_if(m_HtmlWindows, [&panels](const std::unique_ptr<CSurfaceHtmlWindow> &pOwn) {
		return pOwn->Panel() != 0 && !panels.Client(pOwn->Panel());
	});
	if (m_HtmlWindows.size() >= MAX_HTML_WINDOWS)
	{
		Warning("CreateHtmlWindow: panel %u: all %zu HTML windows are made\n", panel, MAX_HTML_WINDOWS);
		return nullptr;
	}
	StandInCalls().RecordNumbers(GUI_SURFACE_SERVICE, "CreateHtmlWindow", "panel %d flag %d", panel,
								 m_bHtmlCreationFlag ? 1 : 0);
	m_HtmlWindows.push_back(std::make_unique<CSurfaceHtmlWindow>(pEvents, panel, m_bHtmlCreationFlag));
	// The surface keeps ownership. The pointer survives growth of the vector, but ends with
	// DeleteHtmlWindow or with the first CreateHtmlWindow after its panel has gone.
	return m_HtmlWindows.back().get();
}

void CGuiSurface::PaintHtmlWindow(IQGuiHtmlWindow *pWindow)
{
	// The pointer is only compared, not followed, so one whose window is already deleted is not
	// read through.
	for (const auto &pOwn : m_HtmlWindows)
		if (pOwn.get() == pWindow)
			StandInCalls().RecordNumbers(GUI_SURFACE_SERVICE, "PaintHtmlWindow", "panel %d", pOwn->Panel());
}

void CGuiSurface::DeleteHtmlWindow(IQGuiHtmlWindow *pWindow)
{
	// Erasing the entry destroys the window; a null or unknown pointer matches nothing.
	std::erase_if(m_HtmlWindows, [pWindow](const auto &pOwn) { return pOwn.get() == pWindow; });
}

void CGuiSurface::BeginPanelInWorld(unsigned int nPanel, const Matrix4x4 &panelToWorld, int nPixelsWide,
									int nPixelsHigh, float flWorldWidth, float flWorldHeight)
{
	StandInCalls().Record(GUI_SURFACE_SERVICE, "BeginPanelInWorld");
	m_Paint.SetBatching(false);
	// BeginPanelPaint subtracts this panel's position while the world painting lasts.
	m_hWorldPanel = nPanel;
	m_Paint.BeginWorld(nPanel, panelToWorld, nPixelsWide, nPixelsHigh, flWorldWidth, flWorldHeight);
	// Saved screen origins mean nothing in the world panel's pixels. Panels open at this point are
	// not resumed: their EndPanelPaint finds an empty stack.
	m_PaintStack.clear();
	ResetTarget();
}

void CGuiSurface::EndPanelInWorld()
{
	m_Paint.SetBatching(false);
	m_Paint.EndWorld();
	m_hWorldPanel = 0;
	m_PaintStack.clear();
	// Runs after EndWorld, so that later shapes outside panels start from an unshifted, uncut
	// target.
	ResetTarget();
}

namespace
{
CGuiSurface &MakeGuiSurface()
{
	// Built at the first call, so start-up code in another source file that asks early still gets
	// a constructed surface.
	static CGuiSurface s_Surface;
	return s_Surface;
}
// Has the surface built during static initialisation at the latest, and gives the two publications
// below one object to name.
CGuiSurface &g_GuiSurface = MakeGuiSurface();
} // namespace

CGuiSurface &GuiSurfaceObject()
{
	return MakeGuiSurface();
}

IQGuiSurface &GuiSurface()
{
	return GuiSurfaceObject();
}

IMatSystemSurface &GuiMatSystemSurface()
{
	return GuiSurfaceObject();
}

// Both names lead to the same object, so a font or texture made through one interface is valid
// through the other.
PUBLISH_INTERFACE_OBJECT(CGuiSurface, IMatSystemSurface, MATSYSTEMSURFACE_INTERFACE_VERSION, g_GuiSurface);
PUBLISH_INTERFACE_OBJECT(CGuiSurface, IQGuiSurface, QGUI_SURFACE_INTERFACE_VERSION, g_GuiSurface);
