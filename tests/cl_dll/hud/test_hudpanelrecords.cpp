// The HUD's panel stand-ins remember what they are asked for; a game that runs
// level after level asks again at every level start (each level's screen panel
// classes), so the records stay within the cap and keep the newest in order.
#include "cl_dll/hud/panelmetaclassmgr.h"
#include "game_shared/keptrecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
TEST(HudPanelRecordsTest, RecordsAskedForEveryLevelStayWithinTheCapAndKeepTheNewest)
{
	struct Case
	{
		const char *m_pszWhat;
		std::function<void(const std::string &)> m_Ask;
		std::function<const std::vector<std::string> &()> m_Records;
	};
	const Case cases[] = {
		{"requested screen panel classes",
		 [](const std::string &name) { PanelMetaClassMgr().CreatePanelMetaClass(name.c_str(), 100); },
		 []() -> const std::vector<std::string> & { return PanelMetaClassMgr().RequestedClasses(); }},
	};
	const int asked = static_cast<int>(MAX_KEPT_RECORDS) * 4 + 3;
	for (const Case &c : cases)
	{
		for (int n = 0; n < asked; ++n)
			c.m_Ask("level " + std::to_string(n));
		const std::vector<std::string> &records = c.m_Records();
		EXPECT_LE(records.size(), MAX_KEPT_RECORDS) << c.m_pszWhat;
		ASSERT_FALSE(records.empty()) << c.m_pszWhat;
		const size_t first = static_cast<size_t>(asked) - records.size();
		for (size_t i = 0; i < records.size(); ++i)
			EXPECT_EQ(records[i], "level " + std::to_string(first + i)) << c.m_pszWhat;
	}
}
} // namespace
