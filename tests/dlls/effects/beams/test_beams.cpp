// Beams, lightning and lasers: damage types by dissolve type, the end points
// of each beam type, what is saved, the strikes a lightning beam sends and the
// keys a laser reads.
#include "dlls/effects/effectsplayerfixture.h"

#include "dlls/effects/beams/beam.h"
#include "dlls/effects/beams/envbeam.h"
#include "dlls/effects/beams/envlaser.h"
#include "dlls/entities/base/entityflags.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
// Checks beams, lightning and lasers by building them as a level would: each test creates
// entities, gives them keys, spawns them where spawning matters, and then reads back fields,
// console text or the temporary entities sent. Lightning names its ends "start" and "end" but does
// not create them, so a test that wants a strike has to place them first. The strike tests also
// connect a player before striking. SentTables reads everything sent since SetUp, so within one
// test the strikes of several beams add up.
class BeamTest : public EffectsPlayerTest
{
protected:
	CBeam *NewBeam() { return CBeam::BeamCreate("sprites/laserbeam.qmt", 4.0f); }

	// The name may be null, as in the spline test, where the entities are reached by pointer and
	// not by name.
	CBaseEntity *Placed(const char *pszClass, const char *pszName, const Vector &origin)
	{
		CBaseEntity *pEntity = Create(pszClass, pszName);
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}

	// A lightning beam between "start" and "end", spawned with the keys.
	CEnvBeam *Lightning(std::initializer_list<std::pair<const char *, const char *>> keys)
	{
		// The name matters: the persistent beam test below relies on a named beam starting
		// switched off.
		auto *pBeam = static_cast<CEnvBeam *>(Create("env_beam", "bolt"));
		pBeam->KeyValue("texture", "sprites/laserbeam");
		pBeam->KeyValue("LightningStart", "start");
		pBeam->KeyValue("LightningEnd", "end");
		// The caller's keys come after the fixed ones and before the spawn, so they are in place
		// when the spawn settles the beam's state.
		for (const auto &[pszKey, pszValue] : keys)
			pBeam->KeyValue(pszKey, pszValue);
		DispatchSpawn(pBeam);
		return pBeam;
	}

	// Table names come in the order of sending, so a test can compare the whole list and notice an
	// extra strike as well as a lacking one.
	std::vector<std::string> SentTables() const
	{
		std::vector<std::string> tables;
		for (const TempEntityLogEntry_t &entry : Sent())
			tables.push_back(entry.m_Table);
		return tables;
	}
};
} // namespace

TEST_F(BeamTest, TheDissolveTypeChoosesTheDamageType)
{
	// The -1 row stands for a beam that never gets the key, since the loop skips KeyValue for it.
	// Type 0 gives 0x4000000 alone, while types 1 and 3 add the 0x100 bit to it, giving 0x4000100.
	struct Case
	{
		int m_nDissolveType;
		int m_nDamageType;
	} cases[] = {{-1, 0x400}, {0, 0x4000000}, {1, 0x4000100}, {3, 0x4000100}};
	for (const Case &c : cases)
	{
		CBeam *pBeam = NewBeam();
		ASSERT_NE(pBeam, nullptr);
		if (c.m_nDissolveType != -1)
			pBeam->KeyValue("dissolvetype", std::to_string(c.m_nDissolveType).c_str());
		EXPECT_EQ(pBeam->DamageType(), c.m_nDamageType) << c.m_nDissolveType;
	}
}

TEST_F(BeamTest, OnlyTypeTwoFollowsItsStartEntityTheEndFollowsForEveryEntityType)
{
	CBaseEntity *pStart = Placed("info_target", "a", Vector(100.0f, 0.0f, 0.0f));
	CBaseEntity *pEnd = Placed("info_target", "b", Vector(0.0f, 200.0f, 0.0f));
	CBeam *pLaser = NewBeam();
	// The beam's own origin differs from the places of both entities, so the two checks below tell
	// which of the three each end was taken from: the start ignores pStart, the end follows pEnd.
	pLaser->SetAbsOrigin(Vector(5.0f, 5.0f, 5.0f));
	pLaser->AttachLaser(pStart, pEnd);
	EXPECT_EQ(pLaser->GetType(), CBeam::BEAM_LASER);
	EXPECT_EQ(pLaser->GetAbsStartPos(), Vector(5.0f, 5.0f, 5.0f)) << "a type-5 beam starts at its own origin";
	EXPECT_EQ(pLaser->GetAbsEndPos(), Vector(0.0f, 200.0f, 0.0f));

	// Attaching anew clears both attachment indices.
	CBeam *pToEntity = NewBeam();
	// The index must be nonzero beforehand, or the check could not tell a cleared index from one
	// left alone.
	pToEntity->SetStartAttachment(3);
	pToEntity->AttachPointToEntity(Vector(0.0f, 0.0f, 0.0f), pEnd);
	EXPECT_EQ(pToEntity->m_nAttachIndex[0], 0);

	CBeam *pBetween = NewBeam();
	// With both ends on entities the start comes from pStart and no longer from the beam's origin,
	// and the start entity also becomes the owner.
	pBetween->AttachEntities(pStart, pEnd);
	EXPECT_EQ(pBetween->GetAbsStartPos(), Vector(100.0f, 0.0f, 0.0f));
	EXPECT_EQ(pBetween->GetOwnerEntity(), pStart);

	CBeam *pPoints = NewBeam();
	pPoints->AttachPoints(Vector(1.0f, 2.0f, 3.0f), Vector(-4.0f, 5.0f, 9.0f));
	EXPECT_EQ(pPoints->GetAbsEndPos(), Vector(-4.0f, 5.0f, 9.0f));
	// The centre is the midpoint of the two ends: (1 - 4) / 2 = -1.5, (2 + 5) / 2 = 3.5 and (3 +
	// 9) / 2 = 6.
	EXPECT_EQ(pPoints->WorldSpaceCenter(), Vector(-1.5f, 3.5f, 6.0f));
}

TEST_F(BeamTest, ASplineKeepsAtMostTenEntitiesAfterItsMessage)
{
	// Twelve entities are offered for ten slots. Slot 9 must hold entities[9], which shows that
	// the surplus is cut from the end and that neither of the last two overwrites the final slot.
	std::vector<CBaseEntity *> entities;
	std::vector<int> attachments(12, 0);
	for (int index = 0; index < 12; ++index)
		entities.push_back(Placed("info_target", nullptr, Vector(static_cast<float>(index), 0.0f, 0.0f)));
	CBeam *pBeam = NewBeam();
	// The capture has to exist before AttachSpline runs, as the message is written during that
	// call.
	testsupport::CSpewCapture output;
	pBeam->AttachSpline(12, entities.data(), attachments.data());
	EXPECT_EQ(pBeam->m_nNumBeamEnts, 10);
	EXPECT_EQ(pBeam->m_hAttachEntity[9].Get(), entities[9]);
	EXPECT_NE(output.Text().find("ERROR: Max of 10 ents allowed for spline beam."), std::string::npos);
}

// The end entity takes the slot of the last entity the beam counts; a count a
// damaged save gives below one takes the first slot, one above the most the last.
TEST_F(BeamTest, TheEndEntityTakesTheLastCountedSlotForAnyCount)
{
	struct Case
	{
		int count;
		int slot;
	};
	// Within range the slot is the count less one: 2 gives slot 1 and 10 gives slot 9. INT_MIN
	// cannot have one subtracted without overflow, so the count has to be brought into range
	// before it becomes an index.
	const Case cases[] = {{INT_MIN, 0}, {-3, 0}, {0, 0}, {2, 1}, {10, 9}, {INT_MAX, 9}};
	CBaseEntity *pEnd = Placed("info_target", "end", Vector(0.0f, 200.0f, 0.0f));
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.count);
		CBeam *pBeam = NewBeam();
		ASSERT_NE(pBeam, nullptr);
		pBeam->m_nNumBeamEnts = c.count;
		pBeam->SetEndEntity(pEnd);
		// Every slot is looked at, so a write to a second slot fails the test too.
		for (int slot = 0; slot < CBeam::MAX_BEAM_ENTS; ++slot)
			EXPECT_EQ(pBeam->m_hAttachEntity[slot].Get(), slot == c.slot ? pEnd : nullptr) << "slot " << slot;
	}
}

TEST_F(BeamTest, TemporaryBeamsAreNotSavedAndNoBeamCrossesLevels)
{
	CBeam *pBeam = NewBeam();
	EXPECT_EQ(pBeam->ObjectCaps() & FCAP_NOT_SAVED, 0);
	EXPECT_EQ(pBeam->ObjectCaps() & FCAP_CROSSES_LEVELS, 0);
	// The flag is added after the beam was made and still changes the answer, so ObjectCaps has to
	// look at the spawn flags when it is called.
	pBeam->AddSpawnFlags(CBeam::kBeamFlagTemporary);
	EXPECT_NE(pBeam->ObjectCaps() & FCAP_NOT_SAVED, 0);
}

TEST_F(BeamTest, ARandomNamesakeIsOneOfTheMatches)
{
	EXPECT_EQ(CBeam::PickRandomNamed(AllocPooledString("nobody")), nullptr);
	CBaseEntity *pFirst = Placed("info_target", "twin", Vector(0.0f, 0.0f, 0.0f));
	CBaseEntity *pSecond = Placed("info_target", "twin", Vector(1.0f, 0.0f, 0.0f));
	bool bSeen[2] = {false, false};
	// If both twins are equally likely, 64 draws miss one of them with a chance of 2 in 2^64, so
	// the test does not fail by luck in practice.
	for (int draw = 0; draw < 64; ++draw)
	{
		CBaseEntity *pPicked = CBeam::PickRandomNamed(AllocPooledString("twin"));
		ASSERT_TRUE(pPicked == pFirst || pPicked == pSecond);
		// The comparison serves as the index: false (0) marks the first twin, true (1) the second.
		bSeen[pPicked == pSecond] = true;
	}
	EXPECT_TRUE(bSeen[0] && bSeen[1]);
}

TEST_F(BeamTest, StrikesBetweenTargetsSendTheirKindAndARingToAPointSendsNothing)
{
	AddPlayers(1);
	// A parented entity is a real entity to beams; the unparented target a point.
	CBaseEntity *pEntity = Placed("info_target", "start", Vector(0.0f, 0.0f, 0.0f));
	pEntity->SetParent(Placed("info_target", "carrier", Vector(0.0f, 0.0f, 0.0f)));
	Placed("info_target", "end", Vector(0.0f, 0.0f, 100.0f));

	// The ring is struck first and must leave the list empty. The list read after the bolt
	// therefore holds the bolt's strike alone, of the kind that runs from an entity to a point.
	CEnvBeam *pRing = Lightning({{"spawnflags", "8"}, {"life", "1"}});
	pRing->StrikeBetweenTargets();
	EXPECT_TRUE(SentTables().empty());

	CEnvBeam *pBolt = Lightning({{"life", "1"}});
	pBolt->StrikeBetweenTargets();
	ASSERT_EQ(SentTables(), std::vector<std::string>{"DT_TEBeamEntPoint"});
}

TEST_F(BeamTest, StrikeOnceWithoutAnEndNameDoesNothing)
{
	AddPlayers(1);
	Placed("info_target", "start", Vector(0.0f, 0.0f, 0.0f));
	// The Lightning helper cannot be used here because it always sets LightningEnd. The start is
	// placed and a player is connected, which leaves the absent end name as the reason nothing is
	// sent.
	auto *pBeam = static_cast<CEnvBeam *>(Create("env_beam", "bolt"));
	pBeam->KeyValue("texture", "sprites/laserbeam");
	pBeam->KeyValue("LightningStart", "start");
	pBeam->KeyValue("life", "1");
	DispatchSpawn(pBeam);
	pBeam->AcceptInput("StrikeOnce", nullptr, nullptr, variant_t(), 0);
	EXPECT_TRUE(SentTables().empty());
}

TEST_F(BeamTest, ATextureNameTooLongForItsExtensionIsRefusedAndTheBeamGoes)
{
	const std::string longName(600, 'x');
	auto *pBeam = static_cast<CEnvBeam *>(Create("env_beam", "bolt"));
	pBeam->KeyValue("texture", longName.c_str());
	// The refusal is written during the spawn, so the capture starts just before it.
	testsupport::CSpewCapture output;
	DispatchSpawn(pBeam);
	EXPECT_NE(output.Text().find("refused"), std::string::npos) << output.Text();
	EXPECT_EQ(pBeam->m_iszSpriteName, STRING_NONE);

	// A name without an extension has the material's appended.
	auto *pShort = static_cast<CEnvBeam *>(Create("env_beam", "bolt2"));
	pShort->KeyValue("texture", "sprites/laserbeam");
	DispatchSpawn(pShort);
	EXPECT_STREQ(STRING(pShort->m_iszSpriteName), "sprites/laserbeam.qmt");

	// A sprite's extension gives way to the material's.
	auto *pSprite = static_cast<CEnvBeam *>(Create("env_beam", "bolt3"));
	pSprite->KeyValue("texture", "sprites/laserbeam.spr");
	DispatchSpawn(pSprite);
	EXPECT_STREQ(STRING(pSprite->m_iszSpriteName), "sprites/laserbeam.qmt");
}

TEST_F(BeamTest, APersistentNamedBeamStartsHiddenAndToggleSwitchesIt)
{
	// No life is given, unlike the beams that strike above. The two toggles go through a full
	// cycle, in which m_active and the hidden effect have to move in opposite directions.
	auto *pBeam = Lightning({});
	EXPECT_TRUE(pBeam->IsEffectActive(EF_HIDDEN));
	EXPECT_EQ(pBeam->m_active, 0);
	pBeam->AcceptInput("Toggle", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(pBeam->m_active, 1);
	EXPECT_FALSE(pBeam->IsEffectActive(EF_HIDDEN));
	pBeam->AcceptInput("Toggle", nullptr, nullptr, variant_t(), 0);
	EXPECT_TRUE(pBeam->IsEffectActive(EF_HIDDEN));
}

TEST_F(BeamTest, ALaserReadsItsNoiseAsAnIntegerAndItsTextureAsItsModel)
{
	auto *pLaser = static_cast<CEnvLaser *>(Create("env_laser"));
	// The fraction is dropped, not rounded: 2.7 becomes 2. The width next to it keeps its
	// fraction.
	pLaser->KeyValue("NoiseAmplitude", "2.7");
	pLaser->KeyValue("width", "3.5");
	pLaser->KeyValue("TextureScroll", "35");
	pLaser->KeyValue("texture", "sprites/laserbeam.qmt");
	EXPECT_FLOAT_EQ(pLaser->m_fAmplitude, 2.0f);
	EXPECT_FLOAT_EQ(pLaser->m_fWidth, 3.5f);
	EXPECT_FLOAT_EQ(pLaser->m_fSpeed, 35.0f);
	EXPECT_STREQ(STRING(pLaser->GetModelName()), "sprites/laserbeam.qmt");
	// The fields above are set by the keys alone. The end width is checked after the spawn, where
	// it has to equal the width.
	DispatchSpawn(pLaser);
	EXPECT_TRUE(pLaser->IsOn()) << "an unnamed laser starts on";
	EXPECT_FLOAT_EQ(pLaser->m_fEndWidth, 3.5f);
}

TEST_F(BeamTest, ALaserWithoutATextureRemovesItself)
{
	auto *pLaser = static_cast<CEnvLaser *>(Create("env_laser"));
	DispatchSpawn(pLaser);
	// The spawn only schedules a think; the removal happens in that think. Nothing runs thinks in
	// this fixture, so the test calls it by hand.
	EXPECT_GE(pLaser->GetNextThinkTick(), 0);
	pLaser->Think();
	EXPECT_TRUE(pLaser->IsMarkedForDeletion());
}
