// The client entity list: the highest networked index and its rescan, handles
// that go stale when a slot is reused, lookups outside the slot range, the
// client-only entities' counts, the PVS notifiers, the two iterators and the
// release of everything still registered.
#include "support/snapshottables.h"
#include "support/testsupport.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "interfaces/ipvsnotify.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace
{
// The capability that counts a client-only entity beside the server's ones.
constexpr int CAP_CLIENT_NONNETWORKABLE = 0x400;

// Its address is what matters: the list stores the pointer, and the test compares it. Status
// changes are ignored.
class CNotifySink : public IPVSNotify
{
public:
	void OnPVSStatusChanged(bool) override {}
};

// A client entity registered by the test itself; its release and its
// destruction take it off the list.
class CListedEntity : public C_BaseEntity
{
public:
	// Tests often take the entity off the list before it goes out of scope, so this can be a
	// second removal, which the list has to accept.
	~CListedEntity() override { ClientEntityList().RemoveEntity(GetRefEHandle()); }
	int ObjectCaps() override { return m_iCaps; }
	bool IsDormant() override { return m_bDormant; }
	IPVSNotify *GetPVSNotifyInterface() override { return m_pNotify; }
	// Nothing is deleted, because the tests keep these entities on the stack and read the release
	// count afterwards.
	void Release() override
	{
		++m_nReleases;
		ClientEntityList().RemoveEntity(GetRefEHandle());
	}

	// These fields stand in for the answers of derived classes, so a test can change an entity's
	// behaviour after it was added.
	int m_iCaps = 0;
	bool m_bDormant = false;
	IPVSNotify *m_pNotify = nullptr;
	int m_nReleases = 0;
};

// A stub entity (no C_BaseEntity part) that leaves the list when released or destroyed.
class CStubEntity : public snapshottables::CClientEntityStub
{
public:
	~CStubEntity() override { ClientEntityList().RemoveEntity(GetRefEHandle()); }
	void Release() override { ClientEntityList().RemoveEntity(GetRefEHandle()); }
	void *GetDataTableBasePtr() override { return this; }
};

// The helpers all work on the one global list. Each test relies on its local entities' destructors
// to leave that list empty for the next.
class ClientEntityListTest : public ::testing::Test
{
protected:
	static CClientEntityList &List() { return ClientEntityList(); }
	static CEntityHandleBase AddAt(IClientUnknown *pUnknown, int index)
	{
		return List().AddNetworkableEntity(pUnknown, index);
	}
	static CEntityHandleBase AddClientOnly(IClientUnknown *pUnknown) { return List().AddNonNetworkableEntity(pUnknown); }
};

TEST_F(ClientEntityListTest, HighestIndexIsRescannedWhenTheHighestLeaves)
{
	CStubEntity five, nine;
	AddAt(&five, 5);
	const CEntityHandleBase nineHandle = AddAt(&nine, 9);
	EXPECT_EQ(List().GetHighestEntityIndex(), 9);
	EXPECT_EQ(List().NumberOfEntities(false), 2);

	// Removing the highest entity forces a search downwards from slot 9, which stops at the next
	// occupied slot, 5. With that one gone too, the answer is -1 and not 0, since 0 is a valid
	// slot.
	List().RemoveEntity(nineHandle);
	EXPECT_EQ(List().GetHighestEntityIndex(), 5);

	List().RemoveEntity(five.GetRefEHandle());
	EXPECT_EQ(List().GetHighestEntityIndex(), -1);
	EXPECT_EQ(List().NumberOfEntities(false), 0);
}

TEST_F(ClientEntityListTest, HandleGoesStaleWhenItsSlotIsReused)
{
	CStubEntity first, second;
	const CEntityHandleBase firstHandle = AddAt(&first, 7);
	EXPECT_EQ(List().GetClientUnknownFromHandle(firstHandle), &first);
	EXPECT_EQ(List().GetClientNetworkableFromHandle(firstHandle), &first);
	List().RemoveEntity(firstHandle);

	// The same slot is filled again, yet the old handle must not reach the new entity. A handle
	// therefore has to carry more than the index, while a lookup by plain index 7 gives the
	// current occupant.
	const CEntityHandleBase secondHandle = AddAt(&second, 7);
	EXPECT_EQ(List().GetClientUnknownFromHandle(firstHandle), nullptr);
	EXPECT_EQ(List().GetClientNetworkableFromHandle(firstHandle), nullptr);
	EXPECT_EQ(List().GetClientUnknownFromHandle(secondHandle), &second);
	EXPECT_EQ(List().GetClientNetworkable(7), &second);
	// A default handle refers to no entity and gives null.
	EXPECT_EQ(List().GetClientUnknownFromHandle(CEntityHandleBase()), nullptr);
}

TEST_F(ClientEntityListTest, IndexLookupsAnswerNullOutsideTheSlots)
{
	CStubEntity edge;
	// Slot 0 is occupied on purpose: a lookup that clamped a bad index to 0 would return this
	// entity instead of null.
	AddAt(&edge, 0);
	// NUM_ENT_ENTRIES is the first index past the slots, and the INT limits catch arithmetic that
	// overflows. Index 12 is within range but empty, so it must give null as well.
	for (int index : {-1, -4096, INT_MIN, NUM_ENT_ENTRIES, NUM_ENT_ENTRIES + 1, INT_MAX, 12})
	{
		SCOPED_TRACE(index);
		EXPECT_EQ(List().GetClientNetworkable(index), nullptr);
		EXPECT_EQ(List().GetClientEntity(index), nullptr);
		EXPECT_EQ(List().GetBaseEntity(index), nullptr);
		EXPECT_EQ(List().GetCollideable(index), nullptr);
	}
	EXPECT_EQ(List().GetClientNetworkable(0), &edge);
}

TEST_F(ClientEntityListTest, ClientOnlyEntityIsListedButNotCountedAsServers)
{
	CListedEntity plain, counted;
	counted.m_iCaps = CAP_CLIENT_NONNETWORKABLE;
	const CEntityHandleBase plainHandle = AddClientOnly(&plain);
	AddClientOnly(&counted);

	// Entities that exist only on the client get slots from FIRST_NON_NETWORKED_SLOT upwards. They
	// therefore never raise the highest networked index, which stays at -1.
	EXPECT_GE(plainHandle.GetEntryIndex(), FIRST_NON_NETWORKED_SLOT);
	EXPECT_EQ(List().GetHighestEntityIndex(), -1);
	EXPECT_EQ(List().NumberOfEntities(false), 0);
	// Both entities are listed, but only the one with the capability bit is counted, and only when
	// the caller asks to include client-only entities.
	EXPECT_EQ(List().NumberOfEntities(true), 1);
	// The index lookup serves networked slots, so it gives null for this one. The handle is the
	// way to reach the entity.
	EXPECT_EQ(List().GetClientNetworkable(plainHandle.GetEntryIndex()), nullptr);
	EXPECT_EQ(List().GetBaseEntityFromHandle(plainHandle), &plain);

	C_AllBaseEntityIterator it;
	EXPECT_EQ(it.Next(), &plain);
	EXPECT_EQ(it.Next(), &counted);
	EXPECT_EQ(it.Next(), nullptr);

	// Removal uncounts it even when, being destroyed, it answers as a base entity.
	counted.m_iCaps = 0;
	List().RemoveEntity(counted.GetRefEHandle());
	EXPECT_EQ(List().NumberOfEntities(true), 0);
}

TEST_F(ClientEntityListTest, OnlyEntitiesWithANotifyInterfaceArePVSNotifiers)
{
	CNotifySink sink;
	CListedEntity notifier, silent;
	notifier.m_pNotify = &sink;
	AddClientOnly(&notifier);
	AddAt(&silent, 3);

	CClientEntityList::PVSNotifyList_t &notifiers = List().GetPVSNotifiers();
	// This has to be an ASSERT, because the next line reads the head element, which an empty list
	// does not have.
	ASSERT_EQ(notifiers.Count(), 1);
	const CPVSNotifyInfo &info = notifiers[notifiers.Head()];
	EXPECT_EQ(info.m_pNotify, &sink);
	// The cast selects the renderable part of the entity, whose address can differ from that of
	// the entity object.
	EXPECT_EQ(info.m_pRenderable, static_cast<IClientRenderable *>(&notifier));
	EXPECT_EQ(info.m_InPVSStatus, 0);
	// Each record stores its own position in the list, so it can be unlinked without a search.
	EXPECT_EQ(info.m_nVisibilityNotifierLink, notifiers.Head());

	// Capture starts before the removals, so it also shows that removing an entity without a
	// notifier, or one that has stopped naming its notifier, prints nothing.
	testsupport::CSpewCapture spew;
	List().RemoveEntity(silent.GetRefEHandle());
	// An entity being destroyed no longer answers as its derived class did.
	notifier.m_pNotify = nullptr;
	List().RemoveEntity(notifier.GetRefEHandle());
	EXPECT_EQ(notifiers.Count(), 0);
	EXPECT_EQ(spew.Text(), "");

	// The entity names its sink again, but its record already left the list with RemoveEntity.
	// Removing the notifier explicitly finds nothing and prints the warning.
	notifier.m_pNotify = &sink;

	List().RemovePVSNotifier(&notifier);
	EXPECT_EQ(spew.Text(), "PVS notifier not in m_PVSNotifierMap\n");
}

TEST_F(ClientEntityListTest, IteratorsWalkInListOrderAndOnlyOneSkipsDormantEntities)
{
	CListedEntity awake1, dormant, awake2;
	for (CListedEntity *pEntity : {&awake1, &dormant, &awake2})
		AddClientOnly(pEntity);
	dormant.m_bDormant = true;

	std::vector<C_BaseEntity *> awake, all;
	// The loop ends at the first null from Next(). This walk has to come first, because the second
	// one empties the list.
	for (C_BaseEntityIterator it; C_BaseEntity *pEntity = it.Next();)
		awake.push_back(pEntity);
	// Removing the entity just returned does not disturb the walk.
	for (C_AllBaseEntityIterator it; C_BaseEntity *pEntity = it.Next();)
	{
		all.push_back(pEntity);
		List().RemoveEntity(pEntity->GetRefEHandle());
	}
	EXPECT_EQ(awake, (std::vector<C_BaseEntity *>{&awake1, &awake2}));
	EXPECT_EQ(all, (std::vector<C_BaseEntity *>{&awake1, &dormant, &awake2}));
}

TEST_F(ClientEntityListTest, ReleaseReleasesEveryEntityAndResetsTheCounts)
{
	CListedEntity networked, clientOnly;
	CStubEntity stub;
	AddAt(&stub, 20);
	AddAt(&networked, 30);
	AddClientOnly(&clientOnly);
	// A nonzero limit is set so that its return to 0 after the release can be seen.
	List().SetMaxEntities(64);

	// Each entity removes itself from the list inside its own Release, so the list must not rely
	// on that entry once the call returns. A count of exactly 1 shows that none was skipped or
	// released twice.
	List().Release();
	EXPECT_EQ(networked.m_nReleases, 1);
	EXPECT_EQ(clientOnly.m_nReleases, 1);
	// An empty list answers with a default handle.
	EXPECT_EQ(List().FirstHandle(), CEntityHandleBase());
	EXPECT_EQ(List().GetHighestEntityIndex(), -1);
	EXPECT_EQ(List().NumberOfEntities(true), 0);
	EXPECT_EQ(List().GetMaxEntities(), 0);
}
} // namespace
