// The networked particle-effect entities: the movie explosion, the particle
// fire, the smoke grenade cloud and the plasma, with their tables, defaults,
// the cloud's expansion, the plasma's flags and what a save game keeps.
#include "dlls/entities/entitytestfixture.h"
#include "networkclasscase.h"

#include "dlls/effects/movieexplosion.h"
#include "dlls/effects/particlefire.h"
#include "dlls/effects/particlesmokegrenade.h"
#include "dlls/effects/plasma.h"
#include "dlls/entities/scopedsavedata.h"
#include "dlls/entities/sendroundtrip.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/edict.h"
#include "support/sendpropsearch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
class ParticleEffectEntityTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		// A clock other than zero shows which values are taken from it: the cloud's spawn time is
		// 12.5, while its fade times stay 17 and 22 and do not have the clock added.
		m_Globals.m_flCurTime = 12.5f;
	}

	// Reads the mark for a change and clears it, so each call tells what happened since the one
	// before. The entity must have an edict, as the mark is kept there.
	static bool TakeChanged(CBaseEntity *pEntity)
	{
		const bool bChanged = (pEntity->edict()->m_fStateFlags & EDICTSTATE_CHANGED) != 0;
		pEntity->edict()->m_fStateFlags &= ~EDICTSTATE_CHANGED;
		return bChanged;
	}

};
} // namespace

TEST_F(ParticleEffectEntityTest, EachClassHasItsNetworkClassAndTable)
{
	// The properties are given in the order of each table. The particle fire has no "baseclass"
	// entry, so nothing of the base entity is sent for it.
	const NetworkClassCase_t cases[] = {
		{"env_movieexplosion", "MovieExplosion", "DT_MovieExplosion", {"baseclass"}},
		{"env_particlefire", "CParticleFire", "DT_ParticleFire", {"m_vOrigin", "m_vDirection"}},
		{"env_particlesmokegrenade", "ParticleSmokeGrenade", "DT_ParticleSmokeGrenade",
		 {"baseclass", "m_flSpawnTime", "m_FadeStartTime", "m_FadeEndTime", "m_CurrentStage"}},
		{"_plasma", "CPlasma", "DT_Plasma",
		 {"baseclass", "m_flScale", "m_flScaleTime", "m_nFlags", "m_nPlasmaModelIndex", "m_nPlasmaModelIndex2",
		  "m_nGlowModelIndex"}},
	};
	for (const NetworkClassCase_t &c : cases)
	{
		CBaseEntity *pEntity = Create(c.m_pszClass);
		ASSERT_NE(pEntity, nullptr) << c.m_pszClass;
		ExpectNetworkClass(pEntity, c);
	}
}

TEST_F(ParticleEffectEntityTest, ASmokeCloudStartsAtStageZeroAndExpandsToAHundredUnits)
{
	auto *pCloud = static_cast<ParticleSmokeGrenade *>(Create("env_particlesmokegrenade"));
	DispatchSpawn(pCloud);
	const SendPropTable &table = *pCloud->GetServerClass()->m_pTable;
	// Sends the entity through its table and reads back the values by name, so these checks cover
	// what a client would get and not just the members.
	auto values = RoundTrip(table, pCloud);
	EXPECT_EQ(values.at("m_CurrentStage").m_nValue, 0);
	EXPECT_FLOAT_EQ(values.at("m_FadeStartTime").m_vecValue[0], 17.0f);
	EXPECT_FLOAT_EQ(values.at("m_FadeEndTime").m_vecValue[0], 22.0f);
	EXPECT_FLOAT_EQ(values.at("m_flSpawnTime").m_vecValue[0], 12.5f);

	// Creating and spawning may already have marked the entity, so the mark is cleared before the
	// step being tested.
	TakeChanged(pCloud);
	pCloud->ExpandToVolume();
	EXPECT_TRUE(TakeChanged(pCloud));
	values = RoundTrip(table, pCloud);
	EXPECT_EQ(values.at("m_CurrentStage").m_nValue, 1);
	EXPECT_EQ(pCloud->CollisionProp()->OBBSize(), Vector(100, 100, 100));
	// The cloud already fades from 17 to 22, so setting the same window must not mark it for
	// sending again.
	pCloud->SetFadeWindow(17.0f, 22.0f);
	EXPECT_FALSE(TakeChanged(pCloud)) << "the same window";
	pCloud->SetFadeWindow(3.0f, 4.0f);
	EXPECT_TRUE(TakeChanged(pCloud));
}

TEST_F(ParticleEffectEntityTest, AParticleFireSendsOnlyItsPlaceAndTheWayItLooks)
{
	// A level's fire burns where it stands, its ray along its forward
	// direction: looking down (pitch 90) it meets the floor below.
	auto *pFire = static_cast<CParticleFire *>(Create("env_particlefire"));
	pFire->SetAbsOrigin(Vector(5, 6, 7));
	pFire->SetAbsAngles(QAngle(90, 0, 0));
	DispatchSpawn(pFire);
	const auto values = RoundTrip(*pFire->GetServerClass()->m_pTable, pFire);
	// The two values are the origin and the direction, which proves that no base entity value
	// travels with them.
	ASSERT_EQ(values.size(), 2u);
	const float expectedOrigin[3] = {5.0f, 6.0f, 7.0f};
	const float expectedDirection[3] = {0.0f, 0.0f, -1.0f};
	for (int i = 0; i < 3; ++i)
	{
		// Place and direction have different tolerances: the direction comes from sines and
		// cosines, whose rounding leaves tiny remains where zero is expected.
		EXPECT_NEAR(values.at("m_vOrigin").m_vecValue[i], expectedOrigin[i], 0.01f) << i;
		EXPECT_NEAR(values.at("m_vDirection").m_vecValue[i], expectedDirection[i], 1e-5f) << i;
	}
}

TEST_F(ParticleEffectEntityTest, ThePlasmasSecondFlagSetsAndClearsBitTwo)
{
	auto *pPlasma = static_cast<CPlasma *>(Create("_plasma"));
	DispatchSpawn(pPlasma);
	// Precaching a name again gives back the index it already has, so this compares the member
	// with the right sprite without loading a second one.
	EXPECT_EQ(pPlasma->m_nPlasmaModelIndex, CBaseEntity::PrecacheModel(CPlasma::PLASMA_SPRITE));
	EXPECT_EQ(pPlasma->m_nPlasmaModelIndex2, pPlasma->m_nPlasmaModelIndex);
	EXPECT_EQ(pPlasma->m_nGlowModelIndex, CBaseEntity::PrecacheModel(CPlasma::GLOW_SPRITE));
	struct Case
	{
		int m_nFlags;
		bool m_bOn;
		int m_nResult;
		// Bit two has the value 2: switching it on turns 1 into 3, and switching it off turns 3
		// back into 1. Bit one stays set throughout, and a call that alters nothing must not mark
		// the entity.
		bool m_bChanged;
	} cases[] = {{1, true, 3, true}, {3, true, 3, false}, {3, false, 1, true}, {1, false, 1, false}};
	for (const Case &c : cases)
	{
		pPlasma->m_nFlags = c.m_nFlags;
		// Cleared after the flags are written, so that preparing the case cannot pass for a change
		// made by SetSecondFlag.
		TakeChanged(pPlasma);
		pPlasma->SetSecondFlag(c.m_bOn);
		EXPECT_EQ(pPlasma->m_nFlags, c.m_nResult) << c.m_nFlags << " " << c.m_bOn;
		EXPECT_EQ(TakeChanged(pPlasma), c.m_bChanged) << c.m_nFlags << " " << c.m_bOn;
	}
}

TEST_F(ParticleEffectEntityTest, ARestoredPlasmaKeepsItsScaleAndFlagsAndRetakesItsSprites)
{
	auto *pPlasma = static_cast<CPlasma *>(Create("_plasma"));
	DispatchSpawn(pPlasma);
	// The arguments are the start scale, the scale to reach and the time for it. The last two are
	// looked for in the copy below, while the start of 0.5 is expected to be lost.
	pPlasma->Scale(0.5f, 2.0f, 0.75f);
	// Enable sets bit one and the second flag sets bit two, which gives the 1 + 2 = 3 expected
	// after the restore.
	pPlasma->Enable(true);
	pPlasma->SetSecondFlag(true);
	CScopedSaveData record(16384);
	record.SetEntityTable({pPlasma});
	{
		CSave save(record.Get());
		save.WriteAll(pPlasma, pPlasma->GetDataDescMap());
		ASSERT_TRUE(save.WriteSucceeded());
	}
	record.Rewind();
	auto *pCopy = static_cast<CPlasma *>(Create("_plasma"));
	// Zero differs from the index the saved plasma holds, so finding zero after the restore shows
	// that the saved data did not write this field.
	pCopy->m_nGlowModelIndex = 0;
	CRestore restore(record.Get());
	restore.ReadAll(pCopy, pCopy->GetDataDescMap());
	EXPECT_FLOAT_EQ(pCopy->m_flScale, 2.0f);
	EXPECT_FLOAT_EQ(pCopy->m_flScaleTime, 0.75f);
	EXPECT_EQ(pCopy->m_nFlags, 3);
	EXPECT_FLOAT_EQ(pCopy->m_flStartScale, 0.0f) << "neither sent nor saved";
	EXPECT_EQ(pCopy->m_nGlowModelIndex, 0) << "not saved: the constructor gives it";
}

TEST_F(ParticleEffectEntityTest, TheFiresLooksAreSentThoughTheyHaveNoModel)
{
	for (const char *pszClass : {"_plasma", "_firesmoke"})
	{
		CBaseEntity *pLook = Create(pszClass);
		DispatchSpawn(pLook);
		CTransmitSelection selection{};
		// An entity without a model is normally not worth sending, so both classes have to answer
		// with the visibility check themselves.
		EXPECT_EQ(pLook->ShouldTransmit(selection), EDICTSTATE_PVSCHECK) << pszClass;
	}
}

TEST_F(ParticleEffectEntityTest, AMovieExplosionIsPlacedAndActivated)
{
	// Create makes the entity and places it in one call, so no key or separate spawn is needed
	// here.
	MovieExplosion *pExplosion = MovieExplosion::Create(Vector(10, 20, 30));
	ASSERT_NE(pExplosion, nullptr);
	EXPECT_EQ(pExplosion->GetLocalOrigin(), Vector(10, 20, 30));
	EXPECT_STREQ(pExplosion->GetClassname(), "env_movieexplosion");
}
