// The divider: a panel of 128 by 2 answering its own class name, sunken by
// the scheme's "ButtonDepressedBorder".
#include "qgui2/controls/divider.h"

#include "controlsfixture.h"

#include "interfaces/iqguischeme.h"

#include <gtest/gtest.h>

namespace dividertest
{
using CDividerTest = qguitest::CControlsTest;

TEST_F(CDividerTest, IsThinAndSunkenByTheDepressedBorder)
{
	qgui::Divider divider(nullptr, "line");
	EXPECT_STREQ(divider.GetClassName(), "Divider");
	EXPECT_EQ(divider.GetWide(), 128);
	EXPECT_EQ(divider.GetTall(), 2);
	EXPECT_EQ(divider.GetBorder(), nullptr);
	divider.SetParentHandle(Root());
	RunFrame();
	ASSERT_NE(divider.GetBorder(), nullptr);
	EXPECT_STREQ(divider.GetBorder()->GetName(), "ButtonDepressedBorder");
}
} // namespace dividertest
