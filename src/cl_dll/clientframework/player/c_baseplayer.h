// C_BasePlayer: the client's mirror of the server's player, created for the
// network class "CBasePlayer". One of them, the local player, receives the
// data only its own client gets, owns the view and runs the user commands the
// engine queues for it through the shared movement (prediction). This is the
// player's first form: the members the movement, prediction and the player's
// receive tables use, the local player, observer mode, eye vectors and the
// per-tick run of the queued command.
#pragma once

#include "cl_dll/animation/c_basecombatcharacter.h"
#include "cl_dll/clientframework/player/c_playerlocaldata.h"
#include "cl_dll/clientframework/util/fixedrateticker.h"
#include "game_shared/player/playerflags.h"
#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/containers/utlvector.h"

#include <memory>

class C_BaseViewModel;
class CFlashlightEffect;
class CSimpleEmitter;
class IPlayerAnimState;
struct surfaceprops_t;

constexpr int MAX_PLAYER_JOURNAL_PAGES = 32;
constexpr int PLAYER_VIEW_MODELS = 2;

// The user command the engine queued for the local player's next tick.
struct QueuedCommand_t
{
	bool bPending = false;
	CUserCmd cmd;
	int commandNumber = 0;
};

class C_BasePlayer : public C_BaseCombatCharacter
{
public:
	CLASS_ALIASES(C_BasePlayer, C_BaseCombatCharacter);
	CLIENT_NETCLASS_DECLARE();
	// The prediction descriptions "C_BasePlayer", "CPlayerLocalData" and "CPlayerState".
	PREDDESC_DECLARE();

	C_BasePlayer();
	~C_BasePlayer() override;

	// The local player: the last player the network made local; null while there is none.
	static C_BasePlayer *GetLocalPlayer();
	// Whether the engine's local player index is this entity's index.
	bool IsLocalPlayer() const;

	// Runs the local player's queued command: prediction's command run, which
	// the prediction object installs; null leaves queued commands unrun.
	using QueuedCommandRunner = void (*)(C_BasePlayer *pPlayer, CUserCmd *pCommand);
	static void SetQueuedCommandRunner(QueuedCommandRunner runner);

	// C_BaseEntity.
	int DeclaredClientClassCheck() override { return 0; }
	const char *GetClientClassName() override { return "C_BasePlayer"; }
	int GetHealth() const override { return m_iHealth; }
	bool ShouldPredict() override { return IsLocalPlayer(); }
	// The local player is seen only from outside: in third person or as the
	// death camera's subject.
	bool ShouldDraw() override;
	int DrawModel(int flags) override;
	ShadowType_t ShadowCastType() override { return SHADOWTYPE_SILHOUETTE_DYNAMIC; }
	bool ShouldReceiveProjectedTextures(int) override { return false; }
	// After a load the attack buttons held at the save are let go, and the ammo
	// counts become the base for the next pick-ups.
	void OnRestore() override;
	unsigned int PhysicsSolidMaskForEntity() const override;
	// Once per engine tick the local player runs the command queued for it.
	void PhysicsSimulate() override;
	// The local player keeps its flashlight; the others play their footsteps.
	void Simulate() override;
	bool IsPlayer() const override { return true; }
	// The view angles, in world space when the player has a move parent (one
	// shared record, valid until the next call).
	const QAngle &EyeAngles() override;
	const QAngle &LocalEyeAngles() override { return pl.v_angle; }
	void PostDataUpdate(DataUpdateType_t updateType) override;
	// Message 1 of the player's own class plays the player's custom sound;
	// other types are ignored, other classes' messages go to the base entity.
	void ReceiveMessage(int classID, CBitReader &msg) override;

	// Edits the user command before it is sent: while frozen, the view angles
	// held when the freeze began.
	virtual void CreateMove(float frameTime, CUserCmd *pCommand);
	// The command's in-world screen step: the screen in view becomes the one
	// worked, and the attack buttons go to it instead of the weapon.
	void UpdateActiveScreen(CUserCmd *pCommand);
	virtual int GetObserverMode() const { return m_iObserverMode; }
	// None in roaming mode, else the entity watched.
	virtual C_BaseEntity *GetObserverTarget() const;
	// The camera of the frame: the own view while alive for the view, else the
	// view of the observer mode (an unknown mode leaves the outputs untouched).
	virtual void CalcView(Vector &eyeOrigin, QAngle &eyeAngles, float &zNear, float &zFar, float &fov);
	// The field of view in degrees: m_iFOV, or "default_fov" while it is 0.
	virtual float GetFOV();
	// Whether the player looks through a zoom; the base player never does.
	virtual bool IsZoomedIn() { return false; }
	// Footsteps: the step timer, the surface and loudness by pace and water,
	// and the sound of the foot whose turn it is.
	virtual void UpdateStepSound(const surfaceprops_t *pSurface, const Vector &origin, const Vector &velocity);
	virtual void PlayStepSound(const Vector &origin, const surfaceprops_t *pSurface, float volume, bool bForce);

	// A player entity's start: the client's flags and model, then the spawn
	// defaults both libraries share (game_shared/player/baseplayer_shared.cpp).
	void Spawn() override;
	virtual void SharedSpawn();
	void SetMaxSpeed(float flMaxSpeed) { SetNetworked(m_flMaxspeed, flMaxSpeed); }

	// Tells every carried weapon whether it is in hand (and on target).
	virtual int UpdateClientData();
	// Around the movement of a predicted command: the weapons' frames, their
	// state and the fall speed the landing reads.
	virtual void PreThink();
	virtual void PostThink();

	// The item frames and weapon selection the server shares
	// (game_shared/player/playeritems.cpp). Before the movement the predicted
	// weapon in hand continues its activity; after it the view models follow
	// the eyes and the predicted weapon runs its frame.
	virtual void ItemPreFrame();
	virtual void ItemPostFrame();
	virtual void SelectItem(const char *pszClassName, int subType = 0);
	virtual void SelectLastItem();
	// Any weapon but the one in hand.
	virtual bool Weapon_ShouldSelectItem(C_BaseCombatWeapon *pWeapon);
	// The character's switch; the weapon left becomes the last one and the
	// view model of the index is shown.
	bool Weapon_Switch(C_BaseCombatWeapon *pWeapon, int viewModelIndex = 0) override;
	virtual void SetLastWeapon(C_BaseCombatWeapon *pWeapon);
	virtual bool ShouldRememberLastWeapon() { return true; }
	// Whether the seat the player sits in lets his own weapons run (true on foot).
	bool UsingStandardWeaponsInVehicle() const;
	// The weapon in hand draws the tracer when the player holds one.
	void MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType) override;
	// The view model of index 0 or 1: while watching through a target's eyes
	// the target's, which the server hands the observer; else the player's
	// own. Null for another index or an empty or stale handle.
	C_BaseViewModel *GetViewModelAt(int index) const;
	// Places each view model at the eyes (game_shared/player/playerviewmodels.cpp).
	void CalcViewModelView(const Vector &eyePosition, const QAngle &eyeAngles);
	// Each view model flashes in first person, then the player's own parity moves on.
	void DoMuzzleFlash() override;

	// The view roll of moving sideways at the velocity.
	virtual float CalcRoll(const QAngle &angles, const Vector &velocity, float rollAngle, float rollSpeed);
	// The hull of the stance: the observer's while not alive for the view.
	virtual const Vector &GetPlayerMins() const;
	virtual const Vector &GetPlayerMaxs() const;
	// The local player watches from its own eyes while not observing; another
	// player while alive.
	virtual bool IsAliveForView();

	bool IsObserver() const { return GetObserverMode() != SPECTATE_OFF; }
	// View punch (game_shared/player/viewpunch.cpp), as the server's: adds
	// angle x 20 to the punch velocity unless "sv_suppress_viewpunch" is set or
	// the player is in a vehicle.
	void ViewPunch(const Vector &angle);
	// Clears the punch and its velocity; with a tolerance, only when their
	// combined magnitude is at most the tolerance.
	void ViewPunchReset(float tolerance = 0.0f);
	bool IsInAVehicle() const { return m_hVehicle.Get() != nullptr; }
	// Asks the server, reliably, to seat the player in the vehicle's role: only
	// while in a vehicle, and only for the roles 0 and below.
	virtual void RequestVehicleRole(int role);
	// Forward, right and up of the eye angles; any may be null.
	void EyeVectors(Vector *pForward, Vector *pRight = nullptr, Vector *pUp = nullptr);
	// The local player watching another player through its eyes sees that
	// player's weapon in hand.
	C_BaseEntity *GetActiveWeapon() const override;
	// Where a predicted shot goes: along the player's angles kicked by the view punch.
	Vector GetAimDirection() const;
	// Lets the eye climb a stair smoothly: at most 150 units a second, never
	// more than 18 behind the origin.
	void SmoothViewOnStairs(Vector &eyeOrigin);
	// Adds the roll of sideways movement, except in no-clip.
	void CalcViewRoll(QAngle &eyeAngles);
	// The animation name suffix of the weapon in hand, up to 31 characters.
	void SetAnimationExtension(const char *pszExtension);
	// The time of the last tick prediction ran for this player.
	float GetFinalPredictedTime() const;
	// The narrowest field of view the zoom sensitivity counts with: 5 in
	// single player, 75 otherwise.
	float GetMinFOV() const;
	// The current field of view over the default one; 1 when equal or when the
	// default is below 0.001.
	float GetFOVDistanceFactor();
	// The entities this player simulates itself; each listed once.
	void AddToPlayerSimulationList(C_BaseEntity *pEntity);
	void RemoveFromPlayerSimulationList(C_BaseEntity *pEntity);
	const CUtlVector<CBaseEntityHandle> &GetSimulatedByPlayer() const { return m_SimulatedByPlayer; }
	// Runs the simulation of every entity on the list that is still player-simulated
	// (after each predicted command's post-think); the others leave the list.
	void SimulatePlayerSimulatedEntities();
	QueuedCommand_t *GetQueuedCommand() { return &m_QueuedCommand; }
	// Keeps the latest difference prediction found between its origin and the server's.
	void RecordPredictionError(const Vector &delta);
	// The share of the last prediction error still added to the view: all of it
	// at once, none after "cl_smoothtime"; none with "cl_smooth" or "cl_predict" off.
	Vector GetPredictionSmoothing() const;
	void StoreViewAngles(const QAngle &angles) { pl.v_angle = angles; }
	const QAngle &GetLocalViewAngles() const { return pl.v_angle; }
	void SetLocalViewAngles(const QAngle &angles) { pl.v_angle = angles; }
	// The command being run while prediction runs one; null otherwise.
	CUserCmd *GetActiveCommand() const { return m_pCurrentCommand; }
	// Button bookkeeping of a command: last, pressed and released masks.
	void UpdateButtonState(int buttons);

	// Plays the player's custom sound, named by its file's CRC, when
	// "cl_customsounds" is on; the download is copied to the sound directory first.
	virtual void CheckCustomFiles();

	// Lights, moves or puts out the local player's flashlight by its effect bit 0x4.
	void RefreshFlashlight();
	// The local player's underwater debris, then the entity's frame effects.
	void UpdateFrameEffects() override;
	// Specks of grit drifting about the local player's view while its eyes are
	// under water: 32 a second in front of it, below the water's surface.
	void MakeUnderwaterDebris();
	CSimpleEmitter *GetDebrisEmitter() const { return m_pDebrisEmitter; }
	CFlashlightEffect *GetFlashlight() const { return m_pFlashlightEffect.get(); }
	// The surface of the ground at most 64 units below the player; null over nothing.
	const surfaceprops_t *GetSurfaceBelow();

	// The player's name as the player resource knows it by the entity index;
	// "" while there is no player resource.
	const char *GetDisplayName() const;

	// The game's journal: pages counted from 1; a page outside 1..32 is never
	// collected and setting it does nothing.
	bool HasJournalPage(int page) const;
	void SetJournalPage(int page, bool bCollected);

	// The receive tables of the player.
	static RecvPropTable *GetRecvTable();

	// Members, with the server player's names; the receive tables, the shared
	// movement and prediction address them directly.
	CPlayerLocalData m_Local;
	CPlayerState pl;
	bool m_fOnTarget = false;
	// The animation suffix of the weapon in hand.
	char m_szAnimExtension[32] = {};
	int m_afButtonLast = 0;
	int m_afButtonPressed = 0;
	int m_afButtonReleased = 0;
	int m_nButtons = 0;
	CBaseEntityHandle m_hConstraintEntity;
	Vector m_vecConstraintCenter{0.0f, 0.0f, 0.0f};
	float m_flConstraintRadius = 0.0f;
	float m_flConstraintWidth = 0.0f;
	float m_flConstraintSpeedFactor = 0.0f;
	CBaseEntityHandle m_hVehicle;
	// The in-world screen the local player's attack buttons work; none
	// while no screen is in use.
	CBaseEntityHandle m_hActiveScreen;
	// The vehicle the player sat in before; empty at construction.
	CBaseEntityHandle m_hPrevVehicle;
	float m_flMaxspeed = 0.0f;
	int m_iObserverMode = SPECTATE_OFF;
	CBaseEntityHandle m_hObserverTarget;
	float m_flDeathTime = 0.0f;
	// Movement state kept for prediction.
	float m_flWaterJumpTime = 0.0f;
	Vector m_vecWaterJumpVel{0.0f, 0.0f, 0.0f};
	int m_nImpulse = 0;
	// Milliseconds until the next footstep and swim sound.
	float m_flStepSoundTime = 0.0f;
	float m_flSwimSoundTime = 0.0f;
	Vector m_vecLadderNormal{0.0f, 0.0f, 0.0f};
	int m_StuckLast = 0;
	QAngle m_angHeldView{0.0f, 0.0f, 0.0f};
	bool m_bViewHeld = false;
	int m_flPhysics = 0;
	int m_nTickBase = 0;
	int m_nLastPredictedTick = 0;
	CUserCmd *m_pCurrentCommand = nullptr;
	CBaseEntityHandle m_hLastWeapon;
	CUtlVector<CBaseEntityHandle> m_SimulatedByPlayer;
	CBaseEntityHandle m_hViewModel[PLAYER_VIEW_MODELS];
	CBaseEntityHandle m_hObserverViewModel[PLAYER_VIEW_MODELS];
	QueuedCommand_t m_QueuedCommand;
	float m_flLaggedMovementValue = 1.0f;
	Vector m_vecPredError{0.0f, 0.0f, 0.0f};
	float m_flPredErrorTime = -100.0f;
	std::unique_ptr<CFlashlightEffect> m_pFlashlightEffect;
	// Underwater debris: the water's surface height found at the dive, whether
	// the next dive finds it again, the particles' ticker and their emitter.
	float m_flDebrisWaterZ = 0.0f;
	bool m_bDebrisReset = true;
	CFixedRateTicker m_DebrisTimer;
	CSimpleEmitter *m_pDebrisEmitter = nullptr;
	// Ammunition counts before the latest network update.
	int m_iPrevAmmo[MAX_COMBAT_AMMO_TYPES] = {};
	// Stair smoothing: the eye height followed and the view offset it was taken with.
	float m_flOldPlayerZ = 0.0f;
	float m_flOldPlayerViewOffsetZ = 0.0f;
	// The base game's sprint state, which the movement record carries.
	bool m_fIsSprinting = false;
	// The game's fields, stored for its HUD and view.
	float m_flSurvivalTime = 0.0f;
	float m_flConcentration = 0.0f;
	float m_flEffectPct = 0.0f;
	bool m_bPages[MAX_PLAYER_JOURNAL_PAGES] = {};
	bool m_bHellstorm = false;

	// The player's animation state, driven by the client's per-frame animation.
public:
	void UpdateClientSideAnimation() override;
	// The jump and the spell's cast and attack reach the animation state; any
	// other player animation is ignored.
	virtual void DoAnimationEvent(int playerAnim);
	IPlayerAnimState *m_pAnimState = nullptr;
	// The observer camera's distance from its pivot.
	float m_flChaseDistance = 0.0f;
	// The player's own interpolated members (the view offset), ahead of the
	// flexing character's.
	VarMapping_t *GetVarMapping() override;
	CInterpolatedVar<Vector> m_iv_vecViewOffset{"C_BasePlayer::m_iv_vecViewOffset"};

private:
	VarMapping_t m_PlayerVarMap;
	void CalcPlayerView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov);
	// Seated in a vehicle: its eyes, field of view and clip planes, with roll, punch and shake.
	void CalcVehicleView(IClientVehicle *pVehicle, Vector &eyeOrigin, QAngle &eyeAngles, float &zNear, float &zFar,
						 float &fov);
	// The view roll, the punch angle and, outside prediction, the screen shake.
	void ApplyRollPunchAndShake(Vector &eyeOrigin, QAngle &eyeAngles, bool bPredicting);
	void CalcDeathCamView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov);
	void CalcRoamingView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov);
	void CalcInEyeCamView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov);
	void CalcChaseCamView(Vector &eyeOrigin, QAngle &eyeAngles, float &fov);
	// Backs the camera from the pivot along the view, growing the distance by
	// 48 units a second up to 96, and pulls it in before what it would pass through.
	void PlaceChaseCamera(Vector &eyeOrigin, const QAngle &eyeAngles, C_BaseEntity *pIgnore);

	// Prediction of the local player
public:
	// The local player may be predicted: it becomes eligible before the base
	// entity's data-changed handling, which then starts predicting it.
	void OnDataChanged(DataUpdateType_t updateType) override;
	// Keeps the ammunition counts the update may raise.
	void OnPreDataChanged(DataUpdateType_t updateType) override;

private:
	// Adds an ammunition entry to the HUD's pick-up history for each type whose count rose.
	void NoteAmmoPickups();
	// The HUD's zoom sensitivity: the HUD's own factor of "sensitivity"; none
	// at the default field of view; else scaled by the zoom and
	// "zoom_sensitivity_ratio".
	void UpdateZoomSensitivity();
};
