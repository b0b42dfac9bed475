// CBasePlayer: the entity of a connected client. This first form holds what the
// server's helpers and the client interface ask of a player: its state record
// with the network name, whether it is still connected, whether it is a bot, its
// engine user id, the client's settings, the user commands waiting to run, and a
// place it is asked to move to.
#pragma once

#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/player/playercommandcontext.h"
#include "dlls/player/playerinfo.h"
#include "dlls/player/playerlocaldata.h"
#include "dlls/player/playerstate.h"
#include "game_shared/player/playerflags.h"
#include "game_shared/takedamageinfo.h"
#include "game_shared/usercmd/usercmd.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/network/serverclasslist.h"

#include <algorithm>
#include <vector>

class IMoveHelper;
struct surfaceprops_t;
class CNavArea;
class IPlayerAnimState;
class IPhysicsPlayerController;
class IServerVehicle;
class KeyValues;

// What the rules answer for a team mate.
constexpr int PLAYER_RELATIONSHIP_TEAMMATE = 1;

// The spot the last player spawned at; the next search starts after it. Each
// level starts the search afresh.
extern EHANDLE g_pLastSpawnSpot;

class CBasePlayer : public CBaseCombatCharacter
{
public:
	CLASS_ALIASES(CBasePlayer, CBaseCombatCharacter);

	// Takes the player's slot, then joins the list of entities the shared
	// prediction code pairs (the list keeps handles, which the slot gives).
	void PostConstruct(const char *pszClassName) override;

	bool IsPlayer() const override { return true; }
	// The character class of players.
	int Classify() override { return CLASS_PLAYER; }
	bool IsNetClient() const override { return true; }
	virtual bool IsFakeClient() const { return (GetFlags() & FL_BOT) != 0; }

	const char *GetPlayerName() const { return STRING(pl.netname); }
	// Pools the name; null or empty clears it.
	void SetPlayerName(const char *pszName);
	bool IsConnected() const { return m_bConnected; }
	// Cleared when the client leaves.
	void SetConnected(bool bConnected) { m_bConnected = bConnected; }
	// The engine's user id of the client; -1 without one.
	int GetUserID() const;

	// How the client's view follows a turn the server gives the player (a rotating
	// pusher carrying it): the fix-angle mode and the turn not yet sent.
	enum
	{
		FIXANGLE_NONE = 0,
		FIXANGLE_ABSOLUTE = 1,
		FIXANGLE_RELATIVE = 2,
	};
	int m_iFixAngle = FIXANGLE_NONE;
	QAngle m_angAngleChange{0.0f, 0.0f, 0.0f};

	// Forces the player's origin: from now on every command starts there and
	// every post-think puts the player back (ApplyForcedOrigin); never cleared.
	void RequestOrigin(const Vector &position);
	bool HasOriginRequest() const { return m_bOriginRequested; }
	// Moves the player to the forced position, if one is set.
	void ApplyOriginRequest();

	// Plug-in view: what the player-information and bot managers hand out.
	CPlayerInfo *GetPlayerInfo() { return &m_PlayerInfo; }
	// A fake client that plug-ins may drive.
	bool IsBotControlled() const { return (GetFlags() & FL_BOT) != 0; }
	// The engine's network id of the client, copied when a plug-in asks for it.
	char m_szNetworkIDString[64] = {};

	// Client connection, settings and user commands (playerclient.cpp).
	// Sets the connected flag as the client enters the game.
	virtual void MarkConnected() { SetConnected(true); }
	// Without a view entity, adds the player's eye position to the engine's
	// visibility set.
	virtual void SetupVisibility(CBaseEntity *pViewEntity, unsigned char *pPVS, int nPVSSize);
	// Keeps a decoded batch (newest first) for the player's simulation, at most
	// MAX_QUEUED_COMMAND_BATCHES of them; counts outside IsValidCommandBatch are
	// refused with a message. A paused batch runs at once.
	virtual void QueueUserCommands(const CUserCmd *pCommands, int numCommands, int totalCommands,
								   int droppedPackets, bool bPaused);
	const std::vector<PlayerCommandContext> &CommandContexts() const { return m_CommandContexts; }
	// The most batches kept waiting; a newer one pushes out the oldest.
	static constexpr size_t MAX_QUEUED_COMMAND_BATCHES = 64;
	float MaxSpeed() const { return m_flMaxspeed; }
	void SetMaxSpeed(float flMaxSpeed) { SetNetworked(m_flMaxspeed, flMaxSpeed); }

	CPlayerState pl;
	CNetworkMember<CPlayerLocalData, CBaseEntity> m_Local{this};
	// The client's console settings, read when it sends them.
	int m_nUpdateRate = 20;
	float m_fLerpTime = 0.1f;
	bool m_bLagCompensation = false;
	bool m_bPredictWeapons = true;
	// Whether the game was paused when the latest batch of commands arrived.
	bool m_bClientPaused = false;

	// Score and buttons, as the game rules read and change them.
	int m_iFrags = 0;
	int m_iDeaths = 0;
	float m_flNextDecalTime = 0.0f;
	int m_nButtons = 0;
	int m_afButtonPressed = 0;
	int m_afButtonReleased = 0;

	// View punch (game_shared/player/viewpunch.cpp). Adds angle x 20 to the
	// punch velocity unless "sv_suppress_viewpunch" is set or the player is in
	// a vehicle.
	void ViewPunch(const Vector &angle);
	// Clears the punch and its velocity; with a tolerance, only when their
	// combined magnitude is at most the tolerance.
	void ViewPunchReset(float tolerance = 0.0f);
	// Sets the punch angle; a living player's watchers in its eyes take it too
	// (playerobserver.cpp).
	void SetPunchAngle(const Vector &angle);

	// Carrying objects (playerpickup.cpp): the player takes the object in hand,
	// within the carrying limits of mass and size when asked.
	virtual void PickupObject(CBaseEntity *pObject, bool bLimitMassAndSize = true);

	// Think, water, timed damage and client state (playerthink.cpp, playerwater.cpp,
	// playertimeddamage.cpp, playerclientdata.cpp, playersuit.cpp).
	// Before the command's movement: water, drowning, HUD state, timed damage,
	// train control, jump and duck, fall speed. Nothing while the game is over or
	// the player is locked.
	virtual void PreThink();
	// After the movement: smoothed velocity, bounds, the used entity, the weapon
	// frame, landing noise, animation, noise for AI hearing, the forced origin,
	// the player-simulated entities.
	virtual void PostThink();
	// The per-command HUD state: "ResetHUD" after a spawn, "GameTitle", poison.
	virtual void UpdateClientData();
	// "Geiger" to the player, at most every 0.25 s, from the geiger range.
	virtual void UpdateGeiger();
	// Sends everything the client library shows again.
	virtual void ForceClientDllUpdate();
	// Clears the pending-update bits of the train state.
	virtual void UpdateTrainState();
	virtual void SetUnderwaterFlag(bool bUnderwater) { m_bPlayerUnderwater = bUnderwater; }
	virtual bool CanBreatheUnderwater() const { return false; }
	virtual void Jump() {}
	virtual void Duck();
	// Type 2 (jump) plays "Player.Jump"; the event types of the animation state.
	virtual void SetAnimation(int playerAnim);
	virtual void InitHUD() {}
	// The suit's geiger and spoken sentences, run by the game's pre-think.
	void CheckSuitUpdate();
	// Air, drowning damage and the water ambience (playerwater.cpp).
	void WaterMove();
	// The two-second steps of poison and drowning recovery (playertimeddamage.cpp).
	void CheckTimeBasedDamage();
	// Train driving from the ground entity or the held weapon.
	void UpdateTrainControl();
	// The noise AI hears from the player: its target and current volume.
	void UpdatePlayerSound();
	int PlayerSoundVolume() const { return m_iPlayerSoundVolume; }
	// Puts the player back at the forced origin and shakes its view.
	void ApplyForcedOrigin();
	// Keeps using the used entity while the player's hands are free, else lets go.
	void UpdateUseEntity();
	// The entities this player's commands simulate.
	std::vector<EHANDLE> m_PlayerSimulatedEntities;
	// The loudness of the player's AI sound, falling toward the target volume.
	int m_iPlayerSoundVolume = 0;
	// The weapon frames before and after the movement; the base player has no
	// item code of its own.

	// Player data, lifecycle, damage and death
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

public:
	// Creates the "player" entity on the given edict, the way the engine asks
	// for a client's player; null when the class cannot be created.
	static CBasePlayer *CreateForEdict(const char *pszClassName, entityslot_t *pEdict);

	CBasePlayer();
	~CBasePlayer() override;
	void Spawn() override;
	void Precache() override;
	void Activate() override;
	int Restore(class IRestore &restore) override;
	void OnRestore() override;
	// The physics shadow is built again by the restore itself, never saved.
	bool ShouldSavePhysics() override { return false; }
	void UpdateOnRemove() override;
	int ShouldTransmit(const CTransmitSelection &info) override;
	int UpdateTransmitState() override;
	int RequiredEdictIndex() const override;
	int TakeHealth(float amount, int damageType) override;
	unsigned int PhysicsSolidMaskForEntity() const override;
	// The active weapon's tracer, when the player holds one.
	const char *GetTracerType() override;
	void TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace) override;
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	void Event_Killed(const CTakeDamageInfo &info) override;
	int OnTakeDamage_Alive(const CTakeDamageInfo &info) override;
	// The push damage gives a walking player away from the inflictor.
	Vector KnockBack(const CTakeDamageInfo &info, CBaseEntity *pInflictor, bool bOwnAttack);
	// Sets the field of view the client shows; the requester becomes the zoom owner.
	void SetFOV(CBaseEntity *pRequester, int fov);

	// Slots the player adds, in their order (others grow beside them).
	// The view model of the index (0 or 1), made when the player has none there yet.
	virtual CBaseEntity *CreateViewModel(int index);
	// "QGUIMenu" to this player: the panel, shown or hidden, and its data's sub-keys.
	virtual void ShowViewPortPanel(const char *pszName, bool bShow = true, KeyValues *pData = nullptr);
	// Think while dead: lets the body settle, then waits for a respawn.
	virtual void PlayerDeathThink();
	// Screen fade and pain sound for damage of the given bits.
	virtual void DamageEffect(float damage, int damageType);
	virtual void OnDamagedByExplosion(const CTakeDamageInfo &) {}
	virtual bool ShouldFadeOnDeath() { return false; }
	virtual void DropItemsOnDeath();
	virtual void RemoveAllItems(bool bRemoveSuit);
	virtual bool ShouldRememberLastWeapon() { return true; }
	virtual bool FlashlightIsOn() { return false; }
	virtual void FlashlightTurnOn() {}
	virtual void FlashlightTurnOff() {}
	virtual bool IsIlluminatedByFlashlight(CBaseEntity *, float *) { return false; }
	virtual void DeathSound(const CTakeDamageInfo &info);
	virtual void ImpulseCommands();
	virtual void CheatImpulseCommands(int impulse);
	// The player's own console commands (playerclientcommand.cpp); false when not handled.
	virtual bool ClientCommand(const char *pszCommand);
	// Observer modes and targets (playerobserver.cpp).
	virtual bool StartObserverMode(int mode);
	virtual void StopObserverMode();
	// False for a mode outside SPECTATE_OFF..SPECTATE_FREE.
	virtual bool SetObserverMode(int mode, bool bAllowAll = false);
	virtual int GetObserverMode() { return m_iObserverMode; }
	// False for a target IsValidObserverTarget refuses.
	virtual bool SetObserverTarget(CBaseEntity *pTarget);
	// Flips the relay-TV camera-man flag of a spectator while the director runs.
	virtual void ToggleCameraMan(bool bOn);
	virtual CBaseEntity *GetObserverTarget() { return m_hObserverTarget.Get(); }
	virtual CBaseEntity *FindNextObserverTarget(bool bReverse);
	virtual bool IsValidObserverTarget(CBaseEntity *pTarget);
	virtual void CheckObserverSettings();
	virtual void JumpToPosition(const Vector &origin, const QAngle &angles);
	virtual void ForceObserverMode(int mode);
	virtual void ResetFlagsOnVehicleEntry() {}
	// The spawn spot for this player; the world entity when the level has none.
	virtual CBaseEntity *SelectSpawnPoint();
	// Vehicles (playervehicle.cpp): false when the role is taken or the weapon in hand will not holster.
	virtual bool GetInVehicle(IServerVehicle *pVehicle, int role);
	// A zero origin takes the vehicle's exit point and angles.
	virtual void LeaveVehicle(const Vector &exitOrigin, const QAngle &exitAngles);
	virtual void OnVehicleStart() {}
	virtual void OnVehicleEnd(Vector &) {}
	// Items (playeritemsserver.cpp): a touched weapon, taken whole or for its ammunition.
	virtual bool BumpWeapon(CBaseEntity *pItem);
	// Null when the player already carries it or the class has no factory.
	virtual CBaseEntity *GiveNamedItem(const char *pszName, int subType = 0);
	// Request to carry an entity as an object; the base player carries nothing.
	virtual void CarryObject(CBaseEntity *, bool) {}
	// Request to take a small object in hand; the base player takes nothing.
	virtual void TakeObjectInHand(CBaseEntity *, bool) {}
	// Drops carried physics objects: only that entity, or all when none.
	virtual void DropCarriedObjects(CBaseEntity * = nullptr) {}
	virtual float CarriedObjectMass(IPhysicsObject *) { return 0.0f; }
	// Autoaim (playeraim.cpp): the direction to shoot along, deflected toward a target.
	virtual Vector AutoaimDeflection(float scale);
	virtual bool ShouldAutoaim();
	virtual bool MaySpeak() { return true; }
	virtual bool HearsChatFrom(CBasePlayer *) { return true; }
	// The player's criteria for the response system, with its contexts under "player".
	virtual void ModifyOrAppendPlayerCriteria(AI_CriteriaSet &criteria);
	virtual bool FollowsPhysics() { return false; }
	// The physics shadow (playershadow.cpp).
	virtual void InitPhysicsShadow();
	virtual void RefreshPhysicsShadow();
	virtual void EquipSuit();
	// Runs before the armour value changes from a non-zero value.
	virtual void OnArmorChanged() {}

	// Dying: the death sound, leaving a vehicle, then PlayerDeathThink.
	void Event_Dying() override;
	bool IsLifeStateDead() const { return m_lifeState == LIFESTATE_DEAD; }
	// Kills the player by its own hand; false when not alive or too soon after the last.
	bool CommitSuicide();
	bool IsInAVehicle() const { return m_hVehicle.Get() != nullptr; }
	bool IsOnLadder() const { return GetMoveType() == MOVETYPE_CLIMB; }
	void SetControlEnabled(bool bEnabled);
	// The input "SetHealth".
	void InputSetHealth(inputparams_t &inputdata);

	// Score, armour, view and identity helpers.
	void ResetFragCount();
	void IncrementFragCount(int count);
	void ResetDeathCount();
	void IncrementDeathCount(int count);
	// Adds points to the frag count; see the .cpp for the floor at zero.
	void AwardPoints(int score, bool bAllowNegativeScore);
	// Gives the points to every team mate the rules name.
	void AwardPointsToTeammates(int score, bool bAllowNegativeScore);
	void SetArmorValue(int value);
	void IncrementArmorValue(int count, int maxValue = -1);
	int ArmorValue() const { return m_ArmorValue; }
	void SetViewEntity(CBaseEntity *pEntity);
	CBaseEntity *GetViewEntity() const { return m_hViewEntity.Get(); }
	void ForceEyeAngles(const QAngle &angles);
	// A teleport that turns the player turns his view with him.
	void Teleport(const Vector *pNewOrigin, const QAngle *pNewAngles, const Vector *pNewVelocity) override;
	const char *GetNetworkIDString();
	// Shortens the geiger counter's range to at most the given distance.
	void LowerGeigerRange(float flRange);

	int m_StuckLast = 0;
	int m_afButtonLast = 0;
	uint8_t m_fOnTarget = 0;
	char m_szAnimExtension[32] = {};
	Vector m_vecAdditionalPVSOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecCameraPVSOrigin{0.0f, 0.0f, 0.0f};
	EHANDLE m_hUseEntity;
	int m_iTrain = 0;
	float m_iRespawnFrames = 0.0f;
	int m_afPhysicsFlags = 0;
	EHANDLE m_hVehicle;
	// The soundscape triggers the player stands in, the most recent first.
	std::vector<EHANDLE> m_hTriggerSoundscapeList;
	int m_lastDamageAmount = 0;
	// The record that killed the player, for the death sound when it starts dying.
	CTakeDamageInfo m_KillingDamage;
	Vector m_DmgOrigin{0.0f, 0.0f, 0.0f};
	float m_DmgTake = 0.0f;
	float m_DmgSave = 0.0f;
	int m_bitsDamageType = 0;
	int m_bitsHUDDamage = 0;
	float m_flDeathTime = 0.0f;
	int m_iObserverMode = 0;
	int m_iObserverLastMode = 0;
	EHANDLE m_hObserverTarget;
	bool m_bForcedObserverMode = false;
	bool m_bIsCameraMan = false;
	EHANDLE m_hZoomOwner;
	float m_tbdPrev = 0.0f;
	int m_idrowndmg = 0;
	int m_idrownrestored = 0;
	int m_nPoisonDmg = 0;
	int m_nPoisonRestored = 0;
	static constexpr int CDMG_TIMEBASED = 8;
	uint8_t m_rgbTimeBasedDamage[CDMG_TIMEBASED] = {};
	IPhysicsPlayerController *m_pPhysicsController = nullptr;
	IPhysicsObject *m_pShadowStand = nullptr;
	IPhysicsObject *m_pShadowCrouch = nullptr;
	int m_vphysicsCollisionState = 0;
	Vector m_oldOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecSmoothedVelocity{0.0f, 0.0f, 0.0f};
	bool m_bPhysContactThisCmd = false;
	int m_iTargetVolume = 0;
	static constexpr int MAX_ITEMS = 5;
	int m_rgItems[MAX_ITEMS] = {};
	float m_flTimeStepSound = 0.0f;
	float m_flSwimTime = 0.0f;
	float m_flDuckTime = 0.0f;
	float m_flDuckJumpTime = 0.0f;
	static constexpr int CSUITPLAYLIST = 4;
	static constexpr int CSUITNOREPEAT = 32;
	float m_flSuitUpdate = 0.0f;
	int m_rgSuitPlayList[CSUITPLAYLIST] = {};
	int m_iSuitPlayNext = 0;
	int m_rgiSuitNoRepeat[CSUITNOREPEAT] = {};
	float m_rgflSuitNoRepeatTime[CSUITNOREPEAT] = {};
	float m_flgeigerRange = 0.0f;
	float m_flgeigerDelay = 0.0f;
	int m_igeigerRangePrev = 0;
	bool m_fInitHUD = false;
	bool m_fGameHUDInitialized = false;
	int m_iClientBattery = 0;
	int m_ArmorValue = 0;
	float m_AirFinished = 0.0f;
	float m_PainFinished = 0.0f;
	int m_iPlayerLocked = 0;
	EHANDLE m_hObserverViewModel[2];
	EHANDLE m_hViewModel[2];
	CUserCmd m_PreviousCmd;
	CUserCmd *m_pActiveCmd = nullptr;
	float m_flWaterJumpTime = 0.0f;
	Vector m_vecWaterJumpVel{0.0f, 0.0f, 0.0f};
	int m_nImpulse = 0;
	float m_flStepSoundTime = 0.0f;
	float m_flSwimSoundTime = 0.0f;
	Vector m_vecLadderNormal{0.0f, 0.0f, 0.0f};
	float m_flFlashTime = -1.0f;
	int m_nDrownDmgRate = 0;
	int m_nTickBase = 0;
	float m_fLastPlayerTalkTime = 0.0f;
	EHANDLE m_hLastWeapon;
	float m_flOldPlayerZ = 0.0f;
	float m_flOldPlayerViewOffsetZ = 0.0f;
	bool m_bPlayerUnderwater = false;
	EHANDLE m_hViewEntity;

	// Observer, teams, shadow, items, vehicles, aim
	// Moves the player to the team (Warning for an index without a team) and
	// fires "player_team"; the team it is on does nothing.
	virtual void ChangeTeam(int team, bool bDisconnect);
	void ChangeTeam(int team) override { ChangeTeam(team, false); }
	// Field of view (playeraim.cpp): false when refused (no requester, or another
	// zoom owner that may not be overridden). A non-zero value makes the
	// requester the zoom owner, zero clears it.
	bool SetFieldOfView(CBaseEntity *pRequester, int fov, float rate = 0.0f);
	// Whether a request may take the zoom from its owner; no owner allows it yet.
	// "env_zoom" entities that allow it may be overridden.
	virtual bool CanOverrideZoomOwner(CBaseEntity *pOwner);
	// Zero takes the rules' default.
	void SetDefaultFOV(int fov);
	// The sphere the movement keeps the player in; cleared: no entity, radius 0.
	void SetMovementConstraint(CBaseEntity *pEntity, const Vector &center, float radius, float width,
							   float speedFactor);
	void ClearMovementConstraint();
	// The angles from the aim to the best autoaim target within tolerance, or zero.
	QAngle FindAutoaimTarget(const Vector &source, float distance, float tolerance);
	// Zeroes the deflection (and the client's crosshair angle) and the on-target flag.
	void ResetAutoaim();
	const QAngle &GetAutoaimDeflection() const { return m_angAutoaimDeflection; }
	CBaseEntity *GetAutoaimTarget() const { return m_hAutoaimTarget.Get(); }
	QAngle m_angAutoaimDeflection{0.0f, 0.0f, 0.0f};
	EHANDLE m_hAutoaimTarget;
	// Items (playeritemsserver.cpp).
	void Weapon_Equip(CBaseCombatWeapon *pWeapon) override;
	void Weapon_Drop(CBaseCombatWeapon *pWeapon, const Vector *pTarget = nullptr,
					 const Vector *pVelocity = nullptr) override;
	// Holsters the weapon in hand first; forgets the last weapon when it is this one.
	bool RemovePlayerItem(CBaseCombatWeapon *pWeapon) override;
	// Whether the player has any of the ammunition type, in reserve or in a carried weapon.
	bool HasCarriedAmmo(int ammoType) const;
	// The view model in m_hViewModel (0 or 1), or null.
	CBaseEntity *GetViewModel(int index) const;
	// True clears and false sets the crosshair-hiding bit of m_iHideHUD.
	void ShowHudElement(bool bShow);
	// Vehicles (playervehicle.cpp): the vehicle ridden, or null.
	IServerVehicle *GetVehicle() const;
	// Physics shadow (playershadow.cpp).
	enum
	{
		PHYSICS_SHADOW_STANDING = 0,
		PHYSICS_SHADOW_CROUCHING = 1,
		PHYSICS_SHADOW_NO_COLLISIONS = 2,
	};
	void SetPhysicsShadowState(int state);
	int GetPhysicsShadowState() const { return m_vphysicsCollisionState; }
	// Tells the shadow's controller where the player went, over seconds.
	void UpdatePhysicsShadow(const Vector &position, const Vector &velocity, float seconds);
	// End of post-think: the next target of the shadow from the command's move.
	void PostCommandPhysicsShadowUpdate();
	// After each physics step: corrects the player or the shadow when they disagree.
	void PhysicsShadowUpdate(IPhysicsObject *pPhysics) override;
	void DestroyPhysicsObject() override;
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
	void PhysicsShadowCollision(int, const gamephyscontact_t *) override {}

	// Command execution and the shared half
	// Runs the queued batches once per tick (playercommands.cpp).
	void PhysicsSimulate() override;
	// Runs one command: view angles, the held-still rule, then the command processor.
	virtual void PlayerRunCommand(CUserCmd *pCommand, IMoveHelper *pMoveHelper);
	// The ticks the queued commands take: new plus dropped over every batch.
	int CountSimulationTicks() const;
	// Sets the tick base so the queued ticks end at the current tick.
	void AlignTickBase(int ticks);
	void SetTickBaseFromTime(float time);
	int GetTickBase() const { return m_nTickBase; }
	void SetTickBase(int tickBase) { SetNetworked(m_nTickBase, tickBase); }
	// Whether lag compensation rewinds pOther for this player's command;
	// pAcknowledged, when given, holds the entity indices the client knows.
	virtual bool WantsLagCompensationOn(CBasePlayer *pOther, const CUserCmd *pCommand,
										const std::vector<bool> *pAcknowledged);
	CUserCmd *GetActiveCommand() const { return m_pActiveCmd; }
	void SetActiveCommand(CUserCmd *pCommand) { m_pActiveCmd = pCommand; }
	const CUserCmd &PreviousCommand() const { return m_PreviousCmd; }
	// Sets the four button sets from a command's buttons.
	void UpdateButtonState(int buttons);
	float GetTimeBase() const;

	// Eyes and view (playereyes.cpp, built into both libraries).
	const QAngle &EyeAngles() override;
	const QAngle &LocalEyeAngles() override { return pl.v_angle; }
	// The eye vectors; in a seat, those of the seat's view. Any output may be null.
	void EyeVectors(Vector *pForward, Vector *pRight = nullptr, Vector *pUp = nullptr);
	// In a seat, the seat's view position; otherwise origin plus view offset.
	Vector EyePosition() override;
	// The view of the seat the player rides (playervehicle.cpp); false on foot.
	// Either output may be null.
	bool GetVehicleView(Vector *pOrigin, QAngle *pAngles);
	void EyePositionAndVectors(Vector *pPosition, Vector *pForward, Vector *pRight, Vector *pUp);
	Vector GetShootPosition() { return EyePosition(); }
	// In a vehicle the vehicle's smoothed velocity; otherwise the player's own,
	// smoothed each command (playervehicle.cpp).
	Vector GetSmoothedVelocity() override;

	// Weapons fire from the player's eyes
	Vector Weapon_ShootPosition() override { return GetShootPosition(); }

	void CalcView(Vector &eyeOrigin, QAngle &eyeAngles, float &zNear, float &zFar, float &fov);
	void CalcPlayerView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov);
	void CalcObserverView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov);
	void SmoothViewOnStairs(Vector &eyeOrigin);
	void CalcViewRoll(QAngle &eyeAngles);
	virtual float CalcRoll(const QAngle &angles, const Vector &velocity, float rollAngle, float rollSpeed);
	virtual const Vector &GetPlayerMins() const;
	virtual const Vector &GetPlayerMaxs() const;
	float GetFOVDistanceAdjustFactor() const;
	int GetDefaultFOV() const;
	// The current field of view; the default one until the view code sets another.
	int GetFOV() const { return m_Local.m_iFOV ? m_Local.m_iFOV : GetDefaultFOV(); }

	// Footsteps (playerstepsounds.cpp, built into both libraries).
	virtual void UpdateStepSound(const surfaceprops_t *pSurface, const Vector &origin, const Vector &velocity);
	virtual void PlayStepSound(const Vector &origin, const surfaceprops_t *pSurface, float volume, bool bForce);
	// The spawn defaults both libraries share.
	virtual void SharedSpawn();

	// Use and items (playeruse.cpp, playeritems.cpp, built into both libraries).
	// Before each command's movement: the use key, then the weapons.
	virtual void ItemPreFrame();
	// After each command's movement: impulses, then the active weapon's frame
	// (its busy frame until the next attack may come).
	virtual void ItemPostFrame();
	// Weapon selection (playeritems.cpp): switches to the carried weapon of that
	// class and subtype when it may be selected and the weapon in hand holsters.
	virtual void SelectItem(const char *pszClassName, int subType = 0);
	virtual void SelectLastItem();
	// Any weapon but the one in hand.
	virtual bool Weapon_ShouldSelectItem(CBaseCombatWeapon *pWeapon);
	// The character's switch, remembering the weapon left as the last one.
	virtual bool Weapon_Switch(CBaseCombatWeapon *pWeapon, int viewModelIndex);
	bool Weapon_Switch(CBaseCombatWeapon *pWeapon) override { return Weapon_Switch(pWeapon, 0); }
	virtual void SetLastWeapon(CBaseCombatWeapon *pWeapon);
	// The weapon in hand draws the tracer when the player holds one.
	void MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType) override;
	// Whether the player's own weapons work where it is: always on foot, in a
	// vehicle as the seat of the player's role allows.
	bool UsingStandardWeaponsInVehicle();
	virtual void PlayerUse();
	// "+use" reached nothing: the deny sound.
	virtual void NotifyUseDenied();
	// Lets go of the entity held by use; false when none was held.
	bool ReleaseUseEntity();
	virtual CBaseEntity *FindUseEntity();
	// Whether the entity's capabilities allow use; required bits must all be present.
	virtual bool IsUseableEntity(CBaseEntity *pEntity, int requiredCaps);
	virtual void ResetObserverMode();
	void AddToPlayerSimulationList(CBaseEntity *pEntity);
	void RemoveFromPlayerSimulationList(CBaseEntity *pEntity);
	void ClearPlayerSimulationList();
	void SimulatePlayerSimulatedEntities();
	const std::vector<EHANDLE> &PlayerSimulatedEntities() const { return m_PlayerSimulatedEntities; }
	void SetAnimationExtension(const char *pszExtension);
	const char *GetAnimationExtension() const { return m_szAnimExtension; }

	// View models (playerviewmodels.cpp, built into both libraries)
	// Places both view models at the eyes.
	void CalcViewModelView(const Vector &eyePosition, const QAngle &eyeAngles);
	// Each view model's muzzle-flash parity, then the character's muzzle flash.
	void BumpMuzzleFlashParity() override;

	// View-model removal (playerviewmodelcreation.cpp)
	// Removes view model 1, then view model 0, and forgets both.
	void RemoveViewModels();

	// Suit speech requests
	// Asks the suit to say the sentence ("!NAME"). This game's suit says nothing:
	// its queue is kept for saved games but never filled.
	void SuitSay(const char *) {}

	EHANDLE m_hConstraintEntity;
	Vector m_vecConstraintCenter{0.0f, 0.0f, 0.0f};
	float m_flConstraintRadius = 0.0f;
	float m_flConstraintWidth = 0.0f;
	float m_flConstraintSpeedFactor = 0.0f;
	float m_flLaggedMovementValue = 1.0f;
	Vector m_vNewQPhysicsPosition{0.0f, 0.0f, 0.0f};
	Vector m_vNewQPhysicsVelocity{0.0f, 0.0f, 0.0f};
	CNavArea *m_lastNavArea = nullptr;
	int m_nCmdButtons = 0;
	bool m_bSurvival = false;
	int m_iSurvivalCounters[4] = {};
	EHANDLE m_VantiraTarget;
	EHANDLE m_hFakePlayer;
	static constexpr int MAX_JOURNAL_PAGES = 32;
	bool m_bPages[MAX_JOURNAL_PAGES] = {};
	float m_flConcentration = 0.0f;
	bool m_bHellstorm = false;
	float m_flEffectPct = 0.0f;
	float m_flSurvivalTime = 0.0f;
	IPlayerAnimState *m_pAnimState = nullptr;
	// The next time a suicide is allowed.
	float m_fNextSuicideTime = 0.0f;
	// Restored without a landmark: placed at a spawn spot once every entity is back.
	bool m_bPlaceAtSpawnPoint = false;
	// Bits of m_afPhysicsFlags.
	enum
	{
		PFLAG_USE_DIRECTION_SET = 0x1,
		PFLAG_USING = 0x4,
		PFLAG_SPECTATING = 0x8,
		// Inside a physics-motion volume.
		PFLAG_IN_QPHYSICS_MOTION = 0x10,
	};
	void SetPhysicsFlag(int flags, bool bOn)
	{
		if (bOn)
			m_afPhysicsFlags |= flags;
		else
			m_afPhysicsFlags &= ~flags;
	}

	// Impulses, features and animation state
	// The flashlight impulse, the spray and the jingle (playerimpulses.cpp).
	static constexpr int IMPULSE_FLASHLIGHT = 100;
	static constexpr int IMPULSE_SPRAY = 201;
	static constexpr int IMPULSE_JINGLE = 202;
	// The character the line from start along the direction hits first, else pDefault.
	CBaseEntity *DoubleCheckUseNPC(CBaseEntity *pDefault, const Vector &start, const Vector &direction);
	// The game's features (qd2playerfeatures.cpp). Concentration grows while the
	// secondary attack is held and drops once it has been released for a command.
	void UpdateConcentration();
	// The effect level falls toward the concentration; the survival clock runs.
	void UpdateEffectAndSurvivalClock();
	// Places the target marker where the player looks; no marker class exists
	// in the game yet, so this finds none to create and does nothing.
	void UpdateTargetMarker();
	// Shows the substitute character in a frozen player's place, and puts the
	// player back where the substitute stands once it thaws.
	void UpdateFrozenSubstitute();
	void StartSurvivalMode();
	void EndSurvivalMode();
	void ResetSurvivalMode();
	// The survival counters, in the order "SurvivalModeEnd" sends them.
	enum SurvivalCounter
	{
		SURVIVAL_KEEPERS_KILLED,
		SURVIVAL_DARK_FAIRIES_KILLED,
		SURVIVAL_HELLSTORM_ORBS,
		SURVIVAL_HEALTH_PICKUPS,
		SURVIVAL_COUNTER_COUNT
	};
	// Counts one only while the player is in survival mode.
	void AddSurvivalCount(SurvivalCounter counter);
	int GetSurvivalCount(SurvivalCounter counter) const { return m_iSurvivalCounters[counter]; }
	// Journal pages 1..32; a page outside that range is ignored (false).
	void SetPageFound(int page, bool bFound);
	bool IsPageFound(int page) const;
	// Hands the animation event to the animation state and to the clients that see the player.
	void DoAnimationEvent(int playerAnim);
	// Runs the animation state for the eye angles (sequence -1 becomes 0 first).
	void UpdatePlayerAnimState();
	// The movement time scale "player_speedmod" sets; a spawn resets it to 1.
	void SetLaggedMovementValue(float value) { SetNetworked(m_flLaggedMovementValue, value); }

private:
	CPlayerInfo m_PlayerInfo{this};
	std::vector<PlayerCommandContext> m_CommandContexts;
	float m_flMaxspeed = 0.0f;
	bool m_bConnected = true;
	Vector m_vecRequestedOrigin{0.0f, 0.0f, 0.0f};
	bool m_bOriginRequested = false;
};

// Set when every player's HUD must be reset (a new level); a player's client
// update clears it.
extern bool g_bInitHUD;

// The player an entity is, or null.
CBasePlayer *ToBasePlayer(CBaseEntity *pEntity);

// A hit object the local player carries is dropped (baseplayer_shared.cpp).
void ForcePlayerToDropObject(CBaseEntity *pEntity);
