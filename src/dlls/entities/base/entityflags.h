// The bit sets and enumerations every entity carries: entity flags (m_iEFlags),
// effect bits (m_fEffects), state flags (m_fFlags), move types and the change
// kinds of the hierarchy's invalidation walk.
#pragma once

enum EntityFlags_t
{
	ENTFLAG_MARKED_FOR_DELETION = 0x1,
	ENTFLAG_DORMANT = 0x2,
	ENTFLAG_NOCLIP = 0x4,
	ENTFLAG_WATCHED = 0x40,
	ENTFLAG_TRANSMIT_WITHOUT_MODEL = 0x80,
	ENTFLAG_SERVER_ONLY = 0x200,
	ENTFLAG_NO_EDICT_AT_CREATION = 0x400,
	ENTFLAG_STALE_ABS_TRANSFORM = 0x800,
	ENTFLAG_STALE_ABS_VELOCITY = 0x1000,
	ENTFLAG_STALE_SURROUNDING_BOX = 0x4000,
	ENTFLAG_STALE_PARTITION_ENTRY = 0x8000,
	ENTFLAG_STALE_VISIBILITY_INFO = 0x10000,
	ENTFLAG_IN_SKY_AREA = 0x20000,
	ENTFLAG_PARTITION_WHEN_NOT_SOLID = 0x40000,
	ENTFLAG_TOUCHING_FLUID = 0x80000,
	ENTFLAG_NO_THINK = 0x400000,
	ENTFLAG_NO_GAME_SIMULATION = 0x800000,
	ENTFLAG_UNTOUCH_CHECK_QUEUED = 0x1000000,
	ENTFLAG_NOT_BLOCKING_SIGHT = 0x2000000,
	ENTFLAG_NOT_WALKABLE = 0x4000000,
	ENTFLAG_NO_PICKUPS = 0x20000000, // picks up no items or weapons
	ENTFLAG_NO_PLAYER_PICKUP = 0x40000000,
	ENTFLAG_NO_DAMAGE_FORCES = static_cast<int>(0x80000000u),
};

enum EffectFlags_t
{
	EF_FOLLOW_PARENT_BONES = 0x1,
	EF_NO_INTERPOLATION = 0x8,
	EF_CASTS_NO_SHADOW = 0x10,
	EF_HIDDEN = 0x20,
	EF_TAKES_NO_SHADOW = 0x40,
};

// State flags (m_fFlags), shared with movement and the players.
enum StateFlags_t
{
	// Stands on the ground entity.
	FL_GROUNDED = 0x1,
	// A client's player.
	FL_PLAYER_CLIENT = 0x80,
	// The player of a fake client (a bot).
	FL_BOT = 0x100,
	// Flies: gravity does not pull it.
	FL_FLY = 0x400,
	// Swims: no gravity while in water.
	FL_SWIMMING = 0x800,
	// A conveyor: what stands on it takes its ground velocity.
	FL_CONVEYOR_BELT = 0x1000,
	// A non-player character.
	FL_CHARACTER_NPC = 0x2000,
	// Set by "notarget": the player is never the check client of visibility tests.
	FL_IGNORED_BY_SIGHT = 0x8000,
	// An aim target: the aim-target list holds every entity with this flag.
	FL_AUTOAIM_TARGET = 0x10000,
	// An animated prop that plays no sequence.
	FL_NO_SEQUENCE = 0x40000,
	// Moves itself: gets gravity but no velocity integration.
	FL_SELF_STEPPING = 0x200000,
	// Takes part in no touches.
	FL_NO_TOUCH = 0x400000,
	// A conveyor set the base velocity during this tick.
	FL_HAS_BASE_VELOCITY = 0x800000,
	// A brush entity that acts as part of the world's geometry (the world itself too).
	FL_WORLD_GEOMETRY = 0x1000000,
	// Being removed: no touches or impacts with it.
	FL_BEING_KILLED = 0x4000000,
	// On fire: an animated entity carrying a flame.
	FL_BURNING = 0x8000000,
	// Being dissolved: a weapon then cannot be picked up by touch.
	FL_BEING_DISSOLVED = 0x10000000,
	// Handed to the client as a ragdoll: the server entity only waits for its removal.
	FL_HANDED_TO_CLIENT_RAGDOLL = 0x20000000,
	// A pusher (a train) the player never blocks.
	FL_PLAYER_UNBLOCKABLE = 0x40000000,
};

// The render effect of an entity whose body the client shows as a ragdoll.
constexpr int RENDERFX_RAGDOLL = 23;

// Saves and the network carry move types and collide kinds as ints, so any
// int may arrive: both enumerations take int as their type.
enum MoveType_t : int
{
	MOVETYPE_NONE = 0,
	MOVETYPE_RESERVED,
	MOVETYPE_WALKING,
	MOVETYPE_STEP,
	MOVETYPE_FLY,
	MOVETYPE_BALLISTIC,
	MOVETYPE_QPHYSICS,
	MOVETYPE_PUSH,
	MOVETYPE_NOCLIP,
	MOVETYPE_CLIMB,
	MOVETYPE_SPECTATE,
	MOVETYPE_CUSTOM,
};

enum MoveCollide_t : int
{
	MOVECOLLIDE_STANDARD = 0,
	MOVECOLLIDE_BOUNCE = 1,
	MOVECOLLIDE_HOOK = 2,
	MOVECOLLIDE_SLIDE = 3,
};

// What changed, for CBaseEntity::InvalidatePhysicsRecursive.
enum InvalidatePhysicsBits_t
{
	POSITION_CHANGED = 0x1,
	ANGLES_CHANGED = 0x2,
	VELOCITY_CHANGED = 0x4,
	ANIMATION_CHANGED = 0x8,
};

// Capability bits of CBaseEntity::ObjectCaps.
enum ObjectCaps_t
{
	// A restored entity spawns again rather than only precaching.
	FCAP_SPAWN_ON_RESTORE = 0x01,
	// Carried across level transitions.
	FCAP_CROSSES_LEVELS = 0x02,
	// Always counted inside the transition volume.
	FCAP_TRANSITION_ALWAYS_INSIDE = 0x04,
	// Told "OutsideTransition" when a level change leaves it behind.
	FCAP_TRANSITION_NOTIFY_OUTSIDE = 0x08,
	// How a player's use reaches the entity.
	// Used once per press of the use key.
	FCAP_USE_ON_PRESS = 0x10,
	// Used continuously while the use key is held.
	FCAP_USE_HOLD = 0x20,
	// Switched on when the use key goes down, off when it comes up.
	FCAP_USE_SWITCH = 0x40,
	// Directional use: a train that the player standing on it drives.
	FCAP_USE_DIRECTED = 0x80,
	// Usable by a player standing on it.
	FCAP_USE_FROM_GROUND = 0x100,
	// Usable anywhere within the use search radius.
	FCAP_USE_NEARBY = 0x200,
	// A client-only entity that is written to the client's save games.
	FCAP_SAVE_CLIENT_ONLY = 0x400,
	// A master that other entities wait for (UTIL_IsMasterTriggered).
	FCAP_GATEKEEPER = 0x10000000,
	// Never written to save games.
	FCAP_NOT_SAVED = static_cast<int>(0x80000000u),
};
