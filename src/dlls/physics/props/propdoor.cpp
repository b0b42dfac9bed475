/*
 * Runs a model door as a state machine, while the concrete door supplies the motion through
 * StartOpenMotion, StartCloseMotion, StopMotion and ResumeMotion. Uses, inputs and animation
 * events lead to OpenDoor or CloseDoor, which set the state and the move-done function first and
 * start the motion after. When the swing ends, the move-done function settles the state, fires the
 * output and may arm the automatic close. A linked door passes uses to its master, whose OpenDoor
 * and CloseDoor carry the linked doors along. Spawn sets the pose, shadow and sounds; links and
 * area portals wait for Activate.
 */
#include "dlls/physics/props/propdoor.h"

#include "dlls/ai/ai_basenpc.h"
#include "game_shared/sound/soundemittersystem.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/penetration/physicssolvers.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/animation/activityregistry.h"
#include "game_shared/physics/propdata/breakmodelsprecached.h"
#include "game_shared/takedamageinfo.h"
#include "game_shared/animation/sequencequeries.h"
#include "interfaces/ienginesoundserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

namespace
{
// The flags-word bit a dynamic prop carries while it does not animate.
constexpr int PROPDOOR_FL_NOT_ANIMATING = 0x40000;
// AI sound of a player working a door.
constexpr int PROPDOOR_AI_SOUND_PLAYER = 0x4;
constexpr int PROPDOOR_AI_SOUND_VOLUME = 512;
constexpr float PROPDOOR_AI_SOUND_DURATION = 0.5f;
constexpr float PROPDOOR_DEFAULT_SPEED = 100.0f;
// Added to the return delay, so a "returndelay" of 3 closes the door 3.1 seconds after it is fully
// open.
constexpr float PROPDOOR_AUTOCLOSE_SLACK = 0.1f;
constexpr float PROPDOOR_SOLVER_SECONDS = 4.0f;
constexpr int PROPDOOR_ANIM_EVENT_ACTIVATE = 1;
constexpr int PROPDOOR_CRUSH_DAMAGE = 0x1;
constexpr int PROPDOOR_HARDWARE_BODYGROUP = 1;
constexpr const char *PROPDOOR_NULL_SOUND = "DoorSound.Null";

// The sub-block of "door_options" with the name, or null.
KeyValues *PropDoorOptionBlock(KeyValues *pOptions, const char *pszName)
{
	return pOptions ? pOptions->FindKey(pszName) : nullptr;
}

// Fills an empty sound from the block's key.
void PropDoorFillSound(string_t &sound, KeyValues *pBlock, const char *pszKey)
{
	// A sound that already has text is kept, so the order of the calls in CalcDoorSounds is the
	// order of precedence.
	if (HasText(sound) || !pBlock)
		return;
	const char *pszValue = pBlock->GetString(pszKey, "");
	if (*pszValue)
		sound = AllocPooledString(pszValue);
}

// "0" counts as no sound. PropDoorFillSound still sees it as text, so a level override of "0"
// keeps the model's sound out and ends as PROPDOOR_NULL_SOUND.
bool PropDoorSoundIsEmpty(string_t sound)
{
	return !HasText(sound) || !strcmp(STRING(sound), "0");
}
} // namespace

// m_hLinkedDoors has no entry here, so a save holds a link as the slave's m_hMaster. The move-done
// functions are listed so that a saved pointer to one can be restored.
DATADESC_BEGIN(CBasePropDoor)
	DATADESC_KEY(m_flAutoReturnDelay, FIELD_FLOAT, "returndelay"),
	DATADESC_KEY(m_nHardwareType, FIELD_INTEGER, "hardware"),
	DATADESC_MEMBER(m_eDoorState, FIELD_INTEGER),
	DATADESC_EMBEDDED(m_ls),
	DATADESC_KEY(m_ls.sLockedSound, FIELD_SOUNDNAME, "soundlockedoverride"),
	DATADESC_KEY(m_ls.sUnlockedSound, FIELD_SOUNDNAME, "soundunlockedoverride"),
	DATADESC_MEMBER(m_hActivator, FIELD_EHANDLE),
	DATADESC_MEMBER(m_bLocked, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_hBlocker, FIELD_EHANDLE),
	DATADESC_MEMBER(m_bFirstBlocked, FIELD_BOOLEAN),
	DATADESC_KEY(m_bForceClosed, FIELD_BOOLEAN, "forceclosed"),
	DATADESC_KEY(m_SoundMoving, FIELD_SOUNDNAME, "soundmoveoverride"),
	DATADESC_KEY(m_SoundOpen, FIELD_SOUNDNAME, "soundopenoverride"),
	DATADESC_KEY(m_SoundClose, FIELD_SOUNDNAME, "soundcloseoverride"),
	DATADESC_MEMBER(m_hMaster, FIELD_EHANDLE),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Open", InputOpen),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "OpenAwayFrom", InputOpenAwayFrom),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Close", InputClose),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Lock", InputLock),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Unlock", InputUnlock),
	DATADESC_OUTPUT(m_OnBlockedClosing, "OnBlockedClosing"),
	DATADESC_OUTPUT(m_OnBlockedOpening, "OnBlockedOpening"),
	DATADESC_OUTPUT(m_OnUnblockedClosing, "OnUnblockedClosing"),
	DATADESC_OUTPUT(m_OnUnblockedOpening, "OnUnblockedOpening"),
	DATADESC_OUTPUT(m_OnFullyClosed, "OnFullyClosed"),
	DATADESC_OUTPUT(m_OnFullyOpen, "OnFullyOpen"),
	DATADESC_OUTPUT(m_OnClose, "OnClose"),
	DATADESC_OUTPUT(m_OnOpen, "OnOpen"),
	DATADESC_FUNCTION(DoorOpenMoveDone),
	DATADESC_FUNCTION(DoorCloseMoveDone),
	DATADESC_FUNCTION(DoorAutoCloseThink),
DATADESC_END(CBasePropDoor)

void CBasePropDoor::Spawn()
{
	// A door without a model cannot work: it says where it was and goes.
	if (!HasText(GetModelName()))
	{
		const Vector &origin = GetAbsOrigin();
		Warning("prop_door with no model at %.2f %.2f %.2f\n", origin.x, origin.y, origin.z);
		UTIL_Remove(this);
		return;
	}
	BaseClass::Spawn();
	if (IsMarkedForDeletion())
		return;
	DisableDistanceFade();
	Precache();
	// Sets the angles and state before the shadow is made, so the shadow begins in the door's
	// starting pose.
	ApplySpawnPosition();

	if (HasSpawnFlags(kDoorFlagLocked))
		m_bLocked = true;
	SetMoveType(MOVETYPE_PUSH);
	// A door moves only at a finite speed above 0: any other takes the default.
	if (!std::isfinite(m_flSpeed) || m_flSpeed <= 0.0f)
		m_flSpeed = PROPDOOR_DEFAULT_SPEED;
	RemoveFlag(PROPDOOR_FL_NOT_ANIMATING);

	if (GetPhysicsObject())
		DestroyPhysicsObject();
	SetSolid(SOLIDTYPE_PHYSICS);
	CreateDoorShadow();
	// These flags send ray and box traces to TestCollision, which tests the model's own collision
	// shape at its current angles.
	CollisionProp()->AddSolidFlags(SOLIDFLAG_CUSTOM_RAY_TEST | SOLIDFLAG_CUSTOM_BOX_TEST);

	SetBodygroup(PROPDOOR_HARDWARE_BODYGROUP, m_nHardwareType);
	if (m_nHardwareType == 0 && !m_bLocked)
	{
		const Vector &origin = GetAbsOrigin();
		DevWarning("Unlocked prop_door '%s' at (%.0f %.0f %.0f) has no hardware. All openable doors must have "
				   "hardware!\n",
				   GetDebugName(), origin.x, origin.y, origin.z);
	}
	if (!m_bBlockLOSSetByPropData)
		UpdateBlocksLOSFromSize();
	m_hBlocker = nullptr;
	m_bFirstBlocked = false;
	// Must follow CreateDoorShadow, because the skin's surface property is set on the physics
	// object.
	CalcDoorSounds();
}

void CBasePropDoor::CreateDoorShadow()
{
	// The shadow turns with the door; physics never moves it. A shadow that may
	// turn counts as moveable, so the physics step reports the door's swing back
	// and runs its move-done function.
	PhysicsInitShadow(false, true);
}

void CBasePropDoor::Precache()
{
	m_iNumBreakableChunks = PrecacheBreakPieces(STRING(GetModelName()));
	BaseClass::Precache();
	ActivityRegistry_RegisterPrivate("ACT_DOOR_OPEN");
	ActivityRegistry_RegisterPrivate("ACT_DOOR_LOCKED");
}

// Fills the sounds the level left empty, first from the block of the skin or hardware kind, then
// from "defaults". With skin 2 and hardware 1, the open sound comes from "skin2" and the locked
// sound from "hardware1"; a key missing there is taken from "defaults", and a sound found nowhere
// becomes PROPDOOR_NULL_SOUND.
void CBasePropDoor::CalcDoorSounds()
{
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(GetModelIndex()) : nullptr;
	const char *pszText = pModel ? g_pModelInfo->GetModelKeyValueText(pModel) : nullptr;
	string_t surfaceProp = STRING_NONE;
	auto *pTree = new KeyValues("");
	if (pszText && *pszText && pTree->LoadFromBuffer(g_pModelInfo->GetModelName(pModel), pszText))
	{
		KeyValues *pOptions = nullptr;
		for (KeyValues *pBlock = pTree; pBlock && !pOptions; pBlock = pBlock->GetNextKey())
		{
			if (!strcasecmp(pBlock->GetName(), "door_options"))
				pOptions = pBlock;
		}
		char szBlock[32];
		snprintf(szBlock, sizeof(szBlock), "skin%d", m_nSkin);
		KeyValues *pSkin = PropDoorOptionBlock(pOptions, szBlock);
		PropDoorFillSound(m_SoundOpen, pSkin, "open");
		PropDoorFillSound(m_SoundClose, pSkin, "close");
		PropDoorFillSound(m_SoundMoving, pSkin, "move");
		PropDoorFillSound(surfaceProp, pSkin, "surfaceprop");
		snprintf(szBlock, sizeof(szBlock), "hardware%d", m_nHardwareType);
		KeyValues *pHardware = PropDoorOptionBlock(pOptions, szBlock);
		PropDoorFillSound(m_ls.sLockedSound, pHardware, "locked");
		PropDoorFillSound(m_ls.sUnlockedSound, pHardware, "unlocked");
		KeyValues *pDefaults = PropDoorOptionBlock(pOptions, "defaults");
		PropDoorFillSound(m_SoundOpen, pDefaults, "open");
		PropDoorFillSound(m_SoundClose, pDefaults, "close");
		PropDoorFillSound(m_SoundMoving, pDefaults, "move");
		PropDoorFillSound(m_ls.sLockedSound, pDefaults, "locked");
		PropDoorFillSound(m_ls.sUnlockedSound, pDefaults, "unlocked");
	}
	pTree->Destroy();

	if (HasText(surfaceProp) && GetPhysicsObject() && g_pPhysicsSurfaceProps)
		GetPhysicsObject()->SetMaterialIndex(g_pPhysicsSurfaceProps->GetSurfaceIndex(STRING(surfaceProp)));

	// Runs even when the model has no key text, so the five sounds leave here with a name that can
	// be played or stopped.
	for (string_t *pSound : {&m_SoundMoving, &m_SoundOpen, &m_SoundClose, &m_ls.sLockedSound, &m_ls.sUnlockedSound})
	{
		if (PropDoorSoundIsEmpty(*pSound))
			*pSound = AllocPooledString(PROPDOOR_NULL_SOUND);
		PrecacheScriptSound(STRING(*pSound));
	}
}

const char *CBasePropDoor::GetDoorSound(int which) const
{
	switch (which)
	{
	case DOOR_SOUND_MOVING:
		return STRING(m_SoundMoving);
	case DOOR_SOUND_OPEN:
		return STRING(m_SoundOpen);
	case DOOR_SOUND_CLOSE:
		return STRING(m_SoundClose);
	case DOOR_SOUND_LOCKED:
		return STRING(m_ls.sLockedSound);
	default:
		return STRING(m_ls.sUnlockedSound);
	}
}

void CBasePropDoor::PlayDoorSound(string_t sound)
{
	if (!HasSpawnFlags(kDoorFlagSilent))
		EmitSound(STRING(sound));
}

// StopSound works by channel and wave, so the script entry is looked up first; a sound without one
// is left alone.
void CBasePropDoor::StopDoorSound(string_t sound)
{
	if (!g_pEngineSound || HasSpawnFlags(kDoorFlagSilent))
		return;
	SoundScriptParameters_t script;
	if (GetParametersForSound(STRING(sound), script))
		g_pEngineSound->StopSound(entindex(), script.m_nChannel, script.m_szWave);
}

void CBasePropDoor::Activate()
{
	// The prop's own activation would give the health warning a second time.
	CBaseAnimating::Activate();
	if (m_takedamage == DAMAGEMODE_IMMUNE && GetHealth() > 0)
		Warning("%s has a health specified in model '%s'. Use prop_physics or prop_dynamic instead.\n",
				GetDebugName(), STRING(GetModelName()));
	// Portals and doors of the same name may spawn after this door, so both steps wait until
	// activation. An ajar door counts as open for its portals.
	UpdateAreaPortals(!IsDoorClosed());
	LinkDoorsByName();
}

// The first door of a name to activate takes the others. With A, B and C, A links B and C; when B
// activates it passes over A, which has linked doors, and C, whose master is A.
void CBasePropDoor::LinkDoorsByName()
{
	if (!HasText(GetEntityName()))
		return;
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, STRING(GetEntityName())); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, STRING(GetEntityName())))
	{
		auto *pDoor = dynamic_cast<CBasePropDoor *>(pEntity);
		// A door another master already leads stays with it (a restored slave keeps its master).
		CBaseEntity *pItsMaster = pDoor ? pDoor->m_hMaster.Get() : nullptr;
		if (!pDoor || pDoor == this || !pDoor->m_hLinkedDoors.empty() || (pItsMaster && pItsMaster != this))
			continue;
		m_hLinkedDoors.emplace_back(pDoor);
		pDoor->m_hMaster = this;
		pDoor->SetOwnerEntity(this);
	}
}

CBasePropDoor *CBasePropDoor::GetMaster() const
{
	// Doors lead one deep: a master that has a master of its own (only a
	// damaged save gives one, and with it a ring) leads nothing.
	auto *pMaster = dynamic_cast<CBasePropDoor *>(m_hMaster.Get());
	return pMaster && pMaster != this && !pMaster->m_hMaster.Get() ? pMaster : nullptr;
}

CBasePropDoor *CBasePropDoor::GetLinkedDoor(int index) const
{
	if (index < 0 || index >= LinkedDoorCount())
		return nullptr;
	return dynamic_cast<CBasePropDoor *>(m_hLinkedDoors[index].Get());
}

void CBasePropDoor::UpdateAreaPortals(bool isOpen)
{
	if (!HasText(GetEntityName()))
		return;
	for (CBaseEntity *pPortal = gEntList.FindEntityByClassname(nullptr, "func_areaportal"); pPortal;
		 pPortal = gEntList.FindEntityByClassname(pPortal, "func_areaportal"))
	{
		if (pPortal->HasTarget(GetEntityName()))
			pPortal->Use(this, this, isOpen ? USEMODE_SWITCH_ON : USEMODE_SWITCH_OFF, 0.0f);
	}
}

int CBasePropDoor::ObjectCaps()
{
	int caps = BaseClass::ObjectCaps();
	// The flag withholds the use capability and is not tested in Use, so NPCOpenDoor still works
	// on such a door.
	if (!HasSpawnFlags(kDoorFlagIgnoreUse))
		caps |= FCAP_USE_ON_PRESS;
	return caps;
}

int CBasePropDoor::PlayDoorSequence(const char *pszActivity)
{
	const int activity = ActivityForName(pszActivity);
	const int sequence = activity >= 0 ? SelectSequenceForActivity(static_cast<Activity>(activity)) : -1;
	if (sequence >= 0)
		PlaySequence(sequence);
	return sequence;
}

// A slave hands the use to its master, whose state and lock then decide for the group. A closed,
// unlocked door opens at once, or later when its handle animation reaches the activate event.
void CBasePropDoor::Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value)
{
	if (CBasePropDoor *pMaster = GetMaster())
	{
		pMaster->Use(pActivator, pCaller, useType, value);
		return;
	}
	// OpenDoor, the swing tests and IsNPCOpening read this during the swing; the move-done
	// functions clear it.
	m_hActivator = pActivator;

	// A door that is shutting on something opens away from the blocker, not from the user.
	if (m_hBlocker.Get() && IsDoorClosing())
	{
		OpenDoor(m_hBlocker.Get());
		return;
	}
	if (IsDoorClosed() || (IsDoorOpen() && HasSpawnFlags(kDoorFlagUseCloses)))
	{
		// Tested for an open door too, so a locked open door is not closed by use.
		if (m_bLocked)
		{
			PlayDoorSequence("ACT_DOOR_LOCKED");
			PlayLockSounds(this, &m_ls, true, false);
			return;
		}
		PlayLockSounds(this, &m_ls, false, false);
		// A handle animation with the activate event opens the door when it gets there.
		const int sequence = PlayDoorSequence("ACT_DOOR_OPEN");
		if (sequence < 0 || !SequenceHasEvent(GetStudioHeader(), sequence, PROPDOOR_ANIM_EVENT_ACTIVATE))
			DoorActivate();
		return;
	}
	// A use in mid-swing reverses the door. An open door without kDoorFlagUseCloses matches
	// neither branch and stays as it is.
	if (IsDoorOpening())
		CloseDoor();
	else if (IsDoorClosing() || IsDoorAjar())
		OpenDoor(m_hActivator.Get());
}

void CBasePropDoor::DoorActivate()
{
	// With an open door and a blocked swing space, OpenDoor is called but returns at once, so the
	// door stays open.
	if (IsDoorOpen() && IsSwingSpaceClear(true))
		CloseDoor();
	else
		OpenDoor(m_hActivator.Get());
}

void CBasePropDoor::OnAnimationEvent(AnimationEventRecord *pEvent)
{
	if (pEvent && pEvent->m_nEvent == PROPDOOR_ANIM_EVENT_ACTIVATE)
	{
		DoorActivate();
		return;
	}
	BaseClass::OnAnimationEvent(pEvent);
}

bool CBasePropDoor::NPCOpenDoor(CAI_BaseNPC *pNPC)
{
	if (IsDoorClosed())
		Use(pNPC, pNPC, USEMODE_SWITCH_ON, 0.0f);
	return true;
}

bool CBasePropDoor::IsNPCOpening(const CAI_BaseNPC *pNPC) const
{
	return pNPC && IsDoorOpening() && m_hActivator.Get() == pNPC;
}

void CBasePropDoor::SetDoorMoveDone(void (CBasePropDoor::*pfnMoveDone)())
{
	m_pfnMoveDone = static_cast<BASEPTR>(pfnMoveDone);
}

// Does not test the lock, which is up to the caller. Closed, ajar and closing doors pass the check
// below, while a repeated call does nothing.
void CBasePropDoor::OpenDoor(CBaseEntity *pOpenAwayFrom)
{
	if (IsDoorOpen() || IsDoorOpening())
		return;
	// Portals open before the door moves and shut in DoorCloseMoveDone, so the view through a
	// partly open door is there for the whole swing.
	UpdateAreaPortals(true);
	PlayDoorSound(m_SoundMoving);
	CBaseEntity *pActivator = m_hActivator.Get();
	if (pActivator && pActivator->IsPlayer() && !HasSpawnFlags(kDoorFlagSilentToNpcs))
		CSoundEnt::InsertSound(PROPDOOR_AI_SOUND_PLAYER, GetAbsOrigin(), PROPDOOR_AI_SOUND_VOLUME,
							   PROPDOOR_AI_SOUND_DURATION, pActivator);
	// State and move-done function come before the motion: a door already at its goal can finish
	// inside StartOpenMotion, and setting them afterwards would undo the open state.
	m_eDoorState = PROPDOOR_OPENING;
	SetDoorMoveDone(&CBasePropDoor::DoorOpenMoveDone);
	StartOpenMotion(pOpenAwayFrom);
	m_OnOpen.FireOutput(this, this);

	for (int i = 0; i < LinkedDoorCount(); ++i)
	{
		if (CBasePropDoor *pLinked = GetLinkedDoor(i))
		{
			// Linked doors get the activator as well, so their AI sound, swing test and
			// IsNPCOpening refer to the same user.
			pLinked->m_hActivator = m_hActivator;
			pLinked->OpenDoor(pOpenAwayFrom);
		}
	}
}

void CBasePropDoor::CloseDoor()
{
	if (IsDoorClosed() || IsDoorClosing())
		return;
	PlayDoorSound(m_SoundMoving);
	CBaseEntity *pActivator = m_hActivator.Get();
	if (pActivator && pActivator->IsPlayer())
		CSoundEnt::InsertSound(PROPDOOR_AI_SOUND_PLAYER, GetAbsOrigin(), PROPDOOR_AI_SOUND_VOLUME,
							   PROPDOOR_AI_SOUND_DURATION, pActivator);
	m_eDoorState = PROPDOOR_CLOSING;
	SetDoorMoveDone(&CBasePropDoor::DoorCloseMoveDone);
	StartCloseMotion();
	m_OnClose.FireOutput(this, this);

	for (int i = 0; i < LinkedDoorCount(); ++i)
	{
		if (CBasePropDoor *pLinked = GetLinkedDoor(i))
			pLinked->CloseDoor();
	}
}

void CBasePropDoor::DoorOpenMoveDone()
{
	m_hBlocker = nullptr;
	m_bFirstBlocked = false;
	PlayDoorSound(m_SoundOpen);
	m_eDoorState = PROPDOOR_OPEN;
	// A delay of -1 leaves the door open. Otherwise the move-done timer is used again, now as a
	// wait with the door standing still.
	if (m_flAutoReturnDelay != -1.0f)
	{
		SetDoorMoveDone(&CBasePropDoor::DoorAutoCloseThink);
		SetMoveDoneTime(m_flAutoReturnDelay + PROPDOOR_AUTOCLOSE_SLACK);
	}
	if (CAI_BaseNPC *pNPC = ToAINPC(m_hActivator.Get()))
		pNPC->OnDoorFullyOpen(this);
	m_OnFullyOpen.FireOutput(this, this);
	OnReachedOpen();
	// Cleared last because the notice to the NPC above still needs it.
	m_hActivator = nullptr;
}

void CBasePropDoor::DoorCloseMoveDone()
{
	m_hBlocker = nullptr;
	m_bFirstBlocked = false;
	StopDoorSound(m_SoundMoving);
	PlayDoorSound(m_SoundClose);
	m_eDoorState = PROPDOOR_CLOSED;
	m_OnFullyClosed.FireOutput(m_hActivator.Get(), this);
	UpdateAreaPortals(false);
	OnReachedClosed();
	m_hActivator = nullptr;
}

void CBasePropDoor::DoorAutoCloseThink()
{
	if (IsSwingSpaceClear(true))
	{
		CloseDoor();
		return;
	}
	// Something is in the way. The move-done function is still this one, so setting the time again
	// is enough to retry after the same wait.
	SetMoveDoneTime(m_flAutoReturnDelay + PROPDOOR_AUTOCLOSE_SLACK);
}

void CBasePropDoor::InputOpen(inputparams_t &)
{
	if (m_bLocked || IsDoorOpen() || IsDoorOpening())
		return;
	PlayLockSounds(this, &m_ls, false, false);
	OpenDoor(nullptr);
}

void CBasePropDoor::InputOpenAwayFrom(inputparams_t &params)
{
	if (m_bLocked || IsDoorOpen() || IsDoorOpening())
		return;
	CBaseEntity *pOpenAwayFrom =
		gEntList.FindEntityByName(nullptr, params.value.String(), params.pActivator, params.pCaller);
	PlayLockSounds(this, &m_ls, false, false);
	OpenDoor(pOpenAwayFrom);
}

void CBasePropDoor::InputClose(inputparams_t &)
{
	// The lock is not tested here: it keeps a door from opening by input, not from closing.
	if (!IsDoorClosed())
		CloseDoor();
}

void CBasePropDoor::InputToggle(inputparams_t &)
{
	// A door in motion or ajar matches neither case and ignores the toggle.
	if (IsDoorClosed() && !m_bLocked)
		OpenDoor(nullptr);
	else if (IsDoorOpen())
		CloseDoor();
}

void CBasePropDoor::InputLock(inputparams_t &)
{
	m_bLocked = true;
}

void CBasePropDoor::InputUnlock(inputparams_t &)
{
	if (m_nHardwareType == 0)
	{
		const Vector &origin = GetAbsOrigin();
		DevWarning("Unlocking prop_door '%s' at (%.0f %.0f %.0f) with no hardware. All openable doors must have "
				   "hardware!\n",
				   GetDebugName(), origin.x, origin.y, origin.z);
	}
	m_bLocked = false;
}

void CBasePropDoor::StartBlocked(CBaseEntity *pOther)
{
	// Marks the door that met the blocker itself: OnStartBlocked stops doors without the mark, and
	// EndBlocked resumes doors without it.
	m_bFirstBlocked = true;
	if (CBasePropDoor *pMaster = GetMaster())
	{
		for (int i = 0; i < pMaster->LinkedDoorCount(); ++i)
		{
			if (CBasePropDoor *pLinked = pMaster->GetLinkedDoor(i))
				pLinked->OnStartBlocked(pOther);
		}
		pMaster->OnStartBlocked(pOther);
		return;
	}
	OnStartBlocked(pOther);
}

void CBasePropDoor::OnStartBlocked(CBaseEntity *pOther)
{
	if (!m_bFirstBlocked)
		StopMotion();
	m_hBlocker = pOther;
	// Without a blocking entity the mark is dropped, so EndBlocked will resume this door as well.
	if (!m_hBlocker.Get())
		m_bFirstBlocked = false;
	StopDoorSound(m_SoundMoving);
	const bool blockerIsNPC = pOther && pOther->IsNPC();
	// The two cases must stay one else-if chain: OpenDoor changes the state to opening, and a
	// separate second test would send the door straight back.
	if (IsDoorClosing())
	{
		if (blockerIsNPC)
			OpenDoor(pOther);
		m_OnBlockedClosing.FireOutput(pOther, this);
	}
	else if (IsDoorOpening())
	{
		if (blockerIsNPC)
			CloseDoor();
		m_OnBlockedOpening.FireOutput(pOther, this);
	}
}

void CBasePropDoor::Blocked(CBaseEntity *pOther)
{
	if (!m_bForceClosed || !pOther || pOther->GetMoveType() != MOVETYPE_QPHYSICS)
		return;
	// A blocker that damage cannot destroy gets a solver instead, which lets the two pass through
	// each other for PROPDOOR_SOLVER_SECONDS.
	if (pOther->m_takedamage == DAMAGEMODE_IMMUNE || pOther->m_takedamage == DAMAGEMODE_EVENTS_ONLY)
	{
		EntityPhysics_CreateSolver(this, pOther, PROPDOOR_SOLVER_SECONDS);
		return;
	}
	pOther->TakeDamage(CTakeDamageInfo(this, this, static_cast<float>(pOther->GetHealth()), PROPDOOR_CRUSH_DAMAGE));
}

void CBasePropDoor::EndBlocked()
{
	if (CBasePropDoor *pMaster = GetMaster())
	{
		pMaster->EndBlocked();
		return;
	}
	for (int i = 0; i < LinkedDoorCount(); ++i)
	{
		CBasePropDoor *pLinked = GetLinkedDoor(i);
		if (pLinked && !pLinked->m_bFirstBlocked)
			pLinked->ResumeMotion();
	}
	PlayDoorSound(m_SoundMoving);
	if (IsDoorClosing())
		m_OnUnblockedClosing.FireOutput(this, this);
	else
		m_OnUnblockedOpening.FireOutput(this, this);
	if (!m_bFirstBlocked)
		ResumeMotion();
}

bool CBasePropDoor::TestCollision(const raydesc_t &ray, unsigned int, traceresult_t &trace)
{
	IPhysicsObject *pObject = GetPhysicsObject();
	if (!pObject || !HasText(GetModelName()))
		return false;
	const CPhysCollide *pModel = pObject->GetCollide();
	if (!pModel || !physcollision)
		return false;
	traceresult_t hit;
	physcollision->TraceBox(ray, pModel, GetAbsOrigin(), GetAbsAngles(), hit);
	// A start inside the shape can leave the fraction at 1, so the solid flags are tested as well
	// before this counts as a miss.
	if (hit.m_flFraction >= 1.0f && !hit.m_bAllSolid && !hit.m_bStartSolid)
		return false;
	// Copied on a hit alone, so a miss leaves the caller's trace untouched. The surface is set
	// after the copy, which would overwrite it.
	trace = hit;
	trace.m_nSurfaceProps = static_cast<short>(pObject->GetMaterialIndex());
	return true;
}
