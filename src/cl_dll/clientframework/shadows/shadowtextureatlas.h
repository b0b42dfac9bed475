// CShadowTextureAtlas: one 1024 x 1024 render target cut once into square
// fragments of five sizes (16 to 256 pixels, one size per 256 x 256 cell),
// lent to the silhouette shadows that draw into it. A texture keeps its
// fragment, and the picture in it, while no one needs the space; within a size
// the least recently used fragment goes first, and no fragment used in the
// current frame is ever taken away.
#pragma once

#include "cl_dll/clientframework/util/handleslots.h"
#include "cl_dll/view/texturereference.h"

#include <array>
#include <vector>

// The render target the silhouettes are drawn into and the shadow materials read.
constexpr const char *SHADOW_ATLAS_TARGET_NAME = "_rt_ShadowAtlas";

// A texture of the atlas; ATLAS_TEXTURE_INVALID for none.
using AtlasTextureHandle_t = unsigned short;
constexpr AtlasTextureHandle_t ATLAS_TEXTURE_INVALID = 0xFFFF;

// Where a fragment lies in the atlas, in pixels.
struct TextureRect_t
{
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
};

class CShadowTextureAtlas
{
public:
	static constexpr int ATLAS_SIZE = 1024;
	static constexpr int ATLAS_CELL_SIZE = 256;
	static constexpr int ATLAS_CELL_COUNT = 16;

	// Cuts every cell into its fragments, all free and least recently used
	// in order; the frame number starts at 0.
	void Init();
	// Forgets every texture and fragment.
	void Reset();
	// Makes the ATLAS_SIZE square render target and holds its texture (none
	// without a material system); the shutdown lets it go.
	void InitRenderTarget();
	void ShutdownRenderTarget();
	IQTexture *RenderTargetTexture() const { return m_RenderTarget; }

	// A texture of that side (clamped to 16..256) holding no pixels yet.
	AtlasTextureHandle_t Allocate(int nSize);
	// Frees the texture; its fragment is the first one reused.
	void Deallocate(AtlasTextureHandle_t handle);
	// Gives the texture a fragment suited to that many pixels for this frame;
	// true when it got a fragment whose picture must be drawn. A texture that
	// finds no fragment free this frame stays without one.
	bool UseTexture(AtlasTextureHandle_t handle, bool bWillRedraw, float flArea);
	bool HasFragment(AtlasTextureHandle_t handle) const;
	// The rectangle of the texture's fragment; false when it holds none.
	bool GetTextureRect(AtlasTextureHandle_t handle, TextureRect_t &rect) const;

	// The requested side and the power of two it rounds up to; 0 for an
	// unknown handle.
	int TextureSize(AtlasTextureHandle_t handle) const;
	int TextureMaxPower(AtlasTextureHandle_t handle) const;

	void SetFrame(int nFrame) { m_nAtlasFrame = nFrame; }
	int AtlasFrame() const { return m_nAtlasFrame; }
	int FragmentCount() const { return static_cast<int>(m_Fragments.size()); }

private:
	static constexpr unsigned short NO_LINK = 0xFFFF;
	static constexpr int POWER_COUNT = 9;

	struct AtlasTexture_t
	{
		unsigned short m_hFragment;
		unsigned short m_nSize;
		unsigned short m_nMaxPower;
	};
	struct Fragment_t
	{
		unsigned short m_nCell;
		unsigned short m_nIndexInCell;
		unsigned short m_hTexture;
		int m_nLastFrameUsed;
		unsigned short m_hPrev;
		unsigned short m_hNext;
	};
	// A doubly linked list over m_Fragments: least recently used at the head.
	struct FragmentList_t
	{
		unsigned short m_hHead = NO_LINK;
		unsigned short m_hTail = NO_LINK;
	};

	int FragmentPower(unsigned short hFragment) const;
	void Unlink(unsigned short hFragment);
	void LinkToHead(unsigned short hFragment);
	void LinkToTail(unsigned short hFragment);
	void MarkUsed(unsigned short hFragment);
	int DesiredPower(const AtlasTexture_t &texture, float flArea) const;
	// The least recently used fragment free this frame at or below the power;
	// NO_LINK for none.
	unsigned short FindFreeFragment(int nPower) const;

	CHandleSlots<AtlasTexture_t> m_Textures;
	std::vector<Fragment_t> m_Fragments;
	std::array<FragmentList_t, POWER_COUNT> m_SizeLists{};
	std::array<unsigned short, ATLAS_CELL_COUNT> m_CellPower{};
	int m_nAtlasFrame = 0;
	CTextureReference m_RenderTarget;
};
