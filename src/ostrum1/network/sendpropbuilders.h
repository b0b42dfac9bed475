// The builders every network table is written with: each fills one SendProp
// from a member's name, offset, size and encoding. A null proxy stands for the
// kind's standard proxy.
#pragma once

#include "ostrum1/network/sendprop.h"

// Passed as the high value of a float: the top of the bit range, 1 << bits.
constexpr float SENDPROP_DEFAULT_HIGH = -121121.125f;

// The multiplier that maps a range onto the integers a bit count can hold.
float SendPropHighLowMultiplier(int nBits, float flRange);

SendProp MakeSendPropInt(const char *pszName, int nOffset, int nSizeOfVar, int nBits = -1, int nFlags = 0,
						 SendVarProxyFn proxy = nullptr);
SendProp MakeSendPropFloat(const char *pszName, int nOffset, int nSizeOfVar, int nBits = 32, int nFlags = 0,
						   float flLow = 0.0f, float flHigh = SENDPROP_DEFAULT_HIGH, SendVarProxyFn proxy = nullptr);
// The high value is used as given: the default-high sentinel means nothing to a vector.
SendProp MakeSendPropVector(const char *pszName, int nOffset, int nSizeOfVar, int nBits, int nFlags, float flLow,
							float flHigh, SendVarProxyFn proxy = nullptr);
SendProp MakeSendPropAngle(const char *pszName, int nOffset, int nSizeOfVar, int nBits = 32, int nFlags = 0,
						   SendVarProxyFn proxy = nullptr);
SendProp MakeSendPropAngles(const char *pszName, int nOffset, int nSizeOfVar, int nBits = 32, int nFlags = 0,
							SendVarProxyFn proxy = nullptr);
SendProp MakeSendPropString(const char *pszName, int nOffset, int nBufferLen, int nFlags = 0,
							SendVarProxyFn proxy = nullptr);
SendProp MakeSendPropDataTable(const char *pszName, int nOffset, SendPropTable *pTable,
							   SendTableProxyFn proxy = nullptr);
// The element is the property just before this one in the table's array.
SendProp MakeSendPropArray(int nElements, int nElementStride, const char *pszName,
						   ArrayLengthSendProxyFn lengthProxy = nullptr);
// Leaves the property pszPropName of the base table pszTableName out.
SendProp MakeSendPropExclude(const char *pszTableName, const char *pszPropName);

// The first record of every table's array, which is not part of the table.
SendProp MakeSendPropPlaceholder();
