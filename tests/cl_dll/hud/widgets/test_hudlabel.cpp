// CHudLabel: its background is the scheme's selected HUD status colour while
// it is selected, the plain one otherwise.
#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/hud/widgets/hudlabel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace hudlabeltest
{
class HudLabelTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		LoadSchemeWith(nullptr, "\t\t\"HudStatusBgColor\" \"1 2 3 4\"\n\t\t\"HudStatusSelectedBgColor\" \"5 6 7 8\"\n");
	}
};

TEST_F(HudLabelTest, TheBackgroundShowsWhetherTheLabelIsSelected)
{
	struct Case
	{
		bool m_bSelected;
		Color m_Background;
	};
	const Case cases[] = {{false, Color(1, 2, 3, 4)}, {true, Color(5, 6, 7, 8)}, {false, Color(1, 2, 3, 4)}};
	auto pLabel = std::make_unique<CHudLabel>(nullptr, "status", "Ammo");
	pLabel->SetParentHandle(Root());
	for (const Case &c : cases)
	{
		pLabel->SetSelected(c.m_bSelected);
		pLabel->InvalidateLayout(true, true);
		EXPECT_EQ(pLabel->GetBgColor(), c.m_Background) << c.m_bSelected;
	}
}
} // namespace hudlabeltest
