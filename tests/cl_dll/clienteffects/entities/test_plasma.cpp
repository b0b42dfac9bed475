// The plasma fire over the simulated client: its receive table, the scale
// ramp its handlers start and the flames that follow it, the scorch decals it
// lays on the world while it burns, and its glow.
#include "cl_dll/clienteffects/tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/entities/c_plasma.h"
#include "cl_dll/clientworld/clientworld.h"
#include "game_shared/decals/decalemittersystem.h"
#include "interfaces/recvtable.h"
#include "support/decalscript.h"
#include "support/tempgamefilesystem.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace plasmatest
{
using baseentitytest::kSpriteModel;

// Keeps the decals shot; lights and logos are not asked for here.
class CDecalRecorder final : public IQEngineEffects
{
public:
	// The part of a DecalShoot call that the tests compare. The remaining arguments are dropped.
	struct Shot_t
	{
		int m_nDecal;
		int m_nEntity;
		const modeldata_t *m_pModel;
		Vector m_vecPosition;
	};
	DynamicLight_t *AllocDynamicLight(int, const Vector &, float, float) override { return nullptr; }
	void ClearDynamicLights() override {}
	void DecalShoot(int nDecalIndex, int nEntityIndex, const modeldata_t *pModel, const Vector &, const QAngle &,
					const Vector &position, const Vector *, int) override
	{
		m_Shots.push_back({nDecalIndex, nEntityIndex, pModel, position});
	}
	void PlayerDecalShoot(IQMaterial *, int, int, const modeldata_t *, const Vector &, const QAngle &, const Vector &,
						  const Vector *, int, const unsigned char[4]) override
	{
	}

	// Shots pile up over frames, so a test that runs several cases clears the list before each.
	std::vector<Shot_t> m_Shots;
};

// Searches the plasma's own table by exact name and returns null when the name is not there.
// Properties nested in the base class table are not searched. The result points into the class's
// table and is not the caller's to free.
const RecvPropDesc *FindPlasmaProp(const char *pszName)
{
	const RecvPropTable *pTable = C_Plasma::GetClientClassStatic()->m_pRecvTable;
	for (int i = 0; i < pTable->m_nProps; ++i)
		if (std::strcmp(pTable->m_pProps[i].m_pName, pszName) == 0)
			return &pTable->m_pProps[i];
	return nullptr;
}

// Gives each test a created, burning plasma at (10, 20, 30) with a world entity and a decal script
// that knows its scorch. Tests feed it through ReceiveRamp, step it with Frame, and then read its
// fields or the recorded shots.
class PlasmaTest : public tempentstest::TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		g_pEngineEffects = &m_Decals;
		m_pWorld = CreateClientWorldEntity();
		// The script has to be in place before the decal system starts its level, and the index
		// can be asked for only after that. That index is what the recorded shots are compared
		// with.
		testsupport::LoadDecalScript(m_FileSystem, "\"PlasmaGlowFade\" { \"decals/plasmaglowfade\" \"1\" }\n"
												   "\"TranslationData\" { }\n");
		DecalSystem().LevelInitPreEntity();
		m_nScorchDecal = DecalSystem().GetDecalIndexForName("PlasmaGlowFade");
		m_pPlasma = Networked<C_Plasma>(40);
		m_pPlasma->SetLocalOrigin(Vector(10.0f, 20.0f, 30.0f));
		// Flags and model indices come before the creation update, as they would in a first
		// packet, because that update is what sets up the sprites.
		m_pPlasma->m_nFlags = C_Plasma::FLAG_BURNING;
		m_pPlasma->m_nPlasmaModelIndex = kSpriteModel;
		m_pPlasma->m_nPlasmaModelIndex2 = kSpriteModel;
		m_pPlasma->m_nGlowModelIndex = kSpriteModel;
		m_pPlasma->OnDataChanged(DATA_UPDATE_CREATED);
	}
	void TearDown() override
	{
		// The plasma goes first, while the decal system and the world it uses are still there.
		m_pPlasma->Release();
		DecalSystem().Shutdown();
		DeleteClientWorldEntity();
		TempEntsTest::TearDown();
	}
	// What the network hands the property's handler.
	void Receive(const char *pszName, float flValue)
	{
		// Builds the value a decoder would pass and calls the property's handler on the live
		// plasma. A failed ASSERT here leaves only this helper, not the test that called it.
		const RecvPropDesc *pProp = FindPlasmaProp(pszName);
		ASSERT_NE(pProp, nullptr) << pszName;
		ASSERT_NE(pProp->m_ValueProxy, nullptr) << pszName;
		RecvValue value;
		value.m_pProp = pProp;
		value.m_flFloat = flValue;
		// The handler gets the object and the address of the field, which is the object's start
		// plus the offset from the table, so a wrong offset would be noticed here too.
		pProp->m_ValueProxy(&value, m_pPlasma, reinterpret_cast<char *>(m_pPlasma) + pProp->m_nOffset);
	}
	// The server's new scale, reached over the seconds given.
	void ReceiveRamp(float flScale, float flSeconds)
	{
		// The scale goes before its time, which is also their order in the receive table.
		Receive("m_flScale", flScale);
		Receive("m_flScaleTime", flSeconds);
	}
	void Frame(float flSeconds)
	{
		// The clock moves before Simulate, so the plasma sees the time at the end of the frame:
		// after Frame(1) a ramp of 2 s received just before is half done.
		m_Globals.m_flFrameTime = flSeconds;
		m_Globals.m_flCurTime += flSeconds;
		m_pPlasma->Simulate();
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CDecalRecorder m_Decals;
	C_World *m_pWorld = nullptr;
	int m_nScorchDecal = -1;
	C_Plasma *m_pPlasma = nullptr;
};

TEST_F(PlasmaTest, TheTableCarriesTheServersPropertiesInOrder)
{
	const char *names[] = {"baseclass",			 "m_flStartScale",		 "m_flScale",		"m_flScaleTime",
						   "m_nFlags",			 "m_nPlasmaModelIndex", "m_nPlasmaModelIndex2", "m_nGlowModelIndex"};
	const RecvPropTable *pTable = C_Plasma::GetClientClassStatic()->m_pRecvTable;
	// Checked with ASSERT because the loop below indexes names by the table's count and would run
	// past the array if the table were longer.
	ASSERT_EQ(pTable->m_nProps, static_cast<int>(std::size(names)));
	for (int i = 0; i < pTable->m_nProps; ++i)
		EXPECT_STREQ(pTable->m_pProps[i].m_pName, names[i]) << i;
	EXPECT_STREQ(C_Plasma::GetClientClassStatic()->m_pNetworkName, "CPlasma");
}

TEST_F(PlasmaTest, ARampFromZeroToTenOverTwoSecondsIsHalfWayAfterOneAndFlameThreeStandsAHundredUnitsOut)
{
	ReceiveRamp(10.0f, 2.0f);
	Frame(1.0f);
	EXPECT_FLOAT_EQ(m_pPlasma->m_flCurrentScale, 5.0f);
	// The start scale moves along with the current one, so both read 5 here.
	EXPECT_FLOAT_EQ(m_pPlasma->m_flStartScale, 5.0f);
	const C_PlasmaSprite &flame = m_pPlasma->m_Flames[3];
	// Half of the current scale 5, which agrees with flame 3's height of 1 - 3 / 6 = 0.5 in the
	// set-up test.
	EXPECT_FLOAT_EQ(flame.m_flSpriteScale, 2.5f);
	const Vector offset = flame.GetLocalOrigin() - m_pPlasma->GetAbsOrigin();
	// Only the distance in the plane is checked; the direction in which the flame stands is left
	// open.
	EXPECT_NEAR(std::hypot(offset.x, offset.y), 100.0f, 1e-3f);
	EXPECT_FLOAT_EQ(offset.z, 0.0f);
	// Flame 0 keeps the centre at the full scale.
	EXPECT_FLOAT_EQ(m_pPlasma->m_Flames[0].m_flSpriteScale, 5.0f);
	EXPECT_EQ(m_pPlasma->m_Flames[0].GetLocalOrigin(), m_pPlasma->GetAbsOrigin());
	// This brings the time to 2.5 s, past the ramp's end at 2 s. The scale has to stop at 10 and
	// not run on to 12.5.
	Frame(1.5f);
	EXPECT_FLOAT_EQ(m_pPlasma->m_flCurrentScale, 10.0f);
}

TEST_F(PlasmaTest, ARampTimeOfMinusOneJumpsToTheGoalAtTheNextFrame)
{
	// Both values leave the ramp without any length, where working out how far along it is could
	// divide by zero.
	const float times[] = {-1.0f, 0.0f};
	for (const float flTime : times)
	{
		SCOPED_TRACE(flTime);
		// Part way up a long ramp when the jump arrives.
		ReceiveRamp(m_pPlasma->m_flScale + 10.0f, 10.0f);
		Frame(1.0f);
		// One second into a ten second ramp the goal is still far off. Without this the jump below
		// might have nothing left to do.
		ASSERT_LT(m_pPlasma->m_flCurrentScale, m_pPlasma->m_flScale);
		ReceiveRamp(m_pPlasma->m_flScale + 4.0f, flTime);
		if (flTime == -1.0f)
		{
			// The ramp ended a second ago.
			EXPECT_FLOAT_EQ(m_pPlasma->m_flRampStartTime, m_Globals.m_flCurTime - 1.0f);
			// Start and end fall on the same moment, already past, so the next frame finds the
			// ramp finished.
			EXPECT_FLOAT_EQ(m_pPlasma->m_flRampEndTime, m_Globals.m_flCurTime - 1.0f);
		}
		// A frame this short could not reach the goal by ramping, so arriving there proves the
		// jump.
		Frame(0.01f);
		EXPECT_FLOAT_EQ(m_pPlasma->m_flCurrentScale, m_pPlasma->m_flScale);
		// A division by the ramp's zero length would show up as a position that is not finite.
		EXPECT_TRUE(std::isfinite(m_pPlasma->m_Flames[5].GetLocalOrigin().x));
	}
}

TEST_F(PlasmaTest, AScaleOrRampTimeThatIsNoNumberLeavesTheRampAsItWas)
{
	// The good ramp that has to survive: from 0 to 4 in 2 s.
	ReceiveRamp(4.0f, 2.0f);
	const float flInf = std::numeric_limits<float>::infinity();
	for (const float flBad : {std::numeric_limits<float>::quiet_NaN(), flInf, -flInf})
	{
		SCOPED_TRACE(flBad);
		// Scale and time are both bad in this update. Each handler has to drop its value without
		// touching the goal or the ramp's length.
		ReceiveRamp(flBad, flBad);
		EXPECT_FLOAT_EQ(m_pPlasma->m_flScale, 4.0f);
		EXPECT_FLOAT_EQ(m_pPlasma->m_flRampGoalScale, 4.0f);
		EXPECT_FLOAT_EQ(m_pPlasma->m_flRampEndTime - m_pPlasma->m_flRampStartTime, 2.0f);
	}
	// The clock stood still while the bad values came in, so one second is still half of the ramp:
	// 4 x 0.5 = 2.
	Frame(1.0f);
	EXPECT_FLOAT_EQ(m_pPlasma->m_flCurrentScale, 2.0f);
	for (const C_PlasmaSprite &flame : m_pPlasma->m_Flames)
		EXPECT_TRUE(std::isfinite(flame.m_flSpriteScale));
}

TEST_F(PlasmaTest, ScorchesAreLaidTwentyTimesASecondAboveAScaleOfOneTenth)
{
	struct Case_t
	{
		float m_flScale;
		float m_flFrameTime;
		int m_nScorches;
		// What remains until the next scorch when the frame ends. After 0.12 s the next is due at
		// 0.15, leaving 0.03; after 0.01 s it is due at 0.05, leaving 0.04. At or below a scale of
		// 0.1 the timer stays at 0.
		float m_flTimeLeft;
	};
	const Case_t cases[] = {
		// At 0, 0.05 and 0.10 s.
		{1.0f, 0.12f, 3, 0.03f},
		{1.0f, 0.01f, 1, 0.04f},
		{0.1f, 0.12f, 0, 0.0f},
		{0.05f, 0.12f, 0, 0.0f},
	};
	for (const Case_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_flScale << " " << c.m_flFrameTime);
		// A time of -1 makes the frame run at the full scale of the case, with no ramp in between.
		ReceiveRamp(c.m_flScale, -1.0f);
		// The plasma is shared by the cases, so the time left over from the one before has to go,
		// or the first scorch would come late.
		m_pPlasma->m_flTimeToNextScorch = 0.0f;
		m_Decals.m_Shots.clear();
		Frame(c.m_flFrameTime);
		ASSERT_EQ(static_cast<int>(m_Decals.m_Shots.size()), c.m_nScorches);
		EXPECT_NEAR(m_pPlasma->m_flTimeToNextScorch, c.m_flTimeLeft, 1e-6f);
		for (const CDecalRecorder::Shot_t &shot : m_Decals.m_Shots)
		{
			EXPECT_EQ(shot.m_nDecal, m_nScorchDecal);
			// Scorches land on the world: entity 0 with the world's own model, at the plasma's
			// origin.
			EXPECT_EQ(shot.m_nEntity, 0);
			EXPECT_EQ(shot.m_pModel, m_pWorld->GetModel());
			EXPECT_EQ(shot.m_vecPosition, m_pPlasma->GetAbsOrigin());
		}
	}
}

TEST_F(PlasmaTest, WithoutTheWorldOrTheDecalNoScorchIsShot)
{
	// A scale of 1 is enough to scorch, as the test above shows, so an empty list can come only
	// from what is taken away below.
	ReceiveRamp(1.0f, -1.0f);
	DecalSystem().Shutdown();
	Frame(0.12f);
	// The decal comes back before the world goes, so each of the two frames lacks just one of
	// them. TearDown deletes the world again, so that call has to accept that there is none.
	DecalSystem().LevelInitPreEntity();
	DeleteClientWorldEntity();
	Frame(0.12f);
	EXPECT_TRUE(m_Decals.m_Shots.empty());
}

TEST_F(PlasmaTest, APlasmaThatDoesNotBurnLeavesItsSpritesAsTheyAre)
{
	// Cleared after the set-up, so the sprites exist and have a frame and a place that could
	// change.
	m_pPlasma->m_nFlags = 0;
	const float flFrame = m_pPlasma->m_Flames[2].m_flFrame;
	const Vector position = m_pPlasma->m_Flames[2].GetLocalOrigin();
	ReceiveRamp(10.0f, -1.0f);
	Frame(0.12f);
	// The goal of 10 was received, yet the current scale stays at 0: without the burning flag the
	// ramp is not followed either.
	EXPECT_FLOAT_EQ(m_pPlasma->m_flCurrentScale, 0.0f);
	EXPECT_FLOAT_EQ(m_pPlasma->m_Flames[2].m_flFrame, flFrame);
	EXPECT_EQ(m_pPlasma->m_Flames[2].GetLocalOrigin(), position);
	EXPECT_TRUE(m_Decals.m_Shots.empty());
}

TEST_F(PlasmaTest, TheGlowFlickersAboutOneAndAHalfTimesTheScaleAndNeverGoesBelowItsLeast)
{
	struct Case_t
	{
		float m_flScale;
		float m_flTime;
		// The glow is 1.5 x the scale plus the flicker, held at the least value: 2 x 1.5 - 0.05 =
		// 2.95, while 0 x 1.5 - 0.05 falls below it. A scale that is no number has to give the
		// least value too, which a plain comparison could let through.
		float m_flGlow;
	};
	const float flNaN = std::numeric_limits<float>::quiet_NaN();
	const Case_t cases[] = {
		// At time 0 the flicker is -0.05.
		{2.0f, 0.0f, 2.95f},
		{0.0f, 0.0f, C_Plasma::MIN_GLOW_SCALE},
		{-3.0f, 1.0f, C_Plasma::MIN_GLOW_SCALE},
		{flNaN, 1.0f, C_Plasma::MIN_GLOW_SCALE},
	};
	for (const Case_t &c : cases)
		EXPECT_FLOAT_EQ(PlasmaGlowScale(c.m_flScale, c.m_flTime), c.m_flGlow) << c.m_flScale;
	// Steps of 0.013 s sample the flicker from 0 to about 2.6 s, so the limit is tried at many
	// phases and not just at time 0.
	for (int i = 0; i < 200; ++i)
		EXPECT_GE(PlasmaGlowScale(0.0f, 0.013f * static_cast<float>(i)), C_Plasma::MIN_GLOW_SCALE) << i;
}

TEST_F(PlasmaTest, SetUpGivesTheSpritesTheirModelsModesAndHeights)
{
	// One scorch in 0.05 s is twenty a second.
	EXPECT_FLOAT_EQ(m_pPlasma->m_flScorchInterval, 0.05f);
	for (int i = 0; i < C_Plasma::NUM_FLAMES; ++i)
	{
		const C_PlasmaSprite &flame = m_pPlasma->m_Flames[i];
		EXPECT_EQ(flame.m_nRenderMode, 7) << i;
		// The frame rate is tested as a range from 15 to 20, so a flame may have any rate within
		// it.
		EXPECT_GE(flame.m_flSpriteFramerate, 15.0f) << i;
		EXPECT_LE(flame.m_flSpriteFramerate, 20.0f) << i;
		EXPECT_NE(flame.m_hLeafRender, INVALID_CLIENT_RENDER_HANDLE) << i;
		// Heights fall by a sixth from flame to flame: 1, 5/6, 4/6 and so on. The flame in the
		// centre keeps the full height.
		EXPECT_FLOAT_EQ(m_pPlasma->m_flFlameHeights[i], i == 0 ? 1.0f : 1.0f - i / 6.0f) << i;
		EXPECT_STREQ(const_cast<C_PlasmaSprite &>(flame).GetClientClassName(), "C_PlasmaSprite");
	}
	EXPECT_EQ(m_pPlasma->m_Glow.m_nRenderMode, 5);
	EXPECT_NE(m_pPlasma->m_Glow.m_hLeafRender, INVALID_CLIENT_RENDER_HANDLE);
}
} // namespace plasmatest
