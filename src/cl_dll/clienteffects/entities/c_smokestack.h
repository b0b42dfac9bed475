// C_SmokeStack: a column of smoke rising from a disc round the entity, pushed
// by a steady wind, optionally twisting about the stack's origin, and shaded
// by an ambient and a directional point light the level gives it. Its puffs
// live in its own binding and fade in and out over their lives. To save work
// it emits only while it was drawn in the frame before, except in its first
// 5 s; switched on but unseen, its puffs stand still. A stack whose rate,
// speed or length is not a finite number above 0 emits nothing until all are.
#pragma once

#include "cl_dll/clienteffects/entities/c_baseparticleentity.h"
#include "cl_dll/clienteffects/entities/iprototypeappeffect.h"
#include "cl_dll/clienteffects/entities/particleemittimer.h"
#include "cl_dll/clienteffects/entities/smokestackpuff.h"
#include "cl_dll/clienteffects/fx/litsmokematerialstate.h"
#include "cl_dll/clienteffects/particles/particlematerial.h"

class C_SmokeStack : public C_BaseParticleEntity, public IPrototypeAppEffect
{
public:
	CLASS_ALIASES(C_SmokeStack, C_BaseParticleEntity);
	CLIENT_NETCLASS_DECLARE();

	// After its start a stack emits this long whether it is drawn or not.
	static constexpr float STARTUP_EMIT_SECONDS = 5.0f;
	// The longest material name taken from the material's model.
	static constexpr int MATERIAL_NAME_SIZE = 512;

	C_SmokeStack();
	~C_SmokeStack() override;

	const char *GetClientClassName() override { return "C_SmokeStack"; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	// The start-up emission ends.
	void ClientThink() override;
	// Joins the manager, finds the puff material and emits unseen for 5 s.
	void Start(CParticleMgr *pParticleMgr, KeyValues *pArgs) override;
	bool GetPropEditInfo(RecvPropTable **ppTable, void **ppObject) override;
	void Update(float flTimeDelta) override;
	// Hands the directional light to the manager.
	void StartRender(Matrix4x4 &effectMatrix) override;
	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;

	const CLitSmokeMaterialState &GetMaterialState() const { return m_MaterialState; }
	PMaterialHandle GetMaterial() const { return m_hMaterial; }
	float GetInverseLifetime() const { return m_flInverseLifetime; }
	bool IsTwisting() const { return m_bTwisting; }

	float m_SpreadSpeed = 15.0f;
	float m_Speed = 30.0f;
	float m_StartSize = 10.0f;
	float m_EndSize = 15.0f;
	float m_Rate = 80.0f;
	// The column's height: a puff lives m_JetLength / m_Speed seconds.
	float m_JetLength = 180.0f;
	int m_bEmit = 1;
	float m_flBaseSpread = 20.0f;
	// Degrees a second about the stack's origin.
	float m_flTwist = 0.0f;
	// The model whose name is the puff material; -1 for none.
	int m_iMaterialModel = -1;
	ParticleDirectionalLight m_AmbientLight{Vector(0.0f, 0.0f, -100.0f), Vector(40.0f, 40.0f, 40.0f), 8000.0f};
	ParticleDirectionalLight m_DirLight{Vector(0.0f, 0.0f, 0.0f), Vector(255.0f, 128.0f, 0.0f), 0.0f};
	// Added to every puff's velocity each second.
	Vector m_vWind{0.0f, 0.0f, 0.0f};

	CParticleEmitTimer m_SpawnTimer;

private:
	// The lifetime and, the first time they are usable, the timer from the
	// rate, speed and length.
	void SettleJetParameters();
	// The base colour, the alpha scale and the directional light to hand on
	// from what the server sent last.
	void RefreshLighting();
	void EmitPuffs(float flTimeDelta);
	void AddPuff(const Vector &forward, const Vector &right, const Vector &up);
	void SetTwist();
	// Drawn in the frame before, or still in its first 5 s.
	bool SeenOrStarting() const;
	void TwistPuff(SmokeStackParticle &puff) const;

	CParticleMgr *m_pParticleMgr = nullptr;
	PMaterialHandle m_hMaterial = nullptr;
	CLitSmokeMaterialState m_MaterialState;
	Vector m_vecBaseColour{0.0f, 0.0f, 0.0f};
	// 0..255.
	float m_flAlphaScale = 255.0f;
	float m_flInverseLifetime = 0.0f;
	bool m_bTwisting = false;
	float m_flTwistCos = 1.0f;
	float m_flTwistSin = 0.0f;
};
