// A CUtlVector member sent as a nested table: its length (capped at a maximum)
// and one property per index up to that maximum.
#pragma once

#include "ostrum1/network/sendprop.h"

// Makes sure the vector at nMemberOffset of the object holds storage for nCount elements.
using EnsureCapacityFn = void (*)(void *pObject, int nMemberOffset, int nCount);

// What the proxies of a vector list's properties need to find the vector and its elements.
struct SendPropVectorListExtra
{
	SendTableProxyFn m_ElementTableProxy; // data-table elements
	SendVarProxyFn m_ElementValueProxy;	  // value elements
	EnsureCapacityFn m_EnsureCapacity;
	int m_nElementStride;
	int m_nMemberOffset;
	int m_nMaxCount;
};

// nMaxCount is 1 .. 256. The table is "_ST_<name>_<max>": first "lengthproxy"
// (table "_LPT_<name>_<max>" with "lengthprop<max>"), then "000", "001", ...
SendProp MakeSendPropVectorList(const char *pszName, int nMemberOffset, int nElementStride,
								EnsureCapacityFn ensureCapacity, int nMaxCount, SendProp elementProp,
								SendTableProxyFn tableProxy = nullptr);
