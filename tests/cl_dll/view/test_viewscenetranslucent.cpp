// The translucent renderables of a view: each leaf's entries sorted near to
// far from the eye (those at equal depth left in the leaf system's order),
// and each drawn with the blend of its effects alpha, in the translucent
// order, and not at all at alpha 0.
#include "viewscenefixture.h"

#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/leafsystem/leafsystemfixture.h"
#include "cl_dll/view/viewdrawflags.h"
#include "cl_dll/view/viewstate.h"

#include <memory>

namespace viewscenetest
{
namespace
{
class SceneTranslucentTest : public leafsystemtest::LeafSystemTest
{
protected:
	void SetUp() override
	{
		leafsystemtest::LeafSystemTest::SetUp();
		m_RenderView.m_Leaves = {0, 1};
		m_RenderView.m_WaterIds = {-1, -1};
		m_View.origin = Vector(-100.0f, 0.0f, 0.0f);
		ViewRender().SetupCurrentView(m_View.origin, m_View.angles, VIEW_ID_MAIN);
	}
	void TearDown() override
	{
		for (const auto &pRenderable : m_SceneRenderables)
			ClientLeafSystem().RemoveRenderable(pRenderable->RenderHandle());
		leafsystemtest::LeafSystemTest::TearDown();
	}

	CSceneRenderable &Add(const std::string &name, const Vector &origin, int renderGroup, int nBlend = 255)
	{
		m_SceneRenderables.push_back(std::make_unique<CSceneRenderable>(name, origin, nBlend, m_RenderView));
		ClientLeafSystem().AddRenderable(m_SceneRenderables.back().get(), renderGroup);
		ClientLeafSystem().PreRender();
		return *m_SceneRenderables.back();
	}
	// The view's render list, built by the view renderer.
	CRenderList &BuildList()
	{
		ClientWorldListInfo_t info;
		ViewRender().BuildWorldRenderLists(&m_View, info, true, true, -1);
		ViewRender().ComputeTranslucentLeaves(info);
		ViewRender().SetupRenderList(&m_View, info, ViewRender().SceneRenderList());
		m_Info = info;
		return ViewRender().SceneRenderList();
	}
	std::vector<std::string> TranslucentNames(const CRenderList &list) const
	{
		std::vector<std::string> names;
		for (int i = 0; i < list.m_nGroupCounts[RENDER_GROUP_TRANSLUCENT_ENTITY]; ++i)
		{
			const RenderListEntry_t &entry = list.m_Groups[RENDER_GROUP_TRANSLUCENT_ENTITY][i];
			names.push_back(static_cast<CSceneRenderable *>(entry.m_pRenderable)->m_Name);
		}
		return names;
	}

	ViewSetup m_View;
	ClientWorldListInfo_t m_Info;
	CSceneRenderView m_RenderView;
	CSceneRenderViewScope m_RenderViewScope{m_RenderView};
	std::vector<std::unique_ptr<CSceneRenderable>> m_SceneRenderables;
};

TEST_F(SceneTranslucentTest, EachLeafsTranslucentEntriesAreSortedNearToFar)
{
	// Named by their x in the first leaf; the second leaf holds two of its own.
	const float xs[] = {-40.0f, -80.0f, -10.0f, -60.0f, -90.0f, -30.0f, -70.0f};
	for (size_t i = 0; i < std::size(xs); ++i)
		Add("d" + std::to_string(static_cast<int>(xs[i]) + 100), Vector(xs[i] + 100.0f, 0, 0),
			RENDER_GROUP_TRANSLUCENT_ENTITY);
	Add("far0", Vector(120.0f, 0, 0), RENDER_GROUP_TRANSLUCENT_ENTITY);
	Add("far1", Vector(180.0f, 0, 0), RENDER_GROUP_TRANSLUCENT_ENTITY);
	EXPECT_EQ(TranslucentNames(BuildList()),
			  (std::vector<std::string>{"d10", "d20", "d30", "d40", "d60", "d70", "d90", "far0", "far1"}));
}

TEST_F(SceneTranslucentTest, EntriesAtEqualDepthKeepTheLeafSystemsOrder)
{
	// Side by side across the view: all at depth 150.
	for (const char *pszName : {"a", "b", "c", "d", "e", "f"})
		Add(pszName, Vector(50.0f, static_cast<float>(pszName[0] - 'c') * 0.1f, 0.0f),
			RENDER_GROUP_TRANSLUCENT_ENTITY);
	// The leaf system's own order, without the view's sort.
	CRenderList unsorted;
	RenderListSetup_t setup;
	setup.m_pRenderList = &unsorted;
	setup.m_nRenderFrameNumber = 1000;
	const unsigned short leaves[] = {0};
	ClientLeafSystem().ComputeTranslucentRenderLeaf(1, leaves, 1000);
	ClientLeafSystem().BuildRenderablesList(0, 0, setup);
	ASSERT_EQ(unsorted.m_nGroupCounts[RENDER_GROUP_TRANSLUCENT_ENTITY], 6);

	EXPECT_EQ(TranslucentNames(BuildList()), TranslucentNames(unsorted));
}

TEST_F(SceneTranslucentTest, TheBlendIsTheEffectsAlpha)
{
	CSceneRenderable &faint = Add("faint", Vector(50, 0, 0), RENDER_GROUP_TRANSLUCENT_ENTITY, 51);
	CSceneRenderable &solid = Add("solid", Vector(60, 0, 0), RENDER_GROUP_TRANSLUCENT_ENTITY, 255);
	CSceneRenderable &twoPass = Add("two-pass", Vector(150, 0, 0), RENDER_GROUP_TWOPASS, 255);
	CSceneRenderable &gone = Add("gone", Vector(70, 0, 0), RENDER_GROUP_TRANSLUCENT_ENTITY, 128);
	CRenderList &list = BuildList();
	// Faded out after it was listed.
	gone.m_nBlend = 0;
	ViewRender().DrawOpaqueRenderables(list);
	ViewRender().DrawTranslucentRenderables(m_Info, list, VDF_ABOVEWATER, false);

	const int TRANSLUCENT = static_cast<int>(0x80000000u);
	EXPECT_EQ(m_RenderView.m_Log, (SceneLog_t{"draw two-pass", "draw two-pass", "draw solid", "draw faint"}));
	EXPECT_EQ(twoPass.m_DrawFlags, (std::vector<int>{0x9, TRANSLUCENT | 0x9}));
	EXPECT_EQ(solid.m_DrawFlags, (std::vector<int>{TRANSLUCENT | 0x1}));
	ASSERT_EQ(faint.m_DrawBlends.size(), 1u);
	EXPECT_NEAR(faint.m_DrawBlends[0], 0.2f, 1e-6f);
	EXPECT_EQ(solid.m_DrawBlends, (std::vector<float>{1.0f}));
	EXPECT_TRUE(gone.m_DrawFlags.empty());
	EXPECT_EQ(m_RenderView.m_flBlend, 1.0f) << "reset after the pass";
}
} // namespace
} // namespace viewscenetest
