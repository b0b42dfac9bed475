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
#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/containers/utlvector.h"

struct surfaceprops_t;

// m_iObserverMode of a player that does not spectate (modes 1 to 5 watch).
constexpr int SPECTATE_OFF = 0;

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
	unsigned int PhysicsSolidMaskForEntity() const override;
	// Once per engine tick the local player runs the command queued for it.
	void PhysicsSimulate() override;
	bool IsPlayer() const override { return true; }
	const QAngle &EyeAngles() override { return pl.v_angle; }
	const QAngle &LocalEyeAngles() override { return pl.v_angle; }
	void PostDataUpdate(DataUpdateType_t updateType) override;

	// Edits the user command before it is sent: while frozen, the view angles
	// held when the freeze began.
	virtual void CreateMove(float frameTime, CUserCmd *pCommand);
	virtual int GetObserverMode() const { return m_iObserverMode; }
	// None in roaming mode, else the entity watched.
	virtual C_BaseEntity *GetObserverTarget() const;
	// The field of view in degrees: m_iFOV, or "default_fov" while it is 0.
	virtual float GetFOV();
	// Footsteps of the shared movement: the step timer and foot counted here;
	// the client plays no footstep sound yet.
	virtual void UpdateStepSound(const surfaceprops_t *pSurface, const Vector &origin, const Vector &velocity);
	virtual void PlayStepSound(const Vector &origin, const surfaceprops_t *pSurface, float volume, bool bForce);

	// Around the movement of a predicted command: the fall speed the landing
	// reads (the weapons' frames join them once the client has weapons).
	virtual void PreThink();
	virtual void PostThink();

	bool IsObserver() const { return GetObserverMode() != SPECTATE_OFF; }
	bool IsInAVehicle() const { return m_hVehicle.Get() != nullptr; }
	// Forward, right and up of the eye angles; any may be null.
	void GetEyeVectors(Vector *pForward, Vector *pRight = nullptr, Vector *pUp = nullptr);
	// The time of the last tick prediction ran for this player.
	float GetFinalPredictedTime() const;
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
	void StoreViewAngles(const QAngle &angles) { pl.v_angle = angles; }
	const QAngle &GetLocalViewAngles() const { return pl.v_angle; }
	void SetLocalViewAngles(const QAngle &angles) { pl.v_angle = angles; }
	// The command being run while prediction runs one; null otherwise.
	CUserCmd *GetActiveCommand() const { return m_pCurrentCommand; }
	// Button bookkeeping of a command: last, pressed and released masks.
	void UpdateButtonState(int buttons);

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
	// The base game's sprint state, which the movement record carries.
	bool m_fIsSprinting = false;
	// The game's fields, stored for its HUD and view.
	float m_flSurvivalTime = 0.0f;
	float m_flConcentration = 0.0f;
	float m_flEffectPct = 0.0f;
	bool m_bPages[MAX_PLAYER_JOURNAL_PAGES] = {};
	bool m_bHellstorm = false;

	// Prediction of the local player
public:
	// The local player may be predicted: it becomes eligible before the base
	// entity's data-changed handling, which then starts predicting it.
	void OnDataChanged(DataUpdateType_t updateType) override;
};
