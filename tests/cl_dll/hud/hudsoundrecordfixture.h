// HudSoundRecordTest: the viewport element fixture (a test client mode whose
// full-screen viewport and animation controller are the test's, a live local
// player) at game time 100, with the sounds the client starts kept by a fake
// engine sound service and sound scripts in which every entry plays
// "<entry>.wav" on channel 4 at pitch 95 and level 70. Elements a test makes
// take the viewport as their parent, are listed by the HUD and started.
#pragma once

#include "cl_dll/hud/hudviewportelementfixture.h"
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/hudmanager.h"
#include "qstdlib/random.h"

#include <deque>
#include <string>
#include <vector>

namespace hudsoundrecordtest
{
// A random stream that answers the integers a test queues, then its last one again.
class CQueuedRandomStream final : public IUniformRandomStream
{
public:
	void SetSeed(int) override {}
	float RandomFloat(float flMinVal, float) override { return flMinVal; }
	int RandomInt(int iMinVal, int iMaxVal) override
	{
		if (!m_Queue.empty())
		{
			m_iLast = m_Queue.front();
			m_Queue.pop_front();
		}
		++m_nDraws;
		return m_iLast < iMinVal ? iMinVal : (m_iLast > iMaxVal ? iMaxVal : m_iLast);
	}
	float RandomFloatExp(float flMinVal, float, float) override { return flMinVal; }
	void RandomFloats(float *pValues, const float *pMins, const float *, int count) override
	{
		for (int i = 0; i < count; ++i)
			pValues[i] = pMins[i];
	}

	std::deque<int> m_Queue;
	int m_iLast = 0;
	int m_nDraws = 0;
};

class HudSoundRecordTest : public hudviewportelementtest::HudViewportElementTest
{
protected:
	void SetUp() override
	{
		HudViewportElementTest::SetUp();
		g_pEngineSound = &m_EngineSound;
		g_pSoundEmitter = &m_SoundScripts;
		m_Globals.m_flCurTime = 100.0f;
		m_pPlayer = C_BasePlayer::GetLocalPlayer();
	}
	void TearDown() override
	{
		gHUD.Shutdown();
		g_pEngineRandom = m_pSavedRandom;
		g_pSoundEmitter = m_pSavedEmitter;
		g_pEngineSound = m_pSavedSound;
		HudViewportElementTest::TearDown();
	}

	// A new element in the viewport at those bounds, listed by the HUD and started.
	template <class TElement> TElement *MakeElement(const char *pszName, int x, int y, int nWide, int nTall)
	{
		auto *pElement = new TElement(pszName);
		pElement->SetBounds(x, y, nWide, nTall);
		gHUD.AddHudElement(pElement);
		pElement->Init();
		return pElement;
	}
	// Game time moves on, the HUD decides what shows, then one UI frame runs.
	void HudFrame(float flSeconds)
	{
		m_Globals.m_flCurTime += flSeconds;
		gHUD.ProcessInput(true);
		RunFrame();
	}
	// The samples started so far, in order.
	std::vector<std::string> Samples() const
	{
		std::vector<std::string> samples;
		for (const clientsimtest::StartedSound &sound : m_EngineSound.m_Sounds)
			samples.push_back(sound.m_Sample);
		return samples;
	}

	clientsimtest::CFakeEngineSound m_EngineSound;
	clientsimtest::CFakeSoundEmitter m_SoundScripts;
	C_BasePlayer *m_pPlayer = nullptr;
	IEngineSoundClient *m_pSavedSound = g_pEngineSound;
	IQSoundEmitter *m_pSavedEmitter = g_pSoundEmitter;
	IUniformRandomStream *m_pSavedRandom = g_pEngineRandom;
};
} // namespace hudsoundrecordtest
