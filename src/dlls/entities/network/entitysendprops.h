// The property builders and value proxies the entity framework adds to the
// general ones: booleans, 21-bit entity handles, prediction keys, pooled
// strings, packed colours and the plus-one counters.
#pragma once

#include "interfaces/basehandle.h"
#include "ostrum1/network/sendtable.h"

// An entity handle on the wire: 11-bit slot index and the low 10 serial bits.
constexpr int NUM_NETWORKED_EHANDLE_BITS = 21;
constexpr int INVALID_NETWORKED_EHANDLE_VALUE = (1 << NUM_NETWORKED_EHANDLE_BITS) - 1;
constexpr int NUM_NETWORKED_EHANDLE_SERIAL_BITS = 10;
constexpr int NETWORKED_EHANDLE_ENTRY_BITS = 11;
// A prediction key on the wire: all of its bits, so that keys differing only
// in the instance's top bit stay apart on the client.
constexpr int NUM_PREDICTION_KEY_BITS = 32;
constexpr int POOLED_STRING_BUFFER_SIZE = 512;

SendProp SendPropBool(const char *pszName, int nOffset, int nSizeOfVar);
SendProp SendPropEHandle(const char *pszName, int nOffset, int nFlags = 0, int nSizeOfVar = -1,
						 SendVarProxyFn proxy = nullptr);
SendProp SendPropUnsignedInt(const char *pszName, int nOffset, int nSizeOfVar, int nBits = -1,
							 SendVarProxyFn proxy = nullptr);
SendProp SendPropFloatNoScale(const char *pszName, int nOffset, int nSizeOfVar);
SendProp SendPropPredictionKey(const char *pszName, int nOffset, int nSizeOfVar);
SendProp SendPropPooledString(const char *pszName, int nOffset);

// red << 24 | green << 16 | blue << 8 | alpha of a Color member.
void NetProxy_ColorPacked(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_IntPlusOne(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_ShortPlusOne(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
// The 21-bit form of a handle member; INVALID_NETWORKED_EHANDLE_VALUE when it
// does not resolve.
void NetProxy_EntityHandle(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_PredictionKey(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_PooledString(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);

// The 21-bit network value of a handle.
int NetworkedHandleValue(const CEntityHandleBase &handle);
