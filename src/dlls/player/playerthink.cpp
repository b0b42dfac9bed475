// The player's think around each command's movement: what runs before it
// (water, HUD state, timed damage, train, jump and duck, fall speed) and after
// it (bounds, the used entity, the weapon frame, landing noise, animation, the
// noise AI hears, the forced origin, the entities the player simulates).
#include "dlls/effects/sound/soundent.h"
#include "game_shared/animation/activity.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/gamerules/gamemodequeries.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/playerthinkbits.h"
#include "dlls/player/traincontrols.h"
#include "dlls/world/trains/functracktrain.h"
#include "interfaces/contents.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>

namespace
{
// Observer modes above this one have settings to keep checked.
constexpr int OBSERVER_MODE_LAST_FIXED = 2;
// The HUD bit hiding the flashlight.
constexpr int HIDEHUD_FLASHLIGHT = 0x2;
// How far below its feet a player looks for the train it drives.
constexpr float TRAIN_SEARCH_DEPTH = 38.0f;
constexpr unsigned int MASK_TRAIN_SEARCH =
	CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE | CONTENTS_MOVEABLE | CONTENTS_PLAYERCLIP;
// The landing speed above which a landing makes a sound, and how long it is
// heard; its volume is the speed, kept within what an int holds.
constexpr float PLAYER_FALL_SOUND_SPEED = 64.0f;
constexpr float PLAYER_FALL_SOUND_SECONDS = 0.2f;
constexpr float PLAYER_FALL_SOUND_MAX_VOLUME = 1.0e9f;
constexpr float PLAYER_MAX_NOISE = 512.0f;
constexpr int PLAYER_JUMP_NOISE = 100;
constexpr float PLAYER_NOISE_DECAY = 250.0f;
constexpr float FORCED_PUNCH_RANGE = 25.0f;

// Accepts null, so callers can pass a missing ground entity, weapon or trace result directly.
bool IsDirectionalUse(CBaseEntity *pEntity)
{
	return pEntity && (pEntity->ObjectCaps() & FCAP_USE_DIRECTED);
}
} // namespace

// Game over or a locked player skips everything. The dead still get the HUD, client data and timed
// damage work, but not trains, jumping or ducking.
void CBasePlayer::PreThink()
{
	if (g_bIsGameOver || m_iPlayerLocked)
		return;

	ItemPreFrame();
	WaterMove();

	// Worked out in a copy so that the networked field is written once with its final value.
	int hideHUD = m_Local.m_iHideHUD;
	if (g_pGameRules && g_pGameRules->FlashlightAllowed())
		hideHUD &= ~HIDEHUD_FLASHLIGHT;
	else
		hideHUD |= HIDEHUD_FLASHLIGHT;
	m_Local.SetNetworked(m_Local.m_iHideHUD, hideHUD);

	UpdateClientData();
	CheckTimeBasedDamage();
	if (GetObserverMode() > OBSERVER_MODE_LAST_FIXED)
		CheckObserverSettings();

	if (m_lifeState != LIFESTATE_LIVING)
		return;

	UpdateTrainControl();
	if (m_nButtons & BUTTON_JUMP)
		Jump();
	if ((m_nButtons & BUTTON_DUCK) || (GetFlags() & PlayerThinkBits::FL_DUCKED) ||
		(m_afPhysicsFlags & PlayerThinkBits::PHYSFLAG_DUCKING))
		Duck();
	// Stores downward speed as positive: falling at -300 gives 300. It is not touched on the
	// ground, so PostThink still finds the last airborne value when the player lands.
	if (!(GetFlags() & FL_GROUNDED))
		m_Local.SetNetworked(m_Local.m_flFallVelocity, -GetAbsVelocity().z);
}

// Finds what the player is driving, in order: the entity underfoot, the active weapon, then a
// short trace down. Losing control clears the driving flag and reports the off state.
void CBasePlayer::UpdateTrainControl()
{
	if (m_afPhysicsFlags & PlayerThinkBits::PHYSFLAG_DRIVING_TRAIN)
		AddFlag(PlayerThinkBits::FL_ON_TRAIN);
	else
		RemoveFlag(PlayerThinkBits::FL_ON_TRAIN);

	if (!(m_afPhysicsFlags & PlayerThinkBits::PHYSFLAG_DRIVING_TRAIN))
	{
		// A driver who has just let go gets the active and pending bits with speed class 0.
		if (m_iTrain & PlayerThinkBits::TRAINSTATE_ACTIVE)
			m_iTrain = PlayerThinkBits::TRAINSTATE_UPDATE;
		return;
	}

	CBaseEntity *pTrain = GetGroundEntity();
	if (!IsDirectionalUse(pTrain))
	{
		CBaseCombatWeapon *pWeapon = GetActiveWeapon();
		if (IsDirectionalUse(pWeapon))
		{
			// The weapon case follows held buttons and sends no Use from here, unlike the train
			// below, which reacts to fresh presses.
			if (m_nButtons & BUTTON_FORWARD)
				m_iTrain = PlayerThinkBits::TRAINSTATE_UPDATE | PlayerThinkBits::TRAINSTATE_FAST;
			else if (m_nButtons & BUTTON_BACK)
				m_iTrain = PlayerThinkBits::TRAINSTATE_UPDATE | PlayerThinkBits::TRAINSTATE_BACKWARDS;
			else
				m_iTrain = PlayerThinkBits::TRAINSTATE_UPDATE | PlayerThinkBits::TRAINSTATE_NEUTRAL;
			return;
		}
		traceresult_t trace;
		const Vector &origin = GetAbsOrigin();
		UTIL_TraceLine(origin, origin + Vector(0.0f, 0.0f, -TRAIN_SEARCH_DEPTH), MASK_TRAIN_SEARCH, this, 0, &trace);
		// A fraction of 1 means that the trace hit nothing, so its entity is not used.
		pTrain = trace.m_flFraction != 1.0f ? trace.m_pEntity : nullptr;
		// The trace may find a different entity from the one being driven, so it must also confirm
		// that this player is at its controls.
		if (!IsDirectionalUse(pTrain) || !pTrain->OnControls(this))
		{
			m_afPhysicsFlags &= ~PlayerThinkBits::PHYSFLAG_DRIVING_TRAIN;
			m_iTrain = PlayerThinkBits::TRAINSTATE_UPDATE | PlayerThinkBits::TRAINSTATE_OFF;
			return;
		}
	}
	else if (!(GetFlags() & FL_GROUNDED) || pTrain->HasSpawnFlags(CFuncTrackTrain::kTrackTrainFlagNoControl) ||
			 (m_nButtons & (BUTTON_MOVELEFT | BUTTON_MOVERIGHT)))
	{
		// Reached when the ground itself is usable: leaving it, a train marked as not
		// controllable, or a sidestep ends the driving.
		m_afPhysicsFlags &= ~PlayerThinkBits::PHYSFLAG_DRIVING_TRAIN;
		m_iTrain = PlayerThinkBits::TRAINSTATE_UPDATE | PlayerThinkBits::TRAINSTATE_OFF;
		return;
	}

	// The driver's own velocity is cleared so that walking does not add to the train's motion.
	SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	float value = 0.0f;
	// Tests new presses, so holding a button does not send Use on each think; forward wins if both
	// are pressed.
	if (m_afButtonPressed & BUTTON_FORWARD)
		value = 1.0f;
	else if (m_afButtonPressed & BUTTON_BACK)
		value = -1.0f;
	if (value == 0.0f)
		return;
	pTrain->Use(this, this, USEMODE_SET, value);
	// The speed is read after Use, so the class shown takes in a change made by that call.
	m_iTrain = PlayerThinkBits::TRAINSTATE_UPDATE | TrainSpeedClass(pTrain->m_flSpeed, TrainMaxSpeed(pTrain));
}

// Plays the moving animation while the button is held. PreThink also calls it for a player already
// ducked, and then it does nothing once the button is released.
void CBasePlayer::Duck()
{
	if (m_nButtons & BUTTON_DUCK)
		SetAnimation(PlayerThinkBits::PLAYERANIM_MOVING);
}

void CBasePlayer::SetAnimation(int playerAnim)
{
	if (playerAnim == PlayerThinkBits::PLAYERANIM_JUMP)
		EmitSound("Player.Jump");
	DoAnimationEvent(playerAnim);
}

// Living, unlocked players get the full frame in the middle; the smoothing before it and the
// simulated entities, angles and physics shadow after it run for the others too.
void CBasePlayer::PostThink()
{
	UpdateConcentration();
	// A running average that takes a tenth of the new value: from 0 at a steady 100 it reads 10,
	// then 19.
	m_vecSmoothedVelocity = m_vecSmoothedVelocity * 0.9f + GetAbsVelocity() * 0.1f;

	if (!g_bIsGameOver && !m_iPlayerLocked && m_lifeState == LIFESTATE_LIVING)
	{
		const ViewVectors *pView = g_pGameRules ? g_pGameRules->GetViewVectors() : &DefaultViewVectors();
		// Set before the used entity and the weapon run, so that both meet the hull of the current
		// stance.
		if (GetFlags() & PlayerThinkBits::FL_DUCKED)
			SetCollisionBounds(pView->m_vDuckHullMin, pView->m_vDuckHullMax);
		else
			SetCollisionBounds(pView->m_vHullMin, pView->m_vHullMax);

		UpdateUseEntity();
		ItemPostFrame();

		if (GetFlags() & FL_GROUNDED)
		{
			// A hard landing is heard by the characters around.
			if (m_Local.m_flFallVelocity > PLAYER_FALL_SOUND_SPEED && !IsMultiplayer())
				CSoundEnt::InsertSound(SOUND_PLAYER, GetAbsOrigin(),
									   static_cast<int>(std::min(m_Local.m_flFallVelocity, PLAYER_FALL_SOUND_MAX_VOLUME)),
									   PLAYER_FALL_SOUND_SECONDS);
			// Cleared after the landing check, so one fall makes one sound.
			m_Local.SetNetworked(m_Local.m_flFallVelocity, 0.0f);
		}

		const Vector &velocity = GetAbsVelocity();
		// Airborne players with sideways speed, outside deep water, match no case and keep the
		// animation they had.
		if (IsInAVehicle())
			SetAnimation(PlayerThinkBits::PLAYERANIM_IN_VEHICLE);
		else if (velocity.x == 0.0f && velocity.y == 0.0f)
			SetAnimation(PlayerThinkBits::PLAYERANIM_STILL);
		else if ((GetFlags() & FL_GROUNDED) || m_nWaterLevel >= 2)
			SetAnimation(PlayerThinkBits::PLAYERANIM_MOVING);
		UpdatePlayerAnimState();
		StudioFrameAdvance();
		FireAnimationEvents(this);

		SetSimulationTime(g_pFrameState->m_flCurTime);
		Weapon_FrameUpdate();
		UpdatePlayerSound();
		ApplyForcedOrigin();
	}

	SimulatePlayerSimulatedEntities();
	UpdateTargetMarker();
	UpdateEffectAndSurvivalClock();

	const QAngle &angles = GetLocalAngles();
	// The body keeps its yaw and roll but loses its pitch, so looking up or down does not tilt the
	// player.
	SetLocalAngles(QAngle(0.0f, angles.y, angles.z));
	// Placed after the movement and the forced origin, so the shadow is aimed at the player's
	// final place for this command.
	PostCommandPhysicsShadowUpdate();
	UpdateFrozenSubstitute();
}

// Keeps feeding the used entity while the player is at its controls with no weapon showing.
// Otherwise it is switched off once and the handle cleared, which ends the calls.
void CBasePlayer::UpdateUseEntity()
{
	CBaseEntity *pUseEntity = m_hUseEntity.Get();
	if (!pUseEntity)
		return;
	CBaseCombatWeapon *pWeapon = GetActiveWeapon();
	const bool bWeaponAway = !pWeapon || (pWeapon->GetEffects() & EF_HIDDEN) || pWeapon->m_Activity == ACT_VM_HOLSTER;
	if (pUseEntity->OnControls(this) && bWeaponAway)
	{
		pUseEntity->Use(this, this, USEMODE_SET, 2.0f);
		return;
	}
	pUseEntity->Use(this, this, USEMODE_SWITCH_OFF, 0.0f);
	m_hUseEntity = nullptr;
}

// Sets how loud the player is to AI from ground speed and jumping: running at 200 with jump held
// gives 300. A louder value applies at once, while a quieter one is approached over time.
void CBasePlayer::UpdatePlayerSound()
{
	int target = 0;
	if (!(GetFlags() & FL_IGNORED_BY_SIGHT))
	{
		if (GetFlags() & FL_GROUNDED)
			target = FloatToIntTruncated(std::min(GetAbsVelocity().Length(), PLAYER_MAX_NOISE));
		if (m_nButtons & BUTTON_JUMP)
			target += PLAYER_JUMP_NOISE;
	}
	m_iTargetVolume = target;

	if (target > m_iPlayerSoundVolume)
	{
		m_iPlayerSoundVolume = target;
	}
	else if (m_iPlayerSoundVolume > target)
	{
		// The decay is per second: a frame of 0.02 seconds lowers the volume by 5.
		m_iPlayerSoundVolume -= static_cast<int>(PLAYER_NOISE_DECAY * g_pFrameState->m_flFrameTime);
		if (m_iPlayerSoundVolume < target)
			m_iPlayerSoundVolume = 0;
	}

	// Uses the sound entry reserved for this client and overwrites it each time, so the player's
	// steady noise does not add new entries.
	CSound *pSound = CSoundEnt::ClientSound(entindex());
	if (!pSound)
	{
		Msg("Client lost reserved sound!\n");
		return;
	}
	pSound->m_iType = SOUND_PLAYER;
	pSound->m_vecOrigin = GetAbsOrigin();
	pSound->m_iVolume = m_iPlayerSoundVolume;
	pSound->m_hOwner = this;
}

void CBasePlayer::ApplyForcedOrigin()
{
	if (!m_bOriginRequested)
		return;
	ApplyOriginRequest();
	// A reference to the live punch angle, so the view angles must be taken from it before
	// SetPunchAngle replaces the value with a random one.
	const Vector &punch = m_Local.m_vecPunchAngle;
	SetLocalAngles(QAngle(punch.x, punch.y, punch.z));
	SetPunchAngle(Vector(EngineRandomFloat(-FORCED_PUNCH_RANGE, FORCED_PUNCH_RANGE),
						 EngineRandomFloat(-FORCED_PUNCH_RANGE, FORCED_PUNCH_RANGE),
						 EngineRandomFloat(-FORCED_PUNCH_RANGE, FORCED_PUNCH_RANGE)));
	// Leftover punch velocity would otherwise carry over into the new random punch.
	m_Local.SetNetworked(m_Local.m_vecPunchAngleVel, Vector(0.0f, 0.0f, 0.0f));
}
