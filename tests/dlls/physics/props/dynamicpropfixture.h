// DynamicPropTest: the prop data level with the sample machine model
// ("models/props/machine.mdl": a base and an arm, each with a collision solid,
// both named in its "bone_followers" block) in its game directory, dynamic
// props spawned by class with their keys, and whole server ticks of thinks and
// physics.
#pragma once

#include "../propdatafixture.h"

#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/physics/props/dynamicprop.h"
#include "dlls/physics/sounds/frictionsounds.h"
#include "dlls/physics/sounds/impactsounds.h"
#include "support/pendinginputevents.h"

#include <filesystem>
#include <string>
#include <vector>

class DynamicPropTest : public PropDataTest
{
protected:
	void SetUp() override
	{
		PropDataTest::SetUp();
		const std::filesystem::path props = m_FileSystem.GameDir() / "models" / "props";
		std::filesystem::create_directories(props);
		std::filesystem::copy_file(std::filesystem::path(VANTIRA_GAME_DIR) / "models" / "props" / "machine.mdl",
								   props / "machine.mdl");
		g_InputEventQueue.Clear();
	}
	void TearDown() override
	{
		// The impact sounds of the collisions with the props are not left for later tests.
		PlayImpactSounds();
		PhysStopAllFrictionSounds();
		g_InputEventQueue.Clear();
		PropDataTest::TearDown();
	}

	static constexpr const char *MACHINE_MODEL = "models/props/machine.mdl";
	// Where machines stand: on the test level's floor.
	static constexpr float FLOOR_Z = -1000.0f;

	CDynamicProp *SpawnProp(const char *pszClassName, EntityKeys keys)
	{
		return Spawn<CDynamicProp>(pszClassName, keys);
	}
	CDynamicProp *SpawnMachine(EntityKeys keys = {})
	{
		auto *pProp = static_cast<CDynamicProp *>(CreateEntityByName("prop_dynamic"));
		pProp->KeyValue("model", MACHINE_MODEL);
		pProp->KeyValue("origin", "0 0 -1000");
		for (const auto &[pszKey, pszValue] : keys)
			pProp->KeyValue(pszKey, pszValue);
		DispatchSpawn(pProp);
		return pProp;
	}

	// One server tick: thinks, then the physics step.
	void Tick1()
	{
		SetTick(Tick() + 1);
		Physics_RunThinkFunctions(true);
		PhysicsGameSystem().FrameUpdatePostEntityThink();
	}
	void RunSeconds(float seconds)
	{
		const int end = Tick() + static_cast<int>(seconds / 0.015f + 0.5f);
		while (Tick() < end)
			Tick1();
	}
	static void Fire(CBaseEntity *pEntity, const char *pszInput, const char *pszValue = "")
	{
		variant_t value;
		value.SetString(AllocPooledString(pszValue));
		pEntity->AcceptInput(pszInput, nullptr, nullptr, value, 0);
	}
	static std::vector<std::string> PendingEvents() { return PendingInputEvents(); }
	static int CountEvents(const std::string &event)
	{
		int count = 0;
		for (const std::string &pending : PendingEvents())
			count += pending == event;
		return count;
	}

	// The follower of the set's entry.
	static CBaseEntity *Follower(CDynamicProp *pProp, int entry)
	{
		if (!pProp->m_pBoneFollowerManager)
			return nullptr;
		const BoneFollowerEntry *pEntry = pProp->m_pBoneFollowerManager->GetEntry(entry);
		return pEntry ? pEntry->hFollower.Get() : nullptr;
	}
};
