// Engine sounds of a vehicle: the "vehicle_sounds" block read into gears,
// states and crash sounds, the state machine's changes before and after a
// state's minimum time, cross-fades that keep a shared loop, crash detection
// while slowing and the sound speed.
#include "dlls/physics/vehicles/vehiclesoundfixture.h"

#include "dlls/entities/scopedsavedata.h"
#include "dlls/physics/vehicles/vehiclesoundsparser.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"

#include <gtest/gtest.h>

// Drives a server vehicle's engine sounds from a small script and checks the state chosen, the
// loops held by the sound patches and the entries logged by the sound host. Most tests load the
// script first, then either force state, gear and last speed and ask NextSoundState for its
// answer, or let SwitchSoundState and SoundUpdate make real changes. Time stands still at the
// fixture's clock, so the age of a state is set through its start time. The sound host's log is
// shared by the whole test, so tests note its length before acting and look only at what follows.
ENTITY_FACTORY(test_sound_vehicle, CSoundTestVehicle);

namespace
{
// Three gears, six states, two crash sounds and one vehicle sound. SS_GEAR_1 and SS_GEAR_1_RESUME
// name the same entry on purpose, as the shared-loop test needs it. The second crash sound puts
// its "sound" key last, so a parser that relies on key order inside a block fails. Changing a
// speed, factor or minimum here also changes the numbers worked out in the tables below.
constexpr const char *s_pszCarSounds = "\"vehicle\" { \"wheelsperaxle\" \"2\" }\n"
									   "\"vehicle_sounds\"\n"
									   "{\n"
									   "  \"gear\" { \"max_speed\" \"0.3\" \"speed_approach_factor\" \"1.0\" }\n"
									   "  \"gear\" { \"max_speed\" \"0.6\" \"speed_approach_factor\" \"0.5\" }\n"
									   "  \"gear\" { \"max_speed\" \"1.0\" \"speed_approach_factor\" \"0.25\" }\n"
									   "  \"state\" { \"name\" \"SS_START_IDLE\" \"sound\" \"Car.Start\" }\n"
									   "  \"state\" { \"name\" \"SS_SHUTDOWN\" \"sound\" \"Car.Stop\" }\n"
									   "  \"state\" { \"name\" \"SS_IDLE\" \"sound\" \"Car.Idle\" \"min_time\" \"1.0\" }\n"
									   "  \"state\" { \"name\" \"SS_GEAR_1\" \"sound\" \"Car.Gear1\" \"min_time\" \"1.0\" }\n"
									   "  \"state\" { \"name\" \"SS_GEAR_1_RESUME\" \"sound\" \"Car.Gear1\" }\n"
									   "  \"state\" { \"name\" \"SS_GEAR_2\" \"sound\" \"Car.Gear2\" \"min_time\" \"1.0\" }\n"
									   "  \"crashsound\" { \"sound\" \"Car.CrashLow\" \"min_speed\" \"100\" "
									   "\"min_speed_change\" \"50\" \"gear_limit\" \"1\" }\n"
									   "  \"crashsound\" { \"min_speed\" \"300\" \"min_speed_change\" \"200\" "
									   "\"sound\" \"Car.CrashHigh\" }\n"
									   "  \"skid_lowfriction\" \"Car.Skid\"\n"
									   "}\n";

// Builds one update step. The 0.1 second frame time is what the gear approach factors are
// multiplied by; engineOff, worldSpeed and speedFraction keep their defaults unless a test sets
// them afterwards.
VehicleSoundUpdate SoundParams(bool throttle, bool reverse = false, bool turbo = false, bool water = false)
{
	VehicleSoundUpdate params;
	params.frameTime = 0.1f;
	params.throttleDown = throttle;
	params.reverse = reverse;
	params.turbo = turbo;
	params.inWater = water;
	return params;
}
} // namespace

TEST_F(VehicleSoundTest, TheScriptGivesGearsStatesCrashSoundsAndVehicleSounds)
{
	Sounds().InitializeFromText(s_pszCarSounds, "car.txt");
	const vehiclesounds_t &sounds = Sounds().VehicleSounds();
	// The count is asserted, not just expected, because the loop below indexes three gears and
	// would read past the end of a shorter list.
	ASSERT_EQ(sounds.pGears.size(), 3u);
	// Each gear starts where the one before ends.
	const float expected[3][3] = {{0.0f, 0.3f, 1.0f}, {0.3f, 0.6f, 0.5f}, {0.6f, 1.0f, 0.25f}};
	for (size_t i = 0; i < 3; ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_FLOAT_EQ(sounds.pGears[i].flMinSpeed, expected[i][0]);
		EXPECT_FLOAT_EQ(sounds.pGears[i].flMaxSpeed, expected[i][1]);
		EXPECT_FLOAT_EQ(sounds.pGears[i].flSpeedApproachFactor, expected[i][2]);
	}
	ASSERT_EQ(sounds.crashSounds.size(), 2u);
	EXPECT_STREQ(STRING(sounds.crashSounds[0].iszCrashSound), "Car.CrashLow");
	EXPECT_EQ(sounds.crashSounds[0].gearLimit, 1);
	EXPECT_FLOAT_EQ(sounds.crashSounds[1].flMinDeltaSpeed, 200.0f);
	EXPECT_STREQ(STRING(sounds.crashSounds[1].iszCrashSound), "Car.CrashHigh");
	EXPECT_STREQ(STRING(sounds.iszStateSounds[SS_IDLE]), "Car.Idle");
	EXPECT_FLOAT_EQ(sounds.minStateTime[SS_GEAR_2], 1.0f);
	EXPECT_STREQ(STRING(sounds.iszSound[VS_SKID_LOW_FRICTION]), "Car.Skid");
	// A kind the script doesn't mention must stay without text.
	EXPECT_FALSE(HasText(sounds.iszSound[VS_ENGINE2_START]));
}

TEST_F(VehicleSoundTest, ARecordOpenerEndsTheRecordBeforeIt)
{
	// The crash sound's "sound" right after a state block is the crash sound's,
	// and a name that matches no state takes no keys.
	vehiclesounds_t sounds;
	CVehicleSoundsParser parser;
	parser.SetDefaults(&sounds);
	// The parser is fed directly here, one pair at a time. A block opener arrives as its key with
	// an empty value, and no pair marks the end of a block, so only the next opener can close it.
	// "MAX_SPEED" in capitals checks that keys match whatever their case, and "misc3" must reach
	// the vehicle sounds although a gear was the last block opened.
	const char *keys[][2] = {{"state", ""},		   {"name", "SS_IDLE"},		  {"sound", "Car.Idle"},
							 {"crashsound", ""},   {"sound", "Car.CrashLow"}, {"state", ""},
							 {"name", "SS_NOPE"},  {"sound", "Car.Gear1"},	  {"gear", ""},
							 {"MAX_SPEED", "0.5"}, {"misc3", "Car.Skid"}};
	for (const auto &key : keys)
		parser.ParseKeyValue(&sounds, key[0], key[1]);
	EXPECT_STREQ(STRING(sounds.iszStateSounds[SS_IDLE]), "Car.Idle");
	ASSERT_EQ(sounds.crashSounds.size(), 1u);
	EXPECT_STREQ(STRING(sounds.crashSounds[0].iszCrashSound), "Car.CrashLow");
	// All states are searched, since a sound given under the unknown name could have landed in a
	// wrong slot instead of being dropped.
	for (int state = 0; state < SS_NUM_STATES; ++state)
		EXPECT_NE(std::string(STRING(sounds.iszStateSounds[state])), "Car.Gear1") << SoundStateToName(state);
	ASSERT_EQ(sounds.pGears.size(), 1u);
	EXPECT_FLOAT_EQ(sounds.pGears[0].flMaxSpeed, 0.5f);
	EXPECT_STREQ(STRING(sounds.iszSound[VS_MISC3]), "Car.Skid");

	// After two crash sounds, a state block's keys are the state's.
	vehiclesounds_t more;
	// The same parser fills a second set of sounds, so it has to work again after a first run that
	// ended with a gear as its last block.
	parser.SetDefaults(&more);
	const char *moreKeys[][2] = {{"crashsound", ""}, {"sound", "Car.CrashLow"}, {"crashsound", ""},
								 {"sound", "Car.CrashHigh"}, {"state", ""}, {"name", "SS_IDLE"},
								 {"sound", "Car.Idle"}, {"min_speed", "300"}};
	for (const auto &key : moreKeys)
		parser.ParseKeyValue(&more, key[0], key[1]);
	ASSERT_EQ(more.crashSounds.size(), 2u);
	EXPECT_STREQ(STRING(more.crashSounds[1].iszCrashSound), "Car.CrashHigh");
	// The "min_speed" of 300 comes after the state opener. Had the last crash sound still been
	// open, it would hold 300 here instead of its default of 0.
	EXPECT_FLOAT_EQ(more.crashSounds[1].flMinSpeed, 0.0f) << "a state has no minimum speed";
	EXPECT_STREQ(STRING(more.iszStateSounds[SS_IDLE]), "Car.Idle");
}

TEST_F(VehicleSoundTest, StateNamesClampTheirNumber)
{
	// A number below the range gives the first name and one above it the last: -4 becomes SS_NONE
	// and 57 becomes SS_REVERSE.
	EXPECT_STREQ(SoundStateToName(-4), "SS_NONE");
	EXPECT_STREQ(SoundStateToName(SS_GEAR_2_RESUME), "SS_GEAR_2_RESUME");
	EXPECT_STREQ(SoundStateToName(57), "SS_REVERSE");
	// The lookup by name ignores case and doesn't clamp: an unknown name answers -1, which a
	// caller must test before using it as an index.
	EXPECT_EQ(SoundStateFromName("ss_turbo"), SS_TURBO);
	EXPECT_EQ(SoundStateFromName("SS_GEAR_5"), -1);
}

TEST_F(VehicleSoundTest, StatesLeaveBeforeTheirMinimumTimeOnlyByTheListedWays)
{
	Sounds().InitializeFromText(s_pszCarSounds, "car.txt");
	// The script sets a minimum time for only three states. The const is cast away to give every
	// state 1 second, so that each row has a real difference between early and held; the object
	// itself is a plain member of the vehicle and may be written.
	vehiclesounds_t &sounds = const_cast<vehiclesounds_t &>(Sounds().VehicleSounds());
	for (float &minTime : sounds.minStateTime)
		minTime = 1.0f;
	// One question to the state machine: the state and gear it is in, the input, and the answer
	// expected when the state has just begun (early) and when its minimum time is over (held).
	struct Row
	{
		int state;
		int gear;
		VehicleSoundUpdate params;
		int early;
		int held;
	};
	// Rows with two equal answers are changes that ignore the minimum time, such as entering
	// water. The others must wait: SS_IDLE with throttle stays SS_IDLE at first and becomes
	// SS_GEAR_0 once held. Similar changes can differ: SS_GEAR_1 moves to gear 2 at once, but
	// SS_GEAR_2 moves to gear 3 only when held. Dropping from SS_GEAR_4 to gear 2 gives the resume
	// state at once, while SS_GEAR_3_RESUME waits and then enters SS_GEAR_1.
	const Row rows[] = {
		{SS_IDLE, 0, SoundParams(true), SS_IDLE, SS_GEAR_0},
		{SS_IDLE, 0, SoundParams(true, true), SS_IDLE, SS_REVERSE},
		{SS_IDLE, 0, SoundParams(true, false, true), SS_IDLE, SS_TURBO},
		{SS_IDLE, 0, SoundParams(false, false, false, true), SS_SHUTDOWN_WATER, SS_SHUTDOWN_WATER},
		{SS_START_IDLE, 0, SoundParams(false), SS_IDLE, SS_IDLE},
		{SS_NONE, 0, SoundParams(false), SS_START_IDLE, SS_START_IDLE},
		{SS_NONE, 0, SoundParams(false, false, false, true), SS_START_WATER, SS_START_WATER},
		{SS_START_WATER, 0, SoundParams(false), SS_START_IDLE, SS_START_IDLE},
		{SS_GEAR_0, 0, SoundParams(false), SS_GEAR_0, SS_IDLE},
		{SS_GEAR_0, 0, SoundParams(true, true), SS_IDLE, SS_IDLE},
		{SS_GEAR_0_RESUME, 1, SoundParams(true), SS_GEAR_1, SS_GEAR_1},
		{SS_GEAR_1, 2, SoundParams(true), SS_GEAR_2, SS_GEAR_2},
		{SS_GEAR_1_RESUME, 0, SoundParams(true, true), SS_REVERSE, SS_REVERSE},
		{SS_GEAR_1, 1, SoundParams(false), SS_GEAR_1, SS_SLOWDOWN},
		{SS_GEAR_2, 3, SoundParams(true), SS_GEAR_2, SS_GEAR_3},
		{SS_GEAR_2, 2, SoundParams(false), SS_GEAR_2, SS_SLOWDOWN},
		{SS_GEAR_3_RESUME, 1, SoundParams(true), SS_GEAR_3_RESUME, SS_GEAR_1},
		{SS_GEAR_4, 2, SoundParams(true), SS_GEAR_2_RESUME, SS_GEAR_2_RESUME},
		{SS_GEAR_4_RESUME, 4, SoundParams(false), SS_GEAR_4_RESUME, SS_SLOWDOWN},
		{SS_SLOWDOWN, 2, SoundParams(true), SS_GEAR_2_RESUME, SS_GEAR_2_RESUME},
		{SS_SLOWDOWN_HIGHSPEED, 0, SoundParams(false), SS_IDLE, SS_IDLE},
		{SS_SLOWDOWN, 1, SoundParams(false), SS_SLOWDOWN, SS_SLOWDOWN},
		{SS_TURBO, 1, SoundParams(true), SS_TURBO, SS_GEAR_1_RESUME},
		{SS_TURBO, 1, SoundParams(true, false, false, true), SS_SHUTDOWN_WATER, SS_SHUTDOWN_WATER},
		{SS_REVERSE, 0, SoundParams(true), SS_REVERSE, SS_SLOWDOWN},
		{SS_GEAR_2, 2, SoundParams(true, false, true), SS_TURBO, SS_TURBO},
		{SS_GEAR_3, 3, SoundParams(true, false, false, true), SS_SHUTDOWN_WATER, SS_SHUTDOWN_WATER},
	};
	for (const Row &row : rows)
	{
		SCOPED_TRACE(std::string(SoundStateToName(row.state)) + " gear " + std::to_string(row.gear));
		for (bool held : {false, true})
		{
			// With the clock at 10, a held state began at 8, so it is 2 seconds old and past the 1
			// second minimum; an early one is 0 seconds old.
			Sounds().ForceSoundState(row.state, held ? CurrentTime() - 2.0f : CurrentTime());
			Sounds().ForceSoundGear(row.gear);
			// NextSoundState also compares speeds to find crashes and stores the new one, so the
			// last speed is reset to keep one question from affecting the next.
			Sounds().ForceLastSpeed(0.0f);
			EXPECT_STREQ(SoundStateToName(Sounds().NextSoundState(row.params)),
						 SoundStateToName(held ? row.held : row.early))
				<< (held ? "held" : "early");
		}
	}
}

TEST_F(VehicleSoundTest, AnEngineSwitchedOffShutsDownUnlessAlreadyOff)
{
	// The throttle is down as well, to show that the engine being off outranks it. The states also
	// start right now, so the shutdown doesn't wait for a minimum time.
	VehicleSoundUpdate off = SoundParams(true);
	off.engineOff = true;
	const int rows[][2] = {{SS_GEAR_2, SS_SHUTDOWN},
						   {SS_IDLE, SS_SHUTDOWN},
						   {SS_NONE, SS_NONE},
						   {SS_SHUTDOWN, SS_SHUTDOWN},
						   {SS_SHUTDOWN_WATER, SS_SHUTDOWN_WATER}};
	for (const auto &row : rows)
	{
		Sounds().ForceSoundState(row[0], CurrentTime());
		EXPECT_EQ(Sounds().NextSoundState(off), row[1]) << SoundStateToName(row[0]);
	}
}

TEST_F(VehicleSoundTest, TwoStatesWithTheSameLoopNeitherRestartNorCrossFadeIt)
{
	Sounds().InitializeFromText(s_pszCarSounds, "car.txt");
	Sounds().SwitchSoundState(SS_GEAR_1);
	CSoundPatch *pGear1 = Sounds().StateSound();
	ASSERT_NE(pGear1, nullptr);
	EXPECT_EQ(PatchName(pGear1), "car/gear1.wav");

	Sounds().SwitchSoundState(SS_GEAR_1_RESUME);
	// Comparing the patch pointers shows that the loop was kept: a restarted one would be a new
	// patch with the same wave name, and a cross-fade would have filled the fade slot.
	EXPECT_EQ(Sounds().StateSound(), pGear1);
	EXPECT_EQ(Sounds().StateSoundFade(), nullptr);

	// Another loop cross-fades: the old one fades while the new one plays.
	Sounds().SwitchSoundState(SS_GEAR_2);
	EXPECT_EQ(Sounds().StateSoundFade(), pGear1);
	EXPECT_EQ(PatchName(Sounds().StateSound()), "car/gear2.wav");
}

TEST_F(VehicleSoundTest, StartingPlaysTheStartSoundThenIdles)
{
	Sounds().InitializeFromText(s_pszCarSounds, "car.txt");
	Sounds().SoundStart();
	EXPECT_EQ(Sounds().SoundState(), SS_START_IDLE);
	EXPECT_EQ(PatchName(Sounds().StateSound()), "car/start.wav");
	// One update without throttle is enough to leave SS_START_IDLE, even though no time has passed
	// since it began.
	Sounds().SoundUpdate(SoundParams(false));
	EXPECT_EQ(Sounds().SoundState(), SS_IDLE);
	EXPECT_EQ(PatchName(Sounds().StateSound()), "car/idle.wav");
}

TEST_F(VehicleSoundTest, EnteringIdleSetsTheLastSpeedToMinusOne)
{
	Sounds().ForceLastSpeed(250.0f);
	Sounds().SwitchSoundState(SS_IDLE);
	// With -1 as the last speed, the first speed measured after idling can't look like a hard
	// slowing; the last row of the crash test below covers that step.
	EXPECT_FLOAT_EQ(Sounds().LastSpeed(), -1.0f);
}

TEST_F(VehicleSoundTest, ACrashIsHeardOnlyWhileSlowingAndGearLimitsOnlyInTheFirstPass)
{
	Sounds().InitializeFromText(s_pszCarSounds, "car.txt");
	struct Row
	{
		int gear;
		float lastSpeed;
		float speed;
		const char *pszSound; // null: no crash
	};
	// Speeds are compared by size, and the minimum applies to the speed before the slowing. From
	// 150 to 50 the change is 100: Car.CrashHigh needs 300 before it, so Car.CrashLow (100, change
	// 50) plays, although the new speed is only 50. From 400 to 100 both sounds qualify, and the
	// gear decides which one is heard. From 400 to 380 the change of 20 is below both limits.
	const Row rows[] = {
		{1, 400.0f, 100.0f, "Car.CrashLow"},  // the first pass honours the limit of gear 1
		{2, 400.0f, 100.0f, "Car.CrashHigh"}, // over the limit: the second pass from the last entry
		{2, 150.0f, 50.0f, "Car.CrashLow"},	  // the second pass ignores gear limits
		{2, -400.0f, -100.0f, "Car.CrashHigh"},
		{2, 400.0f, 380.0f, nullptr}, // too small a change
		{2, 100.0f, 400.0f, nullptr}, // speeding up
		{2, -1.0f, 0.0f, nullptr},	  // just after idle
	};
	for (const Row &row : rows)
	{
		SCOPED_TRACE(std::to_string(row.lastSpeed) + " -> " + std::to_string(row.speed));
		// The state begins now, inside its 1 second minimum, so the SS_IDLE expected after a crash
		// shows that a crash doesn't wait.
		Sounds().ForceSoundState(SS_GEAR_2, CurrentTime());
		Sounds().ForceSoundGear(row.gear);
		Sounds().ForceLastSpeed(row.lastSpeed);
		VehicleSoundUpdate params = SoundParams(true);
		params.worldSpeed = row.speed;
		const size_t mark = Mark();
		const int next = Sounds().NextSoundState(params);
		// The new speed is stored whether or not there was a crash, so the next step compares with
		// it.
		EXPECT_FLOAT_EQ(Sounds().LastSpeed(), row.speed);
		if (row.pszSound)
		{
			EXPECT_EQ(next, SS_IDLE);
			// The whole list is compared, so a crash that played both sounds would fail as well.
			EXPECT_EQ(EntriesSince(mark), std::vector<std::string>{row.pszSound});
		}
		else
		{
			EXPECT_EQ(next, SS_GEAR_2);
			EXPECT_TRUE(EntriesSince(mark).empty());
		}
	}
}

TEST_F(VehicleSoundTest, TheSoundSpeedFollowsTheGearsApproachOrTheRealSpeedWithoutGears)
{
	// No gears: the sound speed is the real speed fraction.
	VehicleSoundUpdate params = SoundParams(false);
	params.speedFraction = 0.7f;
	Sounds().SoundUpdate(params);
	EXPECT_FLOAT_EQ(Sounds().SpeedPercentage(), 0.7f);

	// A second vehicle is used because the first has already reached a sound speed of 0.7; the
	// table needs one that starts from 0 in gear 0.
	CSoundTestVehicle *pGeared = static_cast<CSoundTestVehicle *>(Create("test_sound_vehicle"));
	pGeared->m_Sounds.InitializeFromText(s_pszCarSounds, "car.txt");
	struct Row
	{
		bool throttle;
		float fraction;
		float expected;
		int gear;
	};
	// Gear 0 approaches at 1.0 per second, gear 1 at 0.5; 0.1 s a step; a
	// falling speed is followed at once.
	const Row rows[] = {{false, 0.8f, 0.0f, 0}, {true, 0.8f, 0.1f, 0}, {true, 0.8f, 0.2f, 0}, {true, 0.8f, 0.3f, 0},
						{true, 0.8f, 0.4f, 1},	{true, 0.8f, 0.45f, 1}, {true, 0.1f, 0.1f, 0},	{true, 1.7f, 0.2f, 0}};
	// The rows are steps of one run, so each starts from the speed the one before left. Without
	// throttle the speed stays 0. In gear 0 it rises by 1.0 * 0.1 a step to 0.3, then 0.4 passes
	// that gear's end and selects gear 1, whose next step is 0.5 * 0.1, giving 0.45. A drop to 0.1
	// is taken in one step and returns to gear 0, and a fraction of 1.7 still raises it only to
	// 0.2.
	for (const Row &row : rows)
	{
		VehicleSoundUpdate step = SoundParams(row.throttle);
		step.speedFraction = row.fraction;
		pGeared->m_Sounds.SoundUpdate(step);
		// The speed is a sum of repeated float steps, so a small tolerance is allowed.
		EXPECT_NEAR(pGeared->m_Sounds.SpeedPercentage(), row.expected, 1e-5f);
		EXPECT_EQ(pGeared->m_Sounds.SoundGear(), row.gear);
	}
}

TEST_F(VehicleSoundTest, TheVehicleVolumeIsClampedAndOnlyScriptedSoundsPlay)
{
	Sounds().InitializeFromText(s_pszCarSounds, "car.txt");
	const float volumes[][2] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
	for (const auto &volume : volumes)
	{
		Sounds().SetVehicleVolume(volume[0]);
		EXPECT_FLOAT_EQ(Sounds().VehicleVolume(), volume[1]);
	}
	Sounds().SetVehicleVolume(0.25f);
	const size_t mark = Mark();
	Sounds().PlaySound(VS_SKID_LOW_FRICTION);
	Sounds().PlaySound(VS_MISC1); // none in the script
	const auto &log = EngineSoundServer().Log();
	// Two calls but one new log entry: a kind without a script sound is skipped and nothing is
	// logged for it.
	ASSERT_EQ(log.size(), mark + 1);
	EXPECT_EQ(log.back().m_Entry, "Car.Skid");
}

TEST_F(VehicleSoundTest, ShuttingDownFadesBothLoopsOutAndStopsTheSkid)
{
	Sounds().InitializeFromText(s_pszCarSounds, "car.txt");
	Sounds().SwitchSoundState(SS_GEAR_1);
	// The second switch leaves the first gear's loop in the fade slot, so the shutdown has two
	// loops to deal with.
	Sounds().SwitchSoundState(SS_GEAR_2);
	Sounds().PlaySound(VS_SKID_LOW_FRICTION);
	ASSERT_NE(Sounds().StateSoundFade(), nullptr);
	const size_t mark = Mark();
	Sounds().SoundShutdown(1.0f);
	// Both slots must already be empty when the call returns.
	EXPECT_EQ(Sounds().StateSound(), nullptr);
	EXPECT_EQ(Sounds().StateSoundFade(), nullptr);

	// The skid stops as the wave its script entry played, on the vehicle.
	const auto &log = EngineSoundServer().Log();
	bool bSkidStopped = false;
	// The log is searched rather than compared as a whole, since stopping the loops may add
	// entries of its own. All three conditions are needed: a stop, of the skid's wave, on this
	// vehicle.
	for (size_t i = mark; i < log.size(); ++i)
		bSkidStopped |= log[i].m_bStop && log[i].m_Sample == "car/skid.wav" &&
						log[i].m_nEntityIndex == m_pVehicle->entindex();
	EXPECT_TRUE(bSkidStopped);
}

TEST_F(VehicleSoundTest, TheSoundStateAndTheLoopSurviveASave)
{
	Sounds().InitializeFromText(s_pszCarSounds, "car.txt");
	Sounds().SetVehicleVolume(0.75f);
	Sounds().SwitchSoundState(SS_GEAR_1);
	Sounds().ForceSoundGear(1);
	Sounds().NPC_ThrottleForward();

	CScopedSaveData record(65536);
	// Entity references are saved through this table, so the vehicle that the loop plays on has to
	// be in it.
	record.SetEntityTable({m_pVehicle});
	{
		CSave save(record.Get());
		save.WriteAll(&Sounds(), Sounds().GetDataDescMap());
		ASSERT_TRUE(save.WriteSucceeded());
	}
	// Reading starts from the buffer's current position, which is at the end of the data after the
	// write.
	record.Rewind();
	// The copy never loads the script, so the sounds and minimum times checked below can only come
	// from the record.
	CSoundStateServerVehicle copy;
	CRestore restore(record.Get());
	restore.ReadAll(&copy, copy.GetDataDescMap());

	EXPECT_EQ(copy.SoundState(), SS_GEAR_1);
	EXPECT_EQ(copy.SoundGear(), 1);
	EXPECT_FLOAT_EQ(copy.VehicleVolume(), 0.75f);
	EXPECT_EQ(copy.NPCButtons(), 0x8);
	EXPECT_EQ(PatchName(copy.StateSound()), "car/gear1.wav");
	EXPECT_STREQ(STRING(copy.VehicleSounds().iszStateSounds[SS_IDLE]), "Car.Idle");
	EXPECT_FLOAT_EQ(copy.VehicleSounds().minStateTime[SS_GEAR_2], 1.0f);
	// The copy isn't the fixture's vehicle and holds a loop of its own, so that loop is ended
	// here, before the copy goes out of scope.
	copy.SoundShutdown(0.0f);
}
