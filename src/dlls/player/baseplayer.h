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

#include <algorithm>
#include <vector>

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

	// Forces the player's origin: from now on every command starts there and
	// every post-think puts the player back (ApplyForcedOrigin); never cleared.
	void RequestOrigin(const Vector &position);
	bool HasOriginRequest() const { return m_bOriginRequested; }
	// Moves the player to the forced position, if one is set.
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
	// MAX_QUEUED_COMMAND_BATCHES of them; the caller passes
	// 0 <= new <= total <= MAX_USERCMDS_PER_PACKET. A negative dropped-packet
	// count counts as none.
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
	// Radiation sources only ever lower the range.
	void LowerGeigerRange(float flRange) { m_flgeigerRange = std::min(m_flgeigerRange, flRange); }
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
	// Simulates the entities the player drives; drops the ones it no longer does.
	void SimulatePlayerSimulatedEntities();
	// MERGE SHIM
	virtual void ItemPreFrame() {}
	virtual void ItemPostFrame() {}
	CBaseEntity *GetActiveWeapon() { return nullptr; }
	int GetActivity() const { return 0; }
	int WeaponActivity() const { return 0; }
	bool IsInAVehicle() const { return false; }
	// END MERGE SHIM

	float m_AirFinished = 0.0f;
	float m_PainFinished = 0.0f;
	int m_nDrownDmgRate = 0;
	int m_idrowndmg = 0;
	int m_idrownrestored = 0;
	int m_nPoisonDmg = 0;
	int m_nPoisonRestored = 0;
	int m_bitsDamageType = 0;
	unsigned char m_rgbTimeBasedDamage[8] = {};
	float m_tbdPrev = 0.0f;
	bool m_bPlayerUnderwater = false;
	int m_iPlayerLocked = 0;
	int m_afButtonLast = 0;
	int m_afPhysicsFlags = 0;
	bool m_fInitHUD = true;
	bool m_fGameHUDInitialized = false;
	int m_iClientBattery = -1;
	int m_ArmorValue = 0;
	int m_iTrain = 0;
	float m_flgeigerRange = 1000.0f;
	float m_flgeigerDelay = 0.0f;
	int m_igeigerRangePrev = 0;
	float m_flSuitUpdate = 0.0f;
	int m_rgSuitPlayList[4] = {};
	int m_iSuitPlayNext = 0;
	Vector m_vecSmoothedVelocity{0.0f, 0.0f, 0.0f};
	int m_iTargetVolume = 0;
	EHANDLE m_hUseEntity;
	std::vector<EHANDLE> m_SimulatedByThisPlayer;
	// The loudness of the player's AI sound, falling toward the target volume.
	int m_iPlayerSoundVolume = 0;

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
