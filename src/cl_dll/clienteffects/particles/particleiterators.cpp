/*
 * Walks one material list for an effect, either to simulate or to draw it. The simulating walk
 * allows the particle in hand to be removed; the drawing walk takes a sort key for each particle
 * drawn, improves the order and splits the quads into batches.
 */
#include "cl_dll/clienteffects/particles/particleiterators.h"

#include "cl_dll/clienteffects/particles/particleeffectbinding.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"

#include <algorithm>

namespace
{
// Room of every batch after the first.
constexpr int BATCH_VERTICES = CParticleEffectBinding::BATCH_PARTICLES * 4;
// 200 particles at one quad each need 800 vertices and 1200 indices.
constexpr int BATCH_INDICES = CParticleEffectBinding::BATCH_PARTICLES * 6;

// A depth far past any level sorts at the edge of the range, and one that is
// no number (a broken matrix) as 0.
constexpr float MAX_SORT_KEY = 1.0e9f;

// Fractions are cut off, so 12.9 becomes 12. The limit keeps the difference of two keys, at most
// 2e9, within an int for the bucket sort.
int SortKeyOf(float flSortKey)
{
	if (!(flSortKey == flSortKey))
		return 0;
	return static_cast<int>(std::clamp(flSortKey, -MAX_SORT_KEY, MAX_SORT_KEY));
}
} // namespace

ParticleSimulateIterator::ParticleSimulateIterator(CParticleEffectBinding &binding, EffectMaterialList &list,
												   float flTimeDelta)
	: m_Binding(binding), m_List(list), m_flTimeDelta(flTimeDelta)
{
}

Particle *ParticleSimulateIterator::Hand(Particle *pParticle)
{
	if (pParticle == m_List.End())
		return nullptr;
	// Read before the effect gets the particle, which it may then remove. Removing the following
	// one instead would leave this pointer stale.
	m_pNextParticle = pParticle->m_pNext;
	return pParticle;
}

Particle *ParticleSimulateIterator::GetFirst()
{
	return Hand(m_List.First());
}

Particle *ParticleSimulateIterator::GetNext()
{
	return m_pNextParticle ? Hand(m_pNextParticle) : nullptr;
}

void ParticleSimulateIterator::RemoveParticle(Particle *pParticle)
{
	m_Binding.RemoveParticle(pParticle);
}

void RemoveEveryParticle(ParticleSimulateIterator &iterator)
{
	for (Particle *pParticle = iterator.GetFirst(); pParticle; pParticle = iterator.GetNext())
		iterator.RemoveParticle(pParticle);
}

ParticleRenderIterator::ParticleRenderIterator(EffectMaterialList &list, ParticleDrawContext &context,
											   IQMesh *pMesh, bool bBucketSort)
	: m_List(list), m_Context(context), m_pMesh(pMesh), m_bBucketSort(bBucketSort)
{
}

Particle *ParticleRenderIterator::Current(Particle *pParticle)
{
	m_pCurrent = pParticle == m_List.End() ? nullptr : pParticle;
	if (m_pCurrent)
		m_Context.m_pSubTexture = m_pCurrent->m_pMaterial;
	return m_pCurrent;
}

Particle *ParticleRenderIterator::GetFirst()
{
	return Current(m_List.First());
}

Particle *ParticleRenderIterator::GetNext(float flSortKey)
{
	if (!m_pCurrent)
		return nullptr;
	// Read before SortStep may move the current particle. The key passed in belongs to that
	// particle, not to the one returned.
	Particle *pNext = m_pCurrent->m_pNext;
	const int nKey = SortKeyOf(flSortKey);
	if (m_bBucketSort)
	{
		if (m_nKeys < CParticleEffectBinding::MAX_PARTICLES)
			m_Keys[m_nKeys++] = nKey;
		m_flMinKey = std::min(m_flMinKey, static_cast<float>(nKey));
		m_flMaxKey = std::max(m_flMaxKey, static_cast<float>(nKey));
	}
	else
	{
		SortStep(nKey);
	}
	CountIntoBatch();
	return Current(pNext);
}

void ParticleRenderIterator::SortStep(int nKey)
{
	if (!m_bStarted)
	{
		m_bStarted = true;
		m_nPreviousKey = nKey;
		return;
	}
	// One bubble step. Keys 5, 3, 4 become 3, 4, 5: the 5 remains the neighbour of whatever comes
	// next, so the previous key stays 5. Worse disorder takes several draws.
	if (nKey < m_nPreviousKey)
		EffectMaterialList::MoveBeforePrevious(m_pCurrent);
	else
		m_nPreviousKey = nKey;
}

void ParticleRenderIterator::CountIntoBatch()
{
	// With 450 particles, batches go out after 200 and 400; the caller draws the last 50.
	if (++m_nBatchParticles < CParticleEffectBinding::BATCH_PARTICLES || !m_Context.m_pQuads)
		return;
	m_nBatchParticles = 0;
	m_Context.m_pQuads->EndAndDraw();
	m_Context.m_pQuads->Begin(m_pMesh, BATCH_VERTICES, BATCH_INDICES);
}
