// Fog, sky camera, shadow control and the point spotlight: what players'
// local data copies, the shadow direction by keys, and the spotlight's
// corrections and its beam.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/beams/beam.h"
#include "dlls/effects/lights/fogcontroller.h"
#include "dlls/effects/lights/pointspotlight.h"
#include "dlls/effects/lights/shadowcontrol.h"
#include "dlls/effects/lights/skycamera.h"
#include "dlls/effects/sprites/spotlightend.h"
#include "dlls/ai/scopeddeveloper.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
using FogSkyTest = EntityTest;

// A fog record as a player's local data holds it.
struct LocalFog : fogparams_t
{
};
} // namespace

// Follows the fog a player would get through three stages: no controller, two controllers where
// the first one wins, and none again after both are removed.
TEST_F(FogSkyTest, TheFirstFogControllerFillsThePlayersFogAndNoneTurnsItOff)
{
	LocalFog fog;
	// Values that differ from the expected result, so the fill must overwrite them: without a
	// controller, fog is off and the far plane is -1.
	fog.farz = 7.0f;
	fog.enable = true;
	FillWorldFogParams(fog);
	EXPECT_FALSE(fog.enable);
	EXPECT_FLOAT_EQ(fog.farz, -1.0f);

	auto *pFog = static_cast<CFogController *>(Create("env_fog_controller"));
	pFog->KeyValue("fogenable", "1");
	pFog->KeyValue("fogstart", "100");
	pFog->KeyValue("fogend", "2000");
	// Capturing starts after the first controller exists, so the message can only come from
	// creating the second.
	testsupport::CSpewCapture output;
	auto *pSecond = static_cast<CFogController *>(Create("env_fog_controller"));
	EXPECT_NE(output.Text().find("Found multiple fog controllers in the same level."), std::string::npos);
	EXPECT_EQ(GetFogController(), pFog);
	variant_t farz;
	farz.SetInt(5000);
	// Changes the controller after its keys were read; the fill below must pick up the new value.
	pFog->AcceptInput("SetFarZ", nullptr, nullptr, farz, 0);
	FillWorldFogParams(fog);
	EXPECT_TRUE(fog.enable);
	EXPECT_FLOAT_EQ(fog.start, 100.0f);
	EXPECT_FLOAT_EQ(fog.end, 2000.0f);
	EXPECT_FLOAT_EQ(fog.farz, 5000.0f);
	// Removed at once rather than marked for later, so that the lookups below no longer find them.
	UTIL_RemoveImmediate(pSecond);
	UTIL_RemoveImmediate(pFog);
	EXPECT_EQ(GetFogController(), nullptr);
	EXPECT_EQ(GetMasterFogController(), nullptr);
}

// A yaw of 90 faces along +y, so the stored direction is its opposite, (0, -1, 0).
TEST_F(FogSkyTest, SetAnglesPointsTheFogAwayFromTheAngles)
{
	auto *pFog = static_cast<CFogController *>(Create("env_fog_controller"));
	variant_t angles;
	angles.SetString(AllocPooledString("0 90 0"));
	pFog->AcceptInput("SetAngles", nullptr, nullptr, angles, 0);
	EXPECT_NEAR(pFog->m_fog.dirPrimary.y, -1.0f, 1e-5f);
	EXPECT_NEAR(pFog->m_fog.dirPrimary.x, 0.0f, 1e-5f);
}

// The newest camera goes to the head of the list and the current one is read from there, so
// removing it brings the older one back into use. The scales of 8 and 16 tell the two apart.
TEST_F(FogSkyTest, TheLastOfTwoSkyCamerasIsUsed)
{
	auto *pFirst = static_cast<CSkyCamera *>(Create("sky_camera"));
	pFirst->KeyValue("scale", "8");
	auto *pSecond = static_cast<CSkyCamera *>(Create("sky_camera"));
	pSecond->KeyValue("scale", "16");
	pSecond->SetLocalOrigin(Vector(1.0f, 2.0f, 3.0f));
	DispatchSpawn(pFirst);
	DispatchSpawn(pSecond);
	EXPECT_EQ(GetFirstSkyCamera(), pSecond);
	// Compared by address: the current sky is the camera's own record, not a copy, so it must not
	// be used after that camera is removed.
	ASSERT_EQ(GetCurrentSkyCamera(), &pSecond->m_skyboxData);
	EXPECT_EQ(GetCurrentSkyCamera()->scale, 16);
	EXPECT_EQ(GetCurrentSkyCamera()->origin, Vector(1.0f, 2.0f, 3.0f));
	UTIL_RemoveImmediate(pSecond);
	EXPECT_EQ(GetCurrentSkyCamera(), &pFirst->m_skyboxData);
	UTIL_RemoveImmediate(pFirst);
	EXPECT_EQ(GetCurrentSkyCamera(), nullptr);
}

// The keys are tried in both orders, since a level may list them either way and the angles must
// win in each. Without keys the direction is the default, which is not of unit length.
TEST_F(FogSkyTest, ShadowAnglesWinOverADirectionAndZeroAnglesMeanEightyThirty)
{
	Vector expected;
	// Pitch 80 and yaw 30 point steeply down, about (0.15, 0.09, -0.98). Angles of zero would
	// otherwise cast shadows level along +x.
	AnglesToForward(QAngle(80.0f, 30.0f, 0.0f), expected);
	struct Case
	{
		std::vector<std::pair<const char *, const char *>> m_Keys;
		Vector m_Direction;
	} cases[] = {
		{{{"angles", "0 0 0"}}, expected},
		{{{"angles", "0 0 0"}, {"direction", "0 0 -1"}}, expected},
		{{{"direction", "0 0 -1"}, {"angles", "0 0 0"}}, expected},
		{{{"direction", "0 0 -1"}}, Vector(0.0f, 0.0f, -1.0f)},
		{{}, Vector(0.2f, 0.2f, -2.0f)},
	};
	for (const Case &c : cases)
	{
		// Never spawned, so the direction has to be settled while the keys are read.
		auto *pShadow = static_cast<CShadowControl *>(Create("shadow_control"));
		for (const auto &[pszKey, pszValue] : c.m_Keys)
			pShadow->KeyValue(pszKey, pszValue);
		EXPECT_NEAR(pShadow->m_shadowDirection.x, c.m_Direction.x, 1e-5f);
		EXPECT_NEAR(pShadow->m_shadowDirection.y, c.m_Direction.y, 1e-5f);
		EXPECT_NEAR(pShadow->m_shadowDirection.z, c.m_Direction.z, 1e-5f);
	}
}

// Spawning corrects both values: a width of 200 is cut to 102.3, and the length, which no key
// sets, becomes 500. Each correction prints its own message.
TEST_F(FogSkyTest, ASpotlightWidthAboveTheBeamsRangeIsCutWithItsMessage)
{
	CScopedDeveloper developer;
	auto *pSpot = static_cast<CPointSpotlight *>(Create("point_spotlight"));
	pSpot->KeyValue("SpotlightWidth", "200");
	// Must be in place before the spawn, which is when the messages are printed.
	testsupport::CSpewCapture output;
	DispatchSpawn(pSpot);
	EXPECT_FLOAT_EQ(pSpot->m_flSpotlightGoalWidth, 102.3f);
	EXPECT_FLOAT_EQ(pSpot->m_flSpotlightMaxLength, 500.0f);
	EXPECT_NE(output.Text().find("has an invalid spotlight width 200.0 (max 102.3)."), std::string::npos)
		<< output.Text();
	EXPECT_NE(output.Text().find("invalid spotlight length <= 0, setting to 500"), std::string::npos);
}

// 3.4e38 is just under the largest float, so twice the length overflows to infinity. The beam and
// its end must still be made.
TEST_F(FogSkyTest, ASpotlightLongerThanAFloatCanDoubleStillMakesItsBeam)
{
	auto *pSpot = static_cast<CPointSpotlight *>(Create("point_spotlight"));
	pSpot->KeyValue("spawnflags", "3");
	pSpot->KeyValue("SpotlightLength", "3.4e38");
	DispatchSpawn(pSpot);
	pSpot->Activate();
	ASSERT_NE(pSpot->Beam(), nullptr);
	ASSERT_NE(pSpot->BeamEnd(), nullptr);
	EXPECT_EQ(pSpot->BeamEnd()->GetRenderColor().a(), 0) << "an end farther than the length is not drawn";
}

// Flags 3 combine 1, which has the light on from the start, with 2, which leaves out the dynamic
// light. With no parent to follow, the beam is made once in Activate and no think is scheduled.
TEST_F(FogSkyTest, AnUnparentedSpotlightMakesItsBeamAtActivateAndNeverThinks)
{
	auto *pSpot = static_cast<CPointSpotlight *>(Create("point_spotlight"));
	pSpot->KeyValue("spawnflags", "3");
	pSpot->KeyValue("SpotlightWidth", "20");
	pSpot->KeyValue("SpotlightLength", "100");
	DispatchSpawn(pSpot);
	pSpot->Activate();
	// -1 means that no think is set.
	EXPECT_EQ(pSpot->GetNextThinkTick(), -1);
	// Kept from here on, because the spotlight forgets both once it is turned off. They can still
	// be read then, as the entities are only marked for deletion.
	CBeam *pBeam = pSpot->Beam();
	CSpotlightEnd *pEnd = pSpot->BeamEnd();
	ASSERT_NE(pBeam, nullptr);
	ASSERT_NE(pEnd, nullptr);
	EXPECT_EQ(pBeam->m_nBeamFlags, 0x280);
	EXPECT_NE(pBeam->ObjectCaps() & FCAP_NOT_SAVED, 0);
	EXPECT_FLOAT_EQ(pEnd->m_flLightScale, 0.0f) << "spawn flag 2: no dynamic light";
	pSpot->AcceptInput("LightOff", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(pSpot->Beam(), nullptr);
	EXPECT_TRUE(pBeam->IsMarkedForDeletion());
	EXPECT_TRUE(pEnd->IsMarkedForDeletion());
}

// The beam and its end are separate entities, so the spotlight has to remove each of them itself.
// In the second case the beam has already been killed, and the end must still go.
TEST_F(FogSkyTest, AKilledSpotlightTakesItsBeamAndEndAlong)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bBeamKilledFirst;
	};
	const Case cases[] = {
		{"beam and end in place", false},
		{"beam already gone, end left", true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		auto *pSpot = static_cast<CPointSpotlight *>(Create("point_spotlight"));
		pSpot->KeyValue("spawnflags", "1");
		pSpot->KeyValue("SpotlightLength", "100");
		DispatchSpawn(pSpot);
		pSpot->Activate();
		// Taken before anything is killed, since the spotlight may no longer give them out
		// afterwards.
		CBeam *pBeam = pSpot->Beam();
		CSpotlightEnd *pEnd = pSpot->BeamEnd();
		ASSERT_NE(pBeam, nullptr);
		ASSERT_NE(pEnd, nullptr);
		// Killing only marks the beam, so its pointer can still be checked below.
		if (c.m_bBeamKilledFirst)
			pBeam->AcceptInput("Kill", nullptr, nullptr, variant_t(), 0);
		pSpot->AcceptInput("Kill", nullptr, nullptr, variant_t(), 0);
		EXPECT_TRUE(pSpot->IsMarkedForDeletion());
		EXPECT_TRUE(pBeam->IsMarkedForDeletion()) << "the cone would stay drawn";
		EXPECT_TRUE(pEnd->IsMarkedForDeletion()) << "the end's light would stay lit";
	}
}
