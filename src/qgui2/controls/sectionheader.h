// qgui::CSectionHeader: the header row of one section of a SectionedListPanel,
// showing the section's column titles laid out by the column table, with a
// divider line under them.
#pragma once

#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/label.h"

namespace qgui
{
class SectionedListPanel;
class TextImage;

class CSectionHeader : public Label
{
public:
	CSectionHeader(SectionedListPanel *pList, const char *pszName, int sectionID);
	CSectionHeader(SectionedListPanel *pList, const wchar_t *pwszName, int sectionID);

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	~CSectionHeader() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void Paint() override;
	void PerformLayout() override;

	int GetSectionID() const { return m_nSectionID; }
	// The titles' colour, kept over later scheme applications.
	void SetTitleColor(Color color);

private:
	void RegisterSectionHeaderMaps();

	int m_nSectionID;
	Color m_DividerColor;
	SectionedListPanel *m_pList;
	// Every title image the header made; owned.
	CUtlVector<TextImage *> m_TitleImages;
	Color m_TitleColor;
	bool m_bHasTitleColor = false;
};
} // namespace qgui
