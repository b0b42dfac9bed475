// The half of the player both libraries share: "+use" and the search for what
// it reaches, footsteps by pace, stance and water, the view roll, hulls and
// field of view, stair smoothing, the spawn defaults, leaving observer mode and
// the list of entities the player simulates.
#include "commandplayerfixture.h"
#include "../entities/soundscriptfixture.h"
#include "dlls/ai/ai_basenpc.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/player/movehelperserver.h"
#include "dlls/gameinterface/combat/relationship.h"
#include "dlls/player/traincontrols.h"
#include "engine/services/enginesoundserver.h"
#include "game_shared/bloodcolors.h"
#include "qphysics/surfaces/physicssurfaceprops.h"
#include "interfaces/usercmdcoding.h"

#include <cmath>
#include <numbers>
#include <string>

namespace
{

// A small box at eye height that takes "Use" and notes each code it got.
class CUseTarget : public CBaseEntity
{
public:
	int ObjectCaps() override { return m_nCaps; }
	// Notes the use mode carried in the input's value, then hands the input on to the base class
	// as usual.
	bool AcceptInput(const char *pszInputName, CBaseEntity *pActivator, CBaseEntity *pCaller, variant_t value,
					 int outputID) override
	{
		if (std::string(pszInputName) == "Use")
			m_Codes.push_back(value.Int());
		return CBaseEntity::AcceptInput(pszInputName, pActivator, pCaller, value, outputID);
	}
	// Set by each test after creation; it decides how, and whether, the player's search accepts
	// the target.
	int m_nCaps = 0;
	std::vector<int> m_Codes;
};
ENTITY_FACTORY(test_use_target, CUseTarget);

// A train steered by use, whose controls the player stands at unless told otherwise.
class CUseTestTrain : public CBaseEntity, public ITrainControls
{
public:
	int ObjectCaps() override { return FCAP_USE_DIRECTED; }
	bool OnControls(CBaseEntity *) override { return m_bAtControls; }
	// A top speed of 100 lets the speeds in the train cases be read as percentages.
	float MaxSpeed() const override { return 100.0f; }
	bool m_bAtControls = true;
};
ENTITY_FACTORY(test_use_train, CUseTestTrain);

// An NPC that may be used and that likes or hates everyone, as the test sets.
class CUseTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CUseTestNPC, CAI_BaseNPC);
	int ObjectCaps() override { return m_nCaps; }
	// The answer ignores who is asked about, so one field turns an ally into an enemy in the
	// middle of a test.
	Disposition_t IRelationType(CBaseEntity *) override { return m_Disposition; }
	int m_nCaps = 0;
	Disposition_t m_Disposition = D_LI;
};
ENTITY_FACTORY(test_use_npc, CUseTestNPC);

// Surfaces with step sounds, read once into the host's surface table.
const char SURFACES[] = "\"concrete\" { \"stepleft\" \"concrete_left.wav\" \"stepright\" \"concrete_right.wav\" }\n"
						"\"wade\" { \"stepleft\" \"wade_left.wav\" \"stepright\" \"wade_right.wav\" }\n"
						"\"water\" { \"stepleft\" \"water_left.wav\" \"stepright\" \"water_right.wav\" }\n"
						"\"ladder\" { \"stepleft\" \"ladder_left.wav\" \"stepright\" \"ladder_right.wav\" }\n";

// Gives the tests one player with its eye at z 64 and a sound engine whose log can be read back.
// Helpers place use targets, play one command of buttons and pick sounds out of the log. The log
// and the surface table outlive a single test, so sounds are compared with a count or size taken
// beforehand.
class PlayerSharedTest : public CommandPlayerTest
{
protected:
	void SetUp() override
	{
		CommandPlayerTest::SetUp();
		m_pPlayer = AddPlayer();
		// Target places its cubes at this same height, so yaw 0 lies exactly on the view line.
		m_pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
		g_pEngineSound = &EngineSoundServer();
		for (const char *pszSound : {"Player.UseDeny", "Player.UseTrain", "concrete_left.wav", "concrete_right.wav", "wade_left.wav",
									 "wade_right.wav"})
			EngineSoundServer().PrecacheSound(pszSound);
	}
	void TearDown() override
	{
		// Both globals are cleared here so that the next test does not start with this one's sound
		// engine or step surfaces.
		g_pEngineSound = nullptr;
		g_pPhysicsSurfaceProps = nullptr;
		CommandPlayerTest::TearDown();
	}

	// A use target of caps, an 8-unit cube at eye height whose centre lies
	// distance + 4 units from the eye, yaw degrees off the view direction.
	CUseTarget *Target(int caps, float distance, float yaw = 0.0f)
	{
		auto *pTarget = static_cast<CUseTarget *>(Create("test_use_target"));
		pTarget->m_nCaps = caps;
		pTarget->SetSolid(SOLIDTYPE_BOX);
		pTarget->SetCollisionBounds(Vector(-4.0f, -4.0f, -4.0f), Vector(4.0f, 4.0f, 4.0f));
		// For example, distance 60 at yaw 30 gives a centre 64 units out, at about x 55.4 and y
		// 32.
		const float radians = yaw * std::numbers::pi_v<float> / 180.0f;
		// Half the cube's width is added, so at yaw 0 the near face lies exactly at distance.
		const float centre = distance + 4.0f;
		pTarget->SetAbsOrigin(Vector(centre * std::cos(radians), centre * std::sin(radians), 64.0f));
		return pTarget;
	}

	// One command's worth of "+use" with the buttons given.
	void Use(int buttons)
	{
		// The button state is updated first, since PlayerUse tells a press from a hold by the
		// change against the command before. A test that needs a fresh press calls Use(0) in
		// between.
		m_pPlayer->UpdateButtonState(buttons);
		m_pPlayer->PlayerUse();
	}

	// While the baseline is still 0 this gives the whole count in the log, which a test can store
	// as its baseline.
	int DenySounds() const { return SoundsNamed("Player.UseDeny") - m_nDenySoundsBefore; }

	static int SoundsNamed(const char *pszName)
	{
		int count = 0;
		// Walks the whole log, including what earlier tests left there; callers subtract a count
		// taken before.
		for (const SoundLogEntry_t &entry : EngineSoundServer().Log())
			count += entry.m_Sample == pszName ? 1 : 0;
		return count;
	}

	// The surface table with step sounds, behind the server's move helper.
	const surfaceprops_t *StepSurfaces()
	{
		// Static, so the surfaces are parsed once and the returned pointer stays valid from test
		// to test. A negative index means that "concrete" has not been read yet.
		static CPhysicsSurfaceProps s_Props;
		if (s_Props.GetSurfaceIndex("concrete") < 0)
			s_Props.ParseSurfaceData("test surfaces", SURFACES);
		g_pPhysicsSurfaceProps = &s_Props;
		GetServerMoveHelper();
		return s_Props.GetSurfaceData(s_Props.GetSurfaceIndex("concrete"));
	}

	// The newest sound started, and whether one started since before.
	bool NewStepSound(size_t before, SoundLogEntry_t *pEntry) const
	{
		const auto &log = EngineSoundServer().Log();
		// An unchanged size proves silence only below the log's limit. A full log keeps its size
		// when a sound is added, so there the newest entry is handed out. On false the caller's
		// entry is left untouched.
		if (log.size() == before && before < CEngineSoundServer::MAX_LOGGED_SOUNDS)
			return false;
		*pEntry = log.back();
		return true;
	}

	CCommandTestPlayer *m_pPlayer = nullptr;
	CScopedSoundScripts m_SoundScripts{"Player.UseDeny",  "Player.UseTrain", "concrete_left.wav", "concrete_right.wav",
									   "wade_left.wav",	  "wade_right.wav",	   "water_left.wav",
									   "water_right.wav", "ladder_left.wav",   "ladder_right.wav"};
	int m_nDenySoundsBefore = 0;
};
} // namespace

TEST_F(PlayerSharedTest, UseReachesAlongTheViewLineOnlyWithinEightyUnits)
{
	// The cubes' near faces lie one unit on either side of the limit of 80. Without
	// FCAP_USE_NEARBY the radius search cannot find them instead.
	const std::pair<float, bool> cases[] = {{79.0f, true}, {81.0f, false}};
	for (const auto &[distance, bUsed] : cases)
	{
		SCOPED_TRACE(distance);
		CUseTarget *pTarget = Target(FCAP_USE_ON_PRESS, distance);
		EXPECT_EQ(m_pPlayer->FindUseEntity(), bUsed ? pTarget : nullptr);
		UTIL_Remove(pTarget);
		// UTIL_Remove only queues the target. Emptying the list really deletes it, so it cannot be
		// found in the next round.
		gEntList.CleanupDeleteList();
	}
}

TEST_F(PlayerSharedTest, TheRadiusSearchTakesOnlyWhatLiesWithinItsConeInFront)
{
	// The cone's edge lies between these angles. At 30 degrees the centre is 32 units to the side,
	// far off the view line for a cube 8 units wide, so only the radius search can find it.
	const std::pair<float, bool> cases[] = {{30.0f, true}, {40.0f, false}};
	for (const auto &[yaw, bFound] : cases)
	{
		SCOPED_TRACE(yaw);
		CUseTarget *pTarget = Target(FCAP_USE_ON_PRESS | FCAP_USE_NEARBY, 60.0f, yaw);
		EXPECT_EQ(m_pPlayer->FindUseEntity(), bFound ? pTarget : nullptr);
		UTIL_Remove(pTarget);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(PlayerSharedTest, AnAllyFoundOffTheViewLineGivesWayToTheCharacterLookedAt)
{
	// The ally stands below the view, where the first downward probe finds it.
	auto *pAlly = static_cast<CUseTestNPC *>(Create("test_use_npc"));
	pAlly->m_nCaps = FCAP_USE_ON_PRESS;
	pAlly->SetSolid(SOLIDTYPE_BOX);
	pAlly->SetCollisionBounds(Vector(-8.0f, -8.0f, -8.0f), Vector(8.0f, 8.0f, 8.0f));
	pAlly->SetAbsOrigin(Vector(36.0f, 0.0f, 28.0f));
	EXPECT_EQ(m_pPlayer->FindUseEntity(), pAlly);

	auto *pAhead = static_cast<CUseTestNPC *>(Create("test_use_npc"));
	pAhead->SetSolid(SOLIDTYPE_BOX);
	pAhead->SetCollisionBounds(Vector(-8.0f, -8.0f, -8.0f), Vector(8.0f, 8.0f, 8.0f));
	// This one has no use capability and stands far beyond the reach of 80. It is still returned,
	// because being the character looked at is enough to displace an ally.
	pAhead->SetAbsOrigin(Vector(200.0f, 0.0f, 64.0f));
	EXPECT_EQ(m_pPlayer->FindUseEntity(), pAhead);
	pAlly->m_Disposition = D_HT;
	EXPECT_EQ(m_pPlayer->FindUseEntity(), pAlly) << "only an ally gives way";
}

TEST_F(PlayerSharedTest, AUsableGroundLosesToAnEntityInTheConeWithAClearLine)
{
	// At 500 units neither the view line nor the radius search reaches this target; it can be
	// found only as the ground.
	CUseTarget *pGround = Target(FCAP_USE_ON_PRESS | FCAP_USE_FROM_GROUND, 500.0f);
	m_pPlayer->SetGroundEntity(pGround);
	EXPECT_EQ(m_pPlayer->FindUseEntity(), pGround);
	// 20 degrees is inside the cone but off the view line, so this is a find of the radius search.
	CUseTarget *pNear = Target(FCAP_USE_ON_PRESS | FCAP_USE_NEARBY, 60.0f, 20.0f);
	EXPECT_EQ(m_pPlayer->FindUseEntity(), pNear);
}

TEST_F(PlayerSharedTest, UseCodesFollowTheTargetsUseStyle)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nCaps;
		// One list for the whole sequence: an impulse target gets a code on the press alone, a
		// switch one on press and release, a continuous one on every command with the button down.
		std::vector<int> m_Expected; // after press, hold, hold, release
		bool m_bUsing;
	};
	const Case cases[] = {
		{"impulse", FCAP_USE_ON_PRESS, {USEMODE_TOGGLE}, false},
		{"on/off", FCAP_USE_SWITCH, {USEMODE_SWITCH_ON, USEMODE_SWITCH_OFF}, false},
		{"continuous", FCAP_USE_HOLD, {USEMODE_TOGGLE, USEMODE_TOGGLE, USEMODE_TOGGLE}, true},
		{"continuous on/off", FCAP_USE_HOLD | FCAP_USE_SWITCH, {USEMODE_SWITCH_ON, USEMODE_SWITCH_ON, USEMODE_SWITCH_ON, USEMODE_SWITCH_OFF}, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// A continuous case leaves PFLAG_USING set, which would otherwise carry over into the next
		// case.
		m_pPlayer->m_afPhysicsFlags = 0;
		CUseTarget *pTarget = Target(c.m_nCaps, 40.0f);
		// Begins with the button up, so that the next command counts as a press.
		Use(0);
		Use(BUTTON_USE);
		Use(BUTTON_USE);
		Use(BUTTON_USE);
		Use(0);
		EXPECT_EQ(pTarget->m_Codes, c.m_Expected);
		// Read after the release: for the continuous styles the flag is still set at this point.
		EXPECT_EQ((m_pPlayer->m_afPhysicsFlags & CBasePlayer::PFLAG_USING) != 0, c.m_bUsing);
		UTIL_Remove(pTarget);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(PlayerSharedTest, UseWithNothingInReachIsDeniedOncePerPress)
{
	// Stores what the log already holds, so that the counts below start from zero.
	m_nDenySoundsBefore = DenySounds();
	Use(BUTTON_USE);
	Use(BUTTON_USE);
	// The release arms the next press; holding the button in the command before stayed silent.
	Use(0);
	EXPECT_EQ(DenySounds(), 1);
	Use(BUTTON_USE);
	EXPECT_EQ(DenySounds(), 2);
}

TEST_F(PlayerSharedTest, UseWhileDrivingATrainGivesUpItsControls)
{
	CUseTarget *pTarget = Target(FCAP_USE_ON_PRESS, 40.0f);
	m_pPlayer->m_afPhysicsFlags = CBasePlayer::PFLAG_USE_DIRECTION_SET;
	Use(BUTTON_USE);
	// The low digit is 0, where taking the controls in the next test gives 1 to 5.
	EXPECT_EQ(m_pPlayer->m_iTrain, 0xC0);
	EXPECT_EQ(m_pPlayer->m_afPhysicsFlags & CBasePlayer::PFLAG_USE_DIRECTION_SET, 0);
	// The press is spent on letting go, so the target in reach gets no use code.
	EXPECT_TRUE(pTarget->m_Codes.empty());
}

TEST_F(PlayerSharedTest, UseAtATrainsControlsTakesThemWithTheTrainsSpeedClass)
{
	struct Case
	{
		const char *m_pszWhat;
		// The speed sets the low digit of m_iTrain: 1 standing, 2 under a third of the top speed,
		// 3 under two thirds, 4 above that and 5 backwards. At -0.5 the result is still 1, so less
		// than one unit does not count as backwards.
		float m_flSpeed; // of a top speed of 100
		int m_nButtons;
		bool m_bGrounded;
		bool m_bAtControls;
		int m_nTrain; // 0 when the controls are not taken
	};
	const Case cases[] = {
		{"standing", 0.0f, 0, true, true, 0xC1},
		{"under a third", 32.9f, 0, true, true, 0xC2},
		{"under two thirds", 65.0f, 0, true, true, 0xC3},
		{"fast", 100.0f, 0, true, true, 0xC4},
		{"backwards", -20.0f, 0, true, true, 0xC5},
		{"less than a unit backwards", -0.5f, 0, true, true, 0xC1},
		{"jumping", 0.0f, BUTTON_JUMP, true, true, 0},
		{"in the air", 0.0f, 0, false, true, 0},
		{"away from the controls", 0.0f, 0, true, false, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		auto *pTrain = static_cast<CUseTestTrain *>(Create("test_use_train"));
		pTrain->m_flSpeed = c.m_flSpeed;
		pTrain->m_bAtControls = c.m_bAtControls;
		m_pPlayer->SetGroundEntity(pTrain);
		// Only the flag goes and the train stays the ground entity, so this case rests on the flag
		// alone.
		if (!c.m_bGrounded)
			m_pPlayer->RemoveFlag(FL_GROUNDED);
		m_pPlayer->m_afPhysicsFlags = 0;
		m_pPlayer->m_iTrain = 0;
		// Counted anew in each case because the log keeps the sounds of the earlier ones.
		const int trainSoundsBefore = SoundsNamed("Player.UseTrain");
		Use(0);
		Use(BUTTON_USE | c.m_nButtons);
		EXPECT_EQ(m_pPlayer->m_iTrain, c.m_nTrain);
		EXPECT_EQ((m_pPlayer->m_afPhysicsFlags & CBasePlayer::PFLAG_USE_DIRECTION_SET) != 0, c.m_nTrain != 0);
		EXPECT_EQ(SoundsNamed("Player.UseTrain") - trainSoundsBefore, c.m_nTrain != 0 ? 1 : 0);
		// The player is taken off the train before the train is deleted.
		m_pPlayer->SetGroundEntity(nullptr);
		UTIL_Remove(pTrain);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(PlayerSharedTest, AHeldEntityIsLetGoOnTheNextPress)
{
	CUseTarget *pTarget = Target(FCAP_USE_ON_PRESS, 40.0f);
	// Set directly, as if an earlier use had left the player holding the target.
	m_pPlayer->m_hUseEntity = pTarget;
	Use(BUTTON_USE);
	EXPECT_EQ(m_pPlayer->m_hUseEntity.Get(), nullptr);
	EXPECT_TRUE(pTarget->m_Codes.empty()) << "released, not used";
}

TEST_F(PlayerSharedTest, StepSoundsFollowPaceAndStance)
{
	const surfaceprops_t *pConcrete = StepSurfaces();
	ASSERT_NE(pConcrete, nullptr);
	CScopedConVar footsteps("sv_footsteps", "1");
	struct Case
	{
		float m_flSpeed;
		bool m_bDucked;
		bool m_bSounds;
		float m_flInterval;
		float m_flVolume;
	};
	// Upright, 100 is a walk and 200 a run, while 89 is too slow to be heard. Ducking lowers these
	// limits, so 100 already counts as a run. It also adds 100 ms and scales the volume by 0.65: a
	// ducked run waits 300 + 100 = 400 ms at 0.9 * 0.65.
	const Case cases[] = {
		{100.0f, false, true, 400.0f, 0.7f},		 {200.0f, false, true, 300.0f, 0.9f},
		{89.0f, false, false, 0.0f, 0.0f},			 {70.0f, true, true, 500.0f, 0.7f * 0.65f},
		{100.0f, true, true, 400.0f, 0.9f * 0.65f}, {50.0f, true, false, 0.0f, 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.m_flSpeed) + (c.m_bDucked ? " ducked" : ""));
		m_pPlayer->RemoveFlag(PLAYER_FL_DUCKING);
		if (c.m_bDucked)
			m_pPlayer->AddFlag(PLAYER_FL_DUCKING);
		// With no time left to wait, silence in a case can come only from the speed.
		m_pPlayer->m_flStepSoundTime = 0.0f;
		const size_t before = EngineSoundServer().Log().size();
		m_pPlayer->UpdateStepSound(pConcrete, Vector(0.0f, 0.0f, 0.0f), Vector(c.m_flSpeed, 0.0f, 0.0f));
		SoundLogEntry_t entry;
		// An assert, because entry is filled in only when a sound was started.
		ASSERT_EQ(NewStepSound(before, &entry), c.m_bSounds);
		if (!c.m_bSounds)
			continue;
		EXPECT_FLOAT_EQ(m_pPlayer->m_flStepSoundTime, c.m_flInterval);
		EXPECT_FLOAT_EQ(entry.m_flVolume, c.m_flVolume);
		EXPECT_EQ(entry.m_nChannel, 4);
	}
}

TEST_F(PlayerSharedTest, FeetStepOneAfterTheOtherAndWaitForTheInterval)
{
	const surfaceprops_t *pConcrete = StepSurfaces();
	CScopedConVar footsteps("sv_footsteps", "1");
	// One command now takes 100 ms off the wait for the next step.
	m_Globals.m_flFrameTime = 0.1f;
	std::vector<std::string> samples;
	for (int command = 0; command < 9; ++command)
	{
		const size_t before = EngineSoundServer().Log().size();
		// The step time is left alone between commands here, so the interval set by one step holds
		// back the next.
		m_pPlayer->UpdateStepSound(pConcrete, Vector(0.0f, 0.0f, 0.0f), Vector(100.0f, 0.0f, 0.0f));
		SoundLogEntry_t entry;
		if (NewStepSound(before, &entry))
			samples.push_back(entry.m_Sample);
	}
	// 400 ms apart at 100 ms per command: commands 0, 4 and 8.
	EXPECT_EQ(samples, (std::vector<std::string>{"concrete_right.wav", "concrete_left.wav", "concrete_right.wav"}));
}

TEST_F(PlayerSharedTest, OneWadeStepInFourIsSilent)
{
	StepSurfaces();
	CScopedConVar footsteps("sv_footsteps", "1");
	const Vector feetInPool(600.0f, 0.0f, 0.0f);
	int sounded = 0;
	for (int step = 0; step < 8; ++step)
	{
		// Clearing the wait makes every pass a due step, so the silent ones come from the wade's
		// own count.
		m_pPlayer->m_flStepSoundTime = 0.0f;
		const size_t before = EngineSoundServer().Log().size();
		// No surface is passed: the sound comes from the water at the feet, not from the ground.
		m_pPlayer->UpdateStepSound(nullptr, feetInPool, Vector(200.0f, 0.0f, 0.0f));
		SoundLogEntry_t entry;
		if (NewStepSound(before, &entry))
		{
			++sounded;
			EXPECT_FLOAT_EQ(entry.m_flVolume, 0.65f);
			EXPECT_FLOAT_EQ(m_pPlayer->m_flStepSoundTime, 600.0f);
		}
	}
	// Two of the eight steps are skipped, one in each group of four.
	EXPECT_EQ(sounded, 6);
}

TEST_F(PlayerSharedTest, RollGrowsWithSidewaysSpeedUpToTheRollAngle)
{
	const QAngle facing(0.0f, 0.0f, 0.0f);
	struct Case
	{
		float m_flSideways;
		float m_flRoll;
	};
	// Right is -y at yaw 0.
	const Case cases[] = {{-100.0f, 1.0f}, {-200.0f, 2.0f}, {-300.0f, 2.0f}, {100.0f, -1.0f}, {0.0f, 0.0f}};
	for (const Case &c : cases)
		EXPECT_FLOAT_EQ(m_pPlayer->CalcRoll(facing, Vector(0.0f, c.m_flSideways, 0.0f), 2.0f, 200.0f), c.m_flRoll)
			<< c.m_flSideways;
}

TEST_F(PlayerSharedTest, HullsFollowStanceAndObserving)
{
	EXPECT_EQ(m_pPlayer->GetPlayerMaxs(), Vector(12.0f, 12.0f, 64.0f));
	m_pPlayer->AddFlag(PLAYER_FL_DUCKING);
	EXPECT_EQ(m_pPlayer->GetPlayerMaxs(), Vector(12.0f, 12.0f, 32.0f));
	m_pPlayer->m_afPhysicsFlags |= CBasePlayer::PFLAG_SPECTATING;
	// The ducking flag is still set, so the observer's hull takes precedence over the stance.
	EXPECT_EQ(m_pPlayer->GetPlayerMins(), Vector(-10.0f, -10.0f, -10.0f));
}

TEST_F(PlayerSharedTest, TheFieldOfViewFactorIsOneWithoutADefault)
{
	m_pPlayer->m_Local.m_iDefaultFOV = 0;
	m_pPlayer->m_Local.m_iFOV = 45;
	// A default of 0 cannot be divided by, so the factor falls back to 1. With a default of 90 it
	// is 45 / 90 = 0.5.
	EXPECT_FLOAT_EQ(m_pPlayer->GetFOVDistanceAdjustFactor(), 1.0f);
	m_pPlayer->m_Local.m_iDefaultFOV = 90;
	EXPECT_FLOAT_EQ(m_pPlayer->GetFOVDistanceAdjustFactor(), 0.5f);
}

TEST_F(PlayerSharedTest, TheStairSmoothedEyeLagsAtMostEighteenUnitsAndCatchesUp)
{
	// The smoothing is meant for a player on the ground, so the test provides one.
	m_pPlayer->SetGroundEntity(Box());
	m_Globals.m_flFrameTime = 0.1f;
	Vector eye(0.0f, 0.0f, 64.0f);
	// The first call at origin z 0 gives the smoothing the height it starts from.
	m_pPlayer->SmoothViewOnStairs(eye);
	m_pPlayer->SetLocalOrigin(Vector(0.0f, 0.0f, 40.0f));
	eye = Vector(0.0f, 0.0f, 104.0f);
	m_pPlayer->SmoothViewOnStairs(eye);
	// The smoothed height rises from 0 to 15, 25 below the origin at 40. The cap lifts it to 22,
	// so the eye is lowered by 18.
	EXPECT_FLOAT_EQ(eye.z, 104.0f - 18.0f) << "15 units caught up, capped at 18 behind";
	eye = Vector(0.0f, 0.0f, 104.0f);
	m_pPlayer->SmoothViewOnStairs(eye);
	// From 22 another 15 units lead to 37, which leaves 3 to catch up.
	EXPECT_FLOAT_EQ(eye.z, 104.0f - 3.0f);
}

TEST_F(PlayerSharedTest, SharedSpawnSetsTheLivingDefaults)
{
	// Leftovers of a dead, falling player, so that the checks below cannot pass on values that
	// were right before.
	m_pPlayer->m_iHealth = 3;
	m_pPlayer->pl.deadflag = true;
	m_pPlayer->m_Local.m_flFallVelocity = 200.0f;
	m_pPlayer->SharedSpawn();
	EXPECT_EQ(m_pPlayer->GetMoveType(), MOVETYPE_WALKING);
	EXPECT_EQ(m_pPlayer->m_iHealth, 100);
	EXPECT_FALSE(m_pPlayer->pl.deadflag);
	EXPECT_EQ(m_pPlayer->m_Local.m_flFallVelocity, 0.0f);
	EXPECT_TRUE(m_pPlayer->m_Local.m_bAllowAutoMovement);
	EXPECT_EQ(m_pPlayer->CollisionProp()->OBBMaxs(), Vector(12.0f, 12.0f, 64.0f));
	EXPECT_EQ(m_pPlayer->BloodColor(), BLOOD_COLOR_RED) << "a spawned player bleeds red, loaded or not";
}

TEST_F(PlayerSharedTest, LeavingObserverModeResetsTheObserverState)
{
	m_pPlayer->m_iObserverMode = 4;
	m_pPlayer->m_hObserverTarget = m_pPlayer;
	// PFLAG_USING is there to show that only the spectating bit is taken out.
	m_pPlayer->m_afPhysicsFlags = CBasePlayer::PFLAG_SPECTATING | CBasePlayer::PFLAG_USING;
	m_pPlayer->m_bForcedObserverMode = true;
	m_pPlayer->ResetObserverMode();
	EXPECT_EQ(m_pPlayer->m_iObserverMode, 0);
	EXPECT_EQ(m_pPlayer->m_hObserverTarget.Get(), nullptr);
	EXPECT_EQ(m_pPlayer->m_afPhysicsFlags, CBasePlayer::PFLAG_USING);
	// The last mode does not take over the mode 4 being left; the reset sets it to 5.
	EXPECT_EQ(m_pPlayer->m_iObserverLastMode, 5);
	EXPECT_FALSE(m_pPlayer->m_bForcedObserverMode);
}

TEST_F(PlayerSharedTest, SimulatedEntitiesAreListedOnceAndDroppedWhenNoLongerTheirs)
{
	CBaseEntity *pKept = Target(0, 300.0f);
	CBaseEntity *pReleased = Target(0, 400.0f);
	// pKept goes in twice, yet the list ends up with two entries: adding ignores what is already
	// there.
	for (CBaseEntity *pEntity : {pKept, pReleased, pKept})
	{
		m_pPlayer->AddToPlayerSimulationList(pEntity);
		// The test marks the entities itself. The flag decides later whether an entry stays on the
		// list.
		pEntity->m_bIsPlayerSimulated = true;
		pEntity->m_hSimulatingPlayer = m_pPlayer;
	}
	ASSERT_EQ(m_pPlayer->PlayerSimulatedEntities().size(), 2u);
	pReleased->m_bIsPlayerSimulated = false;
	// The simulation pass also prunes the list: an entity whose flag has been cleared is dropped.
	m_pPlayer->SimulatePlayerSimulatedEntities();
	ASSERT_EQ(m_pPlayer->PlayerSimulatedEntities().size(), 1u);
	EXPECT_EQ(m_pPlayer->PlayerSimulatedEntities()[0].Get(), pKept);

	m_pPlayer->ClearPlayerSimulationList();
	EXPECT_TRUE(m_pPlayer->PlayerSimulatedEntities().empty());
	// Clearing the list resets the entities as well, so none still names the player as its
	// simulator.
	EXPECT_FALSE(pKept->m_bIsPlayerSimulated);
	EXPECT_EQ(pKept->m_hSimulatingPlayer.Get(), nullptr);
}
