// Grenades on a level of the host's: what a contact grenade explodes on, the
// bouncing grenade's hit and its cool-down, explosions in the open and against
// a surface, a killed grenade, timed grenades and the network table.
#include "dlls/entities/leveltracefixture.h"

#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/grenades/grenadeconcussion.h"
#include "dlls/gameinterface/grenades/grenadecontact.h"
#include "dlls/gameinterface/grenades/grenadetimed.h"
#include "engine/network/sendtablelayout.h"
#include "engine/services/engineserver.h"
#include "interfaces/serverclass.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "support/tempentityvalues.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// A solid box that counts the damage it takes.
class CGrenadeTarget : public CBaseEntity
{
public:
	CLASS_ALIASES(CGrenadeTarget, CBaseEntity);
	// Records a copy of each hit and leaves the base class out, so a test can read the damage,
	// type, attacker and inflictor after the touch has returned. The target loses nothing by a hit
	// and can be struck again and again.
	int OnTakeDamage(const CTakeDamageInfo &info) override
	{
		m_Hits.push_back(info);
		return 1;
	}
	std::vector<CTakeDamageInfo> m_Hits;
};
ENTITY_FACTORY(test_grenade_target, CGrenadeTarget);

class GrenadeTest : public LevelTraceTest
{
protected:
	void SetUp() override
	{
		LevelTraceTest::SetUp();
		// The top of the floor lies at z = 0, so the z of a grenade in these tests is its height
		// above the floor.
		LoadLevel("grenades", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) } }\n");
		// The tests work out their expected times from these two values. A sound that lasts 0.2 s
		// expires at 10.2, and a think time is rounded to ticks of 0.015 s.
		m_Globals.m_flCurTime = 10.0f;
		m_Globals.m_flFrameTime = 0.015f;
		EngineServer().SetGlobals(&m_Globals);
		CSoundEnt::InitSoundEnt();
		// The log may already hold entries from earlier, so its length is kept here and only later
		// entries count as this test's.
		m_nTempEntsBefore = EngineServer().TempEntityLog().Entries().size();
	}
	// The engine was handed the address of this fixture's globals, so it has to let go of them
	// before the fixture is destroyed.
	void TearDown() override
	{
		CSoundEnt::ShutdownSoundEnt();
		EngineServer().SetGlobals(nullptr);
		LevelTraceTest::TearDown();
	}

	// Places the grenade before Spawn, and leaves it without a velocity. A test that needs a
	// velocity or a detonation time to be there during Spawn has to call Create itself. The cast
	// is unchecked, so T must be the class behind pszClass.
	template <typename T> T *Grenade(const char *pszClass, const Vector &origin)
	{
		auto *pGrenade = static_cast<T *>(Create(pszClass));
		pGrenade->SetAbsOrigin(origin);
		pGrenade->Spawn();
		return pGrenade;
	}
	// The target is never spawned, so what a touch looks at is set by hand: a solid box that takes
	// damage. solidFlags comes on top of that and can make it a trigger or not solid.
	CGrenadeTarget *Target(const Vector &origin, int solidFlags = 0)
	{
		auto *pTarget = static_cast<CGrenadeTarget *>(Create("test_grenade_target"));
		pTarget->SetSolid(SOLIDTYPE_BOX);
		pTarget->CollisionProp()->AddSolidFlags(solidFlags);
		pTarget->SetAbsOrigin(origin);
		pTarget->SetTakeDamage(2);
		return pTarget;
	}
	// The explosions sent since the test began, each as its decoded values.
	std::vector<std::map<std::string, std::string>> Explosions() const
	{
		std::vector<std::map<std::string, std::string>> explosions;
		const auto &log = EngineServer().TempEntityLog().Entries();
		// Keeps the order of sending, so index 0 is the first explosion of the test. Other effects
		// in the log are passed over.
		for (size_t i = m_nTempEntsBefore; i < log.size(); ++i)
		{
			if (log[i].m_Table == "DT_TEExplosion")
				explosions.push_back(testsupport::TempEntityValues(log[i].m_Values));
		}
		return explosions;
	}
	// Asks for both signs, hidden and no touch handler left. A grenade that is hidden but could
	// still be touched does not count as exploded.
	static bool HasExploded(CBaseGrenade *pGrenade)
	{
		return pGrenade->IsEffectActive(EF_HIDDEN) && pGrenade->m_pfnTouch == nullptr;
	}

	size_t m_nTempEntsBefore = 0;
};
} // namespace

TEST_F(GrenadeTest, AContactGrenadeIgnoresTriggersAndNonSolidsButAConcussionGrenadeNot)
{
	auto *pContact = Grenade<CBaseGrenadeContact>("npc_contactgrenade", Vector(0, 0, 50));
	pContact->SetAbsVelocity(Vector(0, 0, -100));
	// The touch handler is called directly, without any movement. One grenade takes all three
	// touches, so the two ignored ones must also leave it able to explode on the third.
	pContact->ExplodeTouch(Target(Vector(0, 0, 40), SOLIDFLAG_TRIGGER));
	pContact->ExplodeTouch(Target(Vector(0, 0, 40), SOLIDFLAG_NOT_SOLID));
	EXPECT_FALSE(HasExploded(pContact));
	EXPECT_TRUE(Explosions().empty());
	pContact->ExplodeTouch(Target(Vector(0, 0, 40)));
	EXPECT_TRUE(HasExploded(pContact));
	EXPECT_EQ(Explosions().size(), 1u);

	auto *pConcussion = Grenade<CBaseGrenadeConcussion>("npc_concussiongrenade", Vector(100, 0, 50));
	pConcussion->SetAbsVelocity(Vector(0, 0, -100));
	pConcussion->ExplodeConcussion(Target(Vector(100, 0, 40), SOLIDFLAG_TRIGGER));
	EXPECT_TRUE(HasExploded(pConcussion)) << "a concussion grenade explodes on anything";
	// The count runs over the whole test: one explosion from the contact grenade and one from this
	// grenade.
	EXPECT_EQ(Explosions().size(), 2u);
}

TEST_F(GrenadeTest, AnExplosionInTheOpenIsConcreteWithoutNormalAndAgainstASurfaceIsPulledOut)
{
	auto *pOpen = Grenade<CBaseGrenadeContact>("npc_contactgrenade", Vector(0, 0, 200));
	traceresult_t open{};
	// A fraction of 1 means the trace ran its full length and hit nothing. There is then no
	// surface to be pulled out of, and the origin must stay exactly where it was.
	open.m_flFraction = 1.0f;
	pOpen->Explode(&open, DMG_BLAST);
	EXPECT_EQ(pOpen->GetAbsOrigin(), Vector(0, 0, 200));

	auto *pLanded = Grenade<CBaseGrenadeConcussion>("npc_concussiongrenade", Vector(50, 0, 3));
	pLanded->SetAbsVelocity(Vector(0, 0, -300));
	traceresult_t floor;
	// Runs from 32 units above the grenade's z of 3 to 32 below it, 35 to -29, to find the floor
	// on its own. The expected height is built on this end point.
	UTIL_TraceLine(Vector(50, 0, 35), Vector(50, 0, -29), MASK_GRENADE_TOUCH, pLanded, 0, &floor);
	ASSERT_LT(floor.m_flFraction, 1.0f);
	// No touched entity is passed, so the grenade has to find the floor by itself.
	pLanded->ExplodeConcussion(nullptr);
	EXPECT_FLOAT_EQ(pLanded->GetAbsOrigin().z, floor.m_vecEndPos.z + 0.6f)
		<< "0.6 units out of the floor along its normal";

	const auto explosions = Explosions();
	ASSERT_EQ(explosions.size(), 2u);
	EXPECT_EQ(explosions[0].at("m_vecOrigin"), "(0 0 200)");
	EXPECT_EQ(explosions[0].at("m_vecNormal"), "(0 0 1)") << "no surface: sent straight up";
	EXPECT_EQ(explosions[0].at("m_chMaterialType"), "67");
	float x = 0, y = 0, z = 0;
	// The origin comes back as text and was rounded for sending, so its numbers are parsed and z
	// is compared with a tolerance, not as a string.
	ASSERT_EQ(sscanf(explosions[1].at("m_vecOrigin").c_str(), "(%f %f %f)", &x, &y, &z), 3);
	EXPECT_EQ(x, 50.0f);
	EXPECT_EQ(y, 0.0f);
	EXPECT_NEAR(z, floor.m_vecEndPos.z + 0.6f, 1.0f / 32.0f) << "to a 32nd of a unit";
	// 100 × 0.03 is 3.0. The tolerance of 51.2 / 511, about 0.1, is one step of a value that has
	// 511 steps over a range of 51.2.
	EXPECT_NEAR(std::stof(explosions[1].at("m_fScale")), 3.0f, 51.2f / 511.0f) << "radius 100 × 0.03";
	EXPECT_EQ(explosions[1].at("m_nFrameRate"), "25");
	EXPECT_EQ(explosions[1].at("m_vecNormal"), "(0 0 1)");
	EXPECT_EQ(explosions[1].at("m_nRadius"), "100");
	EXPECT_EQ(explosions[1].at("m_nMagnitude"), "80");
}

TEST_F(GrenadeTest, ABouncingGrenadeHitsOnceASecondAndOnlyAbove100)
{
	// Any entity of a fitting type can be the thrower, so another grenade stands in, 200 units
	// away.
	auto *pThrower = Grenade<CBaseGrenadeContact>("npc_contactgrenade", Vector(-200, 0, 100));
	auto *pGrenade = Grenade<CBaseGrenadeTimed>("npc_handgrenade", Vector(0, 0, 50));
	pGrenade->SetThrower(pThrower);
	CGrenadeTarget *pFirst = Target(Vector(10, 0, 50));
	CGrenadeTarget *pSecond = Target(Vector(-10, 0, 50));

	pGrenade->SetAbsVelocity(Vector(150, 0, 0));
	pGrenade->BounceTouch(pFirst);
	ASSERT_EQ(pFirst->m_Hits.size(), 1u);
	EXPECT_EQ(pFirst->m_Hits[0].GetDamage(), 1.0f);
	EXPECT_EQ(pFirst->m_Hits[0].GetDamageType(), 0x80);
	// The blame goes to the thrower and only the inflictor is the grenade itself.
	EXPECT_EQ(pFirst->m_Hits[0].GetAttacker(), pThrower);
	EXPECT_EQ(pFirst->m_Hits[0].GetInflictor(), pGrenade);

	// The time is now 10.5, half a second after the hit. Neither the new target nor the old one
	// may be hurt.
	m_Globals.m_flCurTime += 0.5f;
	pGrenade->BounceTouch(pSecond);
	pGrenade->BounceTouch(pFirst);
	EXPECT_TRUE(pSecond->m_Hits.empty()) << "one cool-down for everything it touches";
	EXPECT_EQ(pFirst->m_Hits.size(), 1u);

	// At 11.1 the cool-down of the hit at 10.0 is over, so only the speed of 90 can stop this
	// touch from hurting.
	m_Globals.m_flCurTime += 0.6f;
	pGrenade->SetAbsVelocity(Vector(90, 0, 0));
	pGrenade->BounceTouch(pSecond);
	EXPECT_TRUE(pSecond->m_Hits.empty()) << "too slow to hurt";
	pGrenade->SetAbsVelocity(Vector(150, 0, 0));
	pGrenade->BounceTouch(pSecond);
	EXPECT_TRUE(pSecond->m_Hits.empty()) << "the slow touch began a new cool-down";
	// At 12.2 the cool-down that the slow touch began at 11.1 has run out. The velocity of 150 set
	// above still serves for this hit.
	m_Globals.m_flCurTime += 1.1f;
	pGrenade->BounceTouch(pSecond);
	EXPECT_EQ(pSecond->m_Hits.size(), 1u);

	// At 13.3 no cool-down is running. If m_flNextAttack stays as it is, that is due to the
	// thrower and not to the time.
	m_Globals.m_flCurTime += 1.1f;
	const float nextAttack = pGrenade->m_flNextAttack;
	pGrenade->BounceTouch(pThrower);
	EXPECT_EQ(pGrenade->m_flNextAttack, nextAttack) << "its thrower is not touched";
}

TEST_F(GrenadeTest, ASettlingGrenadeWarnsTheAIOnce)
{
	auto *pGrenade = Grenade<CBaseGrenadeTimed>("npc_handgrenade", Vector(0, 0, 50));
	CGrenadeTarget *pFloor = Target(Vector(0, 0, 40));
	// The vertical part counts at 0.45: 100 becomes 45, and the root of 50² + 45² is about 67,
	// above the limit of 60.
	pGrenade->SetAbsVelocity(Vector(50, 0, 100));
	pGrenade->BounceTouch(pFloor);
	EXPECT_TRUE(CSoundEnt::ActiveSounds().empty()) << "50 across and 45 of vertical speed: 67 is above 60";
	// Here 80 becomes 36, and the root of 30² + 36² is about 47, so the grenade settles.
	pGrenade->SetAbsVelocity(Vector(30, 0, 80));
	pGrenade->BounceTouch(pFloor);
	ASSERT_EQ(CSoundEnt::ActiveSounds().size(), 1u) << "30 across and 36 of vertical speed settle";
	EXPECT_EQ(CSoundEnt::ActiveSounds()[0].m_iType, SOUND_DANGER);
	EXPECT_EQ(CSoundEnt::ActiveSounds()[0].m_iVolume, 250) << "damage 100 × 2.5";
	pGrenade->BounceTouch(pFloor);
	EXPECT_EQ(CSoundEnt::ActiveSounds().size(), 1u);
	// The playback rate uses the full speed, without the 0.45: the root of 30² + 80² is 85.4,
	// which gives 0.43, and a rate below 0.5 becomes 0.
	EXPECT_FLOAT_EQ(pGrenade->GetPlaybackRate(), 0.0f) << "speed 85.4 × 0.005 is below 0.5";
	pGrenade->SetAbsVelocity(Vector(150, 0, 0));
	pGrenade->BounceTouch(pFloor);
	EXPECT_FLOAT_EQ(pGrenade->GetPlaybackRate(), 0.75f);
	// 300 × 0.005 would be 1.5, so this shows the upper limit of 1.
	pGrenade->SetAbsVelocity(Vector(300, 0, 0));
	pGrenade->BounceTouch(pFloor);
	EXPECT_FLOAT_EQ(pGrenade->GetPlaybackRate(), 1.0f);
}

TEST_F(GrenadeTest, AKilledGrenadeDetonatesAtOnce)
{
	auto *pGrenade = Grenade<CBaseGrenadeContact>("npc_contactgrenade", Vector(0, 0, 100));
	CTakeDamageInfo info(nullptr, nullptr, 10.0f, DMG_BLAST);
	pGrenade->Event_Killed(info);
	EXPECT_TRUE(HasExploded(pGrenade));
	ASSERT_EQ(Explosions().size(), 1u);
	EXPECT_EQ(Explosions()[0].at("m_vecNormal"), "(0 0 1)") << "nothing within 24 units below: no surface";
}

TEST_F(GrenadeTest, ATimedGrenadeWithLittleTimeLeftThinksAtOnceAndStops)
{
	// Created without the helper, because Spawn looks at the velocity and the detonation time and
	// both must be set before it.
	auto *pGrenade = static_cast<CBaseGrenadeTimed *>(Create("npc_handgrenade"));
	pGrenade->SetAbsOrigin(Vector(0, 0, 100));
	pGrenade->SetAbsVelocity(Vector(100, 0, 0));
	pGrenade->m_flDetonateTime = m_Globals.m_flCurTime + 0.05f;
	pGrenade->Spawn();
	EXPECT_EQ(pGrenade->GetAbsVelocity(), Vector(0, 0, 0));
	// The present tick: 10 / 0.015 is 666.67, and adding 0.5 before the cut rounds it to 667.
	EXPECT_EQ(pGrenade->GetNextThinkTick(), static_cast<int>(m_Globals.m_flCurTime / 0.015f + 0.5f));

	auto *pLater = static_cast<CBaseGrenadeTimed *>(Create("npc_handgrenade"));
	pLater->SetAbsOrigin(Vector(100, 0, 100));
	pLater->SetAbsVelocity(Vector(100, 0, 0));
	pLater->m_flDetonateTime = m_Globals.m_flCurTime + 3.0f;
	pLater->Spawn();
	EXPECT_EQ(pLater->GetAbsVelocity(), Vector(100, 0, 0));
	pLater->TumbleThink();
	EXPECT_TRUE(CSoundEnt::ActiveSounds().empty()) << "no warning before the last second";
	// The time is 12.5 and detonation is due at 13.0, so half a second is left.
	m_Globals.m_flCurTime += 2.5f;
	pLater->TumbleThink();
	EXPECT_EQ(CSoundEnt::ActiveSounds().size(), 1u) << "a danger sound in the last second";
	EXPECT_EQ(pLater->GetAnimTime(), m_Globals.m_flCurTime) << "the tumble advances the animation";
	m_Globals.m_flCurTime += 0.5f;
	pLater->TumbleThink();
	// When the time is reached, the tumble only hands over to Detonate as the next think. The
	// explosion itself does not belong to this call.
	EXPECT_EQ(pLater->m_pfnThink, static_cast<BASEPTR>(&CBaseGrenade::Detonate));
}

TEST_F(GrenadeTest, AGrenadeOutsideTheWorldIsRemovedByItsNextThinkWithoutExploding)
{
	auto *pContact = Grenade<CBaseGrenadeContact>("npc_contactgrenade", Vector(0, 0, 20000));
	auto *pConcussion = Grenade<CBaseGrenadeConcussion>("npc_concussiongrenade", Vector(0, 0, 20000));
	auto *pTimed = Grenade<CBaseGrenadeTimed>("npc_handgrenade", Vector(0, 0, 20000));
	// Each kind has a think function of its own, so the check for the world's bounds has to work
	// in all three.
	pContact->DangerSoundThink();
	pConcussion->FallThink();
	pTimed->TumbleThink();
	for (CBaseGrenade *pGrenade : {static_cast<CBaseGrenade *>(pContact), static_cast<CBaseGrenade *>(pConcussion),
								   static_cast<CBaseGrenade *>(pTimed)})
		EXPECT_TRUE(pGrenade->IsMarkedForDeletion()) << pGrenade->GetClassname();
	EXPECT_TRUE(Explosions().empty());
	EXPECT_TRUE(CSoundEnt::ActiveSounds().empty());
}

TEST_F(GrenadeTest, DangerSoundsLeadTheFlightAndPreDetonationWarnsForItsTime)
{
	auto *pGrenade = Grenade<CBaseGrenadeContact>("npc_contactgrenade", Vector(0, 0, 100));
	// The speed is 500, from 300 across and 400 down, and the volume expected below is the same
	// number.
	pGrenade->SetAbsVelocity(Vector(300, 0, -400));
	pGrenade->DangerSoundThink();
	ASSERT_EQ(CSoundEnt::ActiveSounds().size(), 1u);
	// A copy, because PreDetonate adds another sound and a reference into the list might not
	// survive that.
	const CSound flight = CSoundEnt::ActiveSounds()[0];
	EXPECT_EQ(flight.m_iType, SOUND_DANGER);
	// Half the velocity added to the origin: 0 + 150 and 100 - 200.
	EXPECT_EQ(flight.m_vecOrigin, Vector(150, 0, -100)) << "where it will be in half a second";
	EXPECT_EQ(flight.m_iVolume, 500);
	EXPECT_FLOAT_EQ(flight.m_flExpireTime, 10.2f);
	EXPECT_EQ(flight.m_hOwner.Get(), pGrenade);
	EXPECT_NEAR(pGrenade->GetNextThink(), 10.2f, 0.01f);

	pGrenade->PreDetonate();
	ASSERT_EQ(CSoundEnt::ActiveSounds().size(), 2u);
	EXPECT_EQ(CSoundEnt::ActiveSounds()[1].m_iVolume, 400);
	EXPECT_FLOAT_EQ(CSoundEnt::ActiveSounds()[1].m_flExpireTime, 11.5f);
	EXPECT_EQ(pGrenade->m_pfnThink, static_cast<BASEPTR>(&CBaseGrenade::Detonate));
	// Thinks fall on whole ticks: 11.5 s is 766.67 ticks, and tick 767 is at 11.505, hence the
	// tolerance.
	EXPECT_NEAR(pGrenade->GetNextThink(), 11.5f, 0.01f);
}

TEST_F(GrenadeTest, SmokeOutOfWaterIsASmokePuffAndTheGrenadeGoes)
{
	auto *pGrenade = Grenade<CBaseGrenadeContact>("npc_contactgrenade", Vector(0, 0, 100));
	pGrenade->SetDamageRadius(200.0f);
	pGrenade->Smoke();
	const auto &log = EngineServer().TempEntityLog().Entries();
	// Counts entries of every table, so an explosion sent along with the smoke would fail here.
	ASSERT_EQ(log.size(), m_nTempEntsBefore + 1);
	EXPECT_EQ(log.back().m_Table, "DT_TESmoke");
	EXPECT_EQ(log.back().m_Values[0], "m_vecOrigin = (0 0 100)");
	// The same factor as for an explosion: radius 200 × 0.03.
	EXPECT_EQ(log.back().m_Values[2], "m_fScale = 6");
	EXPECT_EQ(log.back().m_Values[3], "m_nFrameRate = 24");
	EXPECT_EQ(pGrenade->m_pfnThink, static_cast<BASEPTR>(&CBaseEntity::SUB_Remove));
}

TEST_F(GrenadeTest, EveryKindSendsAsCBaseGrenadeWithItsOwnPropertiesAfterTheCharacters)
{
	auto *pGrenade = Grenade<CBaseGrenadeTimed>("npc_handgrenade", Vector(0, 0, 100));
	ClassTableRegistration *pClass = pGrenade->GetServerClass();
	ASSERT_NE(pClass, nullptr);
	EXPECT_STREQ(pClass->m_pNetworkName, "CBaseGrenade");
	CSendTableLayout layout(*pClass->m_pTable);
	const auto &entries = layout.Entries();
	// Keeps the index arithmetic below in range: seven entries are taken from the end and the one
	// before them is read too.
	ASSERT_GT(entries.size(), 7u);
	const struct
	{
		const char *m_pszPath;
		SendPropKind m_Kind;
		int m_nBits;
		int m_nFlags;
	} own[] = {
		{"m_flDamage", SENDPROP_FLOAT, 10, SENDFLAG_ROUNDDOWN},
		{"m_DmgRadius", SENDPROP_FLOAT, 10, SENDFLAG_ROUNDDOWN},
		{"m_bIsLive", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
		{"m_hThrower", SENDPROP_INT, 21, SENDFLAG_UNSIGNED},
		{"m_vecVelocity", SENDPROP_VECTOR, 0, SENDFLAG_NOSCALE},
		{"m_fFlags", SENDPROP_INT, 9, SENDFLAG_UNSIGNED},
		{"m_flNextAttack", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE},
	};
	// The grenade's own properties are the last ones in the flattened table, so they are found by
	// counting back from its end.
	const size_t first = entries.size() - std::size(own);
	for (size_t i = 0; i < std::size(own); ++i)
	{
		const SendLayoutEntry &entry = entries[first + i];
		EXPECT_EQ(entry.m_Path, own[i].m_pszPath);
		EXPECT_EQ(entry.m_pValueProp->m_PropKind, own[i].m_Kind) << own[i].m_pszPath;
		EXPECT_EQ(entry.m_pValueProp->m_nBitCount, own[i].m_nBits) << own[i].m_pszPath;
		// Only the listed flags have to be set. Further flags on the property do not fail the
		// test.
		EXPECT_EQ(entry.m_pValueProp->m_nFlags & own[i].m_nFlags, own[i].m_nFlags) << own[i].m_pszPath;
	}
	EXPECT_EQ(entries[first - 1].m_Path, "baseclass.m_hActiveWeapon") << "the combat character's table comes first";

	std::vector<std::string> predicted;
	for (const GrenadePredictionField_t &field : CBaseGrenade::PredictionFields())
	{
		predicted.push_back(field.m_pszName);
		EXPECT_TRUE(field.m_bInSendTable);
	}
	// Compared in order, which is not the order of the send table. m_fFlags is sent but not
	// predicted.
	EXPECT_EQ(predicted, (std::vector<std::string>{"m_hThrower", "m_bIsLive", "m_DmgRadius", "m_flDamage",
												   "m_vecVelocity", "m_flNextAttack"}));
}
