/*
 * Links particles through their own pointers around a head that is no particle, so no operation
 * needs a null test or a case for an empty list.
 */
#include "cl_dll/clienteffects/particles/effectmateriallist.h"

EffectMaterialList::EffectMaterialList()
{
	// A head that points to itself is the empty list.
	m_Head.m_pPrev = m_Head.m_pNext = &m_Head;
	m_Head.m_pMaterial = nullptr;
	m_Head.m_vecPos = Vector(0.0f, 0.0f, 0.0f);
}

void EffectMaterialList::LinkFront(Particle *pParticle)
{
	pParticle->m_pPrev = &m_Head;
	pParticle->m_pNext = m_Head.m_pNext;
	m_Head.m_pNext->m_pPrev = pParticle;
	m_Head.m_pNext = pParticle;
}

void EffectMaterialList::Unlink(Particle *pParticle)
{
	pParticle->m_pPrev->m_pNext = pParticle->m_pNext;
	pParticle->m_pNext->m_pPrev = pParticle->m_pPrev;
}

// Turns A, B into B, A when given B.
void EffectMaterialList::MoveBeforePrevious(Particle *pParticle)
{
	Particle *pPrevious = pParticle->m_pPrev;
	Unlink(pParticle);
	pParticle->m_pPrev = pPrevious->m_pPrev;
	pParticle->m_pNext = pPrevious;
	pPrevious->m_pPrev->m_pNext = pParticle;
	pPrevious->m_pPrev = pParticle;
}
