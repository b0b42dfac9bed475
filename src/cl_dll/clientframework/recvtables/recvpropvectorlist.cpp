/*
 * Receives a vector member through generated properties that share one extra record holding the
 * vector's offset, element size, maximum and callbacks. The length table comes first: its table
 * proxy reserves storage for the maximum, then its value proxy resizes the vector. Each element
 * property then finds its slot in that storage and passes it to the element template's own proxy.
 * Storage must therefore be reserved before an element is stored.
 */
#include "cl_dll/clientframework/recvtables/recvpropvectorlist.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/recvtables/recvpropstore.h"
#include "ostrum0/dbg.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/network/sendpropstore.h"
#include "qstdlib/strtools.h"

#include <cstddef>

namespace
{
const RecvPropVectorListExtra *ExtraOf(const RecvPropDesc *pProp)
{
	return static_cast<const RecvPropVectorListExtra *>(pProp->m_pExtraData);
}

// The element the property stands for, in the storage of the object's vector.
void *ElementAddress(const RecvPropDesc *pProp, void *pObject)
{
	// For these properties m_nElementStride holds the element's index, not a distance: index 3
	// with 12-byte elements lies 36 bytes into the storage.
	const RecvPropVectorListExtra *pExtra = ExtraOf(pProp);
	const void *pStorage = UtlVectorStorage(static_cast<char *>(pObject) + pExtra->m_nVectorOffset);
	// The storage is the object's own; the vector hands it out as read-only bytes.
	return const_cast<char *>(static_cast<const char *>(pStorage)) +
		   static_cast<ptrdiff_t>(pProp->m_nElementStride) * pExtra->m_nElementSize;
}

// A length outside what the list can hold is refused: the list keeps its own,
// so that no element is stored past the storage made for the maximum.
void VectorLengthProxy(const RecvValue *pValue, void *pObject, void *)
{
	const RecvPropVectorListExtra *pExtra = ExtraOf(pValue->m_pProp);
	// Both ends are accepted: with a maximum of 8, lengths 0 and 8 resize the vector, while -1 and
	// 9 leave it alone.
	if (pValue->m_nInt < 0 || pValue->m_nInt > pExtra->m_nMaxCount)
		return;
	pExtra->m_Resize(pObject, pExtra->m_nVectorOffset, pValue->m_nInt);
}

// Runs before the elements are stored, so that storage for the maximum exists.
void VectorLengthTableProxy(const RecvPropDesc *pProp, void **ppOut, void *pObject, int)
{
	const RecvPropVectorListExtra *pExtra = ExtraOf(pProp);
	// Reserves the maximum rather than the current length, since element addresses are worked out
	// without comparing the index with the length.
	pExtra->m_EnsureCapacity(pObject, pExtra->m_nVectorOffset, pExtra->m_nMaxCount);
	*ppOut = pObject;
}

void VectorElementValueProxy(const RecvValue *pValue, void *pObject, void *)
{
	// The template's proxy receives the element's address as its output, so it works as it would
	// for a plain member.
	ExtraOf(pValue->m_pProp)->m_ElementValueProxy(pValue, pObject, ElementAddress(pValue->m_pProp, pObject));
}

void VectorElementDataTableProxy(const RecvPropDesc *pProp, void **ppOut, void *pObject, int objectID)
{
	// The element's address takes the place of the object, so offsets in the element's table count
	// from the start of the element.
	ExtraOf(pProp)->m_ElementDataTableProxy(pProp, ppOut, ElementAddress(pProp, pObject), objectID);
}

// "<prefix><name>_<max>", the name of one of the list's generated tables.
const char *KeepTableName(const char *pszPrefix, const char *pszName, int nMaxCount)
{
	char name[512];
	Q_snprintf(name, sizeof(name), "%s%s_%d", pszPrefix, pszName, nMaxCount);
	// The text is built in a local buffer, so the table must be given the stored copy, which
	// outlives this call.
	return SendPropStore_KeepName(name);
}

RecvPropTable *MakeLengthTable(const char *pszName, int nMaxCount, const RecvPropVectorListExtra *pExtra)
{
	char name[512];
	Q_snprintf(name, sizeof(name), "lengthprop%d", nMaxCount);
	RecvPropDesc *pLength = RecvPropStore_NewProps(1);
	*pLength = MakeRecvPropInt(SendPropStore_KeepName(name), 0, 4, 0, VectorLengthProxy);
	// VectorLengthProxy is handed only the received value and reaches the record through its
	// property, so this link must exist before any length arrives.
	pLength->m_pExtraData = pExtra;

	RecvPropTable *pTable = RecvPropStore_NewTable();
	pTable->Construct(pLength, 1, KeepTableName("_LPT_", pszName, nMaxCount));
	return pTable;
}

RecvPropDesc MakeElement(const RecvPropDesc &elementTemplate, int iElement, const RecvPropVectorListExtra *pExtra)
{
	RecvPropDesc prop = elementTemplate;
	prop.m_pName = SendPropElementName(iElement);
	// The offset stays 0 because the vector's storage is separate from the object and may move;
	// the address is looked up at each store instead.
	prop.m_nOffset = 0;
	prop.m_nElementStride = iElement;
	prop.m_pExtraData = pExtra;
	// The template's own proxy is replaced here; MakeRecvPropVectorList has already saved it in
	// the shared record for the replacements to call.
	if (prop.m_RecvKind == RECVPROP_DATATABLE)
		prop.m_DataTableProxy = VectorElementDataTableProxy;
	else
		prop.m_ValueProxy = VectorElementValueProxy;
	return prop;
}
} // namespace

RecvPropDesc MakeRecvPropVectorList(const char *pszName, int nVectorOffset, int nElementSize,
									RecvVectorResizeFn resize, RecvVectorEnsureCapacityFn ensureCapacity,
									int nMaxCount, const RecvPropDesc &elementTemplate)
{
	if (nMaxCount < 1 || nMaxCount > SENDPROP_MAX_ELEMENTS)
		Error("MakeRecvPropVectorList: %s has a maximum of %d elements (1 to %d)\n", pszName, nMaxCount,
			  SENDPROP_MAX_ELEMENTS);

	RecvPropVectorListExtra *pExtra = RecvPropStore_NewVectorListExtra();
	// Only the proxy matching the template's kind is kept, and the same test in MakeElement picks
	// the forwarding proxy that calls it.
	const bool bTableElements = elementTemplate.m_RecvKind == RECVPROP_DATATABLE;
	pExtra->m_ElementDataTableProxy = bTableElements ? elementTemplate.m_DataTableProxy : nullptr;
	pExtra->m_ElementValueProxy = bTableElements ? nullptr : elementTemplate.m_ValueProxy;
	pExtra->m_Resize = resize;
	pExtra->m_EnsureCapacity = ensureCapacity;
	pExtra->m_nElementSize = nElementSize;
	pExtra->m_nVectorOffset = nVectorOffset;
	pExtra->m_nMaxCount = nMaxCount;

	// One extra property holds the length, so a maximum of 256 makes 257 properties.
	RecvPropDesc *pProps = RecvPropStore_NewProps(nMaxCount + 1);
	pProps[0] = MakeRecvPropDataTable("lengthproxy", 0, 0, MakeLengthTable(pszName, nMaxCount, pExtra),
									  VectorLengthTableProxy);
	// Set after the build because MakeRecvPropDataTable takes no extra data, and
	// VectorLengthTableProxy needs the record to reserve storage.
	pProps[0].m_pExtraData = pExtra;
	// Slot 0 is the length, so slot i stands for element i - 1: slot 1 is named "000".
	for (int i = 1; i <= nMaxCount; ++i)
		pProps[i] = MakeElement(elementTemplate, i - 1, pExtra);

	RecvPropTable *pTable = RecvPropStore_NewTable();
	pTable->Construct(pProps, nMaxCount + 1, KeepTableName("_ST_", pszName, nMaxCount));
	// The offset is 0 so that the proxies below get the whole object; they add the vector's offset
	// from the record themselves.
	return MakeRecvPropDataTable(pszName, 0, 0, pTable);
}
