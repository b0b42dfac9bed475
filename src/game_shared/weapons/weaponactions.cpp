// What the weapon in a player's hand does each command: fire, click when empty,
// reload, switch away when exhausted, and idle.
#include "game_shared/weapons/weaponaccess.h"
#include "game_shared/bullets/bulletsdesc.h"
#include "interfaces/iqsoundemitter.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>

namespace
{
// Runs a held weapon for one player command, from the buttons to shots, sounds, reloads and idle
// animation. ItemPostFrame completes a due reload, then tries the secondary attack, the primary
// attack, a requested reload and, with those buttons up, an automatic switch, reload or idle. The
// next-attack times gate these steps and also mark when a reload ends: DefaultReload sets them
// with m_bInReload, and CheckReload later moves the rounds.
constexpr int WEAPON_WATER_LEVEL_HEAD = 3;
constexpr float WEAPON_EMPTY_SOUND_INTERVAL = 0.5f;
constexpr float WEAPON_UNDERWATER_WAIT = 0.2f;
constexpr float WEAPON_SWITCH_WAIT = 0.3f;
constexpr float WEAPON_BULLET_DISTANCE = 56755.84f;

// The rounds a clip takes to reach its size. A save restores the clip (and the
// reserve) as any int, so this and the clip it fills stay within the int range.
int ClipRoom(int clipSize, int clip)
{
	// Widening before the subtraction keeps an extreme clip from overflowing: where long has 64
	// bits, 30 - (-2147483648) is 2147483678, above the int maximum, and is then clamped.
	return ClampToInt(static_cast<long>(clipSize) - clip);
}
} // namespace

// A sound with no name or no parameters is skipped silently. An owner-only sound is dropped when
// the owner is no player; others come from the owner, or from an unowned weapon itself.
void CBaseCombatWeapon::WeaponSound(int soundType, float soundTime)
{
	const char *pszSound = GetShootSound(soundType);
	if (!pszSound[0])
		return;
	SoundScriptParameters_t params;
	if (!weapons::SoundParameters(pszSound, params))
		return;
	CBaseCombatCharacter *pOwner = GetOwner();
	if (params.m_bPlayToOwnerOnly)
	{
		CBasePlayer *pPlayer = weapons::AsPlayer(pOwner);
		if (!pPlayer)
			return;
		CSingleUserRecipientFilter filter(pPlayer);
		if (IsPredicted())
			filter.UsePredictionRules();
		EmitSound(filter, pPlayer->entindex(), pszSound, nullptr, soundTime);
		return;
	}
	CBaseEntity *pSource = pOwner ? static_cast<CBaseEntity *>(pOwner) : this;
	CPASAttenuationFilter filter(pSource, params.m_SoundLevel);
	weapons::ApplyPredictedSoundRules(filter, IsPredicted());
	EmitSound(filter, pSource->entindex(), pszSound, nullptr, soundTime);
	if (pOwner && soundType == EMPTY)
		weapons::AlertAIToEmptySound(pOwner);
}

void CBaseCombatWeapon::StopWeaponSound(int soundType)
{
	const char *pszSound = GetShootSound(soundType);
	SoundScriptParameters_t params;
	if (!pszSound[0] || !g_pEngineSound || !weapons::SoundParameters(pszSound, params))
		return;
	CBaseCombatCharacter *pOwner = GetOwner();
	// An owner-only sound plays only from an owner.
	if (params.m_bPlayToOwnerOnly && !pOwner)
		return;
	// Must pick the entity WeaponSound emitted from, or the stop would address another one.
	CBaseEntity *pSource = pOwner ? static_cast<CBaseEntity *>(pOwner) : this;
	// By the entry's name: whichever of its waves is playing stops.
	StopSound(pSource->entindex(), params.m_nChannel, pszSound);
}

void CBaseCombatWeapon::ItemPostFrame()
{
	CBasePlayer *pOwner = weapons::AsPlayer(GetOwner());
	if (!pOwner)
		return;
	float now = weapons::Now();
	int buttons = pOwner->m_nButtons;

	m_fFireDuration = (buttons & BUTTON_ATTACK) ? m_fFireDuration + weapons::FrameSeconds() : 0.0f;
	// Runs before the attacks: a reload ending now fills the clip and sets both attack times to
	// now, so the weapon can fire in this same command.
	if (UsesClipsForAmmo1())
		CheckReload();

	bool firedSecondary = false;
	if ((buttons & BUTTON_ATTACK2) && m_flNextSecondaryAttack <= now)
	{
		if (m_iSecondaryAmmoType == -1 || pOwner->GetAmmoCount(m_iSecondaryAmmoType) > 0)
		{
			SecondaryAttack();
			if (UsesClipsForAmmo2() && m_iClip2 < 1)
			{
				pOwner->RemoveAmmo(1, m_iSecondaryAmmoType);
				m_iClip2 += 1;
			}
			// Set only for a real attack, so an empty secondary click still lets the primary fire.
			firedSecondary = true;
		}
		else if (m_flNextEmptySoundTime < now)
		{
			WeaponSound(EMPTY);
			m_flNextEmptySoundTime = now + WEAPON_EMPTY_SOUND_INTERVAL;
			m_flNextSecondaryAttack = m_flNextEmptySoundTime;
		}
	}

	if (!firedSecondary && (buttons & BUTTON_ATTACK) && m_flNextPrimaryAttack <= now)
	{
		// For a clip weapon the clip alone decides: 0 loaded with 90 in reserve is empty.
		bool empty = UsesClipsForAmmo1() ? m_iClip1 <= 0 : pOwner->GetAmmoCount(m_iPrimaryAmmoType) <= 0;
		if (!GetWpnData().m_bMeleeWeapon && empty)
			HandleFireOnEmpty();
		else if (pOwner->m_nWaterLevel == WEAPON_WATER_LEVEL_HEAD && !m_bFiresUnderwater)
		{
			WeaponSound(EMPTY);
			m_flNextPrimaryAttack = now + WEAPON_UNDERWATER_WAIT;
			return;
		}
		else
		{
			// A fresh press starts the catch-up loop in PrimaryAttack from now. With the time left
			// at 5.0, now at 6.0 and a fire rate of 0.25, one click would count five shots.
			if (pOwner->m_afButtonPressed & BUTTON_ATTACK)
				m_flNextPrimaryAttack = now;
			PrimaryAttack();
		}
	}

	if ((buttons & BUTTON_RELOAD) && UsesClipsForAmmo1() && !m_bInReload)
	{
		Reload();
		m_fFireDuration = 0.0f;
	}

	if (!(buttons & (BUTTON_ATTACK | BUTTON_ATTACK2 | BUTTON_RELOAD)) && !ReloadOrSwitchWeapons() && !m_bInReload)
		WeaponIdle();
}

// Works over two commands: the first clicks, if the sound is due, and sets m_bFireOnEmpty; the
// next, with the trigger still held, tries to reload or switch. ReloadOrSwitchWeapons clears the
// flag, so the pair can repeat.
void CBaseCombatWeapon::HandleFireOnEmpty()
{
	if (m_bFireOnEmpty)
	{
		ReloadOrSwitchWeapons();
		m_fFireDuration = 0.0f;
		return;
	}
	if (m_flNextEmptySoundTime < weapons::Now())
	{
		WeaponSound(EMPTY);
		m_flNextEmptySoundTime = weapons::Now() + WEAPON_EMPTY_SOUND_INTERVAL;
	}
	m_bFireOnEmpty = true;
}

bool CBaseCombatWeapon::ReloadOrSwitchWeapons()
{
	m_bFireOnEmpty = false;
	float now = weapons::Now();
	// Strict, so times CheckReload has just set to now do not count as ready until a later
	// command.
	bool ready = m_flNextPrimaryAttack < now && m_flNextSecondaryAttack < now;
	if (!HasAnyAmmo() && ready)
	{
		if (GetWeaponFlags() & ITEM_FLAG_NOAUTOSWITCHEMPTY)
			return false;
		if (weapons::SwitchToNextBestWeapon(GetOwner(), this))
		{
			m_flNextPrimaryAttack = now + WEAPON_SWITCH_WAIT;
			return true;
		}
		return false;
	}
	if (UsesClipsForAmmo1() && m_iClip1 == 0 && !(GetWeaponFlags() & ITEM_FLAG_NOAUTORELOAD) && ready)
		return Reload();
	return false;
}

void CBaseCombatWeapon::WeaponIdle()
{
	if (HasWeaponIdleTimeElapsed())
		SendWeaponAnim(ACT_VM_IDLE);
}

bool CBaseCombatWeapon::Reload()
{
	return DefaultReload(GetMaxClip1(), GetMaxClip2(), ACT_VM_RELOAD);
}

// Only starts the reload; no round moves here. With size 30, clip 12 and reserve 10, min(18, 10) =
// 10 rounds justify it, while a full clip gives 0. An empty primary reserve refuses even when the
// second clip has room.
bool CBaseCombatWeapon::DefaultReload(int clipSize1, int clipSize2, int activity)
{
	CBaseCombatCharacter *pOwner = GetOwner();
	if (!pOwner || pOwner->GetAmmoCount(m_iPrimaryAmmoType) <= 0)
		return false;
	int primary = UsesClipsForAmmo1()
					  ? std::min(ClipRoom(clipSize1, m_iClip1), pOwner->GetAmmoCount(m_iPrimaryAmmoType))
					  : 0;
	int secondary = UsesClipsForAmmo2()
						? std::min(ClipRoom(clipSize2, m_iClip2), pOwner->GetAmmoCount(m_iSecondaryAmmoType))
						: 0;
	if (primary == 0 && secondary == 0)
		return false;
	weapons::PlayReloadSound(this);
	SendWeaponAnim(activity);
	if (CBasePlayer *pPlayer = weapons::AsPlayer(pOwner))
		weapons::PlayerAnimEvent(pPlayer, weapons::PLAYERANIM_RELOAD);
	float ready = weapons::Now() + SequenceDuration(SelectSequenceForActivity(static_cast<Activity>(activity)));
	pOwner->SetNextAttack(ready);
	m_flNextPrimaryAttack = ready;
	m_flNextSecondaryAttack = ready;
	m_bInReload = true;
	return true;
}

void CBaseCombatWeapon::CheckReload()
{
	float now = weapons::Now();
	if (!m_bReloadsSingly)
	{
		if (m_bInReload && m_flNextPrimaryAttack <= now)
		{
			FinishReload();
			m_flNextPrimaryAttack = now;
			m_flNextSecondaryAttack = now;
			m_bInReload = false;
		}
		return;
	}

	CBasePlayer *pOwner = weapons::AsPlayer(GetOwner());
	if (!pOwner || !m_bInReload || m_flNextPrimaryAttack > now)
		return;
	// Holding an attack button cuts a round-by-round reload short once the clip can fire.
	if ((pOwner->m_nButtons & (BUTTON_ATTACK | BUTTON_ATTACK2)) && m_iClip1 > 0)
	{
		m_bInReload = false;
		return;
	}
	if (pOwner->GetAmmoCount(m_iPrimaryAmmoType) <= 0)
	{
		FinishReload();
		return;
	}
	if (m_iClip1 < GetMaxClip1())
	{
		// One round per pass, each restarting the animation: 5 of 8 takes three passes. Reload
		// then refuses at 8 unless the second clip wants rounds, m_bInReload stays set, and the
		// next call falls through to FinishReload.
		m_iClip1 += 1;
		pOwner->RemoveAmmo(1, m_iPrimaryAmmoType);
		Reload();
		return;
	}
	FinishReload();
	m_flNextPrimaryAttack = now;
	m_flNextSecondaryAttack = now;
}

void CBaseCombatWeapon::FinishReload()
{
	if (CBaseCombatCharacter *pOwner = GetOwner())
	{
		if (UsesClipsForAmmo1())
		{
			// Counted afresh, as clip and reserve may have changed since the start: room for 18
			// with 10 in reserve loads 10.
			int loaded = std::min(ClipRoom(GetMaxClip1(), m_iClip1), pOwner->GetAmmoCount(m_iPrimaryAmmoType));
			m_iClip1 = SaturatedSum(m_iClip1, loaded);
			pOwner->RemoveAmmo(loaded, m_iPrimaryAmmoType);
		}
		if (UsesClipsForAmmo2())
		{
			int loaded = std::min(ClipRoom(GetMaxClip2(), m_iClip2), pOwner->GetAmmoCount(m_iSecondaryAmmoType));
			m_iClip2 = SaturatedSum(m_iClip2, loaded);
			pOwner->RemoveAmmo(loaded, m_iSecondaryAmmoType);
		}
	}
	if (m_bReloadsSingly)
		m_bInReload = false;
}

void CBaseCombatWeapon::PrimaryAttack()
{
	if (UsesClipsForAmmo1() && m_iClip1 <= 0)
	{
		Reload();
		return;
	}
	CBasePlayer *pPlayer = weapons::AsPlayer(GetOwner());
	if (!pPlayer)
		return;
	WeaponSound(SINGLE);
	weapons::OwnerMuzzleFlash(pPlayer);
	SendWeaponAnim(GetPrimaryAttackActivity());
	weapons::PlayerAnimEvent(pPlayer, weapons::PLAYERANIM_ATTACK1);

	float now = weapons::Now();
	int shots = 0;
	// Counts every shot due since the last command, so the rate does not hang on frame length. A
	// rate of 0 would never pass now, so it stops after one.
	while (m_flNextPrimaryAttack <= now)
	{
		m_flNextPrimaryAttack += GetFireRate();
		++shots;
		if (GetFireRate() <= 0.0f)
			break;
	}
	if (UsesClipsForAmmo1())
	{
		shots = std::min(shots, m_iClip1);
		m_iClip1 -= shots;
	}
	else
	{
		shots = std::min(shots, pPlayer->GetAmmoCount(m_iPrimaryAmmoType));
		pPlayer->RemoveAmmo(shots, m_iPrimaryAmmoType);
	}

	bulletsdesc_t bullets;
	bullets.shots = shots;
	bullets.source = weapons::ShootPosition(pPlayer);
	bullets.direction = weapons::AimDirection(pPlayer);
	bullets.spread = weapons::AttackSpread(pPlayer, this);
	bullets.distance = WEAPON_BULLET_DISTANCE;
	bullets.ammoType = m_iPrimaryAmmoType;
	bullets.tracerFreq = 2;
	pPlayer->FireBullets(bullets);
	// A clipless weapon spawns with a clip of -1, so for it the reserve alone decides.
	if (m_iClip1 <= 0 && pPlayer->GetAmmoCount(m_iPrimaryAmmoType) <= 0)
		weapons::SuitNotice(pPlayer, "!HEV_AMO0");
	AddViewKick();
}
