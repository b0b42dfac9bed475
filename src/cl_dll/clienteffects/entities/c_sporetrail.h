// C_SporeTrail: the client side of "env_sporetrail": a cloud of tiny glowing
// specks riding on attachment 1 of the entity the trail follows. The specks
// live in the trail's own binding with their positions in the attachment's
// space, which their drawing maps into the world. While the server has the
// trail's emission off the specks are hidden and hold still, and they come
// back where they were when it is on again.
#pragma once

#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"
#include "cl_dll/clienteffects/entities/particleemittimer.h"
#include "cl_dll/clienteffects/particles/particlematerial.h"
#include "ostrum1/mathlib/matrix4x4.h"

class KeyValues;

class C_SporeTrail : public C_BaseParticleEntity
{
public:
	CLASS_ALIASES(C_SporeTrail, C_BaseParticleEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int TRAIL_ATTACHMENT = 1;
	static constexpr float SPECK_RATE = 64.0f;
	static constexpr float SPECK_DIE_TIME = 0.5f;
	static constexpr float SPECK_DRAWN_SIZE = 4.0f;

	~C_SporeTrail() override;

	const char *GetClientClassName() override { return "C_SporeTrail"; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	// Joins the manager and, when let in, takes the speck material and paces
	// the specks at 64 a second.
	virtual void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs);
	// Attachment 1 of the parent, whatever the parent reports for it; its
	// place becomes the space the specks live and are drawn in.
	void GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles) override;
	// The drawing matrix goes on into the attachment's space.
	void StartRender(Matrix4x4 &effectMatrix) override;
	// One speck per interval that runs out, while emitting.
	void Update(float flTimeDelta) override;
	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;

	float m_flSpawnRate = 10.0f;
	Vector m_vecEndColor{0.0f, 0.0f, 0.0f};
	float m_flParticleLifetime = 5.0f;
	float m_flStartSize = 35.0f;
	float m_flEndSize = 55.0f;
	float m_flSpawnRadius = 2.0f;
	bool m_bEmit = true;

	CParticleEmitTimer m_SpawnTimer{0.2f, 0.0f};
	CParticleMgr *m_pParticleMgr = nullptr;
	PMaterialHandle m_hMaterial = nullptr;
	// Zero until the parent's attachment is first taken.
	Matrix4x4 m_mAttachmentTransform{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
									 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

private:
	void AddSpeck();
};
