// C_EnvParticleScript: an animated model that is never seen itself; its
// animation events put particles on its attachments (event 6002, with the
// attachment's and the material's names) and take them off again (event
// 6003, with the attachment's name). The particles follow their attachments,
// brought towards the entity's origin by the sequence scale.
#pragma once

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clienteffects/particles/particleeffectbinding.h"

class C_EnvParticleScript : public C_BaseAnimating, public IParticleEffect
{
public:
	CLASS_ALIASES(C_EnvParticleScript, C_BaseAnimating);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int EVENT_CREATE_PARTICLE = 6002;
	static constexpr int EVENT_DESTROY_PARTICLES = 6003;
	// The size of a particle whose material names none.
	static constexpr float DEFAULT_PARTICLE_SIZE = 100.0f;

	struct ScriptParticle : public Particle
	{
		// -1: removed at the next simulation.
		int m_nAttachment;
		float m_flSize;
	};

	const char *GetClientClassName() override { return "C_EnvParticleScript"; }
	bool ShouldDraw() override { return true; }
	int DrawModel(int) override { return 0; }
	int GetFxBlend() override { return 0; }
	void FireEvent(const Vector &origin, const QAngle &angles, int event, const char *pszOptions) override;
	void OnPreDataChanged(DataUpdateType_t updateType) override;
	void OnDataChanged(DataUpdateType_t updateType) override;

	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;
	const Vector &GetSortOrigin() override { return GetAbsOrigin(); }

	void CreateScriptParticle(const char *pszAttachment, const char *pszMaterial);
	// How many particles were looked at.
	int DestroyParticlesAt(const char *pszAttachment);
	void DestroyAllParticles();

	CParticleEffectBinding &GetBinding() { return m_ParticleEffect; }

	float m_flSequenceScale = 0.0f;
	int m_nOldSequence = 0;
	float m_flMaxParticleSize = 0.0f;

private:
	// The attachment's place, scaled about the origin by the sequence scale;
	// false when the model has no such attachment.
	bool ScaledAttachmentPosition(int attachment, Vector &position);

	CParticleEffectBinding m_ParticleEffect;
};
