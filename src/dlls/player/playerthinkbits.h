// The bit values the player's think reads and writes: damage types of the
// timed damage, physics flags, the train-control state and the state bits it
// tests (the command's button bits are the wire format's).
#pragma once

#include "interfaces/usercmdcoding.h"

// In a namespace of their own: the movement and command code name some of the
// same bits.
namespace PlayerThinkBits
{
// Damage types: drowning, and the eight timed types (0x8000 shifted by 0..7).
constexpr int DMG_DROWNING = 0x4000;
constexpr int DMG_TIMED_FIRST = 0x8000;
constexpr int DMG_TIMED_MASK = 0x3F8000;
constexpr int DMG_POISON_RECOVERY = 0x20000;
constexpr int DMG_DROWNING_RECOVERY = 0x80000;
constexpr int TIMED_DAMAGE_TYPES = 8;
// Indices of the timed types the player gives health back for.
constexpr int TIMED_POISON_RECOVERY = 2;
constexpr int TIMED_DROWNING_RECOVERY = 4;

// m_afPhysicsFlags.
constexpr int PHYSFLAG_DRIVING_TRAIN = 0x1;
constexpr int PHYSFLAG_DUCKING = 0x2;

// m_iTrain: bit 0x80 active, 0x40 with it a pending update; the low bits the
// speed class.
constexpr int TRAINSTATE_ACTIVE = 0x80;
constexpr int TRAINSTATE_UPDATE = 0xC0;
constexpr int TRAINSTATE_OFF = 0x00;
constexpr int TRAINSTATE_NEUTRAL = 0x01;
constexpr int TRAINSTATE_SLOW = 0x02;
constexpr int TRAINSTATE_MEDIUM = 0x03;
constexpr int TRAINSTATE_FAST = 0x04;
constexpr int TRAINSTATE_BACKWARDS = 0x05;

// Entity state bits the think tests.
constexpr int FL_DUCKED = 0x2;
constexpr int FL_ON_TRAIN = 0x8;
constexpr int FL_WATER_CONTACT = 0x200;
constexpr int FL_GOD_MODE = 0x4000;

// Water levels: dry, and eyes under water.
constexpr int WATERLEVEL_DRY = 0;
constexpr int WATERLEVEL_EYES = 3;

// The animation types the think passes to SetAnimation.
enum PlayerAnimation_t
{
	PLAYERANIM_STILL = 0,
	PLAYERANIM_MOVING = 1,
	PLAYERANIM_JUMP = 2,
	PLAYERANIM_DIE = 4,
	PLAYERANIM_IN_VEHICLE = 7,
};
} // namespace PlayerThinkBits
