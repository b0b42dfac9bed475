// The server's reader of the user commands a client sends: each command is
// coded as the fields that differ from the command before it.
#pragma once

class CBitReader;
class CUserCmd;

// Reads one command coded against from into move. A stream that ends early sets
// the reader's overflow flag; the fields after it keep from's values (the
// command and tick numbers from's plus one); so does a negative count of
// ground contacts or one the rest of the stream cannot hold.
void ReadUsercmd(CBitReader *pReader, CUserCmd *pMove, const CUserCmd *pFrom);
