// What a damaged save can hand the restore, and how the restore refuses it: a
// hierarchy whose links loop or disagree is cut back to a sound one, a function
// restored into a member of another call form is left out, and a typed handle
// naming an entity of another class resolves to nothing.
#include "saverestoretestfixture.h"

#include "dlls/entities/base/entityhierarchy.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/testentities/handletest.h"
#include "support/testsupport.h"

#include <bit>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
// Holds one function of each call form, one without arguments and one taking an entity, plus a
// handle typed to CHandleDummy. These are the members a damaged save can fill with the wrong kind
// of value.
class CLinkProbe : public CBaseEntity
{
public:
	CLASS_ALIASES(CLinkProbe, CBaseEntity);
	DATADESC_DECLARE();

	void ProbeThink() {}
	void ProbeTouch(CBaseEntity *) {}

	CHandle<CHandleDummy> m_hDummy;
};

DATADESC_BEGIN(CLinkProbe)
	DATADESC_MEMBER(m_hDummy, FIELD_EHANDLE),
	DATADESC_THINK(ProbeThink),
	DATADESC_CONTACT(ProbeTouch),
DATADESC_END(CLinkProbe)

ENTITY_FACTORY(test_link_probe, CLinkProbe);

using RestoredLinksTest = EntitySaveTest;

// Every listed child names its parent, every parented entity is listed once,
// and the walks from each entity end.
void ExpectSoundHierarchy(const std::vector<CBaseEntity *> &entities, const char *pszWhat)
{
	for (CBaseEntity *pEntity : entities)
	{
		std::vector<CBaseEntity *> descendants;
		GetAllChildren(pEntity, descendants);
		// An entity can have at most all the others below it, so with three entities two is the
		// limit. A walk that came round to its start would reach three.
		EXPECT_LT(descendants.size(), entities.size()) << pszWhat;
		int listed = 0;
		for (CBaseEntity *pChild = pEntity->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
		{
			EXPECT_EQ(pChild->GetMoveParent(), pEntity) << pszWhat;
			// Also bounds the walk: a failed ASSERT leaves the function, so a ring of peers ends
			// the check instead of hanging the test.
			ASSERT_LE(++listed, static_cast<int>(entities.size())) << pszWhat;
		}
		if (CBaseEntity *pParent = pEntity->GetMoveParent())
		{
			int found = 0;
			for (CBaseEntity *pChild = pParent->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
				found += pChild == pEntity ? 1 : 0;
			// Zero would mean that the parent does not list its child, and two that the child is
			// listed twice.
			EXPECT_EQ(found, 1) << pszWhat;
		}
		// An entity that counts as its own ancestor sits on a loop of parents.
		EXPECT_FALSE(EntityIsParentOf(pEntity, pEntity)) << pszWhat;
	}
}

// Three entities a, b, c linked by hand, as a damaged save can restore them.
struct LinkCase
{
	const char *m_pszWhat;
	// For each of a, b, c: the index of its parent, first child and next peer (-1 for none).
	int m_Parent[3];
	int m_Child[3];
	int m_Peer[3];
	bool m_bWarns;
};
} // namespace

TEST_F(RestoredLinksTest, DamagedHierarchyLinksAreCutToASoundHierarchy)
{
	// In the first row b and c have parent 0 (a), a has first child 1 (b), and b has next peer 2
	// (c), so a lists b then c and nothing needs cutting. In the last row c also lists b, but b
	// names a as its parent, so the two directions disagree.
	const LinkCase cases[] = {
		{"sound: a parent of b and c", {-1, 0, 0}, {1, -1, -1}, {-1, 2, -1}, false},
		{"a its own parent and child", {0, -1, -1}, {0, -1, -1}, {-1, -1, -1}, true},
		{"a and b parents of each other", {1, 0, -1}, {1, 0, -1}, {-1, -1, -1}, true},
		{"a lists c, whose parent is b", {-1, -1, 1}, {2, -1, -1}, {-1, -1, -1}, true},
		{"b names a, which does not list it", {-1, 0, -1}, {-1, -1, -1}, {-1, -1, -1}, true},
		{"peers loop: b then c then b", {-1, 0, 0}, {1, -1, -1}, {-1, 2, 1}, true},
		{"b listed by a and by c", {-1, 0, -1}, {1, -1, 1}, {-1, -1, -1}, true},
	};
	for (const LinkCase &c : cases)
	{
		std::vector<CBaseEntity *> entities{Create("info_landmark", "a"), Create("info_landmark", "b"),
											Create("info_landmark", "c")};
		auto pick = [&entities](int index) { return index < 0 ? nullptr : entities[static_cast<size_t>(index)]; };
		for (size_t i = 0; i < entities.size(); ++i)
		{
			// The links are written straight into the members, since the damaged combinations are
			// to reach the repair exactly as the table gives them.
			entities[i]->m_hMoveParent = pick(c.m_Parent[i]);
			entities[i]->m_hMoveChild = pick(c.m_Child[i]);
			entities[i]->m_hMovePeer = pick(c.m_Peer[i]);
		}
		testsupport::CSpewCapture capture;
		RepairRestoredHierarchy(entities);
		const std::string text = capture.Text();
		// Checked both ways: a damaged case has to report a cut, and the sound case has to stay
		// silent.
		EXPECT_EQ(text.find("the link is cut") != std::string::npos, c.m_bWarns) << c.m_pszWhat << "\n" << text;
		ExpectSoundHierarchy(entities, c.m_pszWhat);
		for (CBaseEntity *pEntity : entities)
			UTIL_RemoveImmediate(pEntity);
	}
}

TEST_F(RestoredLinksTest, AUseParentRingIsCutAndAChainKept)
{
	CBaseEntity *pA = Create("info_landmark", "a");
	CBaseEntity *pB = Create("info_landmark", "b");
	CBaseEntity *pC = Create("info_landmark", "c");
	// This is the use-parent link, separate from the movement links above. Here a and b form a
	// ring, and c hangs on it without being part of it.
	pA->m_pParent = pB;
	pB->m_pParent = pA;
	pC->m_pParent = pA;
	testsupport::CSpewCapture capture;
	RepairRestoredHierarchy({pA, pB, pC});
	EXPECT_NE(capture.Text().find("its use parent chain loops; the link is cut"), std::string::npos) << capture.Text();
	// The repair is given a first and cuts its link. That opens the ring, so b to a and c to a can
	// both stay.
	EXPECT_EQ(pA->m_pParent.Get(), nullptr);
	EXPECT_EQ(pB->m_pParent.Get(), pA);
	EXPECT_EQ(pC->m_pParent.Get(), pA);
	// No result is checked for these two calls; with c still linked to a, they just have to
	// return.
	pC->ObjectCaps();
	pC->Use(pC, pC, USEMODE_TOGGLE, 0.0f);
}

// Long use-parent chains running into a ring, listed before and after the
// ring, and a chain to no ring: only one link of the ring is cut, each entity
// of the chains keeps its link whatever the order the repair meets them in.
TEST_F(RestoredLinksTest, LongChainsIntoARingKeepTheirLinksAndTheRingLosesOne)
{
	// Three chains of 600 and the two ring entities make 1802 entities in all.
	constexpr int CHAIN = 600;
	CBaseEntity *pRingA = Create("info_landmark", "ring_a");
	CBaseEntity *pRingB = Create("info_landmark", "ring_b");
	pRingA->m_pParent = pRingB;
	pRingB->m_pParent = pRingA;
	std::vector<CBaseEntity *> before;
	std::vector<CBaseEntity *> after;
	std::vector<CBaseEntity *> ending;
	for (std::vector<CBaseEntity *> *pChain : {&before, &after, &ending})
	{
		// The first entity of a chain links to the ring, or to nothing for the ending chain. Each
		// later one links to the entity created before it, so element i points to element i - 1.
		CBaseEntity *pNext = pChain == &ending ? nullptr : pRingA;
		for (int i = 0; i < CHAIN; ++i)
		{
			CBaseEntity *pEntity = Create("info_landmark");
			pEntity->m_pParent = pNext;
			pChain->push_back(pEntity);
			pNext = pEntity;
		}
	}
	// Reversed, so the repair meets the far end of this chain first, 600 links away from the ring.
	std::vector<CBaseEntity *> entities(before.rbegin(), before.rend());
	entities.insert(entities.end(), ending.rbegin(), ending.rend());
	entities.push_back(pRingA);
	entities.push_back(pRingB);
	// Added in creation order behind the ring, so here the entity nearest to the ring is met
	// first.
	entities.insert(entities.end(), after.begin(), after.end());
	testsupport::CSpewCapture capture;
	RepairRestoredHierarchy(entities);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "its use parent chain loops"), 1) << capture.Text();
	// Comparing the two null tests for inequality demands that exactly one ring link was cut,
	// whichever it was.
	EXPECT_NE(pRingA->m_pParent.Get() == nullptr, pRingB->m_pParent.Get() == nullptr);
	for (const std::vector<CBaseEntity *> *pChain : {&before, &after, &ending})
	{
		// Starts at 1 because the first element of each chain points outside the chain; the three
		// checks below cover those.
		for (size_t i = 1; i < pChain->size(); ++i)
			ASSERT_EQ((*pChain)[i]->m_pParent.Get(), (*pChain)[i - 1]) << i;
	}
	EXPECT_EQ(before.front()->m_pParent.Get(), pRingA);
	EXPECT_EQ(after.front()->m_pParent.Get(), pRingA);
	EXPECT_EQ(ending.front()->m_pParent.Get(), nullptr);
}

TEST_F(RestoredLinksTest, WalksOverALoopEnd)
{
	CBaseEntity *pLoop = Create("info_landmark", "loop");
	// One entity that is its own parent and child. No repair runs here, so the walks themselves
	// have to come to an end.
	pLoop->m_hMoveParent = pLoop;
	pLoop->m_hMoveChild = pLoop;
	std::vector<CBaseEntity *> children;
	// The bound is the size of the entity list, since the exact count on a loop is of no interest.
	EXPECT_LE(GetAllChildren(pLoop, children), NUM_ENT_ENTRIES);
	pLoop->InvalidatePhysicsRecursive(POSITION_CHANGED);
	EXPECT_EQ(pLoop->GetRootMoveParent(), pLoop);
	EXPECT_TRUE(pLoop->IsEFlagSet(ENTFLAG_STALE_ABS_TRANSFORM));
	// The loop is undone by hand so that teardown removes an entity without links to itself.
	pLoop->m_hMoveParent = nullptr;
	pLoop->m_hMoveChild = nullptr;
}

TEST_F(RestoredLinksTest, ASavedHierarchyLoopIsCutOnLoad)
{
	CBaseEntity *pA = Create("test_link_probe", "a");
	CBaseEntity *pB = Create("test_link_probe", "b");
	// SetParent makes a sound link first; the two writes below then close the loop in both
	// directions, parent and child.
	pB->SetParent(pA);
	ASSERT_EQ(pA->FirstMoveChild(), pB);
	// The damage: a becomes b's child as well.
	pA->m_hMoveParent = pB;
	pB->m_hMoveChild = pA;
	testsupport::CSpewCapture capture;

	SaveClearAndLoad();

	EXPECT_NE(capture.Text().find("the link is cut"), std::string::npos) << capture.Text();
	// The load created new entities, so pA and pB may no longer be used and both are looked up by
	// name.
	std::vector<CBaseEntity *> restored{gEntList.FindEntityByName(nullptr, "a"),
										gEntList.FindEntityByName(nullptr, "b")};
	ASSERT_TRUE(restored[0] && restored[1]);
	ExpectSoundHierarchy(restored, "restored loop");
}

TEST_F(RestoredLinksTest, AFunctionOfAnotherCallFormIsNotRestoredIntoAMember)
{
	struct Case
	{
		const char *m_pszWhat;
		BASEPTR m_pfnThink;
		ENTITYFUNCPTR m_pfnTouch;
		bool m_bThinkKept;
		bool m_bTouchKept;
	};
	// The swapped row uses bit_cast because the two pointer types have different signatures and
	// static_cast would not compile. It copies the representation unchanged, which gives a member
	// that really holds the other's function.
	const Case cases[] = {
		{"each in its own member", static_cast<BASEPTR>(&CLinkProbe::ProbeThink),
		 static_cast<ENTITYFUNCPTR>(&CLinkProbe::ProbeTouch), true, true},
		// The damage: each member holds the other's function.
		{"swapped", std::bit_cast<BASEPTR>(static_cast<ENTITYFUNCPTR>(&CLinkProbe::ProbeTouch)),
		 std::bit_cast<ENTITYFUNCPTR>(static_cast<BASEPTR>(&CLinkProbe::ProbeThink)), false, false},
	};
	for (const Case &c : cases)
	{
		CBaseEntity *pProbe = Create("test_link_probe", "probe");
		pProbe->m_pfnThink = c.m_pfnThink;
		pProbe->m_pfnTouch = c.m_pfnTouch;
		testsupport::CSpewCapture capture;

		SaveClearAndLoad();

		CBaseEntity *pNew = gEntList.FindEntityByName(nullptr, "probe");
		ASSERT_NE(pNew, nullptr) << c.m_pszWhat;
		EXPECT_EQ(pNew->m_pfnThink != nullptr, c.m_bThinkKept) << c.m_pszWhat;
		EXPECT_EQ(pNew->m_pfnTouch != nullptr, c.m_bTouchKept) << c.m_pszWhat;
		// Testing one flag is enough, since in both cases the think and touch functions are kept
		// or dropped together.
		EXPECT_EQ(capture.Text().find("takes other arguments") != std::string::npos, !c.m_bThinkKept)
			<< c.m_pszWhat << "\n"
			<< capture.Text();
		// Removes the restored probe, so that the lookup by name in the next case cannot find it.
		gEntList.Clear();
	}
}

TEST_F(RestoredLinksTest, ATouchFunctionIsNotRestoredIntoAThinkContext)
{
	CBaseEntity *pProbe = Create("test_link_probe", "probe");
	// Contexts are stored in the order they are added, so sound is index 0 and damaged is index 1
	// in the checks below.
	pProbe->SetThink(static_cast<BASEPTR>(&CLinkProbe::ProbeThink), 1.0f, "sound");
	pProbe->SetThink(std::bit_cast<BASEPTR>(static_cast<ENTITYFUNCPTR>(&CLinkProbe::ProbeTouch)), 1.0f, "damaged");
	testsupport::CSpewCapture capture;

	SaveClearAndLoad();

	CBaseEntity *pNew = gEntList.FindEntityByName(nullptr, "probe");
	ASSERT_NE(pNew, nullptr);
	// Both contexts survive the load. The damaged one keeps its place and loses just its function.
	ASSERT_EQ(pNew->GetThinkContextCount(), 2);
	EXPECT_TRUE(pNew->m_aThinkFunctions[0].m_pfnThink == static_cast<BASEPTR>(&CLinkProbe::ProbeThink));
	EXPECT_TRUE(pNew->m_aThinkFunctions[1].m_pfnThink == nullptr);
	EXPECT_NE(capture.Text().find("cannot be restored into think context damaged"), std::string::npos)
		<< capture.Text();
}

TEST_F(RestoredLinksTest, ATypedHandleNamingAnotherClassResolvesToNothing)
{
	auto *pProbe = static_cast<CLinkProbe *>(Create("test_link_probe", "probe"));
	CBaseEntity *pDummy = Create("handle_dummy", "dummy");
	CBaseEntity *pOther = Create("info_landmark", "other");
	pProbe->m_hDummy = static_cast<CHandleDummy *>(pDummy);
	EXPECT_EQ(pProbe->m_hDummy.Get(), pDummy);

	// A handle set from another class's entity (as a renamed class table row restores it).
	pProbe->m_hDummy = CHandle<CHandleDummy>(pOther->GetRefEHandle());
	// The typed handle checks the class when it is resolved, so it answers null although the
	// entity exists.
	EXPECT_EQ(pProbe->m_hDummy.Get(), nullptr);
	EXPECT_EQ(EHANDLE(pProbe->m_hDummy).Get(), pOther) << "the untyped handle still names it";

	testsupport::CSpewCapture capture;
	SaveClearAndLoad();
	auto *pNew = static_cast<CLinkProbe *>(gEntList.FindEntityByName(nullptr, "probe"));
	ASSERT_NE(pNew, nullptr);
	// Tested through an untyped handle, because the typed one would answer null even if the load
	// had left it set.
	EXPECT_FALSE(EHANDLE(pNew->m_hDummy).IsValid()) << "cleared on load";
	EXPECT_NE(capture.Text().find("Restored handle m_hDummy names an entity of a class it cannot hold"),
			  std::string::npos)
		<< capture.Text();
}
