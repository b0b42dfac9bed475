/*
 * Keeps weapons in the order they were added, as a doubly linked list whose links are 16-bit
 * indices into one vector, so the links survive its growth. AddWeapon takes a freed node or
 * appends one and returns its index, which RemoveWeapon accepts as a hint. One global list is
 * shared, and level shutdown empties it.
 */
#include "dlls/gameinterface/weapons/weaponlist/weaponlist.h"

#include "ostrum0/dbg.h"

#include <cstddef>

namespace
{
// The largest index a 16-bit link can name besides INVALID_INDEX.
constexpr size_t MAX_WEAPON_NODES = CWeaponList::INVALID_INDEX;
} // namespace

CWeaponList g_WeaponList;

CWeaponList &WeaponList()
{
	return g_WeaponList;
}

CWeaponList::~CWeaponList()
{
	Clear();
}

void CWeaponList::LevelShutdownPostEntity()
{
	Clear();
}

void CWeaponList::Clear()
{
	std::vector<Node>().swap(m_Nodes);
	m_iHead = m_iTail = m_iFree = INVALID_INDEX;
	m_nCount = 0;
}

uint16_t CWeaponList::AddWeapon(CBaseCombatWeapon *pWeapon)
{
	uint16_t index = m_iFree;
	if (index != INVALID_INDEX)
		m_iFree = m_Nodes[index].m_iNext;
	else
	{
		if (m_Nodes.size() >= MAX_WEAPON_NODES)
		{
			Warning("CWeaponList: more than %zu weapons; a weapon is left out of the list\n", MAX_WEAPON_NODES);
			return INVALID_INDEX;
		}
		index = static_cast<uint16_t>(m_Nodes.size());
		m_Nodes.emplace_back();
	}
	Node &node = m_Nodes[index];
	node.m_pWeapon = pWeapon;
	node.m_iPrev = m_iTail;
	node.m_iNext = INVALID_INDEX;
	if (m_iTail != INVALID_INDEX)
		m_Nodes[m_iTail].m_iNext = index;
	else
		m_iHead = index;
	m_iTail = index;
	++m_nCount;
	return index;
}

void CWeaponList::RemoveWeapon(CBaseCombatWeapon *pWeapon, uint16_t hint)
{
	// The hint counts only if its node still holds this weapon; a stale one, or INVALID_INDEX,
	// falls back to walking the list.
	if (hint < m_Nodes.size() && m_Nodes[hint].m_pWeapon == pWeapon)
	{
		Unlink(hint);
		return;
	}
	for (uint16_t i = m_iHead; i != INVALID_INDEX; i = m_Nodes[i].m_iNext)
	{
		if (m_Nodes[i].m_pWeapon == pWeapon)
		{
			Unlink(i);
			return;
		}
	}
}

void CWeaponList::Unlink(uint16_t i)
{
	Node &node = m_Nodes[i];
	if (node.m_iPrev != INVALID_INDEX)
			m_Nodes[node.m_iPrev].m_iNext = node.m_iNext;
		else
			m_iHead = node.m_iNext;
		if (node.m_iNext != INVALID_INDEX)
			m_Nodes[node.m_iNext].m_iPrev = node.m_iPrev;
		else
			m_iTail = node.m_iPrev;
	// The freed node becomes the head of the free list, so after freeing 2 and then 5, the next
	// weapons added get 5 and then 2.
	node = Node{};
	node.m_iNext = m_iFree;
	m_iFree = i;
	--m_nCount;
}
