// Breakable props: health from prop data, damage scaling and its guards,
// explosive resistance, health inputs, breaking with its game event, the
// model refusals of the base prop, sight blocking by size, touch and
// pressure breaks, the fade ramp and the pick-up detach states.
#include "breakablepropfixture.h"
#include "ownedsounds.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/variant.h"
#include "dlls/entities/util/util.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum0/dbg.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes small models whose key values describe a prop, spawns props from them, then hurts,
// touches, carries or feeds them inputs and reads back their state. Breaking removes the prop, so
// tests hold an EHANDLE and ask Gone rather than trust the pointer to tell. Break events are
// gathered in the fixture's m_Listener, which shows how often and by whom a prop was broken. Tests
// that send damage through a prop first call NextTick, because a blast in the spawning tick is
// ignored.
ENTITY_FACTORY(test_breakable_prop, CTestBreakableProp);
ENTITY_FACTORY(test_strict_breakable_prop, CStrictBreakableProp);

namespace
{
// Added to a model's key values wherever a test needs health to last: prop data with health alone
// ends up at 0, as the first test shows.
constexpr const char *BREAKS_ON_IMPACT = "physgun_interactions { onfirstimpact break }";

// Removal happens in two stages: the entity is first marked and later deleted. Testing the handle
// and then the mark gives the same answer in both.
bool Gone(const EHANDLE &hEntity)
{
	return !hEntity.Get() || hEntity.Get()->IsMarkedForDeletion();
}

// Text as a map would give it, so that the input's own parsing is tested; IntegerValue skips that
// parsing.
variant_t TextValue(const char *pszText)
{
	variant_t value;
	value.SetString(AllocPooledString(pszText));
	return value;
}

variant_t IntegerValue(int number)
{
	variant_t value;
	value.SetInt(number);
	return value;
}
} // namespace

TEST_F(BreakablePropTest, HealthWithNothingToBreakIntoBecomesZero)
{
	struct HealthCase
	{
		const char *m_pszModel;
		const char *m_pszKeyValues;
		int m_nHealth;
		int m_nTakeDamage;
	};
	// Each of the three middle rows adds a different interaction, and one is enough to keep the 25
	// health and take full damage. Without one the health falls to 0 and the prop merely reports
	// damage.
	const HealthCase cases[] = {
		{"plain.mdl", "prop_data { health 25 }", 0, DAMAGEMODE_EVENTS_ONLY},
		{"impact.mdl", "prop_data { health 25 } physgun_interactions { onfirstimpact break }", 25, DAMAGEMODE_FULL},
		{"flammable.mdl", "prop_data { health 25 } fire_interactions { flammable yes }", 25, DAMAGEMODE_FULL},
		{"resist.mdl", "prop_data { health 25 } fire_interactions { explosive_resist yes }", 25, DAMAGEMODE_FULL},
		{"none.mdl", "", 0, DAMAGEMODE_EVENTS_ONLY},
	};
	for (const HealthCase &c : cases)
	{
		WriteBoxModel(c.m_pszModel, c.m_pszKeyValues);
		CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", c.m_pszModel);
		ASSERT_NE(pProp, nullptr) << c.m_pszModel;
		EXPECT_EQ(pProp->GetHealth(), c.m_nHealth) << c.m_pszModel;
		EXPECT_EQ(pProp->m_takedamage, c.m_nTakeDamage) << c.m_pszModel;
		// Maximum health does not go below 1, even for a prop whose health is 0.
		EXPECT_EQ(pProp->GetMaxHealth(), std::max(c.m_nHealth, 1)) << c.m_pszModel;
		EXPECT_EQ(pProp->m_preferredCarryAngles, QAngle(-5.0f, 0.0f, 0.0f)) << c.m_pszModel;
		EXPECT_FLOAT_EQ(pProp->m_impactEnergyScale, 0.1f) << c.m_pszModel;
	}
}

TEST_F(BreakablePropTest, ANewPropSurvivesTheBlastOfItsSpawningTick)
{
	WriteBoxModel("piece.mdl", std::string("prop_data { health 10 } ") + BREAKS_ON_IMPACT);
	CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "piece.mdl");
	ASSERT_NE(pProp, nullptr);
	EHANDLE hProp = pProp;
	// 500 damage against 10 health, so a survivor can only be explained by the guard and not by
	// the amount.
	const CTakeDamageInfo blast(pProp, pProp, 500.0f, DMG_BLAST);

	pProp->TakeDamage(blast);
	EXPECT_FALSE(Gone(hProp)) << "the explosion that made a piece does not destroy it";
	EXPECT_EQ(pProp->GetHealth(), 10);
	// The guard must put the mode back, or the prop would go on ignoring damage after its first
	// tick.
	EXPECT_EQ(pProp->m_takedamage, DAMAGEMODE_FULL) << "the damage mode comes back after the guard";

	// The same blast is deadly one tick later, which shows that the guard depends on time alone.
	NextTick();
	pProp->TakeDamage(blast);
	EXPECT_TRUE(Gone(hProp));
}

TEST_F(BreakablePropTest, ExplosiveResistanceKeepsHealthForTheFuse)
{
	// The fuse varies from call to call, so the bounds are tried many times. It is short for a
	// blast close by and about 5 seconds from afar.
	for (int i = 0; i < 50; ++i)
	{
		const float fuse = CBreakableProp::ExplosiveResistFuse(300.0f);
		EXPECT_GE(fuse, 5.0f);
		EXPECT_LE(fuse, 5.5f);
		const float close = CBreakableProp::ExplosiveResistFuse(10.0f);
		EXPECT_GE(close, 0.1f);
		EXPECT_LE(close, 0.2f);
		EXPECT_GE(CBreakableProp::ExplosiveResistFuse(40.0f), 0.78125f);
	}
	// A prop keeps 5 health for each second of fuse: 5.2 * 5 = 26. It cannot keep more than it
	// has, so 20 stays 20.
	EXPECT_EQ(CBreakableProp::ExplosiveResistKeep(5.2f, 100), 26);
	EXPECT_EQ(CBreakableProp::ExplosiveResistKeep(5.2f, 20), 20);

	WriteBoxModel("tank.mdl", "prop_data { health 100 } fire_interactions { explosive_resist yes flammable yes }");
	// The two stand 300 apart, the distance of the long fuse above. Fuses from 5 to 5.5 seconds
	// leave 25 to 27 of the 100 health, which are the limits checked below.
	CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "tank.mdl", "0 0 -990");
	CTestBreakableProp *pBomb = SpawnProp("test_breakable_prop", "tank.mdl", "300 0 -990");
	ASSERT_TRUE(pProp && pBomb);
	// Gets past the spawning tick, in which the blast would be ignored and no fuse lit.
	NextTick();
	EHANDLE hProp = pProp;
	// The sound list must exist before the damage, since catching fire is what writes the warning
	// into it.
	ASSERT_TRUE(CSoundEnt::InitSoundEnt());
	pProp->TakeDamage(CTakeDamageInfo(pBomb, pBomb, 1000.0f, DMG_BLAST));
	ASSERT_FALSE(Gone(hProp)) << "deadly blast from afar only lights the fuse";
	EXPECT_GE(pProp->GetHealth(), 25);
	EXPECT_LE(pProp->GetHealth(), 27);
	EXPECT_TRUE(pProp->IsBurning()) << "a flammable prop is set on fire";
	const std::vector<CSound> warnings = SoundsOwnedBy(pProp);
	ASSERT_EQ(warnings.size(), 1u) << "catching fire warns characters nearby";
	EXPECT_EQ(warnings[0].m_iType, SOUND_DANGER);
	EXPECT_EQ(warnings[0].m_ownerChannelIndex, 1) << "the warning keeps one record on the prop's own channel";
	// Takes the sound list down again so that the next test does not find this warning.
	CSoundEnt::ShutdownSoundEnt();
}

TEST_F(BreakablePropTest, DamageIsScaledByKind)
{
	// Three different factors, so that a kind of damage using the wrong one gives a wrong result.
	WriteBoxModel("scaled.mdl", std::string("prop_data { health 1000 dmg.bullets 2 dmg.club 3 dmg.explosive 1.5 } ") +
									BREAKS_ON_IMPACT);
	CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "scaled.mdl");
	ASSERT_NE(pProp, nullptr);
	struct ScaleCase
	{
		float m_flDamage;
		int m_nType;
		bool m_bPropData;
		float m_flScaled;
	};
	// With prop data, bullets give 10 * 2 = 20, and the extra 0x20000000 bit doubles that to 40.
	// Type 0x80 uses the club factor, 10 * 3 = 30, and a blast gives 10 * 1.5 = 15. The bits
	// 0x8000 and 0x200000 cancel the damage, even next to a bullet bit. Without prop data the
	// built-in factors apply: 0.5 for bullets, 1.5 for type 0x80 and 1.25 for blasts.
	const ScaleCase cases[] = {
		{10.0f, DMG_BULLET | 0x20000000, true, 40.0f},
		{10.0f, DMG_BULLET, true, 20.0f},
		{10.0f, 0x80, true, 30.0f},
		{10.0f, DMG_BLAST, true, 15.0f},
		{10.0f, 0x4 | 0x1, true, 100.0f},
		{10.0f, 0x1, true, 10.0f},
		{10.0f, DMG_BULLET | 0x8000, true, 0.0f},
		{10.0f, 0x200000, true, 0.0f},
		{10.0f, DMG_BULLET, false, 5.0f},
		{10.0f, DMG_BULLET | 0x20000000, false, 10.0f},
		{10.0f, 0x80, false, 15.0f},
		{10.0f, DMG_BLAST, false, 12.5f},
	};
	for (const ScaleCase &c : cases)
	{
		const CTakeDamageInfo info(pProp, pProp, c.m_flDamage, c.m_nType);
		// A null prop selects the built-in factors. The function is called directly, so the prop
		// loses no health between rows.
		EXPECT_FLOAT_EQ(ScaleBreakableDamage(info, c.m_bPropData ? pProp : nullptr), c.m_flScaled)
			<< "type " << c.m_nType << (c.m_bPropData ? " with" : " without") << " prop data";
	}
}

TEST_F(BreakablePropTest, SmallOrFilteredDamageIsIgnored)
{
	WriteBoxModel("sturdy.mdl", std::string("prop_data { health 100 } ") + BREAKS_ON_IMPACT);
	CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "sturdy.mdl");
	ASSERT_NE(pProp, nullptr);
	// The limit itself still counts: 19 is dropped, while 20 goes through and leaves 100 - 20 =
	// 80.
	pProp->m_iMinHealthDmg = 20;
	NextTick();
	// Calls OnTakeDamage rather than TakeDamage, to see the 0 it returns for ignored damage.
	EXPECT_EQ(pProp->OnTakeDamage(CTakeDamageInfo(pProp, pProp, 19.0f, DMG_GENERIC)), 0);
	EXPECT_EQ(pProp->GetHealth(), 100);
	pProp->OnTakeDamage(CTakeDamageInfo(pProp, pProp, 20.0f, DMG_GENERIC));
	EXPECT_EQ(pProp->GetHealth(), 80);
}

TEST_F(BreakablePropTest, HealthInputsTakeOnlyIntegers)
{
	WriteBoxModel("barrel.mdl", std::string("prop_data { health 10 } ") + BREAKS_ON_IMPACT);
	struct InputCase
	{
		// The input's name as a map would fire it; its value may be text or a number.
		const char *m_pszInput;
		variant_t m_Value;
		int m_nHealth; // after the input; -1: broken
	};
	// A fresh prop with 10 health is used for each row. Text that is not a whole integer leaves it
	// alone, including "2.5" and empty text, but blanks around a number are accepted: 10 + 5 = 15.
	// Reaching 0 breaks the prop, whether by 10 - 10 or by setting it.
	const InputCase cases[] = {
		{"RemoveHealth", TextValue("abc"), 10},
		{"AddHealth", TextValue("abc"), 10},
		{"SetHealth", TextValue("abc"), 10},
		{"SetHealth", TextValue("2.5"), 10},
		{"SetHealth", TextValue(""), 10},
		{"SetHealth", TextValue("7"), 7},
		{"SetHealth", IntegerValue(12), 12},
		{"AddHealth", TextValue(" 5 "), 15},
		{"RemoveHealth", IntegerValue(4), 6},
		{"RemoveHealth", TextValue("10"), -1},
		{"SetHealth", TextValue("0"), -1},
		// Sums past the int range saturate rather than wrap.
		{"AddHealth", TextValue("2147483647"), 2147483647},
		{"RemoveHealth", TextValue("-2147483648"), 2147483647},
	};
	for (const InputCase &c : cases)
	{
		CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "barrel.mdl");
		ASSERT_NE(pProp, nullptr);
		EHANDLE hProp = pProp;
		pProp->AcceptInput(c.m_pszInput, nullptr, nullptr, c.m_Value, 0);
		const std::string what = std::string(c.m_pszInput) + "(" + c.m_Value.String() + ")";
		// A broken prop is already on its way out, so the row ends here without reading its health
		// or removing it again.
		if (c.m_nHealth < 0)
		{
			EXPECT_TRUE(Gone(hProp)) << what;
			continue;
		}
		ASSERT_FALSE(Gone(hProp)) << what;
		EXPECT_EQ(pProp->GetHealth(), c.m_nHealth) << what;
		UTIL_Remove(pProp);
	}
}

TEST_F(BreakablePropTest, BreakingFiresTheBreakEventAndRemovesTheProp)
{
	WriteBoxModel("vase.mdl", std::string("prop_data { health 10 } ") + BREAKS_ON_IMPACT);
	CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "vase.mdl");
	ASSERT_NE(pProp, nullptr);
	// Taken while the prop is still in the level, for comparison with the event sent when it
	// breaks.
	const int index = pProp->entindex();
	EHANDLE hProp = pProp;
	NextTick();
	pProp->TakeDamage(CTakeDamageInfo(pProp, pProp, 50.0f, DMG_GENERIC));
	EXPECT_TRUE(Gone(hProp));
	ASSERT_EQ(m_Listener.m_Heard.size(), 1u);
	// The prop is its own attacker here, and as it is no player the event carries user id 0.
	EXPECT_EQ(m_Listener.m_Heard[0].m_nUserId, 0) << "no player broke it";
	EXPECT_EQ(m_Listener.m_Heard[0].m_nEntIndex, index);
	// Still readable because the removal is only marked so far. Being immune keeps later damage in
	// the same tick from breaking it again.
	EXPECT_EQ(pProp->m_takedamage, DAMAGEMODE_IMMUNE);
}

TEST_F(BreakablePropTest, APropBreaksOnlyOnce)
{
	WriteBoxModel("vase.mdl", std::string("prop_data { health 10 } ") + BREAKS_ON_IMPACT);
	CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "vase.mdl");
	ASSERT_NE(pProp, nullptr);
	pProp->AcceptInput("Break", nullptr, nullptr, variant_t(), 0);
	// The pointer still works after the first break, since the entity is marked but not yet
	// deleted. Neither a second Break nor a health of 0 may send another event.
	pProp->AcceptInput("Break", nullptr, nullptr, variant_t(), 0);
	pProp->AcceptInput("SetHealth", nullptr, nullptr, IntegerValue(0), 0);
	EXPECT_EQ(m_Listener.m_Heard.size(), 1u);
}

TEST_F(BreakablePropTest, ModelsWhosePropDataDoesNotFitAreRefused)
{
	WriteBoxModel("static.mdl", "prop_data { health 5 allowstatic 1 }");
	WriteBoxModel("bare.mdl", "");
	WriteBoxModel("data.mdl", "prop_data { health 5 }");
	struct RefusalCase
	{
		const char *m_pszModel;
		const char *m_pszClassName;
		bool m_bKept;
		const char *m_pszWarning;
	};
	// The class name decides together with the model. A model with prop data is refused by the
	// strict class unless it allows static use, and one without is refused under the name
	// prop_physics. The last row shows the other test class taking the model that the strict class
	// refused just before.
	const RefusalCase cases[] = {
		{"static.mdl", "test_strict_breakable_prop", true, ""},
		{"bare.mdl", "prop_physics", false, "which has no propdata which means it must be used on a prop_static"},
		{"bare.mdl", "test_strict_breakable_prop", true, ""},
		{"data.mdl", "test_strict_breakable_prop", false,
		 "which has propdata which means that it be used on a prop_physics"},
		{"data.mdl", "test_breakable_prop", true, ""},
	};
	for (const RefusalCase &c : cases)
	{
		// Two C++ classes serve all the rows; names other than test_breakable_prop are given to
		// the strict one.
		const bool strict = std::string(c.m_pszClassName) != "test_breakable_prop";
		CBaseEntity *pProp = CreateEntityByName(strict ? "test_strict_breakable_prop" : "test_breakable_prop");
		ASSERT_NE(pProp, nullptr);
		// Must come before the spawn, because the check runs there and both its verdict and its
		// message use this name.
		pProp->SetClassname(c.m_pszClassName);
		pProp->KeyValue("model", (std::string("models/") + c.m_pszModel).c_str());
		pProp->KeyValue("origin", "10 20 -990");
		EHANDLE hProp = pProp;
		testsupport::CSpewCapture capture;
		const int developer = GetDeveloperLevel();
		// Raised for the spawn so that developer messages reach the capture, then put back so that
		// other tests keep their level.
		SetDeveloperLevel(1);
		DispatchSpawn(pProp);
		SetDeveloperLevel(developer);
		const std::string what = std::string(c.m_pszModel) + " on " + c.m_pszClassName;
		EXPECT_EQ(!Gone(hProp), c.m_bKept) << what;
		if (!c.m_bKept)
		{
			// The message names the class, place and model, as in "prop_physics at 10 20 -990 uses
			// model models/bare.mdl, ...". The origin is written as it was given in the key.
			const std::string expected = std::string(c.m_pszClassName) + " at 10 20 -990 uses model models/" +
										 c.m_pszModel + ", " + c.m_pszWarning + ". DELETED.\n";
			EXPECT_NE(capture.Text().find(expected), std::string::npos) << what << ": " << capture.Text();
		}
		// The handle is tested, not the mark, so this runs as long as the entity has not been
		// deleted.
		if (hProp.Get())
			UTIL_Remove(hProp.Get());
	}
}

TEST_F(BreakablePropTest, APropWithoutModelIsRemovedWithAWarning)
{
	// Capturing starts before the spawn, as the warning is printed during it.
	testsupport::CSpewCapture capture;
	CBaseEntity *pProp = Spawn("test_breakable_prop", {{"origin", "1 2 -990"}});
	ASSERT_NE(pProp, nullptr);
	// Spawn still returns the entity, because it is marked for deletion and not yet gone.
	EXPECT_TRUE(pProp->IsMarkedForDeletion());
	EXPECT_NE(capture.Text().find("prop at 1 2 -990 missing modelname"), std::string::npos);
}

TEST_F(BreakablePropTest, TheHealthKeyIsSwallowedUnlessTheClassOverrides)
{
	WriteBoxModel("bare.mdl", "");
	const struct
	{
		const char *m_pszClassName;
		bool m_bTaken;
	} cases[] = {{"prop_dynamic", false}, {"prop_physics_override", true}, {"prop_dynamic_override", true}};
	for (const auto &c : cases)
	{
		CBaseEntity *pProp = CreateEntityByName("test_breakable_prop");
		ASSERT_NE(pProp, nullptr);
		pProp->SetClassname(c.m_pszClassName);
		// The key counts as handled in each row, even where its value is thrown away. No spawn is
		// needed: the decision falls while the key is read, so the class name has to be set
		// before.
		EXPECT_TRUE(pProp->KeyValue("health", "40"));
		EXPECT_EQ(pProp->GetHealth() == 40, c.m_bTaken) << c.m_pszClassName;
		UTIL_Remove(pProp);
	}
}

TEST_F(BreakablePropTest, SightBlockingNeedsALargeProp)
{
	WriteBoxModel("bare.mdl", "");
	struct SizeCase
	{
		Vector m_Size;
		bool m_bBlocks;
	};
	// Two conditions work together. No side may be small: 31 is enough but 25 is not, however
	// large the others are. One side must also exceed 40, so 41 x 31 x 31 blocks sight while a
	// cube of exactly 40 does not.
	const SizeCase cases[] = {
		{Vector(50, 50, 35), true},
		{Vector(50, 50, 25), false},
		{Vector(35, 35, 35), false},
		{Vector(41, 31, 31), true},
		{Vector(40, 40, 40), false},
	};
	for (const SizeCase &c : cases)
	{
		CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "bare.mdl");
		ASSERT_NE(pProp, nullptr);
		pProp->SetCollisionBounds(c.m_Size * -0.5f, c.m_Size * 0.5f);
		// Switched on first, so that a row expecting false proves the size check cleared it.
		pProp->SetBlocksLOS(true);
		pProp->UpdateBlocksLOSFromSize();
		EXPECT_EQ(pProp->BlocksLOS(), c.m_bBlocks) << c.m_Size.x << " x " << c.m_Size.y << " x " << c.m_Size.z;
		UTIL_Remove(pProp);
	}
}

TEST_F(BreakablePropTest, TouchBreaksWhenTheToucherIsFastEnough)
{
	WriteBoxModel("glass.mdl", std::string("prop_data { health 5 } ") + BREAKS_ON_IMPACT);
	WriteBoxModel("bare.mdl", "");
	struct TouchCase
	{
		float m_flSpeed;
		bool m_bBreaks;
	};
	// The glass has 5 health: a speed of 400 leaves it whole, and 500 is already enough to break
	// it.
	const TouchCase cases[] = {{400.0f, false}, {500.0f, true}, {900.0f, true}};
	for (const TouchCase &c : cases)
	{
		CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "glass.mdl");
		CTestBreakableProp *pOther = SpawnProp("test_breakable_prop", "bare.mdl", "100 0 -990");
		ASSERT_TRUE(pProp && pOther);
		// Set after the spawn, so the test calls the touch function itself instead of waiting for
		// a real contact.
		pProp->AddSpawnFlags(CBreakableProp::SF_PROP_BREAK_ON_TOUCH);
		pOther->SetAbsVelocity(Vector(c.m_flSpeed, 0.0f, 0.0f));
		NextTick();
		EHANDLE hProp = pProp;
		pProp->BreakablePropTouch(pOther);
		EXPECT_EQ(Gone(hProp), c.m_bBreaks) << c.m_flSpeed;
		// Unbroken glass has to go before the next row places its own prop.
		if (!Gone(hProp))
			UTIL_Remove(pProp);
		UTIL_Remove(pOther);
	}
}

TEST_F(BreakablePropTest, PressureBreaksAfterTheDelay)
{
	WriteBoxModel("shelf.mdl", std::string("prop_data { health 5 } ") + BREAKS_ON_IMPACT);
	WriteBoxModel("bare.mdl", "");
	CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "shelf.mdl");
	CTestBreakableProp *pStander = SpawnProp("test_breakable_prop", "bare.mdl", "0 0 -958");
	ASSERT_TRUE(pProp && pStander);
	pProp->AddSpawnFlags(CBreakableProp::SF_PROP_BREAK_ON_PRESSURE);
	pProp->KeyValue("PressureDelay", "0.5");
	EHANDLE hProp = pProp;

	// The stander is near but has no ground entity yet, so this touch must start nothing.
	pProp->BreakablePropTouch(pStander);
	EXPECT_EQ(pProp->m_hBreaker.Get(), nullptr) << "only what stands on the prop counts";

	// Standing on the prop is judged by the ground entity, which is set by hand here.
	pStander->SetGroundEntity(pProp);
	const float start = CurrentTime();
	pProp->BreakablePropTouch(pStander);
	EXPECT_EQ(pProp->m_hBreaker.Get(), pStander);
	// The think time is rounded to ticks, so the tolerance is a little over one tick of 0.015 s.
	EXPECT_NEAR(pProp->GetNextThink(), start + 0.5f, 0.016f);
	// Ten ticks are 0.15 s, well beyond the tolerance, so a touch that restarted the delay would
	// be noticed.
	SetTick(Tick() + 10);
	pProp->BreakablePropTouch(pStander);
	EXPECT_NEAR(pProp->GetNextThink(), start + 0.5f, 0.016f) << "a break already coming is not put off";

	// Jumps straight to the tick when the break is due and runs the think by hand.
	SetTick(TimeToTicks(start + 0.5f));
	pProp->PhysicsRunThink();
	EXPECT_TRUE(Gone(hProp));
	ASSERT_EQ(m_Listener.m_Heard.size(), 1u);
}

TEST_F(BreakablePropTest, AModelFlaggedNeverToFadeGivesPropsNoDistanceFade)
{
	WriteModel("unfading.mdl", "{ \"mins\" \"-16 -16 0\" \"maxs\" \"16 16 32\" \"flags\" \"2048\" "
							   "\"collision\" \"solid { surfaceprop default mass 10 box -16 -16 0 16 16 32 }\" }\n");
	WriteBoxModel("bare.mdl", "");
	struct FadeCase
	{
		const char *m_pszModel;
		float m_flExpected;
	};
	// Both props ask for a fade scale of 3 through their key. The model's flag overrules it, and
	// it must clear the default as well, or a later ramp would bring the fade back.
	const FadeCase cases[] = {{"unfading.mdl", 0.0f}, {"bare.mdl", 3.0f}};
	for (const FadeCase &c : cases)
	{
		const std::string path = std::string("models/") + c.m_pszModel;
		CTestBreakableProp *pProp = Spawn<CTestBreakableProp>(
			"test_breakable_prop", {{"model", path.c_str()}, {"origin", "0 0 -990"}, {"fadescale", "3"}});
		ASSERT_NE(pProp, nullptr) << c.m_pszModel;
		EXPECT_FLOAT_EQ(pProp->m_flFadeScale, c.m_flExpected) << c.m_pszModel;
		EXPECT_FLOAT_EQ(pProp->m_flDefaultFadeScale, c.m_flExpected) << c.m_pszModel;
		UTIL_Remove(pProp);
	}
}

TEST_F(BreakablePropTest, TheFadeScaleRampsBackToItsDefault)
{
	WriteBoxModel("bare.mdl", "");
	CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "bare.mdl");
	ASSERT_NE(pProp, nullptr);
	// The ramp's goal, chosen so that its steps can be counted below.
	pProp->m_flDefaultFadeScale = 2.0f;
	pProp->OnPickedUp(nullptr, PICKUP_REASON_HAND);
	EXPECT_FLOAT_EQ(pProp->m_flFadeScale, 0.0f) << "a prop in hand does not fade";

	pProp->OnDropped(nullptr, PICKUP_REASON_HAND);
	// Dropping the prop does not bring the fade back at once; the ramp has its own think context
	// and waits for FADE_RAMP_DELAY.
	const float rampStart = pProp->GetNextThink(CBreakableProp::FADE_RAMP_CONTEXT);
	EXPECT_NEAR(rampStart, CurrentTime() + CBreakableProp::FADE_RAMP_DELAY, 0.016f);
	SetTick(TimeToTicks(rampStart));
	int steps = 0;
	// Calls the step directly instead of running the clock. The limit of 1000 ends the loop should
	// the scale stop rising.
	while (pProp->m_flFadeScale < 2.0f && steps < 1000)
	{
		pProp->RampToDefaultFadeScale();
		++steps;
	}
	EXPECT_FLOAT_EQ(pProp->m_flFadeScale, 2.0f);
	// A step is 0.75 % of 2.0, or 0.015, and 2.0 / 0.015 = 133.3. The 134th step would overshoot
	// and is held at the default.
	EXPECT_EQ(steps, 134) << "0.75 % of the default a step";
	// A negative think time means that nothing is scheduled.
	EXPECT_LT(pProp->GetNextThink(CBreakableProp::FADE_RAMP_CONTEXT), 0.0f) << "the ramp stops at the default";

	CTestBreakableProp *pPiece = SpawnProp("test_breakable_prop", "bare.mdl");
	ASSERT_NE(pPiece, nullptr);
	// Puts the prop halfway up a ramp with a think pending, so that the piece has a scale, a goal
	// and a time to copy.
	pProp->m_flFadeScale = 1.0f;
	pProp->StartFadeRamp(1.0f);
	pPiece->CopyFadeFrom(pProp);
	EXPECT_FLOAT_EQ(pPiece->m_flFadeScale, 1.0f);
	EXPECT_FLOAT_EQ(pPiece->m_flDefaultFadeScale, 2.0f);
	EXPECT_NEAR(pPiece->GetNextThink(CBreakableProp::FADE_RAMP_CONTEXT),
				pProp->GetNextThink(CBreakableProp::FADE_RAMP_CONTEXT), 0.016f);

	// Stopping also drops the scale to 0 and does not leave it halfway.
	pProp->StopFadeRamp();
	EXPECT_FLOAT_EQ(pProp->m_flFadeScale, 0.0f);
	EXPECT_LT(pProp->GetNextThink(CBreakableProp::FADE_RAMP_CONTEXT), 0.0f);
	// The prop has no think pending now, so there is no time to copy and the piece must be given
	// one ahead of the clock. The small allowance covers float rounding.
	pPiece->CopyFadeFrom(pProp);
	EXPECT_GE(pPiece->GetNextThink(CBreakableProp::FADE_RAMP_CONTEXT),
			  CurrentTime() + CBreakableProp::FADE_RAMP_INTERVAL - 0.001f)
		<< "a piece ramps no sooner than the next tick";
}

TEST_F(BreakablePropTest, PickingUpRemembersThePlayerAndSightBlocking)
{
	WriteBoxModel("bare.mdl", "");
	CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "bare.mdl");
	ASSERT_NE(pProp, nullptr);
	pProp->SetBlocksLOS(true);
	// Being carried switches sight blocking off. The earlier setting is kept in
	// m_bOriginalBlockLOS, from which the drop below restores it.
	pProp->OnPickedUp(nullptr, PICKUP_REASON_LAUNCHED);
	EXPECT_FALSE(pProp->BlocksLOS());
	EXPECT_TRUE(pProp->m_bOriginalBlockLOS);
	EXPECT_FLOAT_EQ(pProp->m_flLastPhysicsInfluenceTime, CurrentTime());
	pProp->OnDropped(nullptr, PICKUP_REASON_HAND);
	EXPECT_TRUE(pProp->BlocksLOS());

	pProp->m_hPhysicsAttacker = pProp;
	// The last influence is made one second old, so the attacker still counts within a window of 2
	// seconds but not within 0.5.
	pProp->m_flLastPhysicsInfluenceTime = CurrentTime() - 1.0f;
	EXPECT_EQ(pProp->HasPhysicsAttacker(2.0f), pProp);
	EXPECT_EQ(pProp->HasPhysicsAttacker(0.5f), nullptr);

	pProp->AcceptInput("DisableForcecannonPickup", nullptr, nullptr, variant_t(), 0);
	EXPECT_TRUE(pProp->IsEFlagSet(CBreakableProp::EFL_NO_FORCECANNON_INTERACTION));
	pProp->AcceptInput("EnableForcecannonPickup", nullptr, nullptr, variant_t(), 0);
	EXPECT_FALSE(pProp->IsEFlagSet(CBreakableProp::EFL_NO_FORCECANNON_INTERACTION));
}

TEST_F(BreakablePropTest, LaunchSpinFollowsTheInteractions)
{
	WriteBoxModel("spinless.mdl", "prop_data { health 0 } physgun_interactions { onlaunch spin_none }");
	WriteBoxModel("zspin.mdl", "prop_data { health 0 } physgun_interactions { onlaunch spin_zaxis }");
	WriteBoxModel("bare.mdl", "");
	CTestBreakableProp *pNone = SpawnProp("test_breakable_prop", "spinless.mdl");
	CTestBreakableProp *pZ = SpawnProp("test_breakable_prop", "zspin.mdl");
	CTestBreakableProp *pFree = SpawnProp("test_breakable_prop", "bare.mdl");
	ASSERT_TRUE(pNone && pZ && pFree);
	EXPECT_EQ(pNone->GetLaunchAngularImpulse(), Vector(0, 0, 0));
	// Both interactions suppress the random spin. They differ in carrying: of the two, only
	// spin_zaxis gives the prop preferred angles.
	EXPECT_EQ(pZ->GetLaunchAngularImpulse(), Vector(0, 0, 0));
	EXPECT_FALSE(pNone->HasPreferredCarryAngles(nullptr));
	EXPECT_TRUE(pZ->HasPreferredCarryAngles(nullptr));
	EXPECT_EQ(pZ->GetPreferredCarryAngles(), QAngle(-5.0f, 0.0f, 0.0f));
	bool spun = false;
	// The free prop's spin is random, so a single zero result would prove nothing; one non-zero
	// result in ten tries is enough.
	for (int i = 0; i < 10 && !spun; ++i)
		spun = pFree->GetLaunchAngularImpulse() != Vector(0, 0, 0);
	EXPECT_TRUE(spun);
}

TEST_F(BreakablePropTest, APropWithADetachSequenceComesLooseOnlyAfterPlayingIt)
{
	// 31 frames at 30 a second make a sequence of one second. Its ACT_FORCECANNON_DETACH activity
	// is what puts the spawned prop into CARRY_MUST_LET_GO.
	WriteModel("clamped.mdl",
			   "{ \"mins\" \"-16 -16 0\" \"maxs\" \"16 16 32\" \"bone\" { \"name\" \"root\" }\n"
			   "  \"animation\" { \"name\" \"release\" \"fps\" \"30\" \"frames\" \"31\" }\n"
			   "  \"sequence\" { \"name\" \"detach\" \"activity\" \"ACT_FORCECANNON_DETACH\" \"animation\" \"release\" }\n"
			   "  \"collision\" \"solid { surfaceprop default mass 10 box -16 -16 0 16 16 32 }\" }\n");
	WriteBoxModel("bare.mdl", "");
	CTestBreakableProp *pFree = SpawnProp("test_breakable_prop", "bare.mdl");
	CTestBreakableProp *pClamped = SpawnProp("test_breakable_prop", "clamped.mdl");
	ASSERT_TRUE(pFree && pClamped);
	EXPECT_EQ(pFree->m_nPhysgunState, CBreakableProp::CARRY_FREE);
	EXPECT_TRUE(pFree->OnPickupAttempt(nullptr, PICKUP_REASON_HAND));

	ASSERT_EQ(pClamped->m_nPhysgunState, CBreakableProp::CARRY_MUST_LET_GO);
	// This value flips when the sequence starts and is not set to a fixed state, so it has to be
	// compared with what it was before.
	const bool frameReset = pClamped->m_bClientSideFrameReset;
	// The first attempt starts the sequence and is refused. The playback rate of 0 shows that it
	// does not run by the clock: further attempts are what move it on.
	EXPECT_FALSE(pClamped->OnPickupAttempt(nullptr, PICKUP_REASON_HAND));
	EXPECT_EQ(pClamped->m_nPhysgunState, CBreakableProp::CARRY_LETTING_GO);
	EXPECT_FLOAT_EQ(pClamped->m_flPlaybackRate, 0.0f);
	EXPECT_NE(pClamped->m_bClientSideFrameReset, frameReset);

	EXPECT_FALSE(pClamped->OnPickupAttempt(nullptr, PICKUP_REASON_PLAYER_THROW));
	// Starts at 1 to count the throw attempt just above.
	int attempts = 1;
	while (pClamped->m_nPhysgunState == CBreakableProp::CARRY_LETTING_GO && attempts < 10)
	{
		EXPECT_FALSE(pClamped->OnPickupAttempt(nullptr, PICKUP_REASON_PLAYER_THROW));
		++attempts;
	}
	EXPECT_EQ(pClamped->m_nPhysgunState, CBreakableProp::CARRY_FREE);
	// Two halves finish the sequence; the third attempt is room for rounding at the end.
	EXPECT_LE(attempts, 3) << "a non-hand attempt plays half the sequence";
	EXPECT_FLOAT_EQ(pClamped->m_flPlaybackRate, 1.0f);
	// With the sequence done the state is free, and the same request by hand that was refused at
	// first now succeeds.
	EXPECT_TRUE(pClamped->OnPickupAttempt(nullptr, PICKUP_REASON_HAND));
}

TEST_F(BreakablePropTest, PropDebugTogglesTheBitOnEveryProp)
{
	WriteBoxModel("bare.mdl", "");
	CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "bare.mdl");
	// A breakable that is not a prop, to show that the toggle leaves other entities alone.
	CBaseEntity *pOther = SpawnBreakable("models/bare.mdl");
	ASSERT_TRUE(pProp && pOther);
	CBaseProp::TogglePropDebug();
	EXPECT_TRUE(pProp->m_debugOverlays & CBaseProp::OVERLAY_PROP_DEBUG);
	EXPECT_FALSE(pOther->m_debugOverlays & CBaseProp::OVERLAY_PROP_DEBUG);
	// The second call also restores the switch, so that later tests do not start with the overlay
	// on.
	CBaseProp::TogglePropDebug();
	EXPECT_FALSE(pProp->m_debugOverlays & CBaseProp::OVERLAY_PROP_DEBUG);

	struct ColourCase
	{
		int m_nTakeDamage;
		int m_nHealth;
		int m_rgb[3];
	};
	// Immune is red and events-only is white, whatever the health. Otherwise green rises from 64
	// at no health to 255 at 100: for 50 it is 64 + 191 * 0.5 = 159.5, cut to 159. At -100 the sum
	// would be 64 - 191 = -127, which is held at 0.
	const ColourCase cases[] = {
		{DAMAGEMODE_IMMUNE, 50, {255, 0, 0}},		   {DAMAGEMODE_EVENTS_ONLY, 50, {255, 255, 255}},
		{DAMAGEMODE_FULL, 100, {0, 255, 0}},	   {DAMAGEMODE_FULL, 50, {0, 159, 0}},
		{DAMAGEMODE_FULL, 0, {0, 64, 0}},		   {DAMAGEMODE_FULL, -100, {0, 0, 0}},
	};
	for (const ColourCase &c : cases)
	{
		int rgb[3];
		// The last three arguments are references that receive red, green and blue.
		CBaseProp::PropDebugColour(c.m_nTakeDamage, c.m_nHealth, rgb[0], rgb[1], rgb[2]);
		for (int i = 0; i < 3; ++i)
			EXPECT_EQ(rgb[i], c.m_rgb[i]) << c.m_nTakeDamage << " " << c.m_nHealth;
	}
}

TEST_F(BreakablePropTest, AnUndamageablePropWithHealthWarnsOnActivation)
{
	WriteBoxModel("bare.mdl", "");
	CTestBreakableProp *pProp = SpawnProp("test_breakable_prop", "bare.mdl");
	ASSERT_NE(pProp, nullptr);
	// The warning quotes this name, so it is set before the prop is activated.
	pProp->SetClassname("prop_dynamic");
	{
		testsupport::CSpewCapture capture;
		pProp->Activate();
		EXPECT_EQ(capture.Text().find("has a health specified"), std::string::npos) << "no health, no warning";
	}
	// Both conditions are needed: the prop must be immune and have health. They are set directly
	// because the empty prop data gives neither.
	pProp->SetTakeDamage(DAMAGEMODE_IMMUNE);
	pProp->SetHealth(5);
	testsupport::CSpewCapture capture;
	pProp->Activate();
	EXPECT_NE(capture.Text().find("prop_dynamic has a health specified in model 'models/bare.mdl'. Use prop_physics or "
								  "prop_dynamic instead.\n"),
			  std::string::npos)
		<< capture.Text();
}
