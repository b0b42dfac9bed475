// The player's impulses: the flashlight, the spray and its cool-down, the
// jingle, the cheat impulses and their gate, the pickers, the spray can and the
// blood splat.
#include "featureplayerfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/entities/tempentcapture.h"
#include "dlls/physics/gib.h"
#include "dlls/player/bloodsplat.h"
#include "dlls/player/playerimpulses.h"
#include "dlls/player/playerpickers.h"
#include "dlls/player/spraycan.h"

namespace
{
// A character the debug impulses can pick.
class CImpulseTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CImpulseTestNPC, CAI_BaseNPC);
};

// Drives the impulses in two ways: through the player's normal impulse handling, or straight into
// CheatImpulseCommands. The difference matters because a number can mean one thing in each, as 202
// does. Results are read from the entity list, the captured temporary entities, the messages and
// the console text.
class PlayerImpulseTest : public FeaturePlayerTest
{
protected:
	// The temporary entities the server sends while the test runs.
	CTempEntCapture m_TempEntCapture;

	void SetUp() override
	{
		FeaturePlayerTest::SetUp();
		// Drops whatever the base set-up sent, so that a test can count records from zero.
		ClearSentTempEnts();
	}
	// Takes the path of a real command: the number is stored on the player, then handled and
	// cleared.
	void Impulse(int impulse)
	{
		m_pPlayer->m_nImpulse = impulse;
		m_pPlayer->ImpulseCommands();
	}
	// A solid box standing at the point.
	CBaseEntity *BoxAt(const Vector &origin, const char *pszClass = "entity_blocker")
	{
		CBaseEntity *pBox = Box(pszClass);
		// 32 units wide and 128 tall, standing on its origin. A box at x 60 therefore has its near
		// face at x 44 and is tall enough to meet a level line from the eyes.
		pBox->SetSize(Vector(-16, -16, 0), Vector(16, 16, 128));
		pBox->SetAbsOrigin(origin);
		return pBox;
	}
	static int DecalsOf(const char *pszKind)
	{
		int count = 0;
		for (const TempEntRecord_t &record : SentTempEnts())
			count += std::string(record.m_pszKind) == pszKind ? 1 : 0;
		return count;
	}
};
} // namespace

// Registers the class by name, which lets BoxAt create it like any other entity.
ENTITY_FACTORY(test_impulse_npc, CImpulseTestNPC);

TEST_F(PlayerImpulseTest, TheFlashlightImpulseTogglesTheFlashlightAndEveryImpulseIsCleared)
{
	// With cheats off, the toggle below shows that the flashlight does not depend on them.
	CScopedConVar cheats("sv_cheats", "0");
	Impulse(100);
	EXPECT_TRUE(m_pPlayer->m_bFlashlight);
	EXPECT_EQ(m_pPlayer->m_nImpulse, 0);
	Impulse(100);
	EXPECT_FALSE(m_pPlayer->m_bFlashlight);
	// A number with no visible effect here is cleared too, so it cannot stay behind for the next
	// command.
	Impulse(250);
	EXPECT_EQ(m_pPlayer->m_nImpulse, 0);
}

TEST_F(PlayerImpulseTest, ASprayAtAWallStartsASprayCanAndASecondWithinTenSecondsDoesNothing)
{
	Impulse(201);
	EXPECT_EQ(CountOf("spraycan"), 1);
	// The clock starts at 20 s, and the cool-down of 10 s ends at 30.
	EXPECT_FLOAT_EQ(m_pPlayer->m_flNextDecalTime, 30.0f);

	// One second before the end. The time stays at 30 afterwards, so a refused spray does not
	// lengthen the wait.
	m_Globals.m_flCurTime = 29.0f;
	Impulse(201);
	EXPECT_EQ(CountOf("spraycan"), 1);
	EXPECT_FLOAT_EQ(m_pPlayer->m_flNextDecalTime, 30.0f);
}

TEST_F(PlayerImpulseTest, ASprayAtNothingMakesNoCanAndNoCoolDown)
{
	// Turns the player away from the wall, leaving nothing within reach to paint.
	Face(180.0f);
	Impulse(201);
	EXPECT_EQ(CountOf("spraycan"), 0);
	EXPECT_EQ(m_pPlayer->m_flNextDecalTime, 0.0f);
}

TEST_F(PlayerImpulseTest, TheSprayCanPaintsThePlayersDecalOnTheWallAndGoesAway)
{
	Impulse(201);
	auto *pCan = static_cast<CSprayCan *>(gEntList.FindEntityByClassname(nullptr, "spraycan"));
	ASSERT_NE(pCan, nullptr);
	EXPECT_EQ(pCan->GetOwnerEntity(), m_pPlayer);
	EXPECT_EQ(pCan->GetAbsOrigin(), m_pPlayer->WorldSpaceCenter() + Vector(0, 0, 32));
	EXPECT_EQ(pCan->ObjectCaps(), FCAP_NOT_SAVED);

	// The decal comes from the can's think and not from the impulse, so the test calls that think
	// itself.
	pCan->SprayThink();
	ASSERT_EQ(SentTempEnts().size(), 1u);
	const TempEntRecord_t &decal = SentTempEnts().front();
	EXPECT_EQ(decal.m_nPlayerIndex, m_pPlayer->entindex());
	// The wall's face lies at x 100, and the decal must sit on it rather than at the can.
	EXPECT_NEAR(decal.m_vecPosition.x, 100.0f, 0.1f);
	EXPECT_TRUE(pCan->IsMarkedForDeletion());
}

TEST_F(PlayerImpulseTest, TheJingleSendsOneByteToThePlayersEntityOnceInTenSeconds)
{
	Impulse(202);
	const auto messages = EntityMessages(m_pPlayer->entindex());
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages[0], std::vector<uint8_t>{1});
	EXPECT_FLOAT_EQ(m_pPlayer->m_flNextDecalTime, 30.0f);

	Impulse(202);
	// Reading the messages also empties them, so the one read above is gone and the list shows
	// that the second impulse sent nothing.
	EXPECT_TRUE(EntityMessages(m_pPlayer->entindex()).empty());
}

TEST_F(PlayerImpulseTest, CheatImpulsesDoNothingWithoutCheats)
{
	CScopedConVar cheats("sv_cheats", "0");
	CBaseEntity *pBox = BoxAt(Vector(60, 0, 0));
	// One impulse that gives a weapon and one that removes the entity in front. The box stands
	// within reach, so the closed gate is what spares it.
	for (int impulse : {81, 203})
		Impulse(impulse);
	EXPECT_TRUE(m_pPlayer->m_Given.empty());
	EXPECT_FALSE(pBox->IsMarkedForDeletion());
}

TEST_F(PlayerImpulseTest, WithCheatsTheImpulsesGiveRemoveAndReport)
{
	CScopedConVar cheats("sv_cheats", "1");
	CBaseEntity *pBox = BoxAt(Vector(60, 0, 0));
	pBox->KeyValue("targetname", "crate");
	{
		// Each capture has its own block, so its text holds the output of a single impulse.
		testsupport::CSpewCapture spew;
		Impulse(106);
		EXPECT_EQ(spew.Text(), "Classname: entity_blocker - Name: crate\nModel: \n");
	}
	{
		testsupport::CSpewCapture spew;
		Impulse(107);
		EXPECT_EQ(spew.Text(), "Texture: default\n");
	}
	Impulse(81);
	EXPECT_EQ(m_pPlayer->m_Given, std::vector<std::string>{"weapon_cubemap"});
	// Comes last because it removes the box that the reports above depend on.
	Impulse(203);
	EXPECT_TRUE(pBox->IsMarkedForDeletion());
}

TEST_F(PlayerImpulseTest, TheGruntImpulseFirstOnlyAsksForARestart)
{
	CScopedConVar cheats("sv_cheats", "1");
	// A global flag, set to a known state first. The first use only raises it and prints the
	// request.
	g_bPrecacheGrunt = false;
	testsupport::CSpewCapture spew;
	Impulse(76);
	EXPECT_TRUE(g_bPrecacheGrunt);
	EXPECT_EQ(spew.Text(), "You must now restart to use Grunt-o-matic.\n");
}

TEST_F(PlayerImpulseTest, TheBloodImpulseSplatsAfterATenthOfASecondOnlyWhenSomethingIsInReach)
{
	CScopedConVar cheats("sv_cheats", "1");
	Face(180.0f);
	// Called directly because 202 through the normal path is the jingle. Facing away, the trace
	// finds nothing and no splat is made.
	m_pPlayer->CheatImpulseCommands(202);
	EXPECT_EQ(CountOf("bloodsplat"), 0);

	Face(0.0f);
	m_pPlayer->CheatImpulseCommands(202);
	auto *pSplat = static_cast<CBloodSplat *>(gEntList.FindEntityByClassname(nullptr, "bloodsplat"));
	ASSERT_NE(pSplat, nullptr);
	EXPECT_EQ(pSplat->GetOwnerEntity(), m_pPlayer);
	// The think is due a tenth of a second after 20 s: 20.1 / 0.015 = 1340 ticks.
	EXPECT_EQ(pSplat->GetNextThinkTick(), static_cast<int>(20.1f / 0.015f + 0.5f));
	pSplat->SplatThink();
	EXPECT_TRUE(pSplat->IsMarkedForDeletion());
}

TEST_F(PlayerImpulseTest, PickersFindTheEntityInFrontOrTheOneNearestTheView)
{
	CBaseEntity *pAhead = BoxAt(Vector(60, 0, 0));
	EXPECT_EQ(EntityInFront(m_pPlayer, true), pAhead);
	// The class may end in a wildcard, and the entity in front is returned only if its class
	// matches.
	EXPECT_EQ(ClassEntityInFront(m_pPlayer, "entity_*"), pAhead);
	EXPECT_EQ(ClassEntityInFront(m_pPlayer, "prop_*"), nullptr);
	EXPECT_EQ(FindPickerEntity(m_pPlayer), pAhead);

	Face(90.0f);
	EXPECT_EQ(EntityInFront(m_pPlayer, true), nullptr);
	// The box spans x -56 to -24, so a line along y from x 0 passes it by. The exact pick finds
	// nothing, while the pick by class accepts the entity closest to the view direction.
	CBaseEntity *pOffLine = BoxAt(Vector(-40, 400, 0));
	EXPECT_EQ(EntityInFront(m_pPlayer, true), nullptr);
	EXPECT_EQ(FindPickerEntityClass(m_pPlayer, "entity_blocker"), pOffLine);
}

TEST_F(PlayerImpulseTest, DoubleCheckUseNPCKeepsTheDefaultWhenNoCharacterIsHit)
{
	CBaseEntity *pDefault = BoxAt(Vector(-300, 0, 0));
	// This box is what the line hits. As it is no character, the given default comes back
	// unchanged.
	BoxAt(Vector(60, 0, 0));
	EXPECT_EQ(m_pPlayer->DoubleCheckUseNPC(pDefault, m_pPlayer->EyePosition(), Vector(1, 0, 0)), pDefault);
}

TEST_F(PlayerImpulseTest, NoNodeNetworkMeansNoPickedNodeOrLink)
{
	EXPECT_EQ(FindPickerNode(m_pPlayer, 2), nullptr);
	EXPECT_EQ(FindPickerLink(m_pPlayer), nullptr);
}

TEST_F(PlayerImpulseTest, TheGibImpulseThrowsPiecesOutOfThePlayer)
{
	CScopedConVar cheats("sv_cheats", "1");
	CBaseEntity::PrecacheModel("models/gibs/hgibs.mdl");
	m_pPlayer->CheatImpulseCommands(102);
	// Asserted, since without any piece the loop below would pass without checking anything.
	ASSERT_GT(CountOf("gib"), 0);
	for (CBaseEntity *pGib = gEntList.FindEntityByClassname(nullptr, "gib"); pGib;
		 pGib = gEntList.FindEntityByClassname(pGib, "gib"))
	{
		EXPECT_STREQ(STRING(pGib->GetModelName()), "models/gibs/hgibs.mdl");
		// The pieces' speed is capped at 1500 units per second.
		EXPECT_LE(pGib->GetAbsVelocity().Length(), 1500.0f);
		EXPECT_EQ(pGib->GetMoveType(), MOVETYPE_BALLISTIC);
	}
}

TEST_F(PlayerImpulseTest, TheNPCInFrontReportsItsStateAndBecomesTheDebuggedNPC)
{
	CScopedConVar cheats("sv_cheats", "1");
	// The developer level is global, so it is kept here and put back on the last line for the
	// tests that follow.
	const int developer = GetDeveloperLevel();
	SetDeveloperLevel(1);
	auto *pNPC = static_cast<CAI_BaseNPC *>(BoxAt(Vector(60, 0, 0), "test_impulse_npc"));
	// The NPC is never spawned, so the health printed in the report has to be set by hand.
	pNPC->m_iHealth = 40;
	// Never spawned, the NPC's motor has taken no yaw speed yet: the report shows the one given.
	pNPC->GetMotor()->SetYawSpeed(45.0f);
	{
		testsupport::CSpewCapture spew;
		Impulse(103);
		EXPECT_EQ(spew.Text(), "test_impulse_npc: State: None, Activity: ACT_IDLE  -  Ideal Activity: ACT_IDLE\n"
							   "No Schedule, No enemy Leader.\nYaw speed:45.0,Health:  40\nGroundent: NULL\n\n");
	}
	pNPC->SetEnemy(m_pPlayer);
	{
		testsupport::CSpewCapture spew;
		Impulse(103);
		// The enemy's class name is followed directly by "Leader.", so the two words run together
		// in the expected text.
		EXPECT_NE(spew.Text().find("No Schedule, \nEnemy is test_feature_playerLeader.\n"), std::string::npos) << spew.Text();
	}

	testsupport::CSpewCapture spew;
	Impulse(108);
	EXPECT_EQ(GetDebuggedNPC(), pNPC);
	// The longest text is 30 characters up to "0x", 8 hex digits and 2 more, 40 in all, which fits
	// with its terminator.
	char expected[64];
	std::snprintf(expected, sizeof(expected), "Debugging test_impulse_npc (0x%x)\n", pNPC->GetRefEHandle().ToInt());
	EXPECT_EQ(spew.Text(), expected);

	// Nothing in front: the debugged NPC stays; once removed it is gone.
	Face(180.0f);
	Impulse(108);
	EXPECT_EQ(GetDebuggedNPC(), pNPC);
	UTIL_Remove(pNPC);
	// The debugged NPC is looked up again on every query. Once the cleanup has deleted the entity,
	// the answer is null and not a stale pointer.
	gEntList.CleanupDeleteList();
	EXPECT_EQ(GetDebuggedNPC(), nullptr);
	SetDeveloperLevel(developer);
}
