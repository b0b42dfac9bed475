// A view's render list: each renderable of the visible leaves listed once, a
// translucent one through the first of its leaves in the view's order, a
// two-pass one drawn at full blend in both passes, and a full group dropping
// what comes after with a warning.
#include "leafsystemfixture.h"

namespace leafsystemtest
{
namespace
{
TEST_F(LeafSystemTest, ARenderableInThreeLeavesIsListedOnce)
{
	// x 210 to 490 covers strips 2, 3 and 4.
	CBoxRenderable &opaque = Placed(210, 490, RENDER_GROUP_OPAQUE_ENTITY);
	CBoxRenderable &translucent = Placed(210, 490, RENDER_GROUP_TRANSLUCENT_ENTITY);
	// Leaf 1 comes first in the view but holds neither renderable, so leaf 4, at place 1, is the
	// first to matter. Leaves 3 and 2 then meet both again and must add nothing.
	BuildView({1, 4, 3, 2}, 11);
	ASSERT_EQ(Count(RENDER_GROUP_OPAQUE_ENTITY), 1);
	EXPECT_EQ(Entry(RENDER_GROUP_OPAQUE_ENTITY, 0).m_pRenderable, &opaque);
	ASSERT_EQ(Count(RENDER_GROUP_TRANSLUCENT_ENTITY), 1);
	EXPECT_EQ(Entry(RENDER_GROUP_TRANSLUCENT_ENTITY, 0).m_pRenderable, &translucent);
	EXPECT_EQ(Entry(RENDER_GROUP_TRANSLUCENT_ENTITY, 0).m_nLeafOrder, 1) << "through leaf 4, the view's first";
	EXPECT_EQ(translucent.m_nBlendComputations, 1);
	// The frame number differs from the last view's, so what was listed there may be listed anew.
	// Leaf 2 now leads, which gives place 0.
	BuildView({2, 3}, 12);
	EXPECT_EQ(Count(RENDER_GROUP_OPAQUE_ENTITY), 1) << "a new view lists it again";
	EXPECT_EQ(Entry(RENDER_GROUP_TRANSLUCENT_ENTITY, 0).m_nLeafOrder, 0);
}

// A blend, the number of entries it must give in the translucent and opaque groups, and the
// two-pass mark on the translucent entry.
struct TwoPassCase
{
	int m_nBlend;
	int m_nTranslucentCount;
	int m_nOpaqueCount;
	unsigned short m_nMark;
};

TEST_F(LeafSystemTest, ATwoPassRenderableAtFullBlendIsDrawnInBothPasses)
{
	// At 255 both groups get a marked entry; at 254 the translucent one stands alone and unmarked;
	// at 0 nothing is listed.
	const TwoPassCase cases[] = {{255, 1, 1, 1}, {254, 1, 0, 0}, {0, 0, 0, 0}};
	for (const TwoPassCase &c : cases)
	{
		// Each row builds frame 1 over leaf 0 again, so the renderable and the frame marks of the
		// row before must not carry over.
		ClientLeafSystem().Reset();
		ClientLeafSystem().LevelInitPreEntity();
		CBoxRenderable &renderable = Placed(10, 20, RENDER_GROUP_TWOPASS, c.m_nBlend);
		BuildView({0}, 1);
		EXPECT_EQ(Count(RENDER_GROUP_TRANSLUCENT_ENTITY), c.m_nTranslucentCount) << c.m_nBlend;
		EXPECT_EQ(Count(RENDER_GROUP_OPAQUE_ENTITY), c.m_nOpaqueCount) << c.m_nBlend;
		// The two-pass group is a way of asking, not a place in the list: its entries go to the
		// other two groups.
		EXPECT_EQ(Count(RENDER_GROUP_TWOPASS), 0);
		// An entry is read when one is expected, as the slots of an empty group mean nothing.
		if (c.m_nTranslucentCount)
		{
			EXPECT_EQ(Entry(RENDER_GROUP_TRANSLUCENT_ENTITY, 0).m_nTwoPass, c.m_nMark) << c.m_nBlend;
		}
		if (c.m_nOpaqueCount)
		{
			EXPECT_EQ(Entry(RENDER_GROUP_OPAQUE_ENTITY, 0).m_nTwoPass, 1);
		}
		EXPECT_EQ(renderable.m_nBlendComputations, 1) << "its blend computed even when not listed";
	}
}

TEST_F(LeafSystemTest, TheOpaqueRenderableAfterAFullGroupIsDroppedWithAWarning)
{
	// The bound is inclusive, so one renderable more than the group can hold is placed, all in
	// leaf 0.
	for (int i = 0; i <= CRenderList::MAX_GROUP_ENTRIES; ++i)
		Placed(10, 20, RENDER_GROUP_OPAQUE_ENTITY);
	BuildView({0}, 1);
	EXPECT_EQ(Count(RENDER_GROUP_OPAQUE_ENTITY), CRenderList::MAX_GROUP_ENTRIES);
	// Comparing all the kept lines also shows that one dropped renderable gives one warning.
	EXPECT_EQ(m_Engine.m_Lines,
			  (std::vector<std::pair<int, std::string>>{{10, "Warning: overflowed CRenderList group 0"}}));
	// The latest linked is listed first: the first one added is the one dropped.
	EXPECT_EQ(Entry(RENDER_GROUP_OPAQUE_ENTITY, 0).m_pRenderable, m_Renderables.back().get());
}

TEST_F(LeafSystemTest, TheViewModelsAreCollatedByGroup)
{
	CBoxRenderable &opaque = Placed(0, 10, RENDER_GROUP_VIEW_MODEL_OPAQUE);
	CBoxRenderable &translucent = Placed(0, 10, RENDER_GROUP_VIEW_MODEL_TRANSLUCENT, 255);
	// An ordinary opaque renderable must turn up in neither list.
	Placed(0, 10, RENDER_GROUP_OPAQUE_ENTITY);
	std::vector<IClientRenderable *> opaqueList, translucentList;
	ClientLeafSystem().CollateViewModelRenderables(opaqueList, translucentList);
	EXPECT_EQ(opaqueList, (std::vector<IClientRenderable *>{&opaque}));
	EXPECT_EQ(translucentList, (std::vector<IClientRenderable *>{&translucent})) << "even at full blend";
	EXPECT_EQ(translucent.m_nBlendComputations, 1);
}

TEST_F(LeafSystemTest, StaticPropsLeaveTheListsWhileSwitchedOff)
{
	CBoxRenderable prop(10, 20);
	ClientLeafSystem().CreateRenderableHandle(&prop, true);
	const unsigned short leaves[] = {0, 1};
	// The prop's leaves are handed over directly instead of being found from its box.
	ClientLeafSystem().AddRenderableToLeaves(prop.RenderHandle(), 2, leaves);
	ClientLeafSystem().SetDrawFlagA(false);
	BuildView({0, 1}, 1);
	EXPECT_EQ(Count(RENDER_GROUP_OPAQUE_ENTITY), 0);
	ClientLeafSystem().SetDrawFlagA(true);
	// The prop stayed linked while switched off, so it returns without being added again, and once
	// although both leaves hold it.
	BuildView({0, 1}, 2);
	EXPECT_EQ(Count(RENDER_GROUP_OPAQUE_ENTITY), 1);
	// The prop is a local, so it must leave the system before the test body ends.
	ClientLeafSystem().RemoveRenderable(prop.RenderHandle());
}
} // namespace
} // namespace leafsystemtest
