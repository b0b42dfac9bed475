// The Geiger counter: drawn only for a range above 0 and below 1000, it
// decides at most once every 0.06 s of game time whether to beep, by a chance
// out of 128 and at a volume that grow as the source comes nearer, with the
// high or the low beep by the range; "Geiger" sets the range (byte x 4) once
// Init has hooked it.
#include "cl_dll/hud/hudsoundrecordfixture.h"

#include "cl_dll/hud/hudgeiger.h"
#include "game_shared/usermessages.h"
#include "ostrum1/network/bitbuf.h"
#include "qstdlib/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace hudgeigertest
{
using hudsoundrecordtest::CQueuedRandomStream;

class HudGeigerTest : public hudsoundrecordtest::HudSoundRecordTest
{
protected:
	void SetUp() override
	{
		HudSoundRecordTest::SetUp();
		m_pGeiger = MakeElement<CHudGeiger>("CHudGeiger", 0, 0, 64, 64);
	}
	// The range as the server sends it: one byte, a quarter of the range.
	void SendRange(int iRange)
	{
		uint8_t buffer[4] = {};
		CBitWriter writer(buffer, sizeof(buffer));
		// The division drops any remainder and a byte ends at 255, so a range survives the trip
		// only as a multiple of 4 up to 1020. The ranges in these tests are chosen that way.
		writer.WriteUInt8(static_cast<unsigned int>(iRange / 4));
		CBitReader reader(buffer, writer.GetNumBytesWritten());
		m_pGeiger->MsgFunc_Geiger(reader);
	}

	CHudGeiger *m_pGeiger = nullptr;
};

TEST_F(HudGeigerTest, DrawsOnlyForARangeAboveNothingAndBelowAThousandAndFarRangesStaySilent)
{
	const struct
	{
		int m_iRange;
		bool m_bDrawn;
	} cases[] = {{0, false}, {1000, false}, {1020, false}, {900, true}, {40, true}, {4, true}};
	CUniformRandomStream stream;
	// A fixed seed makes the draws the same on each run.
	stream.SetSeed(11);
	g_pEngineRandom = &stream;
	for (const auto &c : cases)
	{
		SendRange(c.m_iRange);
		EXPECT_EQ(m_pGeiger->GetRange(), c.m_iRange);
		EXPECT_EQ(m_pGeiger->ShouldDraw(), c.m_bDrawn) << c.m_iRange;
		// 900 is drawn and still must not beep. The near ranges 40 and 4 are left out of this
		// check because they may beep.
		if (!c.m_bDrawn || c.m_iRange == 900)
		{
			m_EngineSound.m_Sounds.clear();
			for (int i = 0; i < 40; ++i)
				HudFrame(0.1f);
			EXPECT_TRUE(m_EngineSound.m_Sounds.empty()) << "range " << c.m_iRange << " stays silent";
		}
	}
}

TEST_F(HudGeigerTest, ANearSourceBeepsAboutNinetyFiveTimesInAHundredAndTwentyEightOnTheFrame)
{
	CUniformRandomStream stream;
	stream.SetSeed(1234);
	g_pEngineRandom = &stream;
	SendRange(40);
	constexpr int DECISIONS = 1280;
	// Each frame advances 0.07 s, more than the 0.06 s between decisions, so every frame makes one
	// decision.
	for (int i = 0; i < DECISIONS; ++i)
		HudFrame(0.07f);
	const int nBeeps = static_cast<int>(m_EngineSound.m_Sounds.size());
	// The expected count is 1280 x 95 / 128 = 950. The margin of 60 is nearly four standard
	// deviations, about 16 each.
	EXPECT_NEAR(nBeeps, DECISIONS * 95 / 128, 60);
	for (const clientsimtest::StartedSound &sound : m_EngineSound.m_Sounds)
	{
		EXPECT_EQ(sound.m_Sample, "Geiger.BeepLow.wav");
		EXPECT_GE(sound.m_flVolume, 0.25f);
		// The volume is 0.25 plus a draw from 0 to 127 times the base volume over 255. The base at
		// range 40 is 0.5, so the loudest beep is about 0.499.
		EXPECT_LE(sound.m_flVolume, 0.25f + 127.0f * 0.5f / 255.0f + 1e-5f);
		EXPECT_EQ(sound.m_nChannel, 4);
		EXPECT_EQ(sound.m_nPitch, 95);
		EXPECT_EQ(sound.m_nSoundLevel, 70);
	}
}

TEST_F(HudGeigerTest, DecidesAtMostOnceEverySixHundredthsOfASecond)
{
	CQueuedRandomStream stream;
	g_pEngineRandom = &stream;
	SendRange(40);
	const struct
	{
		// The wait counts from the last decision, not from the last paint: 100.07 is 0.07 after
		// 100.0 and decides, 100.1 is only 0.03 after that and does not, and 100.2 decides again.
		float m_flTime;
		size_t m_nBeepsAfter;
	} steps[] = {{100.0f, 1}, {100.03f, 1}, {100.055f, 1}, {100.07f, 2}, {100.1f, 2}, {100.2f, 3}};
	for (const auto &step : steps)
	{
		m_Globals.m_flCurTime = step.m_flTime;
		// Paint is called directly so that the clock holds exactly the step's time.
		m_pGeiger->Paint();
		EXPECT_EQ(m_EngineSound.m_Sounds.size(), step.m_nBeepsAfter) << step.m_flTime;
	}
	EXPECT_EQ(stream.m_nDraws, 6) << "two draws a decision, none between decisions";
}

TEST_F(HudGeigerTest, TheRangeChoosesTheBeepTheBaseVolumeAndTheChance)
{
	const struct
	{
		int m_iRange;
		const char *m_pszSample;
		float m_flBaseVolume;
		int m_iChance;
	} cases[] = {
		{40, "Geiger.BeepLow.wav", 0.5f, 95},	 {60, "Geiger.BeepLow.wav", 0.475f, 90},
		{100, "Geiger.BeepHigh.wav", 0.45f, 80}, {148, "Geiger.BeepHigh.wav", 0.425f, 60},
		{200, "Geiger.BeepHigh.wav", 0.4f, 40},	 {300, "Geiger.BeepHigh.wav", 0.39f, 28},
		{400, "Geiger.BeepHigh.wav", 0.35f, 8},	 {500, "Geiger.BeepHigh.wav", 0.3f, 8},
		{600, "Geiger.BeepLow.wav", 0.25f, 4},	 {800, "Geiger.BeepLow.wav", 0.2f, 2},
	};
	CQueuedRandomStream stream;
	g_pEngineRandom = &stream;
	for (const auto &c : cases)
	{
		// A decision draws the volume first and the chance second, and beeps when the second draw
		// is below the chance. For range 40 the queue is 127, 94, 127, 95: 94 beeps and 95 does
		// not, which leaves one sound.
		SendRange(c.m_iRange);
		m_EngineSound.m_Sounds.clear();
		// The loudest draw and the last chance that still beeps, then the first that does not.
		stream.m_Queue = {127, c.m_iChance - 1, 127, c.m_iChance};
		// A full second passes before each paint, so both paints reach a decision.
		m_Globals.m_flCurTime += 1.0f;
		m_pGeiger->Paint();
		m_Globals.m_flCurTime += 1.0f;
		m_pGeiger->Paint();
		ASSERT_EQ(m_EngineSound.m_Sounds.size(), 1u) << c.m_iRange;
		EXPECT_EQ(m_EngineSound.m_Sounds[0].m_Sample, c.m_pszSample) << c.m_iRange;
		// At range 300 this is 127 x 0.39 / 255 + 0.25, about 0.444.
		EXPECT_NEAR(m_EngineSound.m_Sounds[0].m_flVolume, 127.0f * c.m_flBaseVolume / 255.0f + 0.25f, 1e-5f)
			<< c.m_iRange;
	}
	// 804 is the first range after 800 that the byte can carry. Both draws are 0, which would beep
	// at any chance above zero.
	SendRange(804);
	m_EngineSound.m_Sounds.clear();
	stream.m_Queue = {0, 0};
	m_Globals.m_flCurTime += 1.0f;
	m_pGeiger->Paint();
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty()) << "beyond 800 never beeps";
}

TEST_F(HudGeigerTest, InitHooksTheGeigerMessageForTheElementMadeUnderItsName)
{
	uint8_t buffer[4] = {};
	CBitWriter writer(buffer, sizeof(buffer));
	writer.WriteUInt8(200);
	CBitReader reader(buffer, writer.GetNumBytesWritten());
	// The message goes through the dispatcher by its name instead of straight to the element, so
	// the range changes only if the hook is in place. The byte 200 stands for 200 x 4 = 800.
	EXPECT_TRUE(UserMessages().DispatchUserMessage(UserMessages().LookupUserMessage("Geiger"), reader));
	EXPECT_EQ(m_pGeiger->GetRange(), 800);
}

TEST_F(HudGeigerTest, AnEmptyMessageLeavesTheRange)
{
	SendRange(120);
	// The reader holds no bytes at all, so a range of 0 read from it must not replace the 120.
	CBitReader empty(nullptr, 0);
	m_pGeiger->MsgFunc_Geiger(empty);
	EXPECT_EQ(m_pGeiger->GetRange(), 120);
}
} // namespace hudgeigertest
