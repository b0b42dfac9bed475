/*
 * Builds send properties for common member types and converts the members to their network values.
 * The builders only fix the bit count, flags and proxy, then hand over to the general MakeSendProp
 * functions. The proxies run later, when a value is sent: they read the member through pData and
 * write the result to pOut. Handles take one path for all callers, through NetworkedHandleValue.
 */
#include "dlls/entities/network/entitysendprops.h"

#include "game_shared/entitylist/ehandle.h"
#include "game_shared/predictionkey.h"
#include "interfaces/string_t.h"
#include "ostrum1/mathlib/color.h"

#include <cstdint>

SendProp SendPropBool(const char *pszName, int nOffset, int nSizeOfVar)
{
	return MakeSendPropInt(pszName, nOffset, nSizeOfVar, 1, SENDFLAG_UNSIGNED);
}

// The unsigned flag is forced whatever the caller passes, since the serial number reaches the top
// bit of the 21 and would otherwise be taken as a sign. A null proxy selects the standard handle
// conversion.
SendProp SendPropEHandle(const char *pszName, int nOffset, int nFlags, int nSizeOfVar, SendVarProxyFn proxy)
{
	return MakeSendPropInt(pszName, nOffset, nSizeOfVar, NUM_NETWORKED_EHANDLE_BITS, nFlags | SENDFLAG_UNSIGNED,
						   proxy ? proxy : NetProxy_EntityHandle);
}

SendProp SendPropUnsignedInt(const char *pszName, int nOffset, int nSizeOfVar, int nBits, SendVarProxyFn proxy)
{
	return MakeSendPropInt(pszName, nOffset, nSizeOfVar, nBits, SENDFLAG_UNSIGNED, proxy);
}

SendProp SendPropFloatNoScale(const char *pszName, int nOffset, int nSizeOfVar)
{
	return MakeSendPropFloat(pszName, nOffset, nSizeOfVar, 32, SENDFLAG_NOSCALE, 0.0f, SENDPROP_DEFAULT_HIGH);
}

SendProp SendPropPredictionKey(const char *pszName, int nOffset, int nSizeOfVar)
{
	return MakeSendPropInt(pszName, nOffset, nSizeOfVar, NUM_PREDICTION_KEY_BITS, SENDFLAG_UNSIGNED,
						   NetProxy_PredictionKey);
}

SendProp SendPropPooledString(const char *pszName, int nOffset)
{
	return MakeSendPropString(pszName, nOffset, POOLED_STRING_BUFFER_SIZE, 0, NetProxy_PooledString);
}

void NetProxy_ColorPacked(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	const Color &color = *static_cast<const Color *>(pData);
	// Widened to unsigned before shifting, so a red of 128 or more does not shift into the sign
	// bit of an int. Red 255, green 128, blue 0, alpha 255 gives 0xFF8000FF.
	uint32_t packed = static_cast<uint32_t>(color.r()) << 24 | static_cast<uint32_t>(color.g()) << 16 |
					  static_cast<uint32_t>(color.b()) << 8 | static_cast<uint32_t>(color.a());
	pOut->m_nValue = static_cast<int>(packed);
}

void NetProxy_IntPlusOne(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	// Wraps like the engine's 32-bit field rather than overflowing.
	pOut->m_nValue = static_cast<int>(static_cast<uint32_t>(*static_cast<const int32_t *>(pData)) + 1u);
}

void NetProxy_ShortPlusOne(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	// The addition is done in int, so 32767 becomes 32768 instead of wrapping.
	pOut->m_nValue = *static_cast<const int16_t *>(pData) + 1;
}

int NetworkedHandleValue(const CEntityHandleBase &handle)
{
	// A server-only entity's slot lies past the edicts and cannot be named on the
	// wire: its handle goes as none rather than spilling into the serial bits.
	if (!LookupEntity(handle) || handle.GetEntryIndex() >= (1 << NETWORKED_EHANDLE_ENTRY_BITS))
		return INVALID_NETWORKED_EHANDLE_VALUE;
	// Only the low 10 serial bits fit: slot 5 with serial 1027 keeps serial 3 and gives 5 | 3 <<
	// 11 = 6149.
	int serial = handle.GetSerialNumber() & ((1 << NUM_NETWORKED_EHANDLE_SERIAL_BITS) - 1);
	return handle.GetEntryIndex() | serial << NETWORKED_EHANDLE_ENTRY_BITS;
}

void NetProxy_EntityHandle(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	pOut->m_nValue = pData ? NetworkedHandleValue(*static_cast<const CEntityHandleBase *>(pData))
						   : INVALID_NETWORKED_EHANDLE_VALUE;
}

void NetProxy_PredictionKey(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	// A missing member is sent as 0.
	pOut->m_nValue = pData ? static_cast<int>(static_cast<const PredictionKey *>(pData)->Packed()) : 0;
}

void NetProxy_PooledString(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	pOut->m_pszValue = STRING(*static_cast<const string_t *>(pData));
}
