/*
 * Keeps the one open message in g_pMsgBuffer and sends the writers' fields into it.
 * UserMessageBegin or MessageBegin points it at the engine's buffer, or at a local discard buffer
 * when there is no engine; the writers reach it through Active, and MessageEnd clears it.
 * Beginning another message before MessageEnd replaces the pointer, so messages cannot nest.
 */
#include "dlls/gameinterface/messagewriters.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/usermessages.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"

namespace
{
CBitWriter *g_pMsgBuffer = nullptr;

// Without an engine (a server not started) a message goes nowhere: it is
// written here and dropped at its end.
uint8_t g_DiscardBytes[256];
CBitWriter g_DiscardWriter;

CBitWriter *DiscardWriter()
{
	// Starting again at the first byte for each message lets the same 256 bytes be reused.
	g_DiscardWriter.StartWriting(g_DiscardBytes, sizeof(g_DiscardBytes));
	return &g_DiscardWriter;
}

CBitWriter &Active(const char *pszWriter)
{
	if (!g_pMsgBuffer)
		Error("%s called with no active message\n", pszWriter);
	return *g_pMsgBuffer;
}

void CheckBitCount(const char *pszWriter, int nBits)
{
	if (nBits < 1 || nBits > 32)
		Error("%s called with a bit count of %d\n", pszWriter, nBits);
}
} // namespace

void UserMessageBegin(IRecipientFilter &filter, const char *pszMessageName)
{
	int msgType = UserMessages().LookupUserMessage(pszMessageName);
	if (msgType < 0)
		Error("UserMessageBegin:  Unregistered message '%s'\n", pszMessageName ? pszMessageName : "");
	g_pMsgBuffer = g_pEngineServer ? g_pEngineServer->UserMessageBegin(&filter, msgType) : DiscardWriter();
}

// A null entity also leads to the discard buffer, so the caller's writes still have somewhere to
// go.
void MessageBegin(CBaseEntity *pEntity, bool bReliable)
{
	g_pMsgBuffer = g_pEngineServer && pEntity
					   ? g_pEngineServer->EntityMessageBegin(pEntity->entindex(), pEntity->GetServerClass(), bReliable)
					   : DiscardWriter();
}

void MessageEnd()
{
	// A discarded message was never begun at the engine, so the engine is not told of its end.
	if (g_pMsgBuffer != &g_DiscardWriter && g_pEngineServer)
		g_pEngineServer->MessageEnd();
	g_pMsgBuffer = nullptr;
}

CBitWriter *ActiveMessageBuffer()
{
	return g_pMsgBuffer;
}

void WRITE_BYTE(int value)
{
	// Higher bits are dropped, not clamped: 300 is written as 44 and -1 as 255.
	Active("WRITE_BYTE").WriteUnsignedBits(static_cast<unsigned int>(value), 8);
}

void WRITE_CHAR(int value)
{
	Active("WRITE_CHAR").WriteSignedBits(value, 8);
}

void WRITE_SHORT(int value)
{
	Active("WRITE_SHORT").WriteSignedBits(value, 16);
}

void WRITE_WORD(int value)
{
	Active("WRITE_WORD").WriteUnsignedBits(static_cast<unsigned int>(value), 16);
}

void WriteLong(int value)
{
	Active("WriteLong").WriteSignedBits(value, 32);
}

void WriteFloat(float value)
{
	Active("WriteFloat").WriteFloat(value);
}

void WriteAngle(float flDegrees)
{
	// 90 degrees is written as 64; one step is 360 / 256, about 1.4 degrees.
	Active("WriteAngle").WriteAngle(flDegrees, 8);
}

void WriteCoord(float value)
{
	Active("WriteCoord").WriteCoord(value);
}

void WriteVec3Coord(const Vector &vec)
{
	Active("WriteVec3Coord").WriteVectorCoord(vec);
}

void WriteVec3Normal(const Vector &vec)
{
	Active("WriteVec3Normal").WriteVectorNormal(vec);
}

void WriteAngles(const QAngle &angles)
{
	Active("WriteAngles").WriteAngles(angles);
}

void WriteString(const char *pszText)
{
	Active("WriteString").WriteString(pszText);
}

void WriteEntity(int nEntityIndex)
{
	Active("WriteEntity").WriteSignedBits(nEntityIndex, 16);
}

void WriteUBitLong(unsigned int value, int nBits)
{
	// The open message is checked before the bit count, so a call wrong in both reports the
	// missing message.
	CBitWriter &writer = Active("WriteUBitLong");
	CheckBitCount("WriteUBitLong", nBits);
	writer.WriteUnsignedBits(value, nBits);
}

void WriteSBitLong(int value, int nBits)
{
	CBitWriter &writer = Active("WriteSBitLong");
	CheckBitCount("WriteSBitLong", nBits);
	writer.WriteSignedBits(value, nBits);
}

void WriteBits(const void *pData, int nBits)
{
	Active("WriteBits").WriteRawBits(pData, nBits);
}

void WriteBool(bool bValue)
{
	Active("WriteBool").WriteBitUnchecked(bValue ? 1 : 0);
}
