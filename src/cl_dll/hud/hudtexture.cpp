/*
 * Turns an icon record into surface draw calls. Precache has to run first: it fills in either the
 * font and size of a glyph or the texture id and normalised coordinates of a file rectangle, and
 * the draw methods read those fields without resolving anything themselves. A texture record
 * without an id or coordinates draws nothing. The surface is fetched anew on each call, and a null
 * one ends the work quietly.
 */
#include "cl_dll/hud/hudtexture.h"

#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/boundinterfaces.h"

#include <algorithm>
#include <iterator>

namespace
{
// Glyph records take their fonts from this scheme.
constexpr const char *HUD_GLYPH_SCHEME = "ClientScheme";

IQGuiScheme *HudGlyphScheme()
{
	IQGuiSchemeManager *pSchemes = qgui::scheme();
	return pSchemes ? pSchemes->GetIScheme(pSchemes->GetScheme(HUD_GLYPH_SCHEME)) : nullptr;
}
} // namespace

CHudTexture::CHudTexture() : m_szName{}, m_szFile{}
{
}

void CHudTexture::Precache()
{
	if (m_bGlyph)
	{
		ResolveGlyph();
		return;
	}
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	// The id is stored first because the binding uses it for both the file and the size query.
	m_nTextureId = pSurface->NewTextureId(false);
	BindTextureFile();
}

void CHudTexture::ResolveGlyph()
{
	IQGuiSurface *pSurface = qgui::surface();
	IQGuiScheme *pScheme = HudGlyphScheme();
	if (!pSurface || !pScheme)
		return;
	m_hFont = pScheme->GetFont(m_szFile, true);
	m_nLeft = 0;
	m_nTop = 0;
	// Going through unsigned char keeps characters above 127 positive: a stored -23 is measured as
	// 233, the same character the draw methods print.
	m_nRight = pSurface->GetCharacterWidth(m_hFont, static_cast<unsigned char>(m_chCharacter));
	m_nBottom = pSurface->GetFontTall(m_hFont);
}

void CHudTexture::BindTextureFile()
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	pSurface->SetTextureFile(m_nTextureId, m_szFile, false, false);
	int nWide = 0;
	int nTall = 0;
	pSurface->GetTextureSize(m_nTextureId, nWide, nTall);
	// A texture the surface reports as 0 wide or tall gets no coordinates: there is nothing to divide by, and the
	// record draws nothing rather than some other part of the screen's textures.
	m_bHasTexCoords = nWide > 0 && nTall > 0;
	if (!m_bHasTexCoords)
	{
		std::fill(std::begin(m_flTexCoords), std::end(m_flTexCoords), 0.0f);
		return;
	}
	// Half a texel in on every side, so that filtering never reaches the neighbouring picture.
	const float flWide = static_cast<float>(nWide);
	const float flTall = static_cast<float>(nTall);
	// A rectangle from 32 to 64 in a texture 128 wide gives s from 32.5 / 128 = 0.254 to 63.5 /
	// 128 = 0.496.
	m_flTexCoords[0] = (static_cast<float>(m_nLeft) + 0.5f) / flWide;
	m_flTexCoords[1] = (static_cast<float>(m_nTop) + 0.5f) / flTall;
	m_flTexCoords[2] = (static_cast<float>(m_nRight) - 0.5f) / flWide;
	m_flTexCoords[3] = (static_cast<float>(m_nBottom) - 0.5f) / flTall;
}

void CHudTexture::DrawSelf(int x, int y, const Color &clr) const
{
	DrawSelf(x, y, Width(), Height(), clr);
}

void CHudTexture::DrawSelf(int x, int y, int nWide, int nTall, const Color &clr) const
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	if (m_bGlyph)
	{
		pSurface->DrawSetTextFont(m_hFont);
		pSurface->DrawSetTextColor(clr);
		pSurface->DrawSetTextPos(x, y);
		pSurface->DrawUnicodeChar(static_cast<unsigned char>(m_chCharacter));
		return;
	}
	if (m_nTextureId == -1 || !m_bHasTexCoords)
		return;
	pSurface->DrawSetTexture(m_nTextureId);
	pSurface->DrawSetColor(clr);
	pSurface->DrawTexturedSubRect(x, y, HudClampedSum(x, nWide), HudClampedSum(y, nTall), m_flTexCoords[0],
								  m_flTexCoords[1], m_flTexCoords[2], m_flTexCoords[3]);
}

void CHudTexture::DrawSelfCropped(int x, int y, int nCropX, int nCropY, int nCropWide, int nCropTall,
								  const Color &clr) const
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	if (m_bGlyph)
	{
		const int nFontTall = pSurface->GetFontTall(m_hFont);
		pSurface->DrawSetTextFont(m_hFont);
		pSurface->DrawSetTextColor(clr);
		// Crop y lifts the pen, so that the part kept below a top cut lands at y.
		pSurface->DrawSetTextPos(x, HudClampedSum(y, -static_cast<long long>(nCropY)));
		CharacterQuad_t quad;
		if (!pSurface->GetCharacterQuad(static_cast<unsigned char>(m_chCharacter), quad))
			return;
		QGuiVertex_t &top = quad.m_Corners[0];
		QGuiVertex_t &bottom = quad.m_Corners[1];
		// The part of the glyph's height the crop removes, as a fraction of the font's height.
		const float flRatio = nFontTall > 0 ? (static_cast<float>(nFontTall) - static_cast<float>(nCropTall)) /
												  static_cast<float>(nFontTall)
											: 0.0f;
		// Position and texture coordinate move by the same fraction, so the glyph is cut rather
		// than squashed.
		const float flHeight = bottom.m_flPosition[1] - top.m_flPosition[1];
		const float flTexHeight = bottom.m_flTexCoord[1] - top.m_flTexCoord[1];
		// With a font 40 tall, crop y 10 and crop height 30, the fraction is 10 / 40 = 0.25: a
		// quad as tall as the font starts at y - 10 and has its top brought down 10, back to y.
		// Here crop y only picks which end is cut; crop height sets how much.
		if (nCropY != 0)
		{
			// The top is cut away: the top corner moves down.
			top.m_flPosition[1] += flRatio * flHeight;
			top.m_flTexCoord[1] += flRatio * flTexHeight;
		}
		else if (nCropTall != nFontTall)
		{
			// Only the top part stays: the bottom corner moves up.
			bottom.m_flPosition[1] -= flRatio * flHeight;
			bottom.m_flTexCoord[1] -= flRatio * flTexHeight;
		}
		pSurface->DrawCharacterQuad(quad);
		return;
	}
	if (m_nTextureId == -1 || !m_bHasTexCoords)
		return;
	const float flWide = static_cast<float>(Width());
	const float flTall = static_cast<float>(Height());
	if (flWide <= 0.0f || flTall <= 0.0f)
		return;
	const float flSpanS = m_flTexCoords[2] - m_flTexCoords[0];
	const float flSpanT = m_flTexCoords[3] - m_flTexCoords[1];
	// The crop is taken as a share of the record's size: in a record 64 wide, crop x 16 and width
	// 32 span s from a quarter to three quarters of the way across.
	const float s0 = m_flTexCoords[0] + static_cast<float>(nCropX) / flWide * flSpanS;
	const float t0 = m_flTexCoords[1] + static_cast<float>(nCropY) / flTall * flSpanT;
	const float s1 = m_flTexCoords[0] + (static_cast<float>(nCropX) + static_cast<float>(nCropWide)) / flWide * flSpanS;
	const float t1 = m_flTexCoords[1] + (static_cast<float>(nCropY) + static_cast<float>(nCropTall)) / flTall * flSpanT;
	pSurface->DrawSetTexture(m_nTextureId);
	pSurface->DrawSetColor(clr);
	pSurface->DrawTexturedSubRect(x, y, HudClampedSum(x, nCropWide), HudClampedSum(y, nCropTall), s0, t0, s1, t1);
}
