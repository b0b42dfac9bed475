// TempEntsTest: the client's temporary-entity receivers and local forms over a
// simulated client with a local player, a recording stand-in for the engine's
// dynamic lights, a particle manager with its pool and empty records of what
// the effects asked for.
#pragma once

#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clienteffects/effectslist/clientsideeffect.h"
#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/fxcalls.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/tempents/itempents.h"
#include "cl_dll/clienteffects/tempents/tempentarrivals.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "engine/services/materialsystem.h"
#include "game_shared/predictionsystem.h"
#include "interfaces/iqengineeffects.h"

#include <deque>
#include <string>
#include <vector>

namespace tempentstest
{
// Hands out one light per allocation, or none once refusing; keeps each key asked.
class CRecordingEngineEffects final : public IQEngineEffects
{
public:
	DynamicLight_t *AllocDynamicLight(int nKey, const Vector &origin, float flRadius, float flSeconds) override
	{
		m_Keys.push_back(nKey);
		if (m_bRefuse)
			return nullptr;
		m_Lights.emplace_back();
		DynamicLight_t &light = m_Lights.back();
		light.m_nKey = nKey;
		light.m_vecOrigin = origin;
		light.m_flRadius = flRadius;
		light.m_flDieTime = flSeconds;
		return &light;
	}
	void ClearDynamicLights() override { m_Lights.clear(); }
	void DecalShoot(int, int, const modeldata_t *, const Vector &, const QAngle &, const Vector &, const Vector *,
					int) override
	{
	}
	void PlayerDecalShoot(IQMaterial *, int, int, const modeldata_t *, const Vector &, const QAngle &, const Vector &,
						  const Vector *, int, const unsigned char[4]) override
	{
	}

	bool m_bRefuse = false;
	std::vector<int> m_Keys;
	// A deque: the lights handed out stay where they are.
	std::deque<DynamicLight_t> m_Lights;
};

class TempEntsTest : public clientsimtest::ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		m_pSavedEffects = g_pEngineEffects;
		g_pEngineEffects = &m_Effects;
		ClearFxCalls();
		ClearTempEntArrivals();
		ASSERT_TRUE(g_ParticleMgr.Init(2048, &MaterialSystem()));
	}
	// The recipes called, then the effects listed and the sounds started.
	std::vector<std::string> PlayedRecipes() const
	{
		std::vector<std::string> recipes;
		for (const fxcall_t &call : FxCalls())
			recipes.push_back(call.m_Recipe);
		const auto &list = static_cast<const CEffectsList &>(*g_pEffectsList);
		for (int i = 0; i < list.Count(); ++i)
			recipes.push_back(list.EffectAt(i)->GetName());
		for (const clientsimtest::StartedSound &sound : m_EngineSound.m_Sounds)
			recipes.push_back(sound.m_Sample);
		return recipes;
	}
	void ClearPlayed()
	{
		ClearFxCalls();
		g_pEffectsList->ClearEffects();
		m_EngineSound.m_Sounds.clear();
	}
	void TearDown() override
	{
		g_ParticleMgr.Term();
		// What the pool kinds made goes with the test's models.
		g_pTempEnts->Clear();
		IPredictionSystem::SuppressEvents(false);
		ClearFxCalls();
		ClearTempEntArrivals();
		g_pEngineEffects = m_pSavedEffects;
		ClientSimTest::TearDown();
	}

	CRecordingEngineEffects m_Effects;
	IQEngineEffects *m_pSavedEffects = nullptr;
};
} // namespace tempentstest
