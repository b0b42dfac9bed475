// What an NPC asks of the weapon it carries: which activity it plays with it,
// whether it can fire from where it stands, and the weapon's animation frame.
#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/gameinterface/weapons/viewmodel/baseviewmodel.h"
#include "dlls/physics/vehicles/iservervehicle.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/collision/collisiongroups.h"
#include "ostrum0/dbg.h"

namespace
{
constexpr unsigned int MASK_WEAPON_LOS = 0x46004003;
// Below this cosine the NPC does not face its target.
constexpr float MIN_FACING_DOT = 0.5f;
} // namespace

// Walks the weapon's remap table in order, so the first entry for an activity wins over a later
// duplicate. An activity without an entry comes back unchanged and not required; a null table
// gives the same answer whatever its count.
int CBaseCombatWeapon::ActivityOverride(int baseAct, bool *pRequired)
{
	const activityremap_t *pTable = ActivityList();
	const int count = ActivityListCount();
	for (int i = 0; pTable && i < count; ++i)
	{
		if (pTable[i].baseAct == baseAct)
		{
			if (pRequired)
				*pRequired = pTable[i].required;
			return pTable[i].weaponAct;
		}
	}
	if (pRequired)
		*pRequired = false;
	return baseAct;
}

// The first failed test names the condition, so ammunition outranks distance and distance outranks
// facing. A negative ammunition type skips the ammunition test. Both range limits are inclusive:
// with limits of 100 and 1000, a target at exactly 100 or 1000 passes.
int CBaseCombatWeapon::WeaponRangeAttack1Condition(float flDot, float flDist)
{
	if (m_iPrimaryAmmoType >= 0 && !HasPrimaryAmmo())
		return COND_NO_PRIMARY_AMMO;
	if (flDist < m_fMinRange1)
		return COND_TOO_CLOSE_TO_ATTACK;
	if (flDist > m_fMaxRange1)
		return COND_TOO_FAR_TO_ATTACK;
	// A cosine of 0.5 is 60 degrees, so the target may lie up to 60 degrees to either side.
	if (flDot < MIN_FACING_DOT)
		return COND_NOT_FACING_ATTACK;
	return COND_CAN_RANGE_ATTACK1;
}

// Tests the line of fire from a place the owner need not be standing at. With the owner at
// (100,0,0) and its shoot position at (100,0,60), asking about (300,0,0) starts the trace at
// (300,0,60).
bool CBaseCombatWeapon::WeaponLOSCondition(const Vector &ownerPos, const Vector &targetPos, bool bSetConditions)
{
	CBaseCombatCharacter *pOwner = GetOwner();
	if (!pOwner)
		return false;
	CAI_BaseNPC *pNPC = ToAINPC(pOwner);
	// The shot leaves from where the NPC would stand.
	const Vector start = pOwner->Weapon_ShootPosition() - pOwner->GetAbsOrigin() + ownerPos;
	traceresult_t trace;
	UTIL_TraceLine(start, targetPos, MASK_WEAPON_LOS, pOwner, COLGROUP_SIGHT_LINE, &trace);
	CBaseEntity *pBlocker = trace.m_pEntity;
	if (trace.m_flFraction == 1.0f || !pBlocker)
	{
		if (pNPC && pNPC->IsDebugOverlayOn())
			DebugDrawLine(start, targetPos, 0, 255, 0, false, 1.0f);
		return true;
	}
	// Without an NPC owner the enemy is null. The blocker is not null from here on, so the
	// comparison with the enemy below cannot match by both being null.
	CBaseEntity *pEnemy = pNPC ? pNPC->GetEnemy() : nullptr;
	CBasePlayer *pEnemyPlayer = ToBasePlayer(pEnemy);
	// An enemy player's own vehicle is as good a hit as the player.
	if (pEnemyPlayer && pEnemyPlayer->m_hVehicle.Get() == pBlocker)
		return true;
	if (pBlocker == pEnemy)
		return true;
	// A vehicle in the way stands for its driver.
	CBaseCombatCharacter *pCharacter = ToBaseCombatCharacter(pBlocker);
	if (!pCharacter)
		pCharacter = VehicleDriver(pBlocker);
	if (pCharacter)
	{
		// A hated character in the way is an acceptable target too; any other relation blocks the
		// shot.
		if (pOwner->IRelationType(pCharacter) == D_HT)
			return true;
		if (bSetConditions && pNPC)
			pNPC->SetCondition(COND_WEAPON_BLOCKED_BY_FRIEND);
		return false;
	}
	// The conditions are a side effect on request. The answer is the same without them, so a
	// caller can probe positions without touching the NPC's state.
	if (bSetConditions && pNPC)
	{
		pNPC->SetCondition(COND_WEAPON_SIGHT_OCCLUDED);
		pNPC->RememberObstruction(pBlocker);
	}
	return false;
}

void CBaseCombatWeapon::Operator_FrameUpdate(CBaseCombatCharacter *pOperator)
{
	StudioFrameAdvance();
	// A finished looping sequence is chosen anew from the same activity, so an activity with
	// several sequences can vary. A negative answer leaves the current sequence in place.
	if (IsSequenceFinished() && SequenceLoops())
	{
		const int sequence = SelectSequenceForActivity(static_cast<Activity>(m_Activity));
		if (sequence >= 0)
			ResetSequence(sequence);
	}
	FireAnimationEvents(pOperator);
	CBasePlayer *pPlayer = ToBasePlayer(pOperator);
	// Only a player has a view model to advance; for other operators the weapon's own frame is all
	// there is.
	if (!pPlayer)
		return;
	if (CBaseViewModel *pViewModel = GetPlayerViewModel(pPlayer, m_nViewModelIndex))
	{
		pViewModel->StudioFrameAdvance();
		pViewModel->FireAnimationEvents(pOperator);
	}
}

void CBaseCombatWeapon::Operator_HandleAnimEvent(int event, CBaseCombatCharacter *pOperator)
{
	// An event that gets this far has no effect beyond a developer message; a null operator is
	// allowed for.
	DevMsg(2, "Unhandled animation event %d from %s --> %s\n", event,
		   pOperator ? pOperator->GetClassname() : "(none)", GetClassname());
}
