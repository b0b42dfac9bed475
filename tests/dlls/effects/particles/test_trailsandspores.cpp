// The trail and spore entities: their classes and tables, the smoke trail's
// colour and time keys, code-made trails and following an entity.
#include "../networkclasscase.h"
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/particles/firetrail.h"
#include "dlls/effects/particles/rockettrail.h"
#include "dlls/effects/particles/smoketrail.h"
#include "dlls/effects/particles/sporeexplosion.h"
#include "dlls/effects/particles/sporetrail.h"
#include "interfaces/edict.h"
#include "support/sendpropsearch.h"

#include <gtest/gtest.h>
#include <strings.h>
#include <string>
#include <vector>

namespace
{
// Checks the trail and spore entities, made either by class name or by their own static Create
// functions. The first group of tests covers the network tables, through ExpectNetworkClass, and
// the smoke trail's keys, which take effect at once in KeyValue without a spawn. The rest covers
// what the static Create functions fill in, when SetEmit marks the edict as changed, and how
// AttachToEntity sets the move parent and the attachment. The fixture adds nothing to its base;
// the clock is set only where a time is checked.
class TrailEntityTest : public EntityTest
{
};
} // namespace

TEST_F(TrailEntityTest, EachClassHasItsNetworkClassAndTable)
{
	// The property lists are in sending order. The smoke trail's has two directed speeds that the
	// rocket trail's lacks, and the rocket trail's ends with the damage flag and flare scale.
	const NetworkClassCase_t cases[] = {
		{"env_smoketrail", "SmokeTrail", "DT_SmokeTrail",
		 {"baseclass", "m_SpawnRate", "m_StartColor", "m_EndColor", "m_ParticleLifetime", "m_StopEmitTime",
		  "m_MinSpeed", "m_MaxSpeed", "m_MinDirectedSpeed", "m_MaxDirectedSpeed", "m_StartSize", "m_EndSize",
		  "m_SpawnRadius", "m_bEmit", "m_nAttachment", "m_Opacity"}},
		{"env_rockettrail", "RocketTrail", "DT_RocketTrail",
		 {"baseclass", "m_SpawnRate", "m_StartColor", "m_EndColor", "m_ParticleLifetime", "m_StopEmitTime",
		  "m_MinSpeed", "m_MaxSpeed", "m_StartSize", "m_EndSize", "m_SpawnRadius", "m_bEmit", "m_nAttachment",
		  "m_Opacity", "m_bDamaged", "m_flFlareScale"}},
		{"env_sporetrail", "SporeTrail", "DT_SporeTrail",
		 {"baseclass", "m_flSpawnRate", "m_vecEndColor", "m_flParticleLifetime", "m_flStartSize", "m_flEndSize",
		  "m_flSpawnRadius", "m_bEmit"}},
		{"env_sporeexplosion", "SporeExplosion", "DT_SporeExplosion",
		 {"baseclass", "m_flSpawnRate", "m_flParticleLifetime", "m_flStartSize", "m_flEndSize", "m_flSpawnRadius"}},
		{"env_fire_trail", "CFireTrail", "DT_FireTrail", {"baseclass", "m_nAttachment", "m_flLifetime"}},
	};
	for (const NetworkClassCase_t &c : cases)
	{
		CBaseEntity *pEntity = Create(c.m_pszClass);
		ASSERT_NE(pEntity, nullptr) << c.m_pszClass;
		const ClassTableRegistration *pClass = ExpectNetworkClass(pEntity, c);
		// Property 0 is "baseclass" in all five lists, and its child table shows which table the
		// class extends.
		EXPECT_STREQ(pClass->m_pTable->m_pProps[0].m_pChildTable->m_pszName, "DT_BaseParticleEntity");
	}
}

TEST_F(TrailEntityTest, ColourKeysReadBytesIntoUnitColours)
{
	// Bytes are divided by 255: 128 gives 0.50196 and 51 gives 0.2. A fourth number is ignored,
	// missing ones count as 0, and the key's case does not matter.
	struct Case
	{
		const char *m_pszKey;
		const char *m_pszValue;
		Vector m_Expected;
	} cases[] = {
		{"startcolor", "255 128 0", Vector(1.0f, 0.50196f, 0.0f)},
		{"StartColor", "255 128 0 17", Vector(1.0f, 0.50196f, 0.0f)},
		{"startcolor", "51", Vector(0.2f, 0.0f, 0.0f)},
		{"endcolor", "0 255 51", Vector(0.0f, 1.0f, 0.2f)},
		{"endcolor", "", Vector(0.0f, 0.0f, 0.0f)},
	};
	for (const Case &c : cases)
	{
		auto *pTrail = static_cast<SmokeTrail *>(Create("env_smoketrail"));
		ASSERT_TRUE(pTrail->KeyValue(c.m_pszKey, c.m_pszValue));
		// strcasecmp returns 0 on a match, so the start colour is chosen when the key is not
		// "endcolor".
		const Vector &color = strcasecmp(c.m_pszKey, "endcolor") ? pTrail->m_StartColor : pTrail->m_EndColor;
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(color[i], c.m_Expected[i], 1e-5f) << c.m_pszKey << " " << c.m_pszValue << " " << i;
	}
}

TEST_F(TrailEntityTest, EmitTimeCountsFromWhenTheKeyIsApplied)
{
	// The clock must be set before the key: "emittime" is stored as an absolute time, 10 + 3 = 13,
	// and not as a duration.
	m_Globals.m_flCurTime = 10.0f;
	auto *pTrail = static_cast<SmokeTrail *>(Create("env_smoketrail"));
	EXPECT_TRUE(pTrail->KeyValue("emittime", "3"));
	EXPECT_FLOAT_EQ(pTrail->m_StopEmitTime, 13.0f);
	// The other keys are plain description keys.
	EXPECT_TRUE(pTrail->KeyValue("spawnrate", "40"));
	EXPECT_FLOAT_EQ(pTrail->m_SpawnRate, 40.0f);
}

TEST_F(TrailEntityTest, CodeMadeTrailsStartWithTheirDefaults)
{
	SmokeTrail *pSmoke = SmokeTrail::Create();
	ASSERT_NE(pSmoke, nullptr);
	EXPECT_EQ(pSmoke->m_StartColor, Vector(0.5f, 0.5f, 0.5f));
	EXPECT_FLOAT_EQ(pSmoke->m_StartSize, 35.0f);
	EXPECT_FLOAT_EQ(pSmoke->m_EndSize, 55.0f);
	EXPECT_TRUE(pSmoke->m_bEmit);
	EXPECT_EQ(pSmoke->m_nAttachment, 0);

	RocketTrail *pRocket = RocketTrail::Create();
	ASSERT_NE(pRocket, nullptr);
	EXPECT_FLOAT_EQ(pRocket->m_flFlareScale, 1.5f);
	EXPECT_FALSE(pRocket->m_bDamaged);

	SporeTrail *pSpores = SporeTrail::Create();
	ASSERT_NE(pSpores, nullptr);
	EXPECT_FLOAT_EQ(pSpores->m_flSpawnRadius, 16.0f);
	// Spores start with emission off, unlike the smoke trail above, so the code that makes them
	// has to switch it on.
	EXPECT_FALSE(pSpores->m_bEmit);
	EXPECT_EQ(pSpores->GetRenderColor().a(), 255);
	EXPECT_EQ(pSpores->GetRenderColor().r(), 255);

	SporeExplosion *pBurst = SporeExplosion::Create();
	ASSERT_NE(pBurst, nullptr);
	EXPECT_FLOAT_EQ(pBurst->m_flSpawnRate, 100.0f);
	EXPECT_EQ(pBurst->GetRenderColor().g(), 255);

	CFireTrail *pFire = CFireTrail::Create();
	ASSERT_NE(pFire, nullptr);
	EXPECT_EQ(pFire->m_nAttachment, 0);
	EXPECT_FLOAT_EQ(pFire->m_flLifetime, 0.0f);
}

TEST_F(TrailEntityTest, SetEmitMarksTheNetworkStateOnlyOnAChange)
{
	SmokeTrail *pTrail = SmokeTrail::Create();
	// Making the trail may have set the bit already, so it is cleared to let the next call show
	// its own effect.
	pTrail->edict()->m_fStateFlags &= ~EDICTSTATE_CHANGED;
	// A trail made by Create emits from the start, so this call changes nothing and must not cause
	// a send.
	pTrail->SetEmit(true);
	EXPECT_EQ(pTrail->edict()->m_fStateFlags & EDICTSTATE_CHANGED, 0);
	pTrail->SetEmit(false);
	EXPECT_NE(pTrail->edict()->m_fStateFlags & EDICTSTATE_CHANGED, 0);
	EXPECT_FALSE(pTrail->m_bEmit);
}

TEST_F(TrailEntityTest, AttachingToAnEntityWithoutAModelHierarchyFollowsItWithoutAttachment)
{
	CBaseEntity *pTarget = Create("info_target");
	ASSERT_NE(pTarget, nullptr);
	SmokeTrail *pSmoke = SmokeTrail::Create();
	// A value other than 0 is planted first, so that the 0 below proves the attachment was
	// written.
	pSmoke->m_nAttachment = 3;
	pSmoke->AttachToEntity(pTarget, "muzzle");
	EXPECT_EQ(pSmoke->m_nAttachment, 0);
	EXPECT_EQ(pSmoke->GetMoveParent(), pTarget);

	RocketTrail *pRocket = RocketTrail::Create();
	// A null attachment name is accepted too and still sets the parent.
	pRocket->AttachToEntity(pTarget, nullptr);
	EXPECT_EQ(pRocket->GetMoveParent(), pTarget);

	CFireTrail *pFire = CFireTrail::Create();
	pFire->AttachToEntity(pTarget, "flame");
	// The fire trail starts at 0, so this shows only that a name the target cannot resolve leaves
	// it there.
	EXPECT_EQ(pFire->m_nAttachment, 0);
	EXPECT_EQ(pFire->GetMoveParent(), pTarget);
}
