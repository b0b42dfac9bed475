// Hand-built network classes for the snapshot traffic: a server class
// "CSample" with send table "DT_WORLD" (integers, quantised and coordinate
// floats, a vector, a string, an array, a nested table, a property the
// client lacks and one it receives as another kind) and the client class of
// the same name with receive table "DT_World", whose entities record every
// call the engine makes on them.
#pragma once

#include "interfaces/clientclass.h"
#include "interfaces/iclientnetworkable.h"
#include "interfaces/iclientunknown.h"
#include "interfaces/recvtable.h"
#include "interfaces/serverclass.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace snapshottables
{
// Provides both ends of one networked class, so a test can change a SampleServer, send it and look
// at what arrived in a client entity's SampleClient. ServerClass and ClientClass are the entry
// points; each has its tables built on first use, and the properties refer to the struct fields by
// offset. On the client side CreateRecordingEntity makes the entity, GetDataTableBasePtr gives the
// address the offsets count from, and the Recv proxies write the values. Proxies and entities
// share CallLog, so its order shows where value writes fall between the update notifications.
struct SampleNested
{
	float m_flInner;
};

// The server object.
struct SampleServer
{
	int m_nHealth = 0;
	float m_flSpeed = 0.0f;
	float m_vecOrigin[3] = {0.0f, 0.0f, 0.0f};
	char m_szName[32] = {};
	int m_Counts[4] = {};
	int m_nServerOnly = 0;
	float m_flKind = 0.0f;
	// All 21 low bits set, the largest value the 21-bit unsigned property can carry. The client's
	// copy starts at 0, so a test can see that it arrived.
	unsigned m_hOwner = 0x1FFFFF;
	SampleNested m_Nested = {0.0f};
};

// What the client object receives.
struct SampleClient
{
	int m_nHealth = 0;
	float m_flSpeed = 0.0f;
	float m_vecOrigin[3] = {0.0f, 0.0f, 0.0f};
	char m_szName[32] = {};
	int m_Counts[4] = {};
	// Has no property of its own: RecvArrayLength fills it in.
	int m_nCountsLength = 0;
	int m_nKind = 0;
	unsigned m_hOwner = 0;
	SampleNested m_Nested = {0.0f};
};

inline SendPropTable DT_SampleNested;
inline SendPropTable DT_WORLD;

inline SendPropTable &ServerTable()
{
	static SendProp s_Nested[] = {
		MakeSendPropFloat("m_flInner", offsetof(SampleNested, m_flInner), 4, 10, 0, -1.0f, 1.0f),
	};
	// The m_Counts_element row describes one element and stands directly before the array row;
	// four elements at a stride of 4 bytes cover m_Counts. m_flSpeed has 12 bits for 0 to 100, so
	// its steps are no finer than 100 / 4095, about 0.024, and a received speed can differ
	// slightly from the one set.
	static SendProp s_Props[] = {
		MakeSendPropInt("m_nHealth", offsetof(SampleServer, m_nHealth), 4, 10),
		MakeSendPropFloat("m_flSpeed", offsetof(SampleServer, m_flSpeed), 4, 12, 0, 0.0f, 100.0f),
		MakeSendPropVector("m_vecOrigin", offsetof(SampleServer, m_vecOrigin), 12, 0, SENDFLAG_COORD, 0.0f,
						   SENDPROP_DEFAULT_HIGH),
		MakeSendPropString("m_szName", offsetof(SampleServer, m_szName), 32),
		MakeSendPropInt("m_Counts_element", offsetof(SampleServer, m_Counts), 4, 8, SENDFLAG_UNSIGNED),
		MakeSendPropArray(4, 4, "m_Counts"),
		MakeSendPropInt("m_nServerOnly", offsetof(SampleServer, m_nServerOnly), 4, 16),
		MakeSendPropFloat("m_flKind", offsetof(SampleServer, m_flKind), 4, 32, 0),
		MakeSendPropInt("m_hOwner", offsetof(SampleServer, m_hOwner), 4, 21, SENDFLAG_UNSIGNED),
		MakeSendPropDataTable("m_Nested", offsetof(SampleServer, m_Nested), &DT_SampleNested),
	};
	// Once m_pProps is set, later calls return the table as it stands.
	if (!DT_WORLD.m_pProps)
	{
		DT_SampleNested.Construct(s_Nested, static_cast<int>(std::size(s_Nested)), "DT_SampleNested");
		DT_WORLD.Construct(s_Props, static_cast<int>(std::size(s_Props)), "DT_WORLD");
	}
	return DT_WORLD;
}

inline ClassTableRegistration &ServerClass()
{
	// Calling ServerTable in the initialiser has the table constructed before the registration
	// refers to it.
	static ClassTableRegistration s_Class{"CSample", &ServerTable(), nullptr, 0, 0xFFFF};
	return s_Class;
}

// Every call the engine made on the client entities, in order.
inline std::vector<std::string> &CallLog()
{
	// Shared by all recording entities and not emptied here, so a test has to clear it or it will
	// also see the calls of earlier work.
	static std::vector<std::string> s_Log;
	return s_Log;
}

inline void Log(const std::string &text)
{
	CallLog().push_back(text);
}

// Logs the property's name but not the value. It also serves m_hOwner, whose unsigned field has
// the size of an int.
inline void RecvInt(const RecvValue *pValue, void *, void *pOut)
{
	Log(std::string("value ") + pValue->m_pProp->m_pName);
	*static_cast<int *>(pOut) = pValue->m_nInt;
}

inline void RecvFloat(const RecvValue *pValue, void *, void *pOut)
{
	Log(std::string("value ") + pValue->m_pProp->m_pName);
	*static_cast<float *>(pOut) = pValue->m_flFloat;
}

inline void RecvVector(const RecvValue *pValue, void *, void *pOut)
{
	Log(std::string("value ") + pValue->m_pProp->m_pName);
	// The byte count comes from the received value, so the field must be at least that large.
	memcpy(pOut, pValue->m_vecVector, sizeof(pValue->m_vecVector));
}

inline void RecvString(const RecvValue *pValue, void *, void *pOut)
{
	Log(std::string("value ") + pValue->m_pProp->m_pName);
	int nSize = pValue->m_pProp->m_nStringBufferSize;
	char *pszOut = static_cast<char *>(pOut);
	// strncpy adds no terminator when the text fills the buffer, so the last byte is set by hand:
	// a 32-byte buffer keeps at most 31 characters. The size must be above zero, which is why
	// ClientTable sets it for m_szName.
	strncpy(pszOut, pValue->m_pszString, static_cast<size_t>(nSize));
	pszOut[nSize - 1] = '\0';
}

// Takes the whole object rather than a field: pObject must be the SampleClient that
// GetDataTableBasePtr returns. The length does not appear in the log.
inline void RecvArrayLength(void *pObject, int, int length)
{
	static_cast<SampleClient *>(pObject)->m_nCountsLength = length;
}

// Fills only what the rows have in common; ClientTable adds the string size, the array layout and
// the child table afterwards.
inline RecvPropDesc RecvProp(const char *pszName, RecvPropKind kind, int offset, RecvValueProxyFn proxy)
{
	RecvPropDesc prop;
	prop.m_pName = pszName;
	prop.m_RecvKind = kind;
	prop.m_nOffset = offset;
	prop.m_ValueProxy = proxy;
	return prop;
}

inline RecvPropTable DT_SampleNestedRecv;
inline RecvPropTable DT_World;

inline RecvPropTable &ClientTable()
{
	static RecvPropDesc s_Nested[] = {
		RecvProp("m_flInner", RECVPROP_FLOAT, offsetof(SampleNested, m_flInner), RecvFloat),
	};
	// There is no row for m_nServerOnly, and SampleClient has no field for it.
	static RecvPropDesc s_Props[] = {
		RecvProp("m_nHealth", RECVPROP_INT, offsetof(SampleClient, m_nHealth), RecvInt),
		RecvProp("m_flSpeed", RECVPROP_FLOAT, offsetof(SampleClient, m_flSpeed), RecvFloat),
		RecvProp("m_vecOrigin", RECVPROP_VECTOR, offsetof(SampleClient, m_vecOrigin), RecvVector),
		RecvProp("m_szName", RECVPROP_STRING, offsetof(SampleClient, m_szName), RecvString),
		RecvProp("m_Counts_element", RECVPROP_INT, offsetof(SampleClient, m_Counts), RecvInt),
		RecvProp("m_Counts", RECVPROP_ARRAY, 0, nullptr),
		// Sent as a float, received as an integer: the pairing reports it and skips it.
		RecvProp("m_flKind", RECVPROP_INT, offsetof(SampleClient, m_nKind), RecvInt),
		RecvProp("m_hOwner", RECVPROP_INT, offsetof(SampleClient, m_hOwner), RecvInt),
		RecvProp("m_Nested", RECVPROP_DATATABLE, offsetof(SampleClient, m_Nested), nullptr),
	};
	if (!DT_World.m_pProps)
	{
		// The indices are positions in s_Props: 3 is m_szName, 5 the m_Counts array and 8
		// m_Nested. Adding or moving a row ahead of them means renumbering these lines.
		s_Props[3].m_nStringBufferSize = sizeof(SampleClient::m_szName);
		s_Props[5].m_nElementCount = 4;
		s_Props[5].m_nElementStride = 4;
		s_Props[5].m_ArrayLengthProxy = RecvArrayLength;
		s_Props[8].m_pChildTable = &DT_SampleNestedRecv;
		DT_SampleNestedRecv.Construct(s_Nested, static_cast<int>(std::size(s_Nested)), "DT_SampleNested");
		DT_World.Construct(s_Props, static_cast<int>(std::size(s_Props)), "DT_World");
	}
	return DT_World;
}

// A client entity that does nothing but hold its handle; what a test needs it overrides.
class CClientEntityStub : public IClientUnknown, public IClientNetworkable
{
public:
	void SetRefEHandle(const CEntityHandleBase &handle) override { m_Handle = handle; }
	const CEntityHandleBase &GetRefEHandle() const override { return m_Handle; }
	ICollideable *GetCollideable() override { return nullptr; }
	IClientNetworkable *GetClientNetworkable() override { return this; }
	IClientRenderable *GetClientRenderable() override { return nullptr; }
	IClientEntity *GetIClientEntity() override { return nullptr; }
	C_BaseEntity *GetBaseEntity() override { return nullptr; }
	IClientThinkable *GetClientThinkable() override { return nullptr; }

	IClientUnknown *GetIClientUnknown() override { return this; }
	// The entity must come from new, since it deletes itself; the virtual destructor makes this
	// work for derived classes too.
	void Release() override { delete this; }
	ClientClassRegistration *GetClientClass() override { return nullptr; }
	void NotifyShouldTransmit(ShouldTransmitState_t) override {}
	void OnPreDataChanged(DataUpdateType_t) override {}
	void OnDataChanged(DataUpdateType_t) override {}
	void PreDataUpdate(DataUpdateType_t) override {}
	void PostDataUpdate(DataUpdateType_t) override {}
	bool IsDormant() override { return false; }
	int entindex() const override { return 0; }
	void ReceiveMessage(int, CBitReader &) override {}

	virtual ~CClientEntityStub() = default;

private:
	CEntityHandleBase m_Handle;
};

// A client entity that records the engine's calls and holds the received values.
class CRecordingEntity final : public CClientEntityStub
{
public:
	CRecordingEntity(int index, int serial) : m_iIndex(index)
	{
		Log("create " + std::to_string(index) + " " + std::to_string(serial));
	}

	SampleClient m_Data;

	void Release() override
	{
		// Logged before the delete, which takes m_iIndex with it. m_Data goes as well, so a test
		// must read the received values before the release.
		Log("Release " + std::to_string(m_iIndex));
		delete this;
	}
	ClientClassRegistration *GetClientClass() override;
	void NotifyShouldTransmit(ShouldTransmitState_t state) override
	{
		// The state is written as the number behind its enumerator.
		Log("NotifyShouldTransmit " + std::to_string(state));
	}
	void PreDataUpdate(DataUpdateType_t type) override { Log("PreDataUpdate " + std::to_string(type)); }
	void PostDataUpdate(DataUpdateType_t type) override { Log("PostDataUpdate " + std::to_string(type)); }
	int entindex() const override { return m_iIndex; }
	// The client table's offsets count from m_Data, not from the start of the entity.
	void *GetDataTableBasePtr() override { return &m_Data; }

private:
	int m_iIndex;
};

// The caller takes over the entity: no pointer is kept here, and it lives until Release.
inline IClientNetworkable *CreateRecordingEntity(int index, int serial)
{
	return new CRecordingEntity(index, serial);
}

inline ClientClassRegistration &ClientClass()
{
	static ClientClassRegistration s_Class{CreateRecordingEntity, nullptr, "CSample", &ClientTable(), nullptr, 0};
	return s_Class;
}

// Defined down here to break a circle: ClientClass needs CreateRecordingEntity, which in turn
// needs the complete entity class.
inline ClientClassRegistration *CRecordingEntity::GetClientClass()
{
	return &ClientClass();
}
} // namespace snapshottables
