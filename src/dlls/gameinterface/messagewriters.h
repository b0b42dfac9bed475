// Writing user and entity messages on the server: a message is begun for a
// recipient filter (or for one entity), its fields are written in the order the
// receiver reads them, and MessageEnd hands it to the engine. One message is
// open at a time; a writer used without one, or a bit count outside 1..32, is
// a fatal error. Running out of room only sets the writer's overflow flag.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
class CBitWriter;
class IRecipientFilter;

// An unregistered name is fatal.
void UserMessageBegin(IRecipientFilter &filter, const char *pszMessageName);
// A message to the entity's client-side class.
void MessageBegin(CBaseEntity *pEntity, bool bReliable);
void MessageEnd();

// The writer of the open message, null between messages.
CBitWriter *ActiveMessageBuffer();

// Integers: BYTE and WORD write the low 8 and 16 bits; CHAR, SHORT, Long and
// Entity the signed format (the low bits below the sign, then the sign bit).
void WRITE_BYTE(int value);
void WRITE_CHAR(int value);
void WRITE_SHORT(int value);
void WRITE_WORD(int value);
void WriteLong(int value);
// The float's 32 bits as they are.
void WriteFloat(float value);
// Degrees as 8 bits: degrees / 360 * 256, truncated toward zero.
void WriteAngle(float flDegrees);
void WriteCoord(float value);
void WriteVec3Coord(const Vector &vec);
void WriteVec3Normal(const Vector &vec);
void WriteAngles(const QAngle &angles);
// The bytes and the terminating zero; null writes one zero byte.
void WriteString(const char *pszText);
void WriteEntity(int nEntityIndex);
void WriteUBitLong(unsigned int value, int nBits);
void WriteSBitLong(int value, int nBits);
// Raw bits from memory, in order.
void WriteBits(const void *pData, int nBits);
void WriteBool(bool bValue);
