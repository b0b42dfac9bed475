// Animated entities through the host's snapshot traffic to the client
// library's own classes: the server entity encoded, delivered and stored in
// the client entity the client's class creates, read back by the offsets of
// the client's receive tables; an overlay entity's layer list as its length
// changes.
#include "entitytestfixture.h"

#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/clientframework/recvtables/recvpropvectorlist.h"
#include "dlls/entities/animation/baseanimatingoverlay.h"
#include "dlls/entities/network/serverclasslist.h"
#include "engine/net/snapshotchannel.h"
#include "engine/net/snapshotreader.h"
#include "interfaces/clientclass.h"
#include "interfaces/ibaseclientdll.h"
#include "interfaces/iclientnetworkable.h"
#include "interfaces/recvtable.h"
#include "ostrum1/containers/utlvector.h"

#include <cstring>
#include <string>

namespace
{
// Sends server entities through a snapshot channel into the client library and checks what arrives
// in the client's memory. The fixture loads the library, and Send() binds the channel on first
// use, delivers one tick and answers the client entity. The tests then find each value by adding a
// receive table's offset to that entity's base pointer, and Layers() does this for a whole list.
// Because Send() keeps using the same entity slot, repeated calls show how one client entity
// follows changes on the server.
class CHostAnimated : public CBaseAnimating
{
public:
	CLASS_ALIASES(CHostAnimated, CBaseAnimating);
};
ENTITY_FACTORY(test_host_animated, CHostAnimated);

// Adds no network class of its own, so it travels as CBaseAnimatingOverlay, the name the test
// expects on the client.
class CHostOverlay : public CBaseAnimatingOverlay
{
public:
	CLASS_ALIASES(CHostOverlay, CBaseAnimatingOverlay);
};
ENTITY_FACTORY(test_host_overlay, CHostOverlay);

// A client layer's values as the client's "DT_Animationlayer" places them.
struct ReceivedLayer
{
	int m_nSequence;
	float m_flCycle;
	float m_flWeight;
	int m_nOrder;
};

class AnimatingHostTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		// A fatal failure here keeps the test body from running, so Send() can use m_pClient
		// without a check.
		ASSERT_NE(m_pClient, nullptr);
	}
	void TearDown() override
	{
		// Unbinds first, while the server's entities and the client library, whose classes the
		// channel was bound to, are still there.
		m_Channel.Unbind();
		EntityTest::TearDown();
	}

	// The tick's snapshot of the entity, delivered; the client entity that holds it.
	IClientNetworkable *Send(CBaseEntity *pEntity)
	{
		if (!m_Channel.IsBound())
			m_Channel.Bind(ServerClassListHead(), m_pClient->GetAllClasses(), -1);
		// Each call is a new tick, and the same number is used to send and to deliver. The
		// snapshot holds a single entity in slot 5, the slot read back below.
		++m_nTick;
		m_Channel.SendTick(m_nTick, {{5, 1, pEntity->GetServerClass(), pEntity, true}});
		EXPECT_EQ(m_Channel.Deliver(m_nTick), 1);
		return m_Channel.Reader()->Networkable(5);
	}

	// Goes down the receive tables from "overlay_vars" to "m_AnimOverlay" to reach the description
	// of one layer, then applies it to every element the client's vector holds.
	static std::vector<ReceivedLayer> Layers(IClientNetworkable &client)
	{
		const RecvPropTable &table = *client.GetClientClass()->m_pRecvTable;
		const RecvPropTable &vars = *RecvPropNamed(table, "overlay_vars").m_pChildTable;
		const RecvPropDesc &list = RecvPropNamed(vars, "m_AnimOverlay");
		// The first list element is at index 1 of the child table, not 0. Its extra data tells
		// where the vector lies in the entity and how large an element is.
		const RecvPropDesc &first = list.m_pChildTable->m_pProps[1];
		const auto *pExtra = static_cast<const RecvPropVectorListExtra *>(first.m_pExtraData);
		const RecvPropTable &layer = *first.m_pChildTable;
		const char *pVector = static_cast<const char *>(client.GetDataTableBasePtr()) + pExtra->m_nVectorOffset;
		const char *pStorage = static_cast<const char *>(UtlVectorStorage(pVector));
		std::vector<ReceivedLayer> layers;
		for (int i = 0; i < UtlVectorCount(pVector); ++i)
		{
			// Steps in bytes, using the element size the client reports and not that of
			// ReceivedLayer, whose layout is unrelated. Layer 2 starts two element sizes into the
			// storage.
			const char *pLayer = pStorage + static_cast<ptrdiff_t>(i) * pExtra->m_nElementSize;
			ReceivedLayer received{};
			// memcpy reads the raw bytes without assuming a type or alignment at that address; the
			// size must match the client's member.
			memcpy(&received.m_nSequence, pLayer + RecvPropNamed(layer, "sequence").m_nOffset, sizeof(int));
			memcpy(&received.m_flCycle, pLayer + RecvPropNamed(layer, "cycle").m_nOffset, sizeof(float));
			memcpy(&received.m_flWeight, pLayer + RecvPropNamed(layer, "weight").m_nOffset, sizeof(float));
			memcpy(&received.m_nOrder, pLayer + RecvPropNamed(layer, "order").m_nOffset, sizeof(int));
			layers.push_back(received);
		}
		return layers;
	}

	// Declared before the members that use it: the next initializer needs the loaded library, and
	// destruction in reverse order ends the channel before the library.
	testsupport::CLoadedLibrary m_Library{"client.so"};
	IBaseClientDLL *m_pClient = m_Library.Get<IBaseClientDLL>(CLIENT_DLL_INTERFACE_VERSION);
	CSnapshotChannel m_Channel;
	int m_nTick = 0;
};

TEST_F(AnimatingHostTest, AnAnimatedEntityArrivesInTheClientsAnimatedClassWithItsCycle)
{
	CBaseEntity *pEntity = Create("test_host_animated");
	ASSERT_NE(pEntity, nullptr);
	CBaseAnimating *pAnimating = pEntity->GetBaseAnimating();
	ASSERT_NE(pAnimating, nullptr);
	ASSERT_STREQ(pEntity->GetServerClass()->m_pNetworkName, "CBaseAnimating");
	pAnimating->SetCycle(0.25f);
	pAnimating->SetSequence(7);

	// Starts before Send(), because the first call also binds the channel and its messages should
	// be caught too.
	testsupport::CSpewCapture spew;
	IClientNetworkable *pClient = Send(pEntity);
	ASSERT_NE(pClient, nullptr);
	EXPECT_EQ(spew.Text().find("net: CBaseAnimating"), std::string::npos) << spew.Text();
	EXPECT_STREQ(pClient->GetClientClass()->m_pNetworkName, "CBaseAnimating");
	const RecvPropTable &table = *pClient->GetClientClass()->m_pRecvTable;
	const char *pBase = static_cast<const char *>(pClient->GetDataTableBasePtr());
	int sequence = 0;
	memcpy(&sequence, pBase + RecvPropNamed(table, "m_nSequence").m_nOffset, sizeof(int));
	EXPECT_EQ(sequence, 7);
	float cycle = 0.0f;
	// The cycle sits in a nested table, and only the inner offset is added to the base, so this
	// read depends on the nested table starting at the entity's base.
	memcpy(&cycle, pBase + RecvPropNamed(*RecvPropNamed(table, "serveranimdata").m_pChildTable, "m_flCycle").m_nOffset, sizeof(float));
	EXPECT_NEAR(cycle, 0.25f, 1e-4f);
}

TEST_F(AnimatingHostTest, TheLayerListReachesTheClientAsItsLengthChanges)
{
	auto *pEntity = static_cast<CBaseAnimatingOverlay *>(Create("test_host_overlay"));
	ASSERT_NE(pEntity, nullptr);
	// All three share priority 0, so their order follows the order of adding: sequences 11, 12 and
	// 13 get orders 0, 1 and 2.
	for (int sequence : {11, 12, 13})
		pEntity->AddLayerForSequence(sequence, 0);
	pEntity->SetLayerCycle(1, 0.5f);

	testsupport::CSpewCapture spew;
	IClientNetworkable *pClient = Send(pEntity);
	ASSERT_NE(pClient, nullptr);
	EXPECT_EQ(spew.Text().find("net: CBaseAnimatingOverlay"), std::string::npos) << spew.Text();
	EXPECT_STREQ(pClient->GetClientClass()->m_pNetworkName, "CBaseAnimatingOverlay");
	std::vector<ReceivedLayer> layers = Layers(*pClient);
	ASSERT_EQ(layers.size(), 4u) << "three layers and the free one behind them";
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_EQ(layers[i].m_nSequence, 11 + i);
		EXPECT_EQ(layers[i].m_flWeight, 1.0f);
		EXPECT_EQ(layers[i].m_nOrder, i);
	}
	EXPECT_NEAR(layers[1].m_flCycle, 0.5f, 1e-4f);
	EXPECT_EQ(layers[3].m_nOrder, CAnimationLayer::ORDER_NONE);

	// Cleared, the first layer's place stays and the others close up the order.
	pEntity->ClearLayer(0);
	// Cuts off the layer with sequence 13 and the free place behind it. Sequence 12 stays at index
	// 1, but its order drops from 1 to 0 because the cleared layer no longer counts.
	pEntity->SetLayerCount(2);
	layers = Layers(*Send(pEntity));
	ASSERT_EQ(layers.size(), 2u);
	EXPECT_EQ(layers[0].m_nOrder, CAnimationLayer::ORDER_NONE);
	EXPECT_EQ(layers[0].m_flWeight, 0.0f);
	EXPECT_EQ(layers[1].m_nSequence, 12);
	EXPECT_EQ(layers[1].m_nOrder, 0);

	// Past fifteen layers the client receives the first fifteen.
	pEntity->SetLayerCount(18);
	// Index 14 is the fifteenth layer, the last one to be received, so 99 shows that the list is
	// cut after it and not before.
	pEntity->m_AnimOverlay[14].m_nSequence = 99;
	// The line above writes straight into the layer, without a setter, so the change is announced
	// by hand.
	pEntity->NetworkStateChanged();
	layers = Layers(*Send(pEntity));
	ASSERT_EQ(layers.size(), 15u);
	EXPECT_EQ(layers[14].m_nSequence, 99);
}
} // namespace
