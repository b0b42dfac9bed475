// The effects interface: found by its version string, each operation sends
// its one temporary entity with the converted values, and the player whose
// client predicted the effect does not receive it.
#include "effectsplayerfixture.h"

#include "dlls/effects/effectsserver.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "ostrum1/interface/interface.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

// These tests call the effects interface and read the log of temporary entities to see what was
// sent, with which values and to which players. The first looks the interface up by its version
// string and expects the same object as the global pointer. The others run through tables of
// cases, taking the log size before each call so that only new entries count. The suppressed host
// and the filter switches outlast a call, so a case that sets them puts them back before the next
// one.
TEST(EffectsInterface, TheVersionStringYieldsTheOneServerObject)
{
	void *pFound = CreateInterface(IEFFECTS_INTERFACE_VERSION, nullptr);
	ASSERT_NE(pFound, nullptr);
	EXPECT_EQ(static_cast<IEffects *>(pFound), g_pEffects);
	EXPECT_TRUE(g_pEffects->IsServerSide());
}

// Adds a comparison of values as text, since the log gives each sent field as a string such as
// "15" or "(0 0 1)".
class EffectsServerTest : public EffectsPlayerTest
{
protected:
	// The same numbers, each within what its few bits on the wire can tell apart.
	static bool SameWithinQuantum(const std::string &sent, const std::string &expected)
	{
		// The opening bracket is skipped so that a vector reads as three plain numbers; the
		// closing one ends the reading. Both strings must hold at least one character, because
		// front() needs one.
		std::istringstream sentStream(sent.front() == '(' ? sent.substr(1) : sent);
		std::istringstream expectedStream(expected.front() == '(' ? expected.substr(1) : expected);
		float a = 0.0f;
		float b = 0.0f;
		int count = 0;
		// The expected text sets how many numbers are compared: too few sent numbers fail, further
		// ones are ignored.
		while (expectedStream >> b)
		{
			if (!(sentStream >> a) || std::fabs(a - b) > 0.1f)
				return false;
			++count;
		}
		// An expected text without a single number fails instead of matching anything.
		return count > 0;
	}
};

TEST_F(EffectsServerTest, EachOperationSendsItsKindWithTheConvertedValues)
{
	AddPlayers(1);
	const Vector up(0, 0, 1);
	struct Case
	{
		const char *m_pszTable;
		// A plain function pointer takes only lambdas without captures, so the direction is passed
		// in as an argument.
		void (*m_pfnSend)(const Vector &up);
		// Only the fields listed are compared, so a case may name just those it is about.
		std::map<std::string, std::string> m_Expected;
	};
	// Some values change on the way: a smoke scale of 10 is sent as 1, a frame rate of 15.9 is cut
	// to 15, and sparks without a direction send (0 0 0).
	const Case cases[] = {
		{"DT_TESmoke", [](const Vector &) { g_pEffects->Smoke(Vector(1, 2, 3), 7, 10.0f, 15.9f); },
		 {{"m_fScale", "1"}, {"m_nFrameRate", "15"}, {"m_nModelIndex", "7"}, {"m_vecOrigin", "(1 2 3)"}}},
		{"DT_TESparks", [](const Vector &dir) { g_pEffects->Sparks(Vector(4, 5, 6), 2, 3, &dir); },
		 {{"m_vecOrigin", "(4 5 6)"}, {"m_nMagnitude", "2"}, {"m_nTrailLength", "3"}, {"m_vecDir", "(0 0 1)"}}},
		{"DT_TESparks", [](const Vector &) { g_pEffects->Sparks(Vector(4, 5, 6), 1, 1, nullptr); },
		 {{"m_vecDir", "(0 0 0)"}}},
		{"DT_TEDust", [](const Vector &dir) { g_pEffects->Dust(Vector(1, 1, 1), dir, 8.0f, 20.0f); },
		 {{"m_flSize", "8"}, {"m_flSpeed", "20"}, {"m_vecDirection", "(0 0 1)"}}},
		{"DT_TEMuzzleFlash",
		 [](const Vector &) { g_pEffects->MuzzleFlash(Vector(0, 0, 9), QAngle(0, 90, 0), 2.0f, 1); },
		 {{"m_vecOrigin", "(0 0 9)"}, {"m_flScale", "2"}, {"m_nType", "1"}}},
		{"DT_TEMetalSparks", [](const Vector &dir) { g_pEffects->MetalSparks(Vector(3, 0, 0), dir); },
		 {{"m_vecPos", "(3 0 0)"}, {"m_vecDir", "(0 0 1)"}}},
		{"DT_TEEnergySplash", [](const Vector &dir) { g_pEffects->EnergySplash(Vector(3, 0, 0), dir, true); },
		 {{"m_bExplosive", "1"}}},
		{"DT_TEArmorRicochet", [](const Vector &dir) { g_pEffects->ArmorRicochet(Vector(0, 3, 0), dir); },
		 {{"m_vecPos", "(0 3 0)"}}},
		{"DT_TEBeamPoints",
		 [](const Vector &) {
			 // Widths, fade length, amplitude, alpha and speed all differ, so two of them swapped
			 // in this long row of arguments would show.
			 g_pEffects->BeamPoints(Vector(0, 0, 0), Vector(0, 0, 64), 3, 4, 0, 10, 0.5f, 6, 2, 1, 20, 255, 128, 0,
									200, 5);
		 },
		 {{"m_fWidth", "6"}, {"m_fEndWidth", "2"}, {"m_fAmplitude", "20"}, {"m_nFadeLength", "1"}, {"r", "255"},
		  {"a", "200"}, {"m_nSpeed", "5"}}},
	};
	for (const Case &c : cases)
	{
		const size_t before = Log().size();
		c.m_pfnSend(up);
		ASSERT_EQ(Log().size(), before + 1) << c.m_pszTable;
		const TempEntityLogEntry_t &sent = Log().back();
		EXPECT_EQ(sent.m_Table, c.m_pszTable);
		EXPECT_FLOAT_EQ(sent.m_flDelay, 0.0f);
		EXPECT_EQ(sent.m_Recipients, (std::vector<int>{1}));
		const std::map<std::string, std::string> values = ValuesOf(sent);
		for (const auto &[name, value] : c.m_Expected)
			EXPECT_TRUE(SameWithinQuantum(values.at(name), value))
				<< c.m_pszTable << " " << name << ": " << values.at(name) << " for " << value;
	}
}

TEST_F(EffectsServerTest, ThePredictingPlayerIsLeftOutAndAloneGetsNothing)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nPlayers;
		bool m_bFilteringDisabled;
		// One inner list for each entity sent, so an empty outer list means that nothing was sent
		// at all.
		std::vector<std::vector<int>> m_Expected;
	};
	const Case cases[] = {
		{"the host alone", 1, false, {}},
		{"the host and a second player", 2, false, {{2}}},
		{"filtering disabled", 2, true, {{1, 2}}},
	};
	for (const Case &c : cases)
	{
		// The players of the last case go with the entity list, so the pointers to them must be
		// dropped before new ones are added.
		gEntList.Clear();
		m_Players.clear();
		AddPlayers(c.m_nPlayers);
		const size_t before = Log().size();
		// The first player, on edict 1, stands for the one who predicted the effect.
		IPredictionSystem::SetSuppressedHost(m_Players[0]);
		// Each system has its own counter; the temporary entities repeat the rule.
		if (c.m_bFilteringDisabled)
		{
			g_pEffects->DisableFilter();
			g_TempEnts->DisableFilter();
		}
		g_pEffects->BeamPoints(Vector(0, 0, 0), Vector(0, 0, 8), 1, 0, 0, 0, 1.0f, 1, 1, 0, 0, 255, 255, 255, 255, 0);
		if (c.m_bFilteringDisabled)
		{
			// Each disable needs its matching enable, or the counters would leave filtering off
			// for later cases.
			g_pEffects->EnableFilter();
			g_TempEnts->EnableFilter();
		}
		IPredictionSystem::SetSuppressedHost(nullptr);
		std::vector<std::vector<int>> recipients;
		for (size_t i = before; i < Log().size(); ++i)
			recipients.push_back(Log()[i].m_Recipients);
		EXPECT_EQ(recipients, c.m_Expected) << c.m_pszWhat;
	}
}

TEST_F(EffectsServerTest, TheCurrentTimeIsTheServers)
{
	// 200 ticks make 3 s, which is 0.015 s a tick.
	SetTick(200);
	EXPECT_FLOAT_EQ(g_pEffects->GetCurrentTime(), 3.0f);
}
