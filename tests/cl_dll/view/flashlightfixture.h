// The client's flashlight as its tests drive it: a world whose every trace
// stops a set distance from its start (or runs to its end), the engine's
// dynamic lights kept by key, and the console variables and hardware level put
// back after each test.
#pragma once

#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/flashlightconvars.h"
#include "engine/services/material/hardwareconfig.h"
#include "engine/services/shaderside/materialsystemconfig.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <deque>
#include <vector>

namespace flashlighttest
{
// Every ray stops m_flStopDistance units along itself, or at its end when
// that is nearer (a negative distance: never stops).
class CStoppingTrace final : public IEngineTraceClient
{
public:
	struct Ray
	{
		Vector m_vecStart;
		Vector m_vecEnd;
		Vector m_vecExtents;
		unsigned int m_nMask;
		ITraceFilter *m_pFilter;
	};

	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int contentsMask, ITraceFilter *pFilter,
				  traceresult_t *pTrace) override
	{
		const Vector start = ray.m_vecStart + ray.m_vecStartOffset;
		m_Rays.push_back({start, start + ray.m_vecDelta, ray.m_vecExtents, contentsMask, pFilter});
		const float length = ray.m_vecDelta.Length();
		float fraction = 1.0f;
		if (m_flStopDistance >= 0.0f && length > m_flStopDistance)
			fraction = m_flStopDistance / length;
		*pTrace = traceresult_t();
		pTrace->m_vecStartPos = start;
		pTrace->m_flFraction = fraction;
		pTrace->m_vecEndPos = start + ray.m_vecDelta * fraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	float m_flStopDistance = -1.0f;
	std::vector<Ray> m_Rays;
};

// Dynamic lights by key: a key gets back the light it holds; m_nAllocations
// counts the calls.
class CKeyedLights final : public IQEngineEffects
{
public:
	DynamicLight_t *AllocDynamicLight(int nKey, const Vector &origin, float flRadius, float flSeconds) override
	{
		++m_nAllocations;
		DynamicLight_t *pLight = nullptr;
		for (DynamicLight_t &light : m_Lights)
		{
			if (light.m_nKey == nKey)
				pLight = &light;
		}
		if (!pLight)
			pLight = &m_Lights.emplace_back();
		*pLight = DynamicLight_t();
		pLight->m_nKey = nKey;
		pLight->m_nFlags = 0x7;
		pLight->m_vecOrigin = origin;
		pLight->m_flRadius = flRadius;
		pLight->m_flDieTime = flSeconds;
		return pLight;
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

	std::deque<DynamicLight_t> m_Lights;
	int m_nAllocations = 0;
};

class FlashlightTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_pSavedTrace = g_pEngineTrace;
		m_pSavedEffects = g_pEngineEffects;
		m_pSavedConfig = g_pMaterialSystemHardwareConfig;
		m_nSavedLevel = MaterialSystemConfig().m_nSupportLevel;
		g_pEngineTrace = &m_Trace;
		g_pEngineEffects = &m_Lights;
		g_pMaterialSystemHardwareConfig = &HardwareConfig();
		MaterialSystemConfig().m_nSupportLevel = 90;
		r_newflashlight.Revert();
	}
	void TearDown() override
	{
		g_pEngineTrace = m_pSavedTrace;
		g_pEngineEffects = m_pSavedEffects;
		g_pMaterialSystemHardwareConfig = m_pSavedConfig;
		MaterialSystemConfig().m_nSupportLevel = m_nSavedLevel;
		r_newflashlight.Revert();
		r_flashlightlockposition.Revert();
		BaseEntityTest::TearDown();
	}

	CStoppingTrace m_Trace;
	CKeyedLights m_Lights;

private:
	IEngineTraceClient *m_pSavedTrace = nullptr;
	IQEngineEffects *m_pSavedEffects = nullptr;
	IMaterialSystemHardwareConfig *m_pSavedConfig = nullptr;
	int m_nSavedLevel = 0;
};
} // namespace flashlighttest
