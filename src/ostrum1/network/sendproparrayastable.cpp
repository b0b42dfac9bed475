/*
 * Expands a fixed array into a stored table with one copy of the element property per index, and
 * returns a data-table property pointing to it.
 */
#include "ostrum1/network/sendproparrayastable.h"

#include "ostrum0/dbg.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendpropstore.h"

SendProp MakeSendPropArrayAsTable(const char *pszName, int nOffset, int nElementStride, int nElements,
								  SendProp elementProp, SendTableProxyFn tableProxy)
{
	if (nElements < 0 || nElements > SENDPROP_MAX_ELEMENTS)
		Error("MakeSendPropArrayAsTable: %s has %d elements (at most %d)\n", pszName, nElements,
			  SENDPROP_MAX_ELEMENTS);

	const char *pszArrayName = SendPropStore_KeepName(pszName);
	SendProp *pProps = SendPropStore_NewProps(nElements);
	for (int i = 0; i < nElements; ++i)
	{
		pProps[i] = elementProp;
		pProps[i].m_pName = SendPropElementName(i);
		// Relative to the array's start, since the outer property carries nOffset; a stride of 12
		// puts element 2 at 24.
		pProps[i].m_nOffset = i * nElementStride;
		pProps[i].m_pSecondName = pszArrayName;
	}

	SendPropTable *pTable = SendPropStore_NewTable();
	pTable->Construct(pProps, nElements, pszArrayName);

	SendProp prop = MakeSendPropDataTable(pszName, nOffset, pTable, tableProxy);
	// The parameter dies with this call, so the pointer needs a stored copy.
	SendProp *pElement = SendPropStore_NewProps(1);
	*pElement = elementProp;
	prop.m_pElementProp = pElement;
	return prop;
}
