// Handles, slots, the delete list, listeners and the searches of the entity list.
#include "entitytestfixture.h"

#include "dlls/entities/base/pointentities.h"

#include <string>
#include <vector>

namespace
{
// A logical entity lives on the server only, so it gets no edict and takes a slot in the
// non-networked range.
class CTestServerOnly : public CLogicalEntity
{
};
ENTITY_FACTORY(test_spine_logic, CTestServerOnly);

class CTestPlayer : public CPointEntity
{
public:
	bool IsPlayer() const override { return true; }
};
ENTITY_FACTORY(test_spine_player, CTestPlayer);

// Queues another entity for removal from its destructor.
class CTestChainRemover : public CLogicalEntity
{
public:
	// Runs while the delete list is being worked through, so the other entity is queued in the
	// middle of that pass. The handle gives null if it has already gone.
	~CTestChainRemover() override { UTIL_Remove(m_hOther.Get()); }
	EHANDLE m_hOther;
};
ENTITY_FACTORY(test_spine_chainremover, CTestChainRemover);

// The smallest occupant of a slot.
class CHandleOnly final : public IHandleEntity
{
public:
	// The list calls this to store the handle on adding, and again on removal to make it invalid.
	void SetRefEHandle(const CEntityHandleBase &handle) override { m_Handle = handle; }
	const CEntityHandleBase &GetRefEHandle() const override { return m_Handle; }

private:
	CEntityHandleBase m_Handle;
};

// Writes the three kinds of event into one vector, so their order can be checked as well as their
// number.
class CRecordingListener final : public IEntityListener
{
public:
	void OnEntityCreated(CBaseEntity *pEntity) override { m_Events.push_back("created " + Name(pEntity)); }
	void OnEntitySpawned(CBaseEntity *pEntity) override { m_Events.push_back("spawned " + Name(pEntity)); }
	void OnEntityDeleted(CBaseEntity *pEntity) override { m_Events.push_back("deleted " + Name(pEntity)); }
	static std::string Name(CBaseEntity *pEntity) { return pEntity->GetClassname(); }
	std::vector<std::string> m_Events;
};
} // namespace

TEST_F(EntityTest, StaleHandleResolvesToNullAfterItsSlotIsReused)
{
	CBaseEntity *pFirst = Create("info_landmark");
	EHANDLE old = pFirst;
	int slot = old.GetEntryIndex();
	UTIL_Remove(pFirst);
	gEntList.CleanupDeleteList();
	EXPECT_EQ(old.Get(), nullptr);

	CBaseEntity *pSecond = Create("info_landmark");
	// The rest of the test means something only if the new entity took over the old slot. The
	// serial number is then the only difference between the two handles.
	ASSERT_EQ(pSecond->GetRefEHandle().GetEntryIndex(), slot);
	EXPECT_EQ(old.Get(), nullptr);
	EXPECT_NE(old.GetSerialNumber(), pSecond->GetRefEHandle().GetSerialNumber());
	EXPECT_EQ(EHANDLE(pSecond).Get(), pSecond);
}

TEST(EntityListTest, SerialWrapsFrom32767ToZero)
{
	CBaseEntityList list;
	CHandleOnly entity;
	// Picks the slot and the serial number directly, since reaching 32767 by reuse would take that
	// many removals.
	CEntityHandleBase handle = list.AddNetworkableEntity(&entity, 100, 32767);
	EXPECT_EQ(handle.GetSerialNumber(), 32767);
	EXPECT_EQ(entity.GetRefEHandle(), handle);
	list.RemoveEntity(handle);
	// Removal moves the slot's serial number on by one, and 32767 + 1 wraps to 0. The old handle,
	// which still carries 32767, no longer matches.
	EXPECT_EQ(list.SerialNumberOfSlot(100), 0);
	EXPECT_EQ(list.LookupEntity(handle), nullptr);
	EXPECT_FALSE(entity.GetRefEHandle().IsValid());
}

TEST(EntityListTest, NonNetworkedSlotsStartAt2049AndFreedSlotsComeLast)
{
	CBaseEntityList list;
	CHandleOnly entities[4];
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(list.AddNonNetworkableEntity(&entities[i]).GetEntryIndex(), 2049 + i);
	// Frees slot 2050. It goes to the end of the free slots, so the next entity gets 2052, which
	// delays reuse of a slot that old handles may still name.
	list.RemoveEntity(entities[1].GetRefEHandle());
	EXPECT_EQ(list.AddNonNetworkableEntity(&entities[3]).GetEntryIndex(), 2052);
	// The entities are declared after the list and so destroyed before it. Removing them first
	// keeps the list from holding pointers to dead objects.
	list.RemoveEntity(entities[3].GetRefEHandle());
	list.RemoveEntity(entities[0].GetRefEHandle());
	list.RemoveEntity(entities[2].GetRefEHandle());
}

TEST(EntityListTest, AFullListAnswersTheInvalidHandle)
{
	CBaseEntityList list;
	// One entity more than there are non-networked slots. The loops stop before the last one,
	// which is the one that must be refused.
	std::vector<CHandleOnly> entities(NUM_ENT_ENTRIES - FIRST_NON_NETWORKED_SLOT + 1);
	for (size_t i = 0; i + 1 < entities.size(); ++i)
		ASSERT_TRUE(list.AddNonNetworkableEntity(&entities[i]).IsValid());
	EXPECT_FALSE(list.AddNonNetworkableEntity(&entities.back()).IsValid());
	for (size_t i = 0; i + 1 < entities.size(); ++i)
		list.RemoveEntity(entities[i].GetRefEHandle());
}

TEST_F(EntityTest, ServerOnlyEntityHasNoEdictAndANonNetworkedSlot)
{
	CBaseEntity *pEntity = Create("test_spine_logic");
	EXPECT_TRUE(pEntity->IsEFlagSet(ENTFLAG_SERVER_ONLY));
	EXPECT_EQ(pEntity->edict(), nullptr);
	EXPECT_GE(pEntity->GetRefEHandle().GetEntryIndex(), FIRST_NON_NETWORKED_SLOT);
}

TEST_F(EntityTest, NetworkedEntityTakesTheSlotOfItsEdict)
{
	CBaseEntity *pEntity = Create("info_landmark");
	ASSERT_NE(pEntity->edict(), nullptr);
	// The edict's index serves as the entity's slot, so either one leads to the other.
	EXPECT_EQ(pEntity->GetRefEHandle().GetEntryIndex(), pEntity->entindex());
	EXPECT_LT(pEntity->entindex(), 2048);
	// The edict keeps only the low ten bits of the serial number: 1025 would be stored as 1.
	EXPECT_EQ(pEntity->edict()->m_NetworkSerialNumber, pEntity->GetRefEHandle().GetSerialNumber() & 0x3FF);
	EXPECT_EQ(pEntity->edict()->GetNetworkable(), pEntity->NetworkProp());
}

TEST_F(EntityTest, DeleteListReleasesOnceAndTakesEntitiesQueuedByDestructors)
{
	auto *pRemover = static_cast<CTestChainRemover *>(Create("test_spine_chainremover"));
	CBaseEntity *pOther = Create("test_spine_logic");
	EHANDLE other = pOther;
	pRemover->m_hOther = pOther;
	int before = gEntList.NumberOfEntities();
	UTIL_Remove(pRemover);
	// The second removal finds the entity already marked and must not queue it again, or the
	// cleanup would delete it twice.
	UTIL_Remove(pRemover);
	gEntList.CleanupDeleteList();
	EXPECT_EQ(other.Get(), nullptr);
	// One cleanup deletes both the remover and the entity its destructor queued, so the count
	// falls by exactly 2.
	EXPECT_EQ(gEntList.NumberOfEntities(), before - 2);
}

TEST_F(EntityTest, ListenersHearCreationSpawnAndDeletionLastRegisteredFirst)
{
	CRecordingListener listener;
	gEntList.AddListenerEntity(&listener);
	// Registering a listener twice has no effect: each event below is recorded once.
	gEntList.AddListenerEntity(&listener);
	CBaseEntity *pEntity = Create("info_landmark");
	DispatchSpawn(pEntity);
	// Listeners hear of the deletion when the entity is marked, as no cleanup runs before the
	// listener is taken off.
	UTIL_Remove(pEntity);
	// The listener is a local object, so it must leave the global list before the test returns.
	gEntList.RemoveListenerEntity(&listener);
	EXPECT_EQ(listener.m_Events,
			  (std::vector<std::string>{"created info_landmark", "spawned info_landmark", "deleted info_landmark"}));
}

TEST_F(EntityTest, WildcardRule)
{
	struct Case
	{
		const char *m_pszPattern;
		const char *m_pszName;
		bool m_bMatch;
	};
	// Letter case is ignored, and without a star the whole name must match. A star ends the
	// comparison, so "do*xyz" matches "door" whatever follows the star. An empty name matches only
	// the empty pattern or one that starts with a star.
	const Case cases[] = {
		{"door*", "door", true},	 {"door*", "Door_2", true}, {"door*", "doorway", true},
		{"door", "door_2", false},	 {"door", "DOOR", true},	{"*", "anything", true},
		{"*", "", true},			 {"", "", true},			{"a", "", false},
		{"do*xyz", "door", true},	 {"door_2", "door", false},
	};
	for (const Case &c : cases)
		EXPECT_EQ(MatchesWildcard(c.m_pszPattern, c.m_pszName), c.m_bMatch) << c.m_pszPattern << " / " << c.m_pszName;
}

TEST_F(EntityTest, SearchesByNameClassAndWildcardEnumerateInListOrder)
{
	CBaseEntity *pDoor = Create("info_landmark", "door");
	CBaseEntity *pDoor2 = Create("info_landmark", "Door_2");
	CBaseEntity *pWay = Create("info_player_start", "doorway");
	Create("info_player_start");

	std::vector<CBaseEntity *> found;
	// Each search resumes after the entity passed to it, and null starts from the head of the
	// list. Passing the last hit back walks through all the matches.
	for (CBaseEntity *p = gEntList.FindEntityByName(nullptr, "door*"); p; p = gEntList.FindEntityByName(p, "door*"))
		found.push_back(p);
	EXPECT_EQ(found, (std::vector<CBaseEntity *>{pDoor, pDoor2, pWay}));
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "door"), pDoor);
	EXPECT_EQ(gEntList.FindEntityByName(pDoor, "door"), nullptr);
	EXPECT_EQ(gEntList.FindEntityByClassname(nullptr, "INFO_PLAYER_*"), pWay);
	// An empty name finds nothing, although an entity without a name exists here.
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, ""), nullptr);
}

TEST_F(EntityTest, ProceduralNamesResolveOnlyWithoutStart)
{
	CBaseEntity *pActivator = Create("info_landmark", "a");
	CBaseEntity *pCaller = Create("info_landmark", "c");
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "!activator", pActivator, pCaller), pActivator);
	// A procedural name stands for one entity, so a search that continues from a start gets null.
	// Without this, a loop that passes back its last hit would never end.
	EXPECT_EQ(gEntList.FindEntityByName(pActivator, "!activator", pActivator, pCaller), nullptr);
	// "!self" and "!caller" both resolve to the caller.
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "!self", pActivator, pCaller), pCaller);
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "!caller", pActivator, pCaller), pCaller);
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "!player", pActivator, pCaller), nullptr);
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "!picker", pActivator, pCaller), nullptr);
	testsupport::CSpewCapture capture;
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "!nobody", pActivator, pCaller), nullptr);
	EXPECT_NE(capture.Text().find("Invalid entity search name !nobody"), std::string::npos);
}

TEST_F(EntityTest, PlayerPatternMatchesPlayersWhateverTheirNames)
{
	CBaseEntity *pPlayer = Create("test_spine_player", "bob");
	// Carries the pattern as its actual name, yet does not match, because "!player" asks whether
	// the entity is a player.
	CBaseEntity *pOther = Create("info_landmark", "!player");
	EXPECT_TRUE(pPlayer->NameMatches("!PLAYER"));
	EXPECT_FALSE(pOther->NameMatches("!player"));
}

TEST_F(EntityTest, NearestByNameHonoursTheStrictRadius)
{
	CBaseEntity *pFar = Create("info_landmark", "spot");
	CBaseEntity *pNear = Create("info_landmark", "spot");
	pFar->SetAbsOrigin(Vector(100, 0, 0));
	pNear->SetAbsOrigin(Vector(0, 300, 0));
	// Radius 0 means no limit. Measured from the origin, pFar is 100 away and pNear 300, so pFar
	// is the answer.
	EXPECT_EQ(gEntList.FindEntityByNameNearest("spot", Vector(0, 0, 0), 0.0f), pFar);
	// The distance must be less than the radius: pFar is exactly 100 away and is left out.
	EXPECT_EQ(gEntList.FindEntityByNameNearest("spot", Vector(0, 0, 0), 100.0f), nullptr);
	// From this point pNear is 10 away, well inside 50, while pFar is more than 300 away.
	EXPECT_EQ(gEntList.FindEntityByNameWithin(nullptr, "spot", Vector(0, 290, 0), 50.0f), pNear);

	CBaseEntity *pLogic = Create("test_spine_logic", "brain");
	EXPECT_EQ(gEntList.FindEntityByNameWithin(nullptr, "brain", Vector(0, 0, 0), 1000.0f), nullptr)
		<< "a radius asks for an edict";
	EXPECT_EQ(gEntList.FindEntityByNameWithin(nullptr, "brain", Vector(0, 0, 0), 0.0f), pLogic)
		<< "radius 0 is the plain search";
	EXPECT_EQ(gEntList.FindEntityByClassnameWithin(nullptr, "test_spine_logic", Vector(0, 0, 0), 0.0f), pLogic);
}

TEST_F(EntityTest, InfoNullIsGoneAfterTheFirstCleanup)
{
	CBaseEntity *pNull = Create("info_null");
	EHANDLE handle = pNull;
	// The entity removes itself while spawning, which DispatchSpawn reports as -1.
	EXPECT_EQ(DispatchSpawn(pNull), -1);
	// It is only marked so far, so the handle still resolves until the cleanup deletes it.
	EXPECT_NE(handle.Get(), nullptr);
	gEntList.CleanupDeleteList();
	EXPECT_EQ(handle.Get(), nullptr);
	EXPECT_EQ(gEntList.FindEntityByClassname(nullptr, "info_null"), nullptr);
}
