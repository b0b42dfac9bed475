// The builders every client receive table is written with: each fills one
// RecvPropDesc from a member's name, offset and size. A null proxy stands for
// the kind's standard proxy. Also the macros that define a table.
//
//	RECEIVE_TABLE_BEGIN(DT_Example)
//		MakeRecvPropInt("m_nCount", offsetof(C_Example, m_nCount), sizeof(int)),
//		MakeRecvPropEHandle("m_hOwner", offsetof(C_Example, m_hOwner)),
//	RECEIVE_TABLE_END(DT_Example);
//
//	RECEIVE_TABLE_BEGIN_DERIVED(DT_Derived, DT_Example)	// "baseclass" first
//		MakeRecvPropFloat("m_flSpeed", offsetof(C_Derived, m_flSpeed)),
//	RECEIVE_TABLE_END(DT_Derived);
#pragma once

#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/clientframework/recvtables/recvpropvectorlist.h"
#include "cl_dll/clientframework/recvtables/recvproxies.h"
#include "interfaces/recvtable.h"

#include <iterator>

// Sizes 2 and 4 choose the 16- and 32-bit standard proxies, any other the 8-bit one.
RecvPropDesc MakeRecvPropInt(const char *pszName, int nOffset, int nSizeOfVar = 4, int nFlags = 0,
							 RecvValueProxyFn proxy = nullptr);
RecvPropDesc MakeRecvPropFloat(const char *pszName, int nOffset, int nSizeOfVar = 4, int nFlags = 0,
							   RecvValueProxyFn proxy = nullptr);
RecvPropDesc MakeRecvPropVector(const char *pszName, int nOffset, int nSizeOfVar = 12, int nFlags = 0,
								RecvValueProxyFn proxy = nullptr);
// Keeps the buffer size: the text proxy writes at most that many characters.
RecvPropDesc MakeRecvPropString(const char *pszName, int nOffset, int nBufferSize, int nFlags = 0,
								RecvValueProxyFn proxy = nullptr);
RecvPropDesc MakeRecvPropDataTable(const char *pszName, int nOffset, int nFlags, RecvPropTable *pTable,
								   RecvDataTableProxyFn proxy = nullptr);
// The element is the property just before this one in the table's array.
RecvPropDesc MakeRecvPropArray(int nElements, int nElementStride, const char *pszName,
							   RecvArrayLengthProxyFn lengthProxy = nullptr);
// A fixed array received as a nested table named after it, with one property per
// element named "000", "001", ... at i * stride; nElements is 0 .. 256 (more
// stops the library at load, naming the array).
RecvPropDesc MakeRecvPropArrayAsTable(const char *pszName, int nOffset, int nElementStride, int nElements,
									  const RecvPropDesc &elementTemplate, RecvDataTableProxyFn proxy = nullptr);

// A CEntityHandleBase (or CHandle) member sent as a 21-bit wire handle.
RecvPropDesc MakeRecvPropEHandle(const char *pszName, int nOffset, RecvValueProxyFn proxy = RecvProxy_IntToEHandle);
// A one-byte bool member: any received value other than 0 is true.
RecvPropDesc MakeRecvPropBool(const char *pszName, int nOffset);
// An int member holding one of an enumeration's Count values 0 .. Count - 1;
// a received value outside them leaves the member as it was.
template <int Count> RecvPropDesc MakeRecvPropEnum(const char *pszName, int nOffset)
{
	return MakeRecvPropInt(pszName, nOffset, sizeof(int), 0, RecvProxy_IntToEnum<Count>);
}
// A float member holding a time in seconds.
RecvPropDesc MakeRecvPropTime(const char *pszName, int nOffset);
// An int sent as its value plus one (so -1 travels as 0); stored as the
// received value minus one (RecvProxy_IntMinusOne16 for a two-byte member).
RecvPropDesc MakeRecvPropIntMinusOne(const char *pszName, int nOffset, int nSizeOfVar = 4,
									 RecvValueProxyFn proxy = RecvProxy_IntMinusOne);
// A predictable id member: its raw 32 bits.
RecvPropDesc MakeRecvPropPredictableId(const char *pszName, int nOffset);

// The first record of every table's array, which is not part of the table.
RecvPropDesc MakeRecvPropPlaceholder();
// A derived class's table's first property: the base class's table, read into the same object.
RecvPropDesc MakeRecvPropBaseClass(RecvPropTable *pBaseTable);

// A static RecvPropTable and the set-up that fills it once during library load;
// member offsets of entity classes are taken with offsetof, so the table's body
// is quiet about offsets into classes that are not standard-layout.
#define RECEIVE_TABLE_BEGIN(tableName)                                                       \
	RecvPropTable tableName;                                                              \
	_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") \
	static int SetUpRecvTable_##tableName()                                               \
	{                                                                                     \
		static RecvPropDesc s_Props[] = {                                                 \
			MakeRecvPropPlaceholder(),

#define RECEIVE_TABLE_BEGIN_DERIVED(tableName, baseTableName) \
	extern RecvPropTable baseTableName;                    \
	RECEIVE_TABLE_BEGIN(tableName)                            \
			MakeRecvPropBaseClass(&baseTableName),

#define RECEIVE_TABLE_END(tableName)                                                              \
		};                                                                                     \
		tableName.Construct(s_Props + 1, static_cast<int>(std::size(s_Props)) - 1, #tableName); \
		return 1;                                                                              \
	}                                                                                          \
	_Pragma("GCC diagnostic pop")                                                              \
	[[maybe_unused]] static int s_nRecvTableSetUp_##tableName = SetUpRecvTable_##tableName()
