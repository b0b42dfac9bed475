// Material proxies end to end: the movement course run with its floor's
// material carrying a "Sine" proxy on "$alpha" (period 8 s, from 0 to 1).
// The host's material system makes the proxy through the client library at
// the first draw and binds it at every draw: the floor is drawn blended, and
// its picture over the black clear is the plain floor's times the sine of the
// client's clock, so two runs of different lengths show it at their own
// alpha. Without the proxy block the floor stays opaque.
#include "engine/render/rendercontext.h"
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr const char *FLOOR_MATERIAL = "stone/floor";
constexpr float SINE_PERIOD = 8.0f;
constexpr float TICK_SECONDS = 0.015f;
constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
// A pixel of the floor, below the view's centre.
constexpr int FLOOR_X = WIDTH / 2;
constexpr int FLOOR_Y = HEIGHT * 7 / 8;

// The floor with the proxy block, or plain.
std::string FloorMaterial(bool bProxy)
{
	std::string text = "\"UnlitGeneric\"\n{\n\t\"$basetexture\" \"stone/floor\"\n\t\"$alpha\" \"1\"\n";
	if (bProxy)
		text += "\t\"Proxies\"\n\t{\n\t\t\"Sine\"\n\t\t{\n\t\t\t\"resultVar\" \"$alpha\"\n\t\t\t\"sinePeriod\" \"8\"\n"
				"\t\t}\n\t}\n";
	return text + "}\n";
}

float SineAt(float flTime)
{
	return std::sin(flTime * 2.0f * std::numbers::pi_v<float> / SINE_PERIOD) * 0.5f + 0.5f;
}

// What one run of the course drew of the floor.
struct FloorRun_t
{
	int m_nTick = -1;
	std::vector<std::string> m_Modes;
	testsupport::ProbePicture_t m_Picture;
	std::string m_strPictureError;
	std::string m_strOutput;

	// The floor pixel's red, green and blue added up.
	int FloorBrightness() const
	{
		const std::array<int, 4> rgba = m_Picture.Rgba(FLOOR_X, FLOOR_Y);
		return rgba[0] + rgba[1] + rgba[2];
	}
};

FloorRun_t RunCourse(bool bProxy, int nTicks)
{
	FloorRun_t run;
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	EXPECT_EQ(probe.Failure(), "");
	std::ofstream(probe.GameDir() / "materials" / "stone" / "floor.qmt", std::ios::trunc) << FloorMaterial(bProxy);
	const testsupport::StreamsResult result = probe.Run(
		{"-width", std::to_string(WIDTH), "-height", std::to_string(HEIGHT), "+mat_bloom", "0", "+map", "move_demo",
		 "-ticks", std::to_string(nTicks), "+screenshot", "floor", "+draw_list", FLOOR_MATERIAL});
	run.m_strOutput = result.m_Output;
	const testsupport::ListedDrawFrame_t frame = testsupport::ParseDrawList(result.m_Output);
	run.m_nTick = frame.m_nTick;
	for (const testsupport::ListedDrawView_t &view : frame.m_Views)
	{
		for (const testsupport::ListedDrawItem_t &item : view.m_Items)
		{
			if (item.m_strMaterial == FLOOR_MATERIAL)
				run.m_Modes.push_back(item.m_strMode);
		}
	}
	probe.Picture("floor", run.m_Picture, run.m_strPictureError);
	return run;
}

class MaterialProxyHostTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pPlain = new FloorRun_t(RunCourse(false, 20));
		s_pShort = new FloorRun_t(RunCourse(true, 20));
		s_pLong = new FloorRun_t(RunCourse(true, 120));
	}
	static void TearDownTestSuite()
	{
		delete s_pPlain;
		delete s_pShort;
		delete s_pLong;
	}

	static FloorRun_t *s_pPlain;
	static FloorRun_t *s_pShort;
	static FloorRun_t *s_pLong;
};

FloorRun_t *MaterialProxyHostTest::s_pPlain = nullptr;
FloorRun_t *MaterialProxyHostTest::s_pShort = nullptr;
FloorRun_t *MaterialProxyHostTest::s_pLong = nullptr;

TEST_F(MaterialProxyHostTest, TheProxyMakesTheFloorBlended)
{
	for (const FloorRun_t *pRun : {s_pShort, s_pLong})
	{
		ASSERT_FALSE(pRun->m_Modes.empty()) << pRun->m_strOutput;
		for (const std::string &mode : pRun->m_Modes)
			EXPECT_EQ(mode, "alpha");
	}
	ASSERT_FALSE(s_pPlain->m_Modes.empty()) << s_pPlain->m_strOutput;
	for (const std::string &mode : s_pPlain->m_Modes)
		EXPECT_EQ(mode, "opaque");
}

TEST_F(MaterialProxyHostTest, TheFloorIsDrawnAtTheSineOfTheClientsClock)
{
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	ASSERT_EQ(s_pPlain->m_strPictureError, "") << s_pPlain->m_strOutput;
	const float flPlain = static_cast<float>(s_pPlain->FloorBrightness());
	ASSERT_GT(flPlain, 60.0f) << "the floor is lit";
	float flPrevious = 0.0f;
	for (const FloorRun_t *pRun : {s_pShort, s_pLong})
	{
		SCOPED_TRACE(pRun->m_nTick);
		ASSERT_EQ(pRun->m_strPictureError, "") << pRun->m_strOutput;
		// The client's clock lies within a few ticks of the server's; the
		// picture rounds each channel to a byte.
		const float flLow = SineAt(static_cast<float>(pRun->m_nTick - 4) * TICK_SECONDS);
		const float flHigh = SineAt(static_cast<float>(pRun->m_nTick + 1) * TICK_SECONDS);
		const float flAlpha = static_cast<float>(pRun->FloorBrightness()) / flPlain;
		const float flRounding = 3.0f / flPlain;
		EXPECT_GE(flAlpha, flLow - flRounding);
		EXPECT_LE(flAlpha, flHigh + flRounding);
		EXPECT_GT(flAlpha, flPrevious + 0.2f) << "the sine rises over its first quarter";
		flPrevious = flAlpha;
	}
}
} // namespace
