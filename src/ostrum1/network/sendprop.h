// The records the engine reads to network an entity class: one SendProp per
// networked member and a SendPropTable grouping them under "DT_" + class name.
#pragma once

#include "ostrum1/network/sendproxyrecipients.h"

class SendProp;
class SendPropTable;
struct SendPropVectorListExtra;

enum SendPropKind
{
	SENDPROP_INT = 0,
	SENDPROP_FLOAT,
	SENDPROP_VECTOR,
	SENDPROP_STRING,
	SENDPROP_ARRAY,
	SENDPROP_DATATABLE
};

enum
{
	SENDFLAG_UNSIGNED = 0x1,
	SENDFLAG_COORD = 0x2,	  // the engine's world-coordinate encoding
	SENDFLAG_NOSCALE = 0x4,	  // a raw 32-bit float
	SENDFLAG_ROUNDDOWN = 0x8, // the low bound is exact
	SENDFLAG_ROUNDUP = 0x10,  // the high bound is exact
	SENDFLAG_NORMAL = 0x20,	  // the engine's unit-normal encoding
	SENDFLAG_EXCLUDE = 0x40,  // leaves a property of a base table out
	SENDFLAG_PASSTHROUGH = 0x200,
	SENDFLAG_FREQUENT = 0x400 // changes nearly every tick
};

// The value a value proxy hands the engine for one property.
struct NetValue
{
	union
	{
		int m_nValue;
		float m_flValue;
		float m_vecValue[3] = {0.0f, 0.0f, 0.0f};
		const char *m_pszValue;
	};
	SendPropKind m_Kind = SENDPROP_INT;
};

// Reads the member at pData of the object pStruct into pOut.
using SendVarProxyFn = void (*)(const SendProp *pProp, const void *pStruct, const void *pData, NetValue *pOut);
// The sub-object a data table sends, or null to send nothing; may narrow the recipients.
using SendTableProxyFn = const void *(*)(const SendProp *pProp, const void *pStruct, const void *pData,
										 CSendProxyRecipients *pRecipients);
// The number of elements of an array property to send.
using ArrayLengthSendProxyFn = int (*)(const void *pStruct);

class SendProp
{
public:
	SendProp() = default;
	SendProp(const SendProp &other) = default;
	SendProp &operator=(const SendProp &other) = default;
	virtual ~SendProp() = default;

	// Bits the engine spends on an array's length: floor(log2(elements)) + 1.
	int GetNumArrayLengthBits() const;

	const void *m_pEngineMatch = nullptr; // the engine's matching receive property
	SendPropKind m_PropKind = SENDPROP_INT;
	int m_nBitCount = 0;
	float m_flLow = 0.0f;
	float m_flHigh = 0.0f;
	SendProp *m_pElementProp = nullptr; // element of an array sent as a table
	ArrayLengthSendProxyFn m_LengthProxy = nullptr;
	int m_nElementCount = 1;
	int m_nElementStride = -1; // elements of a vector list: the element's index
	const char *m_pSecondName = nullptr;
	const char *m_pName = nullptr;
	float m_flQuantScale = 0.0f;
	int m_nFlags = 0;
	SendVarProxyFn m_ValueProxy = nullptr;
	SendTableProxyFn m_TableProxy = nullptr;
	SendPropTable *m_pChildTable = nullptr;
	int m_nOffset = 0;
	const SendPropVectorListExtra *m_pExtra = nullptr;
};

class SendPropTable
{
public:
	constexpr SendPropTable() = default;

	void Construct(SendProp *pProps, int nProps, const char *pszName);

	SendProp *m_pProps = nullptr;
	int m_nProps = 0;
	const char *m_pszName = nullptr;
	void *m_pEnginePrecalc = nullptr; // the engine's
	bool m_bEngineInitialized = false;
	bool m_bEngineHasBeenWritten = false;
};
