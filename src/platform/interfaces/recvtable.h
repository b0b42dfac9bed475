// The client's network receive tables: RecvPropDesc describes how one property
// the server sends is stored into a client object, RecvPropTable groups a
// class's properties under the table's name ("DT_" and the class name), and
// RecvValue is what the engine hands a proxy for one received value.
#pragma once

struct RecvPropDesc;
struct RecvPropTable;

enum RecvPropKind
{
	RECVPROP_INT = 0,
	RECVPROP_FLOAT = 1,
	RECVPROP_VECTOR = 2,
	RECVPROP_STRING = 3,
	RECVPROP_ARRAY = 4,
	RECVPROP_DATATABLE = 5,
};

// One received value: the property it is for and the value in the field its
// kind names (integers, floats, three floats, or a text the proxy copies out).
struct RecvValue
{
	const RecvPropDesc *m_pProp = nullptr;
	int m_nInt = 0;
	float m_flFloat = 0.0f;
	float m_vecVector[3] = {0.0f, 0.0f, 0.0f};
	const char *m_pszString = nullptr;
};

// Stores a received value: (value, object, address of the member in the object).
using RecvValueProxyFn = void (*)(const RecvValue *pValue, void *pObject, void *pOut);
// Maps the object to the nested table's object: (property, out object, object,
// object identifier); a null out object leaves the nested table's values unstored.
using RecvDataTableProxyFn = void (*)(const RecvPropDesc *pProp, void **ppOut, void *pObject, int objectID);
// Told the received element count of an array: (object, object identifier, length).
using RecvArrayLengthProxyFn = void (*)(void *pObject, int objectID, int length);

struct RecvPropDesc
{
	const char *m_pName = nullptr;
	RecvPropKind m_RecvKind = RECVPROP_INT;
	int m_nFlags = 0;				// the sender's property flags
	int m_nStringBufferSize = 0;	// kind string: size of the destination buffer
	bool m_bInsideArray = false;	// set by the engine on an array's element property
	const void *m_pExtraData = nullptr; // builder-specific record
	// Kind array: the element property (the entry before the array in its table).
	RecvPropDesc *m_pArrayElementProp = nullptr;
	RecvArrayLengthProxyFn m_ArrayLengthProxy = nullptr;
	RecvValueProxyFn m_ValueProxy = nullptr;
	RecvDataTableProxyFn m_DataTableProxy = nullptr;
	RecvPropTable *m_pChildTable = nullptr;
	int m_nOffset = 0;
	int m_nElementStride = -1;
	int m_nElementCount = 1;
	const char *m_pParentArrayName = nullptr;
};

struct RecvPropTable
{
	RecvPropDesc *m_pProps = nullptr;
	int m_nProps = 0;
	void *m_pDecoder = nullptr; // the engine's
	const char *m_pNetTableName = nullptr;
	bool m_bInitialized = false; // the engine's
	bool m_bInMainList = false;	 // the engine's

	void Construct(RecvPropDesc *pProps, int nProps, const char *pszName)
	{
		m_pProps = pProps;
		m_nProps = nProps;
		m_pDecoder = nullptr;
		m_pNetTableName = pszName;
		m_bInitialized = false;
		m_bInMainList = false;
	}
};

// The five standard value proxies, in the order the client interface hands them out.
struct CStandardRecvProxies
{
	RecvValueProxyFn m_Int32ToInt8;
	RecvValueProxyFn m_Int32ToInt16;
	RecvValueProxyFn m_Int32ToInt32;
	RecvValueProxyFn m_FloatToFloat;
	RecvValueProxyFn m_VectorToVector;
};
