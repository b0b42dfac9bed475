// tanktrain_ai and tanktrain_aitarget: the AI's target set by name through
// "TargetEntity" and by an aitarget's use, its choice of way along a track
// toward the target, driving a real train with its engine sounds, and removing
// the wreck and itself once the train is dead or gone.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/paths/pathtrack.h"
#include "dlls/world/trains/functanktrain.h"
#include "dlls/world/trains/tanktargetchange.h"
#include "dlls/world/trains/tanktrainai.h"
#include "game_shared/sound/soundenvelopecontroller.h"
#include "game_shared/takedamageinfo.h"
#include "support/datadesclayout.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

// Builds small tracks of path_track nodes with a func_tanktrain and a tanktrain_ai on them, then
// drives the AI through inputs, damage and elapsed ticks. The order of calls matters: nodes are
// spawned and linked first, the train next so that it finds its start node, and the AI last
// because it looks the train up by name. A target must also exist before the input that names it.
// The sound controller outlives the tests, so patch counts are compared with the one taken in
// SetUp.
TEST(TankTrainAIRegistration, TheDescriptionsHoldTheKeysAndTheInput)
{
	constexpr DataDescFieldCase aiFields[] = {
		{"m_hTrain", FIELD_EHANDLE, nullptr},
		{"m_hTargetEntity", FIELD_EHANDLE, nullptr},
		{"m_soundPlaying", FIELD_INTEGER, nullptr},
		{"m_soundTreads", FIELD_CUSTOM, nullptr},
		{"m_soundEngine", FIELD_CUSTOM, nullptr},
		{"m_startSoundName", FIELD_STRING, "startsound"},
		{"m_engineSoundName", FIELD_STRING, "enginesound"},
		{"m_movementSoundName", FIELD_STRING, "movementsound"},
		{"m_targetEntityName", FIELD_STRING, nullptr},
	};
	ExpectDataDescFields(CTankTrainAI::m_DataMap, "CTankTrainAI", &CPointEntity::m_DataMap, aiFields);
	// The input's entry follows the nine fields at index 9, so a field added to the map must be
	// added to the table as well, or this reads the wrong entry.
	const fielddesc_t &input = CTankTrainAI::m_DataMap.m_pEntries[std::size(aiFields)];
	EXPECT_STREQ(input.m_pszExternalName, "TargetEntity");
	EXPECT_EQ(input.m_nFieldType, FIELD_STRING);

	constexpr DataDescFieldCase targetFields[] = {{"m_newTargetName", FIELD_STRING, "newtarget"}};
	ExpectDataDescFields(CTankTargetChange::m_DataMap, "CTankTargetChange", &CPointEntity::m_DataMap, targetFields);
	EXPECT_EQ(CTankTargetChange::m_DataMap.m_nEntries, 1) << "the parameter value is not saved";
}

namespace
{
class TankTrainAITest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		m_nPatchesBefore = Controller().PatchCount();
	}
	void TearDown() override
	{
		// The controller is reset while the test's entities still exist, ahead of the base
		// teardown, so that its state is not carried into the next test.
		Controller().SystemReset();
		WorldTest::TearDown();
	}

	static CSoundControllerImp &Controller()
	{
		// The cast is unchecked and holds only while the game's controller is a
		// CSoundControllerImp.
		return static_cast<CSoundControllerImp &>(CSoundEnvelopeController::GetController());
	}

	// The next node is only named here, so it may be spawned later. Without pszNext the node gets
	// no target key and ends its track.
	CPathTrack *Node(const char *pszName, const char *pszOrigin, const char *pszNext = nullptr)
	{
		auto *pNode = Spawn<CPathTrack>("path_track", {{"targetname", pszName}, {"origin", pszOrigin}});
		if (pszNext)
			pNode->KeyValue("target", pszNext);
		m_Nodes.push_back(pNode);
		return pNode;
	}
	// Runs after the last Node call, because a node finds its target by name when activated: a
	// names b before b exists.
	void LinkNodes()
	{
		for (CPathTrack *pNode : m_Nodes)
			pNode->Activate();
	}
	// An open track along x: a (0) -> b (200) -> c (400) -> d (600).
	void OpenTrack()
	{
		Node("a", "0 0 0", "b");
		Node("b", "200 0 0", "c");
		Node("c", "400 0 0", "d");
		Node("d", "600 0 0");
		LinkNodes();
	}
	CBaseEntity *Marker(const char *pszName, const Vector &origin)
	{
		CBaseEntity *pMarker = Create("info_landmark", pszName);
		DispatchSpawn(pMarker);
		pMarker->SetAbsOrigin(origin);
		return pMarker;
	}
	// A tank train of 100 health starting at "a", placed on it.
	CFuncTankTrain *Tank()
	{
		auto *pTank = Spawn<CFuncTankTrain>("func_tanktrain",
											{{"targetname", "tank"}, {"model", "*1"}, {"target", "a"}, {"health", "100"}});
		// The train is placed in a tick after its spawn, so callers get one that already stands at
		// its first node.
		RunTo(Tick() + 1);
		return pTank;
	}
	// Each AI made here is named brain, so two of them in one test answer to the same name.
	CTankTrainAI *AI(const char *pszTrain = "tank")
	{
		auto *pAI = Spawn<CTankTrainAI>("tanktrain_ai", {{"targetname", "brain"},
														 {"target", pszTrain},
														 {"enginesound", "tank/engine.wav"},
														 {"movementsound", "tank/treads.wav"}});
		// The train has to be spawned by now: its handle and the two sound patches are expected to
		// be set when this returns.
		pAI->Activate();
		return pAI;
	}
	// Runs the ticks of the seconds.
	void RunFor(float seconds)
	{
		// Adding a half before the cast rounds to the nearest tick: 0.6 s gives 40 even if the
		// quotient falls just short, and 0.5 s (33.3) gives 33.
		RunTo(Tick() + static_cast<int>(seconds / 0.015f + 0.5f));
	}

	// Kept in order of creation, so m_Nodes[1] is b on the open track.
	std::vector<CPathTrack *> m_Nodes;
	int m_nPatchesBefore = 0;
};
} // namespace

TEST_F(TankTrainAITest, TargetEntityFindsTheNamedEntityOrClearsTheTarget)
{
	CTankTrainAI *pAI = AI();
	CBaseEntity *pFlag = Marker("flag", Vector(10, 0, 0));
	Fire(pAI, "TargetEntity", "flag");
	EXPECT_EQ(pAI->m_hTargetEntity.Get(), pFlag);
	EXPECT_STREQ(STRING(pAI->m_targetEntityName), "flag");

	// A name that matches nothing still replaces the stored name, while the handle is cleared
	// instead of staying on flag.
	Fire(pAI, "TargetEntity", "nobody");
	EXPECT_EQ(pAI->m_hTargetEntity.Get(), nullptr);
	EXPECT_STREQ(STRING(pAI->m_targetEntityName), "nobody");
}

TEST_F(TankTrainAITest, AnAITargetGivesEveryNamedAIItsNewTargetEachTimeItIsUsed)
{
	CTankTrainAI *pFirst = AI();
	CTankTrainAI *pSecond = AI();
	CBaseEntity *pFlag = Marker("flag", Vector(10, 0, 0));
	Marker("other", Vector(20, 0, 0));
	auto *pChange = Spawn<CTankTargetChange>("tanktrain_aitarget", {{"target", "brain"}, {"newtarget", "flag"}});
	pChange->Use(pFlag, pFlag, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(pFirst->m_hTargetEntity.Get(), pFlag);
	EXPECT_EQ(pSecond->m_hTargetEntity.Get(), pFlag);
	EXPECT_TRUE(PendingEvents().empty()) << "given at once";

	// Moves the first AI to another target, so that a second use without effect would show. That
	// use also has no activator or caller, which the new target does not depend on.
	Fire(pFirst, "TargetEntity", "other");
	pChange->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(pFirst->m_hTargetEntity.Get(), pFlag) << "usable again";
}

TEST_F(TankTrainAITest, TheWayToTheTargetFollowsTheTrackFromTheTrainsNode)
{
	// A loop of six nodes around a 600 x 400 rectangle, and an open track.
	CPathTrack *pLoop0 = Node("l0", "0 0 0", "l1");
	Node("l1", "300 0 0", "l2");
	Node("l2", "600 0 0", "l3");
	Node("l3", "600 400 0", "l4");
	Node("l4", "300 400 0", "l5");
	Node("l5", "0 400 0", "l0");
	CPathTrack *pOpenA = Node("a", "0 0 -500", "b");
	CPathTrack *pOpenB = Node("b", "200 0 -500", "c");
	Node("c", "400 0 -500", "d");
	Node("d", "600 0 -500");
	CPathTrack *pEnd = Node("e", "900 0 -500");
	LinkNodes();

	struct Case
	{
		const char *pszWhat;
		CPathTrack *pNode;
		Vector train;
		Vector target;
		// 1 means ahead along the next links, -1 back along them and 0 stay.
		int expected;
	};
	// The node nearest to the target decides. For (330, 390) that is l4, about 32 units off: two
	// links back from l0 but four ahead, so the answer is -1. For (300, -50) it is l1, but the
	// train already stands 5 units from it, so the answer is 0.
	const Case cases[] = {
		{"no node", nullptr, Vector(0, 0, 0), Vector(600, 0, 0), 0},
		{"loop: nearest ahead", pLoop0, Vector(-50, 0, 0), Vector(320, 10, 0), 1},
		{"loop: nearest two nodes back", pLoop0, Vector(-50, 0, 0), Vector(330, 390, 0), -1},
		{"loop: nearest is the train's node", pLoop0, Vector(-50, 0, 0), Vector(10, 10, 0), 0},
		{"loop: nearest within reach of the train", pLoop0, Vector(295, 0, 0), Vector(300, -50, 0), 0},
		{"open: nearest ahead", pOpenB, Vector(150, 0, -500), Vector(620, 0, -500), 1},
		{"open: nearest behind", pOpenB, Vector(250, 0, -500), Vector(-20, 0, -500), -1},
		{"open: start of the track", pOpenA, Vector(-50, 0, -500), Vector(410, 0, -500), 1},
		{"a node with no next link", pEnd, Vector(900, 0, -500), Vector(0, 0, -500), 0},
	};
	for (const Case &c : cases)
		EXPECT_EQ(CTankTrainAI::DirectionToTarget(c.pNode, c.train, c.target), c.expected) << c.pszWhat;
}

TEST_F(TankTrainAITest, ItDrivesTheTrainTowardTheTargetAndRunsTheEngineSounds)
{
	OpenTrack();
	CFuncTankTrain *pTank = Tank();
	CTankTrainAI *pAI = AI();
	ASSERT_EQ(pAI->m_hTrain.Get(), pTank);
	ASSERT_NE(pAI->m_soundTreads, nullptr);
	ASSERT_NE(pAI->m_soundEngine, nullptr);
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore + 2);
	pAI->Activate();
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore + 2) << "activated again after a restore, it keeps its own";

	RunFor(0.6f);
	EXPECT_EQ(pTank->m_flSpeed, 0.0f) << "no target: the train stands";
	EXPECT_EQ(pAI->m_soundPlaying, 0);

	// The nearest node is d, 10 units off and three links ahead of a, so the way is forward.
	Marker("flag", Vector(590, 0, 0));
	Fire(pAI, "TargetEntity", "flag");
	// One tick must be enough: the AI acts on a new target without waiting out a longer interval.
	RunTo(Tick() + 1);
	EXPECT_TRUE(pTank->IsGoingForward());
	EXPECT_EQ(pTank->m_flSpeed, pTank->m_maxSpeed);
	EXPECT_EQ(pAI->m_soundPlaying, 1);
	EXPECT_EQ(Controller().GetVolume(pAI->m_soundTreads), 1.0f);

	// Past b, a target back at the start turns it around.
	while (pTank->m_ppath.Get() != m_Nodes[1] && Tick() < 2000)
		RunTo(Tick() + 1);
	// The nearest node is a, one link behind b, so the direction turns to -1.
	Marker("home", Vector(-30, 0, 0));
	Fire(pAI, "TargetEntity", "home");
	RunTo(Tick() + 1);
	EXPECT_FALSE(pTank->IsGoingForward());
	// Speed is signed, so full speed backward is the negative of the maximum.
	EXPECT_EQ(pTank->m_flSpeed, -pTank->m_maxSpeed);
}

TEST_F(TankTrainAITest, AtTheTargetsNodeTheEngineWindsDownAndAStandingTrainStays)
{
	OpenTrack();
	CFuncTankTrain *pTank = Tank();
	CTankTrainAI *pAI = AI();
	// About 7 units from a, where the train stands, so the direction is 0 and nothing starts.
	Marker("flag", Vector(5, 5, 0));
	Fire(pAI, "TargetEntity", "flag");
	RunTo(Tick() + 1);
	EXPECT_EQ(pTank->m_flSpeed, 0.0f);
	EXPECT_EQ(pAI->m_soundPlaying, 0);

	// Started by hand although the train stands, which leaves the AI to notice the mismatch and
	// stop the sounds itself.
	pAI->StartEngineSounds();
	EXPECT_EQ(pAI->m_soundEngine->QueuedCommands(), 2) << "the engine revs up, then settles";
	RunFor(1.1f);
	EXPECT_EQ(pAI->m_soundPlaying, 0) << "the engine winds down";
	EXPECT_EQ(pAI->m_soundEngine->QueuedCommands(), 0);
	EXPECT_GT(pAI->m_soundTreads->ShutdownTime(), 0.0f) << "the treads fade out";
	EXPECT_EQ(pTank->m_flSpeed, 0.0f);
}

TEST_F(TankTrainAITest, AKilledTrainIsRemovedWithWhatRidesItAndTheAI)
{
	OpenTrack();
	CFuncTankTrain *pTank = Tank();
	// The turret is parented to the train and must go with it. The gunner below has no parent and
	// must stay, although it dealt the damage.
	CBaseEntity *pTurret = Marker("turret", Vector(0, 0, 8));
	pTurret->SetParent(pTank);
	CTankTrainAI *pAI = AI();
	CBaseEntity *pGunner = Marker("gunner", Vector(0, 100, 0));

	// 500 damage against 100 health kills in one hit. The train is then only dead; its removal is
	// expected within the next 33 ticks.
	pTank->TakeDamage(CTakeDamageInfo(pGunner, pGunner, 500.0f, DMG_BLAST));
	ASSERT_EQ(pTank->m_lifeState, LIFESTATE_DEAD);
	RunFor(0.5f);
	// Removal has only marked these entities so far, so the plain pointers can still be read;
	// after a cleanup of the delete list they would dangle.
	EXPECT_TRUE(pTank->IsMarkedForDeletion());
	EXPECT_TRUE(pTurret->IsMarkedForDeletion());
	EXPECT_TRUE(pAI->IsMarkedForDeletion());
	EXPECT_FALSE(pGunner->IsMarkedForDeletion());
	EXPECT_EQ(Controller().PatchCount(), m_nPatchesBefore) << "both patches destroyed with the AI";
}

TEST_F(TankTrainAITest, AnAIWhoseTrainIsGoneRemovesItself)
{
	OpenTrack();
	CFuncTankTrain *pTank = Tank();
	CTankTrainAI *pAI = AI();
	UTIL_Remove(pTank);
	// A marked entity still answers through its handle. The cleanup destroys it, so the AI's
	// m_hTrain reads null from here on, and pTank must not be used again.
	gEntList.CleanupDeleteList();
	RunFor(0.5f);
	EXPECT_TRUE(pAI->IsMarkedForDeletion());

	CTankTrainAI *pLost = AI("nothing");
	EXPECT_EQ(pLost->m_hTrain.Get(), nullptr);
	EXPECT_EQ(pLost->m_soundTreads, nullptr) << "no train, no sounds";
}
