// The player's damage: armour, god and buddha modes, its own blasts, a
// vehicle's shelter, the input "SetHealth", and death, the think while dead,
// respawn and suicide.
#include "playerentitytestfixture.h"
#include "commandplayerfixture.h"
#include "../entities/soundscriptfixture.h"
#include "dlls/ai/ai_basenpc.h"
#include "dlls/effects/sound/soundent.h"

#include "dlls/gameinterface/gamerules/rulesevents.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "dlls/player/movehelperserver.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/gameeventmanager.h"
#include "game_shared/multidamage.h"
#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "support/testsupport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The two modes live in different fields: GODMODE is one of the entity's flags, BUDDHA a bit of
// m_debugOverlays. The tests therefore switch them on in different ways.
constexpr int GODMODE = 0x4000;
constexpr int BUDDHA = 0x2000000;

// An NPC whose feeling for everyone the test sets.
class CDamageTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CDamageTestNPC, CAI_BaseNPC);
	// Gives the same answer for every entity, so a test sets one value to decide how the NPC feels
	// about the player.
	Disposition_t IRelationType(CBaseEntity *) override { return m_Disposition; }
	Disposition_t m_Disposition = D_HT;
};

// Controls a player holds (a train's): they count the uses they get.
class CHeldControls : public CBaseEntity
{
public:
	void Use(CBaseEntity *, CBaseEntity *, UseMode_t useType, float) override { m_Uses.push_back(useType); }
	std::vector<UseMode_t> m_Uses;
};

// Gives each test one player and a plain box as the attacker. The box is neither a player nor an
// NPC, so rules for those do not apply unless a test brings its own attacker.
class PlayerDamageTest : public PlayerEntityTest
{
protected:
	void SetUp() override
	{
		PlayerEntityTest::SetUp();
		m_pPlayer = AddPlayers(1)[0];
		m_pAttacker = Box();
	}

	// Calls OnTakeDamage directly and returns its answer, 1 for damage taken and 0 for none. The
	// attacker is also the inflictor, and null means the box. Tests of the combat sound, the push
	// and the hurt event call TakeDamage instead.
	int Hit(float damage, int damageType = DMG_GENERIC, CBaseEntity *pAttacker = nullptr)
	{
		CBaseEntity *pFrom = pAttacker ? pAttacker : m_pAttacker;
		return m_pPlayer->OnTakeDamage(CTakeDamageInfo(pFrom, pFrom, damage, damageType));
	}

	CBasePlayer *m_pPlayer = nullptr;
	CBaseEntity *m_pAttacker = nullptr;
};
} // namespace

// Of 50 points a fifth, 10, reaches the health and the armour pays the other 40. With 5 points of
// armour just 5 are saved and 45 go through. Fall damage passes the armour by. A hit of 1 costs a
// whole point of armour, not 0.8, and the last case comes last so that the fifth kept back cannot
// add to another hit.
TEST_F(PlayerDamageTest, ArmourAbsorbsFourFifthsUntilItRunsOut)
{
	struct Case
	{
		int m_nArmor;
		float m_flDamage;
		int m_nDamageType;
		int m_nHealth;
		int m_nArmorLeft;
		float m_flSaved;
		int m_nTaken;
	} cases[] = {
		{100, 50.0f, DMG_GENERIC, 90, 60, 40.0f, 1},
		{5, 50.0f, DMG_GENERIC, 55, 0, 5.0f, 1},
		{100, 50.0f, DMG_FALL, 50, 100, 0.0f, 1},
		// A fifth of a point is kept back by the character until it makes a whole one.
		{100, 1.0f, DMG_GENERIC, 100, 99, 1.0f, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nArmor * 1000 + static_cast<int>(c.m_flDamage));
		m_pPlayer->m_iHealth = 100;
		m_pPlayer->m_DmgSave = 0.0f;
		m_pPlayer->SetArmorValue(c.m_nArmor);
		EXPECT_EQ(Hit(c.m_flDamage, c.m_nDamageType), c.m_nTaken);
		EXPECT_EQ(m_pPlayer->m_iHealth, c.m_nHealth);
		EXPECT_EQ(m_pPlayer->ArmorValue(), c.m_nArmorLeft);
		EXPECT_FLOAT_EQ(m_pPlayer->m_DmgSave, c.m_flSaved);
		// The last damage is the amount that came in, before the armour took its share: 50 even
		// where the health lost 10.
		EXPECT_EQ(m_pPlayer->m_lastDamageAmount, static_cast<int>(c.m_flDamage));
	}
}

// Buddha mode answers 0 although the health does fall, from 100 to 1: what counts is that the hit
// would have killed. A hit of 5 at 10 health leaves some over, so it is ordinary damage and
// answers 1.
TEST_F(PlayerDamageTest, GodBuddhaZeroDamageAndTheDeadTakeNothing)
{
	m_pPlayer->AddFlag(GODMODE);
	EXPECT_EQ(Hit(500.0f), 0);
	EXPECT_EQ(m_pPlayer->m_iHealth, 100);
	m_pPlayer->RemoveFlag(GODMODE);

	m_pPlayer->m_debugOverlays |= BUDDHA;
	EXPECT_EQ(Hit(500.0f), 0);
	EXPECT_EQ(m_pPlayer->m_iHealth, 1) << "buddha keeps the last point";
	m_pPlayer->m_iHealth = 10;
	EXPECT_EQ(Hit(5.0f), 1) << "damage that leaves health passes";
	EXPECT_EQ(m_pPlayer->m_iHealth, 5);
	m_pPlayer->m_debugOverlays &= ~BUDDHA;

	EXPECT_EQ(Hit(0.0f), 0);
	m_pPlayer->m_lifeState = LIFESTATE_DEAD;
	EXPECT_EQ(Hit(10.0f), 0);
}

// The fraction is dropped, so 12.7 counts as 12 both for the HUD and in the poison total. The
// origin noted is the place of the box that struck, not the player's own, and the view is kicked
// up by 2 degrees.
TEST_F(PlayerDamageTest, TheTakenDamageIsRecordedForTheHud)
{
	Box()->SetAbsOrigin(Vector(0, 0, 0));
	m_pAttacker->SetAbsOrigin(Vector(40, 0, 0));
	EXPECT_EQ(Hit(12.7f, 0x20000), 1);
	EXPECT_EQ(m_pPlayer->m_DmgOrigin, Vector(40, 0, 0));
	EXPECT_FLOAT_EQ(m_pPlayer->m_DmgTake, 12.0f);
	EXPECT_EQ(m_pPlayer->m_bitsDamageType & 0x20000, 0x20000);
	EXPECT_EQ(m_pPlayer->m_bitsHUDDamage, -1);
	EXPECT_EQ(m_pPlayer->m_nPoisonDmg, 12);
	EXPECT_EQ(m_pPlayer->m_Local.m_vecPunchAngle.x, -2.0f);
}

// Whether the blast is the player's own depends on the attacker. 100 points of it cost 10, while
// 50 from the box cost all 50.
TEST_F(PlayerDamageTest, TheOwnBlastHitsForATenth)
{
	EXPECT_EQ(Hit(100.0f, DMG_BLAST, m_pPlayer), 1);
	EXPECT_EQ(m_pPlayer->m_iHealth, 90);
	EXPECT_EQ(Hit(50.0f, DMG_BLAST), 1) << "another's blast is whole";
	EXPECT_EQ(m_pPlayer->m_iHealth, 40);
}

// The ratio is held between 0 and 1. A blast of 50 costs 25 at 0.5, all 50 at 5 and nothing at -1.
// Comparisons with NaN are false, so limits alone may let it through; it has to fall back to the
// default tenth, which costs 5.
TEST_F(PlayerDamageTest, TheOwnBlastRatioStaysBetweenNoneAndWhole)
{
	const struct
	{
		const char *m_pszRatio;
		int m_nHealth;
	} cases[] = {{"0.5", 75}, {"5", 50}, {"-1", 100}, {"nan", 95}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszRatio);
		CScopedConVar ratio("hellstorm_ratio", c.m_pszRatio);
		m_pPlayer->m_iHealth = 100;
		Hit(50.0f, DMG_BLAST, m_pPlayer);
		EXPECT_EQ(m_pPlayer->m_iHealth, c.m_nHealth);
	}
}

// Create makes entities by class name, so each class the tests create that way needs a factory of
// its own.
ENTITY_FACTORY(test_damage_vehicle, CDrivableTestVehicle);
ENTITY_FACTORY(test_heldcontrols, CHeldControls);
ENTITY_FACTORY(test_damage_npc, CDamageTestNPC);

// One sheltered bit is enough: a blast that is also a bullet does nothing in the seat. The other
// kinds are multiplied by the vehicle's scale, so 40 points cost 20. The armour is set to 0 so
// that the health alone shows what came through.
TEST_F(PlayerDamageTest, ASeatKeepsOutBlastsAndRadiationAndScalesTheRest)
{
	auto *pVehicle = static_cast<CDrivableTestVehicle *>(Create("test_damage_vehicle"));
	pVehicle->m_ServerVehicle.m_flDamageScale = 0.5f;
	ASSERT_TRUE(m_pPlayer->GetInVehicle(pVehicle->GetServerVehicle(), VEHICLE_ROLE_DRIVER));
	m_pPlayer->SetArmorValue(0);
	const struct
	{
		int m_nDamageType;
		int m_nHealth;
	} cases[] = {{DMG_BLAST, 100}, {0x40000, 100}, {DMG_BLAST | DMG_BULLET, 100}, {DMG_BULLET, 80}, {DMG_GENERIC, 80}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_nDamageType);
		m_pPlayer->m_iHealth = 100;
		Hit(40.0f, c.m_nDamageType);
		EXPECT_EQ(m_pPlayer->m_iHealth, c.m_nHealth);
	}

	// Out of the seat the blast hits in full.
	m_pPlayer->LeaveVehicle(Vector(10.0f, 20.0f, 30.0f), QAngle(0.0f, 0.0f, 0.0f));
	m_pPlayer->m_iHealth = 100;
	Hit(40.0f, DMG_BLAST);
	EXPECT_EQ(m_pPlayer->m_iHealth, 60);
}

// A value above the current health heals and one below it is dealt as damage, here 75 - 20 = 55
// points that must not touch the armour.
TEST_F(PlayerDamageTest, SetHealthHealsOrHurtsPastTheArmour)
{
	m_pPlayer->m_iHealth = 50;
	m_pPlayer->SetArmorValue(80);
	inputparams_t input;
	input.value.SetInt(75);
	m_pPlayer->InputSetHealth(input);
	EXPECT_EQ(m_pPlayer->m_iHealth, 75);

	input.value.SetInt(20);
	m_pPlayer->InputSetHealth(input);
	EXPECT_EQ(m_pPlayer->m_iHealth, 20);
	EXPECT_EQ(m_pPlayer->ArmorValue(), 80) << "the armour is kept, not used";

	// The distance from 20 down to INT_MIN does not fit in an int, so a plain subtraction would
	// overflow and could turn the damage into healing.
	input.value.SetInt(INT_MIN);
	m_pPlayer->InputSetHealth(input);
	EXPECT_LE(m_pPlayer->m_iHealth, 0) << "the least health there is kills";
}

// Healing names both damage kinds, but just 0x4 is cleared. 0x8000 is a timed kind and stays set,
// since it has its own countdown.
TEST_F(PlayerDamageTest, TakingHealthClearsTheNonTimedDamageBits)
{
	m_pPlayer->m_iHealth = 10;
	m_pPlayer->m_bitsDamageType = 0x4 | 0x8000;
	EXPECT_EQ(m_pPlayer->TakeHealth(5.0f, 0x4 | 0x8000), 1);
	EXPECT_EQ(m_pPlayer->m_bitsDamageType, 0x8000);
	EXPECT_EQ(m_pPlayer->m_iHealth, 15);
}

// Each think moves the player at most one state on: from dying to dead, then to awaiting respawn
// once no button is held, then to the respawn on a press. The wait for a release keeps a button
// that was down at the moment of death from skipping the death at once.
TEST_F(PlayerDamageTest, DeathThinkWaitsForReleasedButtonsThenJumpRespawns)
{
	InitGameRules("CSingleplayRules");
	m_pPlayer->m_lifeState = LIFESTATE_DYING;
	m_pPlayer->m_nButtons = BUTTON_JUMP;
	m_pPlayer->SetPlaybackRate(1.0f);
	m_pPlayer->PlayerDeathThink();
	EXPECT_EQ(m_pPlayer->m_lifeState, LIFESTATE_DEAD);
	EXPECT_EQ(m_pPlayer->GetPlaybackRate(), 0.0f) << "the body's animation stops";
	m_pPlayer->PlayerDeathThink();
	EXPECT_EQ(m_pPlayer->m_lifeState, LIFESTATE_DEAD) << "a held button keeps the player dead";

	m_pPlayer->m_nButtons = 0;
	m_pPlayer->PlayerDeathThink();
	EXPECT_EQ(m_pPlayer->m_lifeState, LIFESTATE_AWAITING_RESPAWN);
	m_pPlayer->PlayerDeathThink();
	EXPECT_EQ(m_pPlayer->m_lifeState, LIFESTATE_AWAITING_RESPAWN) << "no jump, no respawn";

	// The respawn looks at newly pressed buttons, so the press is set here and not the held state.
	// Afterwards the buttons and the frame count are cleared and no think is left, so the death
	// think cannot run again on a live player.
	m_pPlayer->m_afButtonPressed = BUTTON_JUMP;
	m_pPlayer->m_iRespawnFrames = 7.0f;
	m_pPlayer->PlayerDeathThink();
	EXPECT_EQ(m_pPlayer->m_iRespawnFrames, 0.0f);
	EXPECT_EQ(m_pPlayer->m_nButtons, 0);
	EXPECT_EQ(m_pPlayer->GetNextThinkTick(), -1);
}

// Frozen players' commands lose their buttons, so a freeze that outlasted death could keep the
// jump from ever reaching the death think. The flag must therefore be gone by the end.
TEST_F(PlayerDamageTest, AFrozenPlayerWhoDiesRespawnsOnATappedJump)
{
	InitGameRules("CSingleplayRules");
	// Sets the player's clock to the current time, because the death think comes due on the
	// player's ticks, which the commands below advance.
	m_pPlayer->SetTickBaseFromTime(CurrentTime());
	m_pPlayer->AddFlag(PLAYER_FL_FROZEN);
	ASSERT_TRUE(m_pPlayer->CommitSuicide());
	// Commands run the death think, every tenth of a second; a released jump
	// lets the player wait for the respawn, a jump pressed at a think respawns.
	for (int tick = 0; tick < 200 && m_pPlayer->m_lifeState != LIFESTATE_LIVING; ++tick)
	{
		CUserCmd command;
		// The first 20 ticks have no buttons, which gives the player time to reach the wait for
		// the respawn. After that the jump alternates between down and up, so that it is pressed
		// anew again and again. The limit of 200 ticks ends the loop if no respawn comes.
		command.m_iButtons = tick >= 20 && tick % 2 == 0 ? BUTTON_JUMP : 0;
		m_pPlayer->PlayerRunCommand(&command, GetServerMoveHelper());
	}
	EXPECT_EQ(m_pPlayer->m_lifeState, LIFESTATE_LIVING);
	EXPECT_FALSE(m_pPlayer->GetFlags() & PLAYER_FL_FROZEN);
}

// The speed drops by 20 and the direction stays: 50 becomes 30, so (30, 40) becomes (18, 24). The
// next think leaves 10, and the third would go below zero, so the velocity is set to nothing
// instead of turning round. The held jump keeps the player in the dead state for all three thinks.
TEST_F(PlayerDamageTest, ADeadPlayerOnTheGroundSlowsByTwentyPerThink)
{
	m_pPlayer->m_lifeState = LIFESTATE_DEAD;
	m_pPlayer->m_nButtons = BUTTON_JUMP;
	m_pPlayer->AddFlag(FL_GROUNDED);
	m_pPlayer->SetAbsVelocity(Vector(30, 40, 0));
	m_pPlayer->PlayerDeathThink();
	EXPECT_NEAR(m_pPlayer->GetAbsVelocity().x, 18.0f, 1e-4f);
	EXPECT_NEAR(m_pPlayer->GetAbsVelocity().y, 24.0f, 1e-4f);
	m_pPlayer->PlayerDeathThink();
	m_pPlayer->PlayerDeathThink();
	EXPECT_EQ(m_pPlayer->GetAbsVelocity(), Vector(0, 0, 0));
}

TEST_F(PlayerDamageTest, SuicideOnlyWhileAliveAndOnceInFiveSeconds)
{
	InitGameRules("CSingleplayRules");
	m_Globals.m_flCurTime = 10.0f;
	EXPECT_TRUE(m_pPlayer->CommitSuicide());
	EXPECT_EQ(m_pPlayer->m_iHealth, 0);
	EXPECT_TRUE(m_pPlayer->pl.deadflag);
	EXPECT_NE(m_pPlayer->m_lifeState, LIFESTATE_LIVING);
	EXPECT_FALSE(m_pPlayer->CommitSuicide()) << "not alive";

	// Brings the player back to life by hand, so that the time since the suicide at 10 s is the
	// one reason left to refuse. 14 s is too early, and exactly five seconds later is allowed.
	m_pPlayer->m_lifeState = LIFESTATE_LIVING;
	m_pPlayer->m_iHealth = 100;
	m_Globals.m_flCurTime = 14.0f;
	EXPECT_FALSE(m_pPlayer->CommitSuicide()) << "too soon";
	m_Globals.m_flCurTime = 15.0f;
	EXPECT_TRUE(m_pPlayer->CommitSuicide());
}

// Event_Killed is called directly with the health already at -150, so the test sees the state
// death itself sets, before any death think has moved it on. The view height comes from the game
// rules, which have to be installed first.
TEST_F(PlayerDamageTest, KilledLeavesADyingNonSolidBodyFallingWithGravity)
{
	InitGameRules("CSingleplayRules");
	m_Globals.m_flCurTime = 3.0f;
	m_pPlayer->m_iHealth = -150;
	m_pPlayer->Event_Killed(CTakeDamageInfo(m_pAttacker, m_pAttacker, 250.0f, DMG_GENERIC));
	EXPECT_EQ(m_pPlayer->m_iHealth, 0) << "below -99 becomes 0";
	EXPECT_TRUE(m_pPlayer->pl.deadflag);
	EXPECT_TRUE(m_pPlayer->m_Collision.IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_EQ(m_pPlayer->GetMoveType(), MOVETYPE_BALLISTIC);
	EXPECT_EQ(m_pPlayer->m_lifeState, LIFESTATE_DYING);
	EXPECT_EQ(m_pPlayer->m_flDeathTime, 3.0f);
	EXPECT_EQ(m_pPlayer->m_vecViewOffset, g_pGameRules->GetViewVectors()->m_vDeadViewHeight);
}

// The controls must be told once that they are switched off, and the player's handle to them must
// be cleared. Otherwise a train would go on being driven by a dead player.
TEST_F(PlayerDamageTest, DyingLetsGoOfWhatThePlayerHolds)
{
	InitGameRules("CSingleplayRules");
	auto *pControls = static_cast<CHeldControls *>(Create("test_heldcontrols"));
	m_pPlayer->m_hUseEntity = pControls;
	m_pPlayer->Event_Killed(CTakeDamageInfo(m_pAttacker, m_pAttacker, 250.0f, DMG_GENERIC));
	EXPECT_EQ(pControls->m_Uses, std::vector<UseMode_t>{USEMODE_SWITCH_OFF});
	EXPECT_EQ(m_pPlayer->m_hUseEntity.Get(), nullptr);
}

// The immunity needs both the capability and an NPC that does not hate the player. An NPC without
// the capability hurts the player even if it likes him.
TEST_F(PlayerDamageTest, AFriendlyImmuneNPCHurtsOnlyThePlayerItHates)
{
	traceresult_t trace{};
	struct Case
	{
		int m_nCapabilities;
		Disposition_t m_Disposition;
		bool m_bHurts;
	};
	for (const Case &c : {Case{CAI_BaseNPC::AI_CAP_FRIENDLY_DMG_IMMUNE, D_LI, false},
						  Case{CAI_BaseNPC::AI_CAP_FRIENDLY_DMG_IMMUNE, D_HT, true}, Case{0, D_LI, true}})
	{
		auto *pNPC = static_cast<CDamageTestNPC *>(Create("test_damage_npc"));
		pNPC->m_Disposition = c.m_Disposition;
		pNPC->AddCapabilities(c.m_nCapabilities);
		// TraceAttack gathers damage in the global g_MultiDamage instead of dealing it, so its
		// target shows whether the hit was accepted. The target stays from one case to the next,
		// so it is cleared before each, and once more after the loop to leave nothing behind for
		// other tests.
		ClearMultiDamage();
		m_pPlayer->TraceAttack(CTakeDamageInfo(pNPC, pNPC, 10.0f, DMG_BULLET), Vector(1, 0, 0), &trace);
		EXPECT_EQ(g_MultiDamage.GetTarget() == m_pPlayer, c.m_bHurts) << c.m_nCapabilities << " " << c.m_Disposition;
	}
	ClearMultiDamage();
}

TEST_F(PlayerDamageTest, AHitFromAnNPCMakesACombatSoundWhereThePlayerStands)
{
	ASSERT_TRUE(CSoundEnt::InitSoundEnt());
	InitGameRules("CSingleplayRules");
	m_pPlayer->SetAbsOrigin(Vector(30, 40, 0));
	// Walks the linked list of active sounds by index until -1 and counts the combat sounds of
	// volume 512 that the player owns. The owner is the one who was hit, not the NPC that hit him.
	const auto combatSounds = [this]() {
		int count = 0;
		for (int i = CSoundEnt::ActiveList(); i != -1; i = CSoundEnt::SoundPointerForIndex(i)->m_iNext)
		{
			const CSound *pSound = CSoundEnt::SoundPointerForIndex(i);
			count += pSound->IsSoundType(SOUND_COMBAT) && pSound->m_iVolume == 512 &&
					 pSound->m_hOwner.Get() == m_pPlayer;
		}
		return count;
	};
	m_pPlayer->TakeDamage(CTakeDamageInfo(m_pAttacker, m_pAttacker, 5.0f, DMG_GENERIC));
	EXPECT_EQ(combatSounds(), 0) << "not an NPC";
	CBaseEntity *pNPC = Create("test_damage_npc");
	m_pPlayer->TakeDamage(CTakeDamageInfo(pNPC, pNPC, 5.0f, DMG_GENERIC));
	EXPECT_EQ(combatSounds(), 1);
	CSoundEnt::ShutdownSoundEnt();
}

// Every countdown starts at 5, so a change in any slot would show. Poison sets slot 2 back to 0
// and must leave the others running where they were.
TEST_F(PlayerDamageTest, PoisonRestartsOnlyThePoisonCountdown)
{
	constexpr int POISON = 0x20000;
	std::fill(std::begin(m_pPlayer->m_rgbTimeBasedDamage), std::end(m_pPlayer->m_rgbTimeBasedDamage), 5);
	EXPECT_EQ(Hit(5.0f, POISON), 1);
	for (int slot = 0; slot < CBasePlayer::CDMG_TIMEBASED; ++slot)
		EXPECT_EQ(m_pPlayer->m_rgbTimeBasedDamage[slot], slot == 2 ? 0 : 5) << "slot " << slot;
	EXPECT_EQ(m_pPlayer->m_nPoisonDmg, 5);
}

// Converting a float to an int that cannot hold it is undefined in C++, so the amounts have to be
// limited before the conversion. Even 2147483647.0f is too large, because the nearest float is
// 2147483648. Each case has to end at INT_MAX and a dead player, not at a negative number that
// would heal.
TEST_F(PlayerDamageTest, DamageBeyondTheIntRangeKillsWithoutOverflow)
{
	constexpr int POISON = 0x20000;
	struct Case
	{
		const char *m_pszWhat;
		float m_flDamage;
		int m_nDamageType;
	};
	const Case cases[] = {
		{"hurtme 2147483647", 2147483647.0f, DMG_GENERIC},
		{"a fall at 1e30 units a second", 1e30f, DMG_FALL},
		{"infinite", INFINITY, DMG_GENERIC},
		{"poison twice over", 3e9f, POISON},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// The case before killed the player, and the dead take no damage, so life, health and the
		// poison total are set back first.
		m_pPlayer->m_lifeState = LIFESTATE_LIVING;
		m_pPlayer->pl.deadflag = false;
		m_pPlayer->m_iHealth = 100;
		m_pPlayer->m_nPoisonDmg = 0;
		EXPECT_EQ(Hit(c.m_flDamage, c.m_nDamageType), 1);
		EXPECT_EQ(m_pPlayer->m_lastDamageAmount, INT_MAX);
		EXPECT_LE(m_pPlayer->m_iHealth, 0);
		EXPECT_NE(m_pPlayer->m_lifeState, LIFESTATE_LIVING);
		EXPECT_EQ(m_pPlayer->m_nPoisonDmg, c.m_nDamageType == POISON ? INT_MAX : 0);
	}
	// Here the sum overflows rather than the single hit: INT_MAX - 1 plus 5 has to stop at INT_MAX
	// instead of wrapping to a negative total.
	m_pPlayer->m_nPoisonDmg = INT_MAX - 1;
	m_pPlayer->m_lifeState = LIFESTATE_LIVING;
	m_pPlayer->m_iHealth = 100;
	Hit(5.0f, POISON);
	EXPECT_EQ(m_pPlayer->m_nPoisonDmg, INT_MAX) << "the poison taken stops at the largest int";
}

TEST_F(PlayerDamageTest, TheDeathSoundFollowsTheDamageThatKilled)
{
	InitGameRules("CSingleplayRules");
	CScopedSoundScripts scripts{"Player.FallGib", "Player.Death", "Player.Pain"};
	g_pEngineSound = &EngineSoundServer();
	for (const char *pszSound : {"Player.FallGib", "Player.Death", "Player.Pain"})
		EngineSoundServer().PrecacheSound(pszSound);
	const std::pair<int, std::string> cases[] = {{DMG_FALL, "Player.FallGib"}, {DMG_GENERIC, "Player.Death"}};
	for (const auto &[damageType, expected] : cases)
	{
		SCOPED_TRACE(expected);
		m_pPlayer->m_lifeState = LIFESTATE_LIVING;
		m_pPlayer->pl.deadflag = false;
		m_pPlayer->m_iHealth = 10;
		Hit(500.0f, damageType);
		const auto &log = EngineSoundServer().Log();
		// Searches the log from its newest entry back and passes over the pain sound, which the
		// same hit may also play. The entry found is then the death sound of this case and not of
		// the one before.
		const auto newest = std::find_if(log.rbegin(), log.rend(),
										 [](const SoundLogEntry_t &entry) { return entry.m_Sample != "Player.Pain"; });
		ASSERT_NE(newest, log.rend());
		EXPECT_EQ(newest->m_Sample, expected);
	}
	// The pointer is global, so it is taken back for the tests that run without an engine sound.
	g_pEngineSound = nullptr;
}

namespace
{
// Keeps the "player_hurt" events the rules' event manager fires.
class CHurtListener final : public IGameEventListener
{
public:
	// Copies the three numbers out during the call, so the tests never need the event itself
	// afterwards.
	void FireGameEvent(IGameEvent *pEvent) override
	{
		m_Events.push_back({pEvent->GetInt("userid"), pEvent->GetInt("health"), pEvent->GetInt("attacker")});
	}
	struct Hurt
	{
		int m_nUserID;
		int m_nHealth;
		int m_nAttacker;
	};
	std::vector<Hurt> m_Events;
};

// Connects the rules to a real event manager. The event and its three fields are defined before
// the listener is added. The definitions stay the fixture's own, so it destroys them once they
// have been read.
class PlayerHurtTest : public PlayerDamageTest
{
protected:
	void SetUp() override
	{
		PlayerDamageTest::SetUp();
		KeyValues *pDefinitions = new KeyValues("events");
		KeyValues *pHurt = pDefinitions->FindKey("player_hurt", true);
		for (const char *pszKey : {"userid", "health", "attacker"})
			pHurt->SetString(pszKey, "short");
		GameEventManager().AddDefinitions(pDefinitions, "test");
		pDefinitions->Destroy();
		GameEventManager().AddListener(&m_Listener, true);
		SetGameRulesEventManager(&GameEventManager());
	}
	void TearDown() override
	{
		// The manager outlives the test. The rules lose it first, then the listener is removed
		// before the member it points to is destroyed, and the queue is emptied so that no event
		// waits for the next test.
		SetGameRulesEventManager(nullptr);
		GameEventManager().RemoveListener(&m_Listener);
		GameEventManager().TakeClientQueue();
		PlayerDamageTest::TearDown();
	}

	CHurtListener m_Listener;
};
} // namespace

// The box measures 32 x 32 x 72 = 73728, for which each point pushes by 5, so 20 points give 100
// away from the attacker. The attacker's height of 46 is ten above the middle of the player's box,
// and the push then has no upward part.
TEST_F(PlayerHurtTest, DamageKnocksAWalkingPlayerAwayAndReportsTheHurt)
{
	m_pPlayer->SetMoveType(MOVETYPE_WALKING);
	m_pPlayer->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
	m_pAttacker->SetAbsOrigin(Vector(100, 0, 46));
	EXPECT_EQ(m_pPlayer->TakeDamage(CTakeDamageInfo(m_pAttacker, m_pAttacker, 20.0f, DMG_GENERIC)), 1);
	EXPECT_NEAR(m_pPlayer->GetAbsVelocity().x, -100.0f, 1e-3f) << "5 per point for a box of 73728";
	EXPECT_NEAR(m_pPlayer->GetAbsVelocity().z, 0.0f, 1e-3f);
	ASSERT_EQ(m_Listener.m_Events.size(), 1u);
	EXPECT_EQ(m_Listener.m_Events[0].m_nUserID, m_pPlayer->GetUserID());
	EXPECT_EQ(m_Listener.m_Events[0].m_nHealth, 80);
	EXPECT_EQ(m_Listener.m_Events[0].m_nAttacker, 0) << "not a player";

	m_pPlayer->SetAbsVelocity(Vector(0, 0, 0));
	// Puts the player straight above the attacker, so the whole push goes up. At 5 per point 500
	// damage would give 2500, and the limit leaves 250. The hit is far more than the 80 health
	// left, yet the event must report 0.
	m_pPlayer->SetAbsOrigin(Vector(100, 0, 0));
	m_pAttacker->SetAbsOrigin(Vector(100, 0, -500));
	m_pPlayer->TakeDamage(CTakeDamageInfo(m_pAttacker, m_pAttacker, 500.0f, DMG_GENERIC));
	EXPECT_NEAR(m_pPlayer->GetAbsVelocity().z, 250.0f, 1e-3f) << "the upward push is capped";
	EXPECT_EQ(m_Listener.m_Events.back().m_nHealth, 0) << "never below zero";
}

// The grenade is the inflictor and the player the attacker, so the push comes from the grenade's
// place while the blast still counts as the player's own. The ratio applies twice: 100 points
// become 10, which push by 50, and a tenth of that is 5.
TEST_F(PlayerHurtTest, TheOwnBlastPushesForATenth)
{
	m_pPlayer->SetMoveType(MOVETYPE_WALKING);
	m_pPlayer->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
	CBaseEntity *pGrenade = Box();
	pGrenade->SetAbsOrigin(Vector(100, 0, 46));
	m_pPlayer->TakeDamage(CTakeDamageInfo(pGrenade, m_pPlayer, 100.0f, DMG_BLAST));
	EXPECT_EQ(m_pPlayer->m_iHealth, 90);
	EXPECT_NEAR(m_pPlayer->GetAbsVelocity().x, -5.0f, 1e-3f) << "the push of the tenth that hit, then a tenth of that";
	EXPECT_EQ(m_Listener.m_Events.back().m_nAttacker, m_pPlayer->GetUserID());
}

// Both uses of the ratio have to fall back to a tenth, which gives the same 5 as above. A NaN that
// reached the velocity would spread to the position and everything worked out from it.
TEST_F(PlayerHurtTest, AnOwnBlastRatioThatIsNoNumberPushesAsTheDefault)
{
	CScopedConVar ratio("hellstorm_ratio", "nan");
	m_pPlayer->SetMoveType(MOVETYPE_WALKING);
	m_pPlayer->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
	CBaseEntity *pGrenade = Box();
	pGrenade->SetAbsOrigin(Vector(100, 0, 46));
	m_pPlayer->TakeDamage(CTakeDamageInfo(pGrenade, m_pPlayer, 100.0f, DMG_BLAST));
	EXPECT_NEAR(m_pPlayer->GetAbsVelocity().x, -5.0f, 1e-3f);
}
