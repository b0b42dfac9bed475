// TracerTest: tracers and line effects drawn into the effects tests'
// recording render context, with an engine client (a 640-pixel-wide screen,
// view angles the test sets, the local player at index 1), sound scripts in
// which every entry "<name>" plays "<name>.wav" at level 70, a recording
// engine sound service, and an engine random stream that draws one fraction
// of every range. The main view, like the current one, is at the origin
// looking along +x; the clock stands at 10 s.
#pragma once

#include "cl_dll/clienteffects/effectslist/effectsdrawfixture.h"
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clienteffects/fx/fxline.h"
#include "cl_dll/clienteffects/fx/fxtracers.h"
#include "cl_dll/clienteffects/fx/fxtracerssounds.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iuniformrandomstream.h"

#include <vector>

namespace tracertest
{
using clientsimtest::StartedSound;
using effectsdrawtest::DrawnMesh_t;

class CTracerFractionRandom final : public IUniformRandomStream
{
public:
	void SetSeed(int) override {}
	float RandomFloat(float flMinVal, float flMaxVal) override
	{
		return flMinVal + m_flFraction * (flMaxVal - flMinVal);
	}
	int RandomInt(int iMinVal, int iMaxVal) override
	{
		return iMinVal + static_cast<int>(m_flFraction * static_cast<float>(iMaxVal - iMinVal));
	}
	float RandomFloatExp(float flMinVal, float flMaxVal, float) override { return RandomFloat(flMinVal, flMaxVal); }
	void RandomFloats(float *pValues, const float *pMins, const float *pMaxs, int count) override
	{
		for (int i = 0; i < count; ++i)
			pValues[i] = RandomFloat(pMins[i], pMaxs[i]);
	}

	float m_flFraction = 0.5f;
};

class TracerTest : public effectsdrawtest::EffectsDrawTest
{
protected:
	void SetUp() override
	{
		EffectsDrawTest::SetUp();
		m_pSavedEngineClient = g_pEngineClient;
		m_pSavedEngineSound = g_pEngineSound;
		m_pSavedSoundEmitter = g_pSoundEmitter;
		m_pSavedRandom = g_pEngineRandom;
		g_pEngineClient = &m_EngineClient;
		g_pEngineSound = &m_EngineSound;
		g_pSoundEmitter = &m_SoundEmitter;
		g_pEngineRandom = &m_Random;
		UpdateScreenSize();
		m_vecSavedMainOrigin = MainViewOrigin();
		m_angSavedMainAngles = MainViewAngles();
		SetMainView(Vector(0, 0, 0), QAngle(0, 0, 0));
		m_Globals.m_flCurTime = 10.0f;
		BulletWhizTimer().LevelInitPreEntity();
		m_nSavedTracerExtra = tracer_extra.GetInt();
	}
	void TearDown() override
	{
		tracer_extra.SetValue(m_nSavedTracerExtra);
		BulletWhizTimer().LevelInitPreEntity();
		SetMainView(m_vecSavedMainOrigin, m_angSavedMainAngles);
		g_pEngineRandom = m_pSavedRandom;
		g_pSoundEmitter = m_pSavedSoundEmitter;
		g_pEngineSound = m_pSavedEngineSound;
		EffectsDrawTest::TearDown();
		g_pEngineClient = m_pSavedEngineClient;
		UpdateScreenSize();
	}

	// The local player, made known by its first network update.
	C_BasePlayer *MakeLocalPlayer()
	{
		auto *pPlayer = Networked<C_BasePlayer>(m_EngineClient.m_nLocalPlayer);
		pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
		return pPlayer;
	}
	const std::vector<StartedSound> &Sounds() const { return m_EngineSound.m_Sounds; }

	testsupport::CFakeEngineClient m_EngineClient;
	clientsimtest::CFakeEngineSound m_EngineSound;
	clientsimtest::CFakeSoundEmitter m_SoundEmitter;
	CTracerFractionRandom m_Random;

private:
	IQEngineClient *m_pSavedEngineClient = nullptr;
	IEngineSoundClient *m_pSavedEngineSound = nullptr;
	IQSoundEmitter *m_pSavedSoundEmitter = nullptr;
	IUniformRandomStream *m_pSavedRandom = nullptr;
	Vector m_vecSavedMainOrigin{0, 0, 0};
	QAngle m_angSavedMainAngles{0, 0, 0};
	int m_nSavedTracerExtra = 1;
};
} // namespace tracertest
