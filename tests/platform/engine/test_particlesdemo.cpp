// The particles sample end to end through the host (game/maps/particles_demo.map
// played with game/input/particles_demo.txt on a 640 x 480 screen, the
// particle manager's log on): the run is clean; every sparks and show-line
// message the server sent reached its receiver once, each making one particle
// effect at the message's origin; each Show Line of 256 units makes 86 cyan
// particles, drawn as 86 quads whose pixels lie on the projected line; each
// spark burst makes 2 to 4 streaks, 16 to 32 fine sparks and a flash of 3 at
// the spark's origin, and every effect whose particles' lives are over has
// left the manager with its binding empty. Then fx_demo with a spark and an
// explosion set off runs clean, its sparks reaching their receiver.
#include "engine/render/rendercontext.h"
#include "hostprocessfixture.h"
#include "support/renderprobe.h"
#include "support/tempentityvalues.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace particlesdemotest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;
using testsupport::ProbePicture_t;
using testsupport::SentTempEntity;

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr double TICK_SECONDS = 0.015;
// A Show Line places a particle every 3 units while any length is left.
constexpr float SHOW_LINE_SPACING = 3.0f;

// One effect of the particle manager's log ("cl_particle_log").
struct LoggedEffect_t
{
	int m_nSerial = 0;
	std::string m_Name;
	std::array<float, 3> m_Origin{};
	double m_flAddedTime = 0.0;
	bool m_bLeft = false;
	double m_flLeftTime = 0.0;
	int m_nMade = -1;
	int m_nHeld = -1;
	// The particles made of each material.
	std::map<std::string, int> m_Materials;
};

// "NAME" at (X Y Z), time T
bool ReadNameOriginTime(const std::string &text, LoggedEffect_t &effect, size_t &end)
{
	const size_t open = text.find('"');
	const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
	if (close == std::string::npos)
		return false;
	effect.m_Name = text.substr(open + 1, close - open - 1);
	int nRead = 0;
	const int nFields = std::sscanf(text.c_str() + close + 1, " at (%f %f %f), time %lf%n", &effect.m_Origin[0],
									&effect.m_Origin[1], &effect.m_Origin[2], &effect.m_flAddedTime, &nRead);
	end = close + 1 + static_cast<size_t>(nRead);
	return nFields == 4;
}

// ", M particles made, H held: MATERIAL COUNT, MATERIAL COUNT"
void ReadDeparture(const std::string &text, LoggedEffect_t &effect)
{
	int nRead = 0;
	if (std::sscanf(text.c_str(), ", %d particles made, %d held%n", &effect.m_nMade, &effect.m_nHeld, &nRead) != 2)
		return;
	std::istringstream materials(text.substr(static_cast<size_t>(nRead)));
	std::string separator, material;
	int nCount = 0;
	while (materials >> separator >> material >> nCount)
		effect.m_Materials[material] = nCount;
}

// The effects of the log in the order they joined the manager.
std::vector<LoggedEffect_t> LoggedEffects(const std::string &output)
{
	std::vector<LoggedEffect_t> effects;
	std::map<int, size_t> bySerial;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		int nSerial = 0;
		char szWhat[8] = {};
		int nRead = 0;
		if (std::sscanf(line.c_str(), "particle effect %d %7[a-z]:%n", &nSerial, szWhat, &nRead) != 2 || nRead == 0)
			continue;
		const std::string rest = line.substr(static_cast<size_t>(nRead));
		LoggedEffect_t read;
		size_t end = 0;
		if (!ReadNameOriginTime(rest, read, end))
			continue;
		if (std::string(szWhat) == "added")
		{
			read.m_nSerial = nSerial;
			bySerial[nSerial] = effects.size();
			effects.push_back(read);
		}
		else if (std::string(szWhat) == "left" && bySerial.count(nSerial))
		{
			LoggedEffect_t &effect = effects[bySerial[nSerial]];
			effect.m_bLeft = true;
			effect.m_flLeftTime = read.m_flAddedTime;
			ReadDeparture(rest.substr(end), effect);
		}
	}
	return effects;
}

std::vector<const LoggedEffect_t *> EffectsNamed(const std::vector<LoggedEffect_t> &effects, const std::string &name)
{
	std::vector<const LoggedEffect_t *> named;
	for (const LoggedEffect_t &effect : effects)
		if (effect.m_Name == name)
			named.push_back(&effect);
	return named;
}

std::vector<const SentTempEntity *> SentOf(const std::vector<SentTempEntity> &sent, const std::string &table)
{
	std::vector<const SentTempEntity *> of;
	for (const SentTempEntity &entity : sent)
		if (entity.m_Table == table)
			of.push_back(&entity);
	return of;
}

std::array<float, 3> VectorValue(const SentTempEntity &sent, const std::string &name)
{
	std::array<float, 3> value{};
	const auto found = sent.m_Values.find(name);
	if (found != sent.m_Values.end())
		std::sscanf(found->second.c_str(), "(%f %f %f)", &value[0], &value[1], &value[2]);
	return value;
}

std::string VectorText(const std::array<float, 3> &value)
{
	std::ostringstream text;
	text << "(" << value[0] << " " << value[1] << " " << value[2] << ")";
	return text.str();
}

bool Near(const std::array<float, 3> &a, const std::array<float, 3> &b)
{
	return std::abs(a[0] - b[0]) < 0.01f && std::abs(a[1] - b[1]) < 0.01f && std::abs(a[2] - b[2]) < 0.01f;
}

struct ScreenPoint_t
{
	double m_flX;
	double m_flY;
};

// Where a world point shows in a view looking along +x (angles 0 0 0), in
// pixels from the top-left.
ScreenPoint_t ProjectToScreen(const ListedDrawView_t &view, const std::array<float, 3> &point)
{
	const double flFocal = 0.5 * WIDTH / std::tan(view.m_flFov * 0.5 * 3.14159265358979 / 180.0);
	const double flAhead = point[0] - view.m_flOrigin[0];
	return {0.5 * WIDTH - flFocal * (point[1] - view.m_flOrigin[1]) / flAhead,
			0.5 * HEIGHT - flFocal * (point[2] - view.m_flOrigin[2]) / flAhead};
}

bool IsCyanish(const std::array<int, 4> &rgba)
{
	return rgba[0] <= 80 && rgba[1] >= 180 && rgba[2] >= 180;
}

// Whether a pixel within one of the point is cyan-ish.
bool CyanNear(const ProbePicture_t &picture, const ScreenPoint_t &point)
{
	const int nX = static_cast<int>(std::floor(point.m_flX));
	const int nY = static_cast<int>(std::floor(point.m_flY));
	for (int dy = -1; dy <= 1; ++dy)
		for (int dx = -1; dx <= 1; ++dx)
			if (IsCyanish(picture.Rgba(nX + dx, nY + dy)))
				return true;
	return false;
}

// The run of the sample level every test here reads, made once.
struct ParticlesDemoRun_t
{
	testsupport::StreamsResult m_Result;
	std::string m_strAll;
	std::vector<SentTempEntity> m_Sent;
	std::vector<LoggedEffect_t> m_Effects;
	ListedDrawFrame_t m_Frame;
	ProbePicture_t m_Picture;
	std::string m_strPictureError;
};

class ParticlesDemoTest : public HostProcessTest
{
protected:
	static void SetUpTestSuite()
	{
		s_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		s_pRun = std::make_unique<ParticlesDemoRun_t>();
		ParticlesDemoRun_t &run = *s_pRun;
		run.m_Result = s_pProbe->Run({"-width", "640", "-height", "480", "+mat_bloom", "0", "+sv_cheats", "1",
									  "+client_trace", "1", "+cl_particle_log", "1", "+map", "particles_demo",
									  "+input_play", "particles_demo", "-ticks", "200", "+screenshot", "particles",
									  "+draw_list", "+te_log"});
		run.m_strAll = run.m_Result.m_Output + run.m_Result.m_Errors;
		run.m_Sent = testsupport::SentTempEntities(run.m_Result.m_Output);
		run.m_Effects = LoggedEffects(run.m_Result.m_Output);
		run.m_Frame = testsupport::ParseDrawList(run.m_Result.m_Output);
		if (CRenderContext::Get().Available())
			s_pProbe->Picture("particles", run.m_Picture, run.m_strPictureError);
	}
	static void TearDownTestSuite()
	{
		s_pRun.reset();
		s_pProbe.reset();
	}

	static const ParticlesDemoRun_t &Run() { return *s_pRun; }
	// The client's time at the last frame of the run.
	static double EndTime() { return Run().m_Frame.m_nTick * TICK_SECONDS; }
	static const ListedDrawView_t *MainView()
	{
		const std::vector<const ListedDrawView_t *> views = Run().m_Frame.Views3D();
		return views.empty() ? nullptr : views.front();
	}

private:
	static std::unique_ptr<testsupport::CRenderProbe> s_pProbe;
	static std::unique_ptr<ParticlesDemoRun_t> s_pRun;
};

std::unique_ptr<testsupport::CRenderProbe> ParticlesDemoTest::s_pProbe;
std::unique_ptr<ParticlesDemoRun_t> ParticlesDemoTest::s_pRun;

TEST_F(ParticlesDemoTest, RunsCleanAndDrawsItsLastFrame)
{
	const std::string &all = Run().m_strAll;
	ASSERT_EQ(Run().m_Result.m_nExitCode, 0) << all;
	EXPECT_EQ(testsupport::CountOf(all, "input_play: 200 ticks played"), 1) << all;
	EXPECT_EQ(all.find("not found"), std::string::npos) << all;
	EXPECT_EQ(all.find("error material"), std::string::npos) << all;
	EXPECT_EQ(all.find("error texture"), std::string::npos) << all;
	EXPECT_EQ(all.find("is dropped"), std::string::npos) << all;
	EXPECT_EQ(all.find("temporary entity of"), std::string::npos) << "every one was played\n" << all;
	// The only command that may be unknown is the bloom switch, which the host keeps for a variable to come.
	EXPECT_EQ(testsupport::CountOf(all, "Unknown command"), testsupport::CountOf(all, "Unknown command \"mat_bloom\""))
		<< all;
	ASSERT_TRUE(Run().m_Frame.m_bFound) << all;
	ASSERT_NE(MainView(), nullptr) << all;
}

TEST_F(ParticlesDemoTest, EachShowLineMessageMakesOneEffectOf86ParticlesAtItsStart)
{
	const std::vector<const SentTempEntity *> lines = SentOf(Run().m_Sent, "DT_TEShowLine");
	const std::vector<const LoggedEffect_t *> effects = EffectsNamed(Run().m_Effects, "TEShowLine");
	// The tester sends one at once, one a second later and one at its end, 2 s on.
	ASSERT_EQ(lines.size(), 3u) << Run().m_strAll;
	ASSERT_EQ(effects.size(), lines.size()) << "each reached its receiver once\n" << Run().m_strAll;
	for (size_t i = 0; i < lines.size(); ++i)
	{
		const std::array<float, 3> start = VectorValue(*lines[i], "m_vecOrigin");
		const std::array<float, 3> end = VectorValue(*lines[i], "m_vecEnd");
		const float flLength = std::hypot(end[0] - start[0], end[1] - start[1], end[2] - start[2]);
		ASSERT_FLOAT_EQ(flLength, 256.0f) << VectorText(start) << " to " << VectorText(end);
		EXPECT_TRUE(Near(effects[i]->m_Origin, start)) << VectorText(effects[i]->m_Origin);
		// Its particles live 30 s, past the run: they are all still held when the level ends.
		ASSERT_TRUE(effects[i]->m_bLeft) << "the level's end lets it go\n" << Run().m_strAll;
		EXPECT_EQ(effects[i]->m_nMade, 86);
		EXPECT_EQ(effects[i]->m_nHeld, 86);
		EXPECT_EQ(effects[i]->m_Materials, (std::map<std::string, int>{{"particle/particledefault", 86}}));
	}
}

TEST_F(ParticlesDemoTest, TheShowLinesAreDrawnAs86QuadsEachOverTheLine)
{
	const ListedDrawView_t *pView = MainView();
	ASSERT_NE(pView, nullptr) << Run().m_strAll;
	const std::vector<const SentTempEntity *> lines = SentOf(Run().m_Sent, "DT_TEShowLine");
	ASSERT_FALSE(lines.empty()) << Run().m_strAll;
	const std::array<float, 3> start = VectorValue(*lines.front(), "m_vecOrigin");
	const std::array<float, 3> end = VectorValue(*lines.front(), "m_vecEnd");
	int nMeshes = 0;
	for (const ListedDrawItem_t &item : pView->m_Items)
	{
		if (item.m_strKind != "mesh" || item.m_strMaterial != "particle/particledefault")
			continue;
		++nMeshes;
		// Two triangles a particle, each quad 1.5 units to either side of its point.
		EXPECT_EQ(item.m_nVertices, 86 * 6) << item.m_strLine;
		for (int axis = 0; axis < 3; ++axis)
		{
			EXPECT_LE(item.m_flMins[axis], std::min(start[axis], end[axis]) + SHOW_LINE_SPACING) << item.m_strLine;
			EXPECT_GE(item.m_flMaxs[axis], std::max(start[axis], end[axis]) - SHOW_LINE_SPACING) << item.m_strLine;
			EXPECT_GE(item.m_flMins[axis], std::min(start[axis], end[axis]) - 1.5f) << item.m_strLine;
			EXPECT_LE(item.m_flMaxs[axis], std::max(start[axis], end[axis]) + 1.5f) << item.m_strLine;
		}
	}
	EXPECT_EQ(nMeshes, static_cast<int>(lines.size())) << Run().m_strAll;
}

TEST_F(ParticlesDemoTest, TheShowLinesPixelsAreCyanOnTheProjectedLine)
{
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	ASSERT_TRUE(Run().m_strPictureError.empty()) << Run().m_strPictureError;
	const ListedDrawView_t *pView = MainView();
	ASSERT_NE(pView, nullptr) << Run().m_strAll;
	const std::vector<const SentTempEntity *> lines = SentOf(Run().m_Sent, "DT_TEShowLine");
	ASSERT_FALSE(lines.empty()) << Run().m_strAll;
	const std::array<float, 3> start = VectorValue(*lines.front(), "m_vecOrigin");
	const std::array<float, 3> end = VectorValue(*lines.front(), "m_vecEnd");
	const float flLength = std::hypot(end[0] - start[0], end[1] - start[1], end[2] - start[2]);
	int nOnScreen = 0;
	int nNotCyan = 0;
	std::ostringstream uncovered;
	for (int i = 0; i < 86; ++i)
	{
		const float flAlong = i * SHOW_LINE_SPACING / flLength;
		const std::array<float, 3> point = {start[0] + (end[0] - start[0]) * flAlong,
											start[1] + (end[1] - start[1]) * flAlong,
											start[2] + (end[2] - start[2]) * flAlong};
		const ScreenPoint_t pixel = ProjectToScreen(*pView, point);
		if (pixel.m_flX < 2.0 || pixel.m_flX > WIDTH - 3.0 || pixel.m_flY < 2.0 || pixel.m_flY > HEIGHT - 3.0)
			continue;
		++nOnScreen;
		if (!CyanNear(Run().m_Picture, pixel))
			uncovered << " " << i << " (" << pixel.m_flX << ", " << pixel.m_flY << ")";
		nNotCyan += CyanNear(Run().m_Picture, pixel) ? 0 : 1;
	}
	// The line is 100 units ahead and 256 long: at 90 degrees the screen holds 200 units of it.
	EXPECT_GE(nOnScreen, 60);
	// A spark flying between the eye and the line may whiten a point or two.
	EXPECT_LE(nNotCyan, 2) << "particles not cyan on the screen:" << uncovered.str();
	// Well above and below the line the wall and floor show, not the line's colour.
	const ScreenPoint_t middle = ProjectToScreen(*pView, {start[0], 0.0f, start[2]});
	EXPECT_FALSE(CyanNear(Run().m_Picture, {middle.m_flX, middle.m_flY - 20.0}));
	EXPECT_FALSE(CyanNear(Run().m_Picture, {middle.m_flX, middle.m_flY + 20.0}));
}

TEST_F(ParticlesDemoTest, EachSparksMessageMakesOneBurstAtItsOrigin)
{
	const std::vector<const SentTempEntity *> sparks = SentOf(Run().m_Sent, "DT_TESparks");
	ASSERT_GE(sparks.size(), 2u) << Run().m_strAll;
	const char *const NAMES[] = {"FX_ElectricSpark 1", "FX_ElectricSpark 2", "FX_ElectricSpark 3"};
	for (const char *pszName : NAMES)
	{
		const std::vector<const LoggedEffect_t *> effects = EffectsNamed(Run().m_Effects, pszName);
		ASSERT_EQ(effects.size(), sparks.size()) << pszName << ": each burst reached its receiver once\n"
												 << Run().m_strAll;
		for (size_t i = 0; i < sparks.size(); ++i)
		{
			const std::array<float, 3> origin = VectorValue(*sparks[i], "m_vecOrigin");
			EXPECT_TRUE(Near(effects[i]->m_Origin, origin))
				<< pszName << " " << i << " at " << VectorText(effects[i]->m_Origin) << ", sent "
				<< VectorText(origin);
		}
	}
}

// Magnitude 1, trail length 1: truncate(RandomFloat(2, 4)) streaks, RandomInt(16,
// 32) fine sparks, then the flash's two flares and its puff.
TEST_F(ParticlesDemoTest, EachBurstMakesStreaksFineSparksAndAFlashWithinTheRanges)
{
	struct Range_t
	{
		const char *m_pszName;
		int m_nLowest;
		int m_nHighest;
		// The materials of the particles made, each with its share when fixed
		// (0: any share).
		std::map<std::string, int> m_Materials;
	};
	const Range_t ranges[] = {
		{"FX_ElectricSpark 1", 2, 4, {{"effects/spark", 0}}},
		{"FX_ElectricSpark 2", 16, 32, {{"effects/spark", 0}}},
		{"FX_ElectricSpark 3", 3, 3, {{"effects/yellowflare_noz", 2}, {"particle/particle_noisesphere", 1}}},
	};
	for (const Range_t &range : ranges)
	{
		const std::vector<const LoggedEffect_t *> effects = EffectsNamed(Run().m_Effects, range.m_pszName);
		ASSERT_FALSE(effects.empty()) << range.m_pszName << "\n" << Run().m_strAll;
		for (const LoggedEffect_t *pEffect : effects)
		{
			const std::string what =
				std::string(range.m_pszName) + " (effect " + std::to_string(pEffect->m_nSerial) + ")";
			ASSERT_TRUE(pEffect->m_bLeft) << what;
			EXPECT_GE(pEffect->m_nMade, range.m_nLowest) << what;
			EXPECT_LE(pEffect->m_nMade, range.m_nHighest) << what;
			int nOfMaterials = 0;
			for (const auto &[material, nCount] : pEffect->m_Materials)
			{
				const auto expected = range.m_Materials.find(material);
				ASSERT_NE(expected, range.m_Materials.end()) << what << ": " << material;
				EXPECT_TRUE(expected->second == 0 || nCount == expected->second)
					<< what << ": " << material << " " << nCount;
				nOfMaterials += nCount;
			}
			EXPECT_EQ(nOfMaterials, pEffect->m_nMade) << what;
		}
	}
}

// The streaks live 1 to 2 s, the fine sparks 0.1 to 0.2 s, the flash's flares
// 0.2 s and its puff 1 s (a flash out of sight goes after 0.1 s); an effect
// goes at the update after its last particle, its first update a frame late.
TEST_F(ParticlesDemoTest, EachSparkEffectWhoseLivesAreOverHasLeftEmpty)
{
	const std::map<std::string, double> longestLives = {
		{"FX_ElectricSpark 1", 2.0}, {"FX_ElectricSpark 2", 0.2}, {"FX_ElectricSpark 3", 1.0}};
	constexpr double SLACK_SECONDS = 3 * TICK_SECONDS;
	int nOver = 0;
	for (const LoggedEffect_t &effect : Run().m_Effects)
	{
		const auto longest = longestLives.find(effect.m_Name);
		if (longest == longestLives.end() || effect.m_flAddedTime + longest->second + SLACK_SECONDS >= EndTime())
			continue;
		++nOver;
		const std::string what = effect.m_Name + " (effect " + std::to_string(effect.m_nSerial) + ")";
		ASSERT_TRUE(effect.m_bLeft) << what << "\n" << Run().m_strAll;
		EXPECT_EQ(effect.m_nHeld, 0) << what;
		EXPECT_LE(effect.m_flLeftTime, effect.m_flAddedTime + longest->second + SLACK_SECONDS) << what;
	}
	EXPECT_GE(nOver, 3) << Run().m_strAll;
}
} // namespace particlesdemotest

// fx_demo with its spark and its explosion set off runs clean, each sparks
// message reaching the sparks receiver at its origin.
TEST_F(HostProcessTest, TheEffectsSampleRunsCleanWithItsSparksAtTheirReceiver)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+sv_cheats", "1", "+cl_particle_log", "1", "+map", "fx_demo", "+ent_fire",
			  "spark", "SparkOnce", "+ent_fire", "boom", "Explode", "-ticks", "40", "+te_log"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_EQ(out.find("not found"), std::string::npos) << out;
	EXPECT_EQ(out.find("error material"), std::string::npos) << out;
	EXPECT_EQ(out.find("temporary entity of"), std::string::npos) << out;
	const std::vector<testsupport::SentTempEntity> sent = testsupport::SentTempEntities(out);
	const std::vector<const testsupport::SentTempEntity *> sparks = particlesdemotest::SentOf(sent, "DT_TESparks");
	ASSERT_FALSE(sparks.empty()) << out;
	const std::vector<particlesdemotest::LoggedEffect_t> effects = particlesdemotest::LoggedEffects(out);
	const std::vector<const particlesdemotest::LoggedEffect_t *> streaks =
		particlesdemotest::EffectsNamed(effects, "FX_ElectricSpark 1");
	ASSERT_EQ(streaks.size(), sparks.size()) << out;
	for (size_t i = 0; i < sparks.size(); ++i)
	{
		const std::array<float, 3> origin = particlesdemotest::VectorValue(*sparks[i], "m_vecOrigin");
		EXPECT_TRUE(particlesdemotest::Near(streaks[i]->m_Origin, origin))
			<< particlesdemotest::VectorText(streaks[i]->m_Origin) << ", sent "
			<< particlesdemotest::VectorText(origin);
	}
}
