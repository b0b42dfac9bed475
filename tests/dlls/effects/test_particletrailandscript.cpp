// The particle trail and particle script entities: a trail shared by the users
// of one material with its count, its retirement one particle lifetime after
// the last release and its revival inside that window, its network table, the
// count and the retirement kept through a save; a particle script's sky scale
// and its sequence input.
#include "dlls/entities/levelentitytest.h"
#include "dlls/entities/saverestore/saverestoretestfixture.h"

#include "dlls/effects/entityparticletrail.h"
#include "dlls/effects/envparticlescript.h"
#include "dlls/effects/lights/skycamera.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/network/serverclasslist.h"
#include "ostrum1/network/sendprop.h"
#include "support/sendpropsearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Both users and releases name a trail by its target and its description, never by pointer, so a
// test must pass the same m_pTarget and m_Info to Create and Destroy. Nothing happens by itself as
// time passes here: a test moves the clock by hand, and RunAt also lets the trail act on the new
// time.
class ParticleTrailTest : public LevelEntityTest
{
protected:
	void SetUp() override
	{
		LevelEntityTest::SetUp();
		m_pTarget = Create("info_target");
		DispatchSpawn(m_pTarget);
		m_Info.m_strMaterialName = AllocPooledString("sprites/glow");
		// Two seconds is the length of the retirement window: a release at 10.0 s keeps the trail
		// until about 12.0 s.
		m_Info.m_flLifetime = 2.0f;
	}
	// The tick of the time in seconds (0.015 s ticks).
	void SetTime(float seconds) { SetTick(static_cast<int>(seconds / 0.015f + 0.5f)); }
	// Runs the trail's due thinks at the time.
	void RunAt(CEntityParticleTrail *pTrail, float seconds)
	{
		// The clock moves before the thinks run, because whether a think is due is judged against
		// the current tick.
		SetTime(seconds);
		pTrail->PhysicsRunThink();
	}

	CBaseEntity *m_pTarget = nullptr;
	EntityParticleTrailInfo_t m_Info;
};

// Trails saved with a level and loaded back.
class ParticleTrailSaveTest : public EntitySaveTest
{
protected:
	void SetUp() override
	{
		EntitySaveTest::SetUp();
		m_Info.m_strMaterialName = AllocPooledString("sprites/glow");
		m_Info.m_flLifetime = 2.0f;
		// The carrier gets a name because its pointer does not outlive the clearing of the entity
		// list. Carrier() looks it up again after a load.
		DispatchSpawn(Create("info_target", "carrier"));
	}
	static CBaseEntity *Carrier() { return gEntList.FindEntityByName(nullptr, "carrier"); }
	static CEntityParticleTrail *LoadedTrail()
	{
		// Starts from the head of the entity list, so it gives the first trail there. The cast
		// yields null when no trail was loaded, which the tests assert on before they use the
		// result.
		return dynamic_cast<CEntityParticleTrail *>(gEntList.FindEntityByClassname(nullptr, "env_particle_trail"));
	}
	// Writes the time itself and leaves the tick count alone, so unlike the other fixture it
	// rounds nothing.
	void SetTime(float seconds) { m_Globals.m_flCurTime = seconds; }

	EntityParticleTrailInfo_t m_Info;
};

// Walks the linked list of registered server classes and compares the network name exactly, case
// included. An unregistered class gives null, so callers assert before they read the table.
const SendPropTable *NetworkTableOf(const char *pszClass)
{
	for (const ClassTableRegistration *pClass = ServerClassListHead(); pClass; pClass = pClass->m_pNext)
	{
		if (strcmp(pClass->m_pNetworkName, pszClass) == 0)
			return pClass->m_pTable;
	}
	return nullptr;
}

} // namespace

TEST_F(ParticleTrailTest, TwoUsersShareOneTrailThatTheSecondReleaseRetires)
{
	CEntityParticleTrail *pFirst = CEntityParticleTrail::Create(m_pTarget, m_Info, nullptr);
	ASSERT_NE(pFirst, nullptr);
	EXPECT_EQ(pFirst->GetMoveParent(), m_pTarget);
	// An equal description on the same target gives back the existing trail and adds a user, so
	// the count goes 1, 2 and then, through the releases below, 1, 0.
	CEntityParticleTrail *pSecond = CEntityParticleTrail::Create(m_pTarget, m_Info, nullptr);
	EXPECT_EQ(pSecond, pFirst);
	EXPECT_EQ(pFirst->GetRefCount(), 2);

	SetTime(10.0f);
	CEntityParticleTrail::Destroy(m_pTarget, m_Info);
	EXPECT_EQ(pFirst->GetRefCount(), 1);
	EXPECT_EQ(pFirst->GetMoveParent(), m_pTarget) << "one user still holds it";
	CEntityParticleTrail::Destroy(m_pTarget, m_Info);
	EXPECT_EQ(pFirst->GetRefCount(), 0);
	EXPECT_EQ(pFirst->GetMoveParent(), nullptr) << "a retiring trail lets go";

	// In ticks, the release at 10.0 s falls on 667 (666.7 rounded), 11.9 s on 793 and 12.0 s on
	// 800. The lifetime of 2 s is 133.3 ticks, so the trail must still be there after 126 ticks
	// and be gone after 133.
	RunAt(pFirst, 11.9f);
	EXPECT_FALSE(pFirst->IsMarkedForDeletion()) << "its particles live out their lifetime";
	RunAt(pFirst, 12.0f);
	EXPECT_TRUE(pFirst->IsMarkedForDeletion());
}

TEST_F(ParticleTrailTest, AUserInsideTheRetirementWindowRevivesTheSameTrail)
{
	CEntityParticleTrail *pTrail = CEntityParticleTrail::Create(m_pTarget, m_Info, nullptr);
	SetTime(10.0f);
	CEntityParticleTrail::Destroy(m_pTarget, m_Info);
	SetTime(11.0f);
	// The release has already unhooked the trail from its target, so Create must find it without
	// the parent link, count from 0 back to 1 and hang it on the target again.
	EXPECT_EQ(CEntityParticleTrail::Create(m_pTarget, m_Info, nullptr), pTrail);
	EXPECT_EQ(pTrail->GetRefCount(), 1);
	EXPECT_EQ(pTrail->GetMoveParent(), m_pTarget);
	// This is well past 12 s, when the first release would have removed the trail. A retirement
	// left pending by the revival would show here.
	RunAt(pTrail, 20.0f);
	EXPECT_FALSE(pTrail->IsMarkedForDeletion()) << "the retirement is called off";
}

TEST_F(ParticleTrailTest, AReleaseWithoutATrailAndATrailWithoutATargetDoNothing)
{
	CEntityParticleTrail::Destroy(m_pTarget, m_Info);
	CEntityParticleTrail::Destroy(nullptr, m_Info);
	EXPECT_EQ(CEntityParticleTrail::Create(nullptr, m_Info, nullptr), nullptr);
	// With no child on the target, neither the release without a trail nor the refused creation
	// has left a trail behind.
	EXPECT_EQ(m_pTarget->FirstMoveChild(), nullptr);
}

TEST_F(ParticleTrailTest, TheTrailCopiesTheDescriptionAndSendsItInItsTables)
{
	// Only the start size is changed, so the end size below shows that untouched values arrive as
	// their defaults.
	m_Info.m_flStartSize = 5.0f;
	CEntityParticleTrail *pTrail = CEntityParticleTrail::Create(m_pTarget, m_Info, m_pTarget);
	EXPECT_EQ(pTrail->m_Info.m_flStartSize, 5.0f);
	EXPECT_EQ(pTrail->m_Info.m_flEndSize, EntityParticleTrailInfo_t::DEFAULT_END_SIZE);
	EXPECT_EQ(pTrail->m_hConstraintEntity.Get(), m_pTarget);

	const SendPropTable *pTable = NetworkTableOf("CEntityParticleTrail");
	ASSERT_NE(pTable, nullptr);
	EXPECT_STREQ(pTable->m_pszName, "DT_EntityParticleTrail");
	// The order counts as well as the names, because the checks below reach the properties by
	// index 1 and 2.
	EXPECT_EQ(SendPropNames(*pTable),
			  (std::vector<std::string>{"baseclass", "m_iMaterialName", "m_Info", "m_hConstraintEntity"}));
	// Ten bits can carry 1024 different material indices.
	EXPECT_EQ(pTable->m_pProps[1].m_nBitCount, 10);
	const SendPropTable *pInfo = pTable->m_pProps[2].m_pChildTable;
	ASSERT_NE(pInfo, nullptr);
	EXPECT_STREQ(pInfo->m_pszName, "DT_EntityParticleTrailInfo");
	// The material name is absent from the nested table, since the outer table sends the material
	// as an index.
	EXPECT_EQ(SendPropNames(*pInfo), (std::vector<std::string>{"m_flLifetime", "m_flStartSize", "m_flEndSize"}));
}

TEST_F(ParticleTrailSaveTest, ALoadedTrailIsReleasedByAsManyUsersAsTheSavedOne)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nUsers;
	};
	const Case cases[] = {{"one user", 1}, {"two users", 2}, {"three users", 3}};
	for (const Case &c : cases)
	{
		// Removes the carrier from SetUp or the trail and carrier of the case before. Otherwise
		// the lookups by name and by class could find an old entity.
		gEntList.Clear();
		DispatchSpawn(Create("info_target", "carrier"));
		for (int i = 0; i < c.m_nUsers; ++i)
			CEntityParticleTrail::Create(Carrier(), m_Info, nullptr);

		SaveClearAndLoad();
		CEntityParticleTrail *pTrail = LoadedTrail();
		ASSERT_NE(pTrail, nullptr) << c.m_pszWhat;
		EXPECT_EQ(pTrail->GetRefCount(), c.m_nUsers) << c.m_pszWhat;
		ASSERT_EQ(pTrail->GetMoveParent(), Carrier()) << c.m_pszWhat;
		// Starts at 1 to leave one user over: three users make two releases here, and one user
		// makes none. The release after the loop must then be the one that retires the trail.
		for (int i = 1; i < c.m_nUsers; ++i)
			CEntityParticleTrail::Destroy(Carrier(), m_Info);
		EXPECT_EQ(pTrail->GetMoveParent(), Carrier()) << c.m_pszWhat << ": the last user still holds it";
		CEntityParticleTrail::Destroy(Carrier(), m_Info);
		EXPECT_EQ(pTrail->GetRefCount(), 0) << c.m_pszWhat;
		EXPECT_EQ(pTrail->GetMoveParent(), nullptr) << c.m_pszWhat << ": the last release retires it";
	}
}

TEST_F(ParticleTrailSaveTest, ATrailSavedWhileRetiringIsTakenBackByANewUser)
{
	SetTime(10.0f);
	CEntityParticleTrail::Create(Carrier(), m_Info, nullptr);
	// The trail goes into the save with a count of 0 and no parent, so the load has to bring back
	// a trail that no entity holds.
	CEntityParticleTrail::Destroy(Carrier(), m_Info);

	SaveClearAndLoad();
	CEntityParticleTrail *pTrail = LoadedTrail();
	ASSERT_NE(pTrail, nullptr);
	EXPECT_EQ(pTrail->GetMoveParent(), nullptr);
	SetTime(11.0f);
	EXPECT_EQ(CEntityParticleTrail::Create(Carrier(), m_Info, nullptr), pTrail) << "no second trail";
	EXPECT_EQ(pTrail->GetRefCount(), 1);
	EXPECT_EQ(pTrail->GetMoveParent(), Carrier());
	// The search goes on from behind the loaded trail, so null means that Create added no other
	// one.
	EXPECT_EQ(gEntList.FindEntityByClassname(pTrail, "env_particle_trail"), nullptr);
}

TEST_F(ParticleTrailTest, AParticleScriptTakesTheScaleOfTheSkyItStandsIn)
{
	struct Case
	{
		const char *pszScale;
		float expected;
	};
	// A scale of 0 falls back to 1, the same value a script gets in a level without a sky camera.
	const Case cases[] = {{"16", 16.0f}, {"0", 1.0f}, {nullptr, 1.0f}};
	for (const Case &c : cases)
	{
		CSkyCamera *pCamera = nullptr;
		if (c.pszScale)
		{
			pCamera = static_cast<CSkyCamera *>(Create("sky_camera"));
			pCamera->KeyValue("scale", c.pszScale);
			// The camera is complete before the script is created, so that the script can find the
			// sky and its scale as it spawns and activates.
			DispatchSpawn(pCamera);
		}
		auto *pScript = static_cast<CEnvParticleScript *>(Create("env_particlescript"));
		DispatchSpawn(pScript);
		pScript->Activate();
		EXPECT_EQ(pScript->m_flSequenceScale, c.expected) << (c.pszScale ? c.pszScale : "no camera");
		// The flag follows the camera and not the scale: with "0" the script still counts as
		// standing in the sky.
		EXPECT_EQ(pScript->IsEFlagSet(ENTFLAG_IN_SKY_AREA), c.pszScale != nullptr);
		// Masks out the other edict state bits, so that the comparison sees only the choice of how
		// the entity is sent.
		constexpr int SEND_BITS = EDICTSTATE_ALWAYS | EDICTSTATE_DONTSEND | EDICTSTATE_PVSCHECK;
		if (c.pszScale)
		{
			EXPECT_EQ(pScript->edict()->m_fStateFlags & SEND_BITS, EDICTSTATE_ALWAYS)
				<< "sent always from inside the 3-D sky";
		}
		EXPECT_TRUE(pScript->IsUsingClientSideAnimation());
		// Both entities go at once, because a camera left over would put the script of the last
		// case in a sky too.
		UTIL_RemoveImmediate(pScript);
		if (pCamera)
			UTIL_RemoveImmediate(pCamera);
	}
}

TEST_F(ParticleTrailTest, AnUnknownOrEmptySequenceNameLeavesTheSequence)
{
	auto *pScript = static_cast<CEnvParticleScript *>(Create("env_particlescript"));
	DispatchSpawn(pScript);
	// A sequence other than 0 makes a reset to the first sequence visible as a failure.
	pScript->SetSequence(3);
	for (const char *pszName : {"", "no_such_sequence"})
	{
		variant_t value;
		value.SetString(AllocPooledString(pszName));
		pScript->AcceptInput("SetSequence", nullptr, nullptr, value, 0);
		EXPECT_EQ(pScript->GetSequence(), 3) << pszName;
	}
	const SendPropTable *pTable = NetworkTableOf("CEnvParticleScript");
	ASSERT_NE(pTable, nullptr);
	EXPECT_EQ(SendPropNames(*pTable), (std::vector<std::string>{"baseclass", "m_flSequenceScale"}));
}
