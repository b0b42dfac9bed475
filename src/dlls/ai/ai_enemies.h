// CAI_Enemies: what an NPC remembers of its enemies, one record per entity:
// where it was last known to be and when it last hurt the NPC. This form
// learns of enemies only from damage: an attacker that hurts the NPC is
// remembered as an enemy. Damage from an attacker the NPC cannot name goes to
// one record of its own, the unknown attacker.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

// How long an NPC keeps in mind that an attacker it could not see hurt it.
constexpr float AI_UNSEEN_ATTACK_MEMORY = 3.0f;

struct AI_EnemyInfo_t
{
	EHANDLE hEnemy;
	Vector vLastKnownLocation{0.0f, 0.0f, 0.0f};
	float timeFirstSeen = 0.0f;
	float timeLastReceivedDamageFrom = -1.0f;
};

class CAI_Enemies
{
public:
	// The record of the entity (null: the unknown attacker), or null.
	AI_EnemyInfo_t *Find(CBaseEntity *pEnemy);
	// Records the entity at the position, adding it when new; true when new.
	bool UpdateMemory(CBaseEntity *pEnemy, const Vector &position);
	// Notes damage from the attacker (null: the unknown attacker), remembering
	// it as an enemy at its position when it was not yet known.
	void OnTookDamageFrom(CBaseEntity *pAttacker);
	void RemoveMemory(CBaseEntity *pEnemy);
	// Notes that an attacker the NPC could not see hurt it now; whether that
	// happened within the last seconds.
	void NoteUnseenAttack();
	bool HadUnseenAttackWithin(float seconds) const;
	int NumEnemies() const { return static_cast<int>(m_Enemies.size()); }
	// Changes whenever a record is added or removed.
	int GetSerialNumber() const { return m_nSerialNumber; }

private:
	// Records whose entity is gone (other than the unknown attacker's) are dropped.
	void Prune();

	std::vector<AI_EnemyInfo_t> m_Enemies;
	bool m_bHasUnknownAttacker = false;
	AI_EnemyInfo_t m_UnknownAttacker;
	int m_nSerialNumber = 0;
	float m_flTimeLastUnseenAttack = -1.0f;
};
