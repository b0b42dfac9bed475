// The player's air and the water around it: the air lasts seven seconds under
// water, then drowning takes up to ten health a second; once the player
// surfaces, the drowning damage comes back over time through the timed damage.
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/playerair.h"
#include "dlls/player/playerthinkbits.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/contents.h"
#include "interfaces/globalvars.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>

// Works in two parts: air and drowning first, then the sounds and flags that follow the water
// level. The early returns for free noclip and negative health skip both.
void CBasePlayer::WaterMove()
{
	const float now = g_pFrameState->m_flCurTime;
	// Vehicle riders are in noclip too, but they have a move parent, so they still use up air.
	if (GetMoveType() == MOVETYPE_NOCLIP && !GetMoveParent())
	{
		m_AirFinished = now + AIR_TIME;
		return;
	}
	if (GetHealth() < 0)
		return;

	if (m_nWaterLevel != PlayerThinkBits::WATERLEVEL_EYES || CanBreatheUnderwater())
	{
		// Tested before the refill below, which would hide that the air had run out.
		if (m_AirFinished < now)
			EmitSound("Player.DrownStart");
		m_AirFinished = now + AIR_TIME;
		m_nDrownDmgRate = DROWN_DAMAGE_RATE;
		if (m_idrowndmg > m_idrownrestored)
		{
			m_bitsDamageType = (m_bitsDamageType & ~PlayerThinkBits::DMG_DROWNING) | PlayerThinkBits::DMG_DROWNING_RECOVERY;
			// A zero counter makes CheckTimeBasedDamage load a fresh duration. As this repeats
			// while damage is owed, recovery cannot run out early: 25 owed comes back as 10, 10
			// and 5.
			m_rgbTimeBasedDamage[PlayerThinkBits::TIMED_DROWNING_RECOVERY] = 0;
		}
	}
	else
	{
		// Going under again stops the recovery, but the damage and restored totals stay, so it
		// resumes at the next breath.
		m_bitsDamageType &= ~PlayerThinkBits::DMG_DROWNING_RECOVERY;
		m_rgbTimeBasedDamage[PlayerThinkBits::TIMED_DROWNING_RECOVERY] = 0;
		if (m_AirFinished < now && !(GetFlags() & PlayerThinkBits::FL_GOD_MODE))
		{
			// m_PainFinished spaces the hits one second apart, however often this runs.
			if (m_PainFinished < now)
			{
				m_nDrownDmgRate = std::min(SaturatedSum(m_nDrownDmgRate, 1), DROWN_DAMAGE_RATE);
				CBaseEntity *pWorld = GetWorldEntity();
				OnTakeDamage(CTakeDamageInfo(pWorld, pWorld, static_cast<float>(m_nDrownDmgRate), PlayerThinkBits::DMG_DROWNING));
				m_PainFinished = now + 1.0f;
				m_idrowndmg = SaturatedSum(m_idrowndmg, m_nDrownDmgRate);
			}
		}
		else
		{
			m_bitsDamageType &= ~PlayerThinkBits::DMG_DROWNING;
		}
	}

	if (m_nWaterLevel < PlayerThinkBits::WATERLEVEL_EYES && m_bPlayerUnderwater)
	{
		StopSound("Player.AmbientUnderWater");
		SetUnderwaterFlag(false);
	}
	if (m_nWaterLevel == PlayerThinkBits::WATERLEVEL_DRY)
	{
		if (GetFlags() & PlayerThinkBits::FL_WATER_CONTACT)
		{
			EmitSound("Player.Wade");
			RemoveFlag(PlayerThinkBits::FL_WATER_CONTACT);
		}
		return;
	}
	// Returns before the contact flag is set, so only a level between dry and the eyes sets it.
	if (m_nWaterLevel == PlayerThinkBits::WATERLEVEL_EYES)
	{
		if (!m_bPlayerUnderwater)
		{
			EmitSound("Player.AmbientUnderWater");
			SetUnderwaterFlag(true);
		}
		return;
	}
	if (!(GetFlags() & PlayerThinkBits::FL_WATER_CONTACT))
	{
		if (m_nWaterType == CONTENTS_WATER)
			EmitSound("Player.Wade");
		AddFlag(PlayerThinkBits::FL_WATER_CONTACT);
	}
}
