// Temporary entities played into the client's event objects: the values are
// read when the server plays one back and arrive through the class's single
// event object once the delay has passed; an event without a client event
// class, or more than may wait, is refused.
#include "engine/console/hostconsole.h"
#include "engine/net/hostsnapshot.h"
#include "engine/net/netclasses.h"
#include "engine/net/snapshotchannel.h"
#include "engine/net/tempentityplayer.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "support/slotsfilter.h"
#include "support/snapshottables.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

using namespace snapshottables;

namespace
{
// A static object, so what one test writes into it is still there for the next; SetUp puts the
// sample data back.
CRecordingEntity &EventObject()
{
	static CRecordingEntity s_Event(0, 0);
	return s_Event;
}

// Hands out the same object on each call, so the tests can look at what an event delivered after
// it has played.
IClientNetworkable *CreateEventObject()
{
	return &EventObject();
}

ClientClassRegistration &EventClass()
{
	static ClientClassRegistration s_Class{nullptr, CreateEventObject, "CSample", &ClientTable(), nullptr, 0};
	return s_Class;
}

class TempEntityPlayerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		EventObject().m_Data = SampleClient();
		CallLog().clear();
		m_Player.Bind(&m_Classes, -1);
	}

	// The server object is gone when this returns, so whatever plays later can only come from
	// values read during the call.
	bool Queue(int health, float flDelay, float flNow)
	{
		SampleServer server;
		server.m_nHealth = health;
		return m_Player.Queue(ServerTable(), &server, flDelay, flNow);
	}

	// The player is bound to the address of this table, so the table is declared first and thereby
	// destroyed last.
	CNetClassTable m_Classes{&ServerClass(), &EventClass()};
	CTempEntityPlayer m_Player;
};
} // namespace

TEST_F(TempEntityPlayerTest, ValuesReadAtPlaybackArriveInTheEventObjectOnceTheDelayHasPassed)
{
	SampleServer server;
	server.m_nHealth = 42;
	strcpy(server.m_szName, "blip");
	server.m_Counts[1] = 9;
	ASSERT_TRUE(m_Player.Queue(ServerTable(), &server, 0.5f, 10.0f));
	// The event is due at 10.0 + 0.5 = 10.5. This change while it waits must not reach the client,
	// and playing at 10.25 must neither deliver it nor call the event object.
	server.m_nHealth = 1;
	EXPECT_EQ(m_Player.Play(10.25f), 0);
	EXPECT_TRUE(CallLog().empty());

	// A time equal to the due time is enough.
	EXPECT_EQ(m_Player.Play(10.5f), 1);
	const SampleClient &data = EventObject().m_Data;
	EXPECT_EQ(data.m_nHealth, 42) << "the values are those of the playback call";
	EXPECT_STREQ(data.m_szName, "blip");
	EXPECT_EQ(data.m_Counts[1], 9);
	ASSERT_FALSE(CallLog().empty());
	EXPECT_EQ(CallLog().front(), "PreDataUpdate 0");
	EXPECT_EQ(CallLog().back(), "PostDataUpdate 0");
	EXPECT_EQ(m_Player.Waiting(), 0u);
}

TEST_F(TempEntityPlayerTest, DueEventsPlayInTheOrderTheServerPlayedThemBack)
{
	// Events 1 and 3 are due at 1.0 and event 2 at 1.1. The first Play delivers 1 and then 3, so
	// the shared object ends with 3; the waiting event 2 does not hold up the one queued after it.
	ASSERT_TRUE(Queue(1, 0.0f, 1.0f));
	ASSERT_TRUE(Queue(2, 0.1f, 1.0f));
	ASSERT_TRUE(Queue(3, 0.0f, 1.0f));
	EXPECT_EQ(m_Player.Play(1.0f), 2);
	EXPECT_EQ(EventObject().m_Data.m_nHealth, 3);
	EXPECT_EQ(m_Player.Play(1.1f), 1);
	EXPECT_EQ(EventObject().m_Data.m_nHealth, 2);
}

TEST_F(TempEntityPlayerTest, EventsWithoutAClientEventClassOrBeyondTheLimitAreRefused)
{
	SampleServer server;
	SendPropTable unknown;
	EXPECT_FALSE(m_Player.Queue(unknown, &server, 0.0f, 0.0f)) << "a table of no class";
	EXPECT_FALSE(m_Player.Queue(ServerTable(), nullptr, 0.0f, 0.0f)) << "no values";

	// Has the same server class, so the table is known and the refusal comes from the client
	// class, which has no event object to offer.
	CNetClassTable withoutEvents(&ServerClass(), &ClientClass());
	CTempEntityPlayer entitiesOnly;
	entitiesOnly.Bind(&withoutEvents, -1);
	EXPECT_FALSE(entitiesOnly.Queue(ServerTable(), &server, 0.0f, 0.0f)) << "a client class without events";

	// A delay of 1 with nothing played in between keeps them all waiting, so the queue is exactly
	// full when the loop ends.
	for (size_t i = 0; i < CTempEntityPlayer::MAX_WAITING_EVENTS; ++i)
		ASSERT_TRUE(Queue(1, 1.0f, 0.0f));
	EXPECT_FALSE(Queue(1, 1.0f, 0.0f));
	// Without classes the player also refuses new events and has nothing to play, even at a time
	// when the dropped ones would have been due.
	m_Player.Bind(nullptr, -1);
	EXPECT_EQ(m_Player.Waiting(), 0u) << "unbinding drops what waits";
	EXPECT_FALSE(Queue(1, 0.0f, 0.0f));
	EXPECT_EQ(m_Player.Play(10.0f), 0);
}

// The host's engine server hands the ones its local client (entity 1) is
// among the recipients of to the snapshot channel, which plays them with the
// client's other traffic.
TEST_F(TempEntityPlayerTest, TheHostQueuesThoseForItsLocalClient)
{
	CHostConsole console;
	RegisterSnapshotCommands(console);
	CSnapshotChannel &channel = HostSnapshotChannel();
	channel.Bind(&ServerClass(), &EventClass(), 0);
	CServerFrameState globals;
	// With no delay these events are due at 2.0, the time passed to PlayTempEntities below.
	globals.m_flCurTime = 2.0f;
	EngineServer().SetGlobals(&globals);

	SampleServer server;
	server.m_nHealth = 7;
	// Entity 1 is not among these recipients, so nothing may reach the channel. The second filter
	// lists it last, which shows that its place in the list does not matter.
	CSlotsFilter others({2, 3});
	EngineServer().PlaybackTempEntity(others, 0.0f, &server, &ServerTable(), 0);
	EXPECT_EQ(channel.PlayTempEntities(2.0f), 0);
	CSlotsFilter withLocal({2, 1});
	EngineServer().PlaybackTempEntity(withLocal, 0.0f, &server, &ServerTable(), 0);
	EXPECT_EQ(channel.PlayTempEntities(2.0f), 1);
	EXPECT_EQ(EventObject().m_Data.m_nHealth, 7);

	// The engine server and the channel outlive this test, while the globals and the console are
	// local, so the listener, the globals and the classes are all released here.
	EngineServer().SetTempEntityListener(nullptr);
	EngineServer().SetGlobals(nullptr);
	channel.Unbind();
}
