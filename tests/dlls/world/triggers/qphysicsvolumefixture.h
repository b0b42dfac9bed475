// QPhysicsVolumeTest: the physical entities over a level whose brush model "*1"
// is a box from (-8 -4 0) to (8 4 32) and "*2" a volume 256 units on a side
// around its origin, with the entities' thinks run at each tick and players
// made on their own edicts.
#pragma once

#include "dlls/physics/physicsmotionfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physbox.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"

#include <string>

class QPhysicsVolumeTest : public PhysicsMotionTest
{
protected:
	void SetUp() override
	{
		PhysicsMotionTest::SetUp();
		std::string error;
		HostLevel().SetLevel(LoadLevelText("qphysvolumes",
										   "{ \"classname\" \"worldspawn\" { box ( -512 -512 -1016 ) ( 512 512 -1000 ) } }\n"
										   "{ \"classname\" \"func_box\" { box ( -8 -4 0 ) ( 8 4 32 ) } }\n"
										   "{ \"classname\" \"func_volume\" { box ( -128 -128 -128 ) ( 128 128 128 ) } }\n",
										   error));
		ASSERT_TRUE(error.empty()) << error;
	}
	void TearDown() override
	{
		PhysicsMotionTest::TearDown();
		// The physical fixture shuts the game systems down; the other world
		// tests of this program expect them started, as their first test found them.
		GameSystems_InitAll();
	}

	// An awake physics box at the origin (its model spans -8..8, -4..4, 0..32).
	CPhysBox *Crate(const char *pszOrigin)
	{
		auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"origin", pszOrigin}});
		pBox->GetPhysicsObject()->Wake();
		return pBox;
	}
	// A volume of the class over model "*2", admitting clients and physics objects.
	template <typename T> T *Volume(const char *pszClassName, EntityKeys keys)
	{
		CBaseEntity *pVolume = CreateEntityByName(pszClassName);
		EXPECT_NE(pVolume, nullptr) << pszClassName;
		if (!pVolume)
			return nullptr;
		pVolume->KeyValue("model", "*2");
		pVolume->KeyValue("spawnflags", "9");
		for (const auto &[pszKey, pszValue] : keys)
			pVolume->KeyValue(pszKey, pszValue);
		DispatchSpawn(pVolume);
		pVolume->Activate();
		return static_cast<T *>(pVolume);
	}
	// A player that triggers count as a client.
	CBasePlayer *Player(int index)
	{
		CBasePlayer *pPlayer = CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(index));
		if (pPlayer)
			pPlayer->AddFlag(FL_PLAYER_CLIENT);
		return pPlayer;
	}
	static void FireValue(CBaseEntity *pEntity, const char *pszInput, const char *pszValue)
	{
		variant_t value;
		value.SetString(AllocPooledString(pszValue));
		pEntity->AcceptInput(pszInput, nullptr, nullptr, value, 0);
	}
	// Steps physics tick by tick, running the entity's thinks due at each.
	void RunWith(CBaseEntity *pEntity, int ticks)
	{
		for (int i = 0; i < ticks; ++i)
		{
			Run(1);
			pEntity->PhysicsRunThink();
		}
	}
	static Vector Velocity(CBaseEntity *pEntity)
	{
		Vector velocity;
		pEntity->GetPhysicsObject()->GetVelocity(&velocity, nullptr);
		return velocity;
	}
};
