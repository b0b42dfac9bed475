// WorldTest: the level fixture over a loaded level whose brush entities give the
// brush models "*1" (a 64 x 64 x 8 slab around its origin) and "*2" (a bar 256
// long, 16 wide and 32 high), with model information, an empty event queue
// around each test, inputs, ticks of the simulation step and a step of the
// pushers' clock that stands in for the pusher integrator.
#pragma once

#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/levelentitytest.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/interface/interface.h"
#include "support/pendinginputevents.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class WorldTest : public LevelEntityTest
{
protected:
	void SetUp() override
	{
		LevelEntityTest::SetUp();
		std::string error;
		HostLevel().SetLevel(LoadLevelText("world",
										   "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) } }\n"
										   "{ \"classname\" \"func_slab\" { box ( -32 -32 -4 ) ( 32 32 4 ) } }\n"
										   "{ \"classname\" \"func_bar\" { box ( -128 -8 -16 ) ( 128 8 16 ) } }\n",
										   error));
		ASSERT_TRUE(error.empty()) << error;
		g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		ASSERT_NE(g_pModelInfo, nullptr);
		g_InputEventQueue.Clear();
	}
	void TearDown() override
	{
		g_InputEventQueue.Clear();
		LevelEntityTest::TearDown();
		g_pModelInfo = nullptr;
		HostLevel().SetLevel(nullptr);
	}

	using Keys = std::initializer_list<std::pair<const char *, const char *>>;

	// Creates an entity of the class, gives it the keys, then the extra keys, and
	// spawns it.
	template <typename T> T *Spawn(const char *pszClassName, Keys keys, Keys extra = {})
	{
		CBaseEntity *pEntity = CreateEntityByName(pszClassName);
		EXPECT_NE(pEntity, nullptr) << pszClassName;
		if (!pEntity)
			return nullptr;
		for (Keys list : {keys, extra})
		{
			for (const auto &[pszKey, pszValue] : list)
				pEntity->KeyValue(pszKey, pszValue);
		}
		DispatchSpawn(pEntity);
		return static_cast<T *>(pEntity);
	}

	// Delivers an input with a text value at once.
	static void Fire(CBaseEntity *pEntity, const char *pszInput, const char *pszValue = "")
	{
		variant_t value;
		value.SetString(AllocPooledString(pszValue));
		pEntity->AcceptInput(pszInput, nullptr, nullptr, value, 0);
	}

	// Delivers an input with a value of any type at once, as an output does.
	static void Fire(CBaseEntity *pEntity, const char *pszInput, variant_t value)
	{
		pEntity->AcceptInput(pszInput, nullptr, nullptr, value, 0);
	}
	static variant_t FloatValue(float value)
	{
		variant_t variant;
		variant.SetFloat(value);
		return variant;
	}
	static variant_t IntValue(int value)
	{
		variant_t variant;
		variant.SetInt(value);
		return variant;
	}

	// Runs the level's simulation step tick by tick up to the tick.
	void RunTo(int tick)
	{
		while (Tick() < tick)
		{
			SetTick(Tick() + 1);
			Physics_RunThinkFunctions(true);
		}
	}

	// "target.input" of every pending event, in firing order.
	static std::vector<std::string> PendingEvents() { return PendingInputEvents(); }
	// The pending events, taken off the queue.
	static std::vector<std::string> TakeEvents()
	{
		std::vector<std::string> events = PendingEvents();
		g_InputEventQueue.Clear();
		return events;
	}

	// One tick of a pusher's own clock: its local time and its turning advance,
	// and its move-done function runs once the move-done time has come.
	static void StepPusher(CBaseEntity *pEntity)
	{
		const float dt = 0.015f;
		pEntity->m_flLocalTime += dt;
		pEntity->IntegrateAngles(dt);
		pEntity->SetLocalOrigin(pEntity->GetLocalOrigin() + pEntity->GetLocalVelocity() * dt);
		if (pEntity->m_flMoveDoneTime > 0.0f && pEntity->m_flLocalTime >= pEntity->m_flMoveDoneTime)
		{
			pEntity->SetMoveDoneTime(-1.0f);
			pEntity->MoveDone();
		}
	}
};
