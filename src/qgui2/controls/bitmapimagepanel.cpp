/*
 * Shows one named picture inside a panel and saves its settings as key values. A picture name from
 * the constructor, SetImage or ApplySettings goes to TextureImage::FindOrLoad, and the image it
 * gives back is kept but not deleted here. ComputeImagePosition turns the panel size, the
 * proportions flag and the alignment number into a rectangle that both PaintBackground and
 * PaintBorder use, so picture and border stay together. The tint takes two steps: ApplySettings
 * stores the colour's name, and ApplySchemeSettings looks the colour up.
 */
#include "qgui2/controls/bitmapimagepanel.h"

#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/iimage.h"
#include "qgui2/controls/textureimage.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace qgui
{
namespace bitmapimagepanelimpl
{
// The "imageAlignment" names, by alignment number.
constexpr const char *BITMAP_ALIGNMENT_NAMES[] = {
	"north-west", "north", "north-east", "west", "center", "east", "south-west", "south", "south-east",
};
// Follows the table, so a name added there also widens the range checks and the name search.
constexpr int BITMAP_ALIGNMENT_COUNT = static_cast<int>(std::size(BITMAP_ALIGNMENT_NAMES));
// The index of "center" in the table, which has to move with it if the order changes.
constexpr int BITMAP_ALIGNMENT_CENTER = 4;
constexpr std::size_t BITMAP_DESCRIPTION_SIZE = 1024;

// The text must not be null. The caller owns the copy and releases it with FreeBitmapPanelString.
char *CopyBitmapPanelString(const char *pszText)
{
	const std::size_t nLength = std::strlen(pszText);
	char *pszCopy = new char[nLength + 1];
	std::memcpy(pszCopy, pszText, nLength + 1);
	return pszCopy;
}

// Takes the pointer by reference and nulls it, so a second call deletes nothing.
void FreeBitmapPanelString(char *&pszText)
{
	delete[] pszText;
	pszText = nullptr;
}
} // namespace bitmapimagepanelimpl

CBitmapImagePanel::CBitmapImagePanel(Panel *pParent, const char *pszName, const char *pszImageName)
	: Panel(pParent, pszName)
{
	SetBounds(0, 0, 100, 100);
	if (pszImageName && pszImageName[0])
	{
		m_pImage = TextureImage::FindOrLoad(pszImageName, false);
		m_pszImageName = bitmapimagepanelimpl::CopyBitmapPanelString(pszImageName);
	}
}

CBitmapImagePanel::~CBitmapImagePanel()
{
	bitmapimagepanelimpl::FreeBitmapPanelString(m_pszImageName);
	bitmapimagepanelimpl::FreeBitmapPanelString(m_pszTintColorName);
}

void CBitmapImagePanel::SetImage(const char *pszImageName, bool bHardwareFiltered)
{
	m_bFiltered = bHardwareFiltered;
	bitmapimagepanelimpl::FreeBitmapPanelString(m_pszImageName);
	if (pszImageName && pszImageName[0])
	{
		m_pszImageName = bitmapimagepanelimpl::CopyBitmapPanelString(pszImageName);
		m_pImage = TextureImage::FindOrLoad(pszImageName, bHardwareFiltered);
	}
	else
	{
		m_pImage = nullptr;
	}
	Repaint();
}

void CBitmapImagePanel::SetContentAlignment(int alignment)
{
	m_nAlignment = alignment;
	Repaint();
}

// Example: a 50x50 picture in a 200x100 panel with proportions kept has scales 4 and 2, so it
// becomes 100x100. Alignment 5 ("east") then gives column 2 and row 1: x = 200 - 100 = 100, y =
// (100 - 100) / 2 = 0.
void CBitmapImagePanel::ComputeImagePosition(int &x, int &y, int &w, int &h)
{
	x = y = w = h = 0;
	if (!m_pImage)
		return;

	const int panelWide = GetWide();
	const int panelTall = GetTall();
	w = panelWide;
	h = panelTall;
	if (m_bPreserveAspectRatio)
	{
		int imageWide, imageTall;
		m_pImage->GetContentSize(imageWide, imageTall);
		// An empty panel or picture keeps the stretched size, which also avoids dividing by zero.
		if (panelWide > 0 && panelTall > 0 && imageWide > 0 && imageTall > 0)
		{
			const float flScaleX = static_cast<float>(panelWide) / static_cast<float>(imageWide);
			const float flScaleY = static_cast<float>(panelTall) / static_cast<float>(imageTall);
			// The smaller scale fits both directions; the larger one would push the picture past a
			// panel edge.
			const float flScale = flScaleX < flScaleY ? flScaleX : flScaleY;
			w = static_cast<int>(static_cast<float>(imageWide) * flScale);
			h = static_cast<int>(static_cast<float>(imageTall) * flScale);
		}
	}

	// SetContentAlignment stores any number; one outside the table leaves the picture at the top
	// left.
	if (m_nAlignment < 0 || m_nAlignment >= bitmapimagepanelimpl::BITMAP_ALIGNMENT_COUNT)
		return;
	// The names run row by row, three to a row, so the remainder is the column and the quotient
	// below is the row.
	switch (m_nAlignment % 3)
	{
	case 1:
		x = (panelWide - w) / 2;
		break;
	case 2:
		x = panelWide - w;
		break;
	default:
		break;
	}
	switch (m_nAlignment / 3)
	{
	case 1:
		y = (panelTall - h) / 2;
		break;
	case 2:
		y = panelTall - h;
		break;
	default:
		break;
	}
}

void CBitmapImagePanel::PaintBackground()
{
	if (!m_pImage)
		return;
	int x, y, w, h;
	ComputeImagePosition(x, y, w, h);
	// Place, size and colour are set again on each paint, so a resized panel or new tint needs no
	// other update.
	m_pImage->SetPos(x, y);
	m_pImage->SetSize(w, h);
	m_pImage->SetColor(m_TintColor);
	surface()->DrawSetColor(m_TintColor);
	m_pImage->Paint();
}

void CBitmapImagePanel::PaintBorder()
{
	IQGuiBorder *pBorder = GetBorder();
	if (!pBorder)
		return;
	int x, y, w, h;
	ComputeImagePosition(x, y, w, h);
	// The border takes two corners, not a corner and a size.
	pBorder->Paint(x, y, x + w, y + h);
}

void CBitmapImagePanel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Panel::ApplySchemeSettings(pScheme);
	if (m_pszTintColorName && pScheme)
		m_TintColor = pScheme->GetColor(m_pszTintColorName, m_TintColor);
}

void CBitmapImagePanel::ApplySettings(KeyValues *pInResourceData)
{
	if (!pInResourceData)
		return;
	bitmapimagepanelimpl::FreeBitmapPanelString(m_pszImageName);
	bitmapimagepanelimpl::FreeBitmapPanelString(m_pszTintColorName);

	const char *pszImage = pInResourceData->GetString("image", "");
	if (pszImage[0])
		SetImage(pszImage, true);

	const char *pszTint = pInResourceData->GetString("imagecolor", "");
	if (pszTint[0])
	{
		// Only the name is kept here; the colour needs a scheme, which ApplySchemeSettings
		// receives.
		m_pszTintColorName = bitmapimagepanelimpl::CopyBitmapPanelString(pszTint);
		InvalidateLayout(false, true);
	}

	const char *pszAlignment = pInResourceData->GetString("imageAlignment", "");
	// Letter case is ignored. A missing or unknown name matches nothing and leaves the alignment
	// as it was.
	for (int i = 0; i < bitmapimagepanelimpl::BITMAP_ALIGNMENT_COUNT; ++i)
	{
		if (Q_stricmp(pszAlignment, bitmapimagepanelimpl::BITMAP_ALIGNMENT_NAMES[i]) == 0)
		{
			m_nAlignment = i;
			break;
		}
	}

	// Read as text first to tell a missing key from a 0: without the key the flag keeps its value.
	const char *pszPreserve = pInResourceData->GetString("preserveAspectRatio", "");
	if (pszPreserve[0])
		m_bPreserveAspectRatio = pInResourceData->GetInt("preserveAspectRatio", 0) != 0;
	const char *pszFiltered = pInResourceData->GetString("filtered", "");
	if (pszFiltered[0])
		m_bFiltered = pInResourceData->GetInt("filtered", 0) != 0;

	Panel::ApplySettings(pInResourceData);
}

void CBitmapImagePanel::GetSettings(KeyValues *pOutResourceData)
{
	Panel::GetSettings(pOutResourceData);
	if (m_pszImageName)
		pOutResourceData->SetString("image", m_pszImageName);
	if (m_pszTintColorName)
		pOutResourceData->SetString("imagecolor", m_pszTintColorName);
	// Keeps the table index in range; any other number is saved as "center".
	const bool bKnownAlignment = m_nAlignment >= 0 && m_nAlignment < bitmapimagepanelimpl::BITMAP_ALIGNMENT_COUNT;
	pOutResourceData->SetString(
		"imageAlignment",
		bitmapimagepanelimpl::BITMAP_ALIGNMENT_NAMES[bKnownAlignment ? m_nAlignment
																	 : bitmapimagepanelimpl::BITMAP_ALIGNMENT_CENTER]);
	pOutResourceData->SetInt("preserveAspectRatio", m_bPreserveAspectRatio ? 1 : 0);
	pOutResourceData->SetInt("filtered", m_bFiltered ? 1 : 0);
}

const char *CBitmapImagePanel::GetDescription()
{
	// One static buffer serves all panels of this class, so the next call overwrites the text.
	// Longer text is cut to fit.
	static char s_szDescription[bitmapimagepanelimpl::BITMAP_DESCRIPTION_SIZE];
	std::snprintf(s_szDescription, sizeof(s_szDescription),
				  "%s, string image, string imagecolor, alignment imageAlignment, int preserveAspectRatio, "
				  "int filtered",
				  Panel::GetDescription());
	return s_szDescription;
}
} // namespace qgui
