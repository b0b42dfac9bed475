// CBasePropDoor: a door made from a model rather than from level brushes. The
// model carries its handle hardware (body group 1), its sounds per skin and
// hardware kind ("door_options") and its collision. The base holds what every
// prop door does: the state machine, locking with lock sounds, use by players
// and opening by NPCs, linked doors that open together (the first to activate
// of a name is their master), blocking, area portals and the outputs. How the
// door moves is left to the concrete door.
#pragma once

#include "dlls/ai/ai_npcdoor.h"
#include "dlls/entities/io/entityoutput.h"
#include "dlls/physics/props/dynamicprop.h"
#include "dlls/world/locksound.h"

#include <vector>

class CAI_BaseNPC;
struct inputparams_t;

class CBasePropDoor : public CDynamicProp, public INPCOpenableDoor
{
public:
	CLASS_ALIASES(CBasePropDoor, CDynamicProp);
	DATADESC_DECLARE();

	// Spawn flags.
	// Starts open (forward).
	static constexpr int kDoorFlagStartOpen = 0x0001;
	// Starts locked, without the warning about missing hardware.
	static constexpr int kDoorFlagLocked = 0x0800;
	// No moving, open or close sounds.
	static constexpr int kDoorFlagSilent = 0x1000;
	// Using an open door closes it.
	static constexpr int kDoorFlagUseCloses = 0x2000;
	// A player opening it makes no sound the AI hears.
	static constexpr int kDoorFlagSilentToNpcs = 0x4000;
	// Players cannot use it.
	static constexpr int kDoorFlagIgnoreUse = 0x8000;

	enum DoorState_t
	{
		// Shut.
		PROPDOOR_CLOSED = 0,
		// Swinging open.
		PROPDOOR_OPENING,
		// Fully open.
		PROPDOOR_OPEN,
		// Swinging shut.
		PROPDOOR_CLOSING,
		// Standing at its ajar angles.
		PROPDOOR_AJAR,
	};

	void Spawn() override;
	void Precache() override;
	void Activate() override;
	int ObjectCaps() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void StartBlocked(CBaseEntity *pOther) override;
	void Blocked(CBaseEntity *pOther) override;
	void EndBlocked() override;
	bool TestCollision(const raydesc_t &ray, unsigned int mask, traceresult_t &trace) override;
	void OnAnimationEvent(AnimationEventRecord *pEvent) override;

	// Whether the space the door sweeps (closing, or opening towards its goal) is free.
	virtual bool IsSwingSpaceClear(bool) { return true; }
	virtual bool ReservedDoorQuery() { return true; }
	// Where an NPC stands and what it plays to open the door.
	void GetNPCOpenPosition(CAI_BaseNPC *pNPC, opendata_t &data) override = 0;
	// Seconds the door takes to open from where it is.
	float GetOpenDuration() override = 0;
	virtual void OnReachedOpen() {}
	virtual void OnReachedClosed() {}
	virtual void StartOpenMotion(CBaseEntity *pOpenAwayFrom) = 0;
	virtual void StartCloseMotion() = 0;
	virtual void StopMotion() = 0;
	virtual void ResumeMotion() = 0;
	// Places the door as its spawn flags and keys ask and sets its state.
	virtual void ApplySpawnPosition() = 0;

	// Used by the AI: a closed door is used with the NPC as activator (a locked
	// one rattles as for anyone); always true.
	bool NPCOpenDoor(CAI_BaseNPC *pNPC) override;
	// Whether the door is swinging open for that NPC.
	bool IsNPCOpening(const CAI_BaseNPC *pNPC) const override;

	// The state machine's entry points; both carry linked doors along.
	void OpenDoor(CBaseEntity *pOpenAwayFrom);
	void CloseDoor();

	bool IsDoorOpen() const { return m_eDoorState == PROPDOOR_OPEN; }
	bool IsDoorAjar() const { return m_eDoorState == PROPDOOR_AJAR; }
	bool IsDoorOpening() const { return m_eDoorState == PROPDOOR_OPENING; }
	bool IsDoorClosed() const override { return m_eDoorState == PROPDOOR_CLOSED; }
	bool IsDoorClosing() const override { return m_eDoorState == PROPDOOR_CLOSING; }
	bool IsDoorLocked() const override { return m_bLocked; }
	bool IsDoorBlocked() const { return m_hBlocker.Get() != nullptr; }
	int GetDoorState() const { return m_eDoorState; }
	CBaseEntity *GetActivator() const { return m_hActivator.Get(); }
	CBasePropDoor *GetMaster() const;
	int LinkedDoorCount() const { return static_cast<int>(m_hLinkedDoors.size()); }
	CBasePropDoor *GetLinkedDoor(int index) const;
	const char *GetDoorSound(int which) const;

	// Move-done functions.
	void DoorOpenMoveDone();
	void DoorCloseMoveDone();
	void DoorAutoCloseThink();

	void InputOpen(inputparams_t &params);
	void InputOpenAwayFrom(inputparams_t &params);
	void InputClose(inputparams_t &params);
	void InputToggle(inputparams_t &params);
	void InputLock(inputparams_t &params);
	void InputUnlock(inputparams_t &params);

	// Which of the door's own sounds GetDoorSound names.
	enum DoorSound_t
	{
		DOOR_SOUND_MOVING = 0,
		DOOR_SOUND_OPEN,
		DOOR_SOUND_CLOSE,
		DOOR_SOUND_LOCKED,
		DOOR_SOUND_UNLOCKED,
	};

protected:
	void SetDoorMoveDone(void (CBasePropDoor::*pfnMoveDone)());
	// The physics shadow of the model, which follows the door's swing.
	void CreateDoorShadow();
	// The door's sounds from its model's "door_options", the level's overrides winning.
	void CalcDoorSounds();
	void PlayDoorSound(string_t sound);
	void StopDoorSound(string_t sound);
	// Opens (use type on) or closes (off) every area portal that targets this door.
	void UpdateAreaPortals(bool isOpen);
	// The choice a use of a closed door (or of an open one that use closes) makes.
	void DoorActivate();
	// What one door does when it, or a door linked with it, is blocked.
	void OnStartBlocked(CBaseEntity *pOther);
	void LinkDoorsByName();
	void SetLocked(bool locked) { m_bLocked = locked; }
	void SetActivator(CBaseEntity *pActivator) { m_hActivator = pActivator; }
	void SetDoorState(int state) { m_eDoorState = state; }
	// Plays a sequence of the model's activity; the sequence, or -1 when it has none.
	int PlayDoorSequence(const char *pszActivity);

public:
	float m_flAutoReturnDelay = -1.0f;
	std::vector<EHANDLE> m_hLinkedDoors;
	int m_nHardwareType = 0;
	int m_eDoorState = PROPDOOR_CLOSED;
	locksound_t m_ls;
	EHANDLE m_hActivator;
	bool m_bLocked = false;
	EHANDLE m_hBlocker;
	bool m_bFirstBlocked = false;
	bool m_bForceClosed = false;
	string_t m_SoundMoving = STRING_NONE;
	string_t m_SoundOpen = STRING_NONE;
	string_t m_SoundClose = STRING_NONE;
	EHANDLE m_hMaster;

	COutputNoValue m_OnBlockedClosing;
	COutputNoValue m_OnBlockedOpening;
	COutputNoValue m_OnUnblockedClosing;
	COutputNoValue m_OnUnblockedOpening;
	COutputNoValue m_OnFullyClosed;
	COutputNoValue m_OnFullyOpen;
	COutputNoValue m_OnClose;
	COutputNoValue m_OnOpen;
};
