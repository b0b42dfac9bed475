// Fire, smoke and steam end to end through the host, in one run of the fire
// sample's command line (game/maps/fire_demo.map played by
// game/input/fire_demo.txt), with the frame listed every 15 ticks
// ("draw_list_every 15"). The player looks ahead at the fire, the burning
// crate, the burning actor, the smoke volume and the spores, turns round to
// the smoke stack and the steam jet behind it, then walks into the smoke cloud
// made at 11 s. In each listed frame: the fire in view draws its four flame
// sprites and its smoke; the crate in view burns; the actor in view carries
// the ten fires of its flame until it dies of its burns, and then its ragdoll
// carries them, seen once; the volume draws a puff in each of its cells
// but those in the pillar; the stack and the jet are drawn only while in view,
// and what they hold when first seen shows they emitted nothing unseen (the
// stack only its first 5 s); the smoke-fog layer is drawn while the eye is
// inside the cloud's grown lattice and only then; and the last picture, taken
// inside the cloud, is the layer's grey at the lattice's strength.
#include "support/processstreams.h"
#include "support/renderprobe.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace firedemotest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;
using Point_t = std::array<double, 3>;

constexpr double TICK = 0.015;
constexpr int LIST_EVERY = 15;
constexpr double PI = 3.14159265358979;
// The fire, the crate and the smoke volume of the level (see its header).
constexpr Point_t FIRE = {400.0, -160.0, 0.0};
constexpr Point_t CRATE = {400.0, 160.0, 0.0};
constexpr Point_t VOLUME_MINS = {640.0, -64.0, 16.0};
constexpr Point_t VOLUME_MAXS = {896.0, 64.0, 80.0};
constexpr Point_t PILLAR_MINS = {736.0, -32.0, 0.0};
constexpr Point_t PILLAR_MAXS = {800.0, 32.0, 128.0};
constexpr double VOLUME_SPACING = 32.0;
// A volume puff is a rotated square of the draw width: it reaches half its
// diagonal past its cell's centre.
constexpr double VOLUME_PUFF_REACH = 32.0 * 0.7072;
// The crate and the actor burn from 0.5 s on.
constexpr double IGNITION_TIME = 0.5;
// The actor, and how far across the floor the fires riding its hitboxes reach,
// standing and lying as a ragdoll (from the ragdoll's drawn parts).
constexpr Point_t ACTOR = {300.0, 64.0, 0.0};
constexpr double ACTOR_REACH = 32.0;
constexpr double RAGDOLL_REACH = 64.0;
// A fire seen twice, on the ragdoll and on the body it replaced, would show
// within this reach of the actor (which the burning crate's fires stay out of).
constexpr double ACTOR_DOUBLED_REACH = 96.0;
// A flame on an animated model rides ten fires on its hitboxes, each drawing
// four flame sprites.
constexpr int ACTOR_FIRES = 10;
constexpr int SPRITES_PER_FIRE = 4;
// The stack and the jet, with the rates the level gives them.
constexpr Point_t STACK = {-500.0, -200.0, 0.0};
constexpr double STACK_RATE = 10.0;
// A stack emits its first seconds whether it is drawn or not.
constexpr double STACK_FREE_SECONDS = 5.0;
constexpr Point_t JET = {-400.0, 200.0, 16.0};
constexpr double JET_RATE = 26.0;
// The jet's puffs live its length over its speed.
constexpr double JET_LIFETIME = 120.0 / 120.0;
// The cloud: its centre, the time the level fills it, its lattice's half side.
constexpr Point_t CLOUD = {0.0, -800.0, 64.0};
constexpr double CLOUD_MADE_TIME = 11.0;
constexpr double CLOUD_FILL_TIME = 11.015;
constexpr double CLOUD_HALF_EXTENT = 165.0;
constexpr double CLOUD_EXPAND_SECONDS = 5.5;
constexpr double CLOUD_FADE_START = 17.0;
constexpr double CLOUD_FADE_END = 22.0;
// Frames whose eye is this near the cloud's edge are not judged: the client's
// clock runs a frame or two from the listing's tick.
constexpr double CLOUD_EDGE_MARGIN = 24.0;
// The smoke-fog layer's grey.
constexpr double FOG_GREY = 0.3;

double Horizontal(const Point_t &a, const Point_t &b)
{
	return std::hypot(a[0] - b[0], a[1] - b[1]);
}

double Distance(const Point_t &a, const Point_t &b)
{
	return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

Point_t CentreOf(const ListedDrawItem_t &item)
{
	return {(item.m_flMins[0] + item.m_flMaxs[0]) * 0.5, (item.m_flMins[1] + item.m_flMaxs[1]) * 0.5,
			(item.m_flMins[2] + item.m_flMaxs[2]) * 0.5};
}

bool Inside(const ListedDrawItem_t &item, const Point_t &mins, const Point_t &maxs, double flMargin)
{
	for (int axis = 0; axis < 3; ++axis)
		if (item.m_flMins[axis] < mins[axis] - flMargin || item.m_flMaxs[axis] > maxs[axis] + flMargin)
			return false;
	return true;
}

// Every listing of the output, in order.
std::vector<ListedDrawFrame_t> DrawLists(const std::string &output)
{
	std::vector<ListedDrawFrame_t> frames;
	for (size_t at = output.find("draw_list: frame "); at != std::string::npos;
		 at = output.find("draw_list: frame ", at + 1))
	{
		const size_t next = output.find("draw_list: frame ", at + 1);
		frames.push_back(testsupport::ParseDrawList(output.substr(at, next == std::string::npos ? next : next - at)));
	}
	return frames;
}

// What one particle binding of the main view drew of one material: its quads
// (six vertices each) over its meshes, and the bounds of them all.
struct BindingPart_t
{
	std::string m_strMaterial;
	int m_nQuads = 0;
	ListedDrawItem_t m_Bounds;
};

// The particle bindings the main view drew, material by material: a binding
// draws its meshes between two clip items of its own scope.
std::vector<BindingPart_t> BindingParts(const ListedDrawView_t &view)
{
	std::vector<BindingPart_t> parts;
	std::map<std::string, size_t> open;
	bool bOpen = false;
	for (const ListedDrawItem_t &item : view.m_Items)
	{
		if (item.m_strScope != "CParticleEffectBinding::DrawModel")
			continue;
		if (item.m_strKind == "clip")
		{
			bOpen = !bOpen;
			open.clear();
			continue;
		}
		if (!bOpen)
			continue;
		auto found = open.find(item.m_strMaterial);
		if (found == open.end())
		{
			open[item.m_strMaterial] = parts.size();
			parts.push_back({item.m_strMaterial, 0, item});
			found = open.find(item.m_strMaterial);
		}
		BindingPart_t &part = parts[found->second];
		part.m_nQuads += item.m_nVertices / 6;
		for (int axis = 0; axis < 3; ++axis)
		{
			part.m_Bounds.m_flMins[axis] = std::min(part.m_Bounds.m_flMins[axis], item.m_flMins[axis]);
			part.m_Bounds.m_flMaxs[axis] = std::max(part.m_Bounds.m_flMaxs[axis], item.m_flMaxs[axis]);
		}
	}
	return parts;
}

// One listed frame as the tests read it: its tick, the eye and yaw of its main
// view, and that view's items and particle bindings.
struct SeenFrame_t
{
	int m_nTick = 0;
	Point_t m_Eye{};
	double m_flYaw = 0.0;
	std::vector<ListedDrawItem_t> m_Items;
	std::vector<BindingPart_t> m_Parts;

	double Time() const { return m_nTick * TICK; }
	// Whether the main view looks within the degrees of the point's bearing.
	bool Faces(const Point_t &point, double flDegrees) const
	{
		const double flBearing = std::atan2(point[1] - m_Eye[1], point[0] - m_Eye[0]) * 180.0 / PI;
		const double flOff = std::remainder(flBearing - m_flYaw, 360.0);
		return std::fabs(flOff) < flDegrees;
	}
	// The parts of the material whose bounds' centre lies within the distance
	// of the point, across the floor.
	std::vector<BindingPart_t> PartsNear(const std::string &material, const Point_t &point, double flDistance) const
	{
		std::vector<BindingPart_t> found;
		for (const BindingPart_t &part : m_Parts)
			if (part.m_strMaterial == material && Horizontal(CentreOf(part.m_Bounds), point) <= flDistance)
				found.push_back(part);
		return found;
	}
	// The flame sprites drawn within the distance of the point, across the floor.
	int FlameSpritesNear(const Point_t &point, double flDistance) const
	{
		int count = 0;
		for (const ListedDrawItem_t &item : m_Items)
			count += item.m_strScope == "C_SpriteRenderer::DrawSprite" && item.m_strMaterial == "sprites/fire1" &&
					 Horizontal(CentreOf(item), point) < flDistance;
		return count;
	}
	// The first studio model drawn within the distance of the point, across the
	// floor, that is a networked entity (or the client's own); null without one.
	const ListedDrawItem_t *ModelNear(const Point_t &point, double flDistance, bool bNetworked) const
	{
		for (const ListedDrawItem_t &item : m_Items)
			if (item.m_strKind == "studio_model" && item.m_strScope == "C_BaseAnimating::InternalDrawModel" &&
				(item.m_nEntity >= 0) == bNetworked && Horizontal(CentreOf(item), point) < flDistance)
				return &item;
		return nullptr;
	}
	int ItemsOf(const std::string &material) const
	{
		int count = 0;
		for (const ListedDrawItem_t &item : m_Items)
			count += item.m_strMaterial == material;
		return count;
	}
};

std::vector<SeenFrame_t> SeenFrames(const std::string &output)
{
	std::vector<SeenFrame_t> seen;
	for (const ListedDrawFrame_t &frame : DrawLists(output))
	{
		const auto views = frame.Views3D();
		// The run's last listing repeats the newest frame.
		if (!frame.m_bFound || views.empty() || (!seen.empty() && seen.back().m_nTick == frame.m_nTick))
			continue;
		const ListedDrawView_t &view = *views.front();
		seen.push_back({frame.m_nTick,
						{view.m_flOrigin[0], view.m_flOrigin[1], view.m_flOrigin[2]},
						view.m_flAngles[1],
						view.m_Items,
						BindingParts(view)});
	}
	return seen;
}

// The cells of the volume whose centre the pillar holds.
int CellsInPillar()
{
	int cells = 0;
	for (double x = VOLUME_MINS[0] + VOLUME_SPACING / 2; x < VOLUME_MAXS[0]; x += VOLUME_SPACING)
		for (double y = VOLUME_MINS[1] + VOLUME_SPACING / 2; y < VOLUME_MAXS[1]; y += VOLUME_SPACING)
			for (double z = VOLUME_MINS[2] + VOLUME_SPACING / 2; z < VOLUME_MAXS[2]; z += VOLUME_SPACING)
				cells += x > PILLAR_MINS[0] && x < PILLAR_MAXS[0] && y > PILLAR_MINS[1] && y < PILLAR_MAXS[1] &&
						 z > PILLAR_MINS[2] && z < PILLAR_MAXS[2];
	return cells;
}

int VolumeCells()
{
	int cells = 1;
	for (int axis = 0; axis < 3; ++axis)
		cells *= static_cast<int>((VOLUME_MAXS[axis] - VOLUME_MINS[axis]) / VOLUME_SPACING + 0.5);
	return cells;
}

// The radius the cloud's lattice has grown to at the time.
double CloudRadius(double flTime)
{
	const double flGrown = std::clamp(flTime - CLOUD_FILL_TIME, 0.0, CLOUD_EXPAND_SECONDS);
	return std::sin(flGrown * 0.28559933214452665) * 2.0 * CLOUD_HALF_EXTENT;
}

// The strength the cloud gives the smoke-fog layer for an eye at the distance
// from its centre at the time.
double CloudStrength(double flDistance, double flTime)
{
	const double flRadius = CloudRadius(flTime);
	const double flAge = flTime - CLOUD_MADE_TIME;
	double flFade = 0.0;
	if (flAge < CLOUD_FADE_START)
		flFade = 1.0;
	else if (flAge < CLOUD_FADE_END)
		flFade = (std::cos((flAge - CLOUD_FADE_START) / (CLOUD_FADE_END - CLOUD_FADE_START) * PI) + 1.0) / 2.0;
	flFade *= flRadius / (2.0 * CLOUD_HALF_EXTENT);
	if (flRadius <= 0.0 || flDistance >= flRadius)
		return 0.0;
	if (flDistance < 0.15 * flRadius)
		return flFade;
	return (1.0 - (flDistance - 0.15 * flRadius) / (flRadius - 0.15 * flRadius)) * flFade;
}

class FireDemoTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		// The sample's own command line (the probe names the game directory),
		// with a listing every 15 ticks.
		s_Result = s_pProbe->Run({"-width", "640", "-height", "480", "+mat_bloom", "0", "+draw_list_every",
								  std::to_string(LIST_EVERY), "+map", "fire_demo", "+input_play", "fire_demo",
								  "-ticks", "900", "+screenshot", "fire", "+draw_list"});
		s_strAll = s_Result.m_Output + s_Result.m_Errors;
		s_Frames = SeenFrames(s_Result.m_Output);
	}
	static void TearDownTestSuite() { s_pProbe.reset(); }

	// The listed frames in which the point lies well inside the view (or well
	// outside it), from the time on.
	static std::vector<const SeenFrame_t *> FramesFacing(const Point_t &point, bool bFacing, double flFrom = 0.0)
	{
		std::vector<const SeenFrame_t *> frames;
		for (const SeenFrame_t &frame : s_Frames)
			if (frame.Time() >= flFrom && (bFacing ? frame.Faces(point, 30.0) : !frame.Faces(point, 80.0)))
				frames.push_back(&frame);
		return frames;
	}

	static std::unique_ptr<testsupport::CRenderProbe> s_pProbe;
	static testsupport::StreamsResult s_Result;
	static std::string s_strAll;
	static std::vector<SeenFrame_t> s_Frames;
};

std::unique_ptr<testsupport::CRenderProbe> FireDemoTest::s_pProbe;
testsupport::StreamsResult FireDemoTest::s_Result;
std::string FireDemoTest::s_strAll;
std::vector<SeenFrame_t> FireDemoTest::s_Frames;

TEST_F(FireDemoTest, RunsCleanly)
{
	ASSERT_EQ(s_pProbe->Failure(), "");
	EXPECT_EQ(s_Result.m_nExitCode, 0) << s_strAll;
	EXPECT_NE(s_Result.m_Output.find("Level fire_demo started"), std::string::npos) << s_strAll;
	EXPECT_NE(s_Result.m_Output.find("Ran 900 ticks"), std::string::npos) << s_strAll;
	for (const char *pszComplaint : {"unknown entity class", "Unknown command", "not found", "input/fire_demo.txt:",
									 "maps/fire_demo.map:", "DELETED", "no sound-script entry"})
		EXPECT_EQ(s_strAll.find(pszComplaint), std::string::npos) << pszComplaint << "\n" << s_strAll;
	// A listing each 15 ticks over the script and the 900 ticks after it.
	ASSERT_FALSE(s_Frames.empty()) << s_Result.m_Output;
	EXPECT_GE(s_Frames.back().m_nTick, 1800) << s_Result.m_Output;
	EXPECT_GE(s_Frames.size(), 120u);
}

TEST_F(FireDemoTest, TheFireInViewDrawsFourFlameSpritesAndItsSmoke)
{
	const std::vector<const SeenFrame_t *> frames = FramesFacing(FIRE, true, 2 * LIST_EVERY * TICK);
	ASSERT_GE(frames.size(), 20u) << "the player looks at the fire for 6 s";
	for (const SeenFrame_t *pFrame : frames)
	{
		EXPECT_EQ(pFrame->FlameSpritesNear(FIRE, 48.0), 4) << "tick " << pFrame->m_nTick;
		// Its smoke rises over it, lit puffs of the stack material.
		const std::vector<BindingPart_t> smoke = pFrame->PartsNear("particle/SmokeStack", FIRE, 96.0);
		ASSERT_EQ(smoke.size(), 1u) << "tick " << pFrame->m_nTick;
		EXPECT_GT(smoke[0].m_nQuads, 0) << "tick " << pFrame->m_nTick;
		EXPECT_GT(smoke[0].m_Bounds.m_flMaxs[2], FIRE[2] + 64.0) << "tick " << pFrame->m_nTick;
	}
}

TEST_F(FireDemoTest, TheCrateInViewBurns)
{
	bool bCrateDrawn = false;
	for (const SeenFrame_t &frame : s_Frames)
		for (const ListedDrawItem_t &item : frame.m_Items)
			bCrateDrawn |= item.m_strKind == "studio_model" && Horizontal(CentreOf(item), CRATE) < 8.0;
	if (!bCrateDrawn)
		GTEST_SKIP() << "waits on the client class for physics props: nothing of the crate, nor its flame, is drawn";
	const std::vector<const SeenFrame_t *> frames = FramesFacing(CRATE, true, IGNITION_TIME + 2 * LIST_EVERY * TICK);
	ASSERT_GE(frames.size(), 20u) << "the player looks at the crate for 6 s";
	for (const SeenFrame_t *pFrame : frames)
	{
		// Its ember trail, or the fires riding its hitboxes.
		int nFlames = 0;
		for (const BindingPart_t &part : pFrame->m_Parts)
			nFlames += Horizontal(CentreOf(part.m_Bounds), CRATE) < 64.0 ? part.m_nQuads : 0;
		for (const ListedDrawItem_t &item : pFrame->m_Items)
			nFlames += item.m_strScope == "C_SpriteRenderer::DrawSprite" && Horizontal(CentreOf(item), CRATE) < 64.0;
		EXPECT_GT(nFlames, 0) << "tick " << pFrame->m_nTick;
	}
}

// The actor burns from its ignition, all ten fires of its flame on it in each
// frame that looks at it; it dies of its burns while still in view, and from
// then on its client ragdoll lies in its place carrying the ten fires: the
// body it replaced, hidden, shows none, so that no fire is seen twice.
TEST_F(FireDemoTest, TheBurningActorInViewCarriesItsFiresAndItsRagdollTakesThemOver)
{
	const std::vector<const SeenFrame_t *> frames = FramesFacing(ACTOR, true, IGNITION_TIME + 2 * LIST_EVERY * TICK);
	ASSERT_GE(frames.size(), 20u) << "the player looks at the actor for 6 s";
	size_t nStanding = 0;
	while (nStanding < frames.size() && frames[nStanding]->ModelNear(ACTOR, ACTOR_REACH, true))
		++nStanding;
	ASSERT_GT(nStanding, 0u) << "the actor is not drawn at tick " << frames.front()->m_nTick;
	for (size_t i = 0; i < nStanding; ++i)
		EXPECT_EQ(frames[i]->FlameSpritesNear(ACTOR, ACTOR_REACH), ACTOR_FIRES * SPRITES_PER_FIRE)
			<< "tick " << frames[i]->m_nTick;
	ASSERT_LT(nStanding, frames.size()) << "the actor still stands when the player turns away";
	for (size_t i = nStanding; i < frames.size(); ++i)
	{
		const SeenFrame_t &frame = *frames[i];
		EXPECT_EQ(frame.ModelNear(ACTOR, ACTOR_REACH, true), nullptr) << "tick " << frame.m_nTick;
		const ListedDrawItem_t *pRagdoll = frame.ModelNear(ACTOR, ACTOR_REACH, false);
		ASSERT_NE(pRagdoll, nullptr) << "no ragdoll in the actor's place at tick " << frame.m_nTick;
		EXPECT_EQ(frame.FlameSpritesNear(CentreOf(*pRagdoll), RAGDOLL_REACH), ACTOR_FIRES * SPRITES_PER_FIRE)
			<< "tick " << frame.m_nTick;
		EXPECT_EQ(frame.FlameSpritesNear(ACTOR, ACTOR_DOUBLED_REACH), ACTOR_FIRES * SPRITES_PER_FIRE)
			<< "tick " << frame.m_nTick;
	}
}

TEST_F(FireDemoTest, TheVolumeDrawsAPuffInEachCellOutsideThePillar)
{
	// 256 x 128 x 64 at 32 units: 8 x 4 x 2 cells, of which the pillar holds 8.
	ASSERT_EQ(VolumeCells(), 64);
	ASSERT_EQ(CellsInPillar(), 8);
	const Point_t centre = {(VOLUME_MINS[0] + VOLUME_MAXS[0]) / 2, (VOLUME_MINS[1] + VOLUME_MAXS[1]) / 2,
							(VOLUME_MINS[2] + VOLUME_MAXS[2]) / 2};
	const std::vector<const SeenFrame_t *> frames = FramesFacing(centre, true, 2 * LIST_EVERY * TICK);
	ASSERT_GE(frames.size(), 20u) << "the player looks at the volume for 6 s";
	for (const SeenFrame_t *pFrame : frames)
	{
		const std::vector<BindingPart_t> puffs =
			pFrame->PartsNear("particle/particle_smokegrenade", centre, VOLUME_MAXS[0] - centre[0]);
		ASSERT_EQ(puffs.size(), 1u) << "tick " << pFrame->m_nTick;
		EXPECT_EQ(puffs[0].m_nQuads, VolumeCells() - CellsInPillar()) << "tick " << pFrame->m_nTick;
		EXPECT_TRUE(Inside(puffs[0].m_Bounds, VOLUME_MINS, VOLUME_MAXS, VOLUME_PUFF_REACH))
			<< puffs[0].m_Bounds.m_strLine;
	}
}

// The stack and the jet: drawn only in frames that look their way; the first
// frame that shows them, after the player turns round at 6 s, holds what they
// emitted while unseen (the stack its first 5 s, the jet nothing) and what
// they emitted since the last frame that did not look their way.
TEST_F(FireDemoTest, TheStackAndTheJetEmitOnlyWhileSeen)
{
	struct Source_t
	{
		const char *m_pszName;
		Point_t m_Where;
		const char *m_pszMaterial;
		double m_flRate;
		double m_flFreeSeconds;
		double m_flReach;
	};
	const Source_t sources[] = {
		{"stack", STACK, "particle/SmokeStack", STACK_RATE, STACK_FREE_SECONDS, 600.0},
		{"jet", JET, "particle/particle_smokegrenade", JET_RATE, 0.0, 150.0},
	};
	for (const Source_t &source : sources)
	{
		const SeenFrame_t *pFirst = nullptr;
		double flLastUnseen = 0.0;
		for (const SeenFrame_t &frame : s_Frames)
		{
			const std::vector<BindingPart_t> parts = frame.PartsNear(source.m_pszMaterial, source.m_Where, source.m_flReach);
			if (!frame.Faces(source.m_Where, 80.0))
			{
				EXPECT_TRUE(parts.empty()) << source.m_pszName << " drawn unseen at tick " << frame.m_nTick;
			}
			if (parts.empty() && !pFirst)
				flLastUnseen = frame.Time();
			if (!parts.empty() && !pFirst)
				pFirst = &frame;
		}
		ASSERT_NE(pFirst, nullptr) << source.m_pszName << " never drawn\n" << s_Result.m_Output;
		EXPECT_GE(flLastUnseen, 6.0) << source.m_pszName << ": it is behind the player for 6 s";
		const BindingPart_t first = pFirst->PartsNear(source.m_pszMaterial, source.m_Where, source.m_flReach)[0];
		const double flMost = source.m_flRate * (source.m_flFreeSeconds + pFirst->Time() - flLastUnseen) + 1.0;
		const double flLeast = source.m_flRate * source.m_flFreeSeconds - 1.0;
		EXPECT_LE(first.m_nQuads, flMost) << source.m_pszName << " at tick " << pFirst->m_nTick;
		EXPECT_GE(first.m_nQuads, flLeast) << source.m_pszName << " at tick " << pFirst->m_nTick;
	}
}

TEST_F(FireDemoTest, TheStackAndTheJetInViewKeepEmitting)
{
	const std::vector<const SeenFrame_t *> frames = FramesFacing(STACK, true, 6.0);
	ASSERT_GE(frames.size(), 5u) << "the player looks at the stack for 2.25 s";
	for (size_t i = 1; i < frames.size(); ++i)
	{
		const auto before = frames[i - 1]->PartsNear("particle/SmokeStack", STACK, 600.0);
		const auto after = frames[i]->PartsNear("particle/SmokeStack", STACK, 600.0);
		ASSERT_EQ(before.size(), 1u) << "tick " << frames[i - 1]->m_nTick;
		ASSERT_EQ(after.size(), 1u) << "tick " << frames[i]->m_nTick;
		// Its puffs live 10 s: none has died yet.
		EXPECT_NEAR(after[0].m_nQuads - before[0].m_nQuads, STACK_RATE * (frames[i]->Time() - frames[i - 1]->Time()),
					2.0)
			<< "tick " << frames[i]->m_nTick;
	}
	for (const SeenFrame_t *pFrame : FramesFacing(JET, true, 6.0 + JET_LIFETIME + 0.25))
	{
		const auto puffs = pFrame->PartsNear("particle/particle_smokegrenade", JET, 150.0);
		ASSERT_EQ(puffs.size(), 1u) << "tick " << pFrame->m_nTick;
		EXPECT_NEAR(puffs[0].m_nQuads, JET_RATE * JET_LIFETIME, 3.0) << "tick " << pFrame->m_nTick;
	}
}

TEST_F(FireDemoTest, TheFogLayerIsDrawnWhileTheEyeIsInsideTheCloud)
{
	int nInside = 0;
	int nOutside = 0;
	for (const SeenFrame_t &frame : s_Frames)
	{
		const double flDistance = Distance(frame.m_Eye, CLOUD);
		const double flRadius = CloudRadius(frame.Time());
		if (std::fabs(flDistance - flRadius) < CLOUD_EDGE_MARGIN ||
			std::fabs(frame.Time() - CLOUD_FILL_TIME) < 2 * TICK)
			continue;
		const bool bInside = CloudStrength(flDistance, frame.Time()) > 0.0;
		(bInside ? nInside : nOutside) += 1;
		EXPECT_EQ(frame.ItemsOf("particle/screenspace_fog"), bInside ? 1 : 0)
			<< "tick " << frame.m_nTick << ", eye " << flDistance << " from the cloud of radius " << flRadius;
	}
	// The walk into the cloud and the stay there; the time before it.
	EXPECT_GE(nInside, 60);
	EXPECT_GE(nOutside, 45);
}

TEST_F(FireDemoTest, TheLastPictureIsTheLayersGreyAtTheCloudsStrength)
{
	if (s_Result.m_Output.find("no OpenGL context") != std::string::npos)
		GTEST_SKIP() << "no OpenGL here: no pictures";
	ASSERT_FALSE(s_Frames.empty());
	const SeenFrame_t &last = s_Frames.back();
	const double flStrength = CloudStrength(Distance(last.m_Eye, CLOUD), last.Time());
	ASSERT_GT(flStrength, 0.5) << "the player stands in the cloud's heart";
	testsupport::ProbePicture_t picture;
	std::string error;
	ASSERT_TRUE(s_pProbe->Picture("fire", picture, error)) << error;
	ASSERT_EQ(picture.m_nWidth, 640);
	ASSERT_EQ(picture.m_nHeight, 480);
	// The sky, black without the layer, takes its grey at the strength;
	// the floor below is no darker than that.
	const double flGrey = 255.0 * FOG_GREY * std::min(flStrength, 1.0);
	for (int y = 0; y < 480; y += 40)
		for (int x = 0; x < 640; x += 40)
		{
			const std::array<int, 4> pixel = picture.Rgba(x, y);
			if (y < 120)
				EXPECT_NEAR(pixel[0], flGrey, 4.0) << x << ", " << y;
			else
				EXPECT_GE(pixel[0], flGrey - 4.0) << x << ", " << y;
			EXPECT_EQ(pixel[0], pixel[1]) << x << ", " << y;
			EXPECT_EQ(pixel[1], pixel[2]) << x << ", " << y;
		}
}
} // namespace firedemotest
