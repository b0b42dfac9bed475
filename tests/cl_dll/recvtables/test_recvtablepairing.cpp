// Tables built with the client's builders pair with the server's send tables of
// the same shape in the engine's snapshot traffic, and every value arrives
// where the client's table puts it: through the base class, entity handles,
// arrays as tables, growable vectors and text.
#include "support/snapshottables.h"
#include "support/testsupport.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "engine/net/snapshotchannel.h"
#include "engine/net/snapshotreader.h"
#include "interfaces/serverclass.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/network/sendproparrayastable.h"
#include "ostrum1/network/sendpropvectorlist.h"
#include "ostrum1/network/sendtable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace
{
// Sends one server object through a snapshot channel and reads it back from the client entity the
// channel creates. CServerPair and C_ClientPair hold the same fields in different layouts, and
// each side's table describes its own offsets, so the property names and shapes are what must
// match. The vector callbacks let the network code size the growable list on either side. The test
// registers both classes as "CPair", sends a tick, delivers it, and compares the client's members
// with the server's.
struct CServerPair
{
	int m_nBase = 0;
	// All 21 wire bits set, which the client's handle proxy turns into an invalid handle.
	int m_hOwner = 0x1FFFFF;
	float m_flScores[3] = {};
	CUtlVector<int> m_Points;
	char m_szName[16] = {};
};

void EnsureServerPoints(void *pObject, int, int nCount)
{
	// Reserves room without changing the count, which comes from the elements the test adds.
	static_cast<CServerPair *>(pObject)->m_Points.EnsureCapacity(nCount);
}

// The client entity: its values are the networkable's own members.
class C_ClientPair : public snapshottables::CClientEntityStub
{
public:
	// The client table's offsets are measured from C_ClientPair, so the base pointer must be that
	// object's own address.
	void *GetDataTableBasePtr() override { return this; }

	int m_nBase = 0;
	CEntityHandleBase m_hOwner;
	float m_flScores[3] = {};
	CUtlVector<int> m_Points;
	char m_szName[16] = {};
};

void ResizeClientPoints(void *pObject, int, int nLength)
{
	CUtlVector<int> &points = static_cast<C_ClientPair *>(pObject)->m_Points;
	// GrowVector adds to the current count. Emptying the list first makes the result exactly
	// nLength; with 5 elements present and a length of 5 it would otherwise end at 10.
	points.RemoveAll();
	points.GrowVector(nLength);
}

void EnsureClientPoints(void *pObject, int, int nCount)
{
	static_cast<C_ClientPair *>(pObject)->m_Points.EnsureCapacity(nCount);
}
} // namespace

// The two sides' tables carry the same names, as the engine pairs them.
namespace serverside
{
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_PairBase)
	MakeSendPropInt("m_nBase", offsetof(CServerPair, m_nBase), 4, 10),
SEND_TABLE_END(DT_PairBase);

// The bit counts limit what can arrive intact: a point has 10 unsigned bits, so at most 1023, and
// the list holds at most 8 points. The scores travel as unscaled 32-bit floats, which is why the
// test can compare them exactly.
SEND_TABLE_BEGIN(DT_Pair)
	MakeSendPropDataTable("baseclass", 0, &DT_PairBase),
	MakeSendPropInt("m_hOwner", offsetof(CServerPair, m_hOwner), 4, 21, SENDFLAG_UNSIGNED),
	MakeSendPropArrayAsTable("m_flScores", offsetof(CServerPair, m_flScores), sizeof(float), 3,
							 MakeSendPropFloat("m_flScores", 0, 4, 32, SENDFLAG_NOSCALE)),
	MakeSendPropVectorList("m_Points", offsetof(CServerPair, m_Points), sizeof(int), EnsureServerPoints, 8,
						   MakeSendPropInt("m_Points", 0, 4, 10, SENDFLAG_UNSIGNED)),
	MakeSendPropString("m_szName", offsetof(CServerPair, m_szName), 16),
SEND_TABLE_END(DT_Pair);

_Pragma("GCC diagnostic pop")
} // namespace serverside

namespace clientside
{
RECEIVE_TABLE_BEGIN(DT_PairBase)
	MakeRecvPropInt("m_nBase", offsetof(C_ClientPair, m_nBase)),
RECEIVE_TABLE_END(DT_PairBase);

// The server table lists its "baseclass" entry by hand, while here the derived form of the macro
// is given the base table.
RECEIVE_TABLE_BEGIN_DERIVED(DT_Pair, DT_PairBase)
	MakeRecvPropEHandle("m_hOwner", offsetof(C_ClientPair, m_hOwner)),
	MakeRecvPropArrayAsTable("m_flScores", offsetof(C_ClientPair, m_flScores), sizeof(float), 3,
							 MakeRecvPropFloat("m_flScores", 0)),
	MakeRecvPropVectorList("m_Points", offsetof(C_ClientPair, m_Points), sizeof(int), ResizeClientPoints,
						   EnsureClientPoints, 8, MakeRecvPropInt("m_Points", 0)),
	MakeRecvPropString("m_szName", offsetof(C_ClientPair, m_szName), sizeof(C_ClientPair::m_szName)),
RECEIVE_TABLE_END(DT_Pair);
} // namespace clientside

namespace
{
IClientNetworkable *CreateClientPair(int, int)
{
	return new C_ClientPair;
}

TEST(RecvTablePairingTest, ValuesArriveThroughTablesMadeByTheBuilders)
{
	ClassTableRegistration serverClass{"CPair", &serverside::DT_Pair, nullptr, 0, 0xFFFF};
	ClientClassRegistration clientClass;
	clientClass.m_pCreateFn = CreateClientPair;
	clientClass.m_pNetworkName = "CPair";
	clientClass.m_pRecvTable = &clientside::DT_Pair;

	CServerPair server;
	// Fits the 10 signed bits of the base table's property, whose highest value is 511.
	server.m_nBase = 321;
	// Entry 5 with serial 3 in the wire layout, expected on the client as CEntityHandleBase(5, 3).
	server.m_hOwner = 5 | 3 << 11;
	server.m_flScores[1] = 2.5f;
	for (int i = 0; i < 5; ++i)
		server.m_Points.AddToTail(100 + i);
	strcpy(server.m_szName, "abcdef");

	testsupport::CSpewCapture capture;
	CSnapshotChannel channel;
	channel.Bind(&serverClass, &clientClass, -1);
	// The leading 3 is the entity index under which the reader is asked for the client object
	// below.
	channel.SendTick(1, {{3, 1, &serverClass, &server, true}});
	ASSERT_EQ(channel.Deliver(1), 1) << capture.Text();
	// Delivery alone is not enough: a network message in the captured output also fails the test.
	EXPECT_EQ(capture.Text().find("net:"), std::string::npos) << capture.Text();

	// The cast down relies on CreateClientPair being the create function registered for this
	// class.
	auto *pClient = static_cast<C_ClientPair *>(channel.Reader()->Networkable(3));
	ASSERT_NE(pClient, nullptr);
	EXPECT_EQ(pClient->m_nBase, 321);
	EXPECT_EQ(pClient->m_hOwner, CEntityHandleBase(5, 3));
	EXPECT_EQ(pClient->m_flScores[1], 2.5f);
	ASSERT_EQ(pClient->m_Points.Count(), 5);
	for (int i = 0; i < 5; ++i)
		EXPECT_EQ(pClient->m_Points[i], 100 + i);
	EXPECT_STREQ(pClient->m_szName, "abcdef");
	// The channel was bound to registrations that are locals of this test, so it is unbound once
	// the client object has been read.
	channel.Unbind();
}
} // namespace
