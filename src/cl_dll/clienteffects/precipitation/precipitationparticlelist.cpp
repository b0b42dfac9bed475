/*
 * Keeps live elements in a doubly linked chain in the order they were added, and removed ones in a
 * single chain through the same m_nNext. An index stays good until its own particle is removed,
 * but a reference into the array may not outlive an AddToTail that grows it.
 */
#include "cl_dll/clienteffects/precipitation/precipitationparticlelist.h"

uint16_t CPrecipitationParticleList::TakeElement()
{
	if (m_nFirstFree != INVALID_INDEX)
	{
		const uint16_t index = m_nFirstFree;
		m_nFirstFree = m_Elements[index].m_nNext;
		return index;
	}
	m_Elements.emplace_back();
	return static_cast<uint16_t>(m_Elements.size() - 1);
}

uint16_t CPrecipitationParticleList::AddToTail(const PrecipitationParticle &particle)
{
	if (IsFull())
		return INVALID_INDEX;
	// Below the limit there is a free element or the array is shorter than 65535, so the new index
	// cannot be INVALID_INDEX.
	const uint16_t index = TakeElement();
	Element &element = m_Elements[index];
	element.m_Particle = particle;
	element.m_nPrev = m_nTail;
	element.m_nNext = INVALID_INDEX;
	if (m_nTail != INVALID_INDEX)
		m_Elements[m_nTail].m_nNext = index;
	else
		m_nHead = index;
	m_nTail = index;
	++m_nCount;
	return index;
}

void CPrecipitationParticleList::Remove(uint16_t index)
{
	Element &element = m_Elements[index];
	if (element.m_nPrev != INVALID_INDEX)
		m_Elements[element.m_nPrev].m_nNext = element.m_nNext;
	else
		m_nHead = element.m_nNext;
	if (element.m_nNext != INVALID_INDEX)
		m_Elements[element.m_nNext].m_nPrev = element.m_nPrev;
	else
		m_nTail = element.m_nPrev;
	element.m_nPrev = INVALID_INDEX;
	// From here m_nNext leads into the free list, so a loop that removes particles must read
	// Next(index) beforehand.
	element.m_nNext = m_nFirstFree;
	m_nFirstFree = index;
	--m_nCount;
}

void CPrecipitationParticleList::RemoveAll()
{
	m_Elements.clear();
	m_nHead = INVALID_INDEX;
	m_nTail = INVALID_INDEX;
	m_nFirstFree = INVALID_INDEX;
	m_nCount = 0;
}
