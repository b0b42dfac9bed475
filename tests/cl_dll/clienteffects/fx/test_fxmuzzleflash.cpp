// The muzzle flashes: the pool's two flash operations choose the recipe by
// gun family and view; the generic flash keeps its size scale between 0.5 and
// 8 while its spacing follows the given scale; other characters' usual guns
// flash for a single frame; the named effect "MuzzleFlash" plays at an
// entity's attachment 1 with bit 0x80 asking for the first-person flash; the
// strider's flash lights its muzzle only with "muzzleflash_light"; the
// pistol's puffs smoke three times in four; attachments of missing entities
// give nothing.
#include "weaponfxfixture.h"

#include "cl_dll/clienteffects/fx/fxmuzzleflash.h"
#include "cl_dll/clienteffects/fx/muzzleflashlight.h"
#include "cl_dll/clienteffects/particles/localspaceemitter.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clienteffects/tempents/itempents.h"
#include "game_shared/effectdata.h"
#include "ostrum1/mathlib/matrix3x4.h"

namespace fxmuzzleflashtest
{
using namespace sparkstest;
using namespace weaponfxtest;

// Runs the muzzle flash code against a recording fixture and checks two kinds of evidence: the
// recorded recipe calls, which show what was chosen and with which entity and attachment, and the
// particles, emitters and lights left behind, which show what was drawn. Most tests walk a table
// of cases, and each turn starts with UsePool so that its counts are its own. Where draws matter,
// UseFraction pins them, which lets sizes, colours and counts be compared with fixed numbers. The
// strider's test has a fixture of its own because it changes a console variable that outlives the
// test.
class FxMuzzleFlashTest : public WeaponFxTest
{
protected:
	// Counts every effect in the global manager whatever its name, so a zero shows that a silent
	// case made nothing at all, not merely that no recipe was recorded.
	int LiveEffects() const { return g_ParticleMgr.GetEffects().Count(); }
};

struct FlashCase
{
	// The number of the gun family. The two pool operations number the families differently, so a
	// table written for one does not fit the other.
	int m_nType;
	bool m_bFirstPerson;
	// Null: nothing is played.
	const char *m_pszRecipe;
};

TEST_F(FxMuzzleFlashTest, TheAttachedFlashPlaysTheRecipeOfItsGunFamilyAndView)
{
	// Some families have a recipe in one view only: 6 plays just in first person and 7 just for
	// others. Type 5 changes recipe altogether, Legion in first person and Strider otherwise. 0, 8
	// and -1 lie outside the families and must be ignored without a fallback.
	const FlashCase cases[] = {
		{1, true, "MuzzleFlash_Shotgun_Player"}, {1, false, "MuzzleFlash_Shotgun_NPC"},
		{2, true, "MuzzleFlash_SMG1_Player"},	 {2, false, "MuzzleFlash_SMG1_NPC"},
		{3, true, nullptr},						 {3, false, nullptr},
		{4, true, "MuzzleFlash_Pistol_Player"},	 {4, false, "MuzzleFlash_Pistol_NPC"},
		{5, true, "MuzzleFlash_Legion_Player"},	 {5, false, "MuzzleFlash_Strider"},
		{6, true, "MuzzleFlash_357_Player"},	 {6, false, nullptr},
		{7, true, nullptr},						 {7, false, "MuzzleFlash_RPG_NPC"},
		{0, true, nullptr},						 {8, false, nullptr},
		{-1, true, nullptr},
	};
	for (const FlashCase &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "type " << c.m_nType << (c.m_bFirstPerson ? " first person" : " other"));
		// A fresh pool each turn keeps the zero checks honest: type 2 leaves live effects, and the
		// next row, type 3, expects none.
		UsePool(2048);
		ClearFxCalls();
		g_pTempEnts->MuzzleFlash(c.m_nType, GUN_INDEX, 2, c.m_bFirstPerson);
		if (!c.m_pszRecipe)
		{
			EXPECT_TRUE(FxCalls().empty());
			EXPECT_EQ(LiveEffects(), 0);
			continue;
		}
		// This must stop the test, since the lines below index the first call.
		ASSERT_FALSE(FxCalls().empty());
		// Only the first call is compared, so a recipe may go on to play others without failing
		// here.
		EXPECT_EQ(FxCalls()[0].m_Recipe, c.m_pszRecipe);
		EXPECT_EQ(FxCalls()[0].NumberOf("entity"), GUN_INDEX);
		EXPECT_EQ(FxCalls()[0].NumberOf("attachment"), 2);
		EXPECT_GT(LiveEffects(), 0);
	}
}

TEST_F(FxMuzzleFlashTest, TheFlashAtAnOriginNumbersItsFamiliesApartAndSitsOnAttachmentOne)
{
	// Here 0 is the generic flash rather than an unknown type, 3 joins 4 as the pistol, and 6 and
	// 7 play nothing in either view, though the attached flash has recipes for them.
	const FlashCase cases[] = {
		{0, false, "FX_MuzzleEffect"},
		{1, true, "MuzzleFlash_Shotgun_Player"},
		{1, false, "MuzzleFlash_Shotgun_NPC"},
		{2, false, "MuzzleFlash_SMG1_NPC"},
		// Types 3 and 4 are both the pistol.
		{3, true, "MuzzleFlash_Pistol_Player"},
		{4, true, "MuzzleFlash_Pistol_Player"},
		{4, false, "MuzzleFlash_Pistol_NPC"},
		{5, false, "MuzzleFlash_Strider"},
		{6, true, nullptr},
		{6, false, nullptr},
		{7, true, nullptr},
		{7, false, nullptr},
	};
	for (const FlashCase &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "type " << c.m_nType << (c.m_bFirstPerson ? " first person" : " other"));
		UsePool(2048);
		ClearFxCalls();
		g_pTempEnts->MuzzleFlashAtOrigin(Vector(1, 2, 3), QAngle(0, 90, 0), c.m_nType, GUN_INDEX,
										 c.m_bFirstPerson);
		if (!c.m_pszRecipe)
		{
			EXPECT_TRUE(FxCalls().empty());
			EXPECT_EQ(LiveEffects(), 0);
			continue;
		}
		ASSERT_FALSE(FxCalls().empty());
		EXPECT_EQ(FxCalls()[0].m_Recipe, c.m_pszRecipe);
		// Type 0 alone uses the origin passed in. The gun families take their place from the
		// entity, so for them the attachment number is checked instead.
		if (c.m_nType == 0)
			EXPECT_EQ(FxCalls()[0].m_vecOrigin, Vector(1, 2, 3)) << "placed where it was asked";
		else
			EXPECT_EQ(FxCalls()[0].NumberOf("attachment"), 1);
	}
}

TEST_F(FxMuzzleFlashTest, TheGunFlashKeepsItsSizeScaleWithinLimitsWhileItsSpacingFollowsTheScale)
{
	struct Case
	{
		float m_flScale;
		float m_flSizeScale;
	};
	// The first two rows fall outside the limits and are pulled to 0.5 and 8; the last two lie
	// within them and pass unchanged.
	const Case cases[] = {{0.1f, 0.5f}, {10.0f, 8.0f}, {1.0f, 1.0f}, {0.6f, 0.6f}};
	const Vector origin(10, 20, 30);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flScale);
		UsePool(2048);
		// A yaw of 90 looks along +y, so the particles must advance in y while x stays at the
		// origin's.
		FX_MuzzleEffect(origin, QAngle(0, 90, 0), c.m_flScale, 0, nullptr);
		const auto particles = ParticlesNamed<SimpleParticle>("MuzzleFlash");
		ASSERT_EQ(particles.size(), 8u);
		for (int i = 1; i <= 8; ++i)
		{
			const SimpleParticle &particle = *particles[static_cast<size_t>(i - 1)];
			// The factor falls from 11 at the first particle to 4 at the eighth, so the flash
			// tapers away from the muzzle. At scale 1 the first size is 7.5 * 11 / 9 = 9.17, cut
			// to 9, and the last is 3.33, cut to 3.
			const int k = 12 - i;
			// Spacing uses the unlimited scale: at scale 10 the eighth particle sits 8 * 10 * 2 =
			// 160 units out, although its size is scaled by 8 only.
			EXPECT_NEAR(particle.m_vecPos.y, origin.y + static_cast<float>(i) * c.m_flScale * 2.0f, 1e-3f);
			EXPECT_NEAR(particle.m_vecPos.x, origin.x, 1e-3f);
			const auto ucSize = static_cast<unsigned char>(7.5f * static_cast<float>(k) / 9.0f * c.m_flSizeScale);
			EXPECT_EQ(particle.m_ucStartSize, ucSize) << "particle " << i;
			EXPECT_EQ(particle.m_ucEndSize, ucSize);
			EXPECT_FLOAT_EQ(particle.m_flDieTime, 0.1f);
			EXPECT_EQ(particle.m_ucStartAlpha, 255);
			EXPECT_EQ(particle.m_ucEndAlpha, 128);
			EXPECT_EQ(particle.m_ucColor[2], 255) << "white without a colour";
		}
	}
	UsePool(2048);
	const unsigned char colour[3] = {10, 20, 30};
	FX_MuzzleEffect(origin, QAngle(0, 0, 0), 1.0f, 0, colour);
	for (const SimpleParticle *pParticle : ParticlesNamed<SimpleParticle>("MuzzleFlash"))
	{
		EXPECT_EQ(pParticle->m_ucColor[0], 10);
		EXPECT_EQ(pParticle->m_ucColor[1], 20);
		EXPECT_EQ(pParticle->m_ucColor[2], 30);
	}
}

TEST_F(FxMuzzleFlashTest, OtherCharactersUsualGunsFlashOnTheirAttachmentForOneFrame)
{
	struct Case
	{
		// The recipes share one signature, entity index then attachment number, which lets one
		// loop run them all.
		void (*m_pRecipe)(int, int);
		const char *m_pszName;
		float m_flScale;
		// 0.0001 s is far shorter than a usual frame, hence a single frame of flash; the RPG's 0.1
		// s spans several.
		float m_flDieTime;
	};
	const Case cases[] = {
		{&MuzzleFlash_SMG1_NPC, "SMG1", 1.0f, 0.0001f},
		{&MuzzleFlash_Pistol_NPC, "pistol", 0.5f, 0.0001f},
		{&MuzzleFlash_RPG_NPC, "RPG", 1.5f, 0.1f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		UsePool(2048);
		c.m_pRecipe(GUN_INDEX, 2);
		const auto emitters = EffectsNamed("MuzzleFlash");
		ASSERT_EQ(emitters.size(), 1u);
		EXPECT_NE(dynamic_cast<CLocalSpaceEmitter *>(emitters[0]), nullptr) << "follows the attachment";
		const auto particles = ParticlesNamed<SimpleParticle>("MuzzleFlash");
		ASSERT_EQ(particles.size(), 8u);
		for (int i = 1; i <= 8; ++i)
		{
			const SimpleParticle &particle = *particles[static_cast<size_t>(i - 1)];
			// Positions are in the attachment's own space, x pointing ahead, so the gun's place in
			// the world does not appear. For the RPG they run from 3 to 24 units.
			EXPECT_EQ(particle.m_vecPos, Vector(static_cast<float>(i) * c.m_flScale * 2.0f, 0, 0));
			EXPECT_FLOAT_EQ(particle.m_flDieTime, c.m_flDieTime);
		}
	}
	// Without the entity nothing is made.
	UsePool(2048);
	MuzzleFlash_SMG1_NPC(NO_ENTITY_INDEX, 2);
	EXPECT_TRUE(EffectsNamed("MuzzleFlash").empty());
}

TEST_F(FxMuzzleFlashTest, TheNamedFlashPlaysAtAttachmentOneWithBit0x80ForTheFirstPerson)
{
	struct Case
	{
		const char *m_pszName;
		int m_nFlags;
		int m_nEntity;
		const char *m_pszRecipe;
	};
	// The flags carry the gun type below bit 0x80: 0x82 is type 2 in first person and 0x04 is type
	// 4 seen from outside. Entity 0 means no entity was named and falls back to the record's
	// origin, whereas a named entity that cannot be found plays nothing.
	const Case cases[] = {
		{"first-person SMG1 on the gun", 0x82, GUN_INDEX, "MuzzleFlash_SMG1_Player"},
		{"another's pistol on the gun", 0x04, GUN_INDEX, "MuzzleFlash_Pistol_NPC"},
		{"a missing entity", 0x82, NO_ENTITY_INDEX, nullptr},
		{"no entity: the record's place", 0x00, 0, "FX_MuzzleEffect"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		UsePool(2048);
		ClearFxCalls();
		CEffectData data;
		data.m_vOrigin = Vector(5, 6, 7);
		data.m_vAngles = QAngle(0, 45, 0);
		data.m_fFlags = c.m_nFlags;
		data.m_nEntIndex = c.m_nEntity;
		// Deliberately not 1: the check at the end of the loop expects attachment 1, so it proves
		// that the record's own number is not used.
		data.m_nAttachmentIndex = 2;
		DispatchEffectByName("MuzzleFlash", data);
		if (!c.m_pszRecipe)
		{
			EXPECT_TRUE(FxCalls().empty());
			EXPECT_EQ(LiveEffects(), 0);
			continue;
		}
		ASSERT_FALSE(FxCalls().empty());
		EXPECT_EQ(FxCalls()[0].m_Recipe, c.m_pszRecipe);
		if (c.m_nEntity == 0)
		{
			EXPECT_EQ(FxCalls()[0].m_vecOrigin, data.m_vOrigin);
			EXPECT_EQ(FxCalls()[0].m_angAngles, data.m_vAngles);
			continue;
		}
		EXPECT_EQ(FxCalls()[0].NumberOf("entity"), c.m_nEntity);
		EXPECT_EQ(FxCalls()[0].NumberOf("attachment"), 1);
	}
	// The loop above looks at the recipe chosen; this last part checks that playing by name really
	// yields the particles, five of them.
	UsePool(2048);
	CEffectData firstPerson;
	firstPerson.m_fFlags = 0x82;
	firstPerson.m_nEntIndex = GUN_INDEX;
	DispatchEffectByName("MuzzleFlash", firstPerson);
	EXPECT_EQ(ParticleCountNamed("MuzzleFlash_SMG1_Player"), 5);
}

class StriderFlashTest : public FxMuzzleFlashTest
{
protected:
	// Runs even when an ASSERT has left the test early, so the variable is put back for the tests
	// that follow.
	void TearDown() override
	{
		muzzleflash_light.SetValue(m_nSavedLight);
		FxMuzzleFlashTest::TearDown();
	}

	// Read while the fixture is being constructed, before the test body can change the variable.
	int m_nSavedLight = muzzleflash_light.GetInt();
};

TEST_F(StriderFlashTest, TheStriderLightsItsMuzzleOnlyWithMuzzleLightsOnAndDrawsItsParticlesEither)
{
	for (int nLight : {1, 0})
	{
		SCOPED_TRACE(nLight);
		UsePool(2048);
		// Drops the light recorded in the turn with lights on, which would otherwise fail the
		// emptiness check of the turn with them off.
		m_Effects.m_Lights.clear();
		muzzleflash_light.SetValue(nLight);
		MuzzleFlash_Strider(GUN_INDEX, 1);
		// A core of five, three prongs of five and a glow.
		EXPECT_EQ(ParticleCountNamed("MuzzleFlash_Strider"), 21);
		if (nLight == 0)
		{
			EXPECT_TRUE(m_Effects.m_Lights.empty());
			continue;
		}
		ASSERT_EQ(m_Effects.m_Lights.size(), 1u);
		const DynamicLight_t &light = m_Effects.m_Lights.front();
		// Adding the entity's index to a fixed base gives flashes of different entities different
		// keys.
		EXPECT_EQ(light.m_nKey, 0x40000000 + GUN_INDEX);
		// Attachments are numbered from 1 but the fixture's array from 0, so element 0 belongs to
		// attachment 1.
		EXPECT_EQ(light.m_vecOrigin, m_pGun->m_vecAttachmentOrigin[0]);
		EXPECT_EQ(light.m_nRed, 64);
		EXPECT_EQ(light.m_nGreen, 128);
		EXPECT_EQ(light.m_nBlue, 255);
		EXPECT_EQ(light.m_nExponent, 5);
		// A radius of 32..128 at the middle draw, decaying twenty times as fast.
		EXPECT_FLOAT_EQ(light.m_flRadius, 80.0f);
		EXPECT_FLOAT_EQ(light.m_flDecay, 1600.0f);
	}
}

TEST_F(FxMuzzleFlashTest, ThePlayersPistolPuffsSmokeThreeTimesInFourAndTintsItsFlashes)
{
	struct Case
	{
		float m_flFraction;
		bool m_bSmoke;
		unsigned char m_ucBlue;
	};
	// A draw of 0 of 0..3 makes no smoke; the blue is 200 + the draw of 0..55.
	const Case cases[] = {{0.0f, false, 200}, {0.5f, true, 228}, {1.0f, true, 255}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flFraction);
		UsePool(2048);
		UseFraction(c.m_flFraction);
		MuzzleFlash_Pistol_Player(GUN_INDEX, 1);
		const auto emitters = EffectsNamed("MuzzleFlash_Pistol_Player");
		ASSERT_EQ(emitters.size(), 1u);
		EXPECT_TRUE(emitters[0]->GetBinding().HasFlag(CParticleEffectBinding::FLAGS_DRAW_AFTER_ENTITIES));
		const auto particles = ParticlesNamed<SimpleParticle>("MuzzleFlash_Pistol_Player");
		int nSmoke = 0;
		int nFlashes = 0;
		for (const SimpleParticle *pParticle : particles)
		{
			// Smoke and flashes share one emitter and one name, so the puff is told apart by its
			// shape: it grows to four times its size and fades out completely.
			if (pParticle->m_ucEndSize == pParticle->m_ucStartSize * 4 && pParticle->m_ucEndAlpha == 0)
			{
				++nSmoke;
				EXPECT_EQ(pParticle->m_vecPos, Vector(108, 0, 50)) << "8 units out along the muzzle";
				continue;
			}
			++nFlashes;
			EXPECT_EQ(pParticle->m_ucColor[0], 255);
			EXPECT_EQ(pParticle->m_ucColor[2], c.m_ucBlue);
			EXPECT_FLOAT_EQ(pParticle->m_flDieTime, 0.01f);
		}
		// The five flashes do not depend on the smoke draw; with the puff the emitter holds six
		// particles, without it five.
		EXPECT_EQ(nFlashes, 5);
		EXPECT_EQ(nSmoke, c.m_bSmoke ? 1 : 0);
	}
}

TEST_F(FxMuzzleFlashTest, AnAttachmentOfAMissingEntityGivesNothing)
{
	struct Case
	{
		const char *m_pszName;
		int m_nEntity;
		int m_nAttachment;
		bool m_bResult;
		Vector m_vecOrigin;
	};
	// A value that no successful or zeroed result in the table has, so outputs left alone can be
	// told from outputs cleared.
	const Vector untouched(-1, -1, -1);
	// The failures differ in what they leave behind: an index of -1 or an attachment of 0 zeroes
	// the origin, while a valid number whose entity is missing leaves it as the caller had it.
	const Case cases[] = {
		{"index -1", -1, 1, false, Vector(0, 0, 0)},
		{"attachment 0", GUN_INDEX, 0, false, Vector(0, 0, 0)},
		{"no entity", NO_ENTITY_INDEX, 1, false, untouched},
		{"the gun's attachment 2", GUN_INDEX, 2, true, Vector(0, 200, 50)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		Vector origin = untouched;
		QAngle angles(-1, -1, -1);
		EXPECT_EQ(FX_GetAttachmentOriginAngles(c.m_nEntity, c.m_nAttachment, &origin, &angles), c.m_bResult);
		EXPECT_EQ(origin, c.m_vecOrigin);
		EXPECT_TRUE(FX_GetAttachmentOriginAngles(GUN_INDEX, 1, nullptr, nullptr)) << "either output may be null";
	}

	Matrix3x4 matrix;
	ASSERT_TRUE(FX_GetAttachmentMatrix(GUN_INDEX, 2, matrix));
	Vector translation;
	// Column 3 of the 3x4 matrix holds the translation, which must agree with the origin found for
	// the same attachment above.
	GetMatrixColumn(matrix, 3, translation);
	EXPECT_EQ(translation, Vector(0, 200, 50));
	// The matrix still holds the gun's transform from the successful call, so finding the identity
	// after the first failure proves that it was overwritten, unlike the origin, which a missing
	// entity leaves untouched.
	for (int nEntity : {NO_ENTITY_INDEX, -1})
	{
		EXPECT_FALSE(FX_GetAttachmentMatrix(nEntity, 1, matrix));
		Matrix3x4 identity;
		SetIdentityMatrix3x4(identity);
		for (int row = 0; row < 3; ++row)
			for (int column = 0; column < 4; ++column)
				EXPECT_EQ(matrix[row][column], identity[row][column]);
	}
	EXPECT_FALSE(FX_GetAttachmentMatrix(GUN_INDEX, 5, matrix)) << "an attachment the gun lacks";
}
} // namespace
