/*
 * Paints a fill colour and then an image on a panel, both set by code or from resource settings. A
 * picture's name and the image itself are kept apart: setting a name stores a copy and asks for a
 * layout, and ApplySchemeSettings later turns the name into an image. The image pointer is
 * borrowed and not deleted here, while the two name strings are owned copies.
 */
#include "qgui2/controls/imagepanel.h"

#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/iimage.h"
#include "qgui2/controls/textureimage.h"

#include <cstdio>
#include <cstring>

namespace qgui
{
namespace imagepanelimpl
{
constexpr std::size_t IMAGE_PANEL_DESCRIPTION_SIZE = 1024;

char *CopyImagePanelString(const char *pszText)
{
	const std::size_t nLength = std::strlen(pszText);
	char *pszCopy = new char[nLength + 1];
	std::memcpy(pszCopy, pszText, nLength + 1);
	return pszCopy;
}

// Takes the pointer by reference to null it, so a second call deletes null and the null tests in
// GetSettings hold.
void FreeImagePanelString(char *&pszText)
{
	delete[] pszText;
	pszText = nullptr;
}

// Null while no scheme service is bound; ApplySettings tests for that.
IQGuiScheme *ImagePanelScheme(Panel *pPanel)
{
	return scheme() ? scheme()->GetIScheme(pPanel->GetScheme()) : nullptr;
}
} // namespace imagepanelimpl

ImagePanel::ImagePanel(Panel *pParent, const char *pszName) : Panel(pParent, pszName)
{
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("ImagePanel", "Panel");
		RegisterPanelAnimationMap("ImagePanel", "Panel");
		return true;
	}();
	(void)s_bRegistered;
	// The cast picks the image overload, as a bare nullptr would fit both.
	SetImage(static_cast<IImage *>(nullptr));
}

ImagePanel::~ImagePanel()
{
	imagepanelimpl::FreeImagePanelString(m_pszImageName);
	imagepanelimpl::FreeImagePanelString(m_pszFillColorName);
}

PanelMessageMap *ImagePanel::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("ImagePanel");
	return s_pMap;
}

PanelAnimationMap *ImagePanel::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("ImagePanel");
	return s_pMap;
}

// A null name leaves none stored, and ApplySchemeSettings then keeps the current image.
void ImagePanel::SetImage(const char *pszImageName)
{
	imagepanelimpl::FreeImagePanelString(m_pszImageName);
	if (pszImageName)
		m_pszImageName = imagepanelimpl::CopyImagePanelString(pszImageName);
	InvalidateLayout(false, true);
}

void ImagePanel::SetImage(IImage *pImage)
{
	m_pImage = pImage;
	if (m_pImage)
	{
		if (m_bScaleImage)
		{
			m_pImage->SetSize(GetWide(), GetTall());
		}
		else
		{
			// OnSizeChanged resizes the image only when scaling is on, so resizing the panel here
			// does not feed back into the image.
			int wide, tall;
			m_pImage->GetSize(wide, tall);
			SetSize(wide, tall);
		}
	}
	Repaint();
}

IImage *ImagePanel::GetImage()
{
	return m_pImage;
}

void ImagePanel::SetShouldScaleImage(bool bState)
{
	m_bScaleImage = bState;
}

void ImagePanel::SetFillColor(Color color)
{
	m_FillColor = color;
}

Color ImagePanel::GetFillColor()
{
	return m_FillColor;
}

void ImagePanel::OnSizeChanged(int newWide, int newTall)
{
	if (m_bScaleImage && m_pImage)
		m_pImage->SetSize(newWide, newTall);
	Panel::OnSizeChanged(newWide, newTall);
}

void ImagePanel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Panel::ApplySchemeSettings(pScheme);
	// An image given by pointer alone has no name, so a scheme change does not replace it.
	if (m_pszImageName && m_pszImageName[0])
		SetImage(TextureImage::FindOrLoad(m_pszImageName, m_bScaleImage));
}

void ImagePanel::ApplySettings(KeyValues *pInResourceData)
{
	if (!pInResourceData)
		return;
	imagepanelimpl::FreeImagePanelString(m_pszImageName);
	imagepanelimpl::FreeImagePanelString(m_pszFillColorName);

	m_bScaleImage = pInResourceData->GetInt("scaleImage", 0) != 0;

	// Without an "image" or "fillcolor" key only the stored name is gone; the image shown and the
	// colour in use stay as they were.
	const char *pszImage = pInResourceData->GetString("image", "");
	if (pszImage[0])
		SetImage(pszImage);

	const char *pszFillColor = pInResourceData->GetString("fillcolor", "");
	if (pszFillColor[0])
	{
		m_pszFillColorName = imagepanelimpl::CopyImagePanelString(pszFillColor);
		int r = 0, g = 0, b = 0, a = 255;
		// Three numbers are enough and leave alpha at 255: "10 20 30" gives 10, 20, 30, 255. A
		// colour name matches no number and is looked up in the scheme instead, with full
		// transparency as the fallback.
		if (std::sscanf(pszFillColor, "%d %d %d %d", &r, &g, &b, &a) >= 3)
		{
			m_FillColor = Color(r, g, b, a);
		}
		else
		{
			IQGuiScheme *pScheme = imagepanelimpl::ImagePanelScheme(this);
			m_FillColor = pScheme ? pScheme->GetColor(pszFillColor, Color(0, 0, 0, 0)) : Color(0, 0, 0, 0);
		}
	}

	const char *pszBorder = pInResourceData->GetString("border", "");
	if (pszBorder[0])
	{
		IQGuiScheme *pScheme = imagepanelimpl::ImagePanelScheme(this);
		if (pScheme)
			SetBorder(pScheme->GetBorder(pszBorder));
	}

	Panel::ApplySettings(pInResourceData);
}

void ImagePanel::GetSettings(KeyValues *pOutResourceData)
{
	Panel::GetSettings(pOutResourceData);
	if (m_pszImageName)
		pOutResourceData->SetString("image", m_pszImageName);
	if (m_pszFillColorName)
		pOutResourceData->SetString("fillcolor", m_pszFillColorName);
	if (GetBorder())
		pOutResourceData->SetString("border", GetBorder()->GetName());
	pOutResourceData->SetInt("scaleImage", m_bScaleImage ? 1 : 0);
}

const char *ImagePanel::GetDescription()
{
	// One buffer serves every ImagePanel, so the text lasts only until the next call; longer
	// descriptions are cut to fit.
	static char s_szDescription[imagepanelimpl::IMAGE_PANEL_DESCRIPTION_SIZE];
	std::snprintf(s_szDescription, sizeof(s_szDescription),
				  "%s, string image, string border, string fillcolor, bool scaleImage", Panel::GetDescription());
	return s_szDescription;
}

void ImagePanel::PaintBackground()
{
	// An alpha of 0 means no fill at all.
	if (m_FillColor.a() != 0)
	{
		surface()->DrawSetColor(m_FillColor);
		surface()->DrawFilledRect(0, 0, GetWide(), GetTall());
	}
	if (m_pImage)
	{
		// Replaces the fill's draw colour, which would otherwise carry over to an image that sets
		// none itself.
		surface()->DrawSetColor(255, 255, 255, 255);
		m_pImage->SetPos(0, 0);
		m_pImage->Paint();
	}
}
} // namespace qgui
