/*
 * Value proxies turn the bytes of a member into a NetValue, while table proxies answer the address
 * a nested table is read from. They are called through the pointers stored in a SendProp, so the
 * unnamed parameters are there only to fit the shared signatures. The address passed in already
 * points at the member. Integers are read at their own width and sign before widening, and both
 * angle proxies share QuantizeAngle16.
 */
#include "ostrum1/network/sendproxies.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Members may sit at any offset, so they are read bytewise.
template <typename T> T ReadMember(const void *pData)
{
	T value;
	memcpy(&value, pData, sizeof(value));
	return value;
}

// The order must follow the fields of CStandardSendProxies: all eight have the same type, so a
// swapped pair would still compile.
const CStandardSendProxies s_StandardSendProxies = {
	NetProxy_Int8,	 NetProxy_Int16,  NetProxy_Int32, NetProxy_UInt8,
	NetProxy_UInt16, NetProxy_UInt32, NetProxy_Float, NetProxy_Vector,
};
} // namespace

void NetProxy_Int8(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	pOut->m_nValue = ReadMember<int8_t>(pData);
}

void NetProxy_Int16(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	pOut->m_nValue = ReadMember<int16_t>(pData);
}

void NetProxy_Int32(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	pOut->m_nValue = ReadMember<int32_t>(pData);
}

void NetProxy_UInt8(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	pOut->m_nValue = ReadMember<uint8_t>(pData);
}

void NetProxy_UInt16(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	pOut->m_nValue = ReadMember<uint16_t>(pData);
}

void NetProxy_UInt32(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	// The cast keeps the 32 bits, so 0xFFFFFFFF comes out as -1.
	pOut->m_nValue = static_cast<int32_t>(ReadMember<uint32_t>(pData));
}

void NetProxy_Float(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	pOut->m_flValue = ReadMember<float>(pData);
}

void NetProxy_Vector(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	memcpy(pOut->m_vecValue, pData, sizeof(pOut->m_vecValue));
}

float QuantizeAngle16(float flAngle)
{
	// Angles too large for 64 bits, and NaN, count as 0 units, as the processor's conversion gives.
	double flUnits = static_cast<double>(flAngle) * 182.04444;
	// The range test comes before the cast because converting a double that does not fit is
	// undefined. The cast truncates towards zero and the mask wraps into one turn: 90 gives 16383
	// units, or about 89.9945 degrees, and -90 gives -16383, masked to 49153, or about 270.0055.
	int64_t nUnits = std::fabs(flUnits) < 9.0e18 ? static_cast<int64_t>(flUnits) : 0;
	return static_cast<float>(nUnits & 0xFFFF) * 0.0054931640625f;
}

void NetProxy_Angle16(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	pOut->m_flValue = QuantizeAngle16(ReadMember<float>(pData));
}

void NetProxy_Angles16(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	float angles[3];
	memcpy(angles, pData, sizeof(angles));
	for (int i = 0; i < 3; ++i)
		pOut->m_vecValue[i] = QuantizeAngle16(angles[i]);
}

void NetProxy_CharBuffer(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	// Hands out the address of the object's own characters, not a copy, so the value is good only
	// while the object is.
	pOut->m_pszValue = static_cast<const char *>(pData);
}

void NetProxy_Empty(const SendProp *, const void *, const void *, NetValue *)
{
}

const void *NetProxy_TablePassThrough(const SendProp *, const void *, const void *pData, CSendProxyRecipients *)
{
	return pData;
}

const void *NetProxy_TableThroughPointer(const SendProp *, const void *, const void *pData, CSendProxyRecipients *)
{
	// The member holds the address, so a null pointer member answers null and the table is not
	// sent.
	return ReadMember<const void *>(pData);
}

bool IsPassThroughTableProxy(SendTableProxyFn proxy)
{
	return proxy == NetProxy_TablePassThrough || proxy == NetProxy_TableThroughPointer;
}

const CStandardSendProxies *GetStandardSendProxies()
{
	return &s_StandardSendProxies;
}
