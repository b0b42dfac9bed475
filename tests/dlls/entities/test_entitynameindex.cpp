// The entity list's searches by name and by class name, answered from its
// indexes, against a walk of the whole list over random names, renames, class
// changes, spawns and removals: the same entities in the same order.
#include "iotestfixture.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
using EntityOrder = std::vector<CBaseEntity *>;

// Several names differ only in case and "door_2" and "doorway" share a prefix with "door", so
// random picks soon give entities with duplicate names, case variants and near misses.
const char *const INDEX_NAMES[] = {"door", "Door", "DOOR", "door_2", "doorway", "lift", "LIFT", "a", "A", "b"};
// "c" is a name no entity gets, and "doo" and "door_" are beginnings of names without a wildcard,
// so searches that should find nothing are compared too.
const char *const INDEX_NAME_PATTERNS[] = {"door", "Door", "DOOR", "door_2", "doorway", "lift", "a", "b", "c", "door*",
									 "DOOR*", "*", "d*x", "doo", "door_"};
const char *const INDEX_CLASSES[] = {"test_io_recorder", "info_landmark", "thing", "Thing", "THING_2"};
const char *const INDEX_CLASS_PATTERNS[] = {"test_io_recorder", "TEST_IO_RECORDER", "info_landmark", "thing", "THING",
									  "thing_2", "info*", "*", "", "nothing"};

// The full walk of the list with the by-name rule: named entities whose name is
// the pattern's pooled text or matches it as a wildcard.
EntityOrder ScanByName(const char *pszPattern)
{
	// Matches are gathered in list order, and the callers compare whole vectors, so an index that
	// finds the right entities in another order fails as well.
	EntityOrder found;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		// The check for a name comes first, so an unnamed entity is left out even for the pattern
		// "*".
		if (pEntity->GetEntityName() != STRING_NONE &&
			(pEntity->GetEntityName() == POOLED_STRING(pszPattern) || pEntity->NameMatches(pszPattern)))
			found.push_back(pEntity);
	}
	return found;
}

EntityOrder ScanByClass(const char *pszPattern)
{
	EntityOrder found;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		// Unlike the walk by name this has no check for an unset value: each entity in the list is
		// tested by its class.
		if (pEntity->m_iClassname == POOLED_STRING(pszPattern) || pEntity->ClassMatches(pszPattern))
			found.push_back(pEntity);
	}
	return found;
}

// Feeds each result back in as the start of the next search until null comes back, so the search's
// way of resuming after an entity is tested and not just its first answer.
EntityOrder FindAllByName(const char *pszPattern)
{
	EntityOrder found;
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, pszPattern); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, pszPattern))
		found.push_back(pEntity);
	return found;
}

// The class-name counterpart of FindAllByName, with the same chain of searches from a null start.
EntityOrder FindAllByClass(const char *pszPattern)
{
	EntityOrder found;
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, pszPattern); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, pszPattern))
		found.push_back(pEntity);
	return found;
}

// The first of the walk's matches that comes after the start in the list.
CBaseEntity *ScanAfter(const EntityOrder &matches, CBaseEntity *pStart)
{
	// The flag is raised only after the entity has been tested, so the start itself is not
	// returned even if it matches. With a list A, B, C and matches A and C, starting at A gives C
	// and starting at C gives null.
	bool bPassed = false;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (bPassed && std::find(matches.begin(), matches.end(), pEntity) != matches.end())
			return pEntity;
		bPassed = bPassed || pEntity == pStart;
	}
	return nullptr;
}

// Each round changes the list by one random operation and then compares the indexed searches with
// the walks. m_Live holds just the entities that may still be renamed, removed or used as a start,
// which can be fewer than the list holds.
class EntityNameIndexTest : public IoTest
{
protected:
	template <size_t N> const char *Pick(const char *const (&texts)[N])
	{
		// The distribution includes both of its bounds, hence N - 1; N is deduced from the array,
		// so a table can grow without a change here.
		return texts[std::uniform_int_distribution<size_t>(0, N - 1)(m_Random)];
	}
	// Gives 0 to count - 1. The count must be at least 1, or the distribution's range would be
	// upside down.
	int Roll(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_Random); }
	CBaseEntity *AnyLiveEntity()
	{
		// The check for an empty vector also keeps Roll from being called with a count of 0.
		return m_Live.empty() ? nullptr : m_Live[static_cast<size_t>(Roll(static_cast<int>(m_Live.size())))];
	}

	void Spawn()
	{
		// One spawn in three is a landmark, so class searches have two classes to tell apart
		// before any class is changed.
		CBaseEntity *pEntity = Create(Roll(3) == 0 ? "info_landmark" : "test_io_recorder");
		// A failed ASSERT leaves only this function; the test's loop notices it through
		// HasFatalFailure.
		ASSERT_NE(pEntity, nullptr);
		// One entity in four stays unnamed. The others get their name before DispatchSpawn, as a
		// key read from a map would be.
		if (Roll(4) != 0)
			pEntity->KeyValue("targetname", Pick(INDEX_NAMES));
		DispatchSpawn(pEntity);
		m_Live.push_back(pEntity);
	}

	// Renames one entity by one of the ways a name changes.
	void Rename(CBaseEntity *pEntity)
	{
		// The pick may equal the present name or differ from it only in case, so renames that
		// change little or nothing are covered too.
		const char *pszName = Pick(INDEX_NAMES);
		switch (Roll(4))
		{
		case 0:
			pEntity->SetName(AllocPooledString(pszName));
			break;
		case 1:
			pEntity->KeyValue("targetname", pszName);
			break;
		case 2:
		{
			const std::string command = std::string("targetname ") + pszName;
			pEntity->AcceptInput("AddOutput", nullptr, nullptr, iotest::Text(command.c_str()), 0);
			break;
		}
		default:
			// Takes the name away, after which the entity must no longer turn up in searches by
			// name, "*" included.
			pEntity->SetName(STRING_NONE);
			break;
		}
	}

	void Remove(CBaseEntity *pEntity)
	{
		// The pointer leaves m_Live before any clean-up can run, so a later pick can't hand out an
		// entity that has been deleted.
		UTIL_Remove(pEntity);
		std::erase(m_Live, pEntity);
		// Sometimes the removed stay listed until the next clean-up, as within a frame.
		if (Roll(2) == 0)
			gEntList.CleanupDeleteList();
	}

	void ApplyRandomOperation()
	{
		// Out of 20 rolls, 0 to 5 spawn, 6 to 11 rename, 12 and 13 change the class, 14 to 18
		// remove and 19 cleans up. Spawns lead removals by 6 to 5, so the list tends to grow;
		// above 150 live entities a 19 removes as well.
		const int roll = Roll(20);
		// With nothing alive this is null and any roll becomes a spawn, so the branches below can
		// rely on an entity.
		CBaseEntity *pEntity = AnyLiveEntity();
		if (roll < 6 || !pEntity)
			Spawn();
		else if (roll < 12)
			Rename(pEntity);
		else if (roll < 13)
			pEntity->SetClassname(Pick(INDEX_CLASSES));
		else if (roll < 14)
			pEntity->KeyValue("classname", Pick(INDEX_CLASSES));
		else if (roll < 19 || m_Live.size() > 150)
			Remove(pEntity);
		else
			gEntList.CleanupDeleteList();
	}

	// The pattern tables are sampled once per round rather than run through, which leaves the
	// coverage of all patterns to the number of rounds.
	void ExpectSameAsTheWalk()
	{
		const char *pszName = Pick(INDEX_NAME_PATTERNS);
		const EntityOrder byName = ScanByName(pszName);
		ASSERT_EQ(FindAllByName(pszName), byName) << "name " << pszName;
		const char *pszClass = Pick(INDEX_CLASS_PATTERNS);
		const EntityOrder byClass = ScanByClass(pszClass);
		ASSERT_EQ(FindAllByClass(pszClass), byClass) << "class " << pszClass;
		// The start is drawn from m_Live, so an entity that is removed but still listed may be
		// among the results but is not used as a start.
		if (CBaseEntity *pStart = AnyLiveEntity())
		{
			EXPECT_EQ(gEntList.FindEntityByName(pStart, pszName), ScanAfter(byName, pStart)) << "name " << pszName;
			EXPECT_EQ(gEntList.FindEntityByClassname(pStart, pszClass), ScanAfter(byClass, pStart))
				<< "class " << pszClass;
			// The entity's own pooled name, as the entities' targets pass it.
			if (pStart->GetEntityName() != STRING_NONE)
			{
				const char *pszOwn = STRING(pStart->GetEntityName());
				ASSERT_EQ(FindAllByName(pszOwn), ScanByName(pszOwn)) << "own name " << pszOwn;
			}
		}
	}

	// A fixed seed repeats the same operations on each run with the same standard library, so the
	// operation number in a failure message can be reached again.
	std::mt19937 m_Random{20261214};
	EntityOrder m_Live;
};
} // namespace

TEST_F(EntityNameIndexTest, RandomNamesRenamesSpawnsAndRemovalsFindWhatTheWalkFinds)
{
	SetDeveloperLevel(0);
	for (int i = 0; i < 3000; ++i)
	{
		ApplyRandomOperation();
		ExpectSameAsTheWalk();
		// Fatal assertions in the helpers return only from the helper, so the loop has to stop
		// itself; otherwise the first mismatch would be buried under later ones.
		if (HasFatalFailure())
			FAIL() << "after operation " << i;
	}
}

// One way to change a name: pszName becomes the suffix of the test's name, and the function
// pointer takes a lambda without captures.
struct NameChangeCase
{
	const char *pszName;
	void (*change)(CBaseEntity *pEntity);
};

class NameChangeTest : public IoTest, public ::testing::WithParamInterface<NameChangeCase>
{
};

TEST_P(NameChangeTest, TheNewNameFindsTheEntityAndTheOldOneNoLonger)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "before");
	DispatchSpawn(pEntity);
	GetParam().change(pEntity);
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "before"), nullptr);
	// Searching in capitals for a name set as "after" shows that the new entry is found regardless
	// of case, whichever way the name was set.
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "AFTER"), pEntity);
}

INSTANTIATE_TEST_SUITE_P(
	Ways, NameChangeTest,
	::testing::Values(NameChangeCase{"SetName", [](CBaseEntity *p) { p->SetName(AllocPooledString("after")); }},
					  NameChangeCase{"Key", [](CBaseEntity *p) { p->KeyValue("targetname", "after"); }},
					  NameChangeCase{"AddOutput",
									 [](CBaseEntity *p) {
										 p->AcceptInput("AddOutput", nullptr, nullptr,
														iotest::Text("targetname after"), 0);
									 }},
					  NameChangeCase{"QueuedAddOutput",
									 [](CBaseEntity *p) {
										 // Here the name changes only when the queue delivers the
										 // input. The delay is 0, so the ServiceEvents call that
										 // follows finds it due.
										 g_InputEventQueue.AddEventEntityValue(
											 p, "AddOutput", iotest::Text("targetname after"), 0.0f, nullptr, nullptr);
										 g_InputEventQueue.ServiceEvents();
									 }}),
	[](const auto &info) { return std::string(info.param.pszName); });

TEST_F(IoTest, ARenamedClassIsFoundUnderItsNewClassName)
{
	CBaseEntity *pBySetter = Create("test_io_recorder");
	CBaseEntity *pByKey = Create("test_io_recorder");
	pBySetter->SetClassname("renamed_class");
	pByKey->KeyValue("classname", "RENAMED_CLASS");
	EXPECT_EQ(gEntList.FindEntityByClassname(nullptr, "test_io_recorder"), nullptr);
	// The setter, the key and the search each spell the class differently, yet both entities are
	// expected, in the order they were created.
	EXPECT_EQ(FindAllByClass("Renamed_Class"), (EntityOrder{pBySetter, pByKey}));
}

TEST_F(IoTest, ProceduralNamesAndWildcardsKeepTheirRules)
{
	CBaseEntity *pFirst = Create("test_io_recorder", "door_1");
	CBaseEntity *pSecond = Create("test_io_recorder", "Door");
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "!activator", pSecond, pFirst), pSecond);
	// A procedural name stands for a single entity, so a search that resumes from a start must
	// give null; otherwise a loop such as FindAllByName would not end.
	EXPECT_EQ(gEntList.FindEntityByName(pFirst, "!activator", pSecond, pFirst), nullptr);
	EXPECT_EQ(gEntList.FindEntityByName(nullptr, "!caller", pSecond, pFirst), pFirst);
	EXPECT_EQ(FindAllByName("DOOR*"), (EntityOrder{pFirst, pSecond}));
	// Without a wildcard the whole name has to match, so "door_1" is left out although it begins
	// with the pattern.
	EXPECT_EQ(FindAllByName("door"), (EntityOrder{pSecond}));
}
