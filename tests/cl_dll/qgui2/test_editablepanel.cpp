// The panel's slots (its handle, its proportional flag, itself) and the editable
// panel: it hangs below its parent's handle and answers the maps of
// "EditablePanel".
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/panelmaps.h"

#include <gtest/gtest.h>

#include <string>

namespace editablepaneltest
{
TEST(EditablePanelTest, APanelsSlotsAnswerItsHandleItsProportionalFlagAndItself)
{
	qgui::Panel first("first");
	qgui::Panel second("second");
	EXPECT_NE(first.GetPanelHandle(), 0u);
	EXPECT_NE(first.GetPanelHandle(), second.GetPanelHandle());
	EXPECT_EQ(first.GetPanel(), &first);
	EXPECT_FALSE(first.IsProportional());
	first.SetProportional(true);
	EXPECT_TRUE(first.IsProportional());
	EXPECT_FALSE(second.IsProportional());
}

TEST(EditablePanelTest, AnEditablePanelHangsBelowItsParentsHandle)
{
	qgui::Panel parent("parent");
	qgui::EditablePanel child(&parent, "child");
	EXPECT_EQ(child.GetParent(), parent.GetPanelHandle());
	EXPECT_STREQ(child.GetName(), "child");
	qgui::EditablePanel orphan(nullptr, "orphan");
	EXPECT_EQ(orphan.GetParent(), 0u);
}

TEST(EditablePanelTest, AnEditablePanelAnswersTheMapsOfItsClassName)
{
	qgui::EditablePanel panel(nullptr, "maps");
	EXPECT_EQ(panel.GetMessageMap(), FindOrAddPanelMessageMap("qgui::editablepanel"));
	EXPECT_EQ(panel.GetAnimMap(), FindOrAddPanelAnimationMap("EditablePanel"));
	EXPECT_EQ(std::string(panel.GetAnimMap()->m_pszClassName), "EditablePanel");
}
} // namespace editablepaneltest
