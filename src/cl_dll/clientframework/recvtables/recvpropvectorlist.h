// A CUtlVector member received as a nested table: its length and one property
// per index up to a maximum. The length arrives first and resizes the vector;
// each element is then stored into the vector's storage.
#pragma once

#include "interfaces/recvtable.h"

// Sets the vector at nVectorOffset of the object to nLength elements.
using RecvVectorResizeFn = void (*)(void *pObject, int nVectorOffset, int nLength);
// Makes sure the vector at nVectorOffset of the object has storage for nCount elements.
using RecvVectorEnsureCapacityFn = void (*)(void *pObject, int nVectorOffset, int nCount);

// What the proxies of a vector list's properties need to find the vector and
// its elements; the extra data of every generated property.
struct RecvPropVectorListExtra
{
	RecvDataTableProxyFn m_ElementDataTableProxy; // data-table elements
	RecvValueProxyFn m_ElementValueProxy;		  // value elements
	RecvVectorResizeFn m_Resize;
	RecvVectorEnsureCapacityFn m_EnsureCapacity;
	int m_nElementSize;
	int m_nVectorOffset;
	int m_nMaxCount;
};

// nMaxCount is 1 .. 256 (more stops the library at load, naming the vector).
// The result's child is "_ST_<name>_<max>": "lengthproxy" (table
// "_LPT_<name>_<max>" with "lengthprop<max>"), then "000", "001", ...
RecvPropDesc MakeRecvPropVectorList(const char *pszName, int nVectorOffset, int nElementSize,
									RecvVectorResizeFn resize, RecvVectorEnsureCapacityFn ensureCapacity,
									int nMaxCount, const RecvPropDesc &elementTemplate);
