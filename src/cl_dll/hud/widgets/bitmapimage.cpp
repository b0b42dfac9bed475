/*
 * Draws a material's texture through the surface, tinted and either upright or turned about its
 * centre. SetMaterial obtains the texture id and natural size, directly or by way of Init and
 * InitializeImage, which read them from key values. PaintImage does all the drawing; Paint only
 * calls it for the stored parent. Without a surface nothing is drawn.
 */
#include "cl_dll/hud/widgets/bitmapimage.h"

#include "cl_dll/hud/panelkeyvalueparse.h"
#include "cl_dll/hud/widgets/widgettexture.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/text/numberconvert.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panel.h"

#include <cmath>

namespace bitmapimagedraw
{
constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
} // namespace bitmapimagedraw

BitmapImage::BitmapImage() = default;

BitmapImage::BitmapImage(HPanel parent, const char *pszMaterialName)
{
	SetMaterial(parent, pszMaterialName);
}

BitmapImage::~BitmapImage() = default;

bool BitmapImage::SetMaterial(HPanel parent, const char *pszMaterialName)
{
	// The parent is stored before the surface check, so it is kept even when false is returned.
	m_hParent = parent;
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return false;
	// The material's shared id rather than one of its own: see WidgetTextureForFile.
	m_nTextureId = WidgetTextureForFile(pszMaterialName);
	// This overwrites any earlier SetSize, so a custom drawing size must be set after the
	// material.
	pSurface->GetTextureSize(m_nTextureId, m_nSize[0], m_nSize[1]);
	return true;
}

bool BitmapImage::Init(HPanel parent, KeyValues *pValues)
{
	// Without a material the image is left as it was, since nothing is changed before this check.
	const char *pszMaterial = pValues ? pValues->GetString("material", "") : "";
	if (!pszMaterial || !*pszMaterial)
		return false;
	Color clr;
	if (!ParseRGBA(pValues, "color", clr))
		clr.SetColor(255, 255, 255, 255);
	SetMaterial(parent, pszMaterial);
	SetColor(clr);
	return true;
}

bool BitmapImage::InitializeImage(KeyValues *pValues, const char *pszSectionName, qgui::Panel *pPanel,
								  BitmapImage *pImage)
{
	if (!pValues || !pImage)
		return false;
	// A null section name means that the block itself describes the image.
	if (pszSectionName)
	{
		pValues = pValues->FindKey(pszSectionName);
		if (!pValues)
			return false;
	}
	// With no panel the handle is 0, which makes PaintImage use the image's own drawing size.
	return pImage->Init(pPanel ? pPanel->GetPanelHandle() : 0, pValues);
}

void BitmapImage::SetColor(Color color)
{
	m_clr = color;
}

Color BitmapImage::GetColor()
{
	return m_clr;
}

void BitmapImage::SetPos(int x, int y)
{
	m_nPos[0] = x;
	m_nPos[1] = y;
}

void BitmapImage::GetSize(int &wide, int &tall)
{
	// Zeroed first so that the caller reads 0 x 0 when there is no surface. The result is the
	// texture's size, not the one given to SetSize.
	wide = tall = 0;
	if (IQGuiSurface *pSurface = qgui::surface())
		pSurface->GetTextureSize(m_nTextureId, wide, tall);
}

void BitmapImage::SetSize(int wide, int tall)
{
	m_nSize[0] = wide;
	m_nSize[1] = tall;
}

void BitmapImage::SetSubRect(bool bOn, float s0, float t0, float s1, float t1)
{
	m_bUseSubRect = bOn;
	m_flSubRect[0] = s0;
	m_flSubRect[1] = t0;
	m_flSubRect[2] = s1;
	m_flSubRect[3] = t1;
}

void BitmapImage::Paint()
{
	PaintImage(m_hParent, 0.0f, 1.0f);
}

void BitmapImage::PaintImage(HPanel panel, float flYaw, float flAlphaFactor)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	const int x = m_nPos[0];
	const int y = m_nPos[1];
	// The drawing size is only the starting value: a panel's size replaces it, while the position
	// still applies as an offset.
	int w = m_nSize[0];
	int h = m_nSize[1];
	if (panel && qgui::ipanel())
		qgui::ipanel()->GetSize(panel, w, h);

	pSurface->DrawSetTexture(m_nTextureId);
	// Only the alpha is scaled, and the fraction is dropped: 255 at a factor of 0.5 gives 127.
	pSurface->DrawSetColor(m_clr.r(), m_clr.g(), m_clr.b(), FloatToIntTruncated(m_clr.a() * flAlphaFactor));
	// Upright images take the plain rectangle calls and skip the trigonometry.
	if (flYaw == 0.0f)
	{
		if (m_bUseSubRect)
			pSurface->DrawTexturedSubRect(x, y, x + w, y + h, m_flSubRect[0], m_flSubRect[1], m_flSubRect[2],
										  m_flSubRect[3]);
		else
			pSurface->DrawTexturedRect(x, y, x + w, y + h);
		return;
	}

	// The corners of the rectangle turned against the yaw about its centre.
	const double flAngle = -flYaw * bitmapimagedraw::DEGREES_TO_RADIANS;
	const float flCos = static_cast<float>(std::cos(flAngle));
	const float flSin = static_cast<float>(std::sin(flAngle));
	const float flCenterX = x + w * 0.5f;
	const float flCenterY = y + h * 0.5f;
	const float flHalfW = w * 0.5f;
	const float flHalfH = h * 0.5f;
	// The corners are offsets from the centre, in the same order as the texture coordinates below;
	// the two lists must stay in step or the picture is twisted.
	const float corners[4][2] = {{-flHalfW, -flHalfH}, {flHalfW, -flHalfH}, {flHalfW, flHalfH}, {-flHalfW, flHalfH}};
	const float texCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
	QGuiVertex_t vertices[4];
	for (int i = 0; i < 4; ++i)
	{
		// A 100 x 40 image at (0, 0) has its centre at (50, 20). At a yaw of 90 the cosine is 0
		// and the sine -1, so the top left corner (-50, -20) lands at (30, 70), the bottom left: a
		// positive yaw turns the image anticlockwise on screen.
		vertices[i].m_flPosition[0] = flCenterX + corners[i][0] * flCos - corners[i][1] * flSin;
		vertices[i].m_flPosition[1] = flCenterY + corners[i][0] * flSin + corners[i][1] * flCos;
		vertices[i].m_flTexCoord[0] = texCoords[i][0];
		vertices[i].m_flTexCoord[1] = texCoords[i][1];
	}
	pSurface->DrawTexturedPolygon(4, vertices);
}
