// The user-command wire format the client's writer and the server's reader
// share: the field widths (each field of a command goes behind a one-bit
// changed flag, in these widths) and the bits of its button set.
#pragma once

// The buttons a command holds.
enum
{
	IN_ATTACK = 0x1,
	IN_JUMP = 0x2,
	IN_DUCK = 0x4,
	IN_FORWARD = 0x8,
	IN_BACK = 0x10,
	IN_USE = 0x20,
	IN_MOVELEFT = 0x200,
	IN_MOVERIGHT = 0x400,
	IN_ATTACK2 = 0x800,
	IN_RELOAD = 0x2000,
	IN_SCORE = 0x10000,
	IN_SPEED = 0x20000,
};

namespace usercmdcoding
{
constexpr int PITCH_BITS = 16;
constexpr int YAW_BITS = 16;
constexpr int ROLL_BITS = 8;
constexpr int MOVE_BITS = 16;
constexpr int IMPULSE_BITS = 8;
constexpr int WEAPON_SELECT_BITS = 11;
constexpr int WEAPON_SUBTYPE_BITS = 6;
constexpr int CONTACT_ENTITY_BITS = 11;
} // namespace usercmdcoding
