// The receiver of the player animation event: its class record, and the event
// handed to the player its handle names, never to anything else.
#include "cl_dll/player/fakeplayeranimstate.h"
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clienteffects/tempents/c_teplayeranimevent.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/clientclass.h"
#include "interfaces/recvtable.h"

#include <vector>

namespace
{
using namespace clientsimtest;

// Drives the one shared receiver by hand, in the order a network update would: Receive writes the
// two fields between the pre and post update calls, and by its return the event has been handed on
// or dropped. The receiver is a single object, so its fields keep their values until the next
// Receive overwrites both. A recording animation state installed on the player collects what
// arrives, and the tests compare that list after each delivery.
class TEPlayerAnimEventTest : public ClientSimTest
{
protected:
	void Receive(const CBaseEntityHandle &handle, int event)
	{
		C_TEPlayerAnimEvent &receiver = TEPlayerAnimEventReceiver();
		receiver.PreDataUpdate(DATA_UPDATE_CREATED);
		receiver.m_hPlayer = handle;
		receiver.m_iEvent = event;
		receiver.PostDataUpdate(DATA_UPDATE_CREATED);
	}
	// A player the server sends to this client.
	C_BasePlayer *ShownPlayer(int index)
	{
		C_BasePlayer *pPlayer = Networked<C_BasePlayer>(index);
		pPlayer->NotifyShouldTransmit(TRANSMIT_STARTS);
		return pPlayer;
	}
};

TEST_F(TEPlayerAnimEventTest, TheClassIsAnEventClassWhoseEventFunctionGivesTheSingleReceiver)
{
	const ClientClassRegistration *pClass = FindClientClass("CTEPlayerAnimEvent");
	ASSERT_NE(pClass, nullptr);
	// An event class is reached through its event form alone; a create function here would mean
	// one object per entity.
	EXPECT_EQ(pClass->m_pCreateFn, nullptr);
	ASSERT_NE(pClass->m_pCreateEventFn, nullptr);
	EXPECT_EQ(pClass->m_pCreateEventFn(), &TEPlayerAnimEventReceiver());
	EXPECT_EQ(TEPlayerAnimEventReceiver().GetClientClass(), pClass);
	EXPECT_STREQ(TEPlayerAnimEventReceiver().GetClientClassName(), "C_TEPlayerAnimEvent");
	EXPECT_EQ(TEPlayerAnimEventReceiver().DeclaredClientClassCheck(), 0);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_TEPlayerAnimEvent");
	EXPECT_EQ(pClass->m_pRecvTable->m_nProps, 2);
}

TEST_F(TEPlayerAnimEventTest, TheEventReachesThePlayerItsHandleNames)
{
	C_BasePlayer *pPlayer = ShownPlayer(3);
	playeranimtest::CRecordingAnimState *pState = playeranimtest::InstallRecordingState(pPlayer);
	Receive(CBaseEntityHandle(pPlayer), 2);
	EXPECT_EQ(pState->m_Events, std::vector<int>{VANTIRA_ANIMEVENT_JUMP});
	// The list is not cleared between deliveries, so finding the same single jump proves that
	// event 8 added nothing.
	Receive(CBaseEntityHandle(pPlayer), 8);
	EXPECT_EQ(pState->m_Events, std::vector<int>{VANTIRA_ANIMEVENT_JUMP}) << "a reload changes nothing";
}

TEST_F(TEPlayerAnimEventTest, AnEventWhoseHandleNamesNoPlayerThisClientShowsIsIgnored)
{
	C_BasePlayer *pPlayer = ShownPlayer(3);
	playeranimtest::CRecordingAnimState *pState = playeranimtest::InstallRecordingState(pPlayer);
	C_BaseEntity *pCrate = Networked<C_BaseEntity>(7);
	pCrate->NotifyShouldTransmit(TRANSMIT_STARTS);
	// Event 2 gave a jump in the test above, so an empty list here can only come from the handles:
	// an entity that is no player, an empty handle, and one for which this test made no entity.
	Receive(CBaseEntityHandle(pCrate), 2);
	Receive(CBaseEntityHandle(), 2);
	Receive(CBaseEntityHandle(CEntityHandleBase(9, 1)), 2);
	pPlayer->NotifyShouldTransmit(TRANSMIT_STOPS);
	// Asserted first, or the last delivery might go to a player still shown.
	ASSERT_TRUE(pPlayer->IsDormant());
	Receive(CBaseEntityHandle(pPlayer), 2);
	EXPECT_TRUE(pState->m_Events.empty());
}
} // namespace
