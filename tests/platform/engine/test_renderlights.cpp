// The frame's dynamic lights reach the level's frame end to end: on the
// animation level the player, holding the pistol, fires once when the new
// game's hold is over; the muzzle flash's light is recorded in the frame's
// 3-D view, and a run without the shot records none.
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawView_t;

// The frame after the script, which waits out the hold and holds the trigger
// for one tick when bShoot.
ListedDrawFrame_t FrameAfterScript(bool bShoot, std::string &output)
{
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	EXPECT_EQ(probe.Failure(), "");
	std::ofstream(probe.GameDir() / "input" / "render_lights.txt")
		<< "// Waits out the hold, then fires the pistol or not.\n250\n" << (bShoot ? "1 attack\n" : "1\n") << "1\n";
	const testsupport::StreamsResult result =
		probe.Run({"+map", "anim_demo", "+input_play", "render_lights", "+draw_list"});
	output = result.m_Output + result.m_Errors;
	EXPECT_EQ(result.m_nExitCode, 0) << output;
	EXPECT_NE(output.find("input_play: 252 ticks played"), std::string::npos) << output;
	return testsupport::ParseDrawList(result.m_Output);
}

TEST(RenderLightsTest, AMuzzleFlashsLightIsRecordedInTheThreeDView)
{
	for (bool bShoot : {true, false})
	{
		std::string output;
		const ListedDrawFrame_t frame = FrameAfterScript(bShoot, output);
		ASSERT_TRUE(frame.m_bFound) << output;
		const std::vector<const ListedDrawView_t *> views = frame.Views3D();
		ASSERT_EQ(views.size(), 1u) << output;
		const ListedDrawView_t &view = *views[0];
		if (!bShoot)
		{
			EXPECT_EQ(view.CountOf("dynamic_light"), 0) << "no shot, no light\n" << output;
			continue;
		}
		const int nLight = view.FirstOf("dynamic_light");
		ASSERT_GE(nLight, 0) << output;
		EXPECT_GT(nLight, view.LastOf("world_face")) << "recorded after the world\n" << output;
	}
}
} // namespace
