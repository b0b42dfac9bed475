// The projected shadows in the world drawing the client's view uses: a world
// list drawn with the world's faces records every shadow once in the view,
// after its opaque faces, however often the list is drawn, and again in the
// next view; a list drawn without the world's faces (water alone) records
// none. DrawWorld records them after all of the world it draws.
#include "renderviewfixture.h"

#include "engine/services/engineshadowmgr.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace renderviewtest
{
namespace
{
class WorldListShadowsTest : public RenderViewTest
{
protected:
	void SetUp() override
	{
		RenderViewTest::SetUp();
		m_hShadow = EngineShadowMgr().CreateShadow(nullptr, nullptr, 0, SHADOW_CREATE_SHADOW);
		ShadowProjection_t projection;
		projection.m_vecOrigin = Vector(0.0f, 0.0f, 40.0f);
		projection.m_vecDirection = Vector(0.0f, 0.0f, -1.0f);
		projection.m_flMaxDistance = 100.0f;
		projection.m_flWidth = projection.m_flHeight = 20.0f;
		EngineShadowMgr().ProjectShadow(m_hShadow, projection);
		m_pList = m_pRenderView->CreateWorldList();
	}
	void TearDown() override
	{
		m_pRenderView->DestroyWorldList(m_pList);
		EngineShadowMgr().DestroyShadow(m_hShadow);
		RenderViewTest::TearDown();
	}

	// Builds the list afresh and draws it with the flags, as often as asked.
	void DrawList(int nFlags, int nTimes)
	{
		WorldListLeaves_t leaves;
		m_pRenderView->BuildWorldList(m_pList, leaves, true, -1);
		for (int i = 0; i < nTimes; ++i)
			m_pRenderView->DrawWorldList(m_pList, nFlags, 0.0f);
	}

	// The position of the last item of the kind in the view; -1 for none.
	static int LastOf(const DrawView_t &view, DrawItemKind_t eKind)
	{
		for (size_t i = view.m_Items.size(); i-- > 0;)
			if (view.m_Items[i].m_eKind == eKind)
				return static_cast<int>(i);
		return -1;
	}

	ShadowHandle_t m_hShadow = SHADOW_HANDLE_INVALID;
	IQWorldList *m_pList = nullptr;
};

TEST_F(WorldListShadowsTest, AWorldListRecordsTheShadowsOnceInAViewAfterItsFaces)
{
	constexpr int WORLD_AND_WATER =
		WORLD_DRAW_ABOVE_WATER | WORLD_DRAW_UNDER_WATER | WORLD_DRAW_WORLD | WORLD_DRAW_WATER;
	for (float flEye : {64.0f, 80.0f})
	{
		m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, flEye));
		DrawList(WORLD_AND_WATER, 2);
	}
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 2u);
	for (const DrawView_t &view : frame.m_Views)
	{
		const std::vector<const DrawItem_t *> shadows = ItemsOfKind(view, DRAW_ITEM_SHADOW);
		ASSERT_EQ(shadows.size(), 1u) << "view " << view.m_nId;
		EXPECT_EQ(shadows[0]->m_strText, std::to_string(m_hShadow));
		EXPECT_FALSE(shadows[0]->m_Vertices.empty()) << "a blob on the room's floor";
		// The list's first drawing records its faces, then the shadow; the second only its faces again.
		const int nShadow = LastOf(view, DRAW_ITEM_SHADOW);
		const size_t nFaces = ItemsOfKind(view, DRAW_ITEM_WORLD_FACE).size();
		ASSERT_GT(nFaces, 0u) << "view " << view.m_nId;
		const size_t nFacesBefore =
			std::count_if(view.m_Items.begin(), view.m_Items.begin() + nShadow,
						  [](const DrawItem_t &item) { return item.m_eKind == DRAW_ITEM_WORLD_FACE; });
		EXPECT_EQ(nFacesBefore * 2, nFaces) << "right after the first drawing's faces, view " << view.m_nId;
	}
}

TEST_F(WorldListShadowsTest, AListDrawnWithoutTheWorldsFacesRecordsNoShadow)
{
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	DrawList(WORLD_DRAW_ABOVE_WATER | WORLD_DRAW_WATER, 1);
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	EXPECT_TRUE(ItemsOfKind(frame.m_Views[0], DRAW_ITEM_SHADOW).empty());
}

TEST_F(WorldListShadowsTest, DrawWorldRecordsTheShadowsAfterAllOfTheWorld)
{
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	m_pRenderView->DrawWorld(Vector(0.0f, 0.0f, 64.0f), QAngle(0.0f, 0.0f, 0.0f));
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	const DrawView_t &view = frame.m_Views[0];
	ASSERT_EQ(ItemsOfKind(view, DRAW_ITEM_SHADOW).size(), 1u);
	EXPECT_EQ(LastOf(view, DRAW_ITEM_SHADOW), static_cast<int>(view.m_Items.size()) - 1);
}
} // namespace
} // namespace renderviewtest
