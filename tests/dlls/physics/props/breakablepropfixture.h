// BreakablePropTest: the prop-data test level with breakable props spawned
// from box models written by each test, the "break_prop" game event defined
// and heard, and the clock moved on a tick at a time.
#pragma once

#include "dlls/physics/propdatafixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/props/breakableprop.h"
#include "engine/services/gameeventmanager.h"
#include "interfaces/igameevents.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <string>
#include <vector>

// A breakable prop that takes any model, as the override prop classes do.
class CTestBreakableProp : public CBreakableProp
{
public:
	CLASS_ALIASES(CTestBreakableProp, CBreakableProp);
	bool OverridesPropData() override { return true; }
};

// A breakable prop that keeps the breakable prop's refusal of models.
class CStrictBreakableProp : public CBreakableProp
{
public:
	CLASS_ALIASES(CStrictBreakableProp, CBreakableProp);
};

struct HeardBreakEvent
{
	int m_nUserId;
	int m_nEntIndex;
};

class CBreakEventListener : public IGameEventListener
{
public:
	void FireGameEvent(IGameEvent *pEvent) override
	{
		if (std::string(pEvent->GetName()) == "break_prop")
			m_Heard.push_back({pEvent->GetInt("userid"), pEvent->GetInt("entindex")});
	}
	std::vector<HeardBreakEvent> m_Heard;
};

class BreakablePropTest : public PropDataTest
{
protected:
	void SetUp() override
	{
		PropDataTest::SetUp();
		KeyValues *pDefinitions = new KeyValues("events");
		KeyValues *pBreak = pDefinitions->FindKey("break_prop", true);
		pBreak->SetString("userid", "short");
		pBreak->SetString("entindex", "long");
		GameEventManager().AddDefinitions(pDefinitions, "test");
		pDefinitions->Destroy();
		GameEventManager().AddListener(&m_Listener, true);
		g_pGameEventManager = &GameEventManager();
		m_Globals.m_nMaxClients = 1;
	}
	void TearDown() override
	{
		GameEventManager().RemoveListener(&m_Listener);
		GameEventManager().TakeClientQueue();
		g_pGameEventManager = nullptr;
		PropDataTest::TearDown();
	}

	// A prop of the model written with WriteBoxModel (name without folder).
	template <typename T = CTestBreakableProp>
	T *SpawnProp(const char *pszClass, const std::string &model, const char *pszOrigin = "0 0 -990")
	{
		const std::string path = "models/" + model;
		return Spawn<T>(pszClass, {{"model", path.c_str()}, {"origin", pszOrigin}});
	}
	// Moves the clock on by one tick, past the spawning tick's guard.
	void NextTick() { SetTick(Tick() + 1); }

	CBreakEventListener m_Listener;
};
