// The user-command wire format as a client writes it: each field of a command
// behind a one-bit flag, sent only where it differs from the command before.
#pragma once

class CBitWriter;
struct HostUserCmd;

// Appends to as the fields that differ from from (the command and tick numbers
// when they are not from's plus one; ground contacts whenever to has any).
// False when the writer overflowed.
bool WriteUserCmdDelta(CBitWriter &writer, const HostUserCmd &to, const HostUserCmd &from);
