// The standard proxies that read a networked member into the value the engine
// encodes, and the record of eight the engine asks the server for.
#pragma once

#include "ostrum1/network/sendprop.h"

void NetProxy_Int8(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_Int16(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_Int32(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_UInt8(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_UInt16(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_UInt32(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_Float(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_Vector(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
// An angle in degrees quantised to 16 bits, so it is sent in 0..360.
void NetProxy_Angle16(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_Angles16(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
void NetProxy_CharBuffer(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
// The value proxy of an array property, whose elements go through the element's proxy.
void NetProxy_Empty(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);

// A nested table sent from the member itself.
const void *NetProxy_TablePassThrough(const SendProp *pProp, const void *pStruct, const void *pData,
									  CSendProxyRecipients *pRecipients);
// A nested table sent from the object a pointer member points at.
const void *NetProxy_TableThroughPointer(const SendProp *pProp, const void *pStruct, const void *pData,
										 CSendProxyRecipients *pRecipients);

bool IsPassThroughTableProxy(SendTableProxyFn proxy);

// The angle quantisation of NetProxy_Angle16.
float QuantizeAngle16(float flAngle);

struct CStandardSendProxies
{
	SendVarProxyFn m_pfnInt8;
	SendVarProxyFn m_pfnInt16;
	SendVarProxyFn m_pfnInt32;
	SendVarProxyFn m_pfnUInt8;
	SendVarProxyFn m_pfnUInt16;
	SendVarProxyFn m_pfnUInt32;
	SendVarProxyFn m_pfnFloat;
	SendVarProxyFn m_pfnVector;
};

const CStandardSendProxies *GetStandardSendProxies();
