// The panel classes' maps: a message map is found without regard to case and
// to a leading "qgui::", made once and named as first asked; the editable
// panel's maps are the dictionaries' maps of "EditablePanel".
#include "qgui2/controls/panelmaps.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace panelmapstest
{
// A class name no earlier run of the test asked for.
std::string FreshClassName()
{
	static int s_nRuns = 0;
	return "PanelMapsTestPanel" + std::to_string(++s_nRuns);
}

TEST(PanelMapsTest, AMessageMapIgnoresCaseAndTheNamespacePrefix)
{
	const std::string name = FreshClassName();
	const int nMaps = PanelMessageMapCount();
	PanelMessageMap *pMap = FindOrAddPanelMessageMap(name.c_str());
	EXPECT_EQ(PanelMessageMapCount(), nMaps + 1);
	std::string lower = name;
	std::string upper = "QGUI::" + name;
	for (char &c : lower)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	for (char &c : upper)
		c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
	for (const std::string &other : {lower, "qgui::" + name, upper})
		EXPECT_EQ(FindOrAddPanelMessageMap(other.c_str()), pMap) << other;
	EXPECT_EQ(PanelMessageMapCount(), nMaps + 1);
	EXPECT_EQ(std::string(pMap->m_pszClassName), name);
	EXPECT_NE(FindOrAddPanelMessageMap(("qgui::" + name + "X").c_str()), pMap);
	EXPECT_EQ(PanelMessageMapCount(), nMaps + 2);
}

TEST(PanelMapsTest, TheEditablePanelsMapsAreThoseOfItsClassName)
{
	PanelMessageMap *pMessages = EditablePanelMessageMap();
	ASSERT_NE(pMessages, nullptr);
	EXPECT_EQ(pMessages, FindOrAddPanelMessageMap("qgui::EditablePanel"));
	EXPECT_EQ(EditablePanelMessageMap(), pMessages);
	PanelAnimationMap *pAnimations = EditablePanelAnimationMap();
	ASSERT_NE(pAnimations, nullptr);
	EXPECT_EQ(pAnimations, FindOrAddPanelAnimationMap("EditablePanel"));
	EXPECT_EQ(EditablePanelAnimationMap(), pAnimations);
	EXPECT_EQ(std::string(pAnimations->m_pszClassName), "EditablePanel");
}
} // namespace panelmapstest
