// The user-command wire format: each field of a command goes behind a one-bit
// changed flag and is sent only where it differs from the command before it.
// The client's input writes it, the engine carries it and the server's client
// interface reads it; the engine host's scripted input writes it too.
#pragma once

class CBitReader;
class CBitWriter;
class CUserCmd;

// The most ground contacts one command carries: the client's queue holds no more.
constexpr int MAX_USERCMD_GROUND_CONTACTS = 2048;

// Appends to as a delta against from, then empties to's contact list (its
// storage kept), so that each contact is sent once. A value that is not a
// number is sent as 0; moves are held within the 16 bits they are sent in.
// The writer's overflow flag tells whether everything fitted.
void WriteUsercmd(CBitWriter *pWriter, CUserCmd *pTo, const CUserCmd *pFrom);

// Reads one command coded against from into move, and sets its random seed. A
// stream that ends early sets the reader's overflow flag; the fields after it
// keep from's values (the command and tick numbers from's plus one); so does a
// count of ground contacts above MAX_USERCMD_GROUND_CONTACTS or one the rest of
// the stream cannot hold, which leaves the list empty. A count of 0 or below
// leaves it empty too, and the stream goes on.
void ReadUsercmd(CBitReader *pReader, CUserCmd *pMove, const CUserCmd *pFrom);
