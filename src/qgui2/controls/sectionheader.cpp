#include "qgui2/controls/sectionheader.h"

#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/sectionedlistpanel.h"
#include "qgui2/controls/textimage.h"

namespace qgui
{
namespace sectionheaderimpl
{
// The header's layout runs twice over the columns: the second pass places the
// titles with the sizes the first pass gave them.
constexpr int SECTION_HEADER_LAYOUT_PASSES = 2;

int SectionHeaderContentWide(IImage *pImage)
{
	int wide = 0;
	int tall = 0;
	if (pImage)
		pImage->GetContentSize(wide, tall);
	return wide;
}
} // namespace sectionheaderimpl

CSectionHeader::CSectionHeader(SectionedListPanel *pList, const char *pszName, int sectionID)
	: Label(pList, pszName, ""), m_nSectionID(sectionID), m_pList(pList)
{
	RegisterSectionHeaderMaps();
	SetPaintBackgroundEnabled(false);
}

CSectionHeader::CSectionHeader(SectionedListPanel *pList, const wchar_t *pwszName, int sectionID)
	: Label(pList, "SectionHeader", pwszName), m_nSectionID(sectionID), m_pList(pList)
{
	RegisterSectionHeaderMaps();
	SetVisible(false);
}

void CSectionHeader::RegisterSectionHeaderMaps()
{
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("CSectionHeader", "Label");
		RegisterPanelAnimationMap("CSectionHeader", "Label");
		return true;
	}();
	(void)s_bRegistered;
}

CSectionHeader::~CSectionHeader()
{
	ClearImages();
	for (TextImage *pImage : m_TitleImages)
		delete pImage;
	m_TitleImages.RemoveAll();
}

PanelMessageMap *CSectionHeader::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("CSectionHeader");
	return s_pMap;
}

PanelAnimationMap *CSectionHeader::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("CSectionHeader");
	return s_pMap;
}

void CSectionHeader::SetTitleColor(Color color)
{
	// Kept apart from the fg colour the scheme gives, so that a later scheme
	// application does not undo it; titles already made take it at once.
	m_TitleColor = color;
	m_bHasTitleColor = true;
	SetFgColor(color);
	for (int i = 0; i < GetImageCount(); ++i)
	{
		if (IImage *pImage = GetImageAtIndex(i))
			pImage->SetColor(color);
	}
	Repaint();
}

void CSectionHeader::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Label::ApplySchemeSettings(pScheme);
	SetFgColor(m_bHasTitleColor ? m_TitleColor : GetSchemeColor("SectionedListPanel.HeaderTextColor", pScheme));
	m_DividerColor = GetSchemeColor("SectionedListPanel.DividerColor", pScheme);
	SetBgColor(GetSchemeColorDefault("SectionedListPanelHeader.BgColor", GetBgColor(), pScheme));
	SetFont(pScheme->GetFont("DefaultVerySmall", IsProportional()));
	// The next layout makes the titles again with the new font and colour; the
	// list's header height follows the font too.
	ClearImages();
	InvalidateLayout();
	m_pList->InvalidateLayout();
}

void CSectionHeader::Paint()
{
	Label::Paint();
	const int wide = GetWide();
	const int tall = GetTall();
	surface()->DrawSetColor(m_DividerColor);
	surface()->DrawFilledRect(1, tall - 2, wide - 2, tall - 1);
}

void CSectionHeader::PerformLayout()
{
	Label::PerformLayout();
	const int columns = m_pList->GetColumnCountBySection(m_nSectionID);
	if (GetImageCount() != columns)
	{
		for (int i = 0; i < columns; ++i)
		{
			TextImage *pImage = nullptr;
			if (!(m_pList->GetColumnFlagsBySection(m_nSectionID, i) & SectionedListPanel::COLUMN_HIDDEN))
			{
				pImage = new TextImage("");
				pImage->SetFont(GetFont());
				pImage->SetColor(GetFgColor());
				m_TitleImages.AddToTail(pImage);
			}
			SetImageAtIndex(i, pImage, 0);
		}
	}

	for (int pass = 0; pass < sectionheaderimpl::SECTION_HEADER_LAYOUT_PASSES; ++pass)
	{
		int x = 0;
		for (int i = 0; i < columns; ++i)
		{
			const int flags = m_pList->GetColumnFlagsBySection(m_nSectionID, i);
			const int columnWide = m_pList->GetColumnWidthBySection(m_nSectionID, i);
			IImage *pImage = GetImageAtIndex(i);
			if (pImage)
			{
				int wide = columnWide;
				// A title may run on over the later columns without a title of their own.
				if (!(flags & SectionedListPanel::COLUMN_RIGHT))
				{
					for (int j = i + 1; j < columns; ++j)
					{
						IImage *pLater = GetImageAtIndex(j);
						if (!pLater || sectionheaderimpl::SectionHeaderContentWide(pLater) == 0)
							wide += m_pList->GetColumnWidthBySection(m_nSectionID, j);
					}
				}
				const int contentWide = sectionheaderimpl::SectionHeaderContentWide(pImage);
				if (wide < 0)
					wide = contentWide;
				if (flags & SectionedListPanel::COLUMN_RIGHT)
					SetImageBounds(i, x + wide - contentWide, x + contentWide - 2);
				else
					SetImageBounds(i, x, x + wide - 2);
				if (!(flags & SectionedListPanel::COLUMN_HIDDEN))
				{
					if (TextImage *pTitle = dynamic_cast<TextImage *>(pImage))
					{
						pTitle->SetText(m_pList->GetColumnTextBySection(m_nSectionID, i));
						pTitle->ResizeImageToContent();
					}
				}
			}
			x += columnWide;
		}
	}
}
} // namespace qgui
