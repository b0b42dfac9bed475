#include "dlls/gameinterface/weapons/weaponlist/weaponlist.h"

CWeaponList g_WeaponList;

CWeaponList &WeaponList()
{
	return g_WeaponList;
}

CWeaponList::~CWeaponList()
{
	m_List.Purge();
}

void CWeaponList::LevelShutdownPostEntity()
{
	m_List.Purge();
}

CWeaponList::Index_t CWeaponList::AddWeapon(CBaseCombatWeapon *pWeapon)
{
	return m_List.AddToTail(pWeapon);
}

void CWeaponList::RemoveWeapon(CBaseCombatWeapon *pWeapon, Index_t hint)
{
	if (m_List.IsValidIndex(hint) && m_List.IsInList(hint) && m_List.Element(hint) == pWeapon)
	{
		m_List.Remove(hint);
		return;
	}
	const Index_t index = m_List.Find(pWeapon);
	if (index != INVALID_INDEX)
		m_List.Remove(index);
}
