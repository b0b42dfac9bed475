// The collision wireframes of the server's physics props end to end: with
// "qcollide_wireframe" on, each physics prop of the physics sample level that
// is drawn has its one solid drawn right after it, without a material, as the
// edges of a box lying round the prop; off, none is drawn.
#include "hostprocessfixture.h"
#include "support/renderprobe.h"

#include <string>
#include <vector>

namespace propwireframehosttest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

constexpr const char *PROP_WIREFRAME_SCOPE = "C_PhysicsProp::InternalDrawModel";
// How far the solid's box may lie from the drawn model's box.
constexpr float PROP_WIREFRAME_BOX_SLACK = 2.0f;

using PropWireframeHostTest = HostProcessTest;

TEST_F(PropWireframeHostTest, EachDrawnPhysicsPropHasItsSolidDrawnAfterItWhileTheWireframeIsOn)
{
	for (const char *pszWireframe : {"1", "0"})
	{
		SCOPED_TRACE(pszWireframe);
		const bool bOn = *pszWireframe == '1';
		const testsupport::ProcessResult result =
			Host({"-game", VANTIRA_GAME_DIR, "-width", "320", "-height", "240", "+mat_bloom", "0", "+sv_cheats", "1",
				  "+qcollide_wireframe", pszWireframe, "+map", "physics_demo", "-ticks", "30", "+draw_list"});
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		const ListedDrawFrame_t frame = testsupport::ParseDrawList(result.m_Output);
		ASSERT_TRUE(frame.m_bFound) << result.m_Output;
		const std::vector<const ListedDrawView_t *> views = frame.Views3D();
		ASSERT_FALSE(views.empty()) << result.m_Output;
		const std::vector<ListedDrawItem_t> &items = views.front()->m_Items;
		int props = 0;
		int wireframes = 0;
		for (size_t i = 0; i < items.size(); ++i)
		{
			const ListedDrawItem_t &item = items[i];
			if (item.m_strKind == "collision_model")
				++wireframes;
			if (item.m_strKind != "studio_model" || item.m_strScope != PROP_WIREFRAME_SCOPE)
				continue;
			++props;
			if (!bOn)
				continue;
			ASSERT_LT(i + 1, items.size()) << item.m_strLine;
			const ListedDrawItem_t &wireframe = items[i + 1];
			EXPECT_EQ(wireframe.m_strKind, "collision_model") << wireframe.m_strLine;
			EXPECT_EQ(wireframe.m_strScope, PROP_WIREFRAME_SCOPE) << wireframe.m_strLine;
			EXPECT_EQ(wireframe.m_strMaterial, "") << wireframe.m_strLine;
			EXPECT_EQ(wireframe.m_nVertices, 24) << "the twelve edges of a box: " << wireframe.m_strLine;
			for (int axis = 0; axis < 3; ++axis)
			{
				EXPECT_NEAR(wireframe.m_flMins[axis], item.m_flMins[axis], PROP_WIREFRAME_BOX_SLACK) << item.m_strLine;
				EXPECT_NEAR(wireframe.m_flMaxs[axis], item.m_flMaxs[axis], PROP_WIREFRAME_BOX_SLACK) << item.m_strLine;
			}
		}
		EXPECT_GE(props, 3) << "the level's crates in view: " << result.m_Output;
		EXPECT_EQ(wireframes, bOn ? props : 0) << result.m_Output;
	}
}
} // namespace propwireframehosttest
