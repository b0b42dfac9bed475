// "gibshooter", "env_shooter" and "env_rotorshooter": rounds of gibs thrown
// "delay" apart that end in removal or, repeatable, in waiting for the next
// "Shoot"; a shooter given no gibs throws one and ends; simulations that throw
// nothing still count down, as does a shooter with "violence_hgibs" 0; the
// env_shooter's model, sounds, sprites and burning gibs; the rotor wash's
// one gib per stretch of a wash.
#include "burningeffectsfixture.h"

#include "dlls/effects/entityflame.h"
#include "dlls/effects/envshooter.h"
#include "dlls/effects/gibshooter.h"
#include "dlls/effects/rotorwashshooter.h"
#include "dlls/effects/sprites/sprite.h"
#include "dlls/entities/io/variant.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/gib.h"
#include "dlls/world/breakables/breakablematerial.h"
#include "engine/services/cvarservice.h"
#include "game_shared/bloodcolors.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Keys = std::initializer_list<std::pair<const char *, const char *>>;

// Adds a console to the burning-effects fixture, so that shooters can look up console variables,
// along with helpers to make a shooter, fire it and time its throws.
class GibShooterTest : public BurningEffectsTest
{
protected:
	void SetUp() override
	{
		BurningEffectsTest::SetUp();
		// The console goes in after the base is set up and comes out before the base is torn down,
		// so the global pointer does not outlive the console it points to.
		g_pCVar = &m_Console;
	}
	void TearDown() override
	{
		g_pCVar = nullptr;
		BurningEffectsTest::TearDown();
	}
	// Hands over the keys before the spawn, so the spawn code works from them. The cast is
	// unchecked: T has to be the class that pszClassName creates.
	template <typename T> T *Shooter(const char *pszClassName, Keys keys)
	{
		CBaseEntity *pEntity = Create(pszClassName);
		for (const auto &[pszKey, pszValue] : keys)
			pEntity->KeyValue(pszKey, pszValue);
		DispatchSpawn(pEntity);
		return static_cast<T *>(pEntity);
	}
	static void Shoot(CBaseEntity *pShooter) { pShooter->AcceptInput("Shoot", nullptr, nullptr, variant_t(), 0); }
	// The times gibs appeared at, running tick by tick up to the time.
	std::vector<float> ThrowTimesUntil(float flTime)
	{
		std::vector<float> times;
		int count = CountOf("gib");
		// The small margin keeps rounding in the summed tick times from adding one tick too many.
		while (Now() < flTime - 0.001f)
		{
			RunUntil(Now() + 0.015f);
			for (int now = CountOf("gib"); count < now; ++count)
				times.push_back(Now());
		}
		return times;
	}

	CCvarService m_Console;
};
} // namespace

TEST_F(GibShooterTest, AShooterThrowsItsRoundDelayApartThenEndsOrWaits)
{
	struct Case
	{
		const char *m_pszName;
		const char *m_pszSpawnFlags;
		const char *m_pszGibs;
		const char *m_pszSimulation;
		int m_nShoots;
		size_t m_nGibs;
		bool m_bRemoved;
	};
	// A count of zero or below still throws one gib. The last case throws none at all, yet its
	// shooter is removed like the others that are not repeatable.
	const Case cases[] = {
		{"a round of five", "0", "5", "0", 1, 5u, true},
		{"repeatable, shot twice", "1", "5", "0", 2, 10u, false},
		{"no gibs given", "0", "0", "0", 1, 1u, true},
		{"the least int of gibs", "0", "-2147483648", "0", 1, 1u, true},
		{"a simulation that throws nothing", "0", "5", "3", 1, 0u, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// A shooter that is not repeatable removes itself during the run, so it is held by a
		// handle, which then answers null where a plain pointer would dangle.
		CHandle<CGibShooter> hShooter(Shooter<CGibShooter>(
			"gibshooter", {{"spawnflags", c.m_pszSpawnFlags},
						   {"m_iGibs", c.m_pszGibs},
						   {"delay", "0.2"},
						   {"m_flVelocity", "200"},
						   {"m_flGibLife", "30"},
						   {"Simulation", c.m_pszSimulation}}));
		std::vector<float> times;
		for (int shot = 0; shot < c.m_nShoots; ++shot)
		{
			Shoot(hShooter.Get());
			// Five gibs 0.2 apart span 0.8 seconds, so 1.5 seconds take in a whole round and leave
			// time for the shooter to end or to refill.
			const std::vector<float> round = ThrowTimesUntil(Now() + 1.5f);
			times.insert(times.end(), round.begin(), round.end());
		}
		ASSERT_EQ(times.size(), c.m_nGibs);
		for (size_t i = 1; i < times.size(); ++i)
		{
			// Throws come in rounds of five, so the gap before gib 5 is the wait between two shots
			// and not the delay; it is left out.
			if (i % 5 != 0)
			{
				// A throw happens on a tick, so a gap may be off by one tick of 0.015 seconds,
				// plus a little for rounding.
				EXPECT_NEAR(times[i] - times[i - 1], 0.2f, 0.016f) << i;
			}
		}
		EXPECT_EQ(hShooter.Get() == nullptr, c.m_bRemoved);
		if (hShooter.Get())
		{
			EXPECT_EQ(hShooter->m_iGibs, 5) << "a repeatable shooter fills up again";
		}
		// UTIL_Remove marks the gib and leaves the deletion to CleanupDeleteList, so the search
		// can go on from a gib just removed.
		for (CBaseEntity *pGib = gEntList.FindEntityByClassname(nullptr, "gib"); pGib;
			 pGib = gEntList.FindEntityByClassname(pGib, "gib"))
			UTIL_Remove(pGib);
		if (hShooter.Get())
			UTIL_Remove(hShooter.Get());
		gEntList.CleanupDeleteList();
	}
}

TEST_F(GibShooterTest, WithoutHumanGibsTheShooterThrowsNothingButStillCountsDown)
{
	m_Console.FindVar("violence_hgibs")->SetValue("0");
	CHandle<CGibShooter> hShooter(
		Shooter<CGibShooter>("gibshooter", {{"m_iGibs", "3"}, {"delay", "0.1"}, {"m_flVelocity", "100"}}));
	Shoot(hShooter.Get());
	// Three gibs 0.1 apart would be over well within the second. The shooter being gone although
	// nothing appeared shows that the count went down all the same.
	EXPECT_TRUE(ThrowTimesUntil(Now() + 1.0f).empty());
	EXPECT_EQ(hShooter.Get(), nullptr);
	m_Console.FindVar("violence_hgibs")->SetValue("1");
}

TEST_F(GibShooterTest, AGibFliesFromTheShooterAlongItsFacingAndLivesItsGibLife)
{
	// A yaw of 90 faces along +y, so the whole velocity of 250 is expected in y and about none in
	// x.
	CGibShooter *pShooter = Shooter<CGibShooter>(
		"gibshooter", {{"origin", "10 20 30"}, {"angles", "0 90 0"}, {"m_iGibs", "1"}, {"m_flVelocity", "250"},
					   {"m_flGibLife", "2"}, {"spawnflags", "4"}});
	EXPECT_EQ(pShooter->m_iGibCapacity, 1);
	EXPECT_TRUE(pShooter->IsEffectActive(EF_HIDDEN));
	// Calls the think directly, so one gib is thrown at once without the "Shoot" input or any
	// waiting.
	pShooter->ShootThink();
	auto *pGib = static_cast<CGib *>(gEntList.FindEntityByClassname(nullptr, "gib"));
	ASSERT_NE(pGib, nullptr);
	EXPECT_EQ(pGib->GetAbsOrigin(), Vector(10, 20, 30));
	EXPECT_NEAR(pGib->GetAbsVelocity().x, 0.0f, 0.01f);
	EXPECT_NEAR(pGib->GetAbsVelocity().y, 250.0f, 0.01f);
	EXPECT_EQ(pGib->m_bloodColor, BLOOD_COLOR_RED);
	// Spawn flag 4: removed when its life (2 s, give or take 5 %) ends.
	const float life = pGib->GetNextThink() - Now();
	EXPECT_GE(life, 1.9f - 0.015f);
	EXPECT_LE(life, 2.1f + 0.015f);
	// The spin is drawn at random for each gib, so its range is tested: 100 to 200 about x and 100
	// to 300 about y.
	const QAngle spin = pGib->GetLocalAngularVelocity();
	EXPECT_GE(spin.x, 100.0f);
	EXPECT_LE(spin.x, 200.0f);
	EXPECT_GE(spin.y, 100.0f);
	EXPECT_LE(spin.y, 300.0f);
}

TEST_F(GibShooterTest, TheEnvShooterTakesItsModelSoundsAndLooks)
{
	struct Case
	{
		const char *m_pszShootSounds;
		int m_nMaterial;
	};
	// The key's number is translated into a material and is not itself the material's number; 7
	// ends as no material.
	const Case cases[] = {{"0", BREAKMAT_GLASS}, {"1", BREAKMAT_WOOD}, {"2", BREAKMAT_METAL},
						  {"3", BREAKMAT_FLESH}, {"4", 8},			   {"7", BREAKMAT_NO_MATERIAL}};
	for (const Case &c : cases)
	{
		CEnvShooter *pShooter =
			Shooter<CEnvShooter>("env_shooter", {{"shootmodel", "models/props/chunk.mdl"},
												 {"shootsounds", c.m_pszShootSounds},
												 {"skin", "2"},
												 {"rendercolor", "10 20 30"}});
		EXPECT_EQ(pShooter->m_iGibMaterial, c.m_nMaterial) << c.m_pszShootSounds;
		EXPECT_FALSE(pShooter->m_bIsSprite);
		// Makes the gib without throwing it, which is enough to see the skin, colour and material
		// it takes from the shooter. Unlike a gib of the plain "gibshooter", it does not bleed.
		CGib *pGib = pShooter->CreateGib();
		ASSERT_NE(pGib, nullptr);
		EXPECT_EQ(pGib->m_material, c.m_nMaterial);
		EXPECT_EQ(pGib->m_nSkin, 2);
		EXPECT_EQ(pGib->m_bloodColor, DONT_BLEED);
		EXPECT_EQ(pGib->GetRenderColor().g(), 20);
	}
	// The search further down takes the first gib it finds, so those of the cases above have to be
	// gone by then.
	for (CBaseEntity *pGib = gEntList.FindEntityByClassname(nullptr, "gib"); pGib;
		 pGib = gEntList.FindEntityByClassname(pGib, "gib"))
		UTIL_Remove(pGib);
	gEntList.CleanupDeleteList();
	// The model's name has its extension in capitals and must still be taken for a sprite, where
	// the .mdl name above is not.
	auto *pSprites = Shooter<CEnvShooter>("env_shooter", {{"shootmodel", "sprites/Glow01.QMT"}, {"m_iGibs", "1"}});
	EXPECT_TRUE(pSprites->m_bIsSprite);
	pSprites->ShootThink();
	auto *pGib = static_cast<CGib *>(gEntList.FindEntityByClassname(nullptr, "gib"));
	ASSERT_NE(pGib, nullptr);
	auto *pSprite = dynamic_cast<CSprite *>(pGib->GetSprite());
	ASSERT_NE(pSprite, nullptr);
	EXPECT_EQ(pSprite->GetOwnerEntity(), pGib);
	EXPECT_FLOAT_EQ(pSprite->m_flSpriteFramerate, 5.0f);
	// No life key is given here, and the sprite is expected to end 25 + 1 = 26 seconds from now.
	EXPECT_FLOAT_EQ(pSprite->m_flDieTime, Now() + 25.0f + 1.0f);
}

TEST_F(GibShooterTest, BurningGibsCarryAFlameForTheGibLife)
{
	auto *pShooter = Shooter<CEnvShooter>(
		"env_shooter", {{"shootmodel", "models/props/chunk.mdl"}, {"spawnflags", "2"}, {"m_flGibLife", "7"}});
	CGib *pGib = pShooter->CreateGib();
	ASSERT_NE(pGib, nullptr);
	// The flame is attached to the gib as its child, which makes it move along with the gib.
	auto *pFlame = dynamic_cast<CEntityFlame *>(pGib->FirstMoveChild());
	ASSERT_NE(pFlame, nullptr);
	EXPECT_FALSE(pFlame->m_bUseHitboxes);
	EXPECT_FLOAT_EQ(pFlame->GetEndTime(), Now() + 7.0f);
}

TEST_F(GibShooterTest, ARotorWashThrowsOneGibPerStretchOfAWash)
{
	auto *pShooter = Shooter<CRotorWashShooter>("env_rotorshooter", {{"shootmodel", "models/props/chunk.mdl"},
																	 {"m_iGibs", "10"},
																	 {"m_flVelocity", "100"},
																	 {"rotortime", "1"}});
	// No wash starts at a negative time, so the first push always counts as a new wash.
	EXPECT_FLOAT_EQ(pShooter->m_flLastWashStartTime, -1.0f);
	IRotorWashShooter *pWashed = pShooter;
	const float washStart = Now();
	EXPECT_NE(pWashed->DoWashPush(washStart, Vector(0, 0, -50)), nullptr);
	EXPECT_EQ(pWashed->DoWashPush(washStart, Vector(0, 0, -50)), nullptr) << "the same wash, too soon";
	// The clock has not moved since the first push. What lets this one through is the different
	// start time, which marks another wash and so needs no wait.
	EXPECT_NE(pWashed->DoWashPush(washStart + 0.5f, Vector(0, 0, -50)), nullptr) << "a new wash";
	// Just over the "rotortime" of 1 second, after which the same wash may throw again.
	RunUntil(Now() + 1.05f);
	EXPECT_NE(pWashed->DoWashPush(washStart + 0.5f, Vector(0, 0, -50)), nullptr) << "the same wash, later";
	// Four pushes threw three gibs, so 10 - 3 = 7 are left; the refused push costs nothing.
	EXPECT_EQ(pShooter->m_iGibs, 7);
}
