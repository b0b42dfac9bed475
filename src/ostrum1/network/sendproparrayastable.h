// A fixed array member sent as a nested table with one property per element,
// named "000", "001", ... so that each element changes on its own.
#pragma once

#include "ostrum1/network/sendprop.h"

// nElements is at most 256; element i sits at nOffset + i * nElementStride.
SendProp MakeSendPropArrayAsTable(const char *pszName, int nOffset, int nElementStride, int nElements,
								  SendProp elementProp, SendTableProxyFn tableProxy = nullptr);
