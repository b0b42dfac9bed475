// C_SteamJet: a jet of steam puffs, or of heat-shimmer sprites, blown from the
// entity along its facing (or to its left) and lit by the world's light
// sampled along the jet. Its puffs live in its own binding. It emits only
// while it was drawn in the frame before; nothing starts it before it is
// first drawn. A jet whose rate, speed or length is not a finite number above
// 0 emits nothing until all are. PrecacheSteamJet holds its two materials from
// level start to level end.
#pragma once

#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"
#include "cl_dll/clienteffects/entities/iprototypeappeffect.h"
#include "cl_dll/clienteffects/entities/particleemittimer.h"
#include "cl_dll/clienteffects/entities/steamjetlightramp.h"
#include "cl_dll/clienteffects/entities/steamjetpuff.h"
#include "cl_dll/clienteffects/particles/particlematerial.h"

class CClientEffect;
struct ParticleDrawContext;

class C_SteamJet : public C_BaseParticleEntity, public IPrototypeAppEffect
{
public:
	CLASS_ALIASES(C_SteamJet, C_BaseParticleEntity);
	CLIENT_NETCLASS_DECLARE();

	// "m_nType" of a heat shimmer; any other value is steam.
	static constexpr int STEAM_TYPE_HEATWAVE = 1;
	// The render colour is added to the world's light instead of tinting it.
	static constexpr int SF_STEAM_ADD_LIGHT = 0x1;

	C_SteamJet();
	~C_SteamJet() override;

	const char *GetClientClassName() override { return "C_SteamJet"; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	// Joins the manager, finds the material of its kind and samples the light.
	void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs) override;
	bool GetPropEditInfo(RecvPropTable **ppTable, void **ppObject) override;
	void Update(float flTimeDelta) override;
	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;

	// Forward, right and up of the jet: the entity's, or turned to its left.
	void JetBasis(Vector &forward, Vector &right, Vector &up) const;
	const CSteamJetLightRamp &GetLightRamp() const { return m_LightRamp; }
	PMaterialHandle GetMaterial() const { return m_hMaterial; }
	float GetPuffLifetime() const { return m_flPuffLifetime; }

	float m_SpreadSpeed = 15.0f;
	float m_Speed = 120.0f;
	float m_StartSize = 10.0f;
	float m_EndSize = 25.0f;
	float m_Rate = 26.0f;
	// A puff lives m_JetLength / m_Speed seconds.
	float m_JetLength = 80.0f;
	int m_bEmit = 1;
	bool m_bFaceLeft = false;
	int m_nType = 0;
	int m_spawnflags = 0;

	CParticleEmitTimer m_SpawnTimer;

private:
	// The lifetime and cull radius and, the first time they are usable, the
	// timer from the rate, speed and length.
	void SettleJetParameters();
	// The binding's box: from the origin along the jet one second's travel.
	void SetJetBounds(const Vector &forward);
	void AddPuff(const Vector &forward, const Vector &right, const Vector &up);
	void UpdateLightRamp();
	void RenderHeatWave(ParticleDrawContext &context, const Vector &position, const Vector &colour, float flAlpha,
						const SteamJetParticle &puff) const;
	static void RenderSteam(ParticleDrawContext &context, const Vector &position, const Vector &colour,
							float flAlpha, const SteamJetParticle &puff);

	CParticleMgr *m_pParticleMgr = nullptr;
	PMaterialHandle m_hMaterial = nullptr;
	float m_flPuffLifetime = 0.0f;
	CSteamJetLightRamp m_LightRamp;
};

// The registration holding the steam and heat-shimmer materials.
CClientEffect &PrecacheSteamJet();
