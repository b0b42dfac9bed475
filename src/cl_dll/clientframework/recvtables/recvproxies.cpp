/*
 * Converts received values and writes them straight to the member address the caller supplies. The
 * output pointer carries no type, so a table must pair each proxy with a member of the right
 * width. Most proxies look only at the value; the text copy also reads its limit from the
 * property. Entity handles share one decoding function, which splits the wire bits into slot and
 * serial.
 */
#include "cl_dll/clientframework/recvtables/recvproxies.h"

#include <cstdint>
#include <cstring>

void RecvProxy_Int32ToInt8(const RecvValue *pValue, void *, void *pOut)
{
	*static_cast<uint8_t *>(pOut) = static_cast<uint8_t>(pValue->m_nInt);
}

void RecvProxy_Int32ToInt16(const RecvValue *pValue, void *, void *pOut)
{
	// Fields of two and four bytes may sit at any offset (a colour of four
	// bytes has the alignment of a byte).
	const uint16_t nValue = static_cast<uint16_t>(pValue->m_nInt);
	std::memcpy(pOut, &nValue, sizeof(nValue));
}

void RecvProxy_Int32ToInt32(const RecvValue *pValue, void *, void *pOut)
{
	const int32_t nValue = pValue->m_nInt;
	std::memcpy(pOut, &nValue, sizeof(nValue));
}

void RecvProxy_IntToColor32(const RecvValue *pValue, void *, void *pOut)
{
	// Shifting is done on an unsigned value and byte by byte, so the result does not depend on
	// byte order: 0x11223344 is stored as 0x11, 0x22, 0x33, 0x44.
	const auto nPacked = static_cast<uint32_t>(pValue->m_nInt);
	auto *pBytes = static_cast<unsigned char *>(pOut);
	pBytes[0] = static_cast<unsigned char>(nPacked >> 24);
	pBytes[1] = static_cast<unsigned char>(nPacked >> 16);
	pBytes[2] = static_cast<unsigned char>(nPacked >> 8);
	pBytes[3] = static_cast<unsigned char>(nPacked);
}

void RecvProxy_Int32ToBool(const RecvValue *pValue, void *, void *pOut)
{
	*static_cast<bool *>(pOut) = pValue->m_nInt != 0;
}

bool IsReceivedEnumValue(const RecvValue *pValue, int nCount)
{
	// With a count of 3, values 0 to 2 pass while -1 and 3 are refused.
	return pValue->m_nInt >= 0 && pValue->m_nInt < nCount;
}

void RecvProxy_IntMinusOne(const RecvValue *pValue, void *, void *pOut)
{
	// The field's own bits wrap at their ends like the sender's counter did.
	const auto nValue = static_cast<int32_t>(static_cast<uint32_t>(pValue->m_nInt) - 1u);
	std::memcpy(pOut, &nValue, sizeof(nValue));
}

void RecvProxy_IntMinusOne16(const RecvValue *pValue, void *, void *pOut)
{
	// Subtracting as unsigned avoids signed overflow, and the cut to 16 bits comes last: a
	// received 0 becomes 0xFFFF, stored as -1.
	const auto nValue = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(pValue->m_nInt) - 1u));
	std::memcpy(pOut, &nValue, sizeof(nValue));
}

void RecvProxy_FloatToFloat(const RecvValue *pValue, void *, void *pOut)
{
	*static_cast<float *>(pOut) = pValue->m_flFloat;
}

void RecvProxy_VectorToVector(const RecvValue *pValue, void *, void *pOut)
{
	memcpy(pOut, pValue->m_vecVector, sizeof(pValue->m_vecVector));
}

void RecvProxy_StringToString(const RecvValue *pValue, void *, void *pOut)
{
	// The limit comes from the property, so a value without one is treated as having no buffer and
	// the member is left untouched.
	const int nSize = pValue->m_pProp ? pValue->m_pProp->m_nStringBufferSize : 0;
	if (nSize <= 0)
		return;
	char *pszOut = static_cast<char *>(pOut);
	const char *pszIn = pValue->m_pszString ? pValue->m_pszString : "";
	int i = 0;
	// One position is held back for the terminator: a size of 4 turns "hello" into "hel".
	for (; i < nSize - 1 && pszIn[i]; ++i)
		pszOut[i] = pszIn[i];
	// Ends the text where copying stopped; bytes between here and the last position keep their old
	// contents.
	pszOut[i] = '\0';
	pszOut[nSize - 1] = '\0';
}

void RecvProxy_DataTableToDataTable(const RecvPropDesc *, void **ppOut, void *pObject, int)
{
	*ppOut = pObject;
}

const CStandardRecvProxies *GetStandardRecvProxies()
{
	// The entries are matched to the structure's members by position, so their order must follow
	// its declaration.
	static constexpr CStandardRecvProxies s_Proxies = {
		RecvProxy_Int32ToInt8, RecvProxy_Int32ToInt16, RecvProxy_Int32ToInt32,
		RecvProxy_FloatToFloat, RecvProxy_VectorToVector,
	};
	return &s_Proxies;
}

CEntityHandleBase ClientHandleFromNetworked(int networkedHandle)
{
	// Masking drops everything above the 21 wire bits, so -1 also compares equal to the invalid
	// handle.
	const uint32_t bits = static_cast<uint32_t>(networkedHandle) & NETWORKED_EHANDLE_INVALID;
	if (bits == NETWORKED_EHANDLE_INVALID)
		return CEntityHandleBase();
	// The low 11 bits are the slot and the rest the serial: 6149 is 3 * 2048 + 5, giving slot 5
	// and serial 3.
	const int entry = static_cast<int>(bits & ((1u << NETWORKED_EHANDLE_ENTRY_BITS) - 1));
	const int serial = static_cast<int>(bits >> NETWORKED_EHANDLE_ENTRY_BITS);
	return CEntityHandleBase(entry, serial);
}

void RecvProxy_IntToEHandle(const RecvValue *pValue, void *, void *pOut)
{
	*static_cast<CEntityHandleBase *>(pOut) = ClientHandleFromNetworked(pValue->m_nInt);
}

void RecvProxy_IntToMoveParent(const RecvValue *pValue, void *pObject, void *pOut)
{
	RecvProxy_IntToEHandle(pValue, pObject, pOut);
}

void RecvProxy_IntToPredictableId(const RecvValue *pValue, void *, void *pOut)
{
	// Copied bit for bit, with no minus-one shift or handle decoding, so the member must be at
	// least four bytes wide.
	memcpy(pOut, &pValue->m_nInt, sizeof(int32_t));
}
