// Combat characters taking damage and dying: fractional damage, killing blows
// without ragdolls or with dissolving, gibbing that fades, a corpse's fade, the
// push of a blast, melee sweeps and the death activity.
#include "combattestfixture.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "engine/services/cvarservice.h"
#include "ostrum1/convar/convar.h"
#include "support/fakephysicsobject.h"

#include <memory>

// Drives combat characters through the fixture's helpers: a test places a character, hands it
// damage or sweeps a hull at it, then reads back health, life state and the counters the test
// character keeps. OnTakeDamage is the entry to the killing tests, so ragdolls, dissolves and gibs
// are seen as its results, while the blast force, melee sweep, death activity and corpse fade are
// called directly. The attack direction and the console pointer are globals, so tests set them
// before the call that depends on them.
ENTITY_FACTORY(test_melee_vehicle, CDrivableTestVehicle);

namespace
{
constexpr int DMG_REMOVENORAGDOLL = 0x400000;
constexpr int DMG_DISSOLVE = 0x4000000;
} // namespace

TEST_F(CombatTest, FractionsOfDamageAddUpToWholePoints)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0), CLASS_NONE, 10);
	CTakeDamageInfo info(pCharacter, pCharacter, 2.5f, DMG_BULLET);
	EXPECT_EQ(pCharacter->OnTakeDamage(info), 1);
	// The halves left over must carry: two hits of 2.5 take 5 from 10, where cutting each to 2
	// would leave 6 and rounding each to 3 would leave 4.
	EXPECT_EQ(pCharacter->OnTakeDamage(info), 1);
	EXPECT_EQ(pCharacter->GetHealth(), 5);
}

TEST_F(CombatTest, LessThanAPointAloneDoesNoDamage)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0), CLASS_NONE, 10);
	CTakeDamageInfo info(pCharacter, pCharacter, 0.4f, DMG_BULLET);
	EXPECT_EQ(pCharacter->OnTakeDamage(info), 0);
	EXPECT_EQ(pCharacter->GetHealth(), 10);
}

TEST_F(CombatTest, AKilledCharactersBodyStopsColliding)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0), CLASS_NONE, 10);
	physobjectdesc_t params{80.0f};
	CFakePhysicsObject body(Vector(-16, -16, 0), Vector(16, 16, 72), Vector(0, 0, 0), QAngle(0, 0, 0), &params, false);
	// The character refers to this stack object from here on, so the link is cleared before the
	// object goes out of scope.
	pCharacter->SetPhysicsObject(&body);
	pCharacter->OnTakeDamage(CTakeDamageInfo(pCharacter, pCharacter, 5.0f, DMG_BULLET));
	EXPECT_TRUE(body.IsCollisionEnabled()) << "still alive";
	pCharacter->OnTakeDamage(CTakeDamageInfo(pCharacter, pCharacter, 50.0f, DMG_BULLET));
	EXPECT_FALSE(body.IsCollisionEnabled());
	pCharacter->SetPhysicsObject(nullptr);
}

TEST_F(CombatTest, EventsOnlySetTheAttackDirectionButKeepHealth)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0), CLASS_NONE, 10);
	CTestCombatCharacter *pAttacker = Character(Vector(200, 0, 10));
	pCharacter->m_takedamage = DAMAGEMODE_EVENTS_ONLY;
	g_vecAttackDir = Vector(0, 0, 0);
	CTakeDamageInfo info(pAttacker, pAttacker, 50.0f, DMG_BULLET);
	EXPECT_EQ(pCharacter->OnTakeDamage(info), 1);
	EXPECT_EQ(pCharacter->GetHealth(), 10);
	EXPECT_NEAR(g_vecAttackDir.x, 1.0f, 0.01f);
}

// One killing blow of 50 on a character with 10 health, and the number of ragdoll and dissolve
// calls it must lead to; alreadyDissolving defaults to false so that most rows can omit it.
struct KillingBlowCase
{
	int damageType;
	bool canRagdoll;
	int ragdolls;
	int dissolves;
	bool alreadyDissolving = false;
};

class KillingBlowTest : public CombatTest, public ::testing::WithParamInterface<KillingBlowCase>
{
};

TEST_P(KillingBlowTest, TheKindOfDamageChoosesRagdollOrDissolve)
{
	const KillingBlowCase &c = GetParam();
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0), CLASS_NONE, 10);
	pCharacter->m_bCanRagdoll = c.canRagdoll;
	if (c.alreadyDissolving)
		pCharacter->AddFlag(FL_BEING_DISSOLVED);
	CTakeDamageInfo info(pCharacter, pCharacter, 50.0f, c.damageType);
	pCharacter->OnTakeDamage(info);
	EXPECT_EQ(pCharacter->m_lifeState, LIFESTATE_DYING);
	EXPECT_EQ(pCharacter->m_nRagdolls, c.ragdolls);
	EXPECT_EQ(pCharacter->m_nDissolves, c.dissolves);
	EXPECT_EQ(pCharacter->CountSound("BaseCombatCharacter.StopWeaponSounds"), 1);
}

// A plain bullet ragdolls; the no-ragdoll bit suppresses both results; the dissolve bit replaces
// the ragdoll if the character can ragdoll and falls back to it if not; a body already being
// dissolved gets neither.
INSTANTIATE_TEST_SUITE_P(Kinds, KillingBlowTest,
						 ::testing::Values(KillingBlowCase{DMG_BULLET, true, 1, 0},
										   KillingBlowCase{DMG_BULLET | DMG_REMOVENORAGDOLL, true, 0, 0},
										   KillingBlowCase{DMG_BULLET | DMG_DISSOLVE, true, 0, 1},
										   KillingBlowCase{DMG_BULLET | DMG_DISSOLVE, false, 1, 0},
										   KillingBlowCase{DMG_BULLET, true, 0, 0, true}));

// A human that gibs whenever it is killed.
class CGibbingCharacter : public CTestCombatCharacter
{
public:
	bool ShouldGib(const CTakeDamageInfo &) override { return true; }
	// Counts the call and then runs the inherited gibbing, so the pieces are still thrown and can
	// be counted too.
	bool CorpseGib(const CTakeDamageInfo &info) override
	{
		++m_nGibs;
		return CTestCombatCharacter::CorpseGib(info);
	}
	int m_nGibs = 0;
};
ENTITY_FACTORY(test_gibbing_character, CGibbingCharacter);

TEST_F(CombatTest, AGibbedCorpseThrowsThePiecesOfItsKind)
{
	struct Case
	{
		int m_nClass;
		int m_nPieces;
	};
	for (const Case &c : {Case{CLASS_CITIZEN_REBEL, 5}, Case{CLASS_ZOMBIE, 4}, Case{CLASS_NONE, 0}})
	{
		auto *pCharacter = static_cast<CGibbingCharacter *>(Create("test_gibbing_character"));
		pCharacter->m_nClass = c.m_nClass;
		pCharacter->SetSolid(SOLIDTYPE_BOX);
		pCharacter->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
		pCharacter->m_takedamage = DAMAGEMODE_FULL;
		pCharacter->m_iHealth = 10;
		// Pieces from earlier cases may still be in the entity list, so the count is taken as a
		// difference.
		const int before = CountOfClass("gib");
		CTakeDamageInfo info(pCharacter, pCharacter, 50.0f, DMG_BULLET);
		pCharacter->OnTakeDamage(info);
		// CorpseGib runs once even for CLASS_NONE, whose kind throws no pieces.
		EXPECT_EQ(pCharacter->m_nGibs, 1) << c.m_nClass;
		EXPECT_EQ(CountOfClass("gib") - before, c.m_nPieces) << c.m_nClass;
	}
}

TEST_F(CombatTest, WithHumanGibsOffAGibbingHumanFadesInstead)
{
	CCvarService console;
	ConVar violenceHumanGibs("violence_hgibs", "0", FCVAR_UNLISTED);
	console.RegisterConCommandBase(&violenceHumanGibs);
	// The global points at a local console, so it is set back to null before the test ends; the
	// variable has to be registered before the damage code looks it up.
	g_pCVar = &console;
	std::unique_ptr<CGibbingCharacter> pCharacter(new CGibbingCharacter);
	pCharacter->m_nClass = CLASS_CITIZEN_REBEL;
	pCharacter->m_takedamage = DAMAGEMODE_FULL;
	pCharacter->m_iHealth = 10;
	CTakeDamageInfo info(pCharacter.get(), pCharacter.get(), 50.0f, DMG_BULLET);
	// ShouldGib still answers true, but with the variable at 0 CorpseGib is not reached: the count
	// stays 0 and the body is dead, immune and still visible.
	EXPECT_EQ(pCharacter->OnTakeDamage(info), 0);
	EXPECT_EQ(pCharacter->m_nGibs, 0);
	EXPECT_EQ(pCharacter->m_lifeState, LIFESTATE_DEAD);
	EXPECT_EQ(pCharacter->m_takedamage, DAMAGEMODE_IMMUNE);
	EXPECT_FALSE(pCharacter->IsEffectActive(EF_HIDDEN));
	EXPECT_NE(pCharacter->GetNextThink(), -1.0f);
	g_pCVar = nullptr;
}

TEST_F(CombatTest, ABlastWithoutForcePushesAlongTheLineFromTheSourceToTheTop)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	CTestCombatCharacter *pBomb = Character(Vector(-100, 0, 0));
	CTakeDamageInfo info(pBomb, pBomb, 20.0f, DMG_BLAST);
	Vector force = pCharacter->CalcDamageForceVector(info);
	// From (-100, 0, 0) to the top at (0, 0, 72).
	Vector direction(100.0f, 0.0f, 72.0f);
	direction = direction * (1.0f / direction.Length());
	// 20 damage gives a push of 20 * 300 * 1.375 = 8250 along the unit direction, about 6695 in x
	// and 4821 in z.
	Vector expected = direction * (20.0f * 300.0f * 1.375f);
	EXPECT_NEAR(force.x, expected.x, 0.5f);
	EXPECT_NEAR(force.y, expected.y, 0.5f);
	EXPECT_NEAR(force.z, expected.z, 0.5f);
}

TEST_F(CombatTest, AMeleeSweepPassesThroughANonHatedCharacter)
{
	CTestCombatCharacter *pAttacker = Character(Vector(0, 0, 0));
	CTestCombatCharacter *pFriend = Character(Vector(40, 0, 0), CLASS_CITIZEN_REBEL);
	CBaseEntity *pHit = pAttacker->CheckTraceHullAttack(60.0f, Vector(-8, -8, -8), Vector(8, 8, 8), 10);
	EXPECT_EQ(pHit, nullptr);
	EXPECT_EQ(pFriend->GetHealth(), 100);

	// Only the relationship changes between the two identical sweeps, so the 10 health lost in the
	// second comes from hatred and not from reach.
	pAttacker->AddEntityRelationship(pFriend, D_HT, 0);
	pHit = pAttacker->CheckTraceHullAttack(60.0f, Vector(-8, -8, -8), Vector(8, 8, 8), 10);
	EXPECT_EQ(pHit, pFriend);
	EXPECT_EQ(pFriend->GetHealth(), 90);
}

TEST_F(CombatTest, AMeleeSweepStopsAtAWall)
{
	CTestCombatCharacter *pAttacker = Character(Vector(70, 0, 0));
	CTestCombatCharacter *pEnemy = Character(Vector(136, 0, 0), CLASS_CITIZEN_REBEL);
	pAttacker->AddEntityRelationship(pEnemy, D_HT, 0);
	// The sweep would end at x = 130 with its box reaching 138, past the enemy's origin at 136, so
	// without the wall at x = 100 the blow would land.
	EXPECT_EQ(pAttacker->CheckTraceHullAttack(60.0f, Vector(-8, -8, -8), Vector(8, 8, 8), 10), nullptr);
	EXPECT_EQ(pEnemy->GetHealth(), 100) << "the wall between takes the blow";
}

TEST_F(CombatTest, AMeleeSweepHurtsADrivenVehiclesDriver)
{
	CTestCombatCharacter *pAttacker = Character(Vector(0, 0, 0));
	auto *pVehicle = static_cast<CDrivableTestVehicle *>(Create("test_melee_vehicle"));
	pVehicle->SetSolid(SOLIDTYPE_BOX);
	pVehicle->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
	pVehicle->SetAbsOrigin(Vector(40, 0, 0));
	pVehicle->m_takedamage = DAMAGEMODE_FULL;
	pVehicle->m_iHealth = 100;
	CTestCombatPlayer *pDriver = Player();
	// Far from the sweep, so a hit on the driver can come only through the vehicle.
	pDriver->SetAbsOrigin(Vector(-400, -400, 0));
	pDriver->m_takedamage = DAMAGEMODE_FULL;
	pDriver->m_iHealth = 100;
	pVehicle->m_pDriver = pDriver;
	pAttacker->AddEntityRelationship(pDriver, D_HT, 0);
	CBaseEntity *pHit = pAttacker->CheckTraceHullAttack(60.0f, Vector(-8, -8, -8), Vector(8, 8, 8), 10);
	EXPECT_EQ(pHit, pDriver);
	EXPECT_EQ(pVehicle->GetHealth(), 100);
	EXPECT_LT(pDriver->GetHealth(), 100);
}

TEST_F(CombatTest, AMeleeSweepMayHurtAnyCharacterWhenAsked)
{
	CTestCombatCharacter *pAttacker = Character(Vector(0, 0, 0));
	CTestCombatCharacter *pFriend = Character(Vector(40, 0, 0), CLASS_CITIZEN_REBEL);
	CBaseEntity *pHit = pAttacker->CheckTraceHullAttack(60.0f, Vector(-8, -8, -8), Vector(8, 8, 8), 10, 1.0f, true);
	EXPECT_EQ(pHit, pFriend);
}

struct DeathActivityCase
{
	int hitGroup;
	std::set<int> sequences;
	Activity expected;
};

class DeathActivityTest : public CombatTest, public ::testing::WithParamInterface<DeathActivityCase>
{
};

TEST_P(DeathActivityTest, MissingSequencesFallBack)
{
	const DeathActivityCase &c = GetParam();
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	pCharacter->m_Sequences = c.sequences;
	pCharacter->m_LastHitGroup = c.hitGroup;
	// Hit from straight ahead: the body falls backward, where there is room.
	g_vecAttackDir = Vector(1, 0, 0);
	EXPECT_EQ(pCharacter->GetDeathActivity(), c.expected);
}

// A head hit prefers the headshot, then the backward fall; other hits take the backward fall if
// the character has it. The empty set shows that ACT_DIESIMPLE is the last resort even when that
// sequence is missing.
INSTANTIATE_TEST_SUITE_P(
	Fallbacks, DeathActivityTest,
	::testing::Values(
		DeathActivityCase{HITGROUP_HEAD, {ACT_DIE_HEADSHOT, ACT_DIEBACKWARD, ACT_DIESIMPLE}, ACT_DIE_HEADSHOT},
		DeathActivityCase{HITGROUP_HEAD, {ACT_DIEBACKWARD, ACT_DIESIMPLE}, ACT_DIEBACKWARD},
		DeathActivityCase{HITGROUP_STOMACH, {ACT_DIESIMPLE}, ACT_DIESIMPLE},
		DeathActivityCase{HITGROUP_GENERIC, {ACT_DIEBACKWARD, ACT_DIESIMPLE}, ACT_DIEBACKWARD},
		DeathActivityCase{HITGROUP_GENERIC, {}, ACT_DIESIMPLE}));

TEST_F(CombatTest, AWallBehindLeavesNoRoomToFallBackward)
{
	// The wall at x = 100 stands behind a character facing away from it.
	CTestCombatCharacter *pCharacter = Character(Vector(60, 0, 0));
	pCharacter->SetAbsAngles(QAngle(0, 180, 0));
	pCharacter->SetLocalAngles(QAngle(0, 180, 0));
	// The backward fall is available here, so ACT_DIESIMPLE can result only from the lack of room.
	pCharacter->m_Sequences = {ACT_DIEBACKWARD, ACT_DIESIMPLE};
	// The yaw of 180 faces -x and the blow comes from -x, so a backward fall heads for +x, where
	// the wall is 40 units away.
	g_vecAttackDir = Vector(-1, 0, 0);
	EXPECT_EQ(pCharacter->GetDeathActivity(), ACT_DIESIMPLE);

	// A player-clip wall leaves no room either.
	LoadLevel("clip", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) }\n"
					  "  { box ( 100 -512 0 ) ( 116 512 256 ) contents playerclip } }\n");
	EXPECT_EQ(pCharacter->GetDeathActivity(), ACT_DIESIMPLE);
}

TEST_F(CombatTest, AFadingCorpseStartsFadingTenSecondsLaterAndIsGoneWhenClear)
{
	CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0));
	// Not opaque beforehand, so that the 255 below proves CorpseFade resets it.
	pCharacter->SetRenderAlpha(100);
	// The handle turns null when the character is deleted, while the raw pointer would dangle, so
	// the loop tests the handle.
	const EHANDLE hCharacter = pCharacter;
	pCharacter->CorpseFade();
	EXPECT_EQ(pCharacter->GetMoveType(), MOVETYPE_NONE);
	EXPECT_TRUE(pCharacter->IsEffectActive(EF_NO_INTERPOLATION));
	EXPECT_TRUE(pCharacter->CollisionProp()->GetSolidFlags() & SOLIDFLAG_NOT_SOLID) << "at once";
	EXPECT_EQ(pCharacter->GetRenderColor().a(), 255) << "the fade starts from opaque";
	EXPECT_NEAR(pCharacter->GetNextThink(), 20.0f, 0.01f) << "ten seconds after now";

	int steps = 0;
	int alpha = 255;
	// The step limit ends the loop if the corpse never fades out; the check after it then fails.
	while (hCharacter.Get() && steps < 1000)
	{
		// Jumps to the tick the next think is due, but at least one tick on, so time moves even if
		// that think is already due.
		m_Globals.m_nTickCount = std::max(pCharacter->GetNextThinkTick(), m_Globals.m_nTickCount + 1);
		m_Globals.m_flCurTime = m_Globals.m_nTickCount * m_Globals.m_flIntervalPerTick;
		pCharacter->PhysicsRunThink();
		// Removal is deferred until this list is cleaned up, so the handle must be checked again
		// before pCharacter is used.
		gEntList.CleanupDeleteList();
		++steps;
		if (!hCharacter.Get())
			break;
		EXPECT_LT(pCharacter->GetRenderColor().a(), alpha);
		alpha = pCharacter->GetRenderColor().a();
	}
	EXPECT_EQ(hCharacter.Get(), nullptr) << "gone once faded out";
}
