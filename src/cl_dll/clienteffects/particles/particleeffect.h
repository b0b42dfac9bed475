// CParticleEffect: the common particle effect. It embeds its binding and
// registers with the particle manager when made; it has a debug name, a sort
// origin and a reference count, and, when delete-when-done, deletes itself
// once nobody holds it and its last particle has died. One the manager removes
// while it is still held (at level end) goes with its last holder instead.
// ParticleEffectPtr is the reference-counting pointer its holders keep.
#pragma once

#include "cl_dll/clienteffects/particles/particleeffectbinding.h"

class CParticleEffect : public IParticleEffect
{
public:
	enum : int
	{
		FLAG_DELETE_WHEN_DONE = 2,
	};

	explicit CParticleEffect(const char *pszDebugName);
	~CParticleEffect() override;
	CParticleEffect(const CParticleEffect &) = delete;
	CParticleEffect &operator=(const CParticleEffect &) = delete;

	virtual void SetCullRadius(float flRadius) { m_Binding.SetCullRadius(flRadius); }

	void AddRef() { ++m_nRefCount; }
	void Release();
	void NotifyRemove() override;
	void NotifyDestroyParticle(Particle *pParticle) override;
	const Vector &GetSortOrigin() override { return m_vecSortOrigin; }
	// With automatic bounds the point is kept only when it grew the bounds.
	void SetSortOrigin(const Vector &origin);
	PMaterialHandle FindOrAddMaterial(const char *pszName);
	// The binding's particle with the position stored; null when refused.
	Particle *AddParticle(int nBytes, PMaterialHandle hMaterial, const Vector &position);
	void SetDrawAfterEntities(bool bOn) { m_Binding.SetDrawAfterEntities(bOn); }
	void SetDeleteWhenDone(bool bOn);
	bool IsDeleteWhenDone() const { return (m_nEffectFlags & FLAG_DELETE_WHEN_DONE) != 0; }
	const char *GetDebugName() const { return m_pDebugName; }
	CParticleEffectBinding &GetBinding() { return m_Binding; }
	const CParticleEffectBinding &GetBinding() const { return m_Binding; }

private:
	void FlagForRemovalWhenDone();

	const char *m_pDebugName;
	CParticleEffectBinding m_Binding;
	Vector m_vecSortOrigin{0.0f, 0.0f, 0.0f};
	int m_nEffectFlags = FLAG_DELETE_WHEN_DONE;
	int m_nRefCount = 0;
};

class ParticleEffectPtr
{
public:
	ParticleEffectPtr() = default;
	ParticleEffectPtr(CParticleEffect *pEffect) { Assign(pEffect); }
	ParticleEffectPtr(const ParticleEffectPtr &other) { Assign(other.m_pEffect); }
	~ParticleEffectPtr() { Assign(nullptr); }
	ParticleEffectPtr &operator=(const ParticleEffectPtr &other)
	{
		Assign(other.m_pEffect);
		return *this;
	}
	ParticleEffectPtr &operator=(CParticleEffect *pEffect)
	{
		Assign(pEffect);
		return *this;
	}

	CParticleEffect *Get() const { return m_pEffect; }
	CParticleEffect *operator->() const { return m_pEffect; }
	explicit operator bool() const { return m_pEffect != nullptr; }

private:
	// The new effect is held before the old one is let go.
	void Assign(CParticleEffect *pEffect);

	CParticleEffect *m_pEffect = nullptr;
};
