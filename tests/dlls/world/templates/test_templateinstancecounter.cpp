// The number of point-template instances: it counts on and returns to 0 at the
// first number the name pattern's four digits cannot hold.
#include "dlls/world/templates/templateinstancecounter.h"

#include <gtest/gtest.h>

TEST(TemplateInstanceCounterTest, ReturnsToZeroAfter9999)
{
	for (int step = 0; step <= 10000 && GetTemplateInstanceCounter() != 9998; ++step)
		AdvanceTemplateInstanceCounter();
	ASSERT_EQ(GetTemplateInstanceCounter(), 9998);
	EXPECT_EQ(AdvanceTemplateInstanceCounter(), 10000);
	EXPECT_EQ(GetTemplateInstanceCounter(), 9999);
	AdvanceTemplateInstanceCounter();
	EXPECT_EQ(GetTemplateInstanceCounter(), 0);
	AdvanceTemplateInstanceCounter();
	EXPECT_EQ(GetTemplateInstanceCounter(), 1);
}
