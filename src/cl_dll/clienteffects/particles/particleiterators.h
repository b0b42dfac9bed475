// The records a binding builds on the stack for its effect: the simulate
// iterator over one material list (the current particle may be removed), and
// the render iterator with its draw context, which sorts the list by the keys
// the effect passes while it draws and batches the quads the effect writes;
// and the simulation step that drops every particle of a list.
#pragma once

#include "cl_dll/clienteffects/particles/effectmateriallist.h"

class CParticleEffectBinding;
class CParticleQuadWriter;
class IQMaterial;
class IQMesh;

class ParticleSimulateIterator
{
public:
	ParticleSimulateIterator(CParticleEffectBinding &binding, EffectMaterialList &list, float flTimeDelta);
	Particle *GetFirst();
	Particle *GetNext();
	void RemoveParticle(Particle *pParticle);
	float GetTimeDelta() const { return m_flTimeDelta; }

private:
	Particle *Hand(Particle *pParticle);

	CParticleEffectBinding &m_Binding;
	EffectMaterialList &m_List;
	float m_flTimeDelta;
	Particle *m_pNextParticle = nullptr;
};

// Removes every particle the iterator yields.
void RemoveEveryParticle(ParticleSimulateIterator &iterator);

struct ParticleDrawContext
{
	// The current particle's material: its texture rectangle.
	PMaterialHandle m_pSubTexture = nullptr;
	CParticleQuadWriter *m_pQuads = nullptr;
	IQMaterial *m_pGroupMaterial = nullptr;
	float m_flTimeDelta = 0.0f;
};

class ParticleRenderIterator
{
public:
	ParticleRenderIterator(EffectMaterialList &list, ParticleDrawContext &context, IQMesh *pMesh,
						   bool bBucketSort);
	Particle *GetFirst();
	// The key belongs to the particle last returned.
	Particle *GetNext(float flSortKey);
	ParticleDrawContext &GetDrawContext() { return m_Context; }

	// What a bucket-sort draw recorded.
	int KeyCount() const { return m_nKeys; }
	const int *Keys() const { return m_Keys; }
	// The smallest and largest key recorded; 0 when none was.
	int MinKey() const { return m_nKeys > 0 ? static_cast<int>(m_flMinKey) : 0; }
	int MaxKey() const { return m_nKeys > 0 ? static_cast<int>(m_flMaxKey) : 0; }

private:
	Particle *Current(Particle *pParticle);
	void SortStep(int nKey);
	void CountIntoBatch();

	EffectMaterialList &m_List;
	ParticleDrawContext &m_Context;
	IQMesh *m_pMesh;
	bool m_bBucketSort;
	float m_flMinKey = 1e24f;
	float m_flMaxKey = -1e24f;
	int m_Keys[2048];
	int m_nKeys = 0;
	Particle *m_pCurrent = nullptr;
	bool m_bStarted = false;
	int m_nPreviousKey = 0;
	int m_nBatchParticles = 0;
};
