// The hairball cheat end to end: with cheats on, "CreateHairball" in a level
// puts twenty creatures in front of the player, found by their material with
// no complaint, and the next frames draw their hundred strands each as
// "cable/cable" strips on the screen.
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hairballhosttest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

// The strips of "cable/cable" the frame drew into the screen's 3-D views (the
// monitors' camera view goes into its own target).
int CableStripsOnScreen(const ListedDrawFrame_t &frame)
{
	int nStrips = 0;
	for (const ListedDrawView_t *pView : frame.Views3D())
	{
		if (!pView->m_strTarget.empty())
			continue;
		for (const ListedDrawItem_t &item : pView->m_Items)
			nStrips += item.m_strKind == "mesh" && item.m_strMaterial == "cable/cable" && item.m_nVertices > 0;
	}
	return nStrips;
}

TEST(HairballHostTest, CheatMakesTwentyCreaturesWhoseStrandsAreDrawn)
{
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	const testsupport::StreamsResult result =
		probe.Run({"-width", "640", "-height", "480", "+mat_bloom", "0", "+map", "camera_demo", "+sv_cheats", "1",
				   "+run_ticks", "2", "+CreateHairball", "+run_ticks", "3", "+draw_list", "+quit"});
	const std::string strAll = result.m_Output + result.m_Errors;
	EXPECT_EQ(result.m_nExitCode, 0) << strAll;
	EXPECT_EQ(strAll.find("not found"), std::string::npos) << strAll;
	EXPECT_EQ(CableStripsOnScreen(testsupport::ParseDrawList(result.m_Output)), 20 * 100) << result.m_Output;
}
} // namespace hairballhosttest
