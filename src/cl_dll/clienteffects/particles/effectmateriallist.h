// EffectMaterialList: one binding's particles of one material group, in a
// circular doubly linked list around a dummy head; new particles go first.
#pragma once

#include "cl_dll/clienteffects/particles/iparticleeffect.h"

struct EffectMaterialList
{
	EffectMaterialList();
	EffectMaterialList(const EffectMaterialList &) = delete;
	EffectMaterialList &operator=(const EffectMaterialList &) = delete;

	Particle *First() const { return m_Head.m_pNext; }
	const Particle *End() const { return &m_Head; }
	bool IsEmpty() const { return m_Head.m_pNext == &m_Head; }
	void LinkFront(Particle *pParticle);
	static void Unlink(Particle *pParticle);
	// Moves the particle in front of its predecessor.
	static void MoveBeforePrevious(Particle *pParticle);

	ParticleMaterialGroup *m_pGroup = nullptr;
	Particle m_Head;
	EffectMaterialList *m_pNextInBucket = nullptr;
	// How many particles were ever linked in, for the particle log.
	int m_nAdded = 0;
};
