// Relationships set from text (the NPC's "Relationship" key and its
// "SetRelationship" input) and by the "ai_relationship" map entity: subjects
// within its radius, both directions, reverting each pair to what it had, and
// NPCs that an npc_maker makes while it is active.
#include "../world/makers/makertestfixture.h"
#include "scopeddeveloper.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_relationship.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/world/makers/npcmaker.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// An NPC of a class of its own, so that it is never taken for a generic actor.
class CRelationshipTargetNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CRelationshipTargetNPC, CAI_BaseNPC);
};
// Gives the class an entity name, so that Spawn can make one like any map entity.
ENTITY_FACTORY(test_relationship_target_npc, CRelationshipTargetNPC);

class RelationshipTest : public MakerTest
{
protected:
	// Names need not be unique: several tests give two NPCs the same one, to see that a name
	// stands for all who bear it.
	CAI_BaseNPC *Npc(const char *pszName, const char *pszOrigin = "0 0 8", Keys extra = {})
	{
		return Spawn<CAI_BaseNPC>("generic_actor", {{"targetname", pszName}, {"origin", pszOrigin}}, extra);
	}
	CAI_Relationship *Relationship(Keys keys)
	{
		return Spawn<CAI_Relationship>("ai_relationship", keys);
	}
	static int Priority(CAI_BaseNPC *pFrom, CBaseEntity *pTo) { return pFrom->IRelationPriority(pTo); }
	// Asks for the answer the NPC would act on, which it can give even about an entity it holds no
	// record for. RecordsFor tells whether a record exists.
	static int Disposition(CAI_BaseNPC *pFrom, CBaseEntity *pTo) { return pFrom->IRelationType(pTo); }
	// Counts the records that point at this very entity. Zero proves that nothing was stored for
	// the pair, and a count above one would betray a duplicate.
	static int RecordsFor(CAI_BaseNPC *pNPC, CBaseEntity *pTarget)
	{
		int count = 0;
		for (const Relationship_t &relationship : pNPC->m_Relationship)
			count += relationship.entity.Get() == pTarget ? 1 : 0;
		return count;
	}
};
} // namespace

TEST_F(RelationshipTest, TextGivesEachTargetItsDispositionAndOnlyTheLastEntryMayOmitThePriority)
{
	CAI_BaseNPC *pSelf = Npc("self");
	CAI_BaseNPC *pA1 = Npc("npc_a", "100 0 8");
	CAI_BaseNPC *pA2 = Npc("npc_a", "200 0 8");
	CAI_BaseNPC *pB = Npc("npc_b", "300 0 8");
	// A record made in advance, with a priority of its own, shows what becomes of it when the text
	// leaves the priority out.
	pSelf->AddEntityRelationship(pB, D_FR, 7);

	// The first entry has to reach both NPCs named npc_a. The second ends the text, the one place
	// where a priority may be missing, since otherwise the next name would be read in its stead.
	pSelf->AddRelationship("npc_a D_HT 99 npc_b D_LI");
	EXPECT_EQ(Disposition(pSelf, pA1), D_HT);
	EXPECT_EQ(Priority(pSelf, pA1), 99);
	EXPECT_EQ(Disposition(pSelf, pA2), D_HT);
	EXPECT_EQ(Priority(pSelf, pA2), 99);
	// The existing record keeps its priority; a new one gets 0.
	EXPECT_EQ(Disposition(pSelf, pB), D_LI);
	EXPECT_EQ(Priority(pSelf, pB), 7);
	CAI_BaseNPC *pFresh = Npc("fresh");
	// A tab separates words as well as a space does.
	pFresh->AddRelationship("npc_b\tD_LI");
	EXPECT_EQ(Disposition(pFresh, pB), D_LI);
	EXPECT_EQ(Priority(pFresh, pB), 0);

	// Setting the same target again leaves one record with the later disposition.
	pSelf->AddRelationship("npc_b d_nu 3 npc_b D_fr 4");
	// The text names npc_b twice and an older record existed too, yet one remains. The mixed case
	// of "d_nu" and "D_fr" is accepted: a rejected first entry would have stopped the text before
	// the 4 was set.
	EXPECT_EQ(RecordsFor(pSelf, pB), 1);
	EXPECT_EQ(Disposition(pSelf, pB), D_FR);
	EXPECT_EQ(Priority(pSelf, pB), 4);
}

TEST_F(RelationshipTest, AFaultyEntryStopsTheTextAndKeepsWhatCameBefore)
{
	struct Case
	{
		const char *m_pszText;
		const char *m_pszWarning;
	};
	// The faults are an unknown disposition, a name with nothing after it and a word that is no
	// disposition at all. In the first and third rows a valid npc_c entry follows, to show that
	// reading does not resume.
	const Case cases[] = {
		{"npc_a D_HT 5 npc_b D_XX 6 npc_c D_LI 7", "Bad relationship type (D_XX) to unknown entity (npc_b)!\n"},
		{"npc_a D_HT 5 npc_b", "Can't parse relationship info (npc_a D_HT 5 npc_b)\n"},
		{"npc_a D_HT 5 npc_b hate 6 npc_c D_LI 7", "Bad relationship type (hate) to unknown entity (npc_b)!\n"},
	};
	for (const Case &c : cases)
	{
		// Each round spawns the same names again, and NPCs left from the round before would be
		// matched along with the new ones.
		gEntList.Clear();
		CAI_BaseNPC *pSelf = Npc("self");
		CAI_BaseNPC *pA = Npc("npc_a", "100 0 8");
		CAI_BaseNPC *pB = Npc("npc_b", "200 0 8");
		CAI_BaseNPC *pC = Npc("npc_c", "300 0 8");
		// Opened after the spawns, so it holds what the text itself causes.
		testsupport::CSpewCapture spew;
		pSelf->AddRelationship(c.m_pszText);
		EXPECT_NE(spew.Text().find(c.m_pszWarning), std::string::npos) << c.m_pszText << spew.Text();
		// Entries take effect as they are read and are not checked as a whole first, so the good
		// one before the fault stays.
		EXPECT_EQ(Disposition(pSelf, pA), D_HT) << c.m_pszText;
		EXPECT_EQ(RecordsFor(pSelf, pB), 0) << c.m_pszText;
		EXPECT_EQ(RecordsFor(pSelf, pC), 0) << c.m_pszText;
	}
}

TEST_F(RelationshipTest, ThePlayerAndUnknownNamesAndOverlongTextAreHandled)
{
	CScopedDeveloper developer;
	CAI_BaseNPC *pSelf = Npc("self");
	testsupport::CSpewCapture spew;
	pSelf->AddRelationship("!PLAYER D_LI 3 nobody_here D_HT 1");
	// "!PLAYER" is matched whatever its case and stored for the player class, not for an entity,
	// so it works with no player in the level. The unknown name leaves a message and no record,
	// hence a size of one.
	ASSERT_EQ(pSelf->m_Relationship.size(), 1u);
	EXPECT_EQ(pSelf->m_Relationship[0].classType, CLASS_PLAYER);
	EXPECT_EQ(pSelf->m_Relationship[0].disposition, D_LI);
	EXPECT_EQ(pSelf->m_Relationship[0].priority, 3);
	EXPECT_NE(spew.Text().find("Couldn't set relationship to unknown entity or class (nobody_here)!\n"),
			  std::string::npos)
		<< spew.Text();
	// No player in single player: the NPC counts as the player's ally.
	EXPECT_TRUE(pSelf->IsPlayerAlly());
	// With more than one client slot there is no one player to ask about.
	const int maxClients = m_Globals.m_nMaxClients;
	m_Globals.m_nMaxClients = 2;
	EXPECT_FALSE(pSelf->IsPlayerAlly());
	// Put back by hand before the next checks. A failed EXPECT doesn't leave the function, so this
	// line is reached either way.
	m_Globals.m_nMaxClients = maxClients;
	// An NPC that likes another counts as its ally.
	CAI_BaseNPC *pFriend = Npc("friend", "400 0 8");
	pSelf->AddRelationship("friend D_LI 1");
	EXPECT_TRUE(pSelf->IsPlayerAlly(pFriend));
	// The later entry replaces the earlier one, and the answer about the ally follows at once.
	pSelf->AddRelationship("friend D_HT 1");
	EXPECT_FALSE(pSelf->IsPlayerAlly(pFriend));

	// Text past the buffer is cut: the entry straddling the cut loses its tail.
	CAI_BaseNPC *pB = Npc("npc_b", "200 0 8");
	// The blanks and "npc_b D_HT " take 987 + 11 = 998 characters. One more fits before the cut,
	// so the priority 12345 is read as 1. The leading blanks themselves do no harm.
	std::string text(987, ' ');
	text += "npc_b D_HT 12345";
	pSelf->AddRelationship(text.c_str());
	EXPECT_EQ(Disposition(pSelf, pB), D_HT);
	EXPECT_EQ(Priority(pSelf, pB), 1);
}

TEST_F(RelationshipTest, TheKeyIsAppliedWhenTheNPCStartsAndTheInputAtOnce)
{
	CAI_BaseNPC *pTarget = Npc("npc_t", "100 0 8");
	CAI_BaseNPC *pSelf = Npc("self", "0 0 8", {{"Relationship", "npc_t D_FR 40"}});
	// The key waits until the NPC starts, so some ticks have to pass before its effect can be
	// seen. The input further down gets none.
	RunTo(Tick() + 10);
	EXPECT_EQ(Disposition(pSelf, pTarget), D_FR);
	EXPECT_EQ(Priority(pSelf, pTarget), 40);
	Fire(pSelf, "SetRelationship", "npc_t D_HT 2");
	EXPECT_EQ(Disposition(pSelf, pTarget), D_HT);
	EXPECT_EQ(Priority(pSelf, pTarget), 2);
}

TEST_F(RelationshipTest, ARadiusLimitsTheSubjectsButNotTheTargets)
{
	// Both subjects share a name, so distance alone separates them: measured from the entity's
	// origin, 100 is still inside a radius of 100 and 101 is not. The target, 5000 units away, is
	// related all the same.
	CAI_BaseNPC *pNear = Npc("subj", "100 0 8");
	CAI_BaseNPC *pFar = Npc("subj", "101 0 8");
	CAI_BaseNPC *pTarget = Npc("targ", "5000 0 8");
	CAI_Relationship *pRelationship = Relationship({{"subject", "subj"},
													{"target", "targ"},
													{"disposition", "1"},
													{"rank", "50"},
													{"radius", "100"},
													{"origin", "0 0 8"}});
	ASSERT_NE(pRelationship, nullptr);
	Fire(pRelationship, "ApplyRelationship");
	EXPECT_TRUE(pRelationship->IsActive());
	EXPECT_EQ(Disposition(pNear, pTarget), D_HT);
	EXPECT_EQ(Priority(pNear, pTarget), 50);
	EXPECT_EQ(RecordsFor(pFar, pTarget), 0);
	// Not reciprocal: the target keeps its own view.
	EXPECT_EQ(RecordsFor(pTarget, pNear), 0);
}

TEST_F(RelationshipTest, RevertingGivesEachPairAndDirectionBackWhatItHad)
{
	CAI_BaseNPC *pS1 = Npc("subj1", "100 0 8");
	CAI_BaseNPC *pS2 = Npc("subj2", "200 0 8");
	CAI_BaseNPC *pT = Npc("targ", "300 0 8");
	// The four records start with four different priorities, so a revert that mixed up pairs or
	// directions would show, even where two dispositions are equal.
	pS1->AddEntityRelationship(pT, D_HT, 5);
	pS2->AddEntityRelationship(pT, D_FR, 6);
	pT->AddEntityRelationship(pS1, D_NU, 7);
	pT->AddEntityRelationship(pS2, D_HT, 8);
	// The trailing asterisk makes one subject key cover both NPCs, and "reciprocal" adds the way
	// back, so a single input changes four records. Disposition 3 comes out as D_LI.
	CAI_Relationship *pRelationship = Relationship({{"subject", "subj*"},
													{"target", "targ"},
													{"disposition", "3"},
													{"rank", "9"},
													{"reciprocal", "1"}});
	ASSERT_NE(pRelationship, nullptr);
	Fire(pRelationship, "ApplyRelationship");
	for (CAI_BaseNPC *pSubject : {pS1, pS2})
	{
		EXPECT_EQ(Disposition(pSubject, pT), D_LI);
		EXPECT_EQ(Priority(pSubject, pT), 9);
		EXPECT_EQ(Disposition(pT, pSubject), D_LI);
		EXPECT_EQ(Priority(pT, pSubject), 9);
	}
	Fire(pRelationship, "RevertRelationship");
	EXPECT_FALSE(pRelationship->IsActive());
	EXPECT_EQ(Disposition(pS1, pT), D_HT);
	EXPECT_EQ(Priority(pS1, pT), 5);
	EXPECT_EQ(Disposition(pS2, pT), D_FR);
	EXPECT_EQ(Priority(pS2, pT), 6);
	EXPECT_EQ(Disposition(pT, pS1), D_NU);
	EXPECT_EQ(Priority(pT, pS1), 7);
	EXPECT_EQ(Disposition(pT, pS2), D_HT);
	EXPECT_EQ(Priority(pT, pS2), 8);
}

TEST_F(RelationshipTest, RevertingBeforeApplyingChangesNothing)
{
	CScopedDeveloper developer;
	CAI_BaseNPC *pS = Npc("subj", "100 0 8");
	CAI_Relationship *pRelationship =
		Relationship({{"subject", "subj"}, {"target", "targ"}, {"disposition", "1"}, {"rank", "3"}});
	ASSERT_NE(pRelationship, nullptr);
	// Inactive: nothing at all.
	{
		// Each half has a capture of its own, so the silence expected here can't be broken by the
		// message expected below.
		testsupport::CSpewCapture spew;
		Fire(pRelationship, "RevertRelationship");
		EXPECT_EQ(spew.Text().find("cannot revert"), std::string::npos) << spew.Text();
	}
	// Active but never applied to a pair (no target yet): the revert is refused.
	{
		testsupport::CSpewCapture spew;
		Fire(pRelationship, "ApplyRelationship");
		// Finding no target is reported but does not keep the entity from becoming active. That is
		// what lets the next revert get past the inactive case and reach the refusal.
		EXPECT_NE(spew.Text().find("finds no target(s) called: targ\n"), std::string::npos) << spew.Text();
		EXPECT_TRUE(pRelationship->IsActive());
		Fire(pRelationship, "RevertRelationship");
		EXPECT_NE(spew.Text().find("ai_relationship cannot revert changes before they are applied!\n"),
				  std::string::npos)
			<< spew.Text();
	}
	EXPECT_TRUE(pS->m_Relationship.empty());
}

TEST_F(RelationshipTest, AnNPCAMakerMakesWhileActiveGetsTheRelationship)
{
	// The subject below is given by class name, so a target of class generic_actor would count as
	// a subject too.
	auto *pTarget = Spawn<CAI_BaseNPC>("test_relationship_target_npc", {{"targetname", "targ"}, {"origin", "300 0 8"}});
	CAI_Relationship *pRelationship = Relationship({{"subject", "generic_actor"},
													{"target", "targ"},
													{"disposition", "2"},
													{"rank", "11"},
													{"StartActive", "1"}});
	ASSERT_NE(pRelationship, nullptr);
	// StartActive takes effect here, without an input. No subject exists yet, so what the child
	// gets later must come from the maker's spawn.
	pRelationship->Activate();
	EXPECT_TRUE(pRelationship->IsActive());
	// Disabled, the maker makes an NPC when its input asks for one, and the limit of 2 leaves room
	// for both calls in this test.
	CNPCMaker *pMaker = Spawn<CNPCMaker>("npc_maker", {{"targetname", "maker"},
													   {"origin", "-200 0 64"},
													   {"NPCType", "generic_actor"},
													   {"NPCTargetname", "child"},
													   {"MaxNPCCount", "2"},
													   {"StartDisabled", "1"}});
	ASSERT_NE(pMaker, nullptr);
	Fire(pMaker, "Spawn");
	auto *pChild = static_cast<CAI_BaseNPC *>(Find("child"));
	ASSERT_NE(pChild, nullptr);
	EXPECT_EQ(Disposition(pChild, pTarget), D_FR);
	EXPECT_EQ(Priority(pChild, pTarget), 11);
	// Moved away so that the first child does not stand where the second is to appear.
	pChild->SetAbsOrigin(Vector(-400, 300, 8));

	// After a revert the entity stops listening.
	Fire(pRelationship, "RevertRelationship");
	Fire(pMaker, "Spawn");
	int late = 0;
	// Both children must exist, or the count below would say nothing about the second.
	ASSERT_EQ(CountNamed("child"), 2);
	for (CBaseEntity *pEntity = Find("child"); pEntity; pEntity = gEntList.FindEntityByName(pEntity, "child"))
		late += RecordsFor(static_cast<CAI_BaseNPC *>(pEntity), pTarget) == 0 ? 1 : 0;
	// The first child still has a record, which the revert set back and did not remove. The second
	// was made after the revert and has none. Counting avoids relying on the order in which the
	// list returns them.
	EXPECT_EQ(late, 1);
}

TEST_F(RelationshipTest, AnEntityWithoutSubjectOrTargetRemovesItself)
{
	CScopedDeveloper developer;
	// The messages come during the spawn, so the capture has to be open before it.
	testsupport::CSpewCapture spew;
	CAI_Relationship *pNoSubject = Relationship({{"targetname", "rel1"}, {"target", "targ"}});
	CAI_Relationship *pNoTarget = Relationship({{"targetname", "rel2"}, {"subject", "subj"}});
	// The entities are marked and not yet freed, so the pointers from the spawn can still be
	// asked.
	EXPECT_TRUE(pNoSubject->IsMarkedForDeletion());
	EXPECT_TRUE(pNoTarget->IsMarkedForDeletion());
	EXPECT_NE(spew.Text().find("ai_relationship 'rel1' with no subject specified, removing.\n"), std::string::npos)
		<< spew.Text();
	EXPECT_NE(spew.Text().find("ai_relationship 'rel2' with no target specified, removing.\n"), std::string::npos)
		<< spew.Text();
}
