// Damage and death of an NPC: the damage outputs (once a tick), half health,
// the damage conditions and their sum, the memory of an unseen attacker, the
// combat sound of a hit; death with its once-only clean-up and "OnDeath", the
// dying state, the vanishing body; friends hurt nearby.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_enemies.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/animation/scenes/scenemanager.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum0/dbg.h"

#include <cstring>

namespace
{
// Damage-type bits the NPC reads.
constexpr int DAMAGE_CRUSH = 0x1;
constexpr int DAMAGE_PHYSGUN = 0x800000;
constexpr int DAMAGE_REMOVE_NO_RAGDOLL = 0x400000;
// Entity flag: the body stays even when the damage would make it vanish.
constexpr int ENTFLAG_KEEP_BODY = 0x100000;
constexpr int COMBAT_SOUND_VOLUME = 1024;
constexpr float COMBAT_SOUND_DURATION = 0.5f;
// Physics damage of at least this many points is felt as such.
constexpr float PHYSICS_DAMAGE_MIN = 5.0f;
// Hits within this many seconds of the previous one add up.
constexpr float DAMAGE_SUM_WINDOW = 1.0f;
constexpr float REPEATED_DAMAGE_FRACTION = 0.3f;
// How far from the NPC an unseen attacker without an inflictor is placed.
constexpr float UNSEEN_ATTACKER_DISTANCE = 64.0f;
// A friend's attacker this close wakes a sleeping NPC; this close makes it look around.
constexpr float FRIEND_ATTACKER_WAKE_DISTANCE = 240.0f;
constexpr float FRIEND_ATTACKER_ALERT_DISTANCE = 600.0f;
// Delay before a vanishing body is removed.
constexpr float VANISH_REMOVE_DELAY = 0.1f;

bool IsInPlayerSquad(CBaseEntity *pEntity)
{
	const CAI_BaseNPC *pNPC = ToAINPC(pEntity);
	return pNPC && pNPC->m_SquadName != STRING_NONE && strcmp(STRING(pNPC->m_SquadName), "player_squad") == 0;
}
} // namespace

int CAI_BaseNPC::OnTakeDamage_Alive(const CTakeDamageInfo &info)
{
	// Hit where it stands: it is not in cover.
	Forget(AI_MEMORY_INCOVER);
	if (!BaseClass::OnTakeDamage_Alive(info))
		return 0;
	if (m_SleepState == SLEEP_WAIT_FOR_THREAT)
		Wake();
	CBaseEntity *pAttacker = info.GetAttacker();
	const CAI_BaseNPC *pAttackerNPC = ToAINPC(pAttacker);
	const bool bSquadmate = m_pSquad && pAttackerNPC && pAttackerNPC->m_pSquad == m_pSquad;
	if (!bSquadmate)
		PainSound(info);

	FireDamageOutputs(info);

	if ((info.GetDamageType() & DAMAGE_CRUSH) && !(info.GetDamageType() & DAMAGE_PHYSGUN) &&
		info.GetDamage() >= PHYSICS_DAMAGE_MIN)
		SetCondition(COND_PHYSICS_DAMAGE);

	if (m_iHealth <= m_iMaxHealth / 2.0f)
		m_OnHalfHealth.FireOutput(pAttacker, this);

	if ((GetFlags() & FL_CHARACTER_NPC) && pAttacker)
	{
		RememberUnseenAttacker(info);
		if (IsLightDamage(info))
			SetCondition(COND_LIGHT_DAMAGE);
		if (IsHeavyDamage(info))
			SetCondition(COND_HEAVY_DAMAGE);
		m_bForceConditionsGather = true;
		m_Efficiency = AIE_NORMAL;
		const float now = CurrentTime();
		if (now - m_flLastDamageTime > DAMAGE_SUM_WINDOW)
			m_flSumDamage = 0.0f;
		m_flSumDamage += info.GetDamage();
		m_flLastDamageTime = now;
		if (pAttacker->IsPlayer())
			m_flLastPlayerDamageTime = now;
		m_pEnemies->OnTookDamageFrom(pAttacker);
		if (m_flSumDamage > m_iMaxHealth * REPEATED_DAMAGE_FRACTION)
			SetCondition(COND_REPEATED_DAMAGE);
		NotifyFriendsOfDamage(pAttacker);
	}

	CSoundEnt::InsertSound(SOUND_COMBAT, GetAbsOrigin(), COMBAT_SOUND_VOLUME, COMBAT_SOUND_DURATION, this);
	return 1;
}

void CAI_BaseNPC::FireDamageOutputs(const CTakeDamageInfo &info)
{
	// m_flLastDamageTime is set after the outputs, so a second hit in the
	// same tick finds it equal to now.
	if (m_flLastDamageTime == CurrentTime())
		return;
	CBaseEntity *pAttacker = info.GetAttacker();
	m_OnDamaged.FireOutput(pAttacker, this);
	if (pAttacker && pAttacker->IsPlayer())
	{
		m_OnDamagedByPlayer.FireOutput(pAttacker, this);
		m_OnDamagedByPlayerSquad.FireOutput(pAttacker, this);
		return;
	}
	const CAI_BaseNPC *pAttackerNPC = ToAINPC(pAttacker);
	const bool bSinglePlayer = !g_pGameRules || !g_pGameRules->IsMultiplayer();
	if (pAttackerNPC && pAttackerNPC->m_lifeState == LIFESTATE_LIVING && bSinglePlayer && IsInPlayerSquad(pAttacker))
		m_OnDamagedByPlayerSquad.FireOutput(pAttacker, this);
}

void CAI_BaseNPC::RememberUnseenAttacker(const CTakeDamageInfo &info)
{
	CBaseEntity *pAttacker = info.GetAttacker();
	if (!(pAttacker->GetFlags() & (FL_CHARACTER_NPC | FL_PLAYER_CLIENT)))
		return;
	// Seen means in the view cone and in the line of sight: an attacker behind
	// the NPC is unseen however clear the line between them.
	if (IsInViewCone(pAttacker) && FVisible(pAttacker, MASK_SIGHT_BLOCKING))
		return;
	m_pEnemies->NoteUnseenAttack();
	const CBaseEntity *pInflictor = info.GetInflictor();
	const Vector position = pInflictor ? pInflictor->GetAbsOrigin()
									   : GetAbsOrigin() + g_vecAttackDir * UNSEEN_ATTACKER_DISTANCE;
	if (m_pEnemies->Find(pAttacker))
		UpdateEnemyMemory(pAttacker, position);
	else if (CBaseEntity *pEnemy = GetEnemy(); pEnemy && HasCondition(COND_SEE_ENEMY))
		UpdateEnemyMemory(pEnemy, position);
	else
		UpdateEnemyMemory(nullptr, position);
}

void CAI_BaseNPC::OnFriendDamaged(CBaseCombatCharacter *, CBaseEntity *pAttacker)
{
	if (m_SleepState == SLEEP_WAIT_FOR_INPUT || !pAttacker)
		return;
	const float distance = (pAttacker->GetAbsOrigin() - GetAbsOrigin()).Length();
	if (distance <= FRIEND_ATTACKER_WAKE_DISTANCE && m_SleepState > 0)
		Wake();
	if (distance <= FRIEND_ATTACKER_ALERT_DISTANCE)
	{
		m_bForceConditionsGather = true;
		m_Efficiency = AIE_NORMAL;
	}
}

void CAI_BaseNPC::Event_Killed(const CTakeDamageInfo &info)
{
	if (IsCurSchedule(SCHED_NPC_FREEZE) || m_IdealSchedule == SCHED_NPC_FREEZE)
		return;
	Wake(false);
	ChooseDeathPose(info);
	m_lifeState = LIFESTATE_DYING;
	NetworkStateChanged();
	CleanupOnDeath(info.GetAttacker(), true);
	StopLoopingSounds();
	DeathSound(info);
	if ((GetFlags() & FL_CHARACTER_NPC) && !ShouldGib(info))
		m_pfnTouch = nullptr;

	BaseClass::Event_Killed(info);
	SetCondition(COND_LIGHT_DAMAGE);
	m_IdealNPCState = NPC_STATE_DEAD;

	// A body handed to the client as a ragdoll, or on its way out, no
	// longer animates as an NPC: it is dead at once.
	if ((GetFlags() & FL_HANDED_TO_CLIENT_RAGDOLL) || IsMarkedForDeletion())
	{
		const NPC_STATE oldState = m_NPCState;
		m_NPCState = NPC_STATE_DEAD;
		m_flLastStateChangeTime = CurrentTime();
		if (oldState != NPC_STATE_DEAD)
			OnStateChange(oldState, NPC_STATE_DEAD);
	}

	if ((info.GetDamageType() & DAMAGE_REMOVE_NO_RAGDOLL) && !IsEFlagSet(ENTFLAG_KEEP_BODY))
	{
		AddEffects(EF_HIDDEN);
		m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
		SetMoveType(MOVETYPE_NONE);
		SetThink(&CBaseEntity::SUB_Remove);
		SetNextThink(CurrentTime() + VANISH_REMOVE_DELAY);
	}
}

void CAI_BaseNPC::ChooseDeathPose(const CTakeDamageInfo &)
{
	// No death poses are chosen from the damage yet: none fits.
	if (m_iDeathPose != -1 || m_iDeathFrame != 0)
	{
		m_iDeathPose = -1;
		m_iDeathFrame = 0;
		NetworkStateChanged();
	}
}

void CAI_BaseNPC::CleanupOnDeath(CBaseEntity *pCulprit, bool bFireDeathOutput)
{
	if (m_bDidDeathCleanup)
	{
		DevMsg("Unexpected double-death-cleanup\n");
		return;
	}
	m_bDidDeathCleanup = true;
	StopScenesForActor(this, false);
	LeaveScript();
	// The dead let go of their hint at once: no rest before the next user.
	if (CAI_Hint *pHint = GetHintNode())
	{
		pHint->Unlock(0.0f);
		SetHintNode(nullptr);
	}
	if (bFireDeathOutput)
		m_OnDeath.FireOutput(pCulprit, this);
	m_iMySquadSlot = -1;
	m_pSquad = nullptr;
}

bool CAI_BaseNPC::IsLightDamage(const CTakeDamageInfo &info)
{
	return info.GetDamage() > 0.0f;
}

bool CAI_BaseNPC::IsHeavyDamage(const CTakeDamageInfo &info)
{
	return info.GetDamage() > 20.0f;
}
