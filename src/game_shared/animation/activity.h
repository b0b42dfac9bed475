// Activities: what an animated entity is doing, independent of the sequence a
// model plays for it. Models tag their sequences with activity names; the
// activity registry numbers them, and these are its shared numbers, the same in
// both libraries. Numbers a model brings get private numbers past these, and
// saves hold activities as ints: every int is an activity of the type.
#pragma once

enum Activity : int
{
	ACT_INVALID = -1,
	ACT_RESET = 0,
	ACT_IDLE = 1,
	ACT_TRANSITION = 2,

	// Player animation state: moving, crouching, jumping and landing.
	ACT_WALK = 6,
	ACT_WALK_AIM = 7,
	ACT_WALK_CROUCH = 8,
	ACT_RUN = 10,
	ACT_RUN_AIM = 11,
	ACT_RUN_CROUCH = 12,
	ACT_HOP = 30,
	ACT_LAND = 32,
	ACT_CROUCHIDLE = 45,
	ACT_IDLETORUN = 436,

	// Characters: moving with a sequence a scene names, standing angry.
	ACT_SCRIPT_CUSTOM_MOVE = 15,
	ACT_IDLE_ANGRY = 71,
	ACT_RUNTOIDLE = 437,

	// Deaths of characters.
	ACT_DIESIMPLE = 20,
	ACT_DIEBACKWARD = 21,
	ACT_DIEFORWARD = 22,
	ACT_DIEVIOLENT = 23,
	// The sequence a character handed over as a ragdoll holds.
	ACT_DIERAGDOLL = 24,
	ACT_DIE_HEADSHOT = 98,
	ACT_DIE_CHESTSHOT = 99,
	ACT_DIE_GUTSHOT = 100,
	ACT_DIE_BACKSHOT = 101,
	ACT_DIE_FRONTSIDE = 355,
	ACT_DIE_RIGHTSIDE = 356,
	ACT_DIE_BACKSIDE = 357,
	ACT_DIE_LEFTSIDE = 358,

	// View-model activities of weapons.
	ACT_VM_DRAW = 154,
	ACT_VM_HOLSTER = 155,
	ACT_VM_IDLE = 156,
	ACT_VM_PRIMARYATTACK = 163,
	ACT_VM_SECONDARYATTACK = 164,
	ACT_VM_RELOAD = 165,

	// An NPC opening a door by hand.
	ACT_OPEN_DOOR = 359,

	// What NPC tasks play: attacks, flinches, reloads, pick-ups and the
	// sequences nothing may interrupt.
	ACT_RANGE_ATTACK1 = 16,
	ACT_RANGE_ATTACK2 = 17,
	ACT_FLY = 25,
	ACT_SMALL_FLINCH = 61,
	ACT_BIG_FLINCH = 62,
	ACT_MELEE_ATTACK1 = 63,
	ACT_MELEE_ATTACK2 = 64,
	ACT_RELOAD = 65,
	ACT_PICKUP_GROUND = 69,
	ACT_PICKUP_RACK = 70,
	ACT_SPECIAL_ATTACK1 = 92,
	ACT_SPECIAL_ATTACK2 = 93,
	ACT_VICTORY_DANCE = 97,
	ACT_GESTURE_SMALL_FLINCH = 129,
	ACT_GESTURE_BIG_FLINCH = 130,
	// NPCs: the last movement activity, a range attack, turns on the spot,
	// flinches and the activity that leaves the current sequence untouched.
	ACT_RUN_PROTECTED = 14,
	ACT_TURN_LEFT = 42,
	ACT_TURN_RIGHT = 43,
	ACT_FLINCH_CHEST = 103,
	ACT_180_LEFT = 114,
	ACT_90_LEFT = 116,
	ACT_90_RIGHT = 117,
	ACT_DO_NOT_DISTURB = 153,
};
