// Records the engine keeps for a reader that may never come are bounded: past
// their limit the oldest go, with one warning until the records are taken.
#include "support/testsupport.h"

#include "engine/services/boundedqueue.h"
#include "engine/services/debugoverlay.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/gameeventmanager.h"
#include "engine/services/serverclients.h"
#include "engine/services/servermessages.h"
#include "interfaces/irecipientfilter.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using testsupport::CSpewCapture;

namespace
{

TEST(BoundedQueueTest, DropsTheOldestWithOneWarningUntilTaken)
{
	CBoundedQueue<int> queue("Numbers", 3);
	CSpewCapture capture;
	// Pushing 3 drops 0 and pushing 4 drops 1, leaving 2, 3, 4. Nothing is taken between the two
	// drops, so they share one warning line.
	for (int i = 0; i < 5; ++i)
		queue.Push(i);
	EXPECT_EQ(queue.Entries(), (std::deque<int>{2, 3, 4}));
	EXPECT_EQ(capture.Text(), "Numbers: full at 3 entries; the oldest are dropped\n");

	EXPECT_EQ(queue.Take(), (std::deque<int>{2, 3, 4}));
	EXPECT_TRUE(queue.Entries().empty());
	// The queue is empty again after Take(), so 0, 1 and 2 fit and only the fourth push drops a
	// record.
	for (int i = 0; i < 4; ++i)
		queue.Push(i);
	// The capture still holds the first round's text, so 2 means one warning from each round.
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "full at 3 entries"), 2) << "warned again after the records were taken";
}

class CNoRecipients : public IRecipientFilter
{
public:
	bool IsReliable() const override { return false; }
	bool IsInitMessage() const override { return false; }
	int GetRecipientCount() const override { return 0; }
	int GetRecipientIndex(int) const override { return -1; }
};

// One service's bounded records: a fresh service gets `count` records numbered
// from 0; the result is the number of the oldest kept and how many are kept.
struct BoundedRecords_t
{
	// The name the service gives its queue, which is the text before ": full at" in the warning.
	const char *m_pszWarning;
	size_t m_nMaxEntries;
	// The count must be at least 1, because the fill functions read the front record without
	// checking for an empty list.
	std::function<std::pair<int, size_t>(int count)> m_Fill;
	// Another list of the same size that the same records fill, or null.
	const char *m_pszAlsoFilled = nullptr;
};

// The entity index serves as the record's number, so the front entry's index tells how many older
// ones were dropped.
std::pair<int, size_t> FillSoundLog(int count)
{
	CEngineSoundServer sounds;
	for (int i = 0; i < count; ++i)
		sounds.StopSound(i, 0, "ambient/wind.wav");
	return {sounds.Log().front().m_nEntityIndex, sounds.Log().size()};
}

std::pair<int, size_t> FillDebugOverlays(int count)
{
	CHostDebugOverlay overlays;
	for (int i = 0; i < count; ++i)
		overlays.AddEntityTextOverlay(i, 0, 0.0f, 255, 255, 255, 255, "never drawn");
	return {overlays.Overlays().front().m_nEntityIndex, overlays.Overlays().size()};
}

// The loop number goes in as the message type and is read back as m_nTarget. Each Begin is closed
// by End before the next one starts.
std::pair<int, size_t> FillServerMessages(int count)
{
	CServerMessages messages;
	CNoRecipients filter;
	for (int i = 0; i < count; ++i)
	{
		messages.BeginUserMessage(&filter, i);
		messages.End();
	}
	return {messages.Queue().front().m_nTarget, messages.Queue().size()};
}

// Fires count "tick" events (each carrying its number as "n") through the
// manager, each handed over by fire.
template <class Fire> void FireTicks(CGameEventManager &manager, int count, Fire fire)
{
	// "tick" has to be defined before CreateEvent can make one. The key tree stays this function's
	// to destroy once the definitions are added.
	KeyValues *pRoot = new KeyValues("gameevents");
	pRoot->LoadFromBuffer("test.res", "\"gameevents\" { \"tick\" { \"n\" \"long\" } }");
	manager.AddDefinitions(pRoot, "test.res");
	pRoot->Destroy();
	for (int i = 0; i < count; ++i)
	{
		IGameEvent *pEvent = manager.CreateEvent("tick");
		pEvent->SetInt("n", i);
		// The event is handed over here and not touched again; both callers pass it straight to
		// the manager.
		fire(pEvent);
	}
}

std::pair<int, size_t> FillClientEvents(int count)
{
	CGameEventManager manager;
	FireTicks(manager, count, [&manager](IGameEvent *pEvent) { manager.FireEvent(pEvent); });
	const QueuedGameEvent_t &oldest = manager.ClientQueue().front();
	CBitReader reader(oldest.m_Data.data(), static_cast<int>(oldest.m_Data.size()), oldest.m_nBits);
	// The event's id comes first in the data, so it is skipped to reach "n", a "long" read as 32
	// bits.
	reader.ReadUnsignedBits(CGameEventManager::EVENT_ID_BITS);
	return {static_cast<int>(reader.ReadUInt32()), manager.ClientQueue().size()};
}

std::pair<int, size_t> FillFiredEvents(int count)
{
	CGameEventManager manager;
	FireTicks(manager, count, [&manager](IGameEvent *pEvent) { manager.FireEventServerOnly(pEvent); });
	// A log line starts with "tick n=", so the number begins right after that prefix; "tick n=5"
	// gives 5.
	return {std::stoi(manager.FiredLog().front().substr(std::string("tick n=").size())), manager.FiredLog().size()};
}

std::pair<int, size_t> FillClientCommands(int count)
{
	CServerClients clients;
	clients.SetMaxClients(1);
	int client = clients.Connect("player", false);
	for (int i = 0; i < count; ++i)
		clients.QueueCommand(client, std::to_string(i).c_str());
	// This refers to the list held by the local clients object, so the number and size are copied
	// out before returning.
	const std::deque<std::string> &commands = *clients.PendingCommands(client);
	return {std::stoi(commands.front()), commands.size()};
}

TEST(BoundedQueueTest, EveryUndrainedServiceRecordKeepsTheNewest)
{
	const BoundedRecords_t cases[] = {
		{"Sound log", CEngineSoundServer::MAX_LOGGED_SOUNDS, FillSoundLog},
		{"Debug overlays", CHostDebugOverlay::MAX_OVERLAYS, FillDebugOverlays},
		{"Server messages", CServerMessages::MAX_QUEUED_MESSAGES, FillServerMessages},
		{"Game events for the clients", CGameEventManager::MAX_CLIENT_QUEUE, FillClientEvents, "Game event log"},
		{"Game event log", CGameEventManager::MAX_FIRED_LOG, FillFiredEvents},
		{"Commands for the client", CServerClients::MAX_PENDING_COMMANDS, FillClientCommands},
	};
	for (const BoundedRecords_t &c : cases)
	{
		const int extra = 5;
		CSpewCapture capture;
		// Filling exactly to the limit must drop nothing: record 0 is still the oldest and no
		// warning appears.
		EXPECT_EQ(c.m_Fill(static_cast<int>(c.m_nMaxEntries)), std::make_pair(0, c.m_nMaxEntries)) << c.m_pszWarning;
		EXPECT_EQ(capture.Text(), "") << c.m_pszWarning;
		// Another fresh service gets five records too many, so 0 to 4 go and 5 is the oldest kept.
		EXPECT_EQ(c.m_Fill(static_cast<int>(c.m_nMaxEntries) + extra), std::make_pair(extra, c.m_nMaxEntries))
			<< c.m_pszWarning;
		std::string warning;
		// The comparison is exact, so the order matters: the client queue's warning is expected
		// before the event log's, and both with the same limit.
		for (const char *pszList : {c.m_pszWarning, c.m_pszAlsoFilled})
		{
			if (pszList)
				warning += std::string(pszList) + ": full at " + std::to_string(c.m_nMaxEntries) +
						   " entries; the oldest are dropped\n";
		}
		EXPECT_EQ(capture.Text(), warning);
	}
}
} // namespace
