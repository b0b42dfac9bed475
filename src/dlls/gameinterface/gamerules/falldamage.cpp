/*
 * Computes fall damage from the player's stored fall speed.
 */
#include "dlls/gameinterface/gamerules/falldamage.h"

#include "dlls/player/baseplayer.h"

namespace
{
constexpr float SAFE_FALL_SPEED = 526.5f;
constexpr float DAMAGE_FOR_FALL_SPEED = 0.25252524f;
} // namespace

float RealisticFallDamage(CBasePlayer *pPlayer)
{
	CPlayerLocalData &local = pPlayer->m_Local;
	local.SetNetworked(local.m_flFallVelocity, local.m_flFallVelocity - SAFE_FALL_SPEED);
	// Reads the speed just lowered: 922.5 became 396, giving about 100.
	return local.m_flFallVelocity * DAMAGE_FOR_FALL_SPEED;
}
