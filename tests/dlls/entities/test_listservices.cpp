// The entity list's services: the simulation list, the untouch-check queue, the
// class lists, the notify list and the entity reports.
#include "levelentitytest.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/listservices/entityclasslist.h"
#include "dlls/entities/listservices/entityreports.h"
#include "dlls/entities/listservices/entitytouchmanager.h"
#include "dlls/entities/listservices/notifylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "game_shared/gamesystem.h"
#include "ostrum1/convar/convar.h"

#include <string>
#include <vector>

namespace
{
class CListedEntity : public CPointEntity
{
public:
	CLASS_ALIASES(CListedEntity, CPointEntity);
	CListedEntity *m_pNext = nullptr;
};
ENTITY_FACTORY(test_list_a, CListedEntity);
// The same class under a second, mixed-case name, so the reports have two classes to count apart.
ENTITY_FACTORY(Test_List_B, CListedEntity);

CEntityClassList<CListedEntity> g_ListedEntities;

// Records the inputs and system events it hears as "input:NAME" and "event:TYPE".
class CWatcher : public CPointEntity
{
public:
	CLASS_ALIASES(CWatcher, CPointEntity);
	// Takes every name as handled and does not pass it to the base class, so the inputs change
	// nothing but the record.
	bool AcceptInput(const char *pszInputName, CBaseEntity *pActivator, CBaseEntity *, variant_t, int) override
	{
		m_Heard.push_back(std::string("input:") + pszInputName);
		m_pLastActivator = pActivator;
		return true;
	}
	void NotifySystemEvent(CBaseEntity *, notify_system_event_t eventType,
						   const notify_system_event_params_t &params) override
	{
		m_Heard.push_back("event:" + std::to_string(eventType));
		// The event's details come as pointers, and the ones that do not belong to this event are
		// null, so each is tested before use.
		if (params.m_pDestroy)
			m_pDestroyed = *params.m_pDestroy->m_ppEntity;
		if (params.m_pTeleport)
			m_vecTeleportedFrom = params.m_pTeleport->m_vecPrevOrigin;
	}
	Vector m_vecTeleportedFrom{0, 0, 0};
	std::vector<std::string> m_Heard;
	CBaseEntity *m_pLastActivator = nullptr;
	// Compared only as an address: by the time the test reads it, the entity has been deleted.
	CBaseEntity *m_pDestroyed = nullptr;
};
ENTITY_FACTORY(test_watcher, CWatcher);

class ListServicesTest : public LevelEntityTest
{
protected:
	std::string Report(const std::vector<CBaseEntity *> &entities)
	{
		// The capture lives just for this call, so the text holds the report and nothing printed
		// earlier.
		testsupport::CSpewCapture capture;
		ReportEntities(entities);
		return capture.Text();
	}
};
} // namespace

TEST_F(ListServicesTest, AThinkGainedAndLostInOneFrameLeavesTheListAndPhysicsKeepsIt)
{
	CBaseEntity *pThinker = Create("test_list_a");
	CBaseEntity *pMover = Create("test_list_a");
	// A moving entity needs simulation each frame even without a think, so it stays listed when
	// its think is cancelled by -1. The other entity has no such reason and leaves.
	pMover->SetMoveType(MOVETYPE_NOCLIP);
	pThinker->SetNextThink(1.0f);
	pMover->SetNextThink(1.0f);
	EXPECT_EQ(SimThink_ListCount(), 2);
	pThinker->SetNextThink(-1.0f);
	pMover->SetNextThink(-1.0f);
	EXPECT_EQ(SimThink_ListCount(), 1);
}

TEST_F(ListServicesTest, SortingPutsTheEarliestThinkFirstAndTheUnscheduledLast)
{
	// The creation order is mover, late, early, the reverse of the expected one, so an unsorted
	// list cannot pass.
	CBaseEntity *pMover = Create("test_list_a");
	pMover->SetMoveType(MOVETYPE_NOCLIP);
	CBaseEntity *pLate = Create("test_list_a");
	pLate->SetNextThink(2.0f);
	CBaseEntity *pEarly = Create("test_list_a");
	pEarly->SetNextThink(1.0f);
	SimThink_ListSort();
	CBaseEntity *list[4] = {};
	// The array has one slot more than needed: the result must be the number of entities written,
	// not the array's size.
	ASSERT_EQ(SimThinkManager().GetSimulationList(list, 4), 3);
	EXPECT_EQ(list[0], pEarly);
	EXPECT_EQ(list[1], pLate);
	EXPECT_EQ(list[2], pMover);
	// Removal relies on the position each entity remembers. If sorting moved entities without
	// updating it, the wrong slot would be taken out here.
	pLate->SetNextThink(-1.0f);
	ASSERT_EQ(SimThinkManager().GetSimulationList(list, 4), 2) << "positions were rewritten";
}

TEST_F(ListServicesTest, AnEntityDeletedWhileQueuedForUntouchIsNeverChecked)
{
	CBaseEntity *pKept = Create("test_list_a");
	CBaseEntity *pGone = Create("test_list_a");
	for (CBaseEntity *pEntity : {pKept, pGone})
	{
		// The flag marks an entity as already queued. It is set together with the queueing, and
		// the check clears it again.
		pEntity->AddEFlags(ENTFLAG_UNTOUCH_CHECK_QUEUED);
		EntityTouch_Add(pEntity);
	}
	UTIL_Remove(pGone);
	// UTIL_Remove only marks the entity. The real deletion happens here, and it has to take the
	// entity out of the queue or the frame update would visit freed memory.
	gEntList.CleanupDeleteList();
	EXPECT_EQ(EntityTouchManager().QueuedCount(), 1);
	GameSystems_FrameUpdatePostEntityThink();
	EXPECT_EQ(EntityTouchManager().QueuedCount(), 0);
	EXPECT_FALSE(pKept->IsEFlagSet(ENTFLAG_UNTOUCH_CHECK_QUEUED));
}

TEST_F(ListServicesTest, ClassListsEmptyAtLevelEnd)
{
	auto *pFirst = static_cast<CListedEntity *>(Create("test_list_a"));
	auto *pSecond = static_cast<CListedEntity *>(Create("test_list_a"));
	g_ListedEntities.Insert(pFirst);
	g_ListedEntities.Insert(pSecond);
	// New entities go in at the head, so the latest comes first, and removing it brings back the
	// one before.
	EXPECT_EQ(g_ListedEntities.Head(), pSecond);
	g_ListedEntities.Remove(pSecond);
	EXPECT_EQ(g_ListedEntities.Head(), pFirst);
	GameSystems_LevelShutdownPostEntity();
	EXPECT_EQ(g_ListedEntities.Head(), nullptr);
	// Starts the level again for the game systems, to match the shutdown called by hand above.
	GameSystems_LevelInitPreEntity();
}

TEST_F(ListServicesTest, ReportsCountEachClassIgnoringCase)
{
	CBaseEntity *pA1 = Create("test_list_a");
	CBaseEntity *pB = Create("Test_List_B");
	CBaseEntity *pA2 = Create("test_list_a");
	EXPECT_EQ(Report({pA1, pB, pA2}), "Class: test_list_a (2)\nClass: Test_List_B (1)\nTotal 3 entities (0 empty, 3 edicts)\n");
	// A null pointer is counted as empty and kept out of the total: one entity and one null give
	// "Total 1" and "1 empty". No input at all prints nothing.
	EXPECT_EQ(Report({pB, nullptr}), "Class: Test_List_B (1)\nTotal 1 entities (1 empty, 1 edicts)\n");
	EXPECT_EQ(Report({}), "");
}

TEST_F(ListServicesTest, ReportCommandsListTheirEntities)
{
	Create("test_list_a")->SetNextThink(1.0f);
	// Has no think scheduled, so the simulation report must leave it out.
	Create("Test_List_B");
	testsupport::CSpewCapture capture;
	static_cast<ConCommand *>(ConCommandBase::FindCommand("report_simthinklist"))->Dispatch();
	EXPECT_EQ(capture.Text(), "Class: test_list_a (1)\nTotal 1 entities (0 empty, 1 edicts)\n");
}

TEST_F(ListServicesTest, NotifyListDeliversPerPairAndForgetsDeletedEntities)
{
	auto *pWatcher = static_cast<CWatcher *>(Create("test_watcher"));
	CBaseEntity *pWatched = Create("test_list_a");
	CBaseEntity *pUnwatched = Create("test_list_a");
	// Nobody watches this entity. A stray delivery would show up as a third entry in the check
	// below.
	g_pNotify->ReportNamedEvent(pUnwatched, "Moved");
	g_pNotify->AddEntity(pWatcher, pWatched);
	// The same pair is stored twice, not merged, so one report is heard twice.
	g_pNotify->AddEntity(pWatcher, pWatched);
	EXPECT_TRUE(pWatched->IsEFlagSet(ENTFLAG_WATCHED));
	g_pNotify->ReportNamedEvent(pWatched, "Moved");
	EXPECT_EQ(pWatcher->m_Heard, (std::vector<std::string>{"input:Moved", "input:Moved"}));
	EXPECT_EQ(pWatcher->m_pLastActivator, pWatched);

	// One removal drops both copies of the pair, as the silence after the next report proves.
	g_pNotify->RemoveEntity(pWatcher, pWatched);
	pWatcher->m_Heard.clear();
	g_pNotify->ReportNamedEvent(pWatched, "Moved");
	EXPECT_TRUE(pWatcher->m_Heard.empty());

	g_pNotify->AddEntity(pWatcher, pWatched);
	UTIL_Remove(pWatched);
	// Deletion tells the watcher once, with the destroy event numbered 1, and must drop the pair
	// as well.
	gEntList.CleanupDeleteList();
	EXPECT_EQ(pWatcher->m_Heard, (std::vector<std::string>{"event:1"}));
	EXPECT_EQ(pWatcher->m_pDestroyed, pWatched);

	CBaseEntity *pNext = Create("test_list_a");
	g_pNotify->AddEntity(pWatcher, pNext);
	pWatcher->m_Heard.clear();
	// Setting the origin sends no event. Only the teleport does, with number 0, and it carries the
	// place the entity left.
	pNext->SetAbsOrigin(Vector(1, 2, 3));
	const Vector destination(100, 0, 0);
	pNext->Teleport(&destination, nullptr, nullptr);
	EXPECT_EQ(pWatcher->m_Heard, (std::vector<std::string>{"event:0"}));
	EXPECT_EQ(pWatcher->m_vecTeleportedFrom, Vector(1, 2, 3));
	UTIL_Remove(pWatcher);
	gEntList.CleanupDeleteList();
	// Nothing is compared here. The pair must have gone with the watcher, or the report would call
	// into a deleted entity.
	g_pNotify->ReportNamedEvent(pNext, "Moved");
}
