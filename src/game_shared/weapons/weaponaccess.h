// What the weapon's shared sources reach of their library: the classes they
// name, the clocks, the owner's animation events, bullets and notices, the
// rules' weapon switch, the hidden-weapon event and the sound parameters. The
// server acts on each; the client, which predicts only its local player's
// weapon, leaves out what only the server may do (events on entities, AI
// sounds, the rules' switch).
#pragma once

#include "dlls/entities/damage/damagemodes.h"
#include "game_shared/sharedclassnames.h"

#ifdef CLIENT_DLL
#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/animation/c_baseviewmodel.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/prediction.h"
#include "cl_dll/view/vieweffects.h"
#include "interfaces/ienginesoundclient.h"
#include "interfaces/iqsoundemitter.h"
#else
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/gameinterface/weapons/viewmodel/baseviewmodel.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/ienginesoundserver.h"
#endif

namespace weapons
{
// The animation events the player's animation state hears from its weapon.
constexpr int PLAYERANIM_ATTACK1 = 5;
constexpr int PLAYERANIM_RELOAD = 8;

#ifdef CLIENT_DLL
inline float Now()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

inline float FrameSeconds()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

inline C_BasePlayer *AsPlayer(C_BaseEntity *pEntity)
{
	return pEntity && pEntity->IsPlayer() ? static_cast<C_BasePlayer *>(pEntity) : nullptr;
}

// The player's view model of that index (0 or 1), or null: an observer
// watching through a target's eyes has the target's.
inline C_BaseViewModel *PlayerViewModel(const C_BasePlayer *pPlayer, int index)
{
	return pPlayer ? pPlayer->GetViewModelAt(index) : nullptr;
}

inline bool SoundParameters(const char *pszSound, SoundScriptParameters_t &params)
{
	return g_pSoundEmitter && g_pSoundEmitter->GetParametersForSound(pszSound, params);
}

// A predicted weapon hands its owner's animation events to the owner's
// animation state once per command, on the command's first prediction.
inline void PlayerAnimEvent(C_BasePlayer *pPlayer, int event)
{
	if (!prediction || !prediction->InPrediction() || prediction->IsFirstTimePredicted())
		pPlayer->DoAnimationEvent(event);
}

inline void OwnerMuzzleFlash(C_BasePlayer *pPlayer)
{
	pPlayer->DoMuzzleFlash();
}

inline Vector ShootPosition(C_BasePlayer *pPlayer)
{
	return pPlayer->EyePosition();
}

inline Vector AimDirection(C_BasePlayer *pPlayer)
{
	return pPlayer->GetAimDirection();
}

// The spread of the local player's active weapon.
Vector AttackSpread(C_BasePlayer *pPlayer, C_BaseCombatWeapon *pWeapon);

// Suit notices and AI sounds are the server's.
inline void SuitNotice(C_BasePlayer *, const char *) {}
inline void AlertAIToEmptySound(C_BaseCombatCharacter *) {}

// The client's rules never switch weapons for the player.
inline bool SwitchToNextBestWeapon(C_BaseCombatCharacter *, C_BaseCombatWeapon *)
{
	return false;
}

void SetAnimExtension(C_BasePlayer *pPlayer, const char *pszExtension);

inline void ClearThink(C_BaseEntity *pEntity)
{
	pEntity->SetThink(nullptr);
}

inline void RefreshVisibility(C_BaseEntity *pEntity)
{
	pEntity->UpdateVisibility();
}

// A predicted weapon's sounds skip the players who predicted them themselves.
inline void ApplyPredictedSoundRules(C_RecipientFilter &filter, bool bPredicted)
{
	if (bPredicted)
		filter.UsePredictionRules();
}

// The local player hears its reload as it predicts it.
inline void PlayReloadSound(C_BaseCombatWeapon *pWeapon)
{
	pWeapon->WeaponSound(RELOAD);
}

// Whether the weapon moves its owner's view model itself: only when predicted,
// as the network moves it otherwise.
inline bool DrivesViewModel(C_BaseCombatWeapon *pWeapon)
{
	return pWeapon->IsPredicted();
}

// Whether prediction is running a command: the view model then keeps its place.
inline bool InPrediction()
{
	return prediction && prediction->InPrediction();
}

// The view model sits in its owner's frame.
inline void PlaceViewModel(C_BaseViewModel *pViewModel, const Vector &origin, const QAngle &angles)
{
	pViewModel->SetLocalOrigin(origin);
	pViewModel->SetLocalAngles(angles);
}

// The screen shake reaches the view model at a tenth of its strength.
constexpr float VIEWMODEL_SHAKE_SCALE = 0.1f;

inline void ShakeViewModel(Vector &origin, QAngle &angles)
{
	ViewEffects().ApplyShakeToView(origin, angles, VIEWMODEL_SHAKE_SCALE);
}

// Hiding a holstered weapon is the server's event; the client is told by the network.
inline void HideAfterHolster(C_BaseCombatWeapon *, float) {}
inline void CancelHide(C_BaseCombatWeapon *) {}
#else
inline float Now()
{
	return CurrentTime();
}

inline float FrameSeconds()
{
	return FrameTime();
}

inline CBasePlayer *AsPlayer(CBaseEntity *pEntity)
{
	return ToBasePlayer(pEntity);
}

inline CBaseViewModel *PlayerViewModel(const CBasePlayer *pPlayer, int index)
{
	return GetPlayerViewModel(pPlayer, index);
}

inline bool SoundParameters(const char *pszSound, SoundScriptParameters_t &params)
{
	return CBaseEntity::GetParametersForSound(pszSound, params);
}

inline void PlayerAnimEvent(CBasePlayer *pPlayer, int event)
{
	pPlayer->SetAnimation(event);
}

inline void OwnerMuzzleFlash(CBasePlayer *pPlayer)
{
	pPlayer->BumpMuzzleFlashParity();
}

inline Vector ShootPosition(CBasePlayer *pPlayer)
{
	return pPlayer->Weapon_ShootPosition();
}

// The sine of the cone within which the player's aim is drawn onto a target.
constexpr float AUTOAIM_5DEGREES = 0.08715574f;

inline Vector AimDirection(CBasePlayer *pPlayer)
{
	return pPlayer->AutoaimDeflection(AUTOAIM_5DEGREES);
}

inline Vector AttackSpread(CBasePlayer *pPlayer, CBaseCombatWeapon *pWeapon)
{
	return pPlayer->GetAttackSpread(pWeapon);
}

inline void SuitNotice(CBasePlayer *pPlayer, const char *pszNotice)
{
	pPlayer->SuitSay(pszNotice);
}

// The AI hears an empty click this loud, this long.
constexpr int EMPTY_SOUND_AI_VOLUME = 500;
constexpr float EMPTY_SOUND_AI_DURATION = 0.2f;

inline void AlertAIToEmptySound(CBaseCombatCharacter *pOwner)
{
	CSoundEnt::InsertSound(SOUND_COMBAT, pOwner->GetAbsOrigin(), EMPTY_SOUND_AI_VOLUME, EMPTY_SOUND_AI_DURATION,
						   pOwner);
}

inline bool SwitchToNextBestWeapon(CBaseCombatCharacter *pOwner, CBaseCombatWeapon *pWeapon)
{
	return g_pGameRules && g_pGameRules->SwitchToNextBestWeapon(pOwner && pOwner->IsPlayer() ? pOwner : nullptr,
																pWeapon);
}

inline void SetAnimExtension(CBasePlayer *pPlayer, const char *pszExtension)
{
	pPlayer->SetAnimationExtension(pszExtension);
}

inline void ClearThink(CBaseEntity *pEntity)
{
	pEntity->SetThink(static_cast<BASEPTR>(nullptr));
}

inline void RefreshVisibility(CBaseEntity *pEntity)
{
	pEntity->UpdateTransmitState();
}

inline bool InPrediction()
{
	return false;
}

// The server has no screen shake of its own.
inline void ShakeViewModel(Vector &, QAngle &) {}

inline void PlaceViewModel(CBaseViewModel *pViewModel, const Vector &origin, const QAngle &angles)
{
	pViewModel->SetAbsOrigin(origin);
	pViewModel->SetAbsAngles(angles);
}

// Sounds heard by everyone in range keep the server's recipients.
inline void ApplyPredictedSoundRules(CRecipientFilter &, bool) {}

// The clients hear a reload through the view model's own sound events.
inline void PlayReloadSound(CBaseCombatWeapon *) {}

inline bool DrivesViewModel(CBaseCombatWeapon *)
{
	return true;
}

// The input that hides a holstered weapon once its holster sequence has played.
inline constexpr char HIDE_WEAPON_INPUT[] = "HideWeapon";

inline void HideAfterHolster(CBaseCombatWeapon *pWeapon, float delay)
{
	if (delay > 0.0f)
		g_InputEventQueue.AddEventEntity(pWeapon, HIDE_WEAPON_INPUT, delay, nullptr, pWeapon);
	else
		pWeapon->SetWeaponVisible(false);
}

inline void CancelHide(CBaseCombatWeapon *pWeapon)
{
	g_InputEventQueue.CancelInputOn(pWeapon, HIDE_WEAPON_INPUT);
}
#endif
} // namespace weapons
