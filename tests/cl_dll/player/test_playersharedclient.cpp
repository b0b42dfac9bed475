// The player code both libraries share, in the client's build: footsteps by
// pace, stance, ladder and water; the eye climbing a stair; the hull by stance.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "game_shared/movement/imovehelper.h"
#include "game_shared/viewvectors.h"
#include "interfaces/iqphysicssurfaceprops.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace clientsimtest;

// Runs the shared player code on a client player with a fake move helper and fake surfaces, and
// reads the results from the recorded sounds and the player's own fields. A footstep goes from
// UpdateStepSound through the active move helper to a surface's left or right string, which ends
// up as the recorded sample name. Step tests set the frame length and clear m_flStepSoundTime, as
// a wait left by an earlier case would delay the next step. The stair tests call
// SmoothViewOnStairs once to store a height before they move the player. The two constants are the
// bits the tests set in m_fFlags.
constexpr int ON_GROUND = 0x1;
constexpr int DUCKING = 0x2;

// Four surfaces; each names its step sounds "<surface>_left" and "<surface>_right"
// (string indices 2i + 1 and 2i + 2).
class CFakeStepSurfaces final : public IQPhysicsSurfaceProps
{
public:
	CFakeStepSurfaces()
	{
		// Index 0 belongs to no surface. Concrete (i = 0) gets strings 1 and 2 and water (i = 3)
		// gets 7 and 8, which is why STRING_COUNT is 2 * 4 + 1 = 9.
		for (int i = 0; i < SURFACE_COUNT; ++i)
		{
			m_Surfaces[i] = surfaceprops_t{};
			m_Surfaces[i].m_nStepLeft = static_cast<unsigned short>(2 * i + 1);
			m_Surfaces[i].m_nStepRight = static_cast<unsigned short>(2 * i + 2);
			m_Strings[2 * i + 1] = std::string(NAMES[i]) + "_left";
			m_Strings[2 * i + 2] = std::string(NAMES[i]) + "_right";
		}
	}
	int SurfacePropCount() const override { return SURFACE_COUNT; }
	int GetSurfaceIndex(const char *pszName) const override
	{
		for (int i = 0; i < SURFACE_COUNT; ++i)
			if (std::strcmp(NAMES[i], pszName) == 0)
				return i;
		// GetSurfaceData turns this -1 into null, so an unknown name gives no surface instead of a
		// read outside the array.
		return -1;
	}
	const char *GetPropName(int index) const override { return NAMES[index]; }
	void GetPhysicsProperties(int, float *, float *, float *, float *) const override {}
	int ParseSurfaceData(const char *, const char *) override { return 0; }
	const surfaceprops_t *GetSurfaceData(int index) const override
	{
		return index >= 0 && index < SURFACE_COUNT ? &m_Surfaces[index] : nullptr;
	}
	const char *GetString(unsigned short index) const override
	{
		return index < STRING_COUNT ? m_Strings[index].c_str() : "";
	}
	void SetWorldMaterialTable(const int *, int) override {}
	void GetWorldMaterialTable(int *, int) const override {}

	static constexpr int SURFACE_COUNT = 4;
	static constexpr int STRING_COUNT = 2 * SURFACE_COUNT + 1;
	static constexpr const char *NAMES[SURFACE_COUNT] = {"concrete", "ladder", "wade", "water"};

private:
	surfaceprops_t m_Surfaces[SURFACE_COUNT];
	std::string m_Strings[STRING_COUNT];
};

// A move helper that only knows the surfaces.
class CSurfaceMoveHelper final : public IMoveHelper
{
public:
	const char *GetEntityName(const CEntityHandleBase &) override { return ""; }
	void ClearTouches() override {}
	bool AddTouch(const traceresult_t &, const Vector &) override { return false; }
	void DispatchTouches() override {}
	void PrintNotifyLine(int, const char *, ...) override {}
	void PlaySoundScript(const Vector &, const char *) override {}
	void PlaySoundSample(const Vector &, int, const char *, float, int, int, int) override {}
	void PlayEvent(int, int, unsigned short, float, const Vector &, const QAngle &, float, float, int, int, int,
				   int) override
	{
	}
	bool ApplyFallDamage() override { return true; }
	void SetPlayerAnimation(int) override {}
	// The helper keeps ownership: the pointer, and the surface data got through it, last as long
	// as the fixture's helper.
	IQPhysicsSurfaceProps *GetSurfaceProperties() override { return &m_Surfaces; }
	bool IsWorldHandle(const CEntityHandleBase &) override { return false; }

	CFakeStepSurfaces m_Surfaces;
};

class ClientPlayerSharedTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		MakeWorld();
		// The active helper is a global, so it is saved here and put back in TearDown before the
		// fixture's own helper is destroyed.
		m_pSavedMoveHelper = g_pActiveMoveHelper;
		g_pActiveMoveHelper = &m_MoveHelper;
		m_pPlayer = MakeLocalPlayer();
		m_pPlayer->SetMoveType(MOVETYPE_WALKING);
		m_pPlayer->m_fFlags = ON_GROUND;
	}
	void TearDown() override
	{
		g_pActiveMoveHelper = m_pSavedMoveHelper;
		ClientSimTest::TearDown();
	}

	const surfaceprops_t *Concrete() { return m_MoveHelper.m_Surfaces.GetSurfaceData(0); }

	// Runs frames of the frame time at the speed along x from the origin; each
	// sounded step's time (ms), sample and volume.
	struct Step
	{
		float m_flTime;
		std::string m_Sample;
		float m_flVolume;
	};
	// Finds a step by comparing the number of recorded sounds before and after the update, so a
	// frame gives at most one entry, taken from its last sound. The player isn't moved; origin and
	// velocity are the same in every frame. The time is the frame number times the frame length:
	// frame 30 at 0.01 s is 300 ms.
	std::vector<Step> Walk(const Vector &origin, float speed, float frameTime, int frames)
	{
		m_Globals.m_flFrameTime = frameTime;
		std::vector<Step> steps;
		for (int frame = 0; frame < frames; ++frame)
		{
			const size_t before = m_EngineSound.m_Sounds.size();
			m_pPlayer->UpdateStepSound(Concrete(), origin, Vector(speed, 0.0f, 0.0f));
			if (m_EngineSound.m_Sounds.size() > before)
			{
				const StartedSound &sound = m_EngineSound.m_Sounds.back();
				steps.push_back({frame * frameTime * 1000.0f, sound.m_Sample, sound.m_flVolume});
			}
		}
		return steps;
	}

	CSurfaceMoveHelper m_MoveHelper;
	IMoveHelper *m_pSavedMoveHelper = nullptr;
	C_BasePlayer *m_pPlayer = nullptr;
};

// Above the test world's water, which reaches z = 40.
const Vector DRY_FEET(0.0f, 0.0f, 100.0f);

TEST_F(ClientPlayerSharedTest, StepsKeepThePaceOfStanceAndLadder)
{
	struct Case
	{
		const char *m_pszName;
		float m_flSpeed;
		int m_nFlags;
		MoveType_t m_MoveType;
		float m_flInterval;
		float m_flVolume;
		const char *m_pszSurface;
	};
	const Case cases[] = {
		{"running", 160.0f, ON_GROUND, MOVETYPE_WALKING, 300.0f, 0.9f, "concrete"},
		{"walking", 100.0f, ON_GROUND, MOVETYPE_WALKING, 400.0f, 0.7f, "concrete"},
		{"ducked", 70.0f, ON_GROUND | DUCKING, MOVETYPE_WALKING, 500.0f, 0.7f * 0.65f, "concrete"},
		{"ladder", 70.0f, 0, MOVETYPE_CLIMB, 450.0f, 0.5f, "ladder"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_pPlayer->m_fFlags = c.m_nFlags;
		m_pPlayer->SetMoveType(c.m_MoveType);
		m_pPlayer->m_flStepSoundTime = 0.0f;
		// Frames 0 to 100 at 10 ms span a full second, enough for two steps even at the slowest
		// pace of 500 ms.
		const std::vector<Step> steps = Walk(DRY_FEET, c.m_flSpeed, 0.01f, 101);
		ASSERT_GE(steps.size(), 2u);
		// The tolerance is far below one 10 ms frame, so a step that comes a single frame early or
		// late fails.
		EXPECT_NEAR(steps[1].m_flTime - steps[0].m_flTime, c.m_flInterval, 0.5f);
		EXPECT_FLOAT_EQ(steps[0].m_flVolume, c.m_flVolume);
		// Searching backwards from position 0 can match only at the start, so this tests that the
		// sample name begins with the surface's name.
		EXPECT_EQ(steps[0].m_Sample.rfind(c.m_pszSurface, 0), 0u) << steps[0].m_Sample;
		EXPECT_NE(steps[0].m_Sample, steps[1].m_Sample) << "the feet take turns";
	}
}

TEST_F(ClientPlayerSharedTest, TooSlowOrAirborneMakesNoStep)
{
	const struct
	{
		// The slow cases lie a little under speeds that do step: 89 against the 100 of walking, 59
		// against the 70 of ducking. The 160 would be a run, but without the ground flag it makes
		// no sound.
		float m_flSpeed;
		int m_nFlags;
	} cases[] = {{89.0f, ON_GROUND}, {160.0f, 0}, {59.0f, ON_GROUND | DUCKING}};
	for (const auto &c : cases)
	{
		m_pPlayer->m_fFlags = c.m_nFlags;
		m_pPlayer->m_flStepSoundTime = 0.0f;
		EXPECT_TRUE(Walk(DRY_FEET, c.m_flSpeed, 0.01f, 10).empty()) << c.m_flSpeed << " " << c.m_nFlags;
	}
}

TEST_F(ClientPlayerSharedTest, OneWadeStepInFourIsSilentAndTheNextFrameSounds)
{
	// The wade counter is shared by every player for the whole run: find its
	// silent step among four.
	const Vector feetInWater(0.0f, 0.0f, 0.0f);
	m_Globals.m_flFrameTime = 0.01f;
	std::vector<bool> sounded;
	int silentStep = -1;
	// Eight steps are two full rounds of four, so wherever the shared counter stands at the start,
	// two are silent and six sound.
	for (int step = 0; step < 8; ++step)
	{
		// Clearing the wait makes a step due on every turn; otherwise the 600 ms left by a sounded
		// step would hold back the next ones.
		m_pPlayer->m_flStepSoundTime = 0.0f;
		const size_t before = m_EngineSound.m_Sounds.size();
		m_pPlayer->UpdateStepSound(Concrete(), feetInWater, Vector(160.0f, 0.0f, 0.0f));
		sounded.push_back(m_EngineSound.m_Sounds.size() > before);
		if (!sounded.back())
		{
			silentStep = step;
			EXPECT_FLOAT_EQ(m_pPlayer->m_flStepSoundTime, 0.0f) << "the next frame steps again";
			continue;
		}
		const StartedSound &sound = m_EngineSound.m_Sounds.back();
		EXPECT_EQ(sound.m_Sample.rfind("wade", 0), 0u) << sound.m_Sample;
		EXPECT_FLOAT_EQ(sound.m_flVolume, 0.65f);
		EXPECT_FLOAT_EQ(m_pPlayer->m_flStepSoundTime, 600.0f);
	}
	ASSERT_GE(silentStep, 0);
	EXPECT_EQ(std::count(sounded.begin(), sounded.end(), true), 6);
	// silentStep holds the last silent step. When that is step 7, no later step was recorded to
	// compare with.
	if (silentStep + 1 < static_cast<int>(sounded.size()))
	{
		EXPECT_TRUE(sounded[silentStep + 1]);
	}
}

TEST_F(ClientPlayerSharedTest, TheEyeClimbsAStairAtMostAtItsSpeedAndNeverFarBehind)
{
	m_pPlayer->SetGroundEntity(m_Trace.m_pWorld);
	m_pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	m_Globals.m_flFrameTime = 0.02f;
	Vector eye(0.0f, 0.0f, 0.0f);
	// The first call stores the player's height before the stair, which later calls climb from.
	m_pPlayer->SmoothViewOnStairs(eye);
	m_pPlayer->SetLocalOrigin(Vector(0.0f, 0.0f, 30.0f));
	float previous = -1.0f;
	for (int frame = 0; frame < 20; ++frame)
	{
		// The function changes the eye in place, so each frame starts again from the unsmoothed
		// height of 30.
		Vector frameEye(0.0f, 0.0f, 30.0f);
		m_pPlayer->SmoothViewOnStairs(frameEye);
		EXPECT_LE(30.0f - frameEye.z, 18.0f) << frame;
		// The first frame has no predecessor, which the -1 marks. After that the eye may rise 150
		// * 0.02 = 3 units a frame; at that rate the 18 units it may lag take 6 frames, so 20 are
		// ample.
		if (previous >= 0.0f && previous < 30.0f)
		{
			EXPECT_LE(frameEye.z - previous, 150.0f * 0.02f + 1e-3f) << frame;
		}
		previous = frameEye.z;
	}
	EXPECT_FLOAT_EQ(previous, 30.0f);
}

TEST_F(ClientPlayerSharedTest, ADuckDuringAClimbResetsTheSmoothing)
{
	m_pPlayer->SetGroundEntity(m_Trace.m_pWorld);
	m_pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	Vector eye(0.0f, 0.0f, 0.0f);
	m_pPlayer->SmoothViewOnStairs(eye);
	m_pPlayer->SetLocalOrigin(Vector(0.0f, 0.0f, 10.0f));
	// The lower view offset stands for the duck. The eye must then come back unchanged at 10 and
	// the stored height must jump to 10, with no climb left over from 0.
	m_pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 28.0f));
	Vector ducked(0.0f, 0.0f, 10.0f);
	m_pPlayer->SmoothViewOnStairs(ducked);
	EXPECT_FLOAT_EQ(ducked.z, 10.0f);
	EXPECT_FLOAT_EQ(m_pPlayer->m_flOldPlayerZ, 10.0f);
}

TEST_F(ClientPlayerSharedTest, TheHullFollowsStanceAndTheObserversView)
{
	const ViewVectors &hulls = GameViewVectors();
	EXPECT_EQ(m_pPlayer->GetPlayerMaxs(), hulls.m_vHullMax);
	m_pPlayer->m_fFlags |= DUCKING;
	EXPECT_EQ(m_pPlayer->GetPlayerMaxs(), hulls.m_vDuckHullMax);
	// The ducking flag is still set, so this also shows that the observer's hull goes before the
	// ducked one.
	m_pPlayer->m_iObserverMode = 4;
	EXPECT_EQ(m_pPlayer->GetPlayerMins(), hulls.m_vObsHullMin);
}
} // namespace
