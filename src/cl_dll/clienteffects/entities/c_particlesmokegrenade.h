// C_ParticleSmokeGrenade: the client side of "env_particlesmokegrenade". While
// the grenade flies it trails smoke; once the server says it has gone off (or
// the effect is started with "-FillVolume") it fills a cube 330 units on a
// side around itself with a lattice of large rolling puffs, lit by the world
// at each point and by the dynamic lights near them. The cloud grows in over
// 5.5 s, churns as neighbouring puffs trade places, fades out between the
// server's two fade times and greys the screen while the player's eye is in
// it.
#pragma once

#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"
#include "cl_dll/clienteffects/entities/c_smoketrail.h"
#include "cl_dll/clienteffects/entities/iprototypeappeffect.h"
#include "cl_dll/clienteffects/entities/smokegrenadelattice.h"
#include "cl_dll/clienteffects/entities/smokegrenadelights.h"
#include "cl_dll/clienteffects/particles/particlematerial.h"

class C_ParticleSmokeGrenade : public C_BaseParticleEntity, public IPrototypeAppEffect
{
public:
	CLASS_ALIASES(C_ParticleSmokeGrenade, C_BaseParticleEntity);
	CLIENT_NETCLASS_DECLARE();

	enum Stage_t : unsigned char
	{
		STAGE_FLYING = 0,
		STAGE_FILLED = 1,
		// The fill was asked for before the effect started.
		STAGE_FILL_PENDING = 2,
	};
	static constexpr float EXPAND_SECONDS = 5.5f;
	static constexpr float PUFF_SIZE = 55.0f;

	C_ParticleSmokeGrenade() = default;
	~C_ParticleSmokeGrenade() override;

	const char *GetClientClassName() override { return "C_ParticleSmokeGrenade"; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	// Joins the manager (nothing starts when refused), starts the flight trail,
	// fills when a fill is pending or the arguments hold "-FillVolume", and
	// thinks every frame from then on.
	void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs) override;
	void Update(float flTimeDelta) override;
	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;
	// The lattice is left alone from now on.
	void NotifyRemove() override;
	// The puff's place in the world (puffs are kept relative to the centre).
	const Vector *GetParticlePos(const Particle *pParticle) override;
	// Adds the cloud's share to the smoke-fog overlay while the eye is in it.
	void ClientThink() override;

	// The stage the server sends: the first 1 fills (or makes the fill
	// pending before the start); anything else is ignored.
	void ReceiveStage(int nStage);
	// The flight trail stops and every open point of the lattice gets a puff.
	void FillVolume();

	const CSmokeGrenadeLattice &GetLattice() const { return m_Lattice; }
	const CSmokeGrenadeLights &GetLights() const { return m_Lights; }
	C_SmokeTrail &GetFlightTrail() { return m_SmokeTrail; }
	bool HasStarted() const { return m_bStarted; }
	float GetFadeAlpha() const { return m_flFadeAlpha; }
	float GetExpandRadius() const { return m_flExpandRadius; }
	const Vector &GetCentre() const { return m_vecCentre; }

	// Seconds of the server's clock.
	float m_flSpawnTime = 0.0f;
	// Seconds after the spawn time.
	float m_FadeStartTime = 0.0f;
	float m_FadeEndTime = 0.0f;
	// A Stage_t; received through ReceiveStage only.
	unsigned char m_CurrentStage = STAGE_FLYING;

private:
	void FillPoint(int x, int y, int z);
	void UpdateFlightTrail(float flTimeDelta);
	void Expand(float flTimeDelta);

	bool m_bStarted = false;
	CParticleMgr *m_pParticleMgr = nullptr;
	PMaterialHandle m_hMaterial = nullptr;
	Vector m_vecCentre{0.0f, 0.0f, 0.0f};
	float m_flFadeAlpha = 0.0f;
	float m_flExpandTime = 0.0f;
	float m_flExpandRadius = 0.0f;
	Vector m_vecLeastColour{0.5f, 0.5f, 0.5f};
	Vector m_vecGreatestColour{0.6f, 0.6f, 0.6f};
	Vector m_vecParticleWorldPos{0.0f, 0.0f, 0.0f};
	CSmokeGrenadeLattice m_Lattice;
	CSmokeGrenadeLights m_Lights;
	C_SmokeTrail m_SmokeTrail;
};
