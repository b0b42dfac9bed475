/*
 * Decodes values already located in a packet and hands them to the client's receive proxies, which
 * do the actual writing. For each value StoreEntityValues takes the binding of its send-table
 * entry, follows the nested tables to the target object, and decodes by the send property. The
 * values must have been parsed for the same class, as one entry number indexes both its bindings
 * and its layout.
 */
#include "engine/net/valuestore.h"

#include "engine/net/netclasses.h"
#include "engine/net/propencoding.h"
#include "interfaces/recvtable.h"
#include "ostrum1/network/bitbuf.h"

#include <algorithm>

namespace
{
void *MemberAddress(void *pObject, int nOffset)
{
	return static_cast<char *>(pObject) + nOffset;
}

// The object the value's nested receive tables lead to; null when a proxy sends it nowhere.
void *NestedObject(const RecvBinding &binding, void *pObject, int objectID)
{
	// Each offset counts from the object the table before led to: offsets 16 and 8 without proxies
	// end at base + 24. A proxy starts from a null result, so one that sets nothing drops the
	// value.
	for (const RecvPropDesc *pTable : binding.m_Tables)
	{
		void *pData = MemberAddress(pObject, pTable->m_nOffset);
		void *pOut = pData;
		if (pTable->m_DataTableProxy)
		{
			pOut = nullptr;
			pTable->m_DataTableProxy(pTable, &pOut, pData, objectID);
		}
		if (!pOut)
			return nullptr;
		pObject = pOut;
	}
	return pObject;
}

void StoreValue(const RecvPropDesc &prop, const SendProp &sendProp, CBitReader &reader, void *pObject, void *pOut)
{
	NetReadValue read;
	ReadNetValue(sendProp, reader, read);
	RecvValue value;
	value.m_pProp = &prop;
	value.m_nInt = read.m_nInt;
	value.m_flFloat = read.m_vecFloats[0];
	std::copy(std::begin(read.m_vecFloats), std::end(read.m_vecFloats), std::begin(value.m_vecVector));
	// The string belongs to the local read, so a proxy must copy what it wants to keep.
	value.m_pszString = sendProp.m_PropKind == SENDPROP_STRING ? read.m_szString : nullptr;
	if (prop.m_ValueProxy)
		prop.m_ValueProxy(&value, pObject, pOut);
}
} // namespace

void StoreEntityValues(const NetClass &netClass, const ParsedValue *pValues, int nValues, CBitReader &reader,
					   void *pBase, int objectID)
{
	for (int i = 0; i < nValues; ++i)
	{
		const ParsedValue &parsed = pValues[i];
		const RecvBinding &binding = netClass.m_Bindings[static_cast<size_t>(parsed.m_iEntry)];
		// A value the client has no property for can simply be skipped, since each value is
		// reached by Seek and not by reading through the one before.
		if (!binding.m_pProp)
			continue;
		void *pObject = NestedObject(binding, pBase, objectID);
		if (!pObject)
			continue;
		const SendLayoutEntry &entry = netClass.m_pLayout->Entries()[static_cast<size_t>(parsed.m_iEntry)];
		reader.Seek(parsed.m_iStartBit);
		if (entry.m_pProp->m_PropKind != SENDPROP_ARRAY)
		{
			StoreValue(*binding.m_pProp, *entry.m_pProp, reader, pObject, MemberAddress(pObject, binding.m_pProp->m_nOffset));
			continue;
		}
		// An array is its length followed by its elements back to back, so one seek serves them
		// all. The length proxy runs first, before any element is stored.
		int nLength = static_cast<int>(reader.ReadUnsignedBits(entry.m_pProp->GetNumArrayLengthBits()));
		if (binding.m_pProp->m_ArrayLengthProxy)
			binding.m_pProp->m_ArrayLengthProxy(pObject, objectID, nLength);
		for (int iElement = 0; iElement < nLength; ++iElement)
		{
			// With an element offset of 100 and a stride of 12, element 2 goes to byte 124 of the
			// object.
			void *pOut = MemberAddress(pObject, binding.m_pElement->m_nOffset + iElement * binding.m_pProp->m_nElementStride);
			StoreValue(*binding.m_pElement, *entry.m_pValueProp, reader, pObject, pOut);
		}
	}
}
