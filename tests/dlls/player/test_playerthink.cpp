// The player's think around its movement: drowning and its recovery, timed
// damage, the water sounds, the HUD reset and the game's join and spawn
// notices, the geiger counter, the suit's sentences, train driving, the noise
// AI hears, the forced origin and the order of the steps.
#include "../entities/entitytestfixture.h"
#include "../entities/soundscriptfixture.h"
#include "playersavefixture.h"

#include "dlls/effects/ambientsoundrestart.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/rulesregistry.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "game_shared/animstate/playeranimstate.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/playerthinkbits.h"
#include "dlls/player/traincontrols.h"
#include "engine/services/enginesoundserver.h"
#include "game_shared/usermessages.h"
#include "interfaces/contents.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <string>
#include <vector>

using namespace PlayerThinkBits;

namespace
{
// A player that notes the steps of its think as they run.
class CThinkTestPlayer : public CBasePlayer
{
public:
	CLASS_ALIASES(CThinkTestPlayer, CBasePlayer);
	// Only noted, like ItemPostFrame, Jump and InitHUD: the base versions do not run. The
	// overrides that do call the base keep effects which the tests check.
	void ItemPreFrame() override { m_Steps.push_back("ItemPreFrame"); }
	void ItemPostFrame() override { m_Steps.push_back("ItemPostFrame"); }
	void UpdateClientData() override
	{
		m_Steps.push_back("UpdateClientData");
		BaseClass::UpdateClientData();
	}
	void Jump() override { m_Steps.push_back("Jump"); }
	void Duck() override
	{
		m_Steps.push_back("Duck");
		BaseClass::Duck();
	}
	void InitHUD() override { m_Steps.push_back("InitHUD"); }
	void FireAnimationEvents(CBaseAnimating *pHandler) override
	{
		// The handler has to be the player itself; any other leaves a different note and fails the
		// comparison of the steps.
		m_Steps.push_back(pHandler == this ? "FireAnimationEvents" : "FireAnimationEvents for another");
		BaseClass::FireAnimationEvents(pHandler);
	}
	std::vector<std::string> m_Steps;
};
ENTITY_FACTORY(test_think_player, CThinkTestPlayer);

// Notes the inputs it receives.
class CInputRecorder : public CBaseEntity
{
public:
	CLASS_ALIASES(CInputRecorder, CBaseEntity);
	// Answers every input with true and passes nothing on to the base class, so the order of
	// m_Inputs is the order of arrival.
	bool AcceptInput(const char *pszInputName, CBaseEntity *pActivator, CBaseEntity *, variant_t, int) override
	{
		m_Inputs.push_back(pszInputName);
		m_pLastActivator = pActivator;
		return true;
	}
	std::vector<std::string> m_Inputs;
	CBaseEntity *m_pLastActivator = nullptr;
};
ENTITY_FACTORY(test_think_recorder, CInputRecorder);

// A train the player steers by using it, or a used entity that keeps the
// player's controls while it accepts them.
class CTestTrain : public CBaseEntity, public ITrainControls
{
public:
	CLASS_ALIASES(CTestTrain, CBaseEntity);
	int ObjectCaps() override { return BaseClass::ObjectCaps() | FCAP_USE_DIRECTED; }
	bool OnControls(CBaseEntity *) override { return m_bAcceptsControls; }
	// Notes every use, then changes the speed like a throttle: a value of 1 adds 100 and -1 takes
	// 100 away. The value 2 is left out because PostThink sends it just to keep an entity in use.
	void Use(CBaseEntity *, CBaseEntity *, UseMode_t useType, float value) override
	{
		m_Uses.push_back({useType, value});
		if (useType == USEMODE_SET && value != 2.0f)
			m_flSpeed += value * 100.0f;
	}
	float MaxSpeed() const override { return 300.0f; }
	bool m_bAcceptsControls = true;
	std::vector<std::pair<int, float>> m_Uses;
};
ENTITY_FACTORY(test_think_train, CTestTrain);

// A sound source that counts the restarts it is asked for.
class CTestAmbientSound : public CBaseEntity, public IAmbientSoundSource
{
public:
	CLASS_ALIASES(CTestAmbientSound, CBaseEntity);
	void RestartSound() override { ++m_nRestarts; }
	int m_nRestarts = 0;
};
ENTITY_FACTORY(test_think_ambient, CTestAmbientSound);

// An entity a player simulates, counting its simulations.
class CPlayerSimulatedEntity : public CBaseEntity
{
public:
	CLASS_ALIASES(CPlayerSimulatedEntity, CBaseEntity);
	// Counts in place of simulating, so the number is exactly how often the player ran it.
	void PhysicsSimulate() override { ++m_nSimulations; }
	int m_nSimulations = 0;
};
ENTITY_FACTORY(test_think_simulated, CPlayerSimulatedEntity);

// A weapon that steers what the player drives when its capability says so.
class CThinkTestWeapon : public CBaseCombatWeapon
{
public:
	CLASS_ALIASES(CThinkTestWeapon, CBaseCombatWeapon);
	// Adds to the base capabilities, so a test can make the weapon steer without losing the
	// others.
	int ObjectCaps() override { return BaseClass::ObjectCaps() | m_nExtraCaps; }
	int m_nExtraCaps = 0;
};
ENTITY_FACTORY(test_think_weapon, CThinkTestWeapon);

// Lets no damage through.
class CThinkTestFilter : public CBaseEntity
{
public:
	CLASS_ALIASES(CThinkTestFilter, CBaseEntity);
	bool PassesDamageFilter(const CTakeDamageInfo &) override { return false; }
};
ENTITY_FACTORY(test_think_filter, CThinkTestFilter);

// Gives the tests one living, grounded player in slot 1 of a server for one client, at time 10.
// PreThinkAt and RunTicksFor move the clock and run the pre-think, while post-thinks are called
// directly. Results are read from the player's fields, its noted steps, the message queue and the
// sound log, the last from an index taken during setup.
class PlayerThinkTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		g_pEngineSound = &EngineSoundServer();
		for (const char *pszSound : {"Player.DrownStart", "Player.Wade", "ambient/underwater.wav", "Player.Jump"})
			EngineSoundServer().PrecacheSound(pszSound);
		// The log is shared by the whole process, so Sounds starts reading here.
		m_nSoundsBefore = EngineSoundServer().Log().size();
		// Throws away messages left from before, which Messages would otherwise return to the
		// first test that asks.
		EngineServer().Messages().TakeQueue();
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		// Messages checks that slot 1 is the one recipient, so a client has to be connected there.
		EngineServer().Clients().Connect("player1", false);
		m_pPlayer = static_cast<CThinkTestPlayer *>(CreateEntityByName("test_think_player", 1));
		// Without this the player would take no damage and the drowning tests would measure
		// nothing.
		m_pPlayer->m_takedamage = DAMAGEMODE_FULL;
		m_pPlayer->m_iMaxHealth = 100;
		m_pPlayer->SetHealth(100);
		m_pPlayer->AddFlag(FL_GROUNDED);
		// As precache and spawn leave a player.
		m_pPlayer->m_fInitHUD = true;
		m_pPlayer->m_iClientBattery = -1;
		m_pPlayer->m_flgeigerRange = 1000.0f;
		m_pPlayer->m_igeigerRangePrev = 1000;
		// The health lost with each drowning step, the 10 in the figures of the tests below.
		m_pPlayer->m_nDrownDmgRate = 10;
		m_Globals.m_flCurTime = 10.0f;
		m_Globals.m_flFrameTime = 0.015f;
	}
	void TearDown() override
	{
		// Events still queued may refer to entities of this test, so they go before the entities
		// do.
		g_InputEventQueue.Clear();
		// Deleting a null pointer does nothing, which covers the tests that never install rules.
		delete g_pGameRules;
		g_bIsGameOver = false;
		EngineServer().Messages().TakeQueue();
		EngineServer().SetMaxClients(1);
		g_pEngineSound = nullptr;
		EntityTest::TearDown();
	}

	// Runs the pre-think once at the given time.
	void PreThinkAt(float time)
	{
		m_Globals.m_flCurTime = time;
		m_pPlayer->PreThink();
	}

	// The time is worked out from the tick number and not summed up, so long runs gather no
	// rounding error.
	static float TickTime(int tick) { return static_cast<float>(tick) * 0.015f; }
	// Runs a pre-think on every tick of the next seconds.
	void RunTicksFor(int &tick, float seconds)
	{
		// Rounds to whole ticks: 6.99 seconds are 466 ticks, and 4 seconds are 267 ticks or 4.005
		// seconds. The tick is passed by reference, so the next run goes on where this one ended.
		const int end = tick + static_cast<int>(seconds / 0.015f + 0.5f);
		while (tick < end)
			PreThinkAt(TickTime(++tick));
	}

	// The user messages of that name sent since the last call, their bodies.
	std::vector<std::vector<uint8_t>> Messages(const char *pszName)
	{
		const int number = UserMessages().LookupUserMessage(pszName);
		std::vector<std::vector<uint8_t>> bodies;
		// Taking the queue empties it of messages of every name. A test that asks for one name
		// therefore loses the others sent up to then.
		for (const ServerMessage_t &message : EngineServer().Messages().TakeQueue())
		{
			// Entity messages are skipped because their target is no user message number.
			if (message.m_bEntityMessage || message.m_nTarget != number)
				continue;
			EXPECT_TRUE(message.m_bReliable);
			EXPECT_EQ(message.m_Recipients, std::vector<int>{1});
			bodies.push_back(message.m_Data);
		}
		return bodies;
	}

	// The sounds started (or stopped) since the test began, by name.
	std::vector<std::string> Sounds(bool bStopped = false) const
	{
		std::vector<std::string> names;
		const auto &log = EngineSoundServer().Log();
		for (size_t i = m_nSoundsBefore; i < log.size(); ++i)
		{
			// Starts and stops share one log, so each call gives one kind, in the order they
			// happened.
			if (log[i].m_bStop == bStopped)
				names.push_back(log[i].m_Sample);
		}
		return names;
	}

	// The ambience plays a wave of another name, as the game's script has it.
	CScopedSoundScripts m_SoundScripts{
		{"Player.DrownStart", "Player.Wade", "Player.Jump"},
		"\"Player.AmbientUnderWater\" { \"channel\" \"CHAN_STATIC\" \"wave\" \"ambient/underwater.wav\" }\n"};
	CThinkTestPlayer *m_pPlayer = nullptr;
	size_t m_nSoundsBefore = 0;
};

TEST_F(PlayerThinkTest, DrowningHurtsWhateverTheDamageFilterLetsThrough)
{
	// The filter refuses all damage, so the health can fall only if drowning goes past it.
	m_pPlayer->m_hDamageFilter = CreateEntityByName("test_think_filter");
	// Far ahead of the clock, so the player does not begin out of air. The first pre-think out of
	// the water replaces it with the current time plus seven.
	m_pPlayer->m_AirFinished = 100.0f;
	int tick = 1000;
	PreThinkAt(TickTime(tick));
	m_pPlayer->m_nWaterLevel = 3;
	RunTicksFor(tick, 6.99f);
	// The two runs cover about 11 seconds under water. After seven of air come four steps of 10,
	// which takes the health from 100 to 60.
	RunTicksFor(tick, 4.0f);
	EXPECT_EQ(m_pPlayer->GetHealth(), 100 - m_pPlayer->m_idrowndmg) << "the drowning counted is the drowning taken";
	EXPECT_EQ(m_pPlayer->GetHealth(), 60);
}

TEST_F(PlayerThinkTest, UnderWaterWithoutAirThePlayerLosesTenHealthASecondAndGetsItBackOverTime)
{
	m_pPlayer->m_AirFinished = 100.0f;
	int tick = 1000;
	// Tick 1000 is time 15, and it must pass out of the water to fill the air.
	PreThinkAt(TickTime(tick));
	EXPECT_FLOAT_EQ(m_pPlayer->m_AirFinished, TickTime(tick) + 7.0f);

	m_pPlayer->m_nWaterLevel = 3;
	RunTicksFor(tick, 6.99f);
	EXPECT_EQ(m_pPlayer->GetHealth(), 100) << "seven seconds of air";
	RunTicksFor(tick, 4.0f);
	EXPECT_EQ(m_pPlayer->GetHealth(), 60);
	EXPECT_EQ(m_pPlayer->m_idrowndmg, 40);

	m_pPlayer->m_nWaterLevel = 0;
	// Surfacing turns the drowning bit into the recovery bit within the same pre-think.
	PreThinkAt(TickTime(++tick));
	EXPECT_TRUE(m_pPlayer->m_bitsDamageType & DMG_DROWNING_RECOVERY);
	EXPECT_FALSE(m_pPlayer->m_bitsDamageType & DMG_DROWNING);
	EXPECT_EQ(m_pPlayer->GetHealth(), 70) << "the first recovery step runs at once";
	// Just short of the two seconds between recovery steps; the 0.2 seconds that follow carry it
	// over.
	RunTicksFor(tick, 1.9f);
	EXPECT_EQ(m_pPlayer->GetHealth(), 70);
	RunTicksFor(tick, 0.2f);
	EXPECT_EQ(m_pPlayer->GetHealth(), 80) << "ten more after two seconds";
	RunTicksFor(tick, 14.0f);
	EXPECT_EQ(m_pPlayer->GetHealth(), 100);
	// Matches the 40 lost by drowning: recovery gives back what was taken and no more.
	EXPECT_EQ(m_pPlayer->m_idrownrestored, 40);
	EXPECT_FALSE(m_pPlayer->m_bitsDamageType & DMG_DROWNING_RECOVERY) << "the countdown ran out";
	// The ambience appears under its wave's name, since the log holds the sample that the script
	// entry led to.
	EXPECT_EQ(Sounds(), (std::vector<std::string>{"ambient/underwater.wav", "Player.DrownStart"}));
	EXPECT_EQ(Sounds(true), std::vector<std::string>{"ambient/underwater.wav"});
}

TEST_F(PlayerThinkTest, RecoveryGoesOnUntilEverythingIsRestoredThenCountsDown)
{
	m_pPlayer->SetHealth(40);
	m_pPlayer->m_idrowndmg = 60;
	m_pPlayer->m_AirFinished = 100.0f;
	std::vector<int> health;
	// Thinking once a second makes every other think fall between two recovery steps.
	for (float time = 10.0f; time <= 20.0f; time += 1.0f)
	{
		PreThinkAt(time);
		health.push_back(m_pPlayer->GetHealth());
	}
	// Six steps of 10, at 10, 12, 14, 16, 18 and 20 seconds, give back the 60 points.
	EXPECT_EQ(health, (std::vector<int>{50, 50, 60, 60, 70, 70, 80, 80, 90, 90, 100}));
	EXPECT_EQ(m_pPlayer->m_idrownrestored, 60);
	// The recovery bit outlives the last point given back: it is still set here, six seconds after
	// the health was full, and is gone once the think at 32 has run.
	PreThinkAt(26.0f);
	EXPECT_TRUE(m_pPlayer->m_bitsDamageType & DMG_DROWNING_RECOVERY);
	PreThinkAt(28.0f);
	PreThinkAt(30.0f);
	PreThinkAt(32.0f);
	EXPECT_FALSE(m_pPlayer->m_bitsDamageType & DMG_DROWNING_RECOVERY);
}

TEST_F(PlayerThinkTest, GodModeAndNoclipKeepTheAir)
{
	m_pPlayer->m_nWaterLevel = 3;
	// The air ran out five seconds before the think, so a player without god mode would be
	// drowning.
	m_pPlayer->m_AirFinished = 5.0f;
	m_pPlayer->AddFlag(FL_GOD_MODE);
	PreThinkAt(10.0f);
	EXPECT_EQ(m_pPlayer->GetHealth(), 100);

	m_pPlayer->RemoveFlag(FL_GOD_MODE);
	m_pPlayer->SetMoveType(MOVETYPE_NOCLIP);
	PreThinkAt(11.0f);
	EXPECT_EQ(m_pPlayer->GetHealth(), 100);
	// A noclip player gets its air filled up even under water: 11 + 7 = 18.
	EXPECT_FLOAT_EQ(m_pPlayer->m_AirFinished, 18.0f);
}

TEST_F(PlayerThinkTest, TimedDamageCountsDownEachTypeAndClearsItsBit)
{
	// The second timed damage bit, whose countdown is entry 1 of m_rgbTimeBasedDamage.
	constexpr int otherType = DMG_TIMED_FIRST << 1;
	m_pPlayer->m_bitsDamageType = otherType | DMG_POISON_RECOVERY;
	m_pPlayer->m_nPoisonDmg = 15;
	m_pPlayer->SetHealth(50);
	std::vector<int> countdown;
	for (float time = 10.0f; time < 22.0f; time += 2.0f)
	{
		m_Globals.m_flCurTime = time;
		// Called directly, so no other part of the pre-think touches the health or the damage
		// bits.
		m_pPlayer->CheckTimeBasedDamage();
		countdown.push_back(m_pPlayer->m_rgbTimeBasedDamage[1]);
	}
	// The first step leaves 2 on the counter. The third reaches 0 and clears the bit, and the
	// counter stays at 0 after that.
	EXPECT_EQ(countdown, (std::vector<int>{2, 1, 0, 0, 0, 0}));
	EXPECT_FALSE(m_pPlayer->m_bitsDamageType & otherType);
	// The first step gives 10 and the second the remaining 5, so 50 becomes 65.
	EXPECT_EQ(m_pPlayer->GetHealth(), 65) << "poison recovery gives back what was taken, ten a step";
	EXPECT_EQ(m_pPlayer->m_nPoisonRestored, 15);
	EXPECT_TRUE(m_pPlayer->m_bitsDamageType & DMG_POISON_RECOVERY) << "nine steps before it ends";

	m_Globals.m_flCurTime = 21.0f;
	m_pPlayer->CheckTimeBasedDamage();
	// The six steps from 10 to 20 seconds left 4. Time 21 is only one second after the last step,
	// so the counter must not move.
	EXPECT_EQ(m_pPlayer->m_rgbTimeBasedDamage[TIMED_POISON_RECOVERY], 4) << "less than two seconds later";
}

TEST_F(PlayerThinkTest, RecoveryOfSavedCountsFarApartGivesBackTenAStep)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nBit;
		// Member pointers let one loop body check the fields of both kinds of recovery.
		int CBasePlayer::*m_pDamage;
		int CBasePlayer::*m_pRestored;
		int m_nRestored;
	};
	const Case cases[] = {
		{"poison", DMG_POISON_RECOVERY, &CBasePlayer::m_nPoisonDmg, &CBasePlayer::m_nPoisonRestored, -20},
		{"drowning", DMG_DROWNING_RECOVERY, &CBasePlayer::m_idrowndmg, &CBasePlayer::m_idrownrestored, INT_MIN},
	};
	float time = 10.0f;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		m_pPlayer->m_bitsDamageType = c.m_nBit;
		// INT_MAX minus a negative count does not fit an int, so the amount still owed has to be
		// worked out without that overflow.
		m_pPlayer->*c.m_pDamage = INT_MAX;
		m_pPlayer->*c.m_pRestored = c.m_nRestored;
		m_pPlayer->SetHealth(50);
		// Two seconds on, so that the second case gets a step of its own after the first.
		time += 2.0f;
		m_Globals.m_flCurTime = time;
		m_pPlayer->CheckTimeBasedDamage();
		EXPECT_EQ(m_pPlayer->GetHealth(), 60);
		// Even from INT_MIN exactly one step of 10 is added.
		EXPECT_EQ(m_pPlayer->*c.m_pRestored, c.m_nRestored + 10);
	}
}

TEST_F(PlayerThinkTest, DrowningAddsToASavedCountWithoutPassingTheIntLimit)
{
	// A full step of 10 would pass the limit by 7, so the count has to stop at INT_MAX.
	m_pPlayer->m_idrowndmg = INT_MAX - 3;
	m_pPlayer->m_AirFinished = 100.0f;
	int tick = 1000;
	PreThinkAt(TickTime(tick));
	m_pPlayer->m_nWaterLevel = 3;
	// Long enough for the seven seconds of air to end and the drowning to begin.
	RunTicksFor(tick, 8.5f);
	EXPECT_EQ(m_pPlayer->m_idrowndmg, INT_MAX);
}

TEST_F(PlayerThinkTest, WaterSoundsAndTheInWaterFlag)
{
	m_pPlayer->m_nWaterLevel = 1;
	m_pPlayer->m_nWaterType = CONTENTS_WATER;
	m_pPlayer->m_AirFinished = 100.0f;
	PreThinkAt(10.0f);
	// A second think at the same water level must not repeat the wade.
	PreThinkAt(10.5f);
	EXPECT_TRUE(m_pPlayer->GetFlags() & FL_WATER_CONTACT);
	EXPECT_EQ(Sounds(), std::vector<std::string>{"Player.Wade"});

	m_pPlayer->m_nWaterLevel = 3;
	PreThinkAt(11.0f);
	PreThinkAt(11.5f);
	EXPECT_TRUE(m_pPlayer->m_bPlayerUnderwater);
	m_pPlayer->m_nWaterLevel = 0;
	PreThinkAt(12.0f);
	EXPECT_FALSE(m_pPlayer->m_bPlayerUnderwater);
	EXPECT_FALSE(m_pPlayer->GetFlags() & FL_WATER_CONTACT);
	// Going from level 1 to 3 starts the ambience without another wade, and leaving the water
	// plays the wade a second time.
	EXPECT_EQ(Sounds(), (std::vector<std::string>{"Player.Wade", "ambient/underwater.wav", "Player.Wade"}));
	EXPECT_EQ(Sounds(true), std::vector<std::string>{"ambient/underwater.wav"});
}

TEST_F(PlayerThinkTest, SlimeSetsTheInWaterFlagWithoutAWade)
{
	m_pPlayer->m_nWaterLevel = 2;
	// The flag depends on standing in a liquid, but the wade is kept for water.
	m_pPlayer->m_nWaterType = CONTENTS_SLIME;
	m_pPlayer->m_AirFinished = 100.0f;
	PreThinkAt(10.0f);
	EXPECT_TRUE(m_pPlayer->GetFlags() & FL_WATER_CONTACT);
	EXPECT_TRUE(Sounds().empty());
}

TEST_F(PlayerThinkTest, ResetHUDIsSentOnceAfterSpawnAndTheGameHUDIsInitialisedOncePerConnection)
{
	CInputRecorder *pManager = static_cast<CInputRecorder *>(Create("test_think_recorder", "game_player_manager"));
	// The first update uses m_fInitHUD up, so the second sends no further reset.
	m_pPlayer->UpdateClientData();
	m_pPlayer->UpdateClientData();
	// One message whose body is a single zero byte.
	EXPECT_EQ(Messages("ResetHUD"), std::vector<std::vector<uint8_t>>{{0}});

	m_pPlayer->m_fInitHUD = true;
	m_pPlayer->UpdateClientData();
	EXPECT_EQ(Messages("ResetHUD").size(), 1u) << "again after the next spawn";
	// Setting m_fInitHUD again repeats the reset message but not InitHUD, which has a state of its
	// own.
	EXPECT_EQ(std::count(m_pPlayer->m_Steps.begin(), m_pPlayer->m_Steps.end(), "InitHUD"), 1);

	m_Globals.m_flCurTime = 11.0f;
	// The notices travel through the event queue, so they arrive only when it is serviced at a
	// later time.
	g_InputEventQueue.ServiceEvents();
	EXPECT_EQ(pManager->m_Inputs, (std::vector<std::string>{"OnPlayerSpawn", "OnPlayerSpawn"}))
		<< "no join notice outside multiplayer";
	EXPECT_EQ(pManager->m_pLastActivator, m_pPlayer);
}

TEST_F(PlayerThinkTest, MultiplayerSendsTheJoinNoticeOnceBeforeTheSpawnNotice)
{
	// The join notice needs multiplayer rules; the test before this one runs without rules and
	// gets none.
	InitGameRules("CMultiplayRules");
	ASSERT_NE(g_pGameRules, nullptr);
	CInputRecorder *pManager = static_cast<CInputRecorder *>(Create("test_think_recorder", "game_player_manager"));
	m_pPlayer->UpdateClientData();
	// A forced update resets the HUD again and sends another spawn notice, but no second join
	// notice.
	m_pPlayer->ForceClientDllUpdate();
	EXPECT_EQ(Messages("ResetHUD").size(), 2u);
	m_Globals.m_flCurTime = 11.0f;
	g_InputEventQueue.ServiceEvents();
	EXPECT_EQ(pManager->m_Inputs, (std::vector<std::string>{"OnPlayerJoin", "OnPlayerSpawn", "OnPlayerSpawn"}));
}

TEST_F(PlayerThinkTest, AForcedClientUpdateRestartsTheAmbientSounds)
{
	auto *pAmbient = static_cast<CTestAmbientSound *>(Create("test_think_ambient"));
	// Both entities are of the same C++ class, so the restart can tell them apart only by their
	// class name.
	pAmbient->SetClassname("ambient_generic");
	auto *pOther = static_cast<CTestAmbientSound *>(Create("test_think_ambient"));
	m_pPlayer->ForceClientDllUpdate();
	EXPECT_EQ(pAmbient->m_nRestarts, 1);
	EXPECT_EQ(pOther->m_nRestarts, 0) << "only \"ambient_generic\" entities";
	m_pPlayer->UpdateClientData();
	EXPECT_EQ(pAmbient->m_nRestarts, 1) << "an ordinary update leaves them be";
}

TEST_F(PlayerThinkTest, ClientDataShowsTheTitleOnceAndTracksPoisonAndTheTrain)
{
	CWorld *pWorld = static_cast<CWorld *>(Create("worldspawn"));
	DispatchSpawn(pWorld);
	// The title flag is read from the world entity, so the spawned world has to be the registered
	// one.
	ASSERT_EQ(GetWorldEntity(), pWorld);
	pWorld->SetDisplayTitle(true);
	m_pPlayer->m_iTrain = TRAINSTATE_UPDATE | TRAINSTATE_SLOW;
	m_pPlayer->m_bitsDamageType = DMG_POISON_RECOVERY;
	m_pPlayer->m_nPoisonDmg = 20;
	m_pPlayer->SetHealth(80);
	m_pPlayer->m_ArmorValue = 30;

	m_pPlayer->UpdateClientData();
	m_pPlayer->UpdateClientData();
	// The first update clears the flag on the world, so the second finds nothing to show. The
	// message has no body.
	EXPECT_EQ(Messages("GameTitle"), std::vector<std::vector<uint8_t>>{{}});
	EXPECT_FALSE(pWorld->GetDisplayTitle());
	// The update bit is dropped once the state has been passed on, and the speed class stays.
	EXPECT_EQ(m_pPlayer->m_iTrain, TRAINSTATE_SLOW);
	EXPECT_EQ(m_pPlayer->m_iClientBattery, 30);
	EXPECT_TRUE(m_pPlayer->m_Local.m_bPoisoned);

	// 20 taken and 20 given back leave no poison, so the HUD's mark goes out.
	m_pPlayer->m_nPoisonRestored = 20;
	m_pPlayer->UpdateClientData();
	EXPECT_FALSE(m_pPlayer->m_Local.m_bPoisoned);
}

TEST_F(PlayerThinkTest, GeigerSendsTheRangeAtMostEveryQuarterSecondAndOnlyWhenItChanges)
{
	m_pPlayer->m_flgeigerRange = 1000.0f;
	m_pPlayer->UpdateGeiger();
	m_pPlayer->m_flgeigerRange = 1000.0f;
	m_Globals.m_flCurTime = 10.1f;
	// Only a tenth of a second after the first message, so this call is too early whatever the
	// range.
	m_pPlayer->UpdateGeiger();
	m_Globals.m_flCurTime = 10.3f;
	// Now enough time has passed, but the reading is the same as the one last sent.
	m_pPlayer->UpdateGeiger();
	// The message carries a quarter of the range: 1000 becomes 250, which fits a byte, and 100
	// below becomes 25.
	EXPECT_EQ(Messages("Geiger"), std::vector<std::vector<uint8_t>>{{250}});

	m_pPlayer->LowerGeigerRange(2000.0f);
	EXPECT_LE(m_pPlayer->m_flgeigerRange, 1000.0f) << "a source only ever lowers the range";
	m_pPlayer->LowerGeigerRange(100.0f);
	m_Globals.m_flCurTime = 10.6f;
	m_pPlayer->UpdateGeiger();
	EXPECT_EQ(Messages("Geiger"), std::vector<std::vector<uint8_t>>{{25}});
}

TEST_F(PlayerThinkTest, TheSuitSpeaksItsQueuedSentencesOneAtATime)
{
	m_pPlayer->m_Local.m_bWearingSuit = true;
	m_pPlayer->m_rgSuitPlayList[1] = 7;
	m_pPlayer->m_rgSuitPlayList[3] = 9;
	// The search begins at slot 2, so it meets the 9 in slot 3 before it wraps round to the 7 in
	// slot 1.
	m_pPlayer->m_iSuitPlayNext = 2;
	m_pPlayer->m_flSuitUpdate = 10.0f;

	m_pPlayer->CheckSuitUpdate();
	EXPECT_EQ(m_pPlayer->m_rgSuitPlayList[3], 0);
	// Speaking a sentence puts the next look at the list 3.5 seconds later.
	EXPECT_FLOAT_EQ(m_pPlayer->m_flSuitUpdate, 13.5f);
	m_Globals.m_flCurTime = 13.0f;
	m_pPlayer->CheckSuitUpdate();
	EXPECT_EQ(m_pPlayer->m_rgSuitPlayList[1], 7) << "not before three and a half seconds";
	m_Globals.m_flCurTime = 13.5f;
	m_pPlayer->CheckSuitUpdate();
	EXPECT_EQ(m_pPlayer->m_rgSuitPlayList[1], 0) << "the search wraps round the list";
	m_Globals.m_flCurTime = 17.0f;
	m_pPlayer->CheckSuitUpdate();
	// An empty list sets the time to 0, which stops the checks until something new is queued.
	EXPECT_FLOAT_EQ(m_pPlayer->m_flSuitUpdate, 0.0f);
	// A positive entry is a sentence number and is played under that number with "!" before it.
	EXPECT_EQ(Sounds(), (std::vector<std::string>{"!9", "!7"}));
	// The reading did not change over these checks, so it was sent once.
	EXPECT_EQ(Messages("Geiger").size(), 1u) << "the suit runs the geiger counter";

	m_pPlayer->m_rgSuitPlayList[0] = 3;
	m_pPlayer->m_iSuitPlayNext = 1000;
	m_pPlayer->m_flSuitUpdate = 17.0f;
	m_pPlayer->CheckSuitUpdate();
	EXPECT_EQ(m_pPlayer->m_rgSuitPlayList[0], 0) << "a next index out of range starts from the last slot";
}

TEST_F(PlayerThinkTest, ASavedSentenceGroupIsReportedWithItsPositiveNumber)
{
	struct GroupCase
	{
		int saved;
		const char *pszReported;
	};
	const GroupCase cases[] = {
		{-1, "group 1 not spoken"},
		{-42, "group 42 not spoken"},
		{INT_MIN + 1, "group 2147483647 not spoken"},
		{INT_MIN, "group 2147483648 not spoken"},
	};
	const int developer = GetDeveloperLevel();
	// Raised for the report about the group and put back at the end, since the level is shared
	// with other tests.
	SetDeveloperLevel(1);
	m_pPlayer->m_Local.m_bWearingSuit = true;
	for (const GroupCase &test : cases)
	{
		m_pPlayer->m_rgSuitPlayList[0] = test.saved;
		m_pPlayer->m_iSuitPlayNext = 0;
		// Due right now in every round, so no waiting time gets in the way.
		m_pPlayer->m_flSuitUpdate = m_Globals.m_flCurTime;
		testsupport::CSpewCapture capture;
		m_pPlayer->CheckSuitUpdate();
		EXPECT_NE(capture.Text().find(test.pszReported), std::string::npos)
			<< "saved " << test.saved << ", spewed: " << capture.Text();
		// The slot is emptied even though nothing is spoken, so the same group is not reported
		// again.
		EXPECT_EQ(m_pPlayer->m_rgSuitPlayList[0], 0);
	}
	SetDeveloperLevel(developer);
	EXPECT_TRUE(Sounds().empty()) << "a group number is never spoken as a sentence";
}

TEST_F(PlayerThinkTest, WithoutTheSuitNothingIsSpoken)
{
	m_pPlayer->m_rgSuitPlayList[0] = 7;
	m_pPlayer->m_flSuitUpdate = 10.0f;
	m_pPlayer->CheckSuitUpdate();
	// The sentence stays queued: without the suit the list is not touched at all.
	EXPECT_EQ(m_pPlayer->m_rgSuitPlayList[0], 7);
	EXPECT_TRUE(Messages("Geiger").empty());
}

TEST_F(PlayerThinkTest, PreThinkRunsItsStepsInOrder)
{
	m_pPlayer->m_nButtons = BUTTON_JUMP | BUTTON_DUCK;
	// In the air and falling, so the pre-think has a downward speed to note. It is stored as a
	// positive number, 300 for -300.
	m_pPlayer->RemoveFlag(FL_GROUNDED);
	m_pPlayer->SetAbsVelocity(Vector(0, 0, -300));
	PreThinkAt(10.0f);
	EXPECT_EQ(m_pPlayer->m_Steps,
			  (std::vector<std::string>{"ItemPreFrame", "UpdateClientData", "InitHUD", "Jump", "Duck"}));
	EXPECT_FLOAT_EQ(m_pPlayer->m_Local.m_flFallVelocity, 300.0f);
	EXPECT_TRUE(m_pPlayer->m_Local.m_iHideHUD & 0x2) << "no rules allow the flashlight";

	m_pPlayer->m_Steps.clear();
	m_pPlayer->m_lifeState = LIFESTATE_DEAD;
	PreThinkAt(10.5f);
	// A dead player's think ends after the client data, so the jump and duck buttons still held
	// have no effect.
	EXPECT_EQ(m_pPlayer->m_Steps, (std::vector<std::string>{"ItemPreFrame", "UpdateClientData"}));

	m_pPlayer->m_Steps.clear();
	// A locked player skips both thinks, which is why the post-think is checked here too.
	m_pPlayer->m_iPlayerLocked = 1;
	PreThinkAt(11.0f);
	m_pPlayer->PostThink();
	EXPECT_TRUE(m_pPlayer->m_Steps.empty());

	// Unlocked again, so that the end of the game alone explains the empty list below.
	m_pPlayer->m_iPlayerLocked = 0;
	g_bIsGameOver = true;
	PreThinkAt(11.5f);
	EXPECT_TRUE(m_pPlayer->m_Steps.empty());
}

TEST_F(PlayerThinkTest, PostThinkSmoothsTheVelocitySetsTheBoundsAndLevelsTheAngles)
{
	// The animation state turns the body to the feet; this is about the levelling alone.
	m_pPlayer->m_pAnimState->Release();
	m_pPlayer->m_pAnimState = nullptr;
	m_pPlayer->SetAbsVelocity(Vector(100, 0, 0));
	m_pPlayer->SetLocalAngles(QAngle(30, 90, 5));
	m_pPlayer->m_Local.m_flFallVelocity = 500.0f;
	m_pPlayer->AddFlag(FL_DUCKED);
	m_pPlayer->PostThink();
	EXPECT_EQ(m_pPlayer->m_Steps, (std::vector<std::string>{"ItemPostFrame", "FireAnimationEvents"}));
	// Each think keeps nine tenths of the old value and adds a tenth of the velocity: first 0 + 10
	// = 10, then 9 + 10 = 19.
	EXPECT_FLOAT_EQ(m_pPlayer->m_vecSmoothedVelocity.x, 10.0f);
	m_pPlayer->PostThink();
	EXPECT_FLOAT_EQ(m_pPlayer->m_vecSmoothedVelocity.x, 19.0f);
	EXPECT_FLOAT_EQ(m_pPlayer->GetSmoothedVelocity().x, 19.0f) << "what others read of the player";
	// Only the pitch is levelled; yaw and roll stay as they were.
	EXPECT_EQ(m_pPlayer->GetLocalAngles(), QAngle(0, 90, 5));
	EXPECT_FLOAT_EQ(m_pPlayer->m_Local.m_flFallVelocity, 0.0f) << "landed";
	// The bounds come from the ducked flag set above, not from a key press.
	EXPECT_EQ(m_pPlayer->m_Collision.OBBMaxs(), DefaultViewVectors().m_vDuckHullMax);
	EXPECT_FLOAT_EQ(m_pPlayer->GetSimulationTime(), 10.0f);
}

TEST_F(PlayerThinkTest, PostThinkAdvancesTheLivingPlayersAnimationAndFiresItsEvents)
{
	// Without a studio model the cycle moves at ten a second, at the rate a
	// sequence reset gives.
	m_pPlayer->SetPlaybackRate(1.0f);
	// The first post-think brings the animation time up to the clock, so the next one advances by
	// 0.03 seconds only.
	m_pPlayer->PostThink();
	EXPECT_FLOAT_EQ(m_pPlayer->GetAnimTime(), 10.0f);
	m_pPlayer->SetCycle(0.25f);
	m_Globals.m_flCurTime = 10.03f;
	m_pPlayer->PostThink();
	EXPECT_FLOAT_EQ(m_pPlayer->GetAnimTime(), 10.03f);
	const float moved = m_pPlayer->GetCycle();
	// 0.25 plus 0.03 seconds at ten cycles a second gives 0.55.
	EXPECT_NEAR(moved, 0.55f, 1e-4f);
	EXPECT_EQ(std::count(m_pPlayer->m_Steps.begin(), m_pPlayer->m_Steps.end(), "FireAnimationEvents"), 2);

	// A locked or dead player's animation stands still.
	for (const bool bLocked : {true, false})
	{
		SCOPED_TRACE(bLocked ? "locked" : "dead");
		// In each round only one of the two conditions holds, so each has to stop the animation by
		// itself.
		m_pPlayer->m_iPlayerLocked = bLocked ? 1 : 0;
		m_pPlayer->m_lifeState = bLocked ? LIFESTATE_LIVING : LIFESTATE_DEAD;
		m_pPlayer->m_Steps.clear();
		m_Globals.m_flCurTime += 0.03f;
		m_pPlayer->PostThink();
		EXPECT_EQ(m_pPlayer->GetCycle(), moved);
		EXPECT_TRUE(m_pPlayer->m_Steps.empty());
	}
}

TEST_F(PlayerThinkTest, ThePlayersNoiseFollowsItsSpeedAndFadesSlowly)
{
	// The post-think writes the player's noise into this list, so it has to exist first.
	CSoundEnt::InitSoundEnt();
	m_pPlayer->SetAbsOrigin(Vector(10, 20, 30));
	m_pPlayer->SetAbsVelocity(Vector(600, 0, 0));
	m_pPlayer->m_nButtons = BUTTON_JUMP;
	m_pPlayer->PostThink();
	// The speed of 600 counts for at most 512, and the held jump button adds 100.
	EXPECT_EQ(m_pPlayer->m_iTargetVolume, 612);
	EXPECT_EQ(m_pPlayer->PlayerSoundVolume(), 612);
	const CSound *pSound = CSoundEnt::ClientSound(m_pPlayer->entindex());
	ASSERT_NE(pSound, nullptr);
	EXPECT_EQ(pSound->m_iType, SOUND_PLAYER);
	EXPECT_EQ(pSound->m_iVolume, 612);
	EXPECT_EQ(pSound->m_vecOrigin, Vector(10, 20, 30));
	EXPECT_EQ(pSound->m_hOwner.Get(), m_pPlayer);

	m_pPlayer->m_nButtons = 0;
	m_pPlayer->SetAbsVelocity(Vector(0, 0, 0));
	// A frame of one second makes the fade of 250 a second easy to read: 612, then 362, then 112,
	// and then 0 rather than below it.
	m_Globals.m_flFrameTime = 1.0f;
	m_pPlayer->PostThink();
	EXPECT_EQ(m_pPlayer->PlayerSoundVolume(), 362);
	m_pPlayer->PostThink();
	m_pPlayer->PostThink();
	EXPECT_EQ(m_pPlayer->PlayerSoundVolume(), 0);

	// The pointer taken earlier still shows the player's noise: the same entry is updated and not
	// replaced.
	EXPECT_EQ(pSound->m_iVolume, 0) << "a silent player is not among the sounds the AI hears";
	EXPECT_TRUE(CSoundEnt::ActiveSounds().empty());

	m_pPlayer->AddFlag(FL_IGNORED_BY_SIGHT);
	m_pPlayer->SetAbsVelocity(Vector(200, 0, 0));
	m_pPlayer->PostThink();
	// The speed would give 200, but a player whom sight ignores makes no noise either.
	EXPECT_EQ(m_pPlayer->m_iTargetVolume, 0);
}

TEST_F(PlayerThinkTest, AGroundedPlayersVelocityThatIsNoNumberMakesNoNoise)
{
	CSoundEnt::InitSoundEnt();
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct NoiseCase
	{
		Vector velocity;
		int buttons;
		int expected;
	};
	// Only a restored save brings such a velocity: setting one refuses it.
	const NoiseCase cases[] = {
		{Vector(nan, 0, 0), 0, 0},
		{Vector(0, nan, nan), BUTTON_JUMP, 100},
		{Vector(300, 400, 0), 0, 500},
	};
	for (const NoiseCase &c : cases)
	{
		m_pPlayer->AddFlag(FL_GROUNDED);
		// Written straight into the field, past the setter.
		m_pPlayer->m_vecAbsVelocity = c.velocity;
		m_pPlayer->m_nButtons = c.buttons;
		// Volume falls only slowly, so a louder case would otherwise be heard in the next one.
		m_pPlayer->m_iPlayerSoundVolume = 0;
		m_pPlayer->UpdatePlayerSound();
		EXPECT_EQ(m_pPlayer->m_iTargetVolume, c.expected) << c.velocity.x << " " << c.velocity.y;
		EXPECT_EQ(m_pPlayer->PlayerSoundVolume(), c.expected) << c.velocity.x << " " << c.velocity.y;
	}
}

TEST_F(PlayerThinkTest, AHardLandingInASinglePlayerGameIsHeardForAFifthOfASecond)
{
	struct Landing
	{
		const char *m_pszRules;
		float m_flFallVelocity;
		bool m_bGrounded;
		bool m_bHeard;
	};
	// The first landing is heard. The others each change one thing about it: the fall speed, the
	// ground or the rules.
	for (const Landing &landing : {Landing{"CSingleplayRules", 500.0f, true, true},
								   Landing{"CSingleplayRules", 64.0f, true, false},
								   Landing{"CSingleplayRules", 500.0f, false, false},
								   Landing{"CMultiplayRules", 500.0f, true, false}})
	{
		SCOPED_TRACE(std::string(landing.m_pszRules) + " " + std::to_string(landing.m_flFallVelocity) +
					 (landing.m_bGrounded ? " grounded" : " in the air"));
		InitGameRules(landing.m_pszRules);
		// A new list in every round, closed at its end, so no landing finds the noise of the one
		// before.
		CSoundEnt::InitSoundEnt();
		m_pPlayer->SetAbsOrigin(Vector(10, 20, 30));
		// A player at rest makes no noise of its own, so whatever is in the list comes from the
		// landing.
		m_pPlayer->SetAbsVelocity(Vector(0, 0, 0));
		if (landing.m_bGrounded)
			m_pPlayer->AddFlag(FL_GROUNDED);
		else
			m_pPlayer->RemoveFlag(FL_GROUNDED);
		m_pPlayer->m_Local.m_flFallVelocity = landing.m_flFallVelocity;
		m_pPlayer->PostThink();

		const std::vector<CSound> sounds = CSoundEnt::ActiveSounds();
		ASSERT_EQ(sounds.size(), landing.m_bHeard ? 1u : 0u);
		if (landing.m_bHeard)
		{
			EXPECT_EQ(sounds[0].m_iType, SOUND_PLAYER);
			// The volume equals the fall velocity of 500.
			EXPECT_EQ(sounds[0].m_iVolume, 500);
			EXPECT_EQ(sounds[0].m_vecOrigin, Vector(10, 20, 30));
			// The clock stands at 10, and a fifth of a second is added.
			EXPECT_FLOAT_EQ(sounds[0].m_flExpireTime, 10.2f);
		}
		// The fall velocity is cleared on the ground but kept while the player is still in the
		// air.
		EXPECT_FLOAT_EQ(m_pPlayer->m_Local.m_flFallVelocity, landing.m_bGrounded ? 0.0f : landing.m_flFallVelocity);
		CSoundEnt::ShutdownSoundEnt();
	}
}

TEST_F(PlayerThinkTest, TheForcedOriginHoldsThePlayerEveryPostThink)
{
	m_pPlayer->m_Local.m_vecPunchAngle = Vector(1, 2, 3);
	m_pPlayer->m_Local.m_vecPunchAngleVel = Vector(4, 5, 6);
	m_pPlayer->RequestOrigin(Vector(10, 20, 30));
	for (int command = 0; command < 3; ++command)
	{
		// Moved away before each post-think, to show that the request is kept and not used up the
		// first time.
		m_pPlayer->SetAbsOrigin(Vector(500, 0, 0));
		m_pPlayer->PostThink();
		EXPECT_EQ(m_pPlayer->GetAbsOrigin(), Vector(10, 20, 30));
		EXPECT_TRUE(m_pPlayer->HasOriginRequest());
	}
	const Vector &punch = m_pPlayer->m_Local.m_vecPunchAngle;
	// The punch angle is checked by its range only, whereas its velocity has to be exactly zero.
	for (float component : {punch.x, punch.y, punch.z})
		EXPECT_TRUE(component >= -25.0f && component <= 25.0f) << component;
	EXPECT_EQ(m_pPlayer->m_Local.m_vecPunchAngleVel, Vector(0, 0, 0));
}

TEST_F(PlayerThinkTest, PlayerSimulatedEntitiesRunOnlyWhileTheyAreStillPlayerSimulated)
{
	auto *pKept = static_cast<CPlayerSimulatedEntity *>(Create("test_think_simulated"));
	auto *pReleased = static_cast<CPlayerSimulatedEntity *>(Create("test_think_simulated"));
	auto *pRemoved = static_cast<CPlayerSimulatedEntity *>(Create("test_think_simulated"));
	pKept->m_bIsPlayerSimulated = true;
	pRemoved->m_bIsPlayerSimulated = true;
	// The list is filled directly, so it can hold an entity that was never marked as simulated by
	// the player.
	m_pPlayer->m_PlayerSimulatedEntities = {pKept, pReleased, pRemoved};
	// Deleting it at once leaves a handle in the list that no longer leads to an entity.
	UTIL_RemoveImmediate(pRemoved);

	m_pPlayer->PostThink();
	EXPECT_EQ(pKept->m_nSimulations, 1);
	EXPECT_EQ(pReleased->m_nSimulations, 0);
	// The pass drops both the unmarked entity and the dead handle.
	ASSERT_EQ(m_pPlayer->m_PlayerSimulatedEntities.size(), 1u);
	EXPECT_EQ(m_pPlayer->m_PlayerSimulatedEntities[0].Get(), pKept);
}

TEST_F(PlayerThinkTest, TheUsedEntityKeepsBeingUsedUntilItRefusesTheControls)
{
	auto *pUsed = static_cast<CTestTrain *>(Create("test_think_train"));
	m_pPlayer->m_hUseEntity = pUsed;
	m_pPlayer->PostThink();
	pUsed->m_bAcceptsControls = false;
	m_pPlayer->PostThink();
	m_pPlayer->PostThink();
	// One use while the controls are accepted, then a single switch-off. The third post-think
	// sends nothing because the handle has been cleared.
	EXPECT_EQ(pUsed->m_Uses, (std::vector<std::pair<int, float>>{{USEMODE_SET, 2.0f}, {USEMODE_SWITCH_OFF, 0.0f}}));
	EXPECT_EQ(m_pPlayer->m_hUseEntity.Get(), nullptr);
}

TEST_F(PlayerThinkTest, DrivingATrainOnTheGround)
{
	auto *pTrain = static_cast<CTestTrain *>(Create("test_think_train"));
	// Driving works on the entity the player stands on, so the train has to be its ground.
	m_pPlayer->SetGroundEntity(pTrain);
	m_pPlayer->m_afPhysicsFlags = PHYSFLAG_DRIVING_TRAIN;
	m_pPlayer->SetAbsVelocity(Vector(50, 0, 0));

	m_pPlayer->m_afButtonPressed = BUTTON_FORWARD;
	PreThinkAt(10.0f);
	EXPECT_TRUE(m_pPlayer->GetFlags() & FL_ON_TRAIN);
	// The player's own speed is taken away while it drives, so it does not walk off the train.
	EXPECT_EQ(m_pPlayer->GetAbsVelocity(), Vector(0, 0, 0));
	// One press raises the train's speed from 0 to 100, which is medium for a top speed of 300.
	EXPECT_EQ(m_pPlayer->m_iTrain, TRAINSTATE_UPDATE | TRAINSTATE_MEDIUM);
	m_pPlayer->m_afButtonPressed = BUTTON_BACK;
	PreThinkAt(10.5f);
	// Set again before the second pre-think, so that it counts as another press. The speed goes
	// from 100 to 0 and then to -100, which reads as backwards.
	m_pPlayer->m_afButtonPressed = BUTTON_BACK;
	PreThinkAt(11.0f);
	EXPECT_EQ(m_pPlayer->m_iTrain, TRAINSTATE_UPDATE | TRAINSTATE_BACKWARDS);
	EXPECT_EQ(pTrain->m_Uses, (std::vector<std::pair<int, float>>{{USEMODE_SET, 1.0f}, {USEMODE_SET, -1.0f}, {USEMODE_SET, -1.0f}}));

	m_pPlayer->m_afButtonPressed = 0;
	// Held and not pressed: letting go looks at the buttons that are down.
	m_pPlayer->m_nButtons = BUTTON_MOVELEFT;
	PreThinkAt(11.5f);
	EXPECT_FALSE(m_pPlayer->m_afPhysicsFlags & PHYSFLAG_DRIVING_TRAIN);
	EXPECT_EQ(m_pPlayer->m_iTrain, TRAINSTATE_UPDATE) << "strafing lets go of the train";
	m_pPlayer->m_nButtons = 0;
	PreThinkAt(12.0f);
	EXPECT_FALSE(m_pPlayer->GetFlags() & FL_ON_TRAIN);
}

TEST_F(PlayerThinkTest, WithoutATrainBelowThePlayerStopsDriving)
{
	// The player is marked as driving but has no ground entity, so the pre-think has no train to
	// steer.
	m_pPlayer->m_afPhysicsFlags = PHYSFLAG_DRIVING_TRAIN;
	m_pPlayer->m_iTrain = TRAINSTATE_ACTIVE | TRAINSTATE_FAST;
	PreThinkAt(10.0f);
	EXPECT_FALSE(m_pPlayer->m_afPhysicsFlags & PHYSFLAG_DRIVING_TRAIN);
	// The active bit and the speed class are gone; the update bit alone remains, so the client
	// hears of the change.
	EXPECT_EQ(m_pPlayer->m_iTrain, TRAINSTATE_UPDATE);
}

TEST_F(PlayerThinkTest, InAVehicleTheGeigerReadsFourTimesHigher)
{
	CBaseEntity *pVehicle = Create("test_think_recorder");
	m_pPlayer->m_hVehicle = pVehicle;
	// 256 reads 64, which four times over would not fit the message's byte.
	for (float range : {1000.0f, 60.0f, 256.0f})
	{
		m_pPlayer->m_flgeigerRange = range;
		// A full second between readings, so the quarter-second limit holds none of them back.
		m_Globals.m_flCurTime += 1.0f;
		m_pPlayer->UpdateGeiger();
	}
	// 1000 gives 250 and four times that is 1000, held at 255. 60 gives 15 and so 60 again. 256
	// gives 64 and so 256, one above what a byte holds, and is held at 255 too.
	EXPECT_EQ(Messages("Geiger"), (std::vector<std::vector<uint8_t>>{{255}, {60}, {255}}));
}

TEST_F(PlayerThinkTest, ADrawnWeaponLetsGoOfTheUsedEntityAndAPutAwayOneDoesNot)
{
	auto *pWeapon = static_cast<CThinkTestWeapon *>(Create("test_think_weapon"));
	m_pPlayer->SetActiveWeapon(pWeapon);
	auto *pUsed = static_cast<CTestTrain *>(Create("test_think_train"));
	m_pPlayer->m_hUseEntity = pUsed;
	// A holstered weapon does not compete for the controls, so the first post-think keeps the
	// entity in use.
	pWeapon->m_Activity = ACT_VM_HOLSTER;
	m_pPlayer->PostThink();
	// Once the weapon is out, the next post-think switches the entity off and lets it go.
	pWeapon->m_Activity = ACT_VM_IDLE;
	m_pPlayer->PostThink();
	EXPECT_EQ(pUsed->m_Uses, (std::vector<std::pair<int, float>>{{USEMODE_SET, 2.0f}, {USEMODE_SWITCH_OFF, 0.0f}}));
}

TEST_F(PlayerThinkTest, AWeaponThatSteersSetsTheTrainStateFromTheButtons)
{
	auto *pWeapon = static_cast<CThinkTestWeapon *>(Create("test_think_weapon"));
	// With this capability the weapon itself steers, so the player needs no train beneath it.
	pWeapon->m_nExtraCaps = FCAP_USE_DIRECTED;
	m_pPlayer->SetActiveWeapon(pWeapon);
	m_pPlayer->m_afPhysicsFlags = PHYSFLAG_DRIVING_TRAIN;
	const std::pair<int, int> cases[] = {
		{BUTTON_FORWARD, TRAINSTATE_FAST}, {BUTTON_BACK, TRAINSTATE_BACKWARDS}, {0, TRAINSTATE_NEUTRAL}};
	for (const auto &[buttons, state] : cases)
	{
		// The held buttons alone choose the state: forward is fast, back is backwards, and neither
		// is neutral.
		m_pPlayer->m_nButtons = buttons;
		m_pPlayer->UpdateTrainControl();
		EXPECT_EQ(m_pPlayer->m_iTrain, TRAINSTATE_UPDATE | state) << buttons;
	}
	EXPECT_TRUE(m_pPlayer->m_afPhysicsFlags & PHYSFLAG_DRIVING_TRAIN);
}

using PlayerThinkSaveTest = PlayerSaveTest;

TEST_F(PlayerThinkSaveTest, TheThinksSavedStateComesBack)
{
	// The ordinary player class is saved here, not the test class that notes its steps.
	CBasePlayer *pPlayer = ToBasePlayer(CreateEntityByName("player", 1));
	ASSERT_NE(pPlayer, nullptr);
	// The values differ from what a new player would hold, so a field missing from the save shows
	// up after loading.
	pPlayer->m_AirFinished = 12.5f;
	pPlayer->m_PainFinished = 11.0f;
	pPlayer->m_nDrownDmgRate = 7;
	pPlayer->m_idrowndmg = 40;
	pPlayer->m_idrownrestored = 10;
	pPlayer->m_nPoisonDmg = 25;
	pPlayer->m_nPoisonRestored = 5;
	pPlayer->m_bitsDamageType = DMG_DROWNING_RECOVERY;
	pPlayer->m_rgbTimeBasedDamage[TIMED_DROWNING_RECOVERY] = 3;
	pPlayer->m_tbdPrev = 9.0f;
	pPlayer->m_bPlayerUnderwater = true;
	pPlayer->m_iTrain = TRAINSTATE_ACTIVE | TRAINSTATE_SLOW;
	pPlayer->m_flSuitUpdate = 14.0f;
	pPlayer->m_rgSuitPlayList[2] = 6;
	pPlayer->m_iSuitPlayNext = 2;
	pPlayer->m_vecSmoothedVelocity = Vector(1, 2, 3);
	pPlayer->m_iTargetVolume = 300;
	pPlayer->m_iPlayerLocked = 1;

	testsupport::CSpewCapture capture;
	// The entities are cleared in between, so pPlayer must not be used after this call. The loaded
	// player is looked up again by its slot.
	SaveClearAndLoad();

	CBasePlayer *pLoaded = ToBasePlayer(EntityFromEdictIndex(1));
	ASSERT_NE(pLoaded, nullptr);
	EXPECT_FLOAT_EQ(pLoaded->m_AirFinished, 12.5f);
	EXPECT_FLOAT_EQ(pLoaded->m_PainFinished, 11.0f);
	EXPECT_EQ(pLoaded->m_nDrownDmgRate, 7);
	EXPECT_EQ(pLoaded->m_idrowndmg, 40);
	EXPECT_EQ(pLoaded->m_idrownrestored, 10);
	EXPECT_EQ(pLoaded->m_nPoisonDmg, 25);
	EXPECT_EQ(pLoaded->m_nPoisonRestored, 5);
	EXPECT_EQ(pLoaded->m_bitsDamageType, DMG_DROWNING_RECOVERY);
	EXPECT_EQ(pLoaded->m_rgbTimeBasedDamage[TIMED_DROWNING_RECOVERY], 3);
	EXPECT_FLOAT_EQ(pLoaded->m_tbdPrev, 9.0f);
	EXPECT_TRUE(pLoaded->m_bPlayerUnderwater);
	EXPECT_EQ(pLoaded->m_iTrain, TRAINSTATE_ACTIVE | TRAINSTATE_SLOW);
	EXPECT_FLOAT_EQ(pLoaded->m_flSuitUpdate, 14.0f);
	EXPECT_EQ(pLoaded->m_rgSuitPlayList[2], 6);
	EXPECT_EQ(pLoaded->m_iSuitPlayNext, 2);
	EXPECT_EQ(pLoaded->m_vecSmoothedVelocity, Vector(1, 2, 3));
	EXPECT_EQ(pLoaded->m_iTargetVolume, 300);
	EXPECT_EQ(pLoaded->m_iPlayerLocked, 1);
}
} // namespace
