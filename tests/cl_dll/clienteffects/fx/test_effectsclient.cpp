// The client's effects interface: published as the client library's
// "IEffects001", it plays each effect's recipe at once, but nothing while the
// prediction suppresses effects, while filtering is off, or when the local
// player cannot see the spot (there is no local player).
#include "sparksfixture.h"

#include "cl_dll/clienteffects/effectslist/clientsideeffect.h"
#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "support/testsupport.h"

#include <functional>
#include <string>

namespace
{
using namespace tempentstest;

// Plays a table of calls on the client's IEffects and compares the names of the recipes that were
// recorded. EveryEffect feeds both the test for a seen spot and the one for suppressed effects, so
// a row added there is covered by both. The record is cleared before each call, because it gathers
// over the whole test. Dust leaves nothing in that record and is checked by counting its particles
// instead. The last test goes through the built library rather than the code linked into the test.
struct EffectCall
{
	const char *m_pszOperation;
	std::function<void(IEffects &)> m_Call;
	// The recipes in the order they are played, repeats included: the comparison is exact, so an
	// energy splash has to list "Quad" twice.
	std::vector<std::string> m_Recipes;
};

std::vector<EffectCall> EveryEffect()
{
	// The lambdas capture by value, so both vectors outlive this function inside each call. The
	// address that Sparks passes is that of the lambda's own copy.
	const Vector position(10, 20, 30);
	const Vector direction(0, 0, 1);
	return {
		{"Smoke", [=](IEffects &fx) { fx.Smoke(position, 3, 20.0f, 10.0f); }, {"FX_Smoke"}},
		{"Sparks", [=](IEffects &fx) { fx.Sparks(position, 2, 3, &direction); }, {"FX_ElectricSpark"}},
		// The dust puff draws its particles and records nothing.
		{"Dust", [=](IEffects &fx) { fx.Dust(position, direction, 8.0f, 40.0f); }, {}},
		{"MuzzleFlash", [=](IEffects &fx) { fx.MuzzleFlash(position, QAngle(0, 90, 0), 2.0f, 4); }, {"FX_MuzzleEffect"}},
		{"MetalSparks", [=](IEffects &fx) { fx.MetalSparks(position, direction); }, {"FX_MetalSpark", "Quad"}},
		{"EnergySplash",
		 [=](IEffects &fx) { fx.EnergySplash(position, direction, true); },
		 {"FX_EnergySplash", "Quad", "Quad"}},
		{"ArmorRicochet",
		 [=](IEffects &fx) { fx.ArmorRicochet(position, direction); },
		 {"FX_MetalSpark", "Quad", "FX_RicochetSound.Ricochet.wav"}},
	};
}

class EffectsClientTest : public TempEntsTest
{
protected:
	IEffects &Effects() { return EffectsClient(); }
};

TEST_F(EffectsClientTest, EachEffectPlaysItsRecipeForASeenSpot)
{
	MakeLocalPlayer();
	for (const EffectCall &c : EveryEffect())
	{
		SCOPED_TRACE(c.m_pszOperation);
		ClearPlayed();
		c.m_Call(Effects());
		EXPECT_EQ(PlayedRecipes(), c.m_Recipes);
	}
}

TEST_F(EffectsClientTest, TheDustPuffDrawsItsParticlesForASeenSpot)
{
	MakeLocalPlayer();
	Effects().Dust(Vector(10, 20, 30), Vector(0, 0, 1), 8.0f, 40.0f);
	EXPECT_EQ(sparkstest::ParticleCountNamed("dust"), 4);
	// The empty record is why the dust row of EveryEffect expects no recipes.
	EXPECT_TRUE(FxCalls().empty());
}

TEST_F(EffectsClientTest, SuppressedOrUnseenEffectsPlayNothing)
{
	struct Condition
	{
		const char *m_pszName;
		bool m_bLocalPlayer;
		// Enter and leave must balance: the state they change is not reset between rows, so a
		// suppression left on would make the later rows pass for the wrong reason.
		std::function<void(IPredictionSystem &)> m_Enter;
		std::function<void(IPredictionSystem &)> m_Leave;
	};
	// The first runs before there is a local player; the others with one.
	const Condition conditions[] = {
		{"no local player to see it", false, [](IPredictionSystem &) {}, [](IPredictionSystem &) {}},
		{"a repeated prediction run", true, [](IPredictionSystem &) { IPredictionSystem::SuppressEvents(true); },
		 [](IPredictionSystem &) { IPredictionSystem::SuppressEvents(false); }},
		{"a pushed suppression", true, [](IPredictionSystem &s) { s.PushSuppressEvents(); },
		 [](IPredictionSystem &s) { s.PopSuppressEvents(); }},
		{"filtering disabled", true, [](IPredictionSystem &s) { s.DisableFilter(); },
		 [](IPredictionSystem &s) { s.EnableFilter(); }},
	};
	for (const Condition &condition : conditions)
	{
		SCOPED_TRACE(condition.m_pszName);
		// The player is made once and stays for the remaining rows, so the row without a player
		// has to come first.
		if (condition.m_bLocalPlayer && !C_BasePlayer::GetLocalPlayer())
			MakeLocalPlayer();
		for (const EffectCall &c : EveryEffect())
		{
			SCOPED_TRACE(c.m_pszOperation);
			ClearPlayed();
			// A new capture for each call, so that text printed by one effect is not blamed on the
			// next.
			testsupport::CSpewCapture spew;
			condition.m_Enter(Effects());
			c.m_Call(Effects());
			// The unknown muzzle-flash type is dropped before it is looked at.
			Effects().MuzzleFlash(Vector(0, 0, 0), QAngle(0, 0, 0), 1.0f, 3);
			condition.m_Leave(Effects());
			EXPECT_TRUE(PlayedRecipes().empty());
			// Needed beside the recipe check, which the dust call would pass even if it had drawn
			// its puff.
			EXPECT_EQ(sparkstest::ParticleCountNamed("dust"), 0);
			EXPECT_EQ(spew.Text(), "");
		}
	}
}

TEST_F(EffectsClientTest, AnUnknownMuzzleFlashTypePrintsAndPlaysNothing)
{
	MakeLocalPlayer();
	testsupport::CSpewCapture spew;
	Effects().MuzzleFlash(Vector(1, 1, 1), QAngle(0, 0, 0), 1.0f, 3);
	EXPECT_TRUE(FxCalls().empty());
	EXPECT_EQ(spew.Text(), "No case for Muzzleflash type: 3\n");
}

TEST_F(EffectsClientTest, ABeamPlaysNothingOnTheClient)
{
	MakeLocalPlayer();
	// A local player exists here, so the silence comes from the beam call itself and not from the
	// sight test.
	Effects().BeamPoints(Vector(0, 0, 0), Vector(0, 0, 64), 1, 0, 0, 10, 2.0f, 1, 1, 0, 1, 0, 63, 127, 150, 1);
	EXPECT_TRUE(FxCalls().empty());
}

TEST_F(EffectsClientTest, ItIsTheClientSideAndTellsTheClientsTime)
{
	// The time is set to a value that binary floating point holds exactly, so plain equality is
	// enough.
	m_Globals.m_flCurTime = 42.5f;
	EXPECT_FALSE(Effects().IsServerSide());
	EXPECT_EQ(Effects().GetCurrentTime(), 42.5f);
}

TEST(EffectsClientLibraryTest, TheClientLibraryPublishesItsEffectsInterface)
{
	// The interface pointer leads into the loaded library, so it is used only while this object
	// lives.
	testsupport::CLoadedLibrary client("client.so");
	auto *pEffects = client.Get<IEffects>(IEFFECTS_INTERFACE_VERSION);
	ASSERT_NE(pEffects, nullptr);
	EXPECT_FALSE(pEffects->IsServerSide());
}
} // namespace
