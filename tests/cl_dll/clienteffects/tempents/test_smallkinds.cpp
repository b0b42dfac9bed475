// The small kinds: metal sparks, armour ricochet, energy splash, sparks, smoke,
// muzzle flash and dynamic light each turn into one call (with the flat quads
// it lists and the sounds it starts), the same from the server's message and
// from the local form; "Impact" arrives and plays nothing.
#include "tempentsfixture.h"

#include "cl_dll/clienteffects/effectslist/clientsideeffect.h"
#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/tempents/c_teenergysplash.h"
#include "cl_dll/clienteffects/tempents/c_tedynamiclight.h"
#include "cl_dll/clienteffects/tempents/c_teimpact.h"
#include "cl_dll/clienteffects/tempents/c_temetalsparks.h"
#include "cl_dll/clienteffects/tempents/c_temuzzleflash.h"
#include "cl_dll/clienteffects/tempents/c_tesmoke.h"
#include "cl_dll/clienteffects/tempents/c_tesparks.h"
#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "support/testsupport.h"

#include <functional>
#include <string>

namespace
{
using namespace tempentstest;

// These tests feed a kind's values through its shared receiver and PostDataUpdate, through the
// matching TempEntsSystem call, or both, and then read what was recorded: effect calls, printed
// text or dynamic lights. Those records pile up across plays, so the loops clear them before a run
// whose result is to be read alone. Where both routes are played, they are held to the same
// expected values. Receivers also keep their fields from one play to the next, so the check of
// starting values builds objects of its own.
class SmallKindsTest : public TempEntsTest
{
protected:
	void SetUp() override
	{
		// The base fixture must be up before the local player is made; the tests then build a
		// CLocalPlayerFilter for the local forms.
		TempEntsTest::SetUp();
		MakeLocalPlayer();
	}
	// Copies just the recipe names, in call order, so a test can look at the first without caring
	// what follows it.
	static std::vector<std::string> Recipes()
	{
		std::vector<std::string> recipes;
		for (const fxcall_t &call : FxCalls())
			recipes.push_back(call.m_Recipe);
		return recipes;
	}
};

TEST_F(SmallKindsTest, EachKindPlaysItsRecipeFromTheMessageAndFromTheLocalForm)
{
	const Vector position(10, 20, 30);
	const Vector direction(0, 0, 1);
	struct Case
	{
		const char *m_pszKind;
		// The message form needs no filter, while the local form is handed one made fresh for each
		// row.
		std::function<void()> m_Message;
		std::function<void(C_RecipientFilter &)> m_Local;
		std::vector<std::string> m_Recipes;
	};
	// The sparks row has to stay last, because the checks after the loop read the calls it leaves
	// behind.
	const Case cases[] = {
		{"metal sparks",
		 [&] {
			 TEMetalSparksReceiver().m_vecPos = position;
			 TEMetalSparksReceiver().m_vecDir = direction;
			 TEMetalSparksReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 [&](C_RecipientFilter &filter) { TempEntsSystem().MetalSparks(filter, 0.0f, position, direction); },
		 {"FX_MetalSpark", "Quad"}},
		{"armour ricochet",
		 [&] {
			 TEArmorRicochetReceiver().m_vecPos = position;
			 TEArmorRicochetReceiver().m_vecDir = direction;
			 TEArmorRicochetReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 [&](C_RecipientFilter &filter) { TempEntsSystem().ArmorRicochet(filter, 0.0f, position, direction); },
		 {"FX_MetalSpark", "Quad", "FX_RicochetSound.Ricochet.wav"}},
		{"energy splash",
		 [&] {
			 TEEnergySplashReceiver().m_vecPos = position;
			 TEEnergySplashReceiver().m_vecDir = direction;
			 TEEnergySplashReceiver().m_bExplosive = true;
			 TEEnergySplashReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 [&](C_RecipientFilter &filter) { TempEntsSystem().EnergySplash(filter, 0.0f, position, direction, true); },
		 {"FX_EnergySplash", "Quad", "Quad"}},
		{"sparks",
		 [&] {
			 TESparksReceiver().m_vecOrigin = position;
			 TESparksReceiver().m_nMagnitude = 2;
			 TESparksReceiver().m_nTrailLength = 3;
			 // The receiver holds the direction by value, whereas the local form is given a
			 // pointer to it.
			 TESparksReceiver().m_vecDir = direction;
			 TESparksReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
		 },
		 [&](C_RecipientFilter &filter) { TempEntsSystem().Sparks(filter, 0.0f, position, 2, 3, &direction); },
		 {"FX_ElectricSpark"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszKind);
		ClearPlayed();
		c.m_Message();
		EXPECT_EQ(PlayedRecipes(), c.m_Recipes);
		// This has to be a copy, since the ClearPlayed below empties the record before the local
		// form plays.
		const std::vector<fxcall_t> fromMessage = FxCalls();
		ClearPlayed();
		CLocalPlayerFilter filter;
		c.m_Local(filter);
		// Differing recipes end the test here, before the loop uses the message's call count to
		// index the local form's calls.
		ASSERT_EQ(PlayedRecipes(), c.m_Recipes);
		for (size_t i = 0; i < fromMessage.size(); ++i)
		{
			EXPECT_EQ(FxCalls()[i].m_vecOrigin, fromMessage[i].m_vecOrigin);
			EXPECT_EQ(FxCalls()[i].m_Material, fromMessage[i].m_Material);
			// Comparing with the known position as well catches both routes being wrong in the
			// same way.
			EXPECT_EQ(FxCalls()[i].m_vecOrigin, position);
			EXPECT_EQ(FxCalls()[i].m_Numbers, fromMessage[i].m_Numbers);
		}
	}
	// What remains is the local form of the sparks row, so these prove that magnitude 2 and trail
	// length 3 were not swapped.
	EXPECT_EQ(FxCalls().front().NumberOf("magnitude"), 2);
	EXPECT_EQ(FxCalls().front().NumberOf("trail length"), 3);
	EXPECT_EQ(FxCalls().front().m_vecDirection, direction);
}

TEST_F(SmallKindsTest, SmokeIsPlayedAtTenTimesTheReceivedScale)
{
	// Pairs of the received scale and ten times it: 2.5 gives 25, zero stays zero, and 25.5 gives
	// 255.
	const float scales[][2] = {{2.5f, 25.0f}, {0.0f, 0.0f}, {25.5f, 255.0f}};
	for (const auto &[received, played] : scales)
	{
		SCOPED_TRACE(received);
		ClearFxCalls();
		TESmokeReceiver().m_vecOrigin = Vector(1, 2, 3);
		TESmokeReceiver().m_fScale = received;
		TESmokeReceiver().m_nFrameRate = 12;
		TESmokeReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
		CLocalPlayerFilter filter;
		TempEntsSystem().Smoke(filter, 0.0f, Vector(1, 2, 3), 7, received, 12);
		// The record was cleared once, ahead of both routes, so it holds one call from each.
		ASSERT_EQ(FxCalls().size(), 2u);
		for (const fxcall_t &call : FxCalls())
		{
			EXPECT_EQ(call.m_Recipe, "FX_Smoke");
			// The effects object sizes the puff a tenth of the scale it is given.
			EXPECT_FLOAT_EQ(static_cast<float>(call.NumberOf("scale")), played * 0.1f);
			// The red value is held to a range, 20 to 35 inclusive, not to one number.
			EXPECT_GE(call.NumberOf("r"), 20);
			EXPECT_LE(call.NumberOf("r"), 35);
		}
	}
}

TEST_F(SmallKindsTest, MuzzleFlashTypesOtherThanOneTwoAndFourPrintAndPlayNothing)
{
	struct Case
	{
		int m_nType;
		const char *m_pszRecipe;
		// The blue sparks take no scale.
		bool m_bScaled;
	};
	// Type 3 lies between types that play, so a plain range check on the type would not pass; 0
	// and -7 cover the values below them.
	const Case cases[] = {
		{1, "FX_SparkMuzzleEffect", false}, {2, "FX_GunshipMuzzleEffect", true}, {4, "FX_MuzzleEffect", true},
		{3, nullptr, false},				{0, nullptr, false},				 {-7, nullptr, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nType);
		for (bool bLocal : {false, true})
		{
			ClearFxCalls();
			// A new capture for each run keeps the text of one type or route out of the next
			// comparison.
			testsupport::CSpewCapture spew;
			if (bLocal)
			{
				CLocalPlayerFilter filter;
				TempEntsSystem().MuzzleFlash(filter, 0.0f, Vector(1, 1, 1), QAngle(0, 90, 0), 2.0f, c.m_nType);
			}
			else
			{
				TEMuzzleFlashReceiver().m_vecOrigin = Vector(1, 1, 1);
				TEMuzzleFlashReceiver().m_vecAngles = QAngle(0, 90, 0);
				TEMuzzleFlashReceiver().m_flScale = 2.0f;
				TEMuzzleFlashReceiver().m_nType = c.m_nType;
				TEMuzzleFlashReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
			}
			if (c.m_pszRecipe)
			{
				// The recipe comes first; what it makes may keep calls of its own.
				ASSERT_FALSE(Recipes().empty());
				EXPECT_EQ(Recipes()[0], c.m_pszRecipe);
				if (c.m_bScaled)
				{
					// The scale reaches the recipe unchanged, unlike the smoke's.
					EXPECT_EQ(FxCalls()[0].NumberOf("scale"), 2.0);
				}
				// The recipes' materials may be missing here; the type is not.
				EXPECT_EQ(spew.Text().find("No case for Muzzleflash"), std::string::npos);
			}
			else
			{
				EXPECT_TRUE(FxCalls().empty());
				// The whole text is compared, so the message must be printed exactly once, with
				// the type's number and nothing else.
				EXPECT_EQ(spew.Text(), "No case for Muzzleflash type: " + std::to_string(c.m_nType) + "\n");
			}
		}
	}
}

TEST_F(SmallKindsTest, ADynamicLightKeepsTheLowByteOfEachColourAndDiesAfterItsTime)
{
	// A fixed clock makes the die time exact: 50 plus a time of 1.5 is 51.5.
	m_Globals.m_flCurTime = 50.0f;
	struct Case
	{
		int m_nRed;
		int m_nExponent;
		unsigned char m_nStoredRed;
		signed char m_nStoredExponent;
	};
	// Red wraps modulo 256: 300 is stored as 44, -1 as 255 and 256 as 0. The exponent keeps its
	// low byte as a signed value, so -2 stays -2 and 258 becomes 2.
	const Case cases[] = {{300, 2, 44, 2}, {255, 0, 255, 0}, {-1, -2, 255, -2}, {256, 258, 0, 2}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nRed);
		for (bool bLocal : {false, true})
		{
			// Only the lights are cleared; the keys go on collecting for the check after the
			// loops.
			m_Effects.m_Lights.clear();
			if (bLocal)
			{
				CLocalPlayerFilter filter;
				TempEntsSystem().DynamicLight(filter, 0.0f, Vector(4, 5, 6), c.m_nRed, 10, 20, c.m_nExponent, 64.0f,
											  1.5f, 8.0f);
			}
			else
			{
				C_TEDynamicLight &light = TEDynamicLightReceiver();
				light.m_vecOrigin = Vector(4, 5, 6);
				light.r = c.m_nRed;
				light.g = 10;
				light.b = 20;
				light.exponent = c.m_nExponent;
				light.m_fRadius = 64.0f;
				light.m_fTime = 1.5f;
				light.m_fDecay = 8.0f;
				light.PostDataUpdate(DATA_UPDATE_CREATED);
			}
			ASSERT_EQ(m_Effects.m_Lights.size(), 1u);
			const DynamicLight_t &light = m_Effects.m_Lights[0];
			EXPECT_EQ(light.m_nKey, TEMPENT_DYNAMIC_LIGHT_KEY);
			EXPECT_EQ(light.m_nRed, c.m_nStoredRed);
			EXPECT_EQ(light.m_nGreen, 10);
			EXPECT_EQ(light.m_nBlue, 20);
			EXPECT_EQ(light.m_nExponent, c.m_nStoredExponent);
			EXPECT_EQ(light.m_vecOrigin, Vector(4, 5, 6));
			EXPECT_EQ(light.m_flRadius, 64.0f);
			EXPECT_EQ(light.m_flDieTime, 51.5f);
			EXPECT_EQ(light.m_flDecay, 8.0f);
		}
	}
	// Four cases by two routes make eight requests. The literal also pins the key's value, which
	// the comparison with the constant above cannot do.
	EXPECT_EQ(m_Effects.m_Keys, std::vector<int>(8, 0x10000000)) << "every light of the kind shares one key";
}

TEST_F(SmallKindsTest, ALightTheEngineRefusesIsNotFilled)
{
	// With the refusal on, the request is still recorded with its key, but there is no light to
	// write to, and the receiver has to cope with that.
	m_Effects.m_bRefuse = true;
	TEDynamicLightReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
	EXPECT_EQ(m_Effects.m_Keys.size(), 1u);
	EXPECT_TRUE(m_Effects.m_Lights.empty());
}

TEST_F(SmallKindsTest, AnImpactArrivesAndPlaysNothing)
{
	C_TEImpact &impact = TEImpactReceiver();
	EXPECT_EQ(impact.m_ucFlags, 0);
	impact.m_vecOrigin = Vector(1, 2, 3);
	impact.m_vecNormal = Vector(0, 0, 1);
	impact.m_iType = 2;
	testsupport::CSpewCapture spew;
	// Both update steps are run, in the order before and after the data, so neither may play,
	// record an arrival, ask for a light or print.
	impact.PreDataUpdate(DATA_UPDATE_CREATED);
	impact.PostDataUpdate(DATA_UPDATE_CREATED);
	EXPECT_TRUE(FxCalls().empty());
	EXPECT_TRUE(TempEntArrivals().empty());
	EXPECT_TRUE(m_Effects.m_Keys.empty());
	EXPECT_EQ(spew.Text(), "");
}

TEST_F(SmallKindsTest, ReceiversStartFromTheirKindsFirstValues)
{
	// Fresh objects are used because the shared receivers may hold values from earlier tests, such
	// as the muzzle flash type of -7.
	C_TEMuzzleFlash muzzleFlash;
	EXPECT_EQ(muzzleFlash.m_flScale, 1.0f);
	EXPECT_EQ(muzzleFlash.m_nType, 0);
	C_TEImpact impact;
	// The impact's type starts at -1, not at 0 as the muzzle flash's does.
	EXPECT_EQ(impact.m_iType, -1);
	EXPECT_EQ(impact.m_ucFlags, 0);
	C_TESmoke smoke;
	EXPECT_EQ(smoke.m_fScale, 0.0f);
	EXPECT_EQ(smoke.m_vecOrigin, Vector(0, 0, 0));
}
} // namespace
