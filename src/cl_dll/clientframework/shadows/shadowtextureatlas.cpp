/*
 * Shares one render target among shadow pictures as square fragments, and settles which picture
 * keeps, gains or loses one. A texture is at first only a claim with a size cap; UseTexture finds
 * it a fragment, if need be by taking one from another texture. Each fragment size has a linked
 * list: use moves a fragment to the tail, and takers look at the head. A fragment used in the
 * current frame is not taken again in it, so the frame number has to advance between frames.
 * Texture and fragment name each other, and both links must change together.
 */
#include "cl_dll/clientframework/shadows/shadowtextureatlas.h"

#include <algorithm>

namespace
{
// How the atlas's render target is made: a fixed size, ARGB8888, its own depth.
constexpr int ATLAS_TARGET_SIZE_MODE = 0;
constexpr int ATLAS_TARGET_IMAGE_FORMAT = 11;
constexpr int ATLAS_TARGET_DEPTH_MODE = 2;
// Fragment sides run from 1 << 4 = 16 to 1 << 8 = 256 texels.
constexpr int ATLAS_MIN_POWER = 4;
constexpr int ATLAS_MAX_POWER = 8;

// The fragment side of each cell's fragments, as a power of two.
constexpr unsigned short CellPowerOf(int nCell)
{
	if (nCell == 0)
		return 4;
	if (nCell == 1)
		return 5;
	if (nCell <= 3)
		return 6;
	return nCell <= 9 ? 7 : 8;
}
} // namespace

void CShadowTextureAtlas::Init()
{
	Reset();
	// LinkToHead finds a fragment's list through the power of its cell, so the powers are filled
	// in first.
	for (int nCell = 0; nCell < ATLAS_CELL_COUNT; ++nCell)
		m_CellPower[nCell] = CellPowerOf(nCell);
	for (int nCell = 0; nCell < ATLAS_CELL_COUNT; ++nCell)
	{
		const int nPerRow = ATLAS_CELL_SIZE >> m_CellPower[nCell];
		// Counting down while linking at the head puts index 0 of the cell in front, to be taken
		// first.
		for (int nIndex = nPerRow * nPerRow - 1; nIndex >= 0; --nIndex)
		{
			const unsigned short hFragment = static_cast<unsigned short>(m_Fragments.size());
			m_Fragments.push_back({static_cast<unsigned short>(nCell), static_cast<unsigned short>(nIndex),
								   ATLAS_TEXTURE_INVALID, 0, NO_LINK, NO_LINK});
			LinkToHead(hFragment);
		}
	}
	// New fragments carry 0 as their last frame of use, so none is given out until the frame
	// number leaves 0.
	m_nAtlasFrame = 0;
}

void CShadowTextureAtlas::Reset()
{
	m_Textures.Clear();
	m_Fragments.clear();
	m_SizeLists.fill(FragmentList_t());
}

void CShadowTextureAtlas::InitRenderTarget()
{
	m_RenderTarget.InitRenderTarget(SHADOW_ATLAS_TARGET_NAME, ATLAS_SIZE, ATLAS_SIZE, ATLAS_TARGET_SIZE_MODE,
									ATLAS_TARGET_IMAGE_FORMAT, ATLAS_TARGET_DEPTH_MODE);
}

void CShadowTextureAtlas::ShutdownRenderTarget()
{
	m_RenderTarget.Shutdown();
}

// Takes no fragment yet. The size is clamped and its power rounded up: 100 gives power 7, a cap of
// 128 texels, and 300 is cut to 256, power 8.
AtlasTextureHandle_t CShadowTextureAtlas::Allocate(int nSize)
{
	nSize = std::clamp(nSize, 1 << ATLAS_MIN_POWER, 1 << ATLAS_MAX_POWER);
	unsigned short nPower = 0;
	while ((1 << nPower) < nSize)
		++nPower;
	return m_Textures.Add({NO_LINK, static_cast<unsigned short>(nSize), nPower});
}

// The freed fragment goes to the head, to be reused before others of its size, but it keeps its
// last frame of use and so waits for the next frame if it was used in this one.
void CShadowTextureAtlas::Deallocate(AtlasTextureHandle_t handle)
{
	const AtlasTexture_t *pTexture = m_Textures.Find(handle);
	if (!pTexture)
		return;
	if (pTexture->m_hFragment != NO_LINK)
	{
		Unlink(pTexture->m_hFragment);
		LinkToHead(pTexture->m_hFragment);
		m_Fragments[pTexture->m_hFragment].m_hTexture = ATLAS_TEXTURE_INVALID;
	}
	m_Textures.Remove(handle);
}

// Picks the least side whose square covers the area, within the texture's cap: an area of 5000
// exceeds 64 * 64 = 4096 and gives power 7, or 6 if that is the cap.
int CShadowTextureAtlas::DesiredPower(const AtlasTexture_t &texture, float flArea) const
{
	int nPower = ATLAS_MIN_POWER;
	while (nPower < texture.m_nMaxPower && static_cast<float>(1 << (2 * nPower)) < flArea)
		++nPower;
	return nPower;
}

// Tests only the head of each list and then tries the next smaller size, so the result may be
// smaller than asked for but not larger.
unsigned short CShadowTextureAtlas::FindFreeFragment(int nPower) const
{
	for (; nPower >= 0; --nPower)
	{
		const unsigned short hHead = m_SizeLists[nPower].m_hHead;
		if (hHead != NO_LINK && m_Fragments[hHead].m_nLastFrameUsed != m_nAtlasFrame)
			return hHead;
	}
	return NO_LINK;
}

// True means that the texture moved to another fragment and its picture must be drawn there. False
// covers both a fragment kept and none to be had, which GetTextureRect tells apart. A texture that
// holds a fragment moves only to a larger one.
bool CShadowTextureAtlas::UseTexture(AtlasTextureHandle_t handle, bool bWillRedraw, float flArea)
{
	AtlasTexture_t *pTexture = m_Textures.Find(handle);
	if (!pTexture)
		return false;
	const int nDesired = DesiredPower(*pTexture, flArea);
	const unsigned short hCurrent = pTexture->m_hFragment;
	const int nCurrent = hCurrent != NO_LINK ? FragmentPower(hCurrent) : -1;
	// A picture that needs no redraw may stay one size too small: at power 5 it is kept when 6 is
	// wanted, but not when 7 is. Where the largest size is wanted, this leeway does not apply.
	const bool bCloseEnough = !bWillRedraw && nDesired < ATLAS_MAX_POWER && nDesired - nCurrent <= 1;
	if (hCurrent != NO_LINK && (nCurrent == nDesired || bCloseEnough))
	{
		MarkUsed(hCurrent);
		return false;
	}
	const unsigned short hFound = FindFreeFragment(nDesired);
	if (hFound == NO_LINK || (hCurrent != NO_LINK && FragmentPower(hFound) <= nCurrent))
	{
		if (hCurrent != NO_LINK)
			MarkUsed(hCurrent);
		return false;
	}
	if (hCurrent != NO_LINK)
		m_Fragments[hCurrent].m_hTexture = ATLAS_TEXTURE_INVALID;
	Fragment_t &found = m_Fragments[hFound];
	// The former holder loses its picture and has to find a fragment again at its next use.
	if (AtlasTexture_t *pHolder = m_Textures.Find(found.m_hTexture))
		pHolder->m_hFragment = NO_LINK;
	found.m_hTexture = handle;
	pTexture->m_hFragment = hFound;
	MarkUsed(hFound);
	return true;
}

bool CShadowTextureAtlas::HasFragment(AtlasTextureHandle_t handle) const
{
	const AtlasTexture_t *pTexture = m_Textures.Find(handle);
	return pTexture && pTexture->m_hFragment != NO_LINK;
}

// Cells, and the fragments within a cell, are numbered row by row. With four 64-texel fragments to
// a row, index 5 lies at (64, 64) from its cell's corner. The rectangle is left untouched on
// failure.
bool CShadowTextureAtlas::GetTextureRect(AtlasTextureHandle_t handle, TextureRect_t &rect) const
{
	if (!HasFragment(handle))
		return false;
	const Fragment_t &fragment = m_Fragments[m_Textures.Find(handle)->m_hFragment];
	const int nSide = 1 << m_CellPower[fragment.m_nCell];
	const int nPerRow = ATLAS_CELL_SIZE / nSide;
	const int nCellsPerRow = ATLAS_SIZE / ATLAS_CELL_SIZE;
	rect.x = (fragment.m_nCell % nCellsPerRow) * ATLAS_CELL_SIZE + nSide * (fragment.m_nIndexInCell % nPerRow);
	rect.y = (fragment.m_nCell / nCellsPerRow) * ATLAS_CELL_SIZE + nSide * (fragment.m_nIndexInCell / nPerRow);
	rect.width = rect.height = nSide;
	return true;
}

int CShadowTextureAtlas::TextureSize(AtlasTextureHandle_t handle) const
{
	const AtlasTexture_t *pTexture = m_Textures.Find(handle);
	return pTexture ? pTexture->m_nSize : 0;
}

int CShadowTextureAtlas::TextureMaxPower(AtlasTextureHandle_t handle) const
{
	const AtlasTexture_t *pTexture = m_Textures.Find(handle);
	return pTexture ? pTexture->m_nMaxPower : 0;
}

int CShadowTextureAtlas::FragmentPower(unsigned short hFragment) const
{
	return m_CellPower[m_Fragments[hFragment].m_nCell];
}

// The fragment must be in the list of its size; at either end of it, the list's own head or tail
// moves instead of a neighbour's link.
void CShadowTextureAtlas::Unlink(unsigned short hFragment)
{
	Fragment_t &fragment = m_Fragments[hFragment];
	FragmentList_t &list = m_SizeLists[FragmentPower(hFragment)];
	if (fragment.m_hPrev != NO_LINK)
		m_Fragments[fragment.m_hPrev].m_hNext = fragment.m_hNext;
	else
		list.m_hHead = fragment.m_hNext;
	if (fragment.m_hNext != NO_LINK)
		m_Fragments[fragment.m_hNext].m_hPrev = fragment.m_hPrev;
	else
		list.m_hTail = fragment.m_hPrev;
	fragment.m_hPrev = fragment.m_hNext = NO_LINK;
}

void CShadowTextureAtlas::LinkToHead(unsigned short hFragment)
{
	Fragment_t &fragment = m_Fragments[hFragment];
	FragmentList_t &list = m_SizeLists[FragmentPower(hFragment)];
	fragment.m_hPrev = NO_LINK;
	fragment.m_hNext = list.m_hHead;
	if (list.m_hHead != NO_LINK)
		m_Fragments[list.m_hHead].m_hPrev = hFragment;
	else
		list.m_hTail = hFragment;
	list.m_hHead = hFragment;
}

void CShadowTextureAtlas::LinkToTail(unsigned short hFragment)
{
	Fragment_t &fragment = m_Fragments[hFragment];
	FragmentList_t &list = m_SizeLists[FragmentPower(hFragment)];
	fragment.m_hNext = NO_LINK;
	fragment.m_hPrev = list.m_hTail;
	if (list.m_hTail != NO_LINK)
		m_Fragments[list.m_hTail].m_hNext = hFragment;
	else
		list.m_hHead = hFragment;
	list.m_hTail = hFragment;
}

// The move to the tail and the frame stamp belong together: FindFreeFragment relies on both to
// spare fragments in use.
void CShadowTextureAtlas::MarkUsed(unsigned short hFragment)
{
	Unlink(hFragment);
	LinkToTail(hFragment);
	m_Fragments[hFragment].m_nLastFrameUsed = m_nAtlasFrame;
}
