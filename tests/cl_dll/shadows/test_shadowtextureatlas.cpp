// The shadow texture atlas: texture sizes, the fragment size chosen for a
// screen area, keeping a fragment while the size drifts by one class, least
// recently used reuse that never takes a fragment used this frame, and where
// each fragment lies.
#include "cl_dll/clientframework/shadows/shadowtextureatlas.h"

#include <gtest/gtest.h>

namespace shadowatlastest
{
namespace
{
// An atlas just cut into its fragments, in a frame other than the first.
class ShadowTextureAtlasTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Init leaves the atlas at frame 0, where no fragment can be handed out, so without the
		// step to frame 1 UseTexture would fail in the tests below.
		m_Atlas.Init();
		m_Atlas.SetFrame(1);
	}
	// Gives 0 when the texture holds no fragment, so expecting a real side also checks that a
	// fragment is held.
	int SideOf(AtlasTextureHandle_t handle) const
	{
		TextureRect_t rect;
		return m_Atlas.GetTextureRect(handle, rect) ? rect.width : 0;
	}
	CShadowTextureAtlas m_Atlas;
};

TEST_F(ShadowTextureAtlasTest, AllocateClampsTheSideAndRoundsItsPowerUp)
{
	struct Case_t
	{
		int m_nAsked;
		int m_nSize;
		int m_nPower;
	};
	// The side is clamped to 16..256 but not rounded; only the power goes up to the next whole
	// one. 129 stays 129 pixels, yet its power is 8 because 2^7 = 128 is too small.
	const Case_t cases[] = {{8, 16, 4}, {1000, 256, 8}, {100, 100, 7}, {16, 16, 4}, {129, 129, 8}};
	for (const Case_t &c : cases)
	{
		const AtlasTextureHandle_t handle = m_Atlas.Allocate(c.m_nAsked);
		EXPECT_EQ(m_Atlas.TextureSize(handle), c.m_nSize) << c.m_nAsked;
		EXPECT_EQ(m_Atlas.TextureMaxPower(handle), c.m_nPower) << c.m_nAsked;
		// Allocating hands out no fragment; the first UseTexture does that.
		EXPECT_FALSE(m_Atlas.HasFragment(handle)) << c.m_nAsked;
	}
}

TEST_F(ShadowTextureAtlasTest, TheFragmentIsTheFirstSquareAsLargeAsTheAreaUpToTheTexturesPower)
{
	struct Case_t
	{
		float m_flArea;
		int m_nSide;
	};
	// An area of 256 just fits 16 x 16, while 300 needs 32 x 32. 20000 is over 128 x 128 = 16384,
	// but a texture of side 100 has power 7 and stops at 128.
	const Case_t cases[] = {{100.0f, 16}, {256.0f, 16}, {300.0f, 32}, {4096.0f, 64}, {20000.0f, 128}, {1e6f, 128}};
	for (const Case_t &c : cases)
	{
		// A new texture for each case, so no fragment kept from the case before can affect the
		// choice.
		const AtlasTextureHandle_t handle = m_Atlas.Allocate(100);
		EXPECT_TRUE(m_Atlas.UseTexture(handle, false, c.m_flArea)) << c.m_flArea;
		EXPECT_EQ(SideOf(handle), c.m_nSide) << c.m_flArea;
	}
}

TEST_F(ShadowTextureAtlasTest, AFragmentOneSizeTooSmallIsKeptUnlessTheTextureWillBeRedrawn)
{
	const AtlasTextureHandle_t handle = m_Atlas.Allocate(256);
	ASSERT_TRUE(m_Atlas.UseTexture(handle, false, 64.0f * 64.0f));
	ASSERT_EQ(SideOf(handle), 64);

	m_Atlas.SetFrame(2);
	// False means the texture keeps its fragment and needs no redraw: 64 is just one size below
	// the wanted 128.
	EXPECT_FALSE(m_Atlas.UseTexture(handle, false, 128.0f * 128.0f));
	EXPECT_EQ(SideOf(handle), 64);
	// With the redraw flag set the old contents are of no use, so the same request now moves it to
	// the larger fragment.
	EXPECT_TRUE(m_Atlas.UseTexture(handle, true, 128.0f * 128.0f));
	EXPECT_EQ(SideOf(handle), 128);

	const AtlasTextureHandle_t small = m_Atlas.Allocate(256);
	ASSERT_TRUE(m_Atlas.UseTexture(small, false, 64.0f * 64.0f));
	// Two sizes too small, 64 against 256, is beyond the tolerated drift, so it moves even without
	// the redraw flag.
	EXPECT_TRUE(m_Atlas.UseTexture(small, false, 256.0f * 256.0f));
	EXPECT_EQ(SideOf(small), 256);
	EXPECT_FALSE(m_Atlas.UseTexture(small, false, 20.0f * 20.0f)) << "a larger fragment is kept";
	EXPECT_EQ(SideOf(small), 256);
}

TEST_F(ShadowTextureAtlasTest, WithEveryLargestFragmentBusyTheLeastRecentlyUsedNextSizeIsLent)
{
	AtlasTextureHandle_t large[6];
	for (AtlasTextureHandle_t &handle : large)
	{
		handle = m_Atlas.Allocate(256);
		ASSERT_TRUE(m_Atlas.UseTexture(handle, false, 1e6f));
		ASSERT_EQ(SideOf(handle), 256);
	}
	const AtlasTextureHandle_t late = m_Atlas.Allocate(256);
	EXPECT_TRUE(m_Atlas.UseTexture(late, false, 1e6f));
	TextureRect_t rect;
	ASSERT_TRUE(m_Atlas.GetTextureRect(late, rect));
	EXPECT_EQ(rect.width, 128);
	// The least recently used 128-pixel fragment: fragment 0 of cell 9.
	EXPECT_EQ(rect.x, 256);
	// Cells are 256 pixels wide, four to a row: cell 9 is column 1, row 2, hence (256, 512).
	EXPECT_EQ(rect.y, 512);
	for (AtlasTextureHandle_t handle : large)
		EXPECT_EQ(SideOf(handle), 256) << "a fragment used this frame stays with its texture";
}

TEST_F(ShadowTextureAtlasTest, ALentFragmentIsTakenFromItsHolderOnlyInALaterFrame)
{
	AtlasTextureHandle_t large[6];
	for (AtlasTextureHandle_t &handle : large)
		ASSERT_TRUE(m_Atlas.UseTexture(handle = m_Atlas.Allocate(256), false, 1e6f));
	// The six fragments were last used in frame 1, so from this frame on they may be taken,
	// large[0]'s first.
	m_Atlas.SetFrame(2);
	const AtlasTextureHandle_t late = m_Atlas.Allocate(256);
	EXPECT_TRUE(m_Atlas.UseTexture(late, false, 1e6f));
	EXPECT_EQ(SideOf(late), 256);
	EXPECT_FALSE(m_Atlas.HasFragment(large[0])) << "the least recently used holder lost its fragment";
	EXPECT_TRUE(m_Atlas.UseTexture(large[0], false, 1e6f)) << "it must be drawn again";
}

TEST_F(ShadowTextureAtlasTest, ATextureThatFindsNoFreeFragmentStaysWithoutOne)
{
	std::vector<AtlasTextureHandle_t> handles;
	for (int i = 0; i < 256; ++i)
	{
		handles.push_back(m_Atlas.Allocate(16));
		ASSERT_TRUE(m_Atlas.UseTexture(handles.back(), false, 1.0f));
	}
	const AtlasTextureHandle_t late = m_Atlas.Allocate(16);
	// Every 16-pixel fragment was used this frame and there is no smaller size to fall back on.
	// False here means no fragment at all, not a kept one, so callers need HasFragment or
	// GetTextureRect to tell the two apart.
	EXPECT_FALSE(m_Atlas.UseTexture(late, false, 1.0f));
	EXPECT_FALSE(m_Atlas.HasFragment(late));
	TextureRect_t rect;
	EXPECT_FALSE(m_Atlas.GetTextureRect(late, rect));
}

TEST_F(ShadowTextureAtlasTest, AFreedFragmentIsReusedFirst)
{
	const AtlasTextureHandle_t first = m_Atlas.Allocate(32);
	ASSERT_TRUE(m_Atlas.UseTexture(first, false, 1000.0f));
	TextureRect_t freed;
	ASSERT_TRUE(m_Atlas.GetTextureRect(first, freed));
	m_Atlas.Deallocate(first);
	// In the new frame the fragment used in frame 1 can be handed out again; the same position
	// below shows it goes ahead of those never used.
	m_Atlas.SetFrame(2);
	const AtlasTextureHandle_t second = m_Atlas.Allocate(32);
	ASSERT_TRUE(m_Atlas.UseTexture(second, false, 1000.0f));
	TextureRect_t rect;
	ASSERT_TRUE(m_Atlas.GetTextureRect(second, rect));
	EXPECT_EQ(rect.x, freed.x);
	EXPECT_EQ(rect.y, freed.y);
}

TEST_F(ShadowTextureAtlasTest, FragmentsLieByCellAndIndex)
{
	// The 32-pixel cell's fragments in list order: 0, 1, ..., so the 18th
	// texture gets fragment 17.
	AtlasTextureHandle_t handle = ATLAS_TEXTURE_INVALID;
	for (int i = 0; i < 18; ++i)
		ASSERT_TRUE(m_Atlas.UseTexture(handle = m_Atlas.Allocate(32), false, 1000.0f));
	TextureRect_t rect;
	ASSERT_TRUE(m_Atlas.GetTextureRect(handle, rect));
	// The 32-pixel cell starts at (256, 0) with eight fragments to a row: 17 is column 1, row 2,
	// so x = 256 + 32 and y = 2 x 32.
	EXPECT_EQ(rect.x, 288);
	EXPECT_EQ(rect.y, 64);
	EXPECT_EQ(rect.width, 32);
	EXPECT_EQ(rect.height, 32);
}

TEST_F(ShadowTextureAtlasTest, TheFirstLargestRequestGetsTheLastCellAndNothingInTheFirstFrame)
{
	EXPECT_EQ(m_Atlas.FragmentCount(), 382);
	const AtlasTextureHandle_t handle = m_Atlas.Allocate(256);
	ASSERT_TRUE(m_Atlas.UseTexture(handle, false, 1e6f));
	TextureRect_t rect;
	ASSERT_TRUE(m_Atlas.GetTextureRect(handle, rect));
	EXPECT_EQ(rect.x, 768);
	EXPECT_EQ(rect.y, 768);
	EXPECT_EQ(rect.width, 256);

	// SetFrame is not called here, so this atlas is still in frame 0.
	CShadowTextureAtlas fresh;
	fresh.Init();
	EXPECT_FALSE(fresh.UseTexture(fresh.Allocate(256), false, 1e6f)) << "frame 0: no fragment was used before";
}
} // namespace
} // namespace shadowatlastest
