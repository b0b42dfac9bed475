// The leaf system keeps renderables in render groups and in the level's
// leaves: a two-pass renderable is kept translucent with its mark, the view
// models are listed as their groups change, and a changed renderable is
// placed anew once, at the next frame.
#include "leafsystemfixture.h"

namespace leafsystemtest
{
namespace
{
// One way into a group: the group given on adding, an override set afterwards (-1 for none), and
// the group and two-pass mark that must then be read back.
struct GroupCase
{
	int m_nAddedAs;
	int m_nOverride;
	int m_nStored;
	bool m_bTwoPass;
};

TEST_F(LeafSystemTest, TheTwoPassGroupIsKeptTranslucentWithItsMark)
{
	// The second row gains the mark through the override alone, though it was added as opaque. The
	// third loses it, as an override to the plain translucent group must clear the mark left by
	// the adding. The last shows another translucent group kept as it is.
	const GroupCase cases[] = {
		{RENDER_GROUP_TWOPASS, -1, RENDER_GROUP_TRANSLUCENT_ENTITY, true},
		{RENDER_GROUP_OPAQUE_ENTITY, RENDER_GROUP_TWOPASS, RENDER_GROUP_TRANSLUCENT_ENTITY, true},
		{RENDER_GROUP_TWOPASS, RENDER_GROUP_TRANSLUCENT_ENTITY, RENDER_GROUP_TRANSLUCENT_ENTITY, false},
		{RENDER_GROUP_TRANSLUCENT_ENTITY_ENVIRONMENTAL, -1, RENDER_GROUP_TRANSLUCENT_ENTITY_ENVIRONMENTAL, false},
	};
	for (const GroupCase &c : cases)
	{
		CBoxRenderable &renderable = Placed(0, 10, c.m_nAddedAs);
		// Placed drops what AddRenderable returns, so the handle read here is the one the leaf
		// system wrote into the renderable.
		const ClientRenderHandle_t handle = renderable.RenderHandle();
		ASSERT_NE(handle, INVALID_CLIENT_RENDER_HANDLE) << "written through the renderable";
		if (c.m_nOverride >= 0)
			ClientLeafSystem().SetRenderGroupOverride(handle, c.m_nOverride);
		EXPECT_EQ(ClientLeafSystem().GetRenderGroup(handle), c.m_nStored) << c.m_nAddedAs << " " << c.m_nOverride;
		EXPECT_EQ((ClientLeafSystem().GetRenderableFlags(handle) & RENDERABLE_TWO_PASS) != 0, c.m_bTwoPass)
			<< c.m_nAddedAs << " " << c.m_nOverride;
	}
}

// A renderable added in one group and moved to another, and whether the view model list must hold
// it afterwards.
struct ViewModelMove
{
	int m_nFrom;
	int m_nTo;
	bool m_bListed;
};

TEST_F(LeafSystemTest, TheViewModelsFollowTheirGroups)
{
	// The third row moves between two view model groups, where the handle must stay listed exactly
	// once, neither lost nor doubled.
	const ViewModelMove moves[] = {
		{RENDER_GROUP_VIEW_MODEL_OPAQUE, RENDER_GROUP_OPAQUE_ENTITY, false},
		{RENDER_GROUP_OPAQUE_ENTITY, RENDER_GROUP_VIEW_MODEL_TRANSLUCENT, true},
		{RENDER_GROUP_VIEW_MODEL_OPAQUE, RENDER_GROUP_VIEW_MODEL_TRANSLUCENT, true},
	};
	for (const ViewModelMove &move : moves)
	{
		// The renderable of the row before must be gone, as the whole list is compared with at
		// most one handle.
		ClientLeafSystem().Reset();
		const ClientRenderHandle_t handle = Placed(0, 10, move.m_nFrom).RenderHandle();
		ClientLeafSystem().SetRenderGroupOverride(handle, move.m_nTo);
		const std::vector<ClientRenderHandle_t> expected = move.m_bListed ? std::vector<ClientRenderHandle_t>{handle}
																		  : std::vector<ClientRenderHandle_t>{};
		EXPECT_EQ(ClientLeafSystem().ViewModels(), expected) << move.m_nFrom << " -> " << move.m_nTo;
	}
	// The loop resets at the start of a row, so the last row's renderable is still registered and
	// listed, and its removal has an entry to take out.
	CBoxRenderable &viewModel = *m_Renderables.back();
	ClientLeafSystem().RemoveRenderable(viewModel.RenderHandle());
	EXPECT_TRUE(ClientLeafSystem().ViewModels().empty());
	EXPECT_EQ(viewModel.RenderHandle(), INVALID_CLIENT_RENDER_HANDLE);
}

TEST_F(LeafSystemTest, ARenderableChangedTwiceIsPlacedOnceInTheNextFrame)
{
	CBoxRenderable &renderable = Placed(50, 150, RENDER_GROUP_OPAQUE_ENTITY);
	const ClientRenderHandle_t handle = renderable.RenderHandle();
	// x 50 to 150 touches strips 0 and 1. The leaf query gives 0 before 1, and the leaves read
	// back with the latest linked first.
	EXPECT_EQ(ClientLeafSystem().GetRenderableLeaves(handle), (std::vector<int>{1, 0}));

	renderable.m_vecMins.x = 320;
	renderable.m_vecMaxs.x = 330;
	// Placing has already asked for the box, so the count starts again here. The new box, 320 to
	// 330, lies wholly in strip 3.
	renderable.m_nBoxQueries = 0;
	ClientLeafSystem().RenderableChanged(handle);
	ClientLeafSystem().RenderableChanged(handle);
	EXPECT_EQ(ClientLeafSystem().GetRenderableLeaves(handle), (std::vector<int>{1, 0})) << "not before the frame";
	ClientLeafSystem().PreRender();
	// Two reports before one frame must cost a single query, so the second may not queue the
	// handle again.
	EXPECT_EQ(renderable.m_nBoxQueries, 1);
	EXPECT_EQ(ClientLeafSystem().GetRenderableLeaves(handle), (std::vector<int>{3}));
	EXPECT_FALSE(ClientLeafSystem().IsChangePending(handle));

	// A queued renderable removed leaves the queue: the renderable given its
	// handle next is placed once.
	CBoxRenderable &removed = Placed(0, 10, RENDER_GROUP_OPAQUE_ENTITY);
	const ClientRenderHandle_t removedHandle = removed.RenderHandle();
	// The fixture still owns the removed renderable, so its count can be read after the removal.
	removed.m_nBoxQueries = 0;
	ClientLeafSystem().RenderableChanged(removedHandle);
	ClientLeafSystem().RemoveRenderable(removedHandle);
	CBoxRenderable next(0, 10);
	// The handle must be given out again for this check to mean anything: an entry left in the
	// queue would then point at the new renderable and have it placed twice.
	ASSERT_EQ(ClientLeafSystem().AddRenderable(&next, RENDER_GROUP_OPAQUE_ENTITY), removedHandle);
	ClientLeafSystem().PreRender();
	EXPECT_EQ(removed.m_nBoxQueries, 0);
	EXPECT_EQ(next.m_nBoxQueries, 1);
	EXPECT_EQ(ClientLeafSystem().GetRenderableLeaves(removedHandle), (std::vector<int>{0}));
	// This renderable is a local and dies before TearDown runs, so it has to leave the system
	// here.
	ClientLeafSystem().RemoveRenderable(removedHandle);
}

TEST_F(LeafSystemTest, DetailObjectsAreDrawnFromLeavesStampedWithTheFrame)
{
	ClientLeafSystem().SetDetailObjectsInLeaf(2, 40, 5);
	ClientLeafSystem().SetDetailObjectsInLeaf(3, 45, 0);
	int nFirst = -1, nCount = -1;
	ClientLeafSystem().DrawDetailObjectsInLeaf(2, 7, nFirst, nCount);
	EXPECT_EQ(nFirst, 40);
	EXPECT_EQ(nCount, 5);
	// Leaf 3 is stamped with frame 7 as well, so the false answer for it below comes from its
	// count of 0 and not from a missing stamp.
	ClientLeafSystem().DrawDetailObjectsInLeaf(3, 7, nFirst, nCount);
	EXPECT_TRUE(ClientLeafSystem().ShouldDrawDetailObjectsInLeaf(2, 7));
	EXPECT_FALSE(ClientLeafSystem().ShouldDrawDetailObjectsInLeaf(2, 8)) << "another frame";
	EXPECT_FALSE(ClientLeafSystem().ShouldDrawDetailObjectsInLeaf(3, 7)) << "no detail objects";
	EXPECT_FALSE(ClientLeafSystem().ShouldDrawDetailObjectsInLeaf(LEAF_COUNT, 7)) << "outside the level";
	// A leaf below 0 is outside the level too: setting it must do no harm, and it must read back
	// as holding no detail objects.
	ClientLeafSystem().SetDetailObjectsInLeaf(-1, 1, 1);
	ClientLeafSystem().GetDetailObjectsInLeaf(-1, nFirst, nCount);
	EXPECT_EQ(nCount, 0);
}
} // namespace
} // namespace leafsystemtest
