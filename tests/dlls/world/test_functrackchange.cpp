// func_trackchange and func_trackautochange: finding their tracks and train,
// how a train stands toward them (carried, blocking, safe), the switches of
// the two nodes while at rest and while moving, carrying the train round and
// handing it the new track, and the automatic changer's two kinds of use.
#include "dlls/world/worldtestfixture.h"
#include "support/expectnear.h"

#include "dlls/world/paths/pathtrack.h"
#include "dlls/world/trains/functrackauto.h"
#include "dlls/world/trains/functrackchange.h"
#include "dlls/world/trains/functracktrain.h"
#include "support/datadesclayout.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Compares the three angles as a vector, so they get the tolerance of ExpectNear instead of exact
// equality.
void ExpectChangerAngles(const QAngle &actual, const QAngle &expected)
{
	ExpectNear(Vector(actual.x, actual.y, actual.z), Vector(expected.x, expected.y, expected.z));
}

class TrackChangeTest : public WorldTest
{
protected:
	// The node is spawned but not activated. Build does that once all seven exist, because a node
	// names a target that is spawned after it.
	CPathTrack *Node(const char *pszName, const char *pszOrigin, const char *pszTarget)
	{
		return Spawn<CPathTrack>("path_track", {{"targetname", pszName}, {"origin", pszOrigin}, {"target", pszTarget}});
	}
	// The top track along x through the changer at the origin, the bottom one
	// Along y; a changer that turns a quarter in place between them; a train
	// On the node given, standing.
	void Build(const char *pszTrainNode, const char *pszClass = "func_trackchange")
	{
		// a2 and b2 share the origin, where the changer stands. a1 lies 120 units away and a3 300,
		// which puts them on either side of the blocking distance used in
		// HowATrainStandsTowardTheChanger.
		m_pA1 = Node("a1", "-120 0 0", "a2");
		m_pA2 = Node("a2", "0 0 0", "a3");
		m_pA3 = Node("a3", "300 0 0", "");
		m_pB1 = Node("b1", "0 -300 0", "b2");
		m_pB2 = Node("b2", "0 0 0", "b3");
		m_pB3 = Node("b3", "0 300 0", "");
		// Linked to neither track, this node gives a train a place that is near the changer and
		// yet on another track.
		m_pLone = Node("lone", "0 40 0", "");
		for (CPathTrack *pNode : {m_pA1, m_pA2, m_pA3, m_pB1, m_pB2, m_pB3, m_pLone})
			pNode->Activate();
		// "wheels" is the train's length. With 50, a standing train blocks within 50 + 150 = 200
		// units of the changer.
		m_pTrain = Spawn<CFuncTrackTrain>("func_tracktrain", {{"targetname", "train"}, {"model", "*1"},
															  {"target", pszTrainNode}, {"wheels", "50"}});
		// Called directly, so the train is on its node before the changer looks for it, with no
		// wait for the train's own think.
		m_pTrain->Find();
		m_pChanger = Spawn<CFuncTrackChange>(pszClass, {{"model", "*2"},
														{"origin", "0 0 0"},
														{"rotation", "90"},
														{"spawnflags", "16"},
														{"toptrack", "a2"},
														{"bottomtrack", "b2"},
														{"train", "train"}});
		// The changer looks for its tracks and train 2 s after spawning.
		RunTo(Tick() + 130);
		// At 0.015 s a tick, 130 ticks are 1.95 s, just short of the 2 s delay, so nothing is
		// linked yet. The next 10 ticks bring it to 2.1 s, and the tests start with the links in
		// place.
		EXPECT_EQ(m_pChanger->m_trackTop.Get(), nullptr);
		RunTo(Tick() + 10);
	}
	// Steps the changer alone through its push movement, where RunTo would run the simulation as a
	// whole.
	void StepChanger(int ticks)
	{
		for (int i = 0; i < ticks; ++i)
			StepPusher(m_pChanger);
	}

	CPathTrack *m_pA1 = nullptr, *m_pA2 = nullptr, *m_pA3 = nullptr;
	CPathTrack *m_pB1 = nullptr, *m_pB2 = nullptr, *m_pB3 = nullptr;
	CPathTrack *m_pLone = nullptr;
	CFuncTrackTrain *m_pTrain = nullptr;
	CFuncTrackChange *m_pChanger = nullptr;
};
} // namespace

TEST(TrackChangeRegistration, TheNamesAndLinksAreSavedAsGlobals)
{
	constexpr DataDescFieldCase fields[] = {
		{"m_trackTop", FIELD_EHANDLE, nullptr},		 {"m_trackBottom", FIELD_EHANDLE, nullptr},
		{"m_train", FIELD_EHANDLE, nullptr},			 {"m_trackTopName", FIELD_STRING, "toptrack"},
		{"m_trackBottomName", FIELD_STRING, "bottomtrack"}, {"m_trainName", FIELD_STRING, "train"},
		{"m_code", FIELD_INTEGER, nullptr},			 {"m_targetState", FIELD_INTEGER, nullptr},
		{"m_use", FIELD_INTEGER, nullptr},
	};
	ExpectDataDescFields(CFuncTrackChange::m_DataMap, "CFuncTrackChange", &CFuncPlatRot::m_DataMap, fields);
	// The first six entries, the three links and the three names, carry the global flag. The last
	// three, m_code, m_targetState and m_use, must not, so the order of the list above matters
	// here.
	for (int i = 0; i < 9; ++i)
		EXPECT_EQ((CFuncTrackChange::m_DataMap.m_pEntries[i].m_nFlags & FIELDFLAG_GLOBAL) != 0, i < 6) << i;
	EXPECT_NE(FindInputEntry(&CFuncTrackAuto::m_DataMap, "Trigger"), nullptr);
}

TEST_F(TrackChangeTest, AtRestTheNodeOfItsPositionIsOnAndTheOtherOff)
{
	Build("a2");
	EXPECT_EQ(m_pChanger->m_toggle_state, TOGGLE_AT_TOP);
	// The target state is the end it will go to next, so at the top it reads bottom. m_use is 1
	// while the changer accepts a use and drops to 0 during a move.
	EXPECT_EQ(m_pChanger->m_targetState, TOGGLE_AT_BOTTOM);
	EXPECT_EQ(m_pChanger->m_use, 1);
	EXPECT_TRUE(m_pChanger->IsToggleMode());
	EXPECT_EQ(m_pChanger->m_vecPosition2.z, m_pChanger->m_vecPosition1.z) << "flag 16: it only turns";
	EXPECT_EQ(m_pChanger->m_trackTop.Get(), m_pA2);
	EXPECT_EQ(m_pChanger->m_trackBottom.Get(), m_pB2);
	EXPECT_FALSE(m_pA2->IsDisabled());
	EXPECT_TRUE(m_pB2->IsDisabled());
}

TEST_F(TrackChangeTest, HowATrainStandsTowardTheChanger)
{
	Build("a2");
	struct Case
	{
		const char *pszWhat;
		CPathTrack *pPath;
		Vector origin;
		float flSpeed;
		int code;
	};
	// Each case sets the train's node, position and speed, then asks about the top node a2.
	// Standing at a1, 120 units off, is inside the limit of 200 and blocks; standing at a3, 300
	// off, is safe; but moving at a3 blocks at any such distance, since the train could arrive
	// during the turn.
	const Case cases[] = {
		{"standing on it", m_pA2, Vector(30, 0, 0), 0.0f, CFuncTrackChange::TRAIN_FOLLOWING},
		{"standing within its length + 150", m_pA1, Vector(-120, 0, 0), 0.0f, CFuncTrackChange::TRAIN_BLOCKING},
		{"standing farther off", m_pA3, Vector(300, 0, 0), 0.0f, CFuncTrackChange::TRAIN_SAFE},
		{"moving on its track, far off", m_pA3, Vector(300, 0, 0), 100.0f, CFuncTrackChange::TRAIN_BLOCKING},
		{"on another track", m_pLone, Vector(0, 40, 0), 100.0f, CFuncTrackChange::TRAIN_SAFE},
		{"without a track", nullptr, Vector(0, 0, 0), 0.0f, CFuncTrackChange::TRAIN_SAFE},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszWhat);
		m_pTrain->m_ppath = c.pPath;
		m_pTrain->SetLocalOrigin(c.origin);
		m_pTrain->m_flSpeed = c.flSpeed;
		EXPECT_EQ(m_pChanger->TrainRelation(m_pA2), c.code);
	}
	EXPECT_EQ(m_pChanger->TrainRelation(nullptr), CFuncTrackChange::TRAIN_SAFE);
}

TEST_F(TrackChangeTest, ATrainStandingOnItIsCarriedRoundAndHandedTheOtherTrack)
{
	Build("a2");
	// Off the pivot by 30 units, the train has to travel as well as turn, which makes its velocity
	// worth checking.
	m_pTrain->SetLocalOrigin(Vector(30, 0, 0));
	m_pChanger->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(m_pChanger->m_code, CFuncTrackChange::TRAIN_FOLLOWING);
	EXPECT_EQ(m_pChanger->m_toggle_state, TOGGLE_MOVING_DOWN);
	EXPECT_EQ(m_pChanger->m_use, 0);
	EXPECT_TRUE(m_pA2->IsDisabled() && m_pB2->IsDisabled()) << "both nodes off while it moves";
	EXPECT_EQ(m_pTrain->m_ppath.Get(), nullptr) << "the train rides without a track";
	// A quarter turn at 150 degrees a second takes 0.6 s; the train's point 30
	// Units out swings with it.
	EXPECT_NEAR(m_pChanger->GetLocalAngularVelocity().y, -150.0f, 1e-3f);
	EXPECT_NEAR(m_pTrain->GetLocalAngularVelocity().y, -150.0f, 1e-3f);
	// The velocity is the straight line between the two ends, not the tangent: the point goes from
	// (30, 0) to (0, -30), which is (-30, -30) in 0.6 s, or (-50, -50).
	ExpectNear(m_pTrain->GetAbsVelocity(), Vector(-50, -50, 0), 0.01f);

	// 0.6 s is 40 ticks of 0.015 s, and one more lets the arrival run.
	StepChanger(41);
	EXPECT_EQ(m_pChanger->m_toggle_state, TOGGLE_AT_BOTTOM);
	ExpectChangerAngles(m_pChanger->GetLocalAngles(), QAngle(0, 0, 0));
	// On arrival the train gets the node of the other track and loses its carrying velocity, b2 is
	// switched on and the changer accepts uses again.
	EXPECT_EQ(m_pTrain->m_ppath.Get(), m_pB2);
	ExpectNear(m_pTrain->GetAbsVelocity(), Vector(0, 0, 0));
	EXPECT_TRUE(m_pA2->IsDisabled());
	EXPECT_FALSE(m_pB2->IsDisabled());
	EXPECT_EQ(m_pChanger->m_use, 1);
}

// From a1 the train stands 120 units off, within 200, so the use is refused outright: no state
// changes, a2 stays on and a later use is still accepted.
TEST_F(TrackChangeTest, ABlockingTrainKeepsTheChangerWhereItIs)
{
	Build("a1");
	m_pChanger->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(m_pChanger->m_code, CFuncTrackChange::TRAIN_BLOCKING);
	EXPECT_EQ(m_pChanger->m_toggle_state, TOGGLE_AT_TOP);
	EXPECT_EQ(m_pChanger->m_use, 1);
	EXPECT_FALSE(m_pA2->IsDisabled());
}

TEST_F(TrackChangeTest, AChangerMissingAPieceSaysWhichAndSetsNoSwitches)
{
	Build("a2");
	testsupport::CSpewCapture capture;
	auto *pLost = Spawn<CFuncTrackChange>("func_trackchange", {{"model", "*2"}, {"toptrack", "a2"},
															   {"bottomtrack", "nowhere"}, {"train", "train"}});
	// Calling Find here avoids the 2 s wait. The top track exists, yet its link stays null once
	// the bottom one is missing, so no half-linked changer is left behind.
	pLost->Find();
	EXPECT_NE(capture.Text().find("Can't find bottom track for track change! nowhere\n"), std::string::npos);
	EXPECT_EQ(pLost->m_trackTop.Get(), nullptr);
	auto *pNoTrain = Spawn<CFuncTrackChange>("func_trackchange",
											 {{"model", "*2"}, {"toptrack", "a2"}, {"bottomtrack", "b2"}});
	pNoTrain->Find();
	EXPECT_NE(capture.Text().find("Can't find train for track change! \n"), std::string::npos) << capture.Text();
}

TEST_F(TrackChangeTest, AnAutomaticChangerMovesForItsTrainAndOnlySwitchesForOthers)
{
	Build("a2", "func_trackautochange");
	// Set to the bottom next: the bottom track's onward node on, the top's off.
	EXPECT_FALSE(m_pB3->IsDisabled());
	EXPECT_TRUE(m_pA3->IsDisabled());

	// Trigger changes the target state and swaps which onward node, a3 or b3, is on. The changer
	// itself stays at the top, so this picks the way without turning anything.
	Fire(m_pChanger, "Trigger");
	EXPECT_EQ(m_pChanger->m_targetState, TOGGLE_AT_TOP) << "a button flips the way";
	EXPECT_EQ(m_pChanger->m_toggle_state, TOGGLE_AT_TOP) << "and does not move it";
	EXPECT_FALSE(m_pA3->IsDisabled());
	EXPECT_TRUE(m_pB3->IsDisabled());
	// A second press sets the target back to the bottom, the direction the use below has to take.
	Fire(m_pChanger, "Trigger");
	EXPECT_EQ(m_pChanger->m_targetState, TOGGLE_AT_BOTTOM);

	// The standing train has no speed of its own here, so the 50 found at the end can only come
	// from b3, the node after b2.
	m_pB3->m_flSpeed = 50.0f;
	// The train is passed as activator, and that is what tells this use apart from the button
	// press above.
	m_pChanger->Use(m_pTrain, m_pTrain, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(m_pChanger->m_toggle_state, TOGGLE_MOVING_DOWN) << "the train standing on it sends it";
	StepChanger(41);
	EXPECT_EQ(m_pTrain->m_ppath.Get(), m_pB2);
	EXPECT_EQ(m_pTrain->m_flSpeed, 50.0f) << "and starts it at the onward node's speed";
}
