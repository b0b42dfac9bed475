// The field widths of the user-command wire format, which the client's writer
// and the server's reader share: each field of a command goes behind a one-bit
// changed flag, in these widths.
#pragma once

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
