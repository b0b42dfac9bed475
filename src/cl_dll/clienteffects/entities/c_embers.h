// C_Embers: a brush volume that, while emitting, releases glowing embers at
// random points of its model's bounds at a steady rate, launched along its
// facing with a spread of an eighth of their speed. The rate is fixed when the
// entity arrives (a rate that is not above 0 emits nothing); embers already made finish their life when emission stops.
#pragma once

#include "cl_dll/clienteffects/entities/particleemittimer.h"
#include "cl_dll/clienteffects/particles/particleeffect.h"
#include "cl_dll/clienteffects/particles/particlematerial.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class CEmberEmitter;

class C_Embers : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_Embers, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	C_Embers();

	const char *GetClientClassName() override { return "C_Embers"; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	void UpdateFrameEffects() override;
	bool ShouldDraw() override { return true; }

	CEmberEmitter &GetEmitter() const;

	int m_nDensity = 0;
	int m_nLifetime = 0;
	int m_nSpeed = 0;
	bool m_bEmit = false;

private:
	void AddEmber();

	ParticleEffectPtr m_pEmitter;
	PMaterialHandle m_hMaterial = nullptr;
	CParticleEmitTimer m_EmberTimer;
};
