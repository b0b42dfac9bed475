// The data-changed events: one per entity and update, delivered in the order
// registered, a creation winning over a plain change, and an entity destroyed
// before delivery taken out of the queue.
#include "support/snapshottables.h"

#include "cl_dll/clientframework/datachangedevents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Kept outside the entities so that the order across several of them shows, and so that it can be
// read after an entity is gone.
std::vector<std::string> g_Delivered;

// The entity hands the queue the address of m_iEvent along with itself. The queue uses that field
// to mark a waiting event, which is how a second Update is recognized as not new.
class CEventEntity final : public snapshottables::CClientEntityStub
{
public:
	explicit CEventEntity(std::string name) : m_Name(std::move(name)) {}

	void OnDataChanged(DataUpdateType_t type) override
	{
		// The mark has to be reset before the entity is told, not after.
		EXPECT_EQ(m_iEvent, NO_DATA_CHANGED_EVENT) << "still named a queued event when told";
		g_Delivered.push_back(m_Name + " " + std::to_string(type));
	}
	void *GetDataTableBasePtr() override { return this; }

	// Registers an update as an entity's PreDataUpdate does; true when it was new.
	bool Update(DataUpdateType_t type) { return AddDataChangeEvent(this, type, &m_iEvent); }

	std::string m_Name;
	int m_iEvent = NO_DATA_CHANGED_EVENT;
};

class DataChangedEventsTest : public ::testing::Test
{
protected:
	void SetUp() override { g_Delivered.clear(); }
	void TearDown() override { DeliverDataChangedEvents(); }
};

TEST_F(DataChangedEventsTest, EachEntityIsToldOnceInTheOrderItRegistered)
{
	CEventEntity a("a"), b("b");
	// Registers b first although a was constructed first, so the expected order can only come from
	// registration.
	EXPECT_TRUE(b.Update(DATA_UPDATE_DATATABLE_CHANGED));
	EXPECT_TRUE(a.Update(DATA_UPDATE_DATATABLE_CHANGED));
	// The repeat is refused and b keeps its place at the front.
	EXPECT_FALSE(b.Update(DATA_UPDATE_DATATABLE_CHANGED));
	DeliverDataChangedEvents();
	EXPECT_EQ(g_Delivered, (std::vector<std::string>{"b 1", "a 1"}));
	EXPECT_EQ(a.m_iEvent, NO_DATA_CHANGED_EVENT);

	g_Delivered.clear();
	DeliverDataChangedEvents();
	EXPECT_TRUE(g_Delivered.empty());
	// Delivery reset the mark, so the same entity counts as new again.
	EXPECT_TRUE(a.Update(DATA_UPDATE_DATATABLE_CHANGED));
	DeliverDataChangedEvents();
	EXPECT_EQ(g_Delivered, (std::vector<std::string>{"a 1"}));
}

TEST_F(DataChangedEventsTest, ACreationAmongTheRegistrationsIsDeliveredAsCreation)
{
	// Both orders must give "e 0", the creation: a later change does not replace it, and a later
	// creation replaces a change.
	const struct
	{
		DataUpdateType_t m_First;
		DataUpdateType_t m_Second;
	} cases[] = {
		{DATA_UPDATE_CREATED, DATA_UPDATE_DATATABLE_CHANGED},
		{DATA_UPDATE_DATATABLE_CHANGED, DATA_UPDATE_CREATED},
	};
	for (const auto &c : cases)
	{
		g_Delivered.clear();
		CEventEntity entity("e");
		EXPECT_TRUE(entity.Update(c.m_First));
		EXPECT_FALSE(entity.Update(c.m_Second));
		DeliverDataChangedEvents();
		EXPECT_EQ(g_Delivered, (std::vector<std::string>{"e 0"}));
	}
}

TEST_F(DataChangedEventsTest, AnEntityDestroyedBeforeDeliveryIsNotTold)
{
	CEventEntity kept("kept");
	auto *pGone = new CEventEntity("gone");
	// Registered ahead of kept, so removing it must not disturb an event queued behind it.
	EXPECT_TRUE(pGone->Update(DATA_UPDATE_CREATED));
	EXPECT_TRUE(kept.Update(DATA_UPDATE_CREATED));
	// Must come before the delete, or delivery would call an entity that no longer exists.
	ClearDataChangedEvent(pGone->m_iEvent);
	delete pGone;
	// Clearing with the no-event value must leave kept's event alone.
	ClearDataChangedEvent(NO_DATA_CHANGED_EVENT);
	DeliverDataChangedEvents();
	EXPECT_EQ(g_Delivered, (std::vector<std::string>{"kept 0"}));
}
} // namespace
