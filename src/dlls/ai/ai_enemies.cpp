/*
 * Keeps an NPC's enemy records in a vector, with the unknown attacker in a separate member. Damage
 * reports and position updates both go through Find, which first drops records whose entity is
 * gone, so even a lookup can change the serial number.
 */
#include "dlls/ai/ai_enemies.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"

#include <algorithm>

void CAI_Enemies::Prune()
{
	const auto end = std::remove_if(m_Enemies.begin(), m_Enemies.end(),
									[](const AI_EnemyInfo_t &info) { return !info.hEnemy.Get(); });
	if (end != m_Enemies.end())
	{
		m_Enemies.erase(end, m_Enemies.end());
		++m_nSerialNumber;
	}
}

AI_EnemyInfo_t *CAI_Enemies::Find(CBaseEntity *pEnemy)
{
	// The unknown attacker's handle is null, so Prune would drop its record if it were in the
	// vector.
	if (!pEnemy)
		return m_bHasUnknownAttacker ? &m_UnknownAttacker : nullptr;
	Prune();
	for (AI_EnemyInfo_t &info : m_Enemies)
	{
		if (info.hEnemy.Get() == pEnemy)
			return &info;
	}
	// The returned pointer goes into the vector and holds only until a record is added or removed.
	return nullptr;
}

bool CAI_Enemies::UpdateMemory(CBaseEntity *pEnemy, const Vector &position)
{
	if (AI_EnemyInfo_t *pInfo = Find(pEnemy))
	{
		pInfo->vLastKnownLocation = position;
		return false;
	}
	AI_EnemyInfo_t info;
	info.hEnemy = pEnemy;
	info.vLastKnownLocation = position;
	info.timeFirstSeen = CurrentTime();
	if (!pEnemy)
	{
		m_UnknownAttacker = info;
		m_bHasUnknownAttacker = true;
	}
	else
	{
		m_Enemies.push_back(info);
	}
	++m_nSerialNumber;
	return true;
}

void CAI_Enemies::OnTookDamageFrom(CBaseEntity *pAttacker)
{
	AI_EnemyInfo_t *pInfo = Find(pAttacker);
	if (!pInfo)
	{
		// Adding may move the vector's storage, so the record is looked up again afterwards.
		UpdateMemory(pAttacker, pAttacker ? pAttacker->GetAbsOrigin() : Vector(0.0f, 0.0f, 0.0f));
		pInfo = Find(pAttacker);
	}
	pInfo->timeLastReceivedDamageFrom = CurrentTime();
}

void CAI_Enemies::RemoveMemory(CBaseEntity *pEnemy)
{
	if (!pEnemy)
	{
		if (m_bHasUnknownAttacker)
			++m_nSerialNumber;
		m_bHasUnknownAttacker = false;
		return;
	}
	const auto end = std::remove_if(m_Enemies.begin(), m_Enemies.end(),
									[pEnemy](const AI_EnemyInfo_t &info) { return info.hEnemy.Get() == pEnemy; });
	if (end != m_Enemies.end())
	{
		m_Enemies.erase(end, m_Enemies.end());
		++m_nSerialNumber;
	}
}

void CAI_Enemies::NoteUnseenAttack()
{
	m_flTimeLastUnseenAttack = CurrentTime();
}

bool CAI_Enemies::HadUnseenAttackWithin(float seconds) const
{
	// The time starts at -1, meaning no attack yet; without the first test, a query for 3 seconds
	// at time 1 would see 1 - (-1) = 2 and answer true.
	return m_flTimeLastUnseenAttack >= 0.0f && CurrentTime() - m_flTimeLastUnseenAttack < seconds;
}
