/*
 * Sends a growable vector as a nested table: a length table first, then one property for each
 * index up to a fixed maximum. MakeSendPropVectorList builds the tables once and attaches one
 * shared SendPropVectorListExtra, which holds the member offset, byte stride, maximum and the
 * element's original proxies. When values are sent, the wrapper proxies use that record to find
 * the vector inside the object, so its storage may move between sends. The length table's proxy
 * has to run before the elements are addressed, since it reserves their storage.
 */
#include "ostrum1/network/sendpropvectorlist.h"

#include "ostrum0/dbg.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendpropstore.h"
#include "ostrum1/containers/utlvector.h"
#include "qstdlib/strtools.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace
{
// The CUtlVector member of the object.
const void *VectorOf(const void *pStruct, const SendPropVectorListExtra *pExtra)
{
	return static_cast<const char *>(pStruct) + pExtra->m_nMemberOffset;
}

const void *ElementAddress(const SendProp *pProp, const void *pStruct)
{
	const SendPropVectorListExtra *pExtra = pProp->m_pExtra;
	const char *pElements = static_cast<const char *>(UtlVectorStorage(VectorOf(pStruct, pExtra)));
	// The property's stride field holds the element's index and the record's holds the size in
	// bytes: index 3 with a stride of 12 is 36 bytes in.
	return pElements + static_cast<ptrdiff_t>(pProp->m_nElementStride) * pExtra->m_nElementStride;
}

void VectorLengthProxy(const SendProp *pProp, const void *pStruct, const void *, NetValue *pOut)
{
	int nCount = UtlVectorCount(VectorOf(pStruct, pProp->m_pExtra));
	// Clamped to the maximum, because the length property has only enough bits for that number.
	pOut->m_nValue = nCount < pProp->m_pExtra->m_nMaxCount ? nCount : pProp->m_pExtra->m_nMaxCount;
}

// Runs before the elements are read, so that storage for the maximum exists.
const void *VectorLengthTableProxy(const SendProp *pProp, const void *pStruct, const void *pData,
								   CSendProxyRecipients *)
{
	const SendPropVectorListExtra *pExtra = pProp->m_pExtra;
	// The engine hands the object it is encoding; growing its vector's storage is the one change allowed.
	pExtra->m_EnsureCapacity(const_cast<void *>(pStruct), pExtra->m_nMemberOffset, pExtra->m_nMaxCount);
	return pData;
}

// Zeros of the element's own kind for an index past the vector's count.
void SendZeroValue(const SendProp *pProp, NetValue *pOut)
{
	NetValue zero;
	zero.m_Kind = pProp->m_PropKind;
	*pOut = zero;
}

// Checks the live count on each call, so the original proxy never sees an index at or past it.
void VectorElementValueProxy(const SendProp *pProp, const void *pStruct, const void *, NetValue *pOut)
{
	if (pProp->m_nElementStride < UtlVectorCount(VectorOf(pStruct, pProp->m_pExtra)))
		pProp->m_pExtra->m_ElementValueProxy(pProp, pStruct, ElementAddress(pProp, pStruct), pOut);
	else
		SendZeroValue(pProp, pOut);
}

// Has no count check: the original table proxy is also called for indexes past the count, with an
// address inside the reserved capacity.
const void *VectorElementTableProxy(const SendProp *pProp, const void *pStruct, const void *,
									CSendProxyRecipients *pRecipients)
{
	return pProp->m_pExtra->m_ElementTableProxy(pProp, pStruct, ElementAddress(pProp, pStruct), pRecipients);
}

// "<prefix><name>_<max>", the name of one of the list's generated tables.
const char *KeepTableName(const char *pszPrefix, const char *pszName, int nMaxCount)
{
	char name[512];
	Q_snprintf(name, sizeof(name), "%s%s_%d", pszPrefix, pszName, nMaxCount);
	// The buffer is local, so the table needs the stored copy.
	return SendPropStore_KeepName(name);
}

const char *KeepLengthPropName(int nMaxCount)
{
	char name[512];
	Q_snprintf(name, sizeof(name), "lengthprop%d", nMaxCount);
	return SendPropStore_KeepName(name);
}

SendPropTable *MakeLengthTable(const char *pszName, int nMaxCount, const SendPropVectorListExtra *pExtra)
{
	// The width covers 0 up to and including the maximum: 4 needs 3 bits, 256 needs 9.
	SendProp *pLength = SendPropStore_NewProps(1);
	*pLength = MakeSendPropInt(KeepLengthPropName(nMaxCount), 0, 4,
							   std::bit_width(static_cast<unsigned int>(nMaxCount)), SENDFLAG_UNSIGNED,
							   VectorLengthProxy);
	pLength->m_pExtra = pExtra;

	SendPropTable *pTable = SendPropStore_NewTable();
	pTable->Construct(pLength, 1, KeepTableName("_LPT_", pszName, nMaxCount));
	return pTable;
}

SendProp MakeElement(const SendProp &elementProp, int iElement, const SendPropVectorListExtra *pExtra)
{
	SendProp prop = elementProp;
	prop.m_pName = SendPropElementName(iElement);
	// The address is computed from the record at send time, so a fixed offset would have no
	// meaning here.
	prop.m_nOffset = 0;
	prop.m_nElementStride = iElement;
	prop.m_pExtra = pExtra;
	if (prop.m_PropKind == SENDPROP_DATATABLE)
	{
		prop.m_nFlags |= SENDFLAG_PASSTHROUGH;
		prop.m_TableProxy = VectorElementTableProxy;
	}
	else
	{
		prop.m_ValueProxy = VectorElementValueProxy;
	}
	return prop;
}
} // namespace

SendProp MakeSendPropVectorList(const char *pszName, int nMemberOffset, int nElementStride,
								EnsureCapacityFn ensureCapacity, int nMaxCount, SendProp elementProp,
								SendTableProxyFn tableProxy)
{
	if (nMaxCount < 1 || nMaxCount > SENDPROP_MAX_ELEMENTS)
		Error("MakeSendPropVectorList: %s has a maximum of %d elements (1 to %d)\n", pszName, nMaxCount,
			  SENDPROP_MAX_ELEMENTS);

	SendPropVectorListExtra *pExtra = SendPropStore_NewVectorListExtra();
	// Saved here because each element gets a wrapper as its proxy, and the wrapper calls the
	// original through this record.
	pExtra->m_ElementTableProxy = elementProp.m_TableProxy;
	pExtra->m_ElementValueProxy = elementProp.m_ValueProxy;
	pExtra->m_EnsureCapacity = ensureCapacity;
	pExtra->m_nElementStride = nElementStride;
	pExtra->m_nMemberOffset = nMemberOffset;
	pExtra->m_nMaxCount = nMaxCount;

	// Slot 0 is the length table and element i sits in slot i + 1, so a maximum of 4 makes 5
	// properties.
	SendProp *pProps = SendPropStore_NewProps(nMaxCount + 1);
	pProps[0] = MakeSendPropDataTable("lengthproxy", 0, MakeLengthTable(pszName, nMaxCount, pExtra),
									  VectorLengthTableProxy);
	pProps[0].m_pExtra = pExtra;
	for (int i = 0; i < nMaxCount; ++i)
		pProps[i + 1] = MakeElement(elementProp, i, pExtra);

	SendPropTable *pTable = SendPropStore_NewTable();
	pTable->Construct(pProps, nMaxCount + 1, KeepTableName("_ST_", pszName, nMaxCount));

	// The offset is 0 rather than nMemberOffset because the proxies add the member's offset to the
	// object's address themselves.
	SendProp prop = MakeSendPropDataTable(pszName, 0, pTable, tableProxy);
	prop.m_pExtra = pExtra;
	return prop;
}
