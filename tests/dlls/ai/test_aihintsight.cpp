// The hint criteria that trace the level: a hint the NPC sees, a hint where
// the NPC's box fits, and hints the player sees or does not, in a level with a
// floor and a wall 100 units ahead of the player along +x.
#include "../player/featureplayerfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/ai/nodes/ai_hintcriteria.h"
#include "dlls/ai/nodes/ai_hintsearch.h"
#include "dlls/ai/nodes/ai_network.h"

#include <gtest/gtest.h>

namespace
{
class CHintSightNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CHintSightNPC, CAI_BaseNPC);

	// The view offset comes after InitNPC, so nothing in that call can replace it. The eyes then
	// stand 50 above the origin.
	void Spawn() override
	{
		Precache();
		SetHealth(100);
		InitNPC();
		SetViewOffset(Vector(0, 0, 50));
	}
};

class AIHintSightTest : public FeaturePlayerTest
{
protected:
	// Each test gets its own network in place of the global one. TearDown puts the saved pointer
	// back before the base teardown, so the global does not go on pointing into a fixture that is
	// gone. Clearing the search's memory at both ends keeps one test's result from reaching the
	// next.
	void SetUp() override
	{
		FeaturePlayerTest::SetUp();
		m_pSavedNet = g_pBigNet;
		g_pBigNet = &m_Network;
		CAI_HintSearch::ForgetLastFound();
		Face(0.0f);
	}
	void TearDown() override
	{
		g_pBigNet = m_pSavedNet;
		CAI_HintSearch::ForgetLastFound();
		FeaturePlayerTest::TearDown();
	}

	// Type 5 is the type that Flags asks for, so a refusal in these tests comes from the flag
	// under test and not from the hint's type.
	static CAI_Hint *MakeHint(const Vector &origin)
	{
		HintNodeData data;
		data.nHintType = 5;
		data.position = origin;
		data.nBZNodeID = -1;
		data.minState = NPC_STATE_IDLE;
		data.maxState = NPC_STATE_COMBAT;
		return CAI_Hint::CreateFromNodeData(data, nullptr);
	}
	CHintSightNPC *MakeNPC(const Vector &origin)
	{
		auto *pNPC = static_cast<CHintSightNPC *>(CreateEntityByName("test_aihintsight_npc"));
		pNPC->Spawn();
		pNPC->SetAbsOrigin(origin);
		pNPC->CollisionProp()->SetCollisionBounds(Vector(-13, -13, 0), Vector(13, 13, 72));
		return pNPC;
	}
	static HintCriteria Flags(int flags)
	{
		HintCriteria criteria;
		criteria.SetHintType(5);
		criteria.SetFlag(flags);
		return criteria;
	}

	CAI_Network m_Network;
	CAI_Network *m_pSavedNet = nullptr;
};
} // namespace

ENTITY_FACTORY(test_aihintsight_npc, CHintSightNPC);

TEST_F(AIHintSightTest, AVisibleHintIsOneTheWallDoesNotHide)
{
	CHintSightNPC *pNPC = MakeNPC(Vector(0, 40, 0));
	CAI_Hint *pNear = MakeHint(Vector(60, 40, 32));
	CAI_Hint *pBehindWall = MakeHint(Vector(200, 40, 32));
	const HintCriteria criteria = Flags(HINT_FLAG_VISIBLE);
	EXPECT_TRUE(pNear->PassesCriteria(pNPC, criteria, pNPC->GetAbsOrigin(), nullptr));
	EXPECT_FALSE(pBehindWall->PassesCriteria(pNPC, criteria, pNPC->GetAbsOrigin(), nullptr));
	// The same hint passes without the flag, which pins the refusal above on visibility alone.
	EXPECT_TRUE(pBehindWall->PassesCriteria(pNPC, Flags(0), pNPC->GetAbsOrigin(), nullptr));
	EXPECT_EQ(CAI_HintSearch::FindBest(pNPC, pNPC->GetAbsOrigin(), criteria), pNear);
	// The search is repeated because the first call has just found this hint, and having been
	// found must not rule it out.
	EXPECT_EQ(CAI_HintSearch::FindBest(pNPC, pNPC->GetAbsOrigin(), criteria), pNear) << "the only visible one";
}

TEST_F(AIHintSightTest, AClearHintIsOneWhereTheNPCsBoxFits)
{
	CHintSightNPC *pNPC = MakeNPC(Vector(0, 40, 0));
	const HintCriteria criteria = Flags(HINT_FLAG_CLEAR);
	EXPECT_TRUE(MakeHint(Vector(50, 40, 1))->PassesCriteria(pNPC, criteria, Vector(0, 0, 0), nullptr));
	// The box reaches 13 to each side: from x = 50 it ends at 63, short of the wall at 100, but
	// from x = 95 it would end at 108.
	EXPECT_FALSE(MakeHint(Vector(95, 40, 1))->PassesCriteria(pNPC, criteria, Vector(0, 0, 0), nullptr))
		<< "the box reaches into the wall";
	EXPECT_FALSE(MakeHint(Vector(50, 40, -10))->PassesCriteria(pNPC, criteria, Vector(0, 0, 0), nullptr))
		<< "the box reaches into the floor";
}

TEST_F(AIHintSightTest, APlayerSeesAHintAheadOnThisSideOfTheWall)
{
	struct Case
	{
		Vector m_vecHint;
		bool m_bSeen;
	};
	// The hint at (60, 300) lies about 79 degrees off the player's facing and still counts as
	// seen, so the view is wide. The last two rows fail for different reasons: one is behind the
	// player, the other beyond the wall.
	const Case cases[] = {
		{Vector(60, 0, 32), true},
		{Vector(60, 300, 32), true},
		{Vector(-60, 0, 32), false},
		{Vector(200, 0, 32), false},
	};
	for (const Case &c : cases)
	{
		CAI_Hint *pHint = MakeHint(c.m_vecHint);
		EXPECT_EQ(pHint->PassesCriteria(nullptr, Flags(HINT_FLAG_SEEN_BY_PLAYER), Vector(0, 0, 0), nullptr), c.m_bSeen)
			<< c.m_vecHint.x << " " << c.m_vecHint.y;
		EXPECT_EQ(pHint->PassesCriteria(nullptr, Flags(HINT_FLAG_NOT_SEEN_BY_PLAYER), Vector(0, 0, 0), nullptr),
				  !c.m_bSeen)
			<< c.m_vecHint.x << " " << c.m_vecHint.y;
		UTIL_RemoveImmediate(pHint);
	}
	// The position is that of the first row, which was seen, so only the turn can change the
	// answer.
	Face(180.0f);
	CAI_Hint *pAhead = MakeHint(Vector(60, 0, 32));
	EXPECT_FALSE(pAhead->PassesCriteria(nullptr, Flags(HINT_FLAG_SEEN_BY_PLAYER), Vector(0, 0, 0), nullptr))
		<< "behind the player once it turns round";
}
