// The player's dying and death: the death sound, the think while dead that
// waits for a respawn, and suicide.
#include "dlls/effects/sound/sentences.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/gamemodequeries.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "game_shared/viewvectors.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum1/convar/convar.h"
#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/playerthinkbits.h"
#include "dlls/player/qd2player.h"
#include "game_shared/takedamageinfo.h"
#include "dlls/entities/think/thinktick.h"

namespace
{
constexpr float DEATH_THINK_INTERVAL = 0.1f;
// Speed taken at each think, not per second: at ten thinks a second this slows a body by 200 units
// per second every second.
constexpr float DEAD_GROUND_FRICTION = 20.0f;
constexpr float OBSERVE_AFTER_DEATH = 3.0f;
constexpr float FORCED_RESPAWN_DELAY = 5.0f;
constexpr float SUICIDE_INTERVAL = 5.0f;
// The damage bits of a suicide's record.
constexpr int SUICIDE_DAMAGE_BITS = 0x1000;
} // namespace

// Puts the player into the dying state, while Event_Dying does the sound and starts the think. The
// game rules hear of the death first, before the life state, move type and view change.
void CBasePlayer::Event_Killed(const CTakeDamageInfo &info)
{
	if (g_pGameRules)
		g_pGameRules->PlayerKilled(this, info);
	ReleaseUseEntity();
	CSoundEnt::ResetClientSound(entindex());
	if (m_iHealth < -99)
		m_iHealth = 0;
	SetAnimation(PlayerThinkBits::PLAYERANIM_DIE);
	SetViewOffset(g_pGameRules ? g_pGameRules->GetViewVectors()->m_vDeadViewHeight
							   : DefaultViewVectors().m_vDeadViewHeight);
	m_lifeState = LIFESTATE_DYING;
	pl.deadflag = true;
	m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_BALLISTIC);
	SetGroundEntity(nullptr);
	SetFOV(this, 0);
	if (FlashlightIsOn())
		FlashlightTurnOff();
	m_flDeathTime = CurrentTime();
	// Kept because Event_Dying takes no damage record and reads this one to choose the death
	// sound.
	m_KillingDamage = info;
	m_lastNavArea = nullptr;
	if (m_bSurvival)
		EndSurvivalMode();
	BaseClass::Event_Killed(info);
}

void CBasePlayer::DeathSound(const CTakeDamageInfo &info)
{
	EmitSound((info.GetDamageType() & DMG_FALL) ? "Player.FallGib" : "Player.Death");
	if (m_Local.m_bWearingSuit)
		UTIL_SuitSpeakSentenceGroupByName(edict(), "HEV_DEAD");
}

void CBasePlayer::Event_Dying()
{
	DeathSound(m_KillingDamage);
	if (IsInAVehicle())
		LeaveVehicle(Vector(0, 0, 0), QAngle(0, 0, 0));
	// Keeps only the yaw, so the body does not stay pitched or rolled.
	SetLocalAngles(QAngle(0, GetLocalAngles().y, 0));
	SetThink(&CBasePlayer::PlayerDeathThink);
	SetNextThink(CurrentTime() + DEATH_THINK_INTERVAL);
}

// Moves the player from dying to dead, then to awaiting a respawn, then to the respawn itself. The
// next think is set first so that the early returns keep it running.
void CBasePlayer::PlayerDeathThink()
{
	SetNextThink(CurrentTime() + DEATH_THINK_INTERVAL);

	if (GetFlags() & FL_GROUNDED)
	{
		const Vector velocity = GetAbsVelocity();
		const float speed = velocity.Length();
		// A body sliding at 50 goes to 30, then 10, then stops. The test for zero or less also
		// keeps a resting body from dividing by a speed of 0.
		const float slowed = speed - DEAD_GROUND_FRICTION;
		SetAbsVelocity(slowed <= 0.0f ? Vector(0, 0, 0) : velocity * (slowed / speed));
	}

	// Player models carry no death animation, so dying ends at the first think.
	if (m_lifeState == LIFESTATE_DYING)
		m_lifeState = LIFESTATE_DEAD;
	SetPlaybackRate(0.0f);
	AddEffects(EF_NO_INTERPOLATION);

	if (m_lifeState == LIFESTATE_DEAD)
	{
		// All buttons except the score button must be up, so a key still held from the fight does
		// not respawn the player at once.
		if ((m_nButtons & ~BUTTON_SCORE) == 0 && g_pGameRules && g_pGameRules->PlayerCanRespawn(this))
			m_lifeState = LIFESTATE_AWAITING_RESPAWN;
		return;
	}

	const float sinceDeath = CurrentTime() - m_flDeathTime;
	if (IsMultiplayer() && sinceDeath > OBSERVE_AFTER_DEATH && GetObserverMode() == SPECTATE_OFF)
		StartObserverMode(m_iObserverLastMode);

	// Reached only in the awaiting state, so a forced respawn also waits until the buttons were
	// released once.
	const bool bForced = IsMultiplayer() && mp_forcerespawn.GetInt() > 0 && sinceDeath > FORCED_RESPAWN_DELAY;
	if (!(m_afButtonPressed & BUTTON_JUMP) && !bForced)
		return;

	m_nButtons = 0;
	m_iRespawnFrames = 0.0f;
	respawn(this, GetObserverMode() == SPECTATE_OFF);
	// Overrides the think time set at the top, which ends this think once the respawn was
	// requested.
	SetNextThink(NEVER_THINK_TIME);
}

// Calls the death steps directly instead of dealing damage, so armour and god mode do not stop it.
// Event_Killed must come first, as it stores the record that Event_Dying reads.
bool CBasePlayer::CommitSuicide()
{
	if (m_lifeState != LIFESTATE_LIVING || CurrentTime() < m_fNextSuicideTime)
		return false;
	m_fNextSuicideTime = CurrentTime() + SUICIDE_INTERVAL;
	m_iHealth = 0;
	Event_Killed(CTakeDamageInfo(this, this, 0.0f, SUICIDE_DAMAGE_BITS));
	Event_Dying();
	return true;
}
