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
		std::string scheme = qguitest::ControlsSchemeText();
		const std::string colors = "\t\"Colors\"\n\t{\n";
		const std::size_t nAt = scheme.find(colors);
		ASSERT_NE(nAt, std::string::npos);
		scheme.insert(nAt + colors.size(),
					  "\t\t\"HudStatusBgColor\" \"1 2 3 4\"\n\t\t\"HudStatusSelectedBgColor\" \"5 6 7 8\"\n");
		WriteGameFile("resource/ClientScheme.res", scheme);
		m_Schemes.ReloadSchemes();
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
