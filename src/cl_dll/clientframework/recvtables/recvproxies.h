// The value proxies that store what the engine received into a client object:
// the five standard ones the client interface hands the engine, the text copy,
// the nested-table proxy, and the converters every client table shares for
// bools, enumerations, entity handles, predictable ids and the every-tick
// interpolation flags.
#pragma once

#include "interfaces/basehandle.h"
#include "interfaces/recvtable.h"

// An entity handle on the wire: an 11-bit slot index and the low 10 bits of
// the slot's serial; all 21 bits set is no entity.
constexpr int NETWORKED_EHANDLE_BITS = 21;
constexpr int NETWORKED_EHANDLE_INVALID = (1 << NETWORKED_EHANDLE_BITS) - 1;
constexpr int NETWORKED_EHANDLE_ENTRY_BITS = 11;

// The low 8, 16 or 32 bits of the received integer.
void RecvProxy_Int32ToInt8(const RecvValue *pValue, void *pObject, void *pOut);
void RecvProxy_Int32ToInt16(const RecvValue *pValue, void *pObject, void *pOut);
void RecvProxy_Int32ToInt32(const RecvValue *pValue, void *pObject, void *pOut);
void RecvProxy_FloatToFloat(const RecvValue *pValue, void *pObject, void *pOut);
// A colour sent packed with red in the top byte, then green, blue and alpha,
// into its four bytes.
void RecvProxy_IntToColor32(const RecvValue *pValue, void *pObject, void *pOut);
// A bool: any received value other than 0 is true.
void RecvProxy_Int32ToBool(const RecvValue *pValue, void *pObject, void *pOut);
// The received integer minus one, into a 32-bit member; the 16-bit form into
// a 16-bit member.
void RecvProxy_IntMinusOne(const RecvValue *pValue, void *pObject, void *pOut);
void RecvProxy_IntMinusOne16(const RecvValue *pValue, void *pObject, void *pOut);
// Three floats.
void RecvProxy_VectorToVector(const RecvValue *pValue, void *pObject, void *pOut);
// At most the property's buffer size of characters, always ended by a
// terminator at the buffer's last position; nothing for a buffer of no size.
void RecvProxy_StringToString(const RecvValue *pValue, void *pObject, void *pOut);
// A nested table whose values are stored in the same object.
void RecvProxy_DataTableToDataTable(const RecvPropDesc *pProp, void **ppOut, void *pObject, int objectID);

const CStandardRecvProxies *GetStandardRecvProxies();

// Whether the received integer is one of an enumeration's nCount values
// 0 .. nCount - 1. The proxies of enumerations store nothing for any other
// value: the member (or the setter's state) keeps what it held.
bool IsReceivedEnumValue(const RecvValue *pValue, int nCount);
// An int member holding one of an enumeration's Count values 0 .. Count - 1.
template <int Count> void RecvProxy_IntToEnum(const RecvValue *pValue, void *, void *pOut)
{
	if (IsReceivedEnumValue(pValue, Count))
		*static_cast<int *>(pOut) = pValue->m_nInt;
}

// The client handle a 21-bit wire handle names (the invalid handle for none).
CEntityHandleBase ClientHandleFromNetworked(int networkedHandle);
// A CEntityHandleBase member (or CHandle) from the 21-bit wire handle.
void RecvProxy_IntToEHandle(const RecvValue *pValue, void *pObject, void *pOut);
// The network parent's handle ("moveparent"), converted as any other handle.
void RecvProxy_IntToMoveParent(const RecvValue *pValue, void *pObject, void *pOut);
// The raw 32 bits of a predictable id.
void RecvProxy_IntToPredictableId(const RecvValue *pValue, void *pObject, void *pOut);

// A bool the entity's interpolation amounts depend on ("m_bSimulatedEveryTick",
// "m_bAnimatedEveryTick"): stores it, and when it changed gives every
// interpolated variable of the entity its amount again. Instantiated with the
// entity class whose table holds the property (the table's object is the entity).
template <class Entity> void RecvProxy_InterpolationFlag(const RecvValue *pValue, void *pObject, void *pOut)
{
	bool &bFlag = *static_cast<bool *>(pOut);
	const bool bReceived = pValue->m_nInt != 0;
	if (bFlag == bReceived)
		return;
	bFlag = bReceived;
	static_cast<Entity *>(pObject)->UpdateInterpolationAmounts();
}
