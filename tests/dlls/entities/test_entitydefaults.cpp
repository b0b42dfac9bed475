// The base entity's default operations: forwarding to m_pParent, capabilities,
// placement queries, the state flag and effect setters with the aim-target list,
// the alternate-tick switch and the entity handle list.
#include "levelentitytest.h"

#include "dlls/entities/base/entityhierarchy.h"
#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/list/entityhandlelist.h"
#include "dlls/entities/listservices/aimtargetmanager.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "ostrum1/convar/convar.h"

#include <string>
#include <vector>

namespace
{
// Shared by the touch and use callbacks of all test entities, so one list shows the order of calls
// across parent and child. SetUp empties it.
std::vector<std::string> g_Calls;

class CDefaultsEntity : public CPointEntity
{
public:
	CLASS_ALIASES(CDefaultsEntity, CPointEntity);
	// Zero means "not set" and falls back to the point entity's own answer, so a test can make a
	// parent report any capabilities except none.
	int ObjectCaps() override { return m_nCaps ? m_nCaps : CPointEntity::ObjectCaps(); }
	bool IsPlayer() const override { return m_bPlayer; }
	void OwnTouch(CBaseEntity *) { g_Calls.push_back("touch " + std::string(STRING(GetEntityName()))); }
	void OwnUse(CBaseEntity *, CBaseEntity *, UseMode_t, float)
	{
		g_Calls.push_back("use " + std::string(STRING(GetEntityName())));
	}
	int m_nCaps = 0;
	bool m_bPlayer = false;
};
ENTITY_FACTORY(test_defaults, CDefaultsEntity);

// Reads the changed bit on the edict, so the entity must be a networked one that has an edict.
bool HasChangeNotice(CBaseEntity *pEntity)
{
	return (pEntity->edict()->m_fStateFlags & EDICTSTATE_CHANGED) != 0;
}

// Creating an entity or an earlier setter may have left the bit set. Clearing it first ties the
// next reading to the call under test.
void ClearChangeNotice(CBaseEntity *pEntity)
{
	pEntity->edict()->m_fStateFlags &= ~EDICTSTATE_CHANGED;
}

class EntityDefaultsTest : public LevelEntityTest
{
protected:
	void SetUp() override
	{
		LevelEntityTest::SetUp();
		g_Calls.clear();
		// The aim list is global, so it is emptied before and after each test to keep the counts
		// exact.
		AimTargetManager().Clear();
	}
	void TearDown() override
	{
		AimTargetManager().Clear();
		LevelEntityTest::TearDown();
	}
	CDefaultsEntity *Make(const char *pszName)
	{
		return static_cast<CDefaultsEntity *>(Create("test_defaults", pszName));
	}
};
} // namespace

TEST_F(EntityDefaultsTest, CallbacksRunTheirOwnFunctionThenForwardToTheParent)
{
	CDefaultsEntity *pChild = Make("child");
	CDefaultsEntity *pParent = Make("parent");
	pChild->m_pParent = pParent;
	// The cast to the base member pointer type is valid only because the function is later called
	// on a CDefaultsEntity.
	pChild->m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CDefaultsEntity::OwnTouch);
	pParent->m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CDefaultsEntity::OwnTouch);
	pChild->Touch(pParent);
	EXPECT_EQ(g_Calls, (std::vector<std::string>{"touch child", "touch parent"}));

	// A use function of its own ends the call; without one the parent is used.
	g_Calls.clear();
	pParent->m_pfnUse = static_cast<USEPTR>(&CDefaultsEntity::OwnUse);
	// The child has no use function yet, so this call reaches the parent. The next one stops at
	// the child.
	pChild->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	pChild->m_pfnUse = static_cast<USEPTR>(&CDefaultsEntity::OwnUse);
	pChild->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(g_Calls, (std::vector<std::string>{"use parent", "use child"}));

	// The parent is deleted at once while the child's m_pParent still refers to it, so the link
	// has to resolve to null when Touch forwards.
	UTIL_RemoveImmediate(pParent);
	g_Calls.clear();
	pChild->Touch(nullptr);
	EXPECT_EQ(g_Calls, (std::vector<std::string>{"touch child"})) << "a parent that is gone gets nothing";
}

TEST_F(EntityDefaultsTest, CapabilitiesComeFromTheParent)
{
	CDefaultsEntity *pEntity = Make("point");
	// The qualified call goes past the overrides in CDefaultsEntity and CPointEntity, to reach the
	// base rule. Without a parent that rule answers the crossing capability alone.
	EXPECT_EQ(pEntity->CBaseEntity::ObjectCaps(), FCAP_CROSSES_LEVELS);
	CDefaultsEntity *pParent = Make("parent");
	pParent->m_nCaps = 0x1F1;
	pEntity->m_pParent = pParent;
	// The parent's 0x1F1 is masked on the way: bits 0x100 and 0x1 are dropped and 0xF0 remains.
	EXPECT_EQ(pEntity->CBaseEntity::ObjectCaps(), 0xF0);
	pParent->m_bPlayer = true;
	// A parent that is a player adds bit 0x2, so 0xF0 becomes 0xF2.
	EXPECT_EQ(pEntity->CBaseEntity::ObjectCaps(), 0xF2);
}

// A damaged save can leave use-parent links that loop back before the restored
// hierarchy is repaired: calls passed along them still end.
TEST_F(EntityDefaultsTest, UseParentLoopsEndTheForwardedCalls)
{
	// Length 1 makes an entity its own parent, and length 2 makes two entities parents of each
	// other.
	for (int loopLength : {1, 2})
	{
		SCOPED_TRACE(loopLength);
		g_Calls.clear();
		CDefaultsEntity *pFirst = Make("first");
		CDefaultsEntity *pLast = loopLength == 1 ? pFirst : Make("second");
		pFirst->m_pParent = pLast;
		pLast->m_pParent = pFirst;
		// Only the first entity logs, so the number of entries tells how often the forwarded touch
		// came back round to it.
		pFirst->m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CDefaultsEntity::OwnTouch);

		// Point entities drop the crossing capability they would pass along.
		EXPECT_EQ(pFirst->CBaseEntity::ObjectCaps(), 0);
		pFirst->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
		pFirst->StartTouch(pLast);
		pFirst->EndTouch(pLast);
		pFirst->Blocked(pLast);
		pFirst->Touch(pLast);
		EXPECT_FALSE(g_Calls.empty());
		// Forwarding is cut off by depth, which allows the starting call and at most
		// MAX_HIERARCHY_DEPTH more.
		EXPECT_LE(g_Calls.size(), static_cast<size_t>(MAX_HIERARCHY_DEPTH + 1));
	}
}

TEST_F(EntityDefaultsTest, ABrushSolidIsViewableOnlyWhileItMoves)
{
	CDefaultsEntity *pEntity = Make("wall");
	pEntity->SetSolid(SOLIDTYPE_BRUSH);
	pEntity->SetModelIndex(3);
	pEntity->SetMoveType(MOVETYPE_NONE);
	EXPECT_FALSE(pEntity->IsViewable()) << "the brush solid counts, whatever the model";
	// Only the move type changes between the two checks, so it alone makes the brush viewable. The
	// hidden effect then overrides it.
	pEntity->SetMoveType(MOVETYPE_PUSH);
	EXPECT_TRUE(pEntity->IsViewable());
	pEntity->AddEffects(EF_HIDDEN);
	EXPECT_FALSE(pEntity->IsViewable());
}

TEST_F(EntityDefaultsTest, TheWorldEndsAtItsCoordinateAndSpeedLimits)
{
	CDefaultsEntity *pEntity = Make("wanderer");
	EXPECT_TRUE(pEntity->IsInWorld());
	// The limit itself is already outside: 16384 fails, while -16383.9 on another axis passes.
	pEntity->SetAbsOrigin(Vector(16384, 0, 0));
	EXPECT_FALSE(pEntity->IsInWorld());
	pEntity->SetAbsOrigin(Vector(0, -16383.9f, 0));
	EXPECT_TRUE(pEntity->IsInWorld());
	// The origin is still inside from the step before, so the speed alone puts the entity out of
	// the world.
	pEntity->SetAbsVelocity(Vector(0, 0, -2000));
	EXPECT_FALSE(pEntity->IsInWorld());
}

TEST_F(EntityDefaultsTest, ADormantEntityStopsThinking)
{
	CDefaultsEntity *pEntity = Make("sleeper");
	// Scheduling a think takes the no-think flag off, which gives MakeDormant something to change.
	pEntity->SetNextThink(1.0f);
	ASSERT_FALSE(pEntity->IsEFlagSet(ENTFLAG_NO_THINK));
	pEntity->MakeDormant();
	EXPECT_TRUE(pEntity->IsDormant());
	EXPECT_TRUE(pEntity->IsEFlagSet(ENTFLAG_NO_THINK)) << "off the thinkers through the think setter";
	EXPECT_TRUE(pEntity->IsEffectActive(EF_HIDDEN));
	EXPECT_EQ(pEntity->GetMoveType(), MOVETYPE_NONE);
}

TEST_F(EntityDefaultsTest, VelocitySettersNoticeRealChanges)
{
	CDefaultsEntity *pEntity = Make("mover");
	ClearChangeNotice(pEntity);
	// Zero is the value a new entity has, so neither setter may report a change.
	pEntity->SetLocalVelocity(Vector(0, 0, 0));
	pEntity->SetLocalAngularVelocity(QAngle(0, 0, 0));
	EXPECT_FALSE(HasChangeNotice(pEntity)) << "nothing changed";
	pEntity->SetLocalVelocity(Vector(1, 0, 0));
	EXPECT_TRUE(HasChangeNotice(pEntity));
	// Cleared again, or the notice from the linear velocity would hide a missing one from the
	// angular velocity.
	ClearChangeNotice(pEntity);
	pEntity->SetLocalAngularVelocity(QAngle(0, 10, 0));
	EXPECT_TRUE(HasChangeNotice(pEntity));
	EXPECT_EQ(pEntity->GetLocalAngularVelocity(), QAngle(0, 10, 0));
}

TEST_F(EntityDefaultsTest, FlagSettersNoticeRealChangesAndKeepTheAimListRight)
{
	CDefaultsEntity *pEntity = Make("target");
	pEntity->AddFlag(FL_AUTOAIM_TARGET);
	EXPECT_TRUE(HasChangeNotice(pEntity));
	EXPECT_EQ(AimTarget_ListCount(), 1);

	ClearChangeNotice(pEntity);
	// The flag is already set, so there must be neither a notice nor a second entry in the aim
	// list.
	pEntity->AddFlag(FL_AUTOAIM_TARGET);
	EXPECT_FALSE(HasChangeNotice(pEntity)) << "nothing changed";
	EXPECT_EQ(AimTarget_ListCount(), 1);

	// Flips both bits: the aim flag was set and goes, the grounded flag was clear and comes.
	// Losing the aim flag must also take the entity off the list.
	pEntity->FlipFlags(FL_AUTOAIM_TARGET | FL_GROUNDED);
	EXPECT_EQ(pEntity->GetFlags(), FL_GROUNDED);
	EXPECT_EQ(AimTarget_ListCount(), 0);

	pEntity->AddFlag(FL_AUTOAIM_TARGET);
	pEntity->ClearFlags();
	EXPECT_EQ(AimTarget_ListCount(), 0) << "gained and lost in one frame";

	pEntity->AddFlag(FL_AUTOAIM_TARGET);
	UTIL_Remove(pEntity);
	// UTIL_Remove only marks the entity. The cleanup deletes it, after which the list must not
	// hold its pointer.
	gEntList.CleanupDeleteList();
	EXPECT_EQ(AimTarget_ListCount(), 0) << "a deleted target leaves the list";
}

TEST_F(EntityDefaultsTest, TheNoInterpolationEffectLastsOneFrame)
{
	CDefaultsEntity *pEntity = Make("jumper");
	pEntity->AddEffects(EF_NO_INTERPOLATION);
	EXPECT_TRUE(pEntity->IsEffectActive(EF_NO_INTERPOLATION));
	// Runs the step that follows sending to clients, which takes the effect off again. Other
	// effects survive it, as the shadow effect does below.
	gEntList.PostClientMessagesSent();
	EXPECT_FALSE(pEntity->IsEffectActive(EF_NO_INTERPOLATION));

	pEntity->SetEffects(EF_NO_INTERPOLATION | EF_CASTS_NO_SHADOW);
	gEntList.PostClientMessagesSent();
	EXPECT_EQ(pEntity->GetEffects(), EF_CASTS_NO_SHADOW);
}

TEST_F(EntityDefaultsTest, AnEntityFollowsWithBoneMergeAndNoMoveType)
{
	CDefaultsEntity *pEntity = Make("follower");
	CDefaultsEntity *pLeader = Make("leader");
	EXPECT_FALSE(pEntity->IsFollowing());
	// A non-zero offset makes it visible that following resets the local origin to zero.
	pEntity->SetLocalOrigin(Vector(5, 6, 7));
	pEntity->FollowEntity(pLeader);
	EXPECT_EQ(pEntity->GetFollowTarget(), pLeader);
	EXPECT_EQ(pEntity->GetLocalOrigin(), Vector(0, 0, 0));
	EXPECT_TRUE(pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));

	// Following null detaches the entity and undoes both the bone merge effect and the not-solid
	// flag.
	pEntity->FollowEntity(nullptr);
	EXPECT_FALSE(pEntity->IsFollowing());
	EXPECT_EQ(pEntity->GetMoveParent(), nullptr);
	EXPECT_FALSE(pEntity->IsEffectActive(EF_FOLLOW_PARENT_BONES));
	EXPECT_FALSE(pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));

	// Without bone merge, or with a move type of its own, it is merely parented.
	pEntity->FollowEntity(pLeader, false);
	EXPECT_FALSE(pEntity->IsFollowing());
	pEntity->AddEffects(EF_FOLLOW_PARENT_BONES);
	// With the parent and the bone merge effect both in place, the move type is the only thing
	// left that can deny following.
	pEntity->SetMoveType(MOVETYPE_NOCLIP);
	EXPECT_FALSE(pEntity->IsFollowing());
}

TEST_F(EntityDefaultsTest, AlternateTicksOnlyInASinglePlayerGame)
{
	ConVar *pAlternate = static_cast<ConVar *>(ConCommandBase::FindCommand("sv_alternateticks"));
	ASSERT_NE(pAlternate, nullptr);
	pAlternate->SetValue(1);
	m_Globals.m_nMaxClients = 1;
	EXPECT_TRUE(IsSimulatingOnAlternateTicks());
	// The console variable is still 1, so the second client alone turns the alternate ticks off.
	m_Globals.m_nMaxClients = 2;
	EXPECT_FALSE(IsSimulatingOnAlternateTicks());
	// The variable is global and outlives the test, so it ends at 0.
	pAlternate->SetValue(0);
	m_Globals.m_nMaxClients = 1;
	EXPECT_FALSE(IsSimulatingOnAlternateTicks());
}

TEST_F(EntityDefaultsTest, HandleListsHoldEachEntityOnceAndDropStaleOnes)
{
	CDefaultsEntity *pFirst = Make("first");
	CDefaultsEntity *pSecond = Make("second");
	CEntityHandleList list;
	EXPECT_TRUE(list.Add(pFirst));
	// Adding an entity that is already held succeeds without using another node.
	EXPECT_TRUE(list.Add(pFirst));
	EXPECT_TRUE(list.Add(pSecond));
	EXPECT_EQ(list.Count(), 2);
	UTIL_RemoveImmediate(pSecond);
	// The node of the deleted entity resolves to null and so equals the null being added. No node
	// is added and the count stays at 2.
	EXPECT_TRUE(list.Add(nullptr)) << "null matches the stale node";
	EXPECT_EQ(list.Count(), 2);
	list.Remove(pFirst);
	EXPECT_EQ(list.Count(), 0) << "the stale node goes too";
}

TEST_F(EntityDefaultsTest, AFullHandleListPoolRefusesMoreEntities)
{
	CDefaultsEntity *pEntity = Make("crowd");
	// The nodes come from one shared pool, and each non-empty list takes at least one. With one
	// entry in each, 256 lists use it up, and the next list is refused.
	std::vector<CEntityHandleList> lists(256);
	for (CEntityHandleList &list : lists)
		ASSERT_TRUE(list.Add(pEntity));
	CEntityHandleList overflow;
	testsupport::CSpewCapture capture;
	EXPECT_FALSE(overflow.Add(pEntity));
	EXPECT_EQ(overflow.Count(), 0);
	EXPECT_EQ(capture.Text(), "CEntityHandleList: all 256 nodes of g_EntListMemPool are in use\n");
}

TEST_F(EntityDefaultsTest, DebugLineOfSightMarksSolidOrAllEntities)
{
	CDefaultsEntity *pSolid = Make("solid");
	pSolid->SetSolid(SOLIDTYPE_BOX);
	CDefaultsEntity *pGhost = Make("ghost");
	ConVar *pDebugLOS = static_cast<ConVar *>(ConCommandBase::FindCommand("ai_debug_los"));
	ASSERT_NE(pDebugLOS, nullptr);
	// Setting the variable updates entities that already exist: 1 marks the solid ones, 2 marks
	// all, and 0 clears the mark.
	pDebugLOS->SetValue(1);
	EXPECT_EQ(pSolid->m_debugOverlays & 0x80, 0x80);
	EXPECT_EQ(pGhost->m_debugOverlays & 0x80, 0);
	pDebugLOS->SetValue(2);
	EXPECT_EQ(pGhost->m_debugOverlays & 0x80, 0x80);
	pDebugLOS->SetValue(0);
	EXPECT_EQ(pSolid->m_debugOverlays & 0x80, 0);
	EXPECT_EQ(pGhost->m_debugOverlays & 0x80, 0);
}
