// Hints: creation from node data, locks and their release, the criteria test,
// the searches that rotate through equal hints, the hint flag text and the
// save and restore of a hint's lock.
#include "dlls/entities/entitytestfixture.h"
#include "dlls/entities/scopedsavedata.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_hintflags.h"
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/ai/nodes/ai_hintcriteria.h"
#include "dlls/ai/nodes/ai_hintsearch.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/entities/think/thinktick.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "scopeddeveloper.h"
#include "support/pendinginputevents.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Hints are created from node data records, tested or searched with a HintCriteria, and locked by
// a bare NPC class that can refuse one hint type. PassesCriteria judges a single hint;
// CAI_HintSearch walks the list of hints, newest first, and remembers the last one it found. That
// memory outlives a search, so the fixture clears it before and after each test. Rests and timed
// disabling depend on the clock in m_Globals, which the tests move by hand. Hints that belong to a
// node find it through the editor id table the fixture installs.
class CHintTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CHintTestNPC, CAI_BaseNPC);

	void Spawn() override
	{
		Precache();
		SetHealth(100);
		InitNPC();
	}
	// PassesCriteria asks this of the searching NPC. The default of -1 matches no type used here,
	// so nothing is refused until a test sets m_nRefusedType.
	bool IsHintUsableHook(CAI_Hint *pHint) override { return pHint->HintType() != m_nRefusedType; }

	int m_nRefusedType = -1;
};

class AIHintTest : public EntityTest
{
protected:
	// The search memory is shared by the whole process and could name a hint of an earlier test,
	// so it is cleared before any hint is made.
	void SetUp() override
	{
		EntityTest::SetUp();
		m_Globals.m_flCurTime = 10.0f;
		m_pSavedNet = g_pBigNet;
		m_pSavedEditState = g_pGraphEditState;
		g_pBigNet = &m_Network;
		g_pGraphEditState = &m_EditState;
		CAI_HintSearch::ForgetLastFound();
	}
	void TearDown() override
	{
		// The hints leave their nodes as the entities go.
		EntityTest::TearDown();
		// Cleared once the entities are gone, so no pointer to a removed hint is carried into the
		// next test.
		CAI_HintSearch::ForgetLastFound();
		g_pBigNet = m_pSavedNet;
		g_pGraphEditState = m_pSavedEditState;
	}

	// By default the hint has no node and no editor id, and takes NPCs in states from idle to
	// combat. pszMapData is the text of an entity block after its opening brace, which is why the
	// callers' strings end in a lone closing brace.
	CAI_Hint *MakeHint(int type, const Vector &origin, const char *pszMapData = nullptr, int nodeId = -1)
	{
		HintNodeData data;
		data.nHintType = static_cast<short>(type);
		data.position = origin;
		data.nNodeID = nodeId;
		data.nBZNodeID = -1;
		data.minState = NPC_STATE_IDLE;
		data.maxState = NPC_STATE_COMBAT;
		return CAI_Hint::CreateFromNodeData(data, pszMapData);
	}
	// Spawn is called directly and the origin is set after it, so the position given here is the
	// one the searches measure from.
	CHintTestNPC *MakeNPC(const Vector &origin, const char *pszName = "npc")
	{
		auto *pNPC = static_cast<CHintTestNPC *>(Create("test_aihint_npc", pszName));
		pNPC->Spawn();
		pNPC->SetAbsOrigin(origin);
		return pNPC;
	}
	static HintCriteria TypeCriteria(int type, int flags = 0)
	{
		HintCriteria criteria;
		criteria.SetHintType(type);
		criteria.SetFlag(flags);
		return criteria;
	}

	CAI_Network m_Network;
	CAI_GraphEditState m_EditState{&m_Network};
	CAI_Network *m_pSavedNet = nullptr;
	CAI_GraphEditState *m_pSavedEditState = nullptr;
};
} // namespace

// Registers the class name MakeNPC creates by; its static_cast relies on that name giving a
// CHintTestNPC.
ENTITY_FACTORY(test_aihint_npc, CHintTestNPC);

TEST_F(AIHintTest, AHintTakesItsNodeDataAndTheNodeEntitysKeysButStaysAnAIHint)
{
	HintNodeData data;
	data.strEntityName = AllocPooledString("cover_1");
	data.nHintType = 100;
	data.position = Vector(10, 20, 30);
	// The block disagrees with the record on purpose: its classname and hinttype 7 must lose to
	// "ai_hint" and 100, while the field of view and angles, which the record leaves unset, are
	// taken from it.
	CAI_Hint *pHint = CAI_Hint::CreateFromNodeData(
		data, "\"classname\" \"info_node_hint\" \"nodeFOV\" \"90\" \"angles\" \"0 90 0\" \"hinttype\" \"7\" }");
	ASSERT_NE(pHint, nullptr);
	EXPECT_STREQ(pHint->GetClassname(), "ai_hint");
	EXPECT_STREQ(pHint->GetEntityName().ToCStr(), "cover_1");
	EXPECT_EQ(pHint->GetAbsOrigin(), Vector(10, 20, 30));
	EXPECT_EQ(pHint->HintType(), 100) << "the node data record wins over the key block";
	// The field of view is kept as the cosine of its half angle: 90 degrees becomes cos 45, about
	// 0.707. The factor turns degrees into radians.
	EXPECT_NEAR(pHint->GetNodeFOV(), std::cos(45.0f * 0.017453292f), 1e-5f);
	EXPECT_NEAR(pHint->GetForward().y, 1.0f, 1e-5f) << "forward from the block's angles";
	EXPECT_EQ(CAI_Hint::GetFirstHint(), pHint);
}

TEST_F(AIHintTest, ANodeFieldOfView90AcceptsOnlyWhatLiesWithin45DegreesOfTheForwardDirection)
{
	CAI_Hint *pNarrow = MakeHint(5, Vector(0, 0, 0), "\"nodeFOV\" \"90\" }");
	CAI_Hint *pAllRound = MakeHint(5, Vector(0, 0, 0));
	// Without the key the value stays 360, which is no cosine, and the hint accepts every
	// direction.
	EXPECT_EQ(pAllRound->GetNodeFOV(), 360.0f);
	struct Case
	{
		Vector m_vecAt;
		bool m_bInside;
	};
	// The hint faces along x. A target at (100, 90) is about 42 degrees off and inside; one at
	// (100, 110) is about 47.7 degrees off and outside.
	const Case cases[] = {
		{Vector(100, 0, 0), true},	 {Vector(100, 90, 0), true},	{Vector(100, 110, 0), false},
		{Vector(0, 100, 0), false},	 {Vector(-100, 0, 0), false},	{Vector(100, -90, 0), true},
	};
	CBaseEntity *pTarget = Create("info_target");
	for (const Case &c : cases)
	{
		pTarget->SetAbsOrigin(c.m_vecAt);
		EXPECT_EQ(pNarrow->IsInNodeFOV(pTarget), c.m_bInside) << c.m_vecAt.x << " " << c.m_vecAt.y;
		EXPECT_TRUE(pAllRound->IsInNodeFOV(pTarget));
	}
	// The search flag asks the same of the searching NPC.
	CHintTestNPC *pNPC = MakeNPC(Vector(0, 100, 0));
	const HintCriteria criteria = TypeCriteria(5, HINT_FLAG_NPC_IN_HINT_FOV);
	EXPECT_FALSE(pNarrow->PassesCriteria(pNPC, criteria, pNPC->GetAbsOrigin(), nullptr));
	EXPECT_TRUE(pAllRound->PassesCriteria(pNPC, criteria, pNPC->GetAbsOrigin(), nullptr));
	// About 6 degrees off the forward direction, where the earlier place was 90 degrees off.
	pNPC->SetAbsOrigin(Vector(100, 10, 0));
	EXPECT_TRUE(pNarrow->PassesCriteria(pNPC, criteria, pNPC->GetAbsOrigin(), nullptr));
}

TEST_F(AIHintTest, ALockHoldsUntilItsOwnerIsGoneAndAnUnlockRestsForItsDelay)
{
	CAI_Hint *pHint = MakeHint(5, Vector(0, 0, 0));
	CHintTestNPC *pFirst = MakeNPC(Vector(0, 0, 0), "first");
	CHintTestNPC *pSecond = MakeNPC(Vector(0, 0, 0), "second");
	EXPECT_FALSE(pHint->IsLocked());
	ASSERT_TRUE(pHint->Lock(pFirst));
	EXPECT_TRUE(pHint->Lock(pFirst)) << "the owner may lock again";
	EXPECT_FALSE(pHint->Lock(pSecond));
	EXPECT_TRUE(pHint->IsLocked());
	EXPECT_TRUE(pHint->IsLockedBy(pFirst));
	EXPECT_FALSE(pHint->PassesCriteria(pSecond, TypeCriteria(5), Vector(0, 0, 0), nullptr));
	EXPECT_TRUE(pHint->PassesCriteria(pSecond, TypeCriteria(5), Vector(0, 0, 0), nullptr, true)) << "ignore lock";

	// No unlock is called: the lock ends because its owner no longer exists.
	UTIL_RemoveImmediate(pFirst);
	EXPECT_FALSE(pHint->IsLocked()) << "a removed owner holds nothing";
	EXPECT_TRUE(pHint->Lock(pSecond));

	// The lock was taken above; SetHintNode tells the NPC which hint it holds, so that
	// ClearHintNode can unlock it with a rest of 2 seconds.
	pSecond->SetHintNode(pHint);
	pSecond->ClearHintNode(2.0f);
	EXPECT_EQ(pSecond->GetHintNode(), nullptr);
	EXPECT_EQ(pHint->User(), nullptr);
	EXPECT_TRUE(pHint->IsLocked()) << "resting after the unlock";
	// The clock goes from 10 to 12, exactly the next use time, and the hint is already free: the
	// end of the rest is not part of it.
	m_Globals.m_flCurTime += 2.0f;
	EXPECT_FALSE(pHint->IsLocked());
}

TEST_F(AIHintTest, AHintIsDisabledByItsInputAndForSecondsByItsThink)
{
	CAI_Hint *pHint = MakeHint(5, Vector(0, 0, 0));
	// A disabled hint counts as locked although nobody owns it.
	pHint->AcceptInput("DisableHint", nullptr, nullptr, variant_t(), 0);
	EXPECT_TRUE(pHint->IsLocked());
	pHint->AcceptInput("EnableHint", nullptr, nullptr, variant_t(), 0);
	EXPECT_FALSE(pHint->IsLocked());
	pHint->DisableForSeconds(1.0f);
	EXPECT_TRUE(pHint->IsDisabled());
	m_Globals.m_flCurTime += 1.0f;
	// Thinks are scheduled in ticks, so the tick count has to follow the clock before the think is
	// run by hand; otherwise it would not be due.
	m_Globals.m_nTickCount = TimeToTicks(m_Globals.m_flCurTime);
	pHint->PhysicsRunThink();
	EXPECT_FALSE(pHint->IsDisabled());
}

TEST_F(AIHintTest, TheTypeRangeMatchesOneTypeARangeOrEveryType)
{
	CAI_Hint *pHint = MakeHint(5, Vector(0, 0, 0));
	struct Case
	{
		int m_nFirst;
		int m_nLast;
		bool m_bPasses;
	};
	// The hint has type 5. A first type of -1 matches everything, and a last type of 0 means the
	// first type alone. A backwards range is turned round: 7..3 becomes 3..7 and holds 5, while
	// 9..6 becomes 6..9 and does not.
	const Case cases[] = {{-1, 0, true}, {-1, 3, true}, {5, 0, true}, {6, 0, false}, {3, 7, true},
						  {6, 9, false}, {7, 3, true},	{9, 6, false}};
	for (const Case &c : cases)
	{
		HintCriteria criteria;
		criteria.SetHintType(c.m_nFirst, c.m_nLast);
		EXPECT_EQ(pHint->PassesCriteria(nullptr, criteria, Vector(0, 0, 0), nullptr), c.m_bPasses)
			<< c.m_nFirst << ".." << c.m_nLast;
	}
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	HintCriteria backwards;
	// The swap is made when the range is set, so the getters already give the ordered values.
	backwards.SetHintType(7, 3);
	EXPECT_EQ(backwards.GetFirstHintType(), 3);
	EXPECT_EQ(backwards.GetLastHintType(), 7);
	EXPECT_NE(spew.Text().find("Hint Type Range is backwards - Fixing up.\n"), std::string::npos);
}

TEST_F(AIHintTest, TheCriteriaTestStatesGroupsZonesAndTheNPCsOwnRefusal)
{
	CAI_Hint *pHint = MakeHint(5, Vector(100, 0, 0));
	pHint->m_NodeData.strGroup = AllocPooledString("squad_a");
	// Narrows the wide range MakeHint gives to the alert state alone, so that combat is refused.
	pHint->m_NodeData.minState = NPC_STATE_ALERT;
	pHint->m_NodeData.maxState = NPC_STATE_ALERT;
	CHintTestNPC *pNPC = MakeNPC(Vector(0, 0, 0));
	pNPC->SetNPCState(NPC_STATE_ALERT);
	const Vector here(0, 0, 0);
	HintCriteria criteria = TypeCriteria(5);
	EXPECT_TRUE(pHint->PassesCriteria(pNPC, criteria, here, nullptr));
	EXPECT_TRUE(pHint->PassesCriteria(nullptr, criteria, here, nullptr)) << "no NPC, no state test";
	pNPC->SetNPCState(NPC_STATE_COMBAT);
	EXPECT_FALSE(pHint->PassesCriteria(pNPC, criteria, here, nullptr));
	pNPC->SetNPCState(NPC_STATE_ALERT);

	criteria.SetGroup(AllocPooledString("squad_b"));
	EXPECT_FALSE(pHint->PassesCriteria(pNPC, criteria, here, nullptr));
	criteria.SetGroup(AllocPooledString("squad_a"));
	EXPECT_TRUE(pHint->PassesCriteria(pNPC, criteria, here, nullptr));

	HintCriteria zoned = criteria;
	// The hint is exactly 100 units from the centre, and a radius of 100 does not take it in.
	zoned.AddIncludePosition(Vector(0, 0, 0), 100.0f);
	EXPECT_FALSE(pHint->PassesCriteria(pNPC, zoned, here, nullptr)) << "strictly inside";
	// The first zone still fails, but being inside one include zone is enough.
	zoned.AddIncludePosition(Vector(0, 0, 0), 100.5f);
	EXPECT_TRUE(pHint->PassesCriteria(pNPC, zoned, here, nullptr));
	// The hint is 50 units from this centre, within 60. One exclude zone refuses it even though an
	// include zone accepts it.
	zoned.AddExcludePosition(Vector(150, 0, 0), 60.0f);
	EXPECT_FALSE(pHint->PassesCriteria(pNPC, zoned, here, nullptr));

	// The criteria without zones passed just above, so the refusal can come only from the NPC's
	// hook.
	pNPC->m_nRefusedType = 5;
	EXPECT_FALSE(pHint->PassesCriteria(pNPC, criteria, here, nullptr));
}

TEST_F(AIHintTest, FindBestWithoutNearestReturnsEqualHintsInTurn)
{
	CAI_Hint *pA = MakeHint(5, Vector(0, 0, 0));
	CAI_Hint *pB = MakeHint(5, Vector(0, 0, 0));
	MakeHint(6, Vector(0, 0, 0));
	const HintCriteria criteria = TypeCriteria(5);
	std::vector<CAI_Hint *> found;
	// Each search goes on from the hint after the last one found. The list runs type 6, pB, pA:
	// the type 6 hint is passed over, then pB and pA take turns.
	for (int i = 0; i < 4; ++i)
		found.push_back(CAI_HintSearch::FindBest(Vector(0, 0, 0), criteria));
	EXPECT_EQ(found, (std::vector<CAI_Hint *>{pB, pA, pB, pA})) << "newest first, then round the list";

	UTIL_RemoveImmediate(pB);
	// The hint found last is the only one that passes: every search finds it.
	EXPECT_EQ(CAI_HintSearch::FindBest(Vector(0, 0, 0), criteria), pA);
	EXPECT_EQ(CAI_HintSearch::FindBest(Vector(0, 0, 0), criteria), pA);
	// A search that finds nothing also clears the memory, so the next one starts from the head of
	// the list.
	EXPECT_EQ(CAI_HintSearch::FindBest(Vector(0, 0, 0), TypeCriteria(7)), nullptr);
	EXPECT_EQ(CAI_HintSearch::GetLastFound(), nullptr);
}

TEST_F(AIHintTest, FindBestWithNearestKeepsTheNearestAndTheLaterOfEquals)
{
	// Both hints are 100 units from the origin, on opposite sides; the third, at 300, is never the
	// nearest.
	CAI_Hint *pOlder = MakeHint(5, Vector(100, 0, 0));
	CAI_Hint *pNewer = MakeHint(5, Vector(-100, 0, 0));
	MakeHint(5, Vector(300, 0, 0));
	const HintCriteria criteria = TypeCriteria(5, HINT_FLAG_NEAREST);
	// The walk goes newest first: the older of the two equal hints comes later.
	EXPECT_EQ(CAI_HintSearch::FindBest(Vector(0, 0, 0), criteria), pOlder);
	EXPECT_EQ(CAI_HintSearch::FindBest(Vector(0, 0, 0), criteria), pNewer) << "equals go round";
	EXPECT_EQ(CAI_HintSearch::FindBest(Vector(0, 0, 0), criteria), pOlder);
	// The hint found last still wins when it is the nearest.
	EXPECT_EQ(CAI_HintSearch::FindBest(Vector(90, 0, 0), criteria), pOlder);
	// The distances are 40 and 160, so there is no tie to take in turn and repeated searches give
	// the same hint.
	EXPECT_EQ(CAI_HintSearch::FindBest(Vector(-60, 0, 0), criteria), pNewer);
	EXPECT_EQ(CAI_HintSearch::FindBest(Vector(-60, 0, 0), criteria), pNewer);
}

TEST_F(AIHintTest, FindForNPCKeepsToTheDistanceAndTheNPCsHintGroup)
{
	CAI_Hint *pFar = MakeHint(5, Vector(500, 0, 0));
	CAI_Hint *pOtherGroup = MakeHint(5, Vector(50, 0, 0));
	pOtherGroup->m_NodeData.strGroup = AllocPooledString("blue");
	CAI_Hint *pOwnGroup = MakeHint(5, Vector(80, 0, 0));
	pOwnGroup->m_NodeData.strGroup = AllocPooledString("red");
	CHintTestNPC *pNPC = MakeNPC(Vector(0, 0, 0));
	pNPC->SetHintGroup(AllocPooledString("red"), false);

	// Without HINT_FLAG_USE_GROUP the group is ignored, and the hint at 50 beats the NPC's own at
	// 80.
	EXPECT_EQ(CAI_HintSearch::FindForNPC(pNPC, 5, HINT_FLAG_NEAREST, 200.0f), pOtherGroup);
	EXPECT_EQ(CAI_HintSearch::FindForNPC(pNPC, 5, HINT_FLAG_NEAREST | HINT_FLAG_USE_GROUP, 200.0f), pOwnGroup);
	const Vector yonder(450, 0, 0);
	// The distance is measured from the given position instead of the NPC: pFar is 50 units from
	// it, the other two at least 370.
	EXPECT_EQ(CAI_HintSearch::FindForNPC(pNPC, 5, HINT_FLAG_NEAREST, 100.0f, &yonder), pFar);
	EXPECT_EQ(CAI_HintSearch::FindForNPC(pNPC, 5, 0, 10.0f), nullptr);
	EXPECT_EQ(CAI_HintSearch::FindForNPC(nullptr, 5, 0, 1000.0f), nullptr);

	std::vector<CAI_Hint *> hints;
	// All three hints of the type are collected. Neither their groups nor the nearest flag cuts
	// the result down.
	EXPECT_EQ(CAI_HintSearch::CollectAll(pNPC, Vector(0, 0, 0), TypeCriteria(5, HINT_FLAG_NEAREST), hints), 3);
	for (int i = 0; i < 8; ++i)
	{
		// Only pOwnGroup has the NPC's group, so a random choice among passing hints has one
		// possible result, however often it is made.
		CAI_Hint *pRandom = CAI_HintSearch::FindForNPC(pNPC, 5, HINT_FLAG_RANDOM | HINT_FLAG_USE_GROUP, 1000.0f);
		EXPECT_EQ(pRandom, pOwnGroup) << "random among the passing hints only";
	}
}

TEST_F(AIHintTest, HintFlagTextNamesTheFlagsAndNearestWinsOverRandom)
{
	struct Case
	{
		const char *m_pszText;
		int m_nFlags;
		bool m_bMessage;
	};
	// Names match in either case and may be split by spaces or bars. "none" drops the flags named
	// before it, null counts as empty text, and a number is not read by this parser.
	const Case cases[] = {
		{"", 0, false},
		{nullptr, 0, false},
		{"Visible", HINT_FLAG_VISIBLE, false},
		{"VISIBLE|RANDOM", HINT_FLAG_VISIBLE | HINT_FLAG_RANDOM, false},
		{"visible none", 0, false},
		{"nearest random", HINT_FLAG_NEAREST, true},
		{"3", 0, false},
	};
	CScopedDeveloper developer;
	for (const Case &c : cases)
	{
		// A new capture for each case, so a message from one cannot count for another.
		testsupport::CSpewCapture spew;
		EXPECT_EQ(CAI_HintSearch::ParseFlags(c.m_pszText), c.m_nFlags) << (c.m_pszText ? c.m_pszText : "null");
		const std::string message = std::string("HINTFLAGS:") + (c.m_pszText ? c.m_pszText : "") +
									", inconsistent, the nearest node is never a random hint node, treating as "
									"nearest request!\n";
		EXPECT_EQ(spew.Text().find(message) != std::string::npos, c.m_bMessage);
	}
	// Schedule files may also give the flags as a number.
	EXPECT_EQ(ParseHintFlags("0x30"), 0x30);
	// ParseHintFlags also takes names joined by an underscore.
	EXPECT_EQ(ParseHintFlags("visible_nearest"), HINT_FLAG_VISIBLE | HINT_FLAG_NEAREST);
	// As a signed 32-bit number this text would be -1; the answer is 0 instead.
	EXPECT_EQ(ParseHintFlags("0xffffffff"), 0) << "never -1";
}

TEST_F(AIHintTest, TheDumpListsEveryHintWithItsNodeEditorIdAndType)
{
	CAI_Hint *pHint = MakeHint(12, Vector(1.25f, -2, 3));
	pHint->m_NodeData.nBZNodeID = 44;
	MakeHint(901, Vector(0, 0, 0));
	testsupport::CSpewCapture spew;
	// Newest first, so type 901 leads. 1.25 lies exactly halfway and is expected as 1.2 with one
	// decimal.
	CAI_HintSearch::DumpAll();
	EXPECT_EQ(spew.Text(), "(0.0, 0.0, 0.0) -- Node ID: -1; BZ id -1; type 901\n"
						   "(1.2, -2.0, 3.0) -- Node ID: -1; BZ id 44; type 12\n");
}

TEST_F(AIHintTest, OnlyAnEnabledHintOfType13IsViewable)
{
	CAI_Hint *pViewable = MakeHint(HINT_TYPE_VIEWABLE, Vector(0, 0, 0));
	EXPECT_TRUE(pViewable->IsViewable());
	// Set directly in the node data, with no input, so only the disabled state differs from the
	// check before.
	pViewable->m_NodeData.iDisabled = 1;
	EXPECT_FALSE(pViewable->IsViewable());
	EXPECT_FALSE(MakeHint(14, Vector(0, 0, 0))->IsViewable());
}

TEST_F(AIHintTest, ALockAndItsRestSurviveASaveAndTheHintFindsItsNodeAgain)
{
	m_Network.AddNode(Vector(0, 0, 0), 0.0f);
	m_Network.AddNode(Vector(64, 32, 8), 90.0f);
	m_EditState.SetEditorId(0, 10);
	m_EditState.SetEditorId(1, 11);
	// The hint is placed a little off node 1, so the node's exact position, checked after the
	// restore, can only have come from the node.
	CAI_Hint *pHint = MakeHint(5, Vector(60, 30, 0), nullptr, 1);
	pHint->m_NodeData.nBZNodeID = 11;
	CHintTestNPC *pNPC = MakeNPC(Vector(0, 0, 0));
	ASSERT_TRUE(pHint->Lock(pNPC));
	// The rest puts the next use time at 15. Lock does not look at it and succeeds at once, which
	// leaves the hint with both an owner and a rest to save.
	pHint->Unlock(5.0f);
	ASSERT_TRUE(pHint->Lock(pNPC));

	CScopedSaveData record(65536);
	auto *pCopy = static_cast<CAI_Hint *>(Create("ai_hint"));
	// The NPC is in the table because the hint's record refers to it as the owner.
	record.SetEntityTable({pHint, pNPC, pCopy});
	{
		CSave save(record.Get());
		ASSERT_TRUE(pHint->Save(save));
		ASSERT_TRUE(save.WriteSucceeded());
	}
	record.Rewind();
	UTIL_RemoveImmediate(pHint);
	CRestore restore(record.Get());
	ASSERT_TRUE(pCopy->Restore(restore));
	// Looks up editor id 11 again and ties the hint to node 1, taking the node's position and
	// facing.
	pCopy->OnRestore();

	EXPECT_TRUE(pCopy->IsLockedBy(pNPC));
	EXPECT_FLOAT_EQ(pCopy->GetNextUseTime(), m_Globals.m_flCurTime + 5.0f);
	EXPECT_EQ(pCopy->HintType(), 5);
	EXPECT_EQ(pCopy->GetNodeId(), 1) << "found again by its editor id";
	EXPECT_EQ(pCopy->GetAbsOrigin(), Vector(64, 32, 8));
	EXPECT_EQ(m_Network.GetNode(1)->GetHint(), pCopy);
	EXPECT_NEAR(pCopy->GetYaw(), 90.0f, 1e-4f) << "a hint on a node faces as the node does";

	UTIL_RemoveImmediate(pCopy);
	EXPECT_EQ(m_Network.GetNode(1)->GetHint(), nullptr) << "a removed hint leaves its node";
}

TEST_F(AIHintTest, ARestoredHintWhoseEditorIdNamesNoNodeKeepsItsPlaceWithAWarning)
{
	m_Network.AddNode(Vector(0, 0, 0), 0.0f);
	m_EditState.SetEditorId(0, 10);
	CAI_Hint *pHint = MakeHint(5, Vector(7, 8, 9));
	// Only editor id 10 is in the table, so the lookup in OnRestore fails.
	pHint->m_NodeData.nBZNodeID = 99;
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	pHint->OnRestore();
	EXPECT_EQ(pHint->GetNodeId(), -1);
	EXPECT_EQ(pHint->GetAbsOrigin(), Vector(7, 8, 9));
	EXPECT_NE(spew.Text().find("Warning: AI hint has incorrect or no AI node\n"), std::string::npos);
}

TEST_F(AIHintTest, TheNodeEntitysOutputsFireAsNPCsStartAndStopUsingTheHint)
{
	// The outputs come from the node entity's keys: target, input, parameter, delay and number of
	// times to fire.
	CAI_Hint *pHint = MakeHint(
		5, Vector(0, 0, 0),
		"\"OnNPCStartedUsing\" \"door,Open,,0,-1\" \"OnNPCStoppedUsing\" \"door,Close,,0.5,-1\" }");
	CHintTestNPC *pNPC = MakeNPC(Vector(0, 0, 0));
	pHint->NPCStartedUsing(pNPC);
	// The list shows events still waiting in the queue, so no door has to exist. Nothing runs the
	// queue, and the first event is still there when the second joins it.
	EXPECT_EQ(PendingInputEvents(), std::vector<std::string>{"door.Open"});
	pHint->NPCStoppedUsing(pNPC);
	EXPECT_EQ(PendingInputEvents(), (std::vector<std::string>{"door.Open", "door.Close"}));
}

TEST_F(AIHintTest, TargetNodesAreResolvedFromTheirEditorIdsOnceTheGraphIsReady)
{
	m_Network.AddNode(Vector(0, 0, 0), 0.0f);
	m_Network.AddNode(Vector(50, 0, 0), 0.0f);
	m_EditState.SetEditorId(0, 20);
	m_EditState.SetEditorId(1, 21);
	CAI_Hint *pTargeted = MakeHint(5, Vector(0, 0, 0));
	pTargeted->m_NodeData.nTargetBZNodeID = 21;
	CAI_Hint *pUntargeted = MakeHint(5, Vector(0, 0, 0));
	CAI_Hint *pMissing = MakeHint(5, Vector(0, 0, 0));
	pMissing->m_NodeData.nTargetBZNodeID = 77;
	EXPECT_EQ(pTargeted->GetTargetNode(), -1);
	// Editor id 21 becomes node 1. The hint without a target and the one naming the unknown id 77
	// both keep -1.
	CAI_HintSearch::FixupAllTargets();
	EXPECT_EQ(pTargeted->GetTargetNode(), 1);
	EXPECT_EQ(pUntargeted->GetTargetNode(), -1);
	EXPECT_EQ(pMissing->GetTargetNode(), -1);
}

TEST_F(AIHintTest, ADyingNPCUnlocksItsHintForTheNextUserAtOnce)
{
	CAI_Hint *pHint = MakeHint(5, Vector(0, 0, 0));
	CHintTestNPC *pDying = MakeNPC(Vector(0, 0, 0), "dying");
	CHintTestNPC *pNext = MakeNPC(Vector(0, 0, 0), "next");
	ASSERT_TRUE(pHint->Lock(pDying));
	// Death cleanup reaches the hint through the NPC's own hint node, so the lock alone would not
	// be enough for it.
	pDying->SetHintNode(pHint);
	pDying->CleanupOnDeath(nullptr, false);
	EXPECT_EQ(pDying->GetHintNode(), nullptr);
	// No rest follows this unlock: the clock has not moved, yet the hint can be taken, unlike
	// after ClearHintNode with a delay.
	EXPECT_FALSE(pHint->IsLocked()) << "the body still stands, its hint is free";
	EXPECT_TRUE(pHint->Lock(pNext));
}
