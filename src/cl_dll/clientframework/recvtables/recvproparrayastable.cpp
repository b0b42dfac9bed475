/*
 * Builds a nested table for a fixed array by copying one element template per index, renaming and
 * placing each copy, and wrapping the stored table in a data-table property.
 */
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/recvtables/recvpropstore.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendpropstore.h"

RecvPropDesc MakeRecvPropArrayAsTable(const char *pszName, int nOffset, int nElementStride, int nElements,
									  const RecvPropDesc &elementTemplate, RecvDataTableProxyFn proxy)
{
	if (nElements < 0 || nElements > SENDPROP_MAX_ELEMENTS)
		Error("MakeRecvPropArrayAsTable: %s has %d elements (at most %d)\n", pszName, nElements,
			  SENDPROP_MAX_ELEMENTS);

	const char *pszArrayName = SendPropStore_KeepName(pszName);
	RecvPropDesc *pProps = RecvPropStore_NewProps(nElements);
	for (int i = 0; i < nElements; ++i)
	{
		// The whole template is copied first, so the assignments below replace only the name,
		// offset and parent array name.
		pProps[i] = elementTemplate;
		pProps[i].m_pName = SendPropElementName(i);
		// Offsets count from the array's start, as the outer property carries nOffset: with a
		// stride of 4, element 3 gets 12.
		pProps[i].m_nOffset = i * nElementStride;
		pProps[i].m_pParentArrayName = pszArrayName;
	}

	RecvPropTable *pTable = RecvPropStore_NewTable();
	pTable->Construct(pProps, nElements, pszArrayName);
	return MakeRecvPropDataTable(pszName, nOffset, 0, pTable, proxy);
}
