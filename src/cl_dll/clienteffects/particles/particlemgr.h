// CParticleMgr: owns every particle effect of the client library. It holds
// the fixed pool every particle record comes from, the live effect bindings,
// the particle materials by name (without regard to letter case) and the
// matrix effects draw with; it updates every effect once a frame and hands
// out a frame code so that an effect drawn in several views of one frame
// simulates in its draw only once. Its log ("cl_particle_log") tells of each
// effect that joins and leaves it.
#pragma once

#include "cl_dll/clienteffects/particles/particleeffectbinding.h"
#include "cl_dll/clienteffects/particles/particleeffectlog.h"
#include "cl_dll/clienteffects/particles/particlematerial.h"
#include "ostrum1/containers/utllinkedlist.h"
#include "ostrum1/mathlib/matrix4x4.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CMemoryPool;
class IQMaterialSystem;

// The light a lit emitter publishes when it starts drawing.
struct ParticleDirectionalLight
{
	Vector m_vecPosition{0.0f, 0.0f, 0.0f};
	Vector m_vecColour{0.0f, 0.0f, 0.0f};
	float m_flIntensity = 0.0f;
};

class CParticleMgr
{
public:
	static constexpr int PARTICLE_BLOCK_SIZE = 96;
	// The longest frame time an update simulates.
	static constexpr float MAX_FRAME_TIME = 0.1f;

	CParticleMgr();
	virtual ~CParticleMgr();
	CParticleMgr(const CParticleMgr &) = delete;
	CParticleMgr &operator=(const CParticleMgr &) = delete;

	// A pool of that many 96-byte blocks that never grows; false when it
	// cannot be made.
	bool Init(unsigned long nParticles, IQMaterialSystem *pMaterialSystem);
	void Term();

	bool AddEffect(CParticleEffectBinding *pBinding, IParticleEffect *pEffect);
	void RemoveEffect(CParticleEffectBinding *pBinding);
	void RemoveAllEffects();
	// Simulates every effect for the time, at most 0.1 s, then removes those
	// flagged for removal.
	void Update(float flTimeDelta);
	// After 65535 the code starts again at 1 and every binding forgets its own.
	void IncrementFrameCode();
	unsigned short GetFrameCode() const { return m_nFrameCode; }
	void SimulateUndrawnEffects();
	void DrawLateEffects();

	// Null without a material system or when it supplies no material.
	PMaterialHandle FindOrAddParticleMaterial(const char *pszName);
	ParticleMaterialGroup *FindOrAddMaterialGroup(IQMaterial *pMaterial);
	PMaterialHandle GetDefaultMaterial() { return &m_DefaultMaterial; }

	// The pool's side; null before Init or when every block is taken.
	void *AllocParticle();
	void FreeParticle(void *pParticle);
	int GetPoolCount() const;

	void SetDirectionalLight(const ParticleDirectionalLight &light) { m_DirectionalLight = light; }
	void GetDirectionalLight(ParticleDirectionalLight &light) const { light = m_DirectionalLight; }
	Matrix4x4 &GetEffectMatrix() { return m_mEffectMatrix; }
	IQMaterialSystem *GetMaterialSystem() const { return m_pMaterialSystem; }
	int GetEffectCount() const { return m_Effects.Count(); }
	// Whether the binding is in the list of live effects.
	bool HasEffect(const CParticleEffectBinding *pBinding) const;
	// The live effects' bindings, oldest first.
	const CUtlLinkedList<CParticleEffectBinding *> &GetEffects() const { return m_Effects; }

	// True from the manager's construction to its destruction: bindings
	// destroyed later leave the pool alone.
	static bool IsAlive() { return s_bAlive; }

private:
	struct NoCaseLess
	{
		bool operator()(const std::string &a, const std::string &b) const;
	};
	void UnlinkRemoved(CParticleEffectBinding *pBinding);

	ParticleDirectionalLight m_DirectionalLight;
	unsigned short m_nFrameCode = 1;
	CUtlLinkedList<CParticleEffectBinding *> m_Effects;
	IQMaterialSystem *m_pMaterialSystem = nullptr;
	Matrix4x4 m_mEffectMatrix;
	std::unique_ptr<CMemoryPool> m_pParticleBucket;
	std::vector<std::unique_ptr<ParticleMaterialGroup>> m_MaterialGroups;
	std::map<std::string, std::unique_ptr<ParticleMaterial>, NoCaseLess> m_MaterialDict;
	ParticleMaterial m_DefaultMaterial;
	CParticleEffectLog m_Log;
	static bool s_bAlive;
};

extern CParticleMgr g_ParticleMgr;
