// CWeaponList: every weapon entity that exists, kept in a doubly linked list
// with 16-bit indices so that code finds weapons near a point without scanning
// all entities. A game system: each level's end empties it.
#pragma once

#include "game_shared/gamesystem.h"

#include <cstdint>
#include <vector>

class CBaseCombatWeapon;

class CWeaponList final : public CAutoGameSystem
{
public:
	static constexpr uint16_t INVALID_INDEX = 0xFFFF;

	~CWeaponList() override;
	void LevelShutdownPostEntity() override;

	// Appends the weapon and answers its index; a full list warns, leaves it
	// out and answers INVALID_INDEX.
	uint16_t AddWeapon(CBaseCombatWeapon *pWeapon);
	// Removes the weapon's entry: the one at the hint when it holds the weapon,
	// else the first that does; nothing when it is absent.
	void RemoveWeapon(CBaseCombatWeapon *pWeapon, uint16_t hint = INVALID_INDEX);
	// Iteration from head to tail; INVALID_INDEX ends it.
	uint16_t Head() const { return m_iHead; }
	uint16_t Next(uint16_t index) const { return m_Nodes[index].m_iNext; }
	CBaseCombatWeapon *Element(uint16_t index) const { return m_Nodes[index].m_pWeapon; }
	int Count() const { return m_nCount; }

private:
	struct Node
	{
		CBaseCombatWeapon *m_pWeapon = nullptr;
		uint16_t m_iPrev = INVALID_INDEX;
		uint16_t m_iNext = INVALID_INDEX;
	};
	void Clear();
	void Unlink(uint16_t index);

	std::vector<Node> m_Nodes;
	uint16_t m_iHead = INVALID_INDEX;
	uint16_t m_iTail = INVALID_INDEX;
	uint16_t m_iFree = INVALID_INDEX;
	int m_nCount = 0;
};

// The process-wide list.
CWeaponList &WeaponList();
