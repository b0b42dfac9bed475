// The smoke stack and the steam jet: their tables, the stack's wind, material
// and light keys and records, the jets' facing and their on/off inputs.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/particles/smokestack.h"
#include "dlls/effects/steamjet.h"
#include "dlls/entities/io/variant.h"
#include "dlls/entities/scopedsavedata.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "support/sendpropsearch.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
using KeyList = std::vector<std::pair<const char *, const char *>>;

// Makes smoke stacks and steam jets from key lists and checks their network tables, the fields
// their keys fill, and their behaviour at activation, on inputs and through a save. Make applies
// the keys in list order and then spawns; a test that needs the material, the lights or the sky
// state calls Activate itself afterwards. Fire sends an input without a value. The save test
// writes one stack into a record and reads it into a fresh one, which is never spawned or
// activated.
class SmokeStackTest : public EntityTest
{
protected:
	CBaseEntity *Make(const char *pszClass, const KeyList &keys)
	{
		CBaseEntity *pEntity = Create(pszClass);
		for (const auto &[pszKey, pszValue] : keys)
			pEntity->KeyValue(pszKey, pszValue);
		DispatchSpawn(pEntity);
		return pEntity;
	}
	static void Fire(CBaseEntity *pEntity, const char *pszInput)
	{
		variant_t none;
		pEntity->AcceptInput(pszInput, nullptr, nullptr, none, 0);
	}
};
} // namespace

TEST_F(SmokeStackTest, TablesListTheirPropertiesInOrder)
{
	CBaseEntity *pStack = Create("env_smokestack");
	// The whole vector is compared, so an added, missing or moved property fails as well as a
	// renamed one.
	const std::vector<std::string> stackProps = {
		"baseclass", "m_SpreadSpeed", "m_Speed", "m_StartSize", "m_EndSize", "m_Rate", "m_JetLength", "m_bEmit",
		"m_flBaseSpread", "m_DirLight.m_vPos", "m_DirLight.m_vColor", "m_DirLight.m_flIntensity",
		"m_AmbientLight.m_vPos", "m_AmbientLight.m_vColor", "m_AmbientLight.m_flIntensity", "m_vWind", "m_flTwist",
		"m_iMaterialModel"};
	EXPECT_STREQ(pStack->GetServerClass()->m_pNetworkName, "CSmokeStack");
	EXPECT_STREQ(pStack->GetServerClass()->m_pTable->m_pszName, "DT_SmokeStack");
	EXPECT_EQ(SendPropNames(*pStack->GetServerClass()->m_pTable), stackProps);

	// Both class names are made by one class and share one table; they differ only in the facing
	// checked further down.
	for (const char *pszClass : {"env_steam", "env_steamjet"})
	{
		CBaseEntity *pJet = Create(pszClass);
		ASSERT_NE(pJet, nullptr) << pszClass;
		EXPECT_STREQ(pJet->GetServerClass()->m_pNetworkName, "CSteamJet");
		EXPECT_EQ(SendPropNames(*pJet->GetServerClass()->m_pTable),
				  (std::vector<std::string>{"baseclass", "m_SpreadSpeed", "m_Speed", "m_StartSize", "m_EndSize",
											"m_Rate", "m_JetLength", "m_bEmit", "m_bFaceLeft", "m_nType",
											"m_spawnflags"}));
	}
}

TEST_F(SmokeStackTest, WindKeysGiveTheWindOfTheLastOneApplied)
{
	// The wind is angle and speed turned into a vector: 90 degrees at 10 gives (cos 90 * 10, sin
	// 90 * 10) = (0, 10, 0). "Wind" sets the vector directly, with missing numbers as 0. A speed
	// key after it rebuilds the vector from the angle, still 0, so "1 2 3" is lost and (5, 0, 0)
	// remains.
	struct Case
	{
		KeyList m_Keys;
		Vector m_Expected;
	} cases[] = {
		{{{"WindAngle", "90"}, {"WindSpeed", "10"}}, Vector(0.0f, 10.0f, 0.0f)},
		{{{"WindSpeed", "4"}, {"WindAngle", "180"}}, Vector(-4.0f, 0.0f, 0.0f)},
		{{{"WindAngle", "0"}, {"WindSpeed", "10"}, {"Wind", "1 2 3"}}, Vector(1.0f, 2.0f, 3.0f)},
		{{{"Wind", "1 2 3"}, {"windspeed", "5"}}, Vector(5.0f, 0.0f, 0.0f)},
		{{{"Wind", "7"}}, Vector(7.0f, 0.0f, 0.0f)},
		{{}, Vector(0.0f, 0.0f, 0.0f)},
	};
	for (const Case &c : cases)
	{
		auto *pStack = static_cast<CSmokeStack *>(Make("env_smokestack", c.m_Keys));
		// The sine and cosine of these angles are not exact in floats, hence the tolerance.
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(pStack->m_vWind[i], c.m_Expected[i], 1e-4f) << i;
	}
}

TEST_F(SmokeStackTest, MaterialGetsItsExtensionOnceAndDefaultsAtActivation)
{
	struct Case
	{
		// An extension in capitals counts as one and gets no second. Null means the key is not
		// given at all.
		const char *m_pszValue;
		const char *m_pszExpected;
	} cases[] = {
		{"particle/steam", "particle/steam.qmt"},
		{"particle/steam.QMT", "particle/steam.QMT"},
		{nullptr, CSmokeStack::DEFAULT_MATERIAL},
	};
	for (const Case &c : cases)
	{
		KeyList keys;
		if (c.m_pszValue)
			keys.emplace_back("SmokeMaterial", c.m_pszValue);
		auto *pStack = static_cast<CSmokeStack *>(Make("env_smokestack", keys));
		pStack->Activate();
		// Precaching the expected name gives the index to compare with, so the test needs no fixed
		// number.
		EXPECT_EQ(pStack->m_iMaterialModel, CBaseEntity::PrecacheModel(c.m_pszExpected));
		// Without this check, two failed precaches would agree at -1 and pass.
		EXPECT_NE(pStack->m_iMaterialModel, -1);
		if (c.m_pszValue)
		{
			EXPECT_STRCASEEQ(STRING(pStack->m_strMaterialModel), c.m_pszExpected);
		}
	}
}

TEST_F(SmokeStackTest, ParticleLightsOfItsNameFillBothRecords)
{
	CBaseEntity *pAmbient = Create("env_particlelight");
	// The names differ in case, "Stack1" here and "stack1" on the stack, and must still match.
	pAmbient->KeyValue("PSName", "Stack1");
	// Each byte is divided by 255, so 51 becomes 0.2.
	pAmbient->KeyValue("Color", "255 51 0");
	pAmbient->KeyValue("Intensity", "300");
	pAmbient->KeyValue("origin", "10 20 30");
	CBaseEntity *pDirectional = Create("env_particlelight");
	pDirectional->KeyValue("PSName", "stack1");
	// This key sends the light to m_DirLight; a light without it goes to m_AmbientLight.
	pDirectional->KeyValue("Directional", "1");
	pDirectional->KeyValue("Color", "0 255 0");
	pDirectional->KeyValue("origin", "-5 0 0");
	// A light meant for another stack: its 999 would show in the ambient record if the names were
	// not compared.
	CBaseEntity *pOther = Create("env_particlelight");
	pOther->KeyValue("PSName", "stack2");
	pOther->KeyValue("Intensity", "999");

	auto *pStack = static_cast<CSmokeStack *>(Make("env_smokestack", {{"targetname", "stack1"}}));
	pStack->Activate();

	EXPECT_FLOAT_EQ(pStack->m_AmbientLight.m_flIntensity, 300.0f);
	EXPECT_NEAR(pStack->m_AmbientLight.m_vColor.x, 1.0f, 1e-6f);
	EXPECT_NEAR(pStack->m_AmbientLight.m_vColor.y, 0.2f, 1e-6f);
	EXPECT_EQ(pStack->m_AmbientLight.m_vPos, Vector(10.0f, 20.0f, 30.0f));
	// The directional light was given no intensity, so 5000 is the default of the light entity.
	EXPECT_FLOAT_EQ(pStack->m_DirLight.m_flIntensity, 5000.0f);
	EXPECT_NEAR(pStack->m_DirLight.m_vColor.y, 1.0f, 1e-6f);
	EXPECT_EQ(pStack->m_DirLight.m_vPos, Vector(-5.0f, 0.0f, 0.0f));
}

TEST_F(SmokeStackTest, AStackWithoutLightsKeepsZeroRecordsAndABlackRenderColour)
{
	auto *pStack = static_cast<CSmokeStack *>(Make("env_smokestack", {}));
	pStack->Activate();
	EXPECT_FLOAT_EQ(pStack->m_AmbientLight.m_flIntensity, 0.0f);
	EXPECT_EQ(pStack->m_DirLight.m_vColor, Vector(0.0f, 0.0f, 0.0f));
	// The render colour is black but opaque: the alpha stays 255.
	EXPECT_EQ(pStack->GetRenderColor().r(), 0);
	EXPECT_EQ(pStack->GetRenderColor().a(), 255);
}

TEST_F(SmokeStackTest, AStackInTheSkyIsSentAlwaysAndOneOutOfItByVisibility)
{
	// Masking with the three sending modes keeps the other state bits out of the comparison and
	// shows that exactly one mode is set.
	constexpr int SEND_BITS = EDICTSTATE_ALWAYS | EDICTSTATE_DONTSEND | EDICTSTATE_PVSCHECK;
	CBaseEntity *pCamera = Create("sky_camera");
	DispatchSpawn(pCamera);
	auto *pStack = static_cast<CSmokeStack *>(Make("env_smokestack", {}));
	pStack->Activate();
	EXPECT_TRUE(pStack->IsEFlagSet(ENTFLAG_IN_SKY_AREA));
	EXPECT_EQ(pStack->edict()->m_fStateFlags & SEND_BITS, EDICTSTATE_ALWAYS);

	// The camera is deleted at once, not just marked, so the next Activate no longer finds it.
	// pCamera must not be used after this.
	UTIL_RemoveImmediate(pCamera);
	// A second activation has to work in both directions: it clears the sky mark and replaces the
	// "always" mode by the visibility check.
	pStack->Activate();
	EXPECT_FALSE(pStack->IsEFlagSet(ENTFLAG_IN_SKY_AREA)) << "a mark left over is cleared";
	EXPECT_EQ(pStack->edict()->m_fStateFlags & SEND_BITS, EDICTSTATE_PVSCHECK);
}

TEST_F(SmokeStackTest, InitialStateAndInputsSwitchTheEmission)
{
	for (const char *pszClass : {"env_smokestack", "env_steam"})
	{
		CBaseEntity *pOff = Make(pszClass, {});
		CBaseEntity *pOn = Make(pszClass, {{"InitialState", "1"}});
		// The stack and the jet each have their own m_bEmit, so the class decides which is read.
		// Both returns must keep the same type, or the lambda's return type cannot be deduced.
		auto emitting = [&](CBaseEntity *pEntity) {
			if (auto *pStack = dynamic_cast<CSmokeStack *>(pEntity))
				return pStack->m_bEmit;
			return static_cast<CSteamJet *>(pEntity)->m_bEmit;
		};
		EXPECT_EQ(emitting(pOff), 0) << pszClass;
		EXPECT_EQ(emitting(pOn), 1) << pszClass;
		Fire(pOn, "Toggle");
		EXPECT_EQ(emitting(pOn), 0) << pszClass;
		// The second Toggle shows that the input reads the current state and does not simply
		// switch off.
		Fire(pOn, "Toggle");
		EXPECT_EQ(emitting(pOn), 1) << pszClass;
		Fire(pOn, "TurnOff");
		EXPECT_EQ(emitting(pOn), 0) << pszClass;
		Fire(pOff, "TurnOn");
		EXPECT_EQ(emitting(pOff), 1) << pszClass;
	}
}

TEST_F(SmokeStackTest, OnlyASteamJetMadeAsEnvSteamjetFacesLeft)
{
	// The "Type" key changes m_nType only; the facing follows from the class name the jet was made
	// with.
	auto *pSteam = static_cast<CSteamJet *>(Make("env_steam", {{"Type", "1"}}));
	auto *pLeft = static_cast<CSteamJet *>(Make("env_steamjet", {}));
	EXPECT_FALSE(pSteam->m_bFaceLeft);
	EXPECT_EQ(pSteam->m_nType, 1);
	EXPECT_TRUE(pLeft->m_bFaceLeft);
}

TEST_F(SmokeStackTest, FloatInputsWriteTheirFields)
{
	auto *pJet = static_cast<CSteamJet *>(Make("env_steam", {{"Rate", "5"}}));
	EXPECT_FLOAT_EQ(pJet->m_Rate, 5.0f);
	variant_t value;
	value.SetFloat(64.0f);
	pJet->AcceptInput("JetLength", nullptr, nullptr, value, 0);
	EXPECT_FLOAT_EQ(pJet->m_JetLength, 64.0f);
}

TEST_F(SmokeStackTest, ASavedStackKeepsItsLightsWindAndEmission)
{
	auto *pStack = static_cast<CSmokeStack *>(Make("env_smokestack", {{"WindAngle", "90"}, {"WindSpeed", "10"}}));
	pStack->m_DirLight.m_vPos = Vector(1.0f, 2.0f, 3.0f);
	pStack->m_DirLight.m_flIntensity = 40.0f;
	pStack->m_AmbientLight.m_vColor = Vector(0.5f, 0.25f, 0.0f);
	Fire(pStack, "TurnOn");
	// The size bounds the whole record. The assertion on WriteSucceeded stops the test early, as
	// values read back from a failed write would prove nothing.
	CScopedSaveData record(16384);
	record.SetEntityTable({pStack});
	{
		// The writer has a scope of its own, so it is gone before the record is rewound and read.
		CSave save(record.Get());
		save.WriteAll(pStack, pStack->GetDataDescMap());
		ASSERT_TRUE(save.WriteSucceeded());
	}
	record.Rewind();
	// The copy gets no keys, so the values checked below can only come from the record.
	auto *pCopy = static_cast<CSmokeStack *>(Create("env_smokestack"));
	CRestore restore(record.Get());
	restore.ReadAll(pCopy, pCopy->GetDataDescMap());
	EXPECT_EQ(pCopy->m_DirLight.m_vPos, Vector(1.0f, 2.0f, 3.0f));
	EXPECT_FLOAT_EQ(pCopy->m_DirLight.m_flIntensity, 40.0f);
	EXPECT_EQ(pCopy->m_AmbientLight.m_vColor, Vector(0.5f, 0.25f, 0.0f));
	EXPECT_EQ(pCopy->m_WindAngle, 90);
	// The wind vector itself is restored: nothing here applies the keys again or activates the
	// copy.
	EXPECT_NEAR(pCopy->m_vWind.y, 10.0f, 1e-4f);
	EXPECT_EQ(pCopy->m_bEmit, 1);
}
