/*
 * Shows a single image across a panel, tinted with the panel's own colour. The image is either
 * made here from a material name or lent through SetImage, and m_bOwnsImage decides which of the
 * two ReleaseImage may delete. ApplySettings and Init are two separate ways to fill the panel from
 * key values; Paint pushes the colour into the image and draws it.
 */
#include "cl_dll/hud/widgets/bitmappanel.h"

#include "cl_dll/hud/panelkeyvalueparse.h"
#include "cl_dll/hud/widgets/bitmapimage.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"
#include "qstdlib/strtools.h"

#include <cstdio>

CBitmapPanel::CBitmapPanel() : qgui::Panel(nullptr, "CBitmapPanel")
{
	ConstructBitmapPanel();
}

CBitmapPanel::CBitmapPanel(qgui::Panel *pParent, const char *pszName) : qgui::Panel(pParent, pszName)
{
	ConstructBitmapPanel();
}

void CBitmapPanel::ConstructBitmapPanel()
{
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CBitmapPanel", "qgui::Panel");
		qgui::RegisterPanelAnimationMap("CBitmapPanel", "qgui::Panel");
		return true;
	}();
	(void)s_bRegistered;
	SetPaintBackgroundEnabled(false);
}

CBitmapPanel::~CBitmapPanel()
{
	ReleaseImage();
}

qgui::PanelMessageMap *CBitmapPanel::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CBitmapPanel");
	return s_pMap;
}

qgui::PanelAnimationMap *CBitmapPanel::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CBitmapPanel");
	return s_pMap;
}

void CBitmapPanel::ReleaseImage()
{
	// A lent image is neither deleted nor forgotten here, so ApplySettings leaves it showing.
	if (!m_bOwnsImage)
		return;
	delete m_pImage;
	m_pImage = nullptr;
}

void CBitmapPanel::MakeOwnImage(const char *pszMaterial)
{
	// Deletes the previous image if it was the panel's own; a lent one is merely replaced, and
	// ownership starts again with the new image.
	ReleaseImage();
	m_pImage = new BitmapImage(GetPanelHandle(), pszMaterial);
	m_bOwnsImage = true;
}

void CBitmapPanel::ApplySettings(KeyValues *pInResourceData)
{
	qgui::Panel::ApplySettings(pInResourceData);
	ReleaseImage();
	m_r = m_g = m_b = m_a = 255;
	const char *pszColor = pInResourceData ? pInResourceData->GetString("color", "255 255 255 255") : "";
	int r, g, b, a;
	// Scanned into locals so that a partial match changes nothing: "255 0 0" yields three values,
	// so the colour stays white and the warning is printed. A missing key takes the default text
	// and does not warn.
	if (pszColor && std::sscanf(pszColor, "%i %i %i %i", &r, &g, &b, &a) == 4)
	{
		m_r = r;
		m_g = g;
		m_b = b;
		m_a = a;
	}
	else
	{
		Warning("Couldn't scan four color values from %s\n", pszColor ? pszColor : "");
	}
	m_szMouseOverText[0] = '\0';
	const char *pszMaterial = pInResourceData ? pInResourceData->GetString("material", "") : "";
	// The flag is also true when there is no image yet; it is false only while a lent image is
	// shown, which the settings must not replace.
	if (pszMaterial && *pszMaterial && m_bOwnsImage)
		MakeOwnImage(pszMaterial);
}

bool CBitmapPanel::Init(KeyValues *pValues)
{
	if (!ParseRGBA(pValues, "color", m_r, m_g, m_b, m_a))
		return false;
	int x, y, w, h;
	if (!ParseRect(pValues, "position", x, y, w, h))
		return false;
	SetBounds(x, y, w, h);
	Q_strncpy(m_szMouseOverText, pValues ? pValues->GetString("mousehint", "") : "", MOUSE_HINT_SIZE);
	const char *pszMaterial = pValues ? pValues->GetString("material", "") : "";
	if (pszMaterial && *pszMaterial)
		MakeOwnImage(pszMaterial);
	return true;
}

void CBitmapPanel::SetImage(BitmapImage *pImage)
{
	ReleaseImage();
	m_pImage = pImage;
	// Null hands ownership back to the panel, so the next ApplySettings may make an image again.
	m_bOwnsImage = pImage == nullptr;
	if (!pImage)
		return;
	const Color clr = pImage->GetColor();
	m_r = clr.r();
	m_g = clr.g();
	m_b = clr.b();
	m_a = clr.a();
}

void CBitmapPanel::Paint()
{
	if (!m_pImage)
		return;
	// Set at each paint because the panel's colour rules: a colour given to a lent image after
	// SetImage is overwritten here.
	m_pImage->SetColor(Color(m_r, m_g, m_b, m_a));
	m_pImage->PaintImage(GetPanelHandle(), 0.0f, 1.0f);
}

void CBitmapPanel::PaintBackground()
{
}
