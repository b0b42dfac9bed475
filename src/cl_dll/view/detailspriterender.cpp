// Drawing the detail sprites among the translucent renderables.
#include "cl_dll/view/detailobjectsystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/vprof.h"

// The cache is keyed by leaf number alone, not by view. Without this reset, a new pass starting
// with the leaf sorted last would reuse the old order and resume where the old pass stopped.
void CDetailObjectSystem::BeginTranslucentDetailRendering()
{
	m_nSortedLeaf = -1;
	m_nNextSortedEntry = 0;
	m_SortedSprites.clear();
}

// Gives an upper bound, since it adds up every detail object of the leaves, models and faded-out
// sprites included: a leaf of 10 objects with 3 visible sprites counts 10. It serves to size the
// batch.
int CDetailObjectSystem::CountSpritesInLeafList(int nLeafCount, const int *pLeaves) const
{
	PROFILE_SCOPE_IN_GROUP("CDetailObjectSystem::CountSpritesInLeafList", "Detail Prop Rendering");
	int nTotal = 0;
	for (int i = 0; pLeaves && i < nLeafCount; ++i)
	{
		int nFirst = 0;
		int nCount = 0;
		ClientLeafSystem().GetDetailObjectsInLeaf(pLeaves[i], nFirst, nCount);
		nTotal += nCount;
	}
	return nTotal;
}

// Appends to sorted without clearing it, so callers empty the vector first.
void CDetailObjectSystem::SortLeafSprites(int nLeaf, const Vector &viewOrigin,
										  std::vector<DetailSpriteSortEntry_t> &sorted) const
{
	PROFILE_SCOPE_IN_GROUP("CDetailObjectSystem::SortSpritesBackToFront", "Detail Prop Rendering");
	int nFirst = 0;
	int nCount = 0;
	ClientLeafSystem().GetDetailObjectsInLeaf(nLeaf, nFirst, nCount);
	SortDetailSpritesBackToFront(m_DetailObjects, nFirst, nCount, viewOrigin, sorted);
}

IQMaterial *CDetailObjectSystem::SpriteMaterial() const
{
	return mat_wireframe.GetBool() ? m_DetailWireframeMaterial : m_DetailSpriteMaterial;
}

// Does not check that the object is a sprite; it relies on entries coming from
// SortDetailSpritesBackToFront, which skips models.
void CDetailObjectSystem::WriteSprite(const DetailSpriteSortEntry_t &entry, CDetailSpriteBatch &batch) const
{
	const CDetailModel &object = m_DetailObjects[entry.m_nIndex];
	float lighting[3];
	GetDetailObjectLighting(object, lighting);
	WriteDetailSpriteQuad(object, m_DetailSprites[object.GetSpriteIndex()], lighting, batch.NextQuad());
}

void CDetailObjectSystem::RenderTranslucentDetailObjects(const Vector &viewOrigin, const Vector &, int nLeafCount,
														 const int *pLeaves)
{
	PROFILE_SCOPE_IN_GROUP("CDetailObjectSystem::RenderTranslucentDetailObjects", "Detail Prop Rendering");
	if (nLeafCount <= 0 || !pLeaves || m_DetailObjects.empty())
		return;
	const int nTotal = CountSpritesInLeafList(nLeafCount, pLeaves);
	if (nTotal == 0)
		return;
	// One batch spans all leaves, so small leaves share a mesh. Its destructor draws the last mesh
	// and restores the model matrix on return.
	CDetailSpriteBatch batch(g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr, SpriteMaterial(),
							 nTotal);
	for (int i = 0; i < nLeafCount; ++i)
	{
		m_LeafSprites.clear();
		SortLeafSprites(pLeaves[i], viewOrigin, m_LeafSprites);
		for (const DetailSpriteSortEntry_t &entry : m_LeafSprites)
			WriteSprite(entry, batch);
	}
}

// Can be called several times for one leaf, so that other translucent renderables can be drawn
// between its sprites. With squared distances 900, 400 and 100, a closest point 15 units away
// gives a threshold of 225: the first two are drawn, and a later call without a point draws the
// third.
void CDetailObjectSystem::RenderTranslucentDetailObjectsInLeaf(const Vector &viewOrigin, const Vector &, int nLeaf,
															   const Vector *pClosestPoint)
{
	PROFILE_SCOPE_IN_GROUP("CDetailObjectSystem::RenderTranslucentDetailObjectsInLeaf", "Detail Prop Rendering");
	if (nLeaf != m_nSortedLeaf)
	{
		m_nSortedLeaf = nLeaf;
		m_nNextSortedEntry = 0;
		m_SortedSprites.clear();
		SortLeafSprites(nLeaf, viewOrigin, m_SortedSprites);
	}
	const int nSorted = static_cast<int>(m_SortedSprites.size());
	if (m_nNextSortedEntry >= nSorted)
		return;
	// A squared distance is never negative, so a threshold of 0 lets through everything that is
	// left.
	float flThreshold = 0.0f;
	if (pClosestPoint)
	{
		const Vector delta = *pClosestPoint - viewOrigin;
		flThreshold = delta.Dot(delta);
	}
	// The next entry is the farthest one left; if it is too near, so are the rest, and no batch
	// needs to be set up.
	if (m_SortedSprites[m_nNextSortedEntry].m_flDistSqr < flThreshold)
		return;
	CDetailSpriteBatch batch(g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr, SpriteMaterial(),
							 nSorted - m_nNextSortedEntry);
	// The cursor is a member, so the next call for this leaf goes on from the first sprite not yet
	// drawn.
	while (m_nNextSortedEntry < nSorted && m_SortedSprites[m_nNextSortedEntry].m_flDistSqr >= flThreshold)
		WriteSprite(m_SortedSprites[m_nNextSortedEntry++], batch);
}
