// The sectioned list's fixture: a list 300 by 200 at (10, 10) in a recording
// holder that covers the screen, telling the fixture's target what it does,
// with items of a name and a score added through their records.
#pragma once

#include "menufixtures.h"

#include "engine/gui/inputservice.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/scrollbar.h"
#include "qgui2/controls/sectionedlistpanel.h"
#include "qstdlib/strtools.h"

#include <memory>
#include <vector>

namespace sectionedlisttest
{
// The sort rules of the tests, on the items' "score".
inline bool ScoreBelow(qgui::SectionedListPanel *pList, int itemID1, int itemID2)
{
	return pList->GetItemData(itemID1)->GetInt("score") < pList->GetItemData(itemID2)->GetInt("score");
}
inline bool ScoreAtMost(qgui::SectionedListPanel *pList, int itemID1, int itemID2)
{
	return pList->GetItemData(itemID1)->GetInt("score") <= pList->GetItemData(itemID2)->GetInt("score");
}

class CSectionedListTest : public qguitest::CSettledInputTest
{
protected:
	static constexpr int LIST_X = 10;
	static constexpr int LIST_Y = 10;
	// The header font is 16 tall in the fixture's surface: headers are 16 + 7.
	static constexpr int HEADER_TALL = 23;
	static constexpr int LINE_TALL = 20;

	void SetUp() override
	{
		qguitest::CSettledInputTest::SetUp();
		m_pHolder = new guitest::CRecordingPanel("holder", Root(), 0, 0, 640, 480);
	}
	void TearDown() override
	{
		SetKeyFocus(0);
		m_pList.reset();
		qguitest::CSettledInputTest::TearDown();
	}

	qgui::SectionedListPanel &MakeList(int wide = 300, int tall = 200)
	{
		m_pList = std::make_unique<qgui::SectionedListPanel>(nullptr, "list");
		m_pList->SetParentHandle(m_pHolder->GetPanelHandle());
		m_pList->SetBounds(LIST_X, LIST_Y, wide, tall);
		m_pList->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		return *m_pList;
	}
	// A section named by its panel name, with the columns "name" (100) and "score" (50).
	void AddSection(int sectionID, const char *pszName, qgui::SectionSortFunc_t pfnSort = nullptr)
	{
		m_pList->AddSection(sectionID, pszName, pfnSort);
		m_pList->AddColumnToSection(sectionID, "name", "Name", 0, 100);
		m_pList->AddColumnToSection(sectionID, "score", "Score", 0, 50);
	}
	int AddScored(int sectionID, const char *pszName, int score)
	{
		KeyValues *pData = new KeyValues("data");
		pData->SetString("name", pszName);
		pData->SetInt("score", score);
		const int itemID = m_pList->AddItem(sectionID, pData);
		pData->Destroy();
		return itemID;
	}
	// The item IDs in display order.
	std::vector<int> Order()
	{
		std::vector<int> order;
		for (int row = 0; row < m_pList->GetItemCount(); ++row)
			order.push_back(m_pList->GetItemIDFromRow(row));
		return order;
	}
	int RowY(int itemID)
	{
		int x = 0, y = 0, wide = 0, tall = 0;
		m_pList->GetCellBounds(itemID, 0, x, y, wide, tall);
		return y;
	}
	qgui::ScrollBar *Bar()
	{
		return static_cast<qgui::ScrollBar *>(m_pList->FindChildByName("SectionedScrollBar"));
	}
	// The list's item rows, in order of creation.
	std::vector<qgui::Panel *> Rows()
	{
		std::vector<qgui::Panel *> rows;
		for (int i = 0; i < m_pList->GetChildCount(); ++i)
		{
			qgui::Panel *pChild = m_pList->GetChild(i);
			if (pChild && Q_stricmp(pChild->GetClassName(), "CItemButton") == 0)
				rows.push_back(pChild);
		}
		return rows;
	}
	// Screen coordinates of a point of the list.
	void MoveToList(int x, int y) { MoveTo(LIST_X + x, LIST_Y + y); }

	guitest::CRecordingPanel *m_pHolder = nullptr;
	std::unique_ptr<qgui::SectionedListPanel> m_pList;
};
} // namespace sectionedlisttest
