// Silhouettes through the host: in the first frame of the physics sample the
// view's shadow casters are drawn, each into a square fragment of the shadow
// atlas's render target and inside it, at most "r_shadowmaxrendered" of them;
// nothing is drawn there while "r_shadows" or silhouettes are off.
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace silhouetteatlastest
{
namespace
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

constexpr const char *kAtlasTarget = "_rt_ShadowAtlas";
constexpr int kAtlasSide = 1024;
// How far past its fragment's edge a silhouette's bounds may reach, in pixels.
constexpr float kFragmentSlack = 0.5f;

struct AtlasCase
{
	std::vector<std::string> m_Settings;
	int m_nLeastDrawn;
	int m_nMostDrawn;
};

TEST(SilhouetteAtlasTest, TheViewsCastersAreDrawnIntoAtlasFragmentsUpToTheLimit)
{
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	const AtlasCase cases[] = {
		{{}, 2, 32},
		{{"+r_shadowmaxrendered", "1"}, 1, 1},
		{{"+r_shadows", "0"}, 0, 0},
		{{"+r_shadowrendertotexture", "0"}, 0, 0},
	};
	for (const AtlasCase &c : cases)
	{
		std::vector<std::string> args = c.m_Settings;
		for (const char *pszArg : {"+map", "physics_demo", "-ticks", "1", "+draw_list"})
			args.push_back(pszArg);
		const testsupport::StreamsResult result = probe.Run(args);
		const std::string output = result.m_Output + result.m_Errors;
		ASSERT_EQ(result.m_nExitCode, 0) << output;
		const ListedDrawFrame_t frame = testsupport::ParseDrawList(result.m_Output);
		int nDrawn = 0;
		for (const ListedDrawView_t &view : frame.m_Views)
		{
			if (view.m_strTarget != kAtlasTarget)
				continue;
			const int *pViewport = view.m_nViewport;
			EXPECT_EQ(pViewport[2], pViewport[3]) << "a square fragment: " << view.m_strLine;
			EXPECT_GE(pViewport[2], 16) << view.m_strLine;
			EXPECT_LE(pViewport[2], 256) << view.m_strLine;
			EXPECT_TRUE(pViewport[0] >= 0 && pViewport[1] >= 0 && pViewport[0] + pViewport[2] <= kAtlasSide &&
						pViewport[1] + pViewport[3] <= kAtlasSide)
				<< view.m_strLine;
			bool bModel = false;
			for (const ListedDrawItem_t &item : view.m_Items)
			{
				if (item.m_strKind != "studio_model" || item.m_strScope != "CClientShadowMgr::ComputeShadowTextures")
					continue;
				bModel = true;
				for (int axis = 0; axis < 2; ++axis)
				{
					EXPECT_GE(item.m_flMins[axis], pViewport[axis] - kFragmentSlack)
						<< "inside its fragment: " << view.m_strLine << "\n" << item.m_strLine;
					EXPECT_LE(item.m_flMaxs[axis], pViewport[axis] + pViewport[axis + 2] + kFragmentSlack)
						<< "inside its fragment: " << view.m_strLine << "\n" << item.m_strLine;
				}
			}
			EXPECT_TRUE(bModel) << "a caster's silhouette: " << view.m_strLine;
			nDrawn += bModel ? 1 : 0;
		}
		const std::string settings = c.m_Settings.empty() ? "defaults" : c.m_Settings[0];
		EXPECT_GE(nDrawn, c.m_nLeastDrawn) << settings << "\n" << output;
		EXPECT_LE(nDrawn, c.m_nMostDrawn) << settings << "\n" << output;
	}
}
} // namespace
} // namespace silhouetteatlastest
