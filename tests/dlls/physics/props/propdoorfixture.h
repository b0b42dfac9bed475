// PropDoorTest: prop doors on the physics hook's test level, with the wooden
// door model (a 2 x 48 x 96 panel hinged on its origin along +y, hardware and
// "door_options" sounds) written into the test's game directory, the door
// sounds known as sound-script entries (the wave is the name) whose log the
// tests read, and a clock
// that moves a door's swing tick by tick as the pusher integrator does.
#pragma once

#include "../propdatafixture.h"
#include "../testsoundscripts.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/props/propdoorrotating.h"
#include "engine/services/enginesoundserver.h"
#include "game_shared/takedamageinfo.h"
#include "support/pendinginputevents.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// Someone the door counts as a player.
class CPropDoorTestPerson : public CBaseEntity
{
public:
	CLASS_ALIASES(CPropDoorTestPerson, CBaseEntity);
	bool IsPlayer() const override { return true; }
};

// An NPC that opens doors.
class CPropDoorTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CPropDoorTestNPC, CAI_BaseNPC);
};

// A solid box in a door's way, which records the damage it takes.
class CPropDoorTestCrate : public CBaseEntity
{
public:
	CLASS_ALIASES(CPropDoorTestCrate, CBaseEntity);
	void Spawn() override
	{
		SetSolid(SOLIDTYPE_BOX);
		SetSize(Vector(-8, -8, 0), Vector(8, 8, 32));
	}
	int OnTakeDamage(const CTakeDamageInfo &info) override
	{
		m_flDamageTaken += info.GetDamage();
		m_nLastDamageType = info.GetDamageType();
		return 1;
	}
	float m_flDamageTaken = 0.0f;
	int m_nLastDamageType = 0;
};

class PropDoorTest : public PropDataTest
{
protected:
	static constexpr const char *DOOR_MODEL = "models/door_test.mdl";

	void SetUp() override
	{
		PropDataTest::SetUp();
		WriteModel("door_test.mdl",
				   "{ \"mins\" \"-1 0 0\" \"maxs\" \"1 48 96\""
				   " \"bodypart\" { \"name\" \"door\" \"models\" \"1\" }"
				   " \"bodypart\" { \"name\" \"handle\" \"models\" \"3\" }"
				   " \"animation\" { \"name\" \"idle\" \"frames\" \"1\" }"
				   " \"animation\" { \"name\" \"handle\" \"frames\" \"10\" }"
				   " \"sequence\" { \"name\" \"idle\" \"activity\" \"ACT_IDLE\" \"weight\" \"1\" \"animation\" \"idle\" }"
				   " \"sequence\" { \"name\" \"open\" \"activity\" \"ACT_DOOR_OPEN\" \"weight\" \"1\" \"animation\" \"handle\" }"
				   " \"sequence\" { \"name\" \"locked\" \"activity\" \"ACT_DOOR_LOCKED\" \"weight\" \"1\" \"animation\" \"handle\" }"
				   " \"keyvalues\" \"door_options { defaults { open Door.Open close Door.Close move Door.Move"
				   " locked Door.Locked unlocked Door.Unlocked } hardware1 { locked Handle.Locked"
				   " unlocked Handle.Unlocked } }\""
				   " \"collision\" \"solid { surfaceprop default mass 40 box -1 0 0 1 48 96 }\" }\n");
		m_Sounds.emplace(m_FileSystem, "test_door_sounds.txt",
						 std::vector<const char *>(std::begin(DOOR_SOUNDS), std::end(DOOR_SOUNDS)));
		g_InputEventQueue.Clear();
	}
	void TearDown() override
	{
		g_InputEventQueue.Clear();
		m_Sounds.reset();
		PropDataTest::TearDown();
	}

	// A door at the origin given (10 units above the floor), hardware 1 and the keys.
	CPropDoorRotating *Door(EntityKeys keys = {}, const char *pszOrigin = "0 0 -990")
	{
		CBaseEntity *pEntity = CreateEntityByName("prop_door_rotating");
		EXPECT_NE(pEntity, nullptr);
		if (!pEntity)
			return nullptr;
		pEntity->KeyValue("model", DOOR_MODEL);
		pEntity->KeyValue("origin", pszOrigin);
		pEntity->KeyValue("hardware", "1");
		for (const auto &[pszKey, pszValue] : keys)
			pEntity->KeyValue(pszKey, pszValue);
		DispatchSpawn(pEntity);
		return static_cast<CPropDoorRotating *>(pEntity);
	}
	template <typename T> T *Place(const char *pszClassName, const Vector &origin)
	{
		auto *pEntity = static_cast<T *>(Spawn(pszClassName, {}));
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}

	// Delivers an input with a text value at once.
	static void Fire(CBaseEntity *pEntity, const char *pszInput, const char *pszValue = "")
	{
		variant_t value;
		value.SetString(AllocPooledString(pszValue));
		pEntity->AcceptInput(pszInput, nullptr, nullptr, value, 0);
	}

	// One tick of the doors' clocks: time, the swing, and the move-done function when due.
	void StepDoors(std::initializer_list<CBaseEntity *> doors)
	{
		SetTick(Tick() + 1);
		for (CBaseEntity *pDoor : doors)
		{
			pDoor->m_flLocalTime += 0.015f;
			pDoor->IntegrateAngles(0.015f);
			if (pDoor->m_flMoveDoneTime > 0.0f && pDoor->m_flLocalTime >= pDoor->m_flMoveDoneTime)
			{
				pDoor->SetMoveDoneTime(-1.0f);
				pDoor->MoveDone();
			}
		}
	}
	void RunSeconds(float seconds, std::initializer_list<CBaseEntity *> doors)
	{
		for (int i = 0; i < static_cast<int>(seconds / 0.015f + 0.5f); ++i)
			StepDoors(doors);
	}

	// Runs the doors' clocks until the door has come to a stop (at most 5 s).
	void RunUntilStill(CBasePropDoor *pDoor, std::initializer_list<CBaseEntity *> doors)
	{
		for (int i = 0; i < 334 && (pDoor->IsDoorOpening() || pDoor->IsDoorClosing()); ++i)
			StepDoors(doors);
	}
	// Removes the entity now, so that the next case of a table meets nothing of it.
	static void Discard(CBaseEntity *pEntity)
	{
		UTIL_Remove(pEntity);
		gEntList.CleanupDeleteList();
	}

	// How often the sound-script entry has been played so far.
	static int TimesPlayed(const std::string &entry)
	{
		const auto &log = EngineSoundServer().Log();
		return static_cast<int>(std::count_if(log.begin(), log.end(), [&entry](const SoundLogEntry_t &sound) {
			return !sound.m_bStop && sound.m_Entry == entry;
		}));
	}
	static int Pending(const std::string &event)
	{
		const std::vector<std::string> events = PendingInputEvents();
		return static_cast<int>(std::count(events.begin(), events.end(), event));
	}

	static constexpr const char *DOOR_SOUNDS[] = {"Door.Open",	   "Door.Close",	"Door.Move",
												  "Door.Locked",   "Door.Unlocked", "Handle.Locked",
												  "Handle.Unlocked", "DoorSound.Null"};
	std::optional<CTestSoundScripts> m_Sounds;
};
