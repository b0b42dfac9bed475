// CBasePlayer: the entity of a connected client. This first form holds what the
// server's helpers and the client interface ask of a player: its state record
// with the network name, whether it is still connected, whether it is a bot, its
// engine user id, the client's settings, the user commands waiting to run, and a
// place it is asked to move to.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/player/playercommandcontext.h"
#include "dlls/player/playerinfo.h"
#include "dlls/player/playerlocaldata.h"
#include "dlls/player/playerstate.h"

#include <vector>

class IMoveHelper;
struct surfacedata_t;

// The character class Classify answers for players.
constexpr int CLASS_PLAYER = 1;

class CBasePlayer : public CBaseEntity
{
public:
	DECLARE_CLASS(CBasePlayer, CBaseEntity);

	// Takes the player's slot, then joins the list of entities the shared
	// prediction code pairs (the list keeps handles, which the slot gives).
	void PostConstruct(const char *pszClassName) override;

	bool IsPlayer() const override { return true; }
	// The character class of players.
	int Classify() override { return CLASS_PLAYER; }
	bool IsNetClient() const override { return true; }
	virtual bool IsFakeClient() const { return (GetFlags() & FL_FAKECLIENT) != 0; }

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

	// The player takes the position as its origin when its next command starts.
	void RequestOrigin(const Vector &position);
	bool HasOriginRequest() const { return m_bOriginRequested; }
	// Moves the player to the requested position, once.
	void ApplyOriginRequest();

	// Plug-in view: what the player-information and bot managers hand out.
	CPlayerInfo *GetPlayerInfo() { return &m_PlayerInfo; }
	// A fake client that plug-ins may drive.
	bool IsBotControlled() const { return (GetFlags() & FL_FAKECLIENT) != 0; }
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

	// Score, buttons and fall speed, as the game rules read and change them.
	int m_iFrags = 0;
	int m_iDeaths = 0;
	float m_flNextDecalTime = 0.0f;
	int m_nButtons = 0;
	int m_afButtonPressed = 0;
	int m_afButtonReleased = 0;
	// The downward speed of a fall in progress.
	float m_flFallVelocity = 0.0f;

	// View punch (viewpunch.cpp). Adds angle x 20 to the punch velocity unless
	// "sv_suppress_viewpunch" is set.
	void ViewPunch(const Vector &angle);
	// Clears the punch and its velocity; with a tolerance, only when their
	// combined magnitude is at most the tolerance.
	void ViewPunchReset(float tolerance = 0.0f);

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
	// The thinks around each command's movement; this first form runs the
	// item frame and the player-simulated entities.
	virtual void PreThink();
	virtual void PostThink();
	// Sets the four button sets from a command's buttons.
	void UpdateButtonState(int buttons);
	float GetTimeBase() const;

	// Eyes and view (playereyes.cpp, built into both libraries).
	const QAngle &EyeAngles() override;
	const QAngle &LocalEyeAngles() override { return pl.v_angle; }
	// Any output may be null.
	void EyeVectors(Vector *pForward, Vector *pRight = nullptr, Vector *pUp = nullptr);
	void EyePositionAndVectors(Vector *pPosition, Vector *pForward, Vector *pRight, Vector *pUp);
	Vector GetShootPosition() { return EyePosition(); }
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
	virtual void UpdateStepSound(const surfacedata_t *pSurface, const Vector &origin, const Vector &velocity);
	virtual void PlayStepSound(const Vector &origin, const surfacedata_t *pSurface, float volume, bool bForce);
	// The spawn defaults both libraries share.
	virtual void SharedSpawn();

	// Use and items (playeruse.cpp, playeritems.cpp, built into both libraries).
	// Before each command's movement: the use key, then the weapons.
	virtual void ItemPreFrame();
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

	int m_nTickBase = 0;
	CUserCmd m_PreviousCmd;
	CUserCmd *m_pActiveCmd = nullptr;
	bool m_bPhysContactThisCmd = false;
	int m_nCmdButtons = 0;
	int m_afButtonLast = 0;
	int m_nImpulse = 0;
	EHANDLE m_hVehicle;
	EHANDLE m_hConstraintEntity;
	Vector m_vecConstraintCenter{0.0f, 0.0f, 0.0f};
	float m_flConstraintRadius = 0.0f;
	float m_flConstraintWidth = 0.0f;
	float m_flConstraintSpeedFactor = 0.0f;
	Vector m_vNewQPhysicsPosition{0.0f, 0.0f, 0.0f};
	Vector m_vNewQPhysicsVelocity{0.0f, 0.0f, 0.0f};
	// Bits of m_afPhysicsFlags.
	enum
	{
		PFLAG_DIROVERRIDE = 0x1,
		PFLAG_USING = 0x4,
		PFLAG_OBSERVER = 0x8,
	};
	int m_afPhysicsFlags = 0;
	int m_iTrain = 0;
	EHANDLE m_hUseEntity;
	float m_flNextAttack = 0.0f;
	char m_szAnimExtension[32] = {};
	EHANDLE m_hLastWeapon;
	EHANDLE m_hViewModel[2];
	EHANDLE m_hObserverViewModel[2];
	int m_iObserverMode = 0;
	int m_iObserverLastMode = 0;
	EHANDLE m_hObserverTarget;
	bool m_bForcedObserverMode = false;
	bool m_bIsRelayTVCameraman = false;
	std::vector<EHANDLE> m_PlayerSimulatedEntities;
	float m_flStepSoundTime = 0.0f;
	float m_flOldPlayerZ = 0.0f;
	float m_flOldPlayerViewOffsetZ = 0.0f;

private:
	CPlayerInfo m_PlayerInfo{this};
	std::vector<PlayerCommandContext> m_CommandContexts;
	float m_flMaxspeed = 0.0f;
	bool m_bConnected = true;
	Vector m_vecRequestedOrigin{0.0f, 0.0f, 0.0f};
	bool m_bOriginRequested = false;
};

// The player an entity is, or null.
CBasePlayer *ToBasePlayer(CBaseEntity *pEntity);
