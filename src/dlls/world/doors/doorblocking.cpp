// What a door does about something in its way: the blocked outputs, crushing
// (or a physics solver for a force-closed door's loose blocker), reversing,
// and reversing the doors of its name, snapped to it first when they move as
// one group.
#include "dlls/world/doors/basedoor.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/physics/penetration/physicssolvers.h"
#include "game_shared/takedamageinfo.h"

namespace
{
constexpr float BLOCKED_SOLVER_SECONDS = 4.0f;
} // namespace

void CBaseDoor::StartBlocked(CBaseEntity *pOther)
{
	COutputNoValue &blocked = m_toggle_state == TOGGLE_MOVING_DOWN ? m_OnBlockedClosing : m_OnBlockedOpening;
	blocked.FireOutput(pOther, this);
}

void CBaseDoor::EndBlocked()
{
	COutputNoValue &unblocked = m_toggle_state == TOGGLE_MOVING_DOWN ? m_OnUnblockedClosing : m_OnUnblockedOpening;
	unblocked.FireOutput(this, this);
}

void CBaseDoor::ReverseAfterBlock()
{
	if (m_toggle_state == TOGGLE_MOVING_DOWN)
		DoorGoUp();
	else
		DoorGoDown();
}

bool CBaseDoor::SharesMotionWith(CBaseDoor *pOther, const Vector &velocity, const QAngle &angularVelocity)
{
	return m_bDoorGroup && pOther->m_vecMoveDir == m_vecMoveDir && pOther->GetAbsVelocity() == velocity &&
		   pOther->GetLocalAngularVelocity() == angularVelocity;
}

void CBaseDoor::SnapTo(CBaseDoor *pOther)
{
	if (pOther->IsRotary())
	{
		pOther->SetLocalAngles(GetLocalAngles());
		pOther->SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
	}
	else
	{
		pOther->SetLocalOrigin(GetLocalOrigin());
		pOther->SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	}
}

void CBaseDoor::Blocked(CBaseEntity *pOther)
{
	if (m_flBlockDamage != 0.0f && pOther)
	{
		const bool bLooseBody = pOther->GetMoveType() == MOVETYPE_QPHYSICS &&
								(pOther->m_takedamage == DAMAGEMODE_IMMUNE || pOther->m_takedamage == DAMAGEMODE_EVENTS_ONLY);
		if (m_bForceClosed && bLooseBody)
			EntityPhysics_CreateSolver(this, pOther, BLOCKED_SOLVER_SECONDS);
		else
			pOther->TakeDamage(CTakeDamageInfo(this, this, m_flBlockDamage, DMG_CRUSH));
	}
	if (m_bForceClosed)
		return;
	// The motion the doors of a group shared before this one turned back.
	const Vector velocity = GetAbsVelocity();
	const QAngle angularVelocity = GetLocalAngularVelocity();
	if (m_flWait >= 0.0f)
		ReverseAfterBlock();

	for (CBaseDoor *pOther : CollectNamedDoors())
	{
		if (pOther->m_flWait < 0.0f)
			continue;
		if (SharesMotionWith(pOther, velocity, angularVelocity))
		{
			pOther->m_nSimulationTick = m_nSimulationTick;
			SnapTo(pOther);
		}
		pOther->ReverseAfterBlock();
	}
}
