// The network classes the server registers at load for effects: the
// particle-entity base with its transmit rule, life span and prediction map, the smoke volume
// built on it, and the world-decal temporary entity, which is on the
// temporary-entity list from the start; the physics magnet sits among them in
// the list's order by name.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/baseparticleentity.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/effects/tempents/tedecalsandprops.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/serverclasslist.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/edict.h"
#include "ostrum1/network/sendprop.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Gives the base class an entity name of its own, so the tests can create it directly without a
// class derived from it.
ENTITY_FACTORY(test_particle_entity, CBaseParticleEntity);

namespace
{
using ParticleEntityTest = EntityTest;

// Collects the names in the order of the list itself, without sorting, because that order is what
// the test checks.
std::vector<std::string> NetworkClassNames()
{
	std::vector<std::string> names;
	for (const ClassTableRegistration *pClass = ServerClassListHead(); pClass; pClass = pClass->m_pNext)
		names.emplace_back(pClass->m_pNetworkName);
	return names;
}

// Compares the text of the names and returns null when no class matches, so callers must check
// before they read the table.
const ClassTableRegistration *FindNetworkClass(const char *pszName)
{
	for (const ClassTableRegistration *pClass = ServerClassListHead(); pClass; pClass = pClass->m_pNext)
	{
		if (strcmp(pClass->m_pNetworkName, pszName) == 0)
			return pClass;
	}
	return nullptr;
}
} // namespace

TEST(EffectNetworkClasses, TheParticleBaseAndTheWorldDecalAreRegisteredWithTheirTables)
{
	// No fixture or entity is needed here: the classes put themselves on the list while the
	// program loads, before the first test runs.
	const ClassTableRegistration *pParticle = FindNetworkClass("CBaseParticleEntity");
	ASSERT_NE(pParticle, nullptr);
	ASSERT_NE(pParticle->m_pTable, nullptr);
	EXPECT_STREQ(pParticle->m_pTable->m_pszName, "DT_BaseParticleEntity");
	// One property means that the class sends nothing beyond what its base entity sends.
	ASSERT_EQ(pParticle->m_pTable->m_nProps, 1) << "only the base entity's table";
	EXPECT_STREQ(pParticle->m_pTable->m_pProps[0].m_pName, "baseclass");

	const ClassTableRegistration *pDecal = FindNetworkClass("CTEWorldDecal");
	ASSERT_NE(pDecal, nullptr);
	EXPECT_STREQ(pDecal->m_pTable->m_pszName, "DT_TEWorldDecal");
	ASSERT_EQ(pDecal->m_pTable->m_nProps, 3);
	EXPECT_STREQ(pDecal->m_pTable->m_pProps[0].m_pName, "baseclass");
	EXPECT_STREQ(pDecal->m_pTable->m_pProps[1].m_pName, "m_vecOrigin");
	EXPECT_STREQ(pDecal->m_pTable->m_pProps[2].m_pName, "m_nIndex");
	// Nine bits hold the values 0 to 511, which bounds the decal index that can be sent.
	EXPECT_EQ(pDecal->m_pTable->m_pProps[2].m_nBitCount, 9);

	const std::vector<std::string> names = NetworkClassNames();
	// These are positions in one vector, so a smaller one means earlier in the list. A missing
	// name would give end(), which compares as later than everything; hence the checks for
	// overlay, smoke and magnet. The particle and decal classes were already found above.
	const auto overlay = std::find(names.begin(), names.end(), "CBaseAnimatingOverlay");
	const auto particle = std::find(names.begin(), names.end(), "CBaseParticleEntity");
	const auto smoke = std::find(names.begin(), names.end(), "CFuncSmokeVolume");
	const auto magnet = std::find(names.begin(), names.end(), "CPhysMagnet");
	const auto decal = std::find(names.begin(), names.end(), "CTEWorldDecal");
	ASSERT_NE(overlay, names.end());
	ASSERT_NE(smoke, names.end());
	EXPECT_LT(overlay, particle) << "the list is in order of name";
	ASSERT_NE(magnet, names.end());
	EXPECT_LT(particle, smoke) << "the list is in order of name";
	EXPECT_LT(smoke, magnet) << "the list is in order of name";
	EXPECT_LT(magnet, decal) << "the list is in order of name";
}

TEST(EffectNetworkClasses, TheWorldDecalKindIsOnTheTemporaryEntityList)
{
	CBaseTempEntity *pFound = nullptr;
	// Walks the list from its head and stops once a match is found. The name identifies the kind
	// here, and the cast below then proves that the object is of the expected class.
	for (CBaseTempEntity *pEntity = CBaseTempEntity::GetList(); pEntity && !pFound; pEntity = pEntity->GetNext())
	{
		if (std::string(pEntity->GetName()) == "World Decal")
			pFound = pEntity;
	}
	ASSERT_NE(pFound, nullptr);
	EXPECT_NE(dynamic_cast<CTEWorldDecal *>(pFound), nullptr);
	EXPECT_STREQ(pFound->GetServerClassName(), "CTEWorldDecal");
}

TEST_F(ParticleEntityTest, ItsPredictionMapIsOneEmptyEntryOverTheBaseEntitysPlaceholder)
{
	const datadescmap_t &map = CBaseParticleEntity::m_PredMap;
	EXPECT_STREQ(map.m_pszClassName, "CBaseParticleEntity");
	// Compared by address: the map must link to the base entity's own map and not to a copy, so
	// that a walk up the chain reaches it.
	EXPECT_EQ(map.m_pBaseMap, &CBaseEntity::m_PredMap);
	// The count is 1 although nothing is predicted. The single entry is blank, with type
	// FIELD_VOID and no name, so code that walks the entries has to cope with a null name.
	ASSERT_EQ(map.m_nEntries, 1);
	ASSERT_NE(map.m_pEntries, nullptr);
	const fielddesc_t &entry = map.m_pEntries[0];
	EXPECT_EQ(entry.m_nFieldType, FIELD_VOID);
	EXPECT_EQ(entry.m_pszFieldName, nullptr);
	EXPECT_EQ(entry.m_nOffset, 0);
	EXPECT_EQ(entry.m_nCount, 0);
	EXPECT_EQ(entry.m_nFlags, 0);
	EXPECT_EQ(entry.m_pszExternalName, nullptr);
	EXPECT_EQ(entry.m_pSaveRestoreOps, nullptr);
	EXPECT_EQ(entry.m_pfnInput, nullptr);
	EXPECT_EQ(entry.m_pEmbeddedMap, nullptr);
	EXPECT_EQ(entry.m_nSizeInBytes, 0);
	EXPECT_EQ(entry.m_pOverrideField, nullptr);
	EXPECT_EQ(entry.m_flTolerance, 0.0f);

	const datadescmap_t &base = CBaseEntity::m_PredMap;
	EXPECT_STREQ(base.m_pszClassName, "CBaseEntity");
	// The chain ends here: the base entity's map has no base map, and its one entry is a
	// placeholder too, but one with a name.
	EXPECT_EQ(base.m_pBaseMap, nullptr);
	ASSERT_EQ(base.m_nEntries, 1);
	EXPECT_STREQ(base.m_pEntries[0].m_pszFieldName, "should_never_see_this");

	CBaseEntity *pParticle = CreateEntityByName("test_particle_entity");
	ASSERT_NE(pParticle, nullptr);
	// Asked through a CBaseEntity pointer, so the answer has to come from the object's real class.
	// "point_camera" has no map of its own and falls back to the base entity's.
	EXPECT_EQ(pParticle->GetPredictionDescMap(), &CBaseParticleEntity::m_PredMap);
	CBaseEntity *pPlain = CreateEntityByName("point_camera");
	ASSERT_NE(pPlain, nullptr);
	EXPECT_EQ(pPlain->GetPredictionDescMap(), &CBaseEntity::m_PredMap) << "a class without its own answers the base's";
}

TEST_F(ParticleEntityTest, IsSentOnlyWhileDrawnAndAlwaysFromTheSkyArea)
{
	auto *pParticles = static_cast<CBaseParticleEntity *>(Create("test_particle_entity"));
	ASSERT_NE(pParticles, nullptr);
	const CTransmitSelection info{};
	// The states are added one after another and none is taken back, which shows the order of
	// precedence: the sky area turns the visibility check into always sending, and hiding then
	// wins even though the sky flag is still set.
	EXPECT_EQ(pParticles->ShouldTransmit(info), EDICTSTATE_PVSCHECK);
	pParticles->AddEFlags(ENTFLAG_IN_SKY_AREA);
	EXPECT_EQ(pParticles->ShouldTransmit(info), EDICTSTATE_ALWAYS);
	pParticles->AddEffects(EF_HIDDEN);
	EXPECT_EQ(pParticles->ShouldTransmit(info), EDICTSTATE_DONTSEND);
}

TEST_F(ParticleEntityTest, FollowingAnEntityOrBeingShownAgainKeepsItSentThoughItHasNoModel)
{
	// The edict keeps other bits in the same word, such as the mark for a change, so the three
	// that decide on sending are masked out before comparing.
	constexpr int SEND_BITS = EDICTSTATE_ALWAYS | EDICTSTATE_DONTSEND | EDICTSTATE_PVSCHECK;
	auto *pParticles = static_cast<CBaseParticleEntity *>(Create("test_particle_entity"));
	CBaseEntity *pCarrier = Create("info_target");
	ASSERT_TRUE(pParticles && pCarrier && pParticles->edict());
	// ShouldTransmit is not called in this test. Following, hiding and showing each have to
	// refresh the bits on the edict themselves, or the old state would stay there.
	pParticles->FollowEntity(pCarrier);
	EXPECT_EQ(pParticles->edict()->m_fStateFlags & SEND_BITS, EDICTSTATE_PVSCHECK);
	pParticles->AddEffects(EF_HIDDEN);
	EXPECT_EQ(pParticles->edict()->m_fStateFlags & SEND_BITS, EDICTSTATE_DONTSEND);
	pParticles->RemoveEffects(EF_HIDDEN);
	EXPECT_EQ(pParticles->edict()->m_fStateFlags & SEND_BITS, EDICTSTATE_PVSCHECK);
}

TEST_F(ParticleEntityTest, ALifeSpanRemovesTheEntityWhenItEndsAndMinusOneKeepsIt)
{
	// The clock starts away from zero, so that an end time of 5 + 2 = 7 can be told from the bare
	// span of 2.
	m_Globals.m_flCurTime = 5.0f;
	auto *pParticles = static_cast<CBaseParticleEntity *>(Create("test_particle_entity"));
	ASSERT_NE(pParticles, nullptr);
	pParticles->SetLifetime(2.0f);
	EXPECT_NEAR(pParticles->GetNextThink(), 7.0f, 0.015f) << "on the tick of the span's end";
	// A pointer to a member function has to be cast to the type of the stored think before the two
	// can be compared.
	EXPECT_EQ(pParticles->m_pfnThink, static_cast<BASEPTR>(&CBaseEntity::SUB_Remove));
	// The removal set just above is still waiting, so -1 has to clear it; otherwise the entity
	// would go at 7 seconds after all.
	pParticles->SetLifetime(-1.0f);
	EXPECT_EQ(pParticles->m_pfnThink, nullptr);
}

TEST_F(ParticleEntityTest, FollowingAnEntityMergesItsBonesAtItsOrigin)
{
	auto *pParticles = static_cast<CBaseParticleEntity *>(Create("test_particle_entity"));
	ASSERT_NE(pParticles, nullptr);
	CBaseEntity *pCarrier = Create("info_target");
	pCarrier->SetAbsOrigin(Vector(10.0f, 20.0f, 30.0f));
	// Starts off the zero point on purpose, so the zero origin found at the end must come from
	// FollowEntity.
	pParticles->SetLocalOrigin(Vector(1.0f, 1.0f, 1.0f));
	pParticles->FollowEntity(pCarrier);
	EXPECT_EQ(pParticles->GetMoveParent(), pCarrier);
	EXPECT_TRUE(pParticles->IsEffectActive(EF_FOLLOW_PARENT_BONES));
	EXPECT_EQ(pParticles->GetLocalOrigin(), Vector(0.0f, 0.0f, 0.0f));
}
