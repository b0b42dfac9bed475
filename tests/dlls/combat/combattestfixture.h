// CombatTest: combat characters and their weapons over the entity framework and
// a level of the host's, with characters that report the sounds they play and
// the activities their model has sequences for.
#pragma once

#include "../entities/leveltracefixture.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "game_shared/bullets/bulletsdesc.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "engine/level/hostlevel.h"
#include "game_shared/takedamageinfo.h"

#include <set>
#include <string>
#include <vector>

// A character of a chosen class whose model has sequences for chosen activities.
class CTestCombatCharacter : public CBaseCombatCharacter
{
public:
	CLASS_ALIASES(CTestCombatCharacter, CBaseCombatCharacter);
	int Classify() override { return m_nClass; }
	void EmitSound(const char *pszSoundName) override { m_Sounds.emplace_back(pszSoundName); }
	int SelectSequenceForActivity(Activity activity) override { return m_Sequences.count(activity) ? activity : -1; }
	bool CanTurnIntoRagdoll() override { return m_bCanRagdoll; }
	bool HandRagdollToClient(const Vector &force) override
	{
		++m_nRagdolls;
		m_vecRagdollForce = force;
		return true;
	}
	// Starts dissolving as the real dissolve does, which makes no ragdoll of its own.
	bool Dissolve(const char *, float, bool, int) override
	{
		++m_nDissolves;
		AddFlag(FL_BEING_DISSOLVED);
		return false;
	}
	int CountSound(const char *pszName) const
	{
		int count = 0;
		for (const std::string &sound : m_Sounds)
			count += sound == pszName;
		return count;
	}

	int m_nClass = CLASS_NONE;
	std::set<int> m_Sequences;
	std::vector<std::string> m_Sounds;
	bool m_bCanRagdoll = true;
	int m_nRagdolls = 0;
	int m_nDissolves = 0;
	Vector m_vecRagdollForce;
};

// The weapon class "weapon_combattest", whose script record the test fills.
class CTestCombatWeapon : public CBaseCombatWeapon
{
public:
	CLASS_ALIASES(CTestCombatWeapon, CBaseCombatWeapon);
	float GetFireRate() override { return m_flFireRate; }
	int SelectSequenceForActivity(Activity activity) override { return m_Sequences.count(activity) ? activity : -1; }
	float SequenceDuration(int sequence) override { return sequence >= 0 ? m_flSequenceDuration : 0.0f; }
	float m_flFireRate = 0.0f;
	std::set<int> m_Sequences;
	float m_flSequenceDuration = 0.0f;
};

// A player that keeps the volleys it fires instead of tracing them.
class CTestCombatPlayer : public CBasePlayer
{
public:
	CLASS_ALIASES(CTestCombatPlayer, CBasePlayer);
	void FireBullets(const bulletsdesc_t &info) override { m_Volleys.push_back(info.shots); }
	void EmitSound(const char *) override {}
	std::vector<int> m_Volleys;
};

class CombatTest : public LevelTraceTest
{
protected:
	// The live entities of the class.
	static int CountOfClass(const char *pszClassName)
	{
		int count = 0;
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, pszClassName); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, pszClassName))
			++count;
		return count;
	}
	void SetUp() override
	{
		LevelTraceTest::SetUp();
		// A floor and a wall at x = 100 .. 116.
		LoadLevel("combat", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) }\n"
							"  { box ( 100 -512 0 ) ( 116 512 256 ) } }\n");
		CBaseEntity *pWorld = CreateEntityByName("worldspawn", 0);
		ASSERT_NE(pWorld, nullptr);
		HostLevel().SetWorldEntity(pWorld);
		m_Globals.m_flCurTime = 10.0f;
	}
	void TearDown() override
	{
		EngineServer().SetMaxClients(1);
		CBaseCombatCharacter::FreeDefaultRelationships();
		LevelTraceTest::TearDown();
	}

	// A solid character of 32 x 32 x 72 standing at the point, with health.
	CTestCombatCharacter *Character(const Vector &origin, int classType = CLASS_NONE, int health = 100)
	{
		auto *pCharacter = static_cast<CTestCombatCharacter *>(Create("test_combat_character"));
		pCharacter->m_nClass = classType;
		pCharacter->SetSolid(SOLIDTYPE_BOX);
		pCharacter->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
		pCharacter->SetAbsOrigin(origin);
		pCharacter->m_takedamage = DAMAGEMODE_FULL;
		pCharacter->m_iHealth = health;
		pCharacter->m_iMaxHealth = health;
		return pCharacter;
	}

	// The player of the first client slot.
	CTestCombatPlayer *Player()
	{
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("player1", false);
		return static_cast<CTestCombatPlayer *>(CreateEntityByName("test_combat_player", 1));
	}

	// A weapon whose script gives the clips and the primary ammunition.
	CTestCombatWeapon *Weapon(int maxClip1, int defaultClip1, const char *pszAmmo = "Mana")
	{
		FileWeaponInfo_t *pInfo = GetFileWeaponInfoFromHandle(FindWeaponInfoSlot("weapon_combattest"));
		pInfo->bParsedScript = true;
		pInfo->iMaxClip1 = maxClip1;
		pInfo->iDefaultClip1 = defaultClip1;
		pInfo->iMaxClip2 = -1;
		pInfo->iDefaultClip2 = 0;
		std::snprintf(pInfo->szAmmo1, sizeof(pInfo->szAmmo1), "%s", pszAmmo);
		auto *pWeapon = static_cast<CTestCombatWeapon *>(Create("weapon_combattest"));
		pWeapon->Spawn();
		return pWeapon;
	}
};
