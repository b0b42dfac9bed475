/*
 * Moves a brush between two ends with a toggle state and a move-done callback. Use, touch and the
 * inputs lead to DoorGoUp or DoorGoDown, which set the state and the callback and start the move;
 * DoorHitTop or DoorHitBottom then run on arrival, fire the outputs and prepare the next move.
 * Spawn must have worked out the two ends before anything moves, and Activate compares the door
 * with others of its name, so those must have spawned too. Area portals open before the door
 * leaves its closed end and shut only once it is back. Water runs through the same code and
 * differs mainly in its physics and its silence.
 */
#include "dlls/world/doors/basedoor.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/masters.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/world/areaportalbase.h"
#include "dlls/world/brushwater.h"
#include "game_shared/collision/collisiongroups.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/vectormath.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "qstdlib/strtools.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>

extern SendPropTable DT_BaseEntity;

namespace
{
constexpr float DEFAULT_DOOR_SPEED = 100.0f;
// The water's surface sits this far below the top of its brush.

// The sentence groups a door speaks when tried locked (1-9) or once unlocked (1-8).
const char *const LOCKED_SENTENCE_GROUPS[] = {nullptr, "NA", "ND", "NF", "NFIRE", "NCHEM", "NRAD", "NCON", "NH", "NG"};
const char *const UNLOCKED_SENTENCE_GROUPS[] = {nullptr, "EA", "ED", "EF", "EFIRE", "ECHEM", "ERAD", "ECON", "EH"};

// Choice 0 and choices past the end of the table give no sentence. Choice 9 is "NG" in the locked
// table, but gives nothing in the unlocked one, whose last index is 8.
string_t SentenceGroup(const char *const *groups, size_t count, unsigned char choice)
{
	return choice < count && groups[choice] ? AllocPooledString(groups[choice]) : STRING_NONE;
}

// An empty sound name, or the level's "0", takes the default.
void DefaultSound(string_t &sound, const char *pszDefault)
{
	if (!HasText(sound) || strcmp(STRING(sound), "0") == 0)
		sound = AllocPooledString(pszDefault);
}
} // namespace

ENTITY_FACTORY(func_door, CBaseDoor);
ENTITY_FACTORY(func_water, CBaseDoor);

// Methods stored in the touch, think or move-done pointers have to be listed here, or a saved game
// could not restore the pointer. The two sentence numbers have no key in the table because
// KeyValue parses them.
DATADESC_BEGIN(CBaseDoor)
	DATADESC_KEY(m_vecMoveDir, FIELD_VECTOR, "movedir"),
	DATADESC_KEY(m_ls.sLockedSound, FIELD_SOUNDNAME, "locked_sound"),
	DATADESC_KEY(m_ls.sUnlockedSound, FIELD_SOUNDNAME, "unlocked_sound"),
	DATADESC_MEMBER(m_bLockedSentence, FIELD_CHARACTER),
	DATADESC_MEMBER(m_bUnlockedSentence, FIELD_CHARACTER),
	DATADESC_MEMBER(m_bLocked, FIELD_BOOLEAN),
	DATADESC_KEY(m_flBlockDamage, FIELD_FLOAT, "dmg"),
	DATADESC_KEY(m_bForceClosed, FIELD_BOOLEAN, "forceclosed"),
	DATADESC_MEMBER(m_bDoorGroup, FIELD_BOOLEAN),
	DATADESC_KEY(m_NoiseMoving, FIELD_SOUNDNAME, "noise1"),
	DATADESC_KEY(m_NoiseArrived, FIELD_SOUNDNAME, "noise2"),
	DATADESC_KEY(m_flWaveHeight, FIELD_FLOAT, "WaveHeight"),
	DATADESC_OUTPUT(m_OnBlockedClosing, "OnBlockedClosing"),
	DATADESC_OUTPUT(m_OnBlockedOpening, "OnBlockedOpening"),
	DATADESC_OUTPUT(m_OnUnblockedClosing, "OnUnblockedClosing"),
	DATADESC_OUTPUT(m_OnUnblockedOpening, "OnUnblockedOpening"),
	DATADESC_OUTPUT(m_OnFullyClosed, "OnFullyClosed"),
	DATADESC_OUTPUT(m_OnFullyOpen, "OnFullyOpen"),
	DATADESC_OUTPUT(m_OnClose, "OnClose"),
	DATADESC_OUTPUT(m_OnOpen, "OnOpen"),
	DATADESC_KEY(m_bLoopMoveSound, FIELD_BOOLEAN, "loopmovesound"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Open", InputOpen),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Close", InputClose),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Lock", InputLock),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Unlock", InputUnlock),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetSpeed", InputSetSpeed),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "SetToggleState", InputSetToggleState),
	DATADESC_CONTACT(DoorTouch),
	DATADESC_FUNCTION(DoorGoUp),
	DATADESC_FUNCTION(DoorGoDown),
	DATADESC_FUNCTION(DoorHitTop),
	DATADESC_FUNCTION(DoorHitBottom),
	DATADESC_FUNCTION(MovingSoundThink),
DATADESC_END(CBaseDoor)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

// The wave height rounds up: its lowest step lies 8/256 above 0.
SEND_TABLE_BEGIN(DT_BaseDoor)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropFloat("m_flWaveHeight", offsetof(CBaseDoor, m_flWaveHeight), sizeof(float), 8, SENDFLAG_ROUNDUP,
					  0.0f, 8.0f),
SEND_TABLE_END(DT_BaseDoor);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CBaseDoor, DT_BaseDoor)

bool CBaseDoor::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// The number is cut to one byte: text that is no number gives 0, meaning no sentence, and 256
	// wraps to 0 as well.
	if (Q_stricmp(pszKeyName, "locked_sentence") == 0)
		m_bLockedSentence = static_cast<unsigned char>(std::atoi(pszValue));
	else if (Q_stricmp(pszKeyName, "unlocked_sentence") == 0)
		m_bUnlockedSentence = static_cast<unsigned char>(std::atoi(pszValue));
	else
		return BaseClass::KeyValue(pszKeyName, pszValue);
	return true;
}

const char *CBaseDoor::DefaultMoveSound() const
{
	return "DoorSound.DefaultMove";
}

const char *CBaseDoor::DefaultArriveSound() const
{
	return "DoorSound.DefaultArrive";
}

const char *CBaseDoor::DefaultLockedSound() const
{
	return "DoorSound.DefaultLocked";
}

void CBaseDoor::Precache()
{
	// The defaults are filled in first, so the loop below precaches the names that will really be
	// played.
	DefaultSound(m_NoiseMoving, DefaultMoveSound());
	DefaultSound(m_NoiseArrived, DefaultArriveSound());
	DefaultSound(m_ls.sLockedSound, DefaultLockedSound());
	DefaultSound(m_ls.sUnlockedSound, "DoorSound.Null");
	for (string_t sound : {m_NoiseMoving, m_NoiseArrived, m_ls.sLockedSound, m_ls.sUnlockedSound})
		PrecacheScriptSound(STRING(sound));
	m_ls.sLockedSentence = SentenceGroup(LOCKED_SENTENCE_GROUPS, std::size(LOCKED_SENTENCE_GROUPS), m_bLockedSentence);
	m_ls.sUnlockedSentence =
		SentenceGroup(UNLOCKED_SENTENCE_GROUPS, std::size(UNLOCKED_SENTENCE_GROUPS), m_bUnlockedSentence);
}

bool CBaseDoor::IsWater() const
{
	return ClassMatches("func_water");
}

// The order matters: the move direction and the model's bounds must be known before the travel,
// and the solid flags are set before the physics shadow is made.
void CBaseDoor::Spawn()
{
	Precache();
	CBaseEntity *pParent = GetMoveParent();
	CBaseEntity *pRoot = pParent ? GetRootMoveParent() : nullptr;
	// A door whose topmost parent is a brush solid takes that solid type too; other doors use the
	// physics type.
	SetSolid(pRoot && pRoot->CollisionProp()->GetSolid() == SOLIDTYPE_BRUSH ? SOLIDTYPE_BRUSH : SOLIDTYPE_PHYSICS);

	// The level gives "movedir" as angles, and the same field is overwritten with the unit
	// direction: (0, 90, 0) becomes about (0, 1, 0). Running this twice on one door would read a
	// direction as angles.
	const QAngle moveAngles(m_vecMoveDir.x, m_vecMoveDir.y, m_vecMoveDir.z);
	AnglesToForward(moveAngles, m_vecMoveDir);
	SetModel(STRING(GetModelName()));

	m_vecPosition1 = GetLocalOrigin();
	// The travel is the brush's size along the direction, less 2 units on each axis and the lip. A
	// brush 66 wide moving along x with a lip of 8 travels 66 - 2 - 8 = 56. A lip larger than the
	// size makes the travel negative, and the door moves the other way.
	const float travel = DotProductAbs(m_vecMoveDir, CollisionProp()->OBBSize() - Vector(2, 2, 2)) - m_flLip;
	m_vecPosition2 = m_vecPosition1 + m_vecMoveDir * travel;
	// The top state stands for m_vecPosition2, so a sliding door that starts open is placed there.
	// A rotating door is left at the bottom state here, and SetLinkedPortals inverts its portals
	// instead.
	if (!IsRotary() && HasSpawnFlags(kDoorFlagStartOpen))
	{
		UTIL_SetOrigin(this, m_vecPosition2);
		m_toggle_state = TOGGLE_AT_TOP;
	}
	else
		m_toggle_state = TOGGLE_AT_BOTTOM;

	if (HasSpawnFlags(kDoorFlagLocked))
		m_bLocked = true;
	SetMoveType(MOVETYPE_PUSH);
	if (m_flSpeed == 0.0f)
		m_flSpeed = DEFAULT_DOOR_SPEED;
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CBaseDoor::DoorTouch);

	if (!IsWater())
	{
		if (HasSpawnFlags(kDoorFlagPassable))
			CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
		if (HasSpawnFlags(kDoorFlagOwnCollisionGroup))
			SetCollisionGroup(COLGROUP_DOOR);
	}
	CreatePhysics();
}

bool CBaseDoor::CreatePhysics()
{
	if (!IsWater())
	{
		PhysicsInitShadow(false, false);
		return true;
	}
	// Water is a volume with contents rather than something to bump into, and its shadow object is
	// passed on to the controller that handles floating bodies.
	CollisionProp()->AddSolidFlags(SOLIDFLAG_VOLUME_CONTENTS);
	if (!HasSpawnFlags(kDoorFlagSilent))
	{
		// The flag is added at run time, so the change has to be reported to the network.
		AddSpawnFlags(kDoorFlagSilent);
		NetworkStateChanged();
	}
	CreateBrushWaterController(this, PhysicsInitShadow(false, false));
	return true;
}

bool CBaseDoor::ShouldSavePhysics()
{
	return !IsWater();
}

int CBaseDoor::ObjectCaps()
{
	int caps = BaseClass::ObjectCaps();
	if (HasSpawnFlags(kDoorFlagPlayerUse))
		caps |= FCAP_USE_ON_PRESS | FCAP_USE_NEARBY;
	return caps;
}

void CBaseDoor::Activate()
{
	BaseClass::Activate();
	// The door counts as grouped until one of its name with the same move direction is found
	// standing elsewhere. Doors with another direction do not clear the flag, as SharesMotionWith
	// tests the direction again for each pair.
	m_bDoorGroup = true;
	for (CBaseDoor *pOther : CollectNamedDoors())
	{
		if (pOther->m_vecMoveDir != m_vecMoveDir)
			continue;
		const bool bApart = pOther->IsRotary() ? pOther->GetLocalAngles() != GetLocalAngles()
											   : pOther->GetLocalOrigin() != GetLocalOrigin();
		if (bApart)
			m_bDoorGroup = false;
	}
	// Brings the portals in line with a door at rest; one that is in motion leaves them alone
	// until it arrives or turns.
	if (m_toggle_state == TOGGLE_AT_TOP)
		SetLinkedPortals(true);
	else if (m_toggle_state == TOGGLE_AT_BOTTOM)
		SetLinkedPortals(false);
}

// The door itself is left out, so Blocked does not reverse it a second time. A door without a name
// has no partners. The pointers are plain ones, meant for use at once and not for keeping.
std::vector<CBaseDoor *> CBaseDoor::CollectNamedDoors()
{
	std::vector<CBaseDoor *> doors;
	if (!HasText(GetEntityName()))
		return doors;
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, STRING(GetEntityName())); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, STRING(GetEntityName())))
	{
		if (pEntity == this)
			continue;
		if (auto *pDoor = dynamic_cast<CBaseDoor *>(pEntity))
		{
			doors.push_back(pDoor);
			if (static_cast<int>(doors.size()) == MAX_NAMED_DOORS)
				break;
		}
	}
	return doors;
}

void CBaseDoor::SetLinkedPortals(bool bOpen)
{
	if (!HasText(GetEntityName()))
		return;
	RefreshLinkedPortals();
	// A rotating door that starts open has its portals inverted: bOpen true, its turned end,
	// switches them off, and false switches them on.
	const bool bState = (IsRotary() && HasSpawnFlags(kDoorFlagStartOpen)) ? !bOpen : bOpen;
	for (const CHandle<CFuncAreaPortalBase> &hPortal : m_LinkedPortals)
	{
		if (CFuncAreaPortalBase *pPortal = hPortal.Get())
			pPortal->Use(this, this, bState ? USEMODE_SWITCH_ON : USEMODE_SWITCH_OFF, 0.0f);
	}
}

void CBaseDoor::RefreshLinkedPortals()
{
	// The list is rebuilt only when the portal list's generation or the door's name has changed.
	// The first call always builds it, since callers come with a non-empty name and the stored one
	// starts empty.
	if (m_nLinkedPortalsGeneration == AreaPortalListGeneration() && m_LinkedPortalsName == GetEntityName())
		return;
	m_LinkedPortals.clear();
	// Pooled texts equal but for case share one copy: a class name or target is
	// compared by its copy, and only a wildcard target needs the full match.
	const string_t doorwayClass = FindPooledString("func_areaportal");
	for (CFuncAreaPortalBase *pPortal : AreaPortalList())
	{
		if (pPortal->m_iClassname == doorwayClass && HasText(pPortal->m_target) && TargetsThisDoor(pPortal->m_target))
			m_LinkedPortals.emplace_back(pPortal);
	}
	m_nLinkedPortalsGeneration = AreaPortalListGeneration();
	m_LinkedPortalsName = GetEntityName();
}

bool CBaseDoor::TargetsThisDoor(string_t target) const
{
	// Equal pooled strings settle plain names cheaply; a target such as "gate*", or one that
	// starts with "!", goes on to NameMatches.
	if (target == GetEntityName())
		return true;
	const char *pszTarget = STRING(target);
	return (pszTarget[0] == '!' || strchr(pszTarget, '*')) && NameMatches(pszTarget);
}

void CBaseDoor::SetMoveDone(void (CBaseDoor::*pfnMoveDone)())
{
	// The pointer is stored as a base class method, which holds because it is called on this same
	// door.
	m_pfnMoveDone = static_cast<BASEPTR>(pfnMoveDone);
}

void CBaseDoor::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	// Stored before any test because TryOpen asks the master about this activator.
	m_hActivator = pActivator;
	// Without the player-use flag a player only hears the locked sound, even at an unlocked door.
	// Other entities, such as a button, pass this test.
	if (pActivator && pActivator->IsPlayer() && !HasSpawnFlags(kDoorFlagPlayerUse))
	{
		PlayLockSounds(this, &m_ls, true, false);
		return;
	}
	// Only a door at rest reacts: a closed one, or an open one that does not return by itself. A
	// use during a move is ignored.
	const bool bMayAct = m_toggle_state == TOGGLE_AT_BOTTOM ||
						 (m_toggle_state == TOGGLE_AT_TOP && HasSpawnFlags(kDoorFlagNoAutoReturn));
	if (!bMayAct)
		return;
	if (m_bLocked)
		PlayLockSounds(this, &m_ls, true, false);
	else
		TryOpen();
}

void CBaseDoor::DoorTouch(CBaseEntity *pOther)
{
	if (!pOther || !pOther->IsPlayer() || !HasSpawnFlags(kDoorFlagPlayerTouch))
		return;
	// This only plays the sound. The refusal itself comes from TryOpen, which asks the master
	// again.
	if (HasText(m_sMaster) && !UTIL_IsMasterTriggered(m_sMaster, pOther))
		PlayLockSounds(this, &m_ls, true, false);
	if (m_bLocked)
	{
		PlayLockSounds(this, &m_ls, true, false);
		return;
	}
	m_hActivator = pOther;
	// Touch is switched off once the door moves, so lasting contact does not start it over.
	// DoorHitBottom switches it on again, as does DoorHitTop for a toggle door.
	if (TryOpen())
		m_pfnTouch = nullptr;
}

bool CBaseDoor::TryOpen()
{
	if (!UTIL_IsMasterTriggered(m_sMaster, m_hActivator.Get()))
		return false;
	if (HasSpawnFlags(kDoorFlagNoAutoReturn) && m_toggle_state == TOGGLE_AT_TOP)
	{
		DoorGoDown();
		return true;
	}
	// The unlocked sound belongs to opening only; the closing branch above returns before it.
	PlayLockSounds(this, &m_ls, false, false);
	DoorGoUp();
	return true;
}

void CBaseDoor::MoveToOpen()
{
	MoveToPosition(m_vecPosition2, m_flSpeed);
}

void CBaseDoor::MoveToClosed()
{
	MoveToPosition(m_vecPosition1, m_flSpeed);
}

void CBaseDoor::DoorGoUp()
{
	// The portals open before the brush moves, so the area behind is already drawn when the first
	// gap appears.
	SetLinkedPortals(true);
	// Read before the state changes: a door that reverses in mid-move keeps its running sound
	// instead of starting it again.
	const bool bMoving = m_toggle_state == TOGGLE_MOVING_UP || m_toggle_state == TOGGLE_MOVING_DOWN;
	if (!HasSpawnFlags(kDoorFlagSilent) && !bMoving)
		BeginMoveSound();
	// State and callback are in place before the move starts, so a move that ends at once still
	// finds the right ones.
	m_toggle_state = TOGGLE_MOVING_UP;
	SetMoveDone(&CBaseDoor::DoorHitTop);
	MoveToOpen();
	m_OnOpen.FireOutput(this, this);
}

void CBaseDoor::DoorGoDown()
{
	// The portals are not touched here: the gap stays visible until DoorHitBottom shuts them.
	const bool bMoving = m_toggle_state == TOGGLE_MOVING_UP || m_toggle_state == TOGGLE_MOVING_DOWN;
	if (!HasSpawnFlags(kDoorFlagSilent) && !bMoving)
		BeginMoveSound();
	m_toggle_state = TOGGLE_MOVING_DOWN;
	SetMoveDone(&CBaseDoor::DoorHitBottom);
	MoveToClosed();
	m_OnClose.FireOutput(this, this);
}

void CBaseDoor::DoorHitTop()
{
	if (!HasSpawnFlags(kDoorFlagSilent))
	{
		EndMoveSound();
		EmitArriveSound();
	}
	m_toggle_state = TOGGLE_AT_TOP;
	if (HasSpawnFlags(kDoorFlagNoAutoReturn))
		m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CBaseDoor::DoorTouch);
	else
	{
		// The wait reuses the move-done timer: with m_flWait at 4, DoorGoDown runs 4 seconds after
		// arrival. A wait of -1 pushes the next think out of reach, and the door stays open.
		SetMoveDoneTime(m_flWait);
		SetMoveDone(&CBaseDoor::DoorGoDown);
		if (m_flWait == -1.0f)
			SetNextThink(NEVER_THINK_TIME);
	}
	// With the start-open flag the top end reports "OnFullyClosed", and DoorHitBottom reports
	// "OnFullyOpen" to match.
	COutputNoValue &arrived = HasSpawnFlags(kDoorFlagStartOpen) ? m_OnFullyClosed : m_OnFullyOpen;
	arrived.FireOutput(this, this);
}

void CBaseDoor::DoorHitBottom()
{
	if (!HasSpawnFlags(kDoorFlagSilent))
	{
		EndMoveSound();
		EmitArriveSound();
	}
	m_toggle_state = TOGGLE_AT_BOTTOM;
	// Both kinds of door take touches again here, whereas at the top only a toggle door does.
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CBaseDoor::DoorTouch);
	COutputNoValue &arrived = HasSpawnFlags(kDoorFlagStartOpen) ? m_OnFullyOpen : m_OnFullyClosed;
	arrived.FireOutput(m_hActivator.Get(), this);
	// Shut last, when the brush fills the opening again; any earlier and players would see a hole
	// past the moving door.
	SetLinkedPortals(false);
}

void CBaseDoor::SnapToState(int state)
{
	UTIL_SetOrigin(this, state != 0 ? m_vecPosition1 : m_vecPosition2);
}

void CBaseDoor::InputOpen(inputparams_t &)
{
	// A closing door is not refused, so this input can turn it back. The master is not asked,
	// unlike in TryOpen.
	if (m_toggle_state == TOGGLE_AT_TOP || m_toggle_state == TOGGLE_MOVING_UP || m_bLocked)
		return;
	PlayLockSounds(this, &m_ls, false, false);
	DoorGoUp();
}

void CBaseDoor::InputClose(inputparams_t &)
{
	// The lock is not tested: a locked door that stands open can still be closed.
	if (m_toggle_state != TOGGLE_AT_BOTTOM)
		DoorGoDown();
}

void CBaseDoor::InputToggle(inputparams_t &)
{
	if (m_bLocked)
		return;
	// A door in motion matches neither state, so a toggle during a move does nothing.
	if (m_toggle_state == TOGGLE_AT_BOTTOM)
		DoorGoUp();
	else if (m_toggle_state == TOGGLE_AT_TOP)
		DoorGoDown();
}

void CBaseDoor::InputLock(inputparams_t &)
{
	Lock();
}

void CBaseDoor::InputUnlock(inputparams_t &)
{
	Unlock();
}

void CBaseDoor::InputSetSpeed(inputparams_t &params)
{
	// Text that is no number comes as 0; an endless speed is no speed either.
	const float speed = params.value.Float();
	m_flSpeed = std::isfinite(speed) ? speed : 0.0f;
}

void CBaseDoor::InputSetToggleState(inputparams_t &params)
{
	SnapToState(params.value.Int());
}
