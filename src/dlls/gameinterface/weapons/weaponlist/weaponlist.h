// CWeaponList: every weapon entity that exists, kept in a doubly linked list
// with 16-bit indices so that code finds weapons near a point without scanning
// all entities. A game system: each level's end empties it.
#pragma once

#include "game_shared/gamesystem.h"
#include "ostrum1/containers/utllinkedlist.h"


class CBaseCombatWeapon;

class CWeaponList final : public CAutoGameSystem
{
public:
	using Index_t = unsigned short;
	static constexpr Index_t INVALID_INDEX = CUtlLinkedList<CBaseCombatWeapon *>::InvalidIndex();

	~CWeaponList() override;
	void LevelShutdownPostEntity() override;

	// Appends the weapon and answers its index.
	Index_t AddWeapon(CBaseCombatWeapon *pWeapon);
	// Removes the weapon's entry: the one at the hint when it holds the weapon,
	// else the first that does; nothing when it is absent.
	void RemoveWeapon(CBaseCombatWeapon *pWeapon, Index_t hint = INVALID_INDEX);
	// Iteration from head to tail; INVALID_INDEX ends it.
	Index_t Head() const { return m_List.Head(); }
	Index_t Next(Index_t index) const { return m_List.Next(index); }
	CBaseCombatWeapon *Element(Index_t index) const { return m_List.Element(index); }
	int Count() const { return m_List.Count(); }

private:
	CUtlLinkedList<CBaseCombatWeapon *> m_List;
};

// The process-wide list.
CWeaponList &WeaponList();
