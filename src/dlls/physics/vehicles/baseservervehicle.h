// CBaseServerVehicle: the server-vehicle object a driveable vehicle entity
// owns. It answers the player and NPC code through IServerVehicle: seats and
// eyes, entry and exit animations from the model ("vehicle_entry",
// "vehicle_exit", "vehicle_escape_exit", the "entryboxes" hitbox set), exit
// points tested with traces, the exit blocker, the hand-off of movement to
// the entity's IDrivableVehicle, the NPC's buttons, and the engine-sound state
// machine driven from the vehicle script's "vehicle_sounds" block. Vehicle
// entities (and CFourWheelServerVehicle for four-wheel physics) build on it.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "dlls/physics/vehicles/idrivablevehicle.h"
#include "dlls/physics/vehicles/iservervehicle.h"
#include "dlls/physics/vehicles/vehiclesounds.h"

#include <vector>

class CBaseAnimating;
class CSoundPatch;

// One "vehicle_entry" key: the sequence played when the passenger stands in a
// box of the hitbox group.
struct VehicleEntryAnim
{
	int hitboxGroup = 0;
	char animName[128] = {};
};

// One "vehicle_exit" or "vehicle_escape_exit" key; the attachment of the same
// name marks where the passenger's eyes end up.
struct VehicleExitAnim
{
	int attachment = 0;
	bool upright = true;
	bool escapeExit = false;
	char animName[128] = {};
};

// NPC driver button bits.
constexpr int VEHICLE_BUTTON_PRIMARY_FIRE = 0x1;
constexpr int VEHICLE_BUTTON_BRAKE = 0x2;
constexpr int VEHICLE_BUTTON_FORWARD = 0x8;
constexpr int VEHICLE_BUTTON_REVERSE = 0x10;
constexpr int VEHICLE_BUTTON_TURN_LEFT = 0x200;
constexpr int VEHICLE_BUTTON_TURN_RIGHT = 0x400;
constexpr int VEHICLE_BUTTON_SECONDARY_FIRE = 0x800;

class CBaseServerVehicle : public IServerVehicle
{
public:
	CBaseServerVehicle();
	virtual ~CBaseServerVehicle();

	// IVehicle
	CBasePlayer *GetPassenger(int role = VEHICLE_ROLE_DRIVER) override;
	int GetPassengerRole(CBasePlayer *pPassenger) override;
	void GetViewForRole(int role, Vector *pOrigin, QAngle *pAngles) override;
	bool PassengerKeepsWeapons(int) override { return false; }
	void SetupMove(CBasePlayer *pPlayer, CUserCmd *pCmd, IMoveHelper *pHelper, PlayerMoveData *pMove) override;
	void ProcessMove(CBasePlayer *pPlayer, PlayerMoveData *pMove) override;
	void FinishMove(CBasePlayer *pPlayer, CUserCmd *pCmd, PlayerMoveData *pMove) override;
	void PostCommandFrame(CBasePlayer *pPlayer) override;

	// IServerVehicle
	CBaseEntity *GetVehicleEntity() override { return m_pVehicleEntity; }
	void SetPassenger(int role, CBasePlayer *pPassenger) override;
	bool IsPassengerVisible(int = VEHICLE_ROLE_DRIVER) override { return false; }
	bool IsPassengerUsingStandardWeapons(int = VEHICLE_ROLE_DRIVER) override { return true; }
	bool IsVehicleUpright() override { return true; }
	void GetSeatPosition(int role, Vector *pOrigin, QAngle *pAngles) override;
	void HandlePassengerEntry(CBasePlayer *pPassenger, bool bAllowEntryOutsideZone) override;
	bool HandlePassengerExit(CBasePlayer *pPassenger) override;
	bool GetExitPoint(int role, Vector *pOrigin, QAngle *pAngles) override;
	int GetEntryAnimForPoint(const Vector &point) override;
	int ChooseExitAnim(Vector *pEyeExitEndpoint, bool *pAllPointsBlocked) override;
	void HandleEntryExitFinish(bool bExitAnimOn, bool bResetAnim) override;
	Class_T ClassifyPassenger(CBasePlayer *, Class_T defaultClass) override { return defaultClass; }
	float PassengerDamageScale(const CTakeDamageInfo &) override { return 1.0f; }
	const physvehicledesc_t *GetVehicleParams() override { return nullptr; }
	bool NPC_CanDrive() override { return true; }
	void NPC_SetDriver(CAI_BaseNPC *) override {}
	void NPC_DriveVehicle() override {}
	void NPC_ThrottleCenter() override;
	void NPC_ThrottleReverse() override;
	void NPC_ThrottleForward() override;
	void NPC_Brake() override;
	void NPC_TurnLeft(float flDegrees) override;
	void NPC_TurnRight(float flDegrees) override;
	void NPC_TurnCenter() override;
	void NPC_PrimaryFire() override;
	void NPC_SecondaryFire() override;
	bool NPC_HasPrimaryWeapon() override { return false; }
	bool NPC_HasSecondaryWeapon() override { return false; }
	void NPC_AimPrimaryWeapon(const Vector &) override {}
	void NPC_AimSecondaryWeapon(const Vector &) override {}
	void NPC_GetPrimaryWeaponRange(float *pMin, float *pMax) override;
	void NPC_GetSecondaryWeaponRange(float *pMin, float *pMax) override;
	float NPC_GetPrimaryNextFireTime() override;
	float NPC_GetSecondaryNextFireTime() override;

	DATADESC_DECLARE();

	// Engine sounds (servervehiclesounds.cpp).
	virtual void PrecacheSounds();
	virtual bool IsEngineFlooded() { return false; }
	CBasePlayer *GetDriver() { return GetPassenger(VEHICLE_ROLE_DRIVER); }
	// Reads the model's entry and exit animations once.
	virtual void ParseEntryExitAnims();
	// Whether the standing hull gets from above the vehicle's origin to the
	// point the distance away at the yaw from its forward; the point is written
	// either way.
	virtual bool CheckExitPoint(float yaw, float distance, Vector *pEndPoint);
	virtual void SetVehicle(CBaseEntity *pVehicle);
	virtual void SoundStart();
	virtual void SoundStartBlocked();
	virtual void SoundShutdown(float flFadeTime = 0.0f);
	virtual void SoundUpdate(const VehicleSoundUpdate &params);
	virtual void PlaySound(int iSound);
	virtual void StopSound(int iSound);
	virtual void RecalculateSoundGear(const VehicleSoundUpdate &params);

	// Reads the script's "vehicle_sounds" block and precaches its sounds;
	// false when the file cannot be read.
	bool Initialize(const char *pszScriptName);
	// Reads a script's text (tests and tools; Initialize reads a file).
	void InitializeFromText(const char *pszText, const char *pszName);
	// The volume of the one-shot sounds, clamped to 0..1.
	void SetVehicleVolume(float flVolume);

	// State for the vehicle entity, the NPC driver and tests.
	IDrivableVehicle *GetDrivableVehicle() const { return m_pDrivable; }
	const vehiclesounds_t &VehicleSounds() const { return m_vehicleSounds; }
	float VehicleVolume() const { return m_flVehicleVolume; }
	int SoundState() const { return m_soundState; }
	int SoundGear() const { return m_iSoundGear; }
	float SpeedPercentage() const { return m_flSpeedPercentage; }
	float LastSpeed() const { return m_lastSpeed; }
	CSoundPatch *StateSound() const { return m_pStateSound; }
	CSoundPatch *StateSoundFade() const { return m_pStateSoundFade; }
	int NPCButtons() const { return m_nNPCButtons; }
	float TurnDegrees() const { return m_flTurnDegrees; }
	const std::vector<VehicleEntryAnim> &EntryAnims() const { return m_EntryAnims; }
	const std::vector<VehicleExitAnim> &ExitAnims() const { return m_ExitAnims; }
	CBaseEntity *ExitBlocker() const { return m_hExitBlocker.Get(); }
	const Vector &CurrentExitEndPoint() const { return m_vecCurrentExitEndPoint; }
	// Reads entry and exit animations from a model's key-value text.
	void ParseEntryExitAnimsFromText(const char *pszText, const char *pszName);

protected:
	CBaseAnimating *GetAnimatedVehicle() const;
	// The state the engine sound moves to for the update, crash checks included.
	int NextSoundState(const VehicleSoundUpdate &params);
	void SwitchSoundState(int newState);
	// Whether the update's speed change plays a crash sound (and records the speed).
	bool CheckCrash(const VehicleSoundUpdate &params);
	void PlayLoopingSound(string_t sound);
	void PlayOneShot(string_t sound);
	VehicleSoundUpdate FreshSoundUpdate();

	CBaseEntity *m_pVehicleEntity = nullptr;
	IDrivableVehicle *m_pDrivable = nullptr;
	int m_nNPCButtons = 0;
	int m_nPrevNPCButtons = 0;
	float m_flTurnDegrees = 0.0f;
	std::vector<VehicleEntryAnim> m_EntryAnims;
	std::vector<VehicleExitAnim> m_ExitAnims;
	bool m_bParsedAnimations = false;
	int m_iCurrentExitAnim = 0;
	Vector m_vecCurrentExitEndPoint{0.0f, 0.0f, 0.0f};
	Vector m_savedViewOffset{0.0f, 0.0f, 0.0f};
	EHANDLE m_hExitBlocker;
	char m_chPreviousTextureType = 0;
	vehiclesounds_t m_vehicleSounds;
	float m_flVehicleVolume = 0.5f;
	int m_iSoundGear = 0;
	float m_flSpeedPercentage = 0.0f;
	CSoundPatch *m_pStateSound = nullptr;
	CSoundPatch *m_pStateSoundFade = nullptr;
	int m_soundState = SS_NONE;
	float m_soundStateStartTime = 0.0f;
	float m_lastSpeed = 0.0f;
};
