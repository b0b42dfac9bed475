// Timed damage: every two seconds each timed damage type the player carries
// counts down one step; poison and drowning recovery give health back on each
// step while the damage taken has not all been restored.
#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/playerthinkbits.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/globalvars.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float TIMED_DAMAGE_STEP = 2.0f;
constexpr int RECOVERY_PER_STEP = 10;
constexpr unsigned char POISON_DURATION = 9;
constexpr unsigned char DROWNRECOVER_DURATION = 4;
constexpr unsigned char OTHER_DURATION = 2;

// Gives back up to a step's worth of the damage not yet restored.
void RecoverDamage(CBasePlayer *pPlayer, int damage, int &restored)
{
	if (damage <= restored)
		return;
	// Both come from saved games: their difference may lie beyond the int range.
	const int amount = std::min(ClampToInt(static_cast<long>(damage) - restored), RECOVERY_PER_STEP);
	pPlayer->TakeHealth(static_cast<float>(amount), DMG_GENERIC);
	restored += amount;
}
} // namespace

void CBasePlayer::CheckTimeBasedDamage()
{
	if (!(m_bitsDamageType & PlayerThinkBits::DMG_TIMED_MASK))
		return;
	const float now = g_pFrameState->m_flCurTime;
	if (std::fabs(now - m_tbdPrev) < TIMED_DAMAGE_STEP)
		return;
	m_tbdPrev = now;

	for (int type = 0; type < PlayerThinkBits::TIMED_DAMAGE_TYPES; ++type)
	{
		const int bit = PlayerThinkBits::DMG_TIMED_FIRST << type;
		if (!(m_bitsDamageType & bit))
			continue;
		unsigned char duration = OTHER_DURATION;
		if (type == PlayerThinkBits::TIMED_POISON_RECOVERY)
		{
			RecoverDamage(this, m_nPoisonDmg, m_nPoisonRestored);
			duration = POISON_DURATION;
		}
		else if (type == PlayerThinkBits::TIMED_DROWNING_RECOVERY)
		{
			RecoverDamage(this, m_idrowndmg, m_idrownrestored);
			duration = DROWNRECOVER_DURATION;
		}

		if (m_rgbTimeBasedDamage[type] == 0)
			m_rgbTimeBasedDamage[type] = duration;
		else if (--m_rgbTimeBasedDamage[type] == 0)
			m_bitsDamageType &= ~bit;
	}
}
