// CRenderList: the renderables one view draws, an array of entries per render
// group in the order of the view's leaves. The caller owns it and empties it
// before each view; a full group takes no more entries.
#pragma once

#include "interfaces/iclientrenderable.h"
#include "ostrum1/mathlib/vector.h"

// The handle of a render list's entries for detail objects, which have none.
constexpr unsigned short DETAIL_OBJECT_RENDER_HANDLE = 0xFFFE;

struct RenderListEntry_t
{
	IClientRenderable *m_pRenderable;
	// The place, in the view's leaf list, of the leaf the entry came through.
	unsigned short m_nLeafOrder;
	// 1 on both entries of a two-pass renderable drawn opaque and translucent.
	unsigned short m_nTwoPass;
	unsigned short m_hRenderHandle;
};

class CRenderList
{
public:
	static constexpr int GROUP_COUNT = 6;
	static constexpr int MAX_GROUP_ENTRIES = 4096;

	// Forgets every entry.
	void Clear()
	{
		for (int &nCount : m_nGroupCounts)
			nCount = 0;
	}

	RenderListEntry_t m_Groups[GROUP_COUNT][MAX_GROUP_ENTRIES];
	int m_nGroupCounts[GROUP_COUNT] = {};
};

// What the view tells the leaf system when it builds its render list.
struct RenderListSetup_t
{
	CRenderList *m_pRenderList = nullptr;
	// A number that changes for every view drawn.
	int m_nRenderFrameNumber = 0;
	// The number the detail object system stamped on the leaves it draws.
	int m_nDetailBuildFrame = 0;
	bool m_bDrawDetailObjects = false;
	// Where the view looks from, and the square of the farthest distance a
	// renderable is drawn at (0: no limit given).
	Vector m_vecRenderOrigin{0.0f, 0.0f, 0.0f};
	float m_flRenderDistSq = 0.0f;
};
