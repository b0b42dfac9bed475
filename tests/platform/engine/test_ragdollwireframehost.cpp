// The collision wireframes of the server's ragdolls end to end: with
// "qcollide_wireframe" on, the ragdoll sample level's two mirrored ragdolls
// (four elements each) have each element's collision model drawn in the
// wireframe material, as the edges of its box where the element lies; off,
// none is drawn.
#include "hostprocessfixture.h"
#include "support/renderprobe.h"

#include <string>
#include <vector>

namespace ragdollwireframehosttest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

// Where the level's two ragdolls lie, on the floor in front of the player.
constexpr float RAGDOLL_ORIGINS[2][2] = {{-128.0f, -256.0f}, {0.0f, -256.0f}};
constexpr float RAGDOLL_REACH = 48.0f;

// The ragdolls' wireframes: drawn in the wireframe material, unlike the
// level's physics props, whose solids are drawn without one.
std::vector<const ListedDrawItem_t *> WireframeItemsOf(const ListedDrawFrame_t &frame)
{
	std::vector<const ListedDrawItem_t *> items;
	const std::vector<const ListedDrawView_t *> views = frame.Views3D();
	if (views.empty())
		return items;
	for (const ListedDrawItem_t &item : views.front()->m_Items)
		if (item.m_strKind == "collision_model" && !item.m_strMaterial.empty())
			items.push_back(&item);
	return items;
}

// The ragdoll the item's box lies round; -1 for neither.
int RagdollOf(const ListedDrawItem_t &item)
{
	for (int i = 0; i < 2; ++i)
	{
		bool bNear = item.m_flMaxs[2] - item.m_flMins[2] < RAGDOLL_REACH;
		for (int axis = 0; axis < 2; ++axis)
			bNear = bNear && item.m_flMins[axis] > RAGDOLL_ORIGINS[i][axis] - RAGDOLL_REACH &&
					item.m_flMaxs[axis] < RAGDOLL_ORIGINS[i][axis] + RAGDOLL_REACH;
		if (bNear)
			return i;
	}
	return -1;
}

using RagdollWireframeHostTest = HostProcessTest;

TEST_F(RagdollWireframeHostTest, EachElementOfTheMirroredRagdollsIsDrawnWhileTheWireframeIsOn)
{
	const struct
	{
		const char *m_pszWireframe;
		size_t m_nItems;
	} cases[] = {{"1", 8}, {"0", 0}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszWireframe);
		const testsupport::ProcessResult result =
			Host({"-game", VANTIRA_GAME_DIR, "-width", "320", "-height", "240", "+mat_bloom", "0", "+sv_cheats", "1",
				  "+qcollide_wireframe", c.m_pszWireframe, "+map", "ragdoll_demo", "-ticks", "30", "+draw_list"});
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_EQ(result.m_Output.find("Material shadertest/wireframevertexcolor not found"), std::string::npos)
			<< result.m_Output;
		const ListedDrawFrame_t frame = testsupport::ParseDrawList(result.m_Output);
		ASSERT_TRUE(frame.m_bFound) << result.m_Output;
		const std::vector<const ListedDrawItem_t *> items = WireframeItemsOf(frame);
		ASSERT_EQ(items.size(), c.m_nItems) << result.m_Output;
		int perRagdoll[2] = {0, 0};
		for (const ListedDrawItem_t *pItem : items)
		{
			EXPECT_EQ(pItem->m_strMaterial, "shadertest/wireframevertexcolor") << pItem->m_strLine;
			EXPECT_EQ(pItem->m_nVertices, 24) << "the twelve edges of a box: " << pItem->m_strLine;
			const int ragdoll = RagdollOf(*pItem);
			ASSERT_GE(ragdoll, 0) << pItem->m_strLine;
			++perRagdoll[ragdoll];
		}
		if (c.m_nItems > 0)
		{
			EXPECT_EQ(perRagdoll[0], 4);
			EXPECT_EQ(perRagdoll[1], 4);
		}
	}
}
} // namespace ragdollwireframehosttest
