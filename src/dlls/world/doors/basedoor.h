// CBaseDoor ("func_door", "func_water"): a brush that slides between a closed
// and an open position, playing its moving and arrival sounds, refusing to
// open while locked, reversing or crushing when blocked, moving together with
// the doors of its name and opening the area portals that target it.
// "func_water" is the same door filled with a fluid.
#pragma once

#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/entities/toggle/basetoggle.h"
#include "dlls/world/locksound.h"

#include <vector>

class CFuncAreaPortalBase;

// Spawn flags of the brush doors ("func_door", "func_door_rotating",
// "func_water"). Bits 0x40 and 0x80 pick a rotating door's axis; the toggle
// base reads them.
enum
{
	// Starts open: the open and closed outputs (and a rotating door's portals) swap.
	kDoorFlagStartOpen = 0x1,
	// A rotating door turns the other way.
	kDoorFlagRotateBackwards = 0x2,
	// Gets a collision group of its own (not "func_water").
	kDoorFlagOwnCollisionGroup = 0x4,
	// Not solid (not "func_water").
	kDoorFlagPassable = 0x8,
	// A rotating door always opens the same way, whichever side the activator is on.
	kDoorFlagOneWay = 0x10,
	// Toggle door: stays open until used or touched again.
	kDoorFlagNoAutoReturn = 0x20,
	// Players may use the door (adds the use capabilities).
	kDoorFlagPlayerUse = 0x100,
	// A player's touch opens the door.
	kDoorFlagPlayerTouch = 0x400,
	// Starts locked.
	kDoorFlagLocked = 0x800,
	// No moving, arrival or lock sounds ("func_water" sets it itself).
	kDoorFlagSilent = 0x1000
};

class CBaseDoor : public CBaseToggle
{
public:
	CLASS_ALIASES(CBaseDoor, CBaseToggle);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// The most doors of one name that move together.
	static constexpr int MAX_NAMED_DOORS = 64;

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Precache() override;
	void Spawn() override;
	void Activate() override;
	int ObjectCaps() override;
	bool ShouldSavePhysics() override;
	bool CreatePhysics() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	void StartBlocked(CBaseEntity *pOther) override;
	void Blocked(CBaseEntity *pOther) override;
	void EndBlocked() override;

	// Puts the door at once at its closed (non-zero) or open (0) end without
	// touching anything; the toggle state stays as it is.
	virtual void SnapToState(int state);
	virtual bool IsRotary() const { return false; }
	// Stops the moving sound and its repeats.
	virtual void EndMoveSound();

	void Lock() { m_bLocked = true; }
	void Unlock() { m_bLocked = false; }
	// Opens (or, for an open toggle door, closes) the door for m_hActivator;
	// false when its master forbids it.
	bool TryOpen();
	// Plays the moving sound and tells the players a door started moving.
	void BeginMoveSound();
	// Opens or closes the "func_areaportal"s that target the door's name.
	void SetLinkedPortals(bool bOpen);
	// The other doors of this door's name, at most MAX_NAMED_DOORS.
	std::vector<CBaseDoor *> CollectNamedDoors();

	void DoorTouch(CBaseEntity *pOther);
	void DoorGoUp();
	void DoorGoDown();
	void DoorHitTop();
	void DoorHitBottom();
	void MovingSoundThink();

	void InputOpen(inputparams_t &params);
	void InputClose(inputparams_t &params);
	void InputToggle(inputparams_t &params);
	void InputLock(inputparams_t &params);
	void InputUnlock(inputparams_t &params);
	void InputSetSpeed(inputparams_t &params);
	void InputSetToggleState(inputparams_t &params);

	Vector m_vecMoveDir{0.0f, 0.0f, 0.0f};
	locksound_t m_ls;
	unsigned char m_bLockedSentence = 0;
	unsigned char m_bUnlockedSentence = 0;
	bool m_bLocked = false;
	float m_flBlockDamage = 0.0f;
	bool m_bForceClosed = false;
	bool m_bDoorGroup = false;
	string_t m_NoiseMoving = STRING_NONE;
	string_t m_NoiseArrived = STRING_NONE;
	float m_flWaveHeight = 0.0f;
	COutputNoValue m_OnBlockedClosing;
	COutputNoValue m_OnBlockedOpening;
	COutputNoValue m_OnUnblockedClosing;
	COutputNoValue m_OnUnblockedOpening;
	COutputNoValue m_OnFullyClosed;
	COutputNoValue m_OnFullyOpen;
	COutputNoValue m_OnClose;
	COutputNoValue m_OnOpen;
	bool m_bLoopMoveSound = false;

protected:
	// The door's sounds when the level names none: sliding or rotating ones.
	virtual const char *DefaultMoveSound() const;
	virtual const char *DefaultArriveSound() const;
	virtual const char *DefaultLockedSound() const;
	// Starts the move to the open end.
	virtual void MoveToOpen();
	virtual void MoveToClosed();
	// Puts the other door where this one stands, stopped: the blocked door's
	// partner in a group.
	void SnapTo(CBaseDoor *pOther);
	void SetMoveDone(void (CBaseDoor::*pfnMoveDone)());
	void EmitArriveSound();

private:
	bool IsWater() const;
	// A portal's target names this door.
	bool TargetsThisDoor(string_t target) const;
	// Finds the portals that target the door again when portals or its name changed.
	void RefreshLinkedPortals();

	// The "func_areaportal"s that targeted the door when the portal list was at
	// m_nLinkedPortalsGeneration and the door was called m_LinkedPortalsName.
	std::vector<CHandle<CFuncAreaPortalBase>> m_LinkedPortals;
	int m_nLinkedPortalsGeneration = -1;
	string_t m_LinkedPortalsName = STRING_NONE;
	void ReverseAfterBlock();
	// The other door of the group moves as this one did.
	bool SharesMotionWith(CBaseDoor *pOther, const Vector &velocity, const QAngle &angularVelocity);
};
