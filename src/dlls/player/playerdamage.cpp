// The player's damage: hit-group scales, armour, god and buddha modes, its own
// blasts, how damage shows on its screen, and the input "SetHealth".
#include "dlls/ai/ai_basenpc.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/damage/spawnblood.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/combat/damageamount.h"
#include "dlls/gameinterface/combat/relationship.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/rulesevents.h"
#include "dlls/physics/vehicles/iservervehicle.h"
#include "game_shared/multidamage.h"
#include "interfaces/screenfade.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "dlls/entities/util/screeneffects.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/playerthinkbits.h"
#include "game_shared/takedamageinfo.h"

namespace
{
constexpr int DMG_DROWN = 0x4000;
constexpr int DMG_POISON = 0x20000;
constexpr int DMG_RADIATION = 0x40000;
constexpr int DMG_PLASMA = 0x1000000;
// Damage that armour never absorbs.
constexpr int DMG_UNARMOURED = DMG_FALL | DMG_DROWN | DMG_POISON | DMG_RADIATION;
// Damage a vehicle keeps from its passengers altogether.
constexpr int DMG_SEATED_IGNORED = DMG_BLAST | DMG_RADIATION;
// The share of damage armour lets through, and armour points per damage point absorbed.
constexpr float ARMOR_RATIO = 0.2f;
constexpr float ARMOR_BONUS = 1.0f;
constexpr float OLD_ARMOR_BONUS = 0.5f;
// Time-based damage types, one countdown each, from the first timed bit up.
constexpr int DMG_FIRST_TIMEBASED = 0x8000;
constexpr float PAIN_PUNCH_PITCH = -2.0f;
// The combat sound an NPC's hit makes where the player stands.
constexpr int NPC_HIT_SOUND_VOLUME = 512;
constexpr float NPC_HIT_SOUND_SECONDS = 0.5f;
// The knock-back of damage: a box of this volume takes 5 units of speed per point.
constexpr float KNOCKBACK_VOLUME = 73728.0f;
constexpr float MAX_KNOCKBACK = 1000.0f;
constexpr float MAX_KNOCKBACK_UP = 250.0f;
// The debug overlay bit of buddha mode: damage never takes the last health point.
constexpr int BUDDHA_MODE_OVERLAY_BIT = 0x2000000;

ConVar sk_player_head("sk_player_head", "2");
ConVar sk_player_chest("sk_player_chest", "1");
ConVar sk_player_stomach("sk_player_stomach", "1");
ConVar sk_player_arm("sk_player_arm", "1");
ConVar sk_player_leg("sk_player_leg", "1");
ConVar player_old_armor("player_old_armor", "0");

// Hit groups 4 and 5 share the arm scale, 6 and 7 the leg scale; a group outside 1 to 7 leaves the
// damage as it is.
float HitGroupScale(int hitGroup)
{
	switch (hitGroup)
	{
	case 1:
		return sk_player_head.GetFloat();
	case 2:
		return sk_player_chest.GetFloat();
	case 3:
		return sk_player_stomach.GetFloat();
	case 4:
	case 5:
		return sk_player_arm.GetFloat();
	case 6:
	case 7:
		return sk_player_leg.GetFloat();
	default:
		return 1.0f;
	}
}
} // namespace

ConVar hellstorm_ratio("hellstorm_ratio", "0.1", FCVAR_NONE,
					   "The share of the damage and push of their own blasts that players take.", true, 0.0f, true,
					   1.0f);

namespace
{
// The share of their own blasts players take; a value that is no number, which
// the bounds let through, counts as the default.
float OwnBlastRatio()
{
	const float ratio = hellstorm_ratio.GetFloat();
	return std::isnan(ratio) ? static_cast<float>(std::atof(hellstorm_ratio.GetDefault())) : ratio;
}
} // namespace

// Takes no health itself: it scales a copy of the damage by the hit group, shows the blood and
// hands the result to AccumulateMultiDamage. The refusals come first, so a refused hit neither
// bleeds nor changes the last hit group.
void CBasePlayer::TraceAttack(const CTakeDamageInfo &inputInfo, const Vector &direction, traceresult_t *pTrace)
{
	if (m_takedamage == DAMAGEMODE_IMMUNE)
		return;
	CBaseEntity *pAttacker = inputInfo.GetAttacker();
	if (pAttacker && pAttacker->IsPlayer() && g_pGameRules && !g_pGameRules->PlayerCanTakeDamage(this, pAttacker))
		return;
	// An NPC with this capability hurts the player only if its relation to the player is D_HT.
	if (auto *pNPC = dynamic_cast<CAI_BaseNPC *>(pAttacker);
		pNPC && (pNPC->CapabilitiesGet() & CAI_BaseNPC::AI_CAP_FRIENDLY_DMG_IMMUNE) && pNPC->IRelationType(this) != D_HT)
		return;

	CTakeDamageInfo info = inputInfo;
	SetLastHitGroup(pTrace->m_nHitGroup);
	info.ScaleDamage(HitGroupScale(pTrace->m_nHitGroup));
	SpawnBlood(pTrace->m_vecEndPos, direction, BloodColor(), info.GetDamage());
	TraceBleed(info.GetDamage(), direction, pTrace, info.GetDamageType());
	AccumulateMultiDamage(info, this);
}

// Works on a copy of the damage in a fixed order: vehicle, god and buddha modes, life state and
// game rules, armour, the own-blast share, and then the base class. Every refusal returns 0 before
// the pain effects, so those follow only damage the base class accepted.
int CBasePlayer::OnTakeDamage(const CTakeDamageInfo &inputInfo)
{
	CTakeDamageInfo info = inputInfo;
	info.SetDamage(FiniteDamage(info.GetDamage()));
	const int damageType = info.GetDamageType();

	if (IServerVehicle *pVehicle = GetVehicle())
	{
		// One of these bits is enough to drop the whole hit, whatever other types it carries.
		if (damageType & DMG_SEATED_IGNORED)
			return 0;
		info.ScaleDamage(pVehicle->PassengerDamageScale(info));
	}
	if (GetFlags() & PLAYER_FL_GODMODE)
		return 0;
	// The test uses the damage before armour and the own-blast share reduce it. At 100 health a
	// hit of 100 sets health to 1 and ends here, even if armour would have absorbed most of it.
	if ((m_debugOverlays & BUDDHA_MODE_OVERLAY_BIT) && m_iHealth - info.GetDamage() <= 0.0f)
	{
		m_iHealth = 1;
		return 0;
	}
	if (info.GetDamage() == 0.0f)
		return 0;

	const bool bOldArmor = player_old_armor.GetBool();
	float armorBonus = bOldArmor ? OLD_ARMOR_BONUS : ARMOR_BONUS;
	if ((damageType & DMG_BLAST) && g_pGameRules && g_pGameRules->IsMultiplayer())
		armorBonus *= 2.0f;

	if (m_lifeState != LIFESTATE_LIVING)
		return 0;
	if (g_pGameRules && !g_pGameRules->PlayerCanTakeDamage(this, info.GetAttacker()))
		return 0;

	// Records the amount before armour, cut to whole points.
	m_lastDamageAmount = FloatToIntTruncated(info.GetDamage());

	// With a bonus of 1, a hit of 50 lets 10 through and costs 40 armour. A multiplayer blast has
	// a bonus of 2, so the same hit costs 80 armour.
	if (m_ArmorValue && !(damageType & DMG_UNARMOURED))
	{
		const float damage = info.GetDamage();
		float newDamage = damage * ARMOR_RATIO;
		float armor = (damage - newDamage) * armorBonus;
		// Outside the old rule a hit costs at least one point, so small hits still wear armour
		// down: damage 1 would cost only 0.8.
		if (!bOldArmor && armor < 1.0f)
			armor = 1.0f;
		// Too little armour for its full share: it absorbs only what its points pay for, and the
		// rest goes through. With 20 points and a bonus of 1, a hit of 50 leaves 30 damage and no
		// armour.
		if (armor > static_cast<float>(m_ArmorValue))
		{
			m_DmgSave = static_cast<float>(m_ArmorValue);
			newDamage = damage - static_cast<float>(m_ArmorValue) / armorBonus;
			SetArmorValue(0);
		}
		else
		{
			m_DmgSave = armor;
			SetArmorValue(HealthAfterLoss(m_ArmorValue, armor));
		}
		info.SetDamage(newDamage);
	}

	// Comes after the armour step, so armour is charged for the full blast and only the remainder
	// shrinks. Without armour, a blast of 50 at the default ratio of 0.1 becomes 5.
	if ((damageType & DMG_BLAST) && info.GetAttacker() == this)
		info.ScaleDamage(OwnBlastRatio());

	if (!BaseClass::OnTakeDamage(info))
		return 0;

	CBaseEntity *pInflictor = info.GetInflictor();
	if (pInflictor && pInflictor->edict())
		m_DmgOrigin = pInflictor->GetAbsOrigin();
	// Adds up whole points only, so a hit of 0.8 adds nothing.
	m_DmgTake += static_cast<float>(FloatToIntTruncated(info.GetDamage()));

	// Each timed type in this hit starts its count again from zero. Index 2 tests 0x8000 << 2,
	// which is 0x20000, the poison bit.
	for (int i = 0; i < CDMG_TIMEBASED; ++i)
	{
		if (damageType & (DMG_FIRST_TIMEBASED << i))
			m_rgbTimeBasedDamage[i] = 0;
	}

	DamageEffect(info.GetDamage(), damageType);
	m_bitsDamageType |= damageType;
	m_bitsHUDDamage = -1;

	// The poison total grows by this hit and saturates instead of overflowing. UpdateClientData
	// compares it with m_nPoisonRestored to decide whether the poison indicator shows, so it must
	// hold what was really taken, after armour and scaling.
	if (damageType & DMG_POISON)
	{
		m_nPoisonDmg = SaturatedSum(m_nPoisonDmg, FloatToIntTruncated(info.GetDamage()));
		m_tbdPrev = CurrentTime();
		m_rgbTimeBasedDamage[PlayerThinkBits::TIMED_POISON_RECOVERY] = 0;
	}

	// Only the pitch is replaced, so yaw and roll punches stay, and quick hits in a row do not add
	// up to a larger kick.
	Vector punch = m_Local.m_vecPunchAngle;
	punch.x = PAIN_PUNCH_PITCH;
	SetPunchAngle(punch);

	if (damageType & DMG_BLAST)
		OnDamagedByExplosion(info);
	return 1;
}

int CBasePlayer::OnTakeDamage_Alive(const CTakeDamageInfo &info)
{
	// Set before the base class decides, so the type is recorded even when the hit is then
	// refused.
	m_bitsDamageType |= info.GetDamageType();
	if (!BaseClass::OnTakeDamage_Alive(info))
		return 0;

	CBaseEntity *pAttacker = info.GetAttacker();
	CBaseEntity *pInflictor = info.GetInflictor();
	// Damage pushes only a walking player, and only when there is an inflictor to push away from;
	// an attacker that is a trigger does not push.
	if (GetMoveType() == MOVETYPE_WALKING && pInflictor &&
		!(pAttacker && pAttacker->m_Collision.IsSolidFlagSet(SOLIDFLAG_TRIGGER)))
		ApplyAbsVelocityImpulse(KnockBack(info, pInflictor, pAttacker == this));

	// The event may be null, in which case nothing is sent. Health can be below zero here, so it
	// is reported as at least 0, and an attacker who is no player is reported as 0.
	if (IGameEvent *pEvent = CreateGameRulesEvent("player_hurt"))
	{
		CBasePlayer *pAttackingPlayer = ToBasePlayer(pAttacker);
		pEvent->SetInt("userid", GetUserID());
		pEvent->SetInt("health", std::max(0, m_iHealth));
		pEvent->SetInt("attacker", pAttackingPlayer ? pAttackingPlayer->GetUserID() : 0);
		FireGameRulesEvent(pEvent);
	}
	if (pAttacker && pAttacker->IsNPC())
		CSoundEnt::InsertSound(SOUND_COMBAT, GetAbsOrigin(), NPC_HIT_SOUND_VOLUME, NPC_HIT_SOUND_SECONDS, this);
	return 1;
}

// The direction runs from the player to a point 10 units below the inflictor's centre and is then
// reversed, which tilts the push upwards. A box of 32 by 32 by 72 has exactly the reference
// volume, so 20 damage gives 100 units of speed; a box half as high gives 200.
Vector CBasePlayer::KnockBack(const CTakeDamageInfo &info, CBaseEntity *pInflictor, bool bOwnAttack)
{
	Vector direction = pInflictor->WorldSpaceCenter() - Vector(0, 0, 10) - WorldSpaceCenter();
	VectorNormalize(direction);
	const Vector size = m_Collision.OBBSize();
	const float volume = size.x * size.y * size.z;
	// Uses the base damage where the record has a valid one, so that scaling done on the way here
	// does not weaken the push.
	const float damage = info.BaseDamageIsValid() ? info.GetBaseDamage() : info.GetDamage();
	// A box without volume takes the strongest push rather than a division by zero.
	const float force =
		volume > 0.0f ? std::min(MAX_KNOCKBACK, KNOCKBACK_VOLUME / volume * damage * 5.0f) : MAX_KNOCKBACK;
	Vector impulse = direction * -force;
	impulse.z = std::min(impulse.z, MAX_KNOCKBACK_UP);
	// Applied after both limits, so at the default ratio of 0.1 a player's own attack pushes with
	// at most 100.
	if (bOwnAttack)
		impulse *= OwnBlastRatio();
	return impulse;
}

// The first matching type decides, so a hit with several bits shows one effect: crush wins over
// drowning, then cuts, then plasma. The pain sound plays for every type, and the amount of damage
// plays no part.
void CBasePlayer::DamageEffect(float, int damageType)
{
	if (damageType & DMG_CRUSH)
		UTIL_ScreenFade(this, Color(128, 0, 0, 128), 1.0f, 0.1f, FADE_FROM_COLOR);
	else if (damageType & DMG_DROWN)
		UTIL_ScreenFade(this, Color(0, 0, 128, 128), 1.0f, 0.1f, FADE_FROM_COLOR);
	else if (damageType & DMG_MELEE_CUT)
		SpawnBlood(EyePosition(), g_vecAttackDir, BloodColor(), 1.0f);
	else if (damageType & DMG_PLASMA)
		UTIL_ScreenFade(this, Color(0, 0, 255, 100), 0.2f, 0.4f, FADE_MULTIPLY);
	EmitSound("Player.Pain");
}

void CBasePlayer::InputSetHealth(inputparams_t &inputdata)
{
	// Subtracted in 64 bits, since a very low requested value minus the current health could
	// overflow an int.
	const long long difference = static_cast<long long>(inputdata.value.Int()) - GetHealth();
	if (difference > 0)
	{
		TakeHealth(static_cast<float>(difference), DMG_GENERIC);
		return;
	}
	if (difference < 0)
	{
		// The armour must not soak up a set health.
		const int armor = m_ArmorValue;
		m_ArmorValue = 0;
		TakeDamage(CTakeDamageInfo(this, this, static_cast<float>(-difference), DMG_GENERIC));
		m_ArmorValue = armor;
	}
}
