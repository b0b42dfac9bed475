/*
 * Fills receive-property descriptions by value, for tables to copy into their arrays. Value kinds
 * go through one shared helper after a null proxy has been replaced by the kind's standard one,
 * while nested tables and arrays set their own fields. The narrower builders for handles, bools,
 * times and ids call the general ones with a fixed size and proxy.
 */
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

namespace
{
RecvValueProxyFn StandardIntProxy(int nSizeOfVar)
{
	if (nSizeOfVar == 2)
		return RecvProxy_Int32ToInt16;
	if (nSizeOfVar == 4)
		return RecvProxy_Int32ToInt32;
	// Sizes other than 2 and 4 end here, so a wrong size such as 8 stores a single byte without
	// any complaint.
	return RecvProxy_Int32ToInt8;
}

RecvPropDesc MakeValueProp(RecvPropKind kind, const char *pszName, int nOffset, int nFlags, RecvValueProxyFn proxy)
{
	RecvPropDesc prop;
	prop.m_pName = pszName;
	prop.m_RecvKind = kind;
	prop.m_nFlags = nFlags;
	prop.m_nOffset = nOffset;
	prop.m_ValueProxy = proxy;
	return prop;
}
} // namespace

RecvPropDesc MakeRecvPropInt(const char *pszName, int nOffset, int nSizeOfVar, int nFlags, RecvValueProxyFn proxy)
{
	// The size serves only to pick the standard proxy; with an explicit proxy it has no effect,
	// and that proxy alone decides how many bytes are written.
	return MakeValueProp(RECVPROP_INT, pszName, nOffset, nFlags, proxy ? proxy : StandardIntProxy(nSizeOfVar));
}

RecvPropDesc MakeRecvPropFloat(const char *pszName, int nOffset, int, int nFlags, RecvValueProxyFn proxy)
{
	return MakeValueProp(RECVPROP_FLOAT, pszName, nOffset, nFlags, proxy ? proxy : RecvProxy_FloatToFloat);
}

RecvPropDesc MakeRecvPropVector(const char *pszName, int nOffset, int, int nFlags, RecvValueProxyFn proxy)
{
	return MakeValueProp(RECVPROP_VECTOR, pszName, nOffset, nFlags, proxy ? proxy : RecvProxy_VectorToVector);
}

RecvPropDesc MakeRecvPropString(const char *pszName, int nOffset, int nBufferSize, int nFlags,
								RecvValueProxyFn proxy)
{
	RecvPropDesc prop =
		MakeValueProp(RECVPROP_STRING, pszName, nOffset, nFlags, proxy ? proxy : RecvProxy_StringToString);
	// RecvProxy_StringToString reads its limit from here, so this must be the member's full size
	// including the terminator.
	prop.m_nStringBufferSize = nBufferSize;
	return prop;
}

RecvPropDesc MakeRecvPropDataTable(const char *pszName, int nOffset, int nFlags, RecvPropTable *pTable,
								   RecvDataTableProxyFn proxy)
{
	RecvPropDesc prop;
	prop.m_pName = pszName;
	prop.m_RecvKind = RECVPROP_DATATABLE;
	prop.m_nFlags = nFlags;
	prop.m_nOffset = nOffset;
	prop.m_pChildTable = pTable;
	prop.m_DataTableProxy = proxy ? proxy : RecvProxy_DataTableToDataTable;
	return prop;
}

RecvPropDesc MakeRecvPropArray(int nElements, int nElementStride, const char *pszName,
							   RecvArrayLengthProxyFn lengthProxy)
{
	RecvPropDesc prop;
	// No offset or value proxy is set here, because the element property placed just before this
	// one describes where and how a value is stored.
	prop.m_pName = pszName;
	prop.m_RecvKind = RECVPROP_ARRAY;
	prop.m_nElementCount = nElements;
	prop.m_nElementStride = nElementStride;
	prop.m_ArrayLengthProxy = lengthProxy;
	return prop;
}

RecvPropDesc MakeRecvPropEHandle(const char *pszName, int nOffset, RecvValueProxyFn proxy)
{
	return MakeRecvPropInt(pszName, nOffset, 4, 0, proxy);
}

RecvPropDesc MakeRecvPropBool(const char *pszName, int nOffset)
{
	return MakeRecvPropInt(pszName, nOffset, sizeof(bool), 0, RecvProxy_Int32ToBool);
}

RecvPropDesc MakeRecvPropTime(const char *pszName, int nOffset)
{
	return MakeRecvPropFloat(pszName, nOffset);
}

RecvPropDesc MakeRecvPropIntMinusOne(const char *pszName, int nOffset, int nSizeOfVar, RecvValueProxyFn proxy)
{
	// The default proxy writes four bytes whatever nSizeOfVar says, so a two-byte member must be
	// given RecvProxy_IntMinusOne16 or its neighbour is overwritten.
	return MakeRecvPropInt(pszName, nOffset, nSizeOfVar, 0, proxy);
}

RecvPropDesc MakeRecvPropPredictableId(const char *pszName, int nOffset)
{
	return MakeRecvPropInt(pszName, nOffset, 4, 0, RecvProxy_IntToPredictableId);
}

RecvPropDesc MakeRecvPropPlaceholder()
{
	// RECEIVE_TABLE_END passes the array from its second record on, which keeps the array
	// non-empty even for a table without properties.
	return MakeRecvPropInt("should_never_see_this", 0, 4);
}

RecvPropDesc MakeRecvPropBaseClass(RecvPropTable *pBaseTable)
{
	// Offset 0 with the standard table proxy hands the base table the same object pointer, so the
	// base class must start at the object's own address.
	return MakeRecvPropDataTable("baseclass", 0, 0, pBaseTable);
}
