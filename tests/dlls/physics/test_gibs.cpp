// Gibs: how fast pieces fly for a victim's health, the low-violence set, the
// physics body, bouncing, sticking, landing and fading, picking up, the
// ragdoll gib and the debris sounds of breakable materials.
#include "propdatafixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/effects/sprites/sprite.h"
#include "dlls/physics/gib.h"
#include "dlls/world/breakables/breakablematerial.h"
#include "game_shared/bloodcolors.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/rendermodes.h"
#include "interfaces/icollideable.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Think times are kept in whole ticks.
constexpr float TICK = 0.015f;

// A bleeding victim with a box 32 units wide and 64 high about its origin.
class CGibVictim : public CBaseEntity
{
public:
	CLASS_ALIASES(CGibVictim, CBaseEntity);
	// A piece thrown from this victim takes its blood colour from here, which the throw test
	// checks in m_bloodColor.
	int BloodColor() override { return BLOOD_COLOR_RED; }
};
ENTITY_FACTORY(test_gib_victim, CGibVictim);

// Sets "g_Language" for the test's length (made for the test binary when the
// server's variable is not linked in).
class CGibLanguage
{
public:
	explicit CGibLanguage(const char *pszValue) : m_pVar(FindOrMake())
	{
		// Kept as a string of its own, because the variable's text changes with the next call.
		m_Old = m_pVar->GetString();
		m_pVar->SetValue(pszValue);
	}
	~CGibLanguage() { m_pVar->SetValue(m_Old.c_str()); }
	// A copy would write the old value back a second time when it is destroyed, perhaps while
	// another language is meant to be set.
	CGibLanguage(const CGibLanguage &) = delete;
	CGibLanguage &operator=(const CGibLanguage &) = delete;

private:
	static ConVar *FindOrMake()
	{
		// The cast relies on the name belonging to a variable and not to a console command.
		if (ConCommandBase *pFound = ConCommandBase::FindCommand("g_Language"))
			return static_cast<ConVar *>(pFound);
		// Static, so it is made at most once and outlives every object that keeps a pointer to it.
		static ConVar s_Language("g_Language", "0");
		return &s_Language;
	}
	ConVar *m_pVar;
	std::string m_Old;
};

// Puts the gib models into the test's game directory and sets the direction of the attack. Its
// helpers make a victim, make a bare piece, and list or remove every gib in the entity list.
class GibTest : public PropDataTest
{
protected:
	void SetUp() override
	{
		PropDataTest::SetUp();
		const std::filesystem::path game(VANTIRA_GAME_DIR);
		// copy_file does not make missing directories, so the folder has to exist before the loop.
		// Each model is then copied before it is precached.
		std::filesystem::create_directories(m_FileSystem.GameDir() / "models" / "gibs");
		for (const char *pszModel : {"gibs/hgibs.mdl", "gibs/agibs.mdl", "germangibs.mdl", "stickygib.mdl"})
		{
			std::filesystem::copy_file(game / "models" / pszModel, m_FileSystem.GameDir() / "models" / pszModel);
			CBaseEntity::PrecacheModel((std::string("models/") + pszModel).c_str());
		}
		// The attack runs towards negative x. Pieces are thrown against it, which is why the tests
		// expect a positive x velocity.
		g_vecAttackDir = Vector(-1.0f, 0.0f, 0.0f);
	}
	void TearDown() override
	{
		g_vecAttackDir = Vector(0.0f, 0.0f, 0.0f);
		PropDataTest::TearDown();
	}

	CGibVictim *Victim(int health)
	{
		auto *pVictim = Spawn<CGibVictim>("test_gib_victim", {{"origin", "0 0 -900"}});
		pVictim->SetSize(Vector(-16, -16, 0), Vector(16, 16, 64));
		// Set directly and not through damage, so a test can choose any value below zero without
		// killing the victim.
		pVictim->m_iHealth = health;
		return pVictim;
	}
	static CGib *NewGib(const char *pszModel, const Vector &origin = Vector(0, 0, -900))
	{
		auto *pGib = static_cast<CGib *>(CreateEntityByName("gib"));
		// Only spawned, not thrown: the piece has no victim and no velocity until the test calls
		// InitGib or sets them. The origin is set after the spawn.
		pGib->Spawn(pszModel);
		pGib->SetAbsOrigin(origin);
		return pGib;
	}
	static std::vector<CGib *> Gibs()
	{
		// Collected into a vector first, so a caller can remove pieces without disturbing the walk
		// through the entity list.
		std::vector<CGib *> gibs;
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "gib"); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, "gib"))
			gibs.push_back(static_cast<CGib *>(pEntity));
		return gibs;
	}
	void RemoveGibs()
	{
		for (CGib *pGib : Gibs())
			UTIL_Remove(pGib);
		// UTIL_Remove only marks entities, and this call frees them. It also frees a victim marked
		// earlier, and pointers to any of them are dead afterwards.
		gEntList.CleanupDeleteList();
	}
};
} // namespace

TEST_F(GibTest, APieceFliesFasterTheFurtherBelowZeroTheVictimsHealthWent)
{
	struct Case
	{
		int health;
		float scale;
	};
	// Each pair of neighbours stands on a limit: -49 still gives 0.7 and -50 gives 2, -199 still
	// gives 2 and -200 gives 4.
	constexpr Case cases[] = {{-10, 0.7f}, {-49, 0.7f}, {-50, 2.0f}, {-199, 2.0f}, {-200, 4.0f}, {-1000, 4.0f}};
	// The thrown direction is the reversed attack plus up to 0.25 on each axis.
	const float shortest = 0.75f;
	// The reversed attack is (1, 0, 0), so the longest direction is (1.25, 0.25, 0.25) with a
	// length of about 1.299. At a health of -200 and a speed of 100, the piece flies at between
	// 300 and about 520.
	const float longest = Vector(1.25f, 0.25f, 0.25f).Length();
	for (const Case &c : cases)
	{
		CGibVictim *pVictim = Victim(c.health);
		// The spark-sized pieces have no collision and fly without physics.
		CGib *pGib = NewGib("models/stickygib.mdl");
		// Equal lowest and highest speeds take the random choice of speed out, leaving only the
		// spread of the direction.
		pGib->InitGib(pVictim, 100.0f, 100.0f);
		const float speed = pGib->GetAbsVelocity().Length();
		EXPECT_GE(speed, 100.0f * c.scale * shortest - 1e-3f) << c.health;
		EXPECT_LE(speed, 100.0f * c.scale * longest + 1e-3f) << c.health;
		EXPECT_GT(pGib->GetAbsVelocity().x, 0.0f) << "away from the attack";
		EXPECT_EQ(pGib->m_bloodColor, BLOOD_COLOR_RED);
		EXPECT_EQ(pGib->GetMoveType(), MOVETYPE_BALLISTIC);
		UTIL_Remove(pVictim);
		RemoveGibs();
	}
}

TEST_F(GibTest, ThrownPiecesAreCappedAtFifteenHundredUnitsASecond)
{
	struct Case
	{
		int health;
		float speed;
		float cappedAt;
	};
	// At -200 even the shortest throw is 1000 × 4 × 0.75 = 3000, and at -100 it is 1000 × 2 × 0.75
	// = 1500, so both must end on the cap. The last row stays below it: 1300 is just over 1000
	// times the longest direction of 1.299.
	constexpr Case cases[] = {{-200, 1000.0f, 1500.0f}, {-100, 1000.0f, 1500.0f}, {0, 1000.0f, 1300.0f}};
	for (const Case &c : cases)
	{
		CGibVictim *pVictim = Victim(c.health);
		CGib *pGib = NewGib("models/stickygib.mdl");
		pGib->InitGib(pVictim, c.speed, c.speed);
		EXPECT_LE(pGib->GetAbsVelocity().Length(), c.cappedAt + 1e-2f) << c.health;
		if (c.cappedAt == CGib::MAX_SPEED)
		{
			EXPECT_NEAR(pGib->GetAbsVelocity().Length(), CGib::MAX_SPEED, 1e-2f) << c.health;
		}
		UTIL_Remove(pVictim);
		RemoveGibs();
	}
}

TEST_F(GibTest, APieceWithACollisionModelFliesByPhysicsWithTheThrowOnItsBody)
{
	CGibVictim *pVictim = Victim(-200);
	CGib *pGib = NewGib("models/gibs/hgibs.mdl");
	pGib->InitGib(pVictim, 100.0f, 100.0f);
	IPhysicsObject *pBody = pGib->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	EXPECT_EQ(pGib->GetMoveType(), MOVETYPE_QPHYSICS);
	EXPECT_EQ(pGib->GetCollisionGroup(), COLGROUP_DEBRIS);
	Vector velocity;
	AngularImpulse spin;
	// The throw is read from the body, not the entity. The 400 in the bounds below is the speed of
	// 100 times the scale of 4 for a health of -200.
	pBody->GetVelocity(&velocity, &spin);
	EXPECT_GE(velocity.Length(), 400.0f * 0.75f - 1e-2f);
	EXPECT_LE(velocity.Length(), 400.0f * Vector(1.25f, 0.25f, 0.25f).Length() + 1e-2f);
	EXPECT_GT(velocity.x, 0.0f);
}

TEST_F(GibTest, TheGermanLanguageThrowsTheLowViolenceSetAndNoStickyPieces)
{
	struct Case
	{
		const char *pszLanguage;
		int kind;
		const char *pszRandomModel;
		int minBody;
		int maxBody;
		const char *pszHeadModel;
		size_t stickyPieces;
	};
	// Random human pieces start at body 1, because body 0 of that model is the head that
	// SpawnHeadGib throws. An alien victim also throws the human head. The German model is used
	// for everything, so there its random pieces start at 0.
	const Case cases[] = {
		{"0", CGib::GIB_HUMAN, "models/gibs/hgibs.mdl", 1, 5, "models/gibs/hgibs.mdl", 3},
		{"0", CGib::GIB_ALIEN, "models/gibs/agibs.mdl", 0, 3, "models/gibs/hgibs.mdl", 3},
		{"1", CGib::GIB_HUMAN, "models/germangibs.mdl", 0, 3, "models/germangibs.mdl", 0},
		{"1", CGib::GIB_ALIEN, "models/germangibs.mdl", 0, 3, "models/germangibs.mdl", 0},
	};
	for (const Case &c : cases)
	{
		// Destroyed at the end of each pass, which puts the old language back before the next case
		// sets its own.
		CGibLanguage language(c.pszLanguage);
		CGibVictim *pVictim = Victim(-100);
		CGib::SpawnRandomGibs(pVictim, 8, c.kind);
		std::vector<CGib *> gibs = Gibs();
		ASSERT_EQ(gibs.size(), 8u);
		for (CGib *pGib : gibs)
		{
			EXPECT_STREQ(STRING(pGib->GetModelName()), c.pszRandomModel) << c.pszLanguage;
			EXPECT_GE(pGib->m_nBody, c.minBody);
			EXPECT_LE(pGib->m_nBody, c.maxBody);
		}
		// Gibs() lists every piece there is, so these must be gone before the head is counted.
		RemoveGibs();

		CGib::SpawnHeadGib(pVictim);
		gibs = Gibs();
		ASSERT_EQ(gibs.size(), 1u);
		EXPECT_STREQ(STRING(gibs[0]->GetModelName()), c.pszHeadModel) << c.pszLanguage;
		EXPECT_EQ(gibs[0]->m_nBody, 0);
		EXPECT_LE(gibs[0]->GetAbsVelocity().Length(), CGib::MAX_SPEED + 1e-2f);
		RemoveGibs();

		CGib::SpawnStickyGibs(pVictim, Vector(0, 0, -880), 3);
		EXPECT_EQ(Gibs().size(), c.stickyPieces) << c.pszLanguage;
		RemoveGibs();
		UTIL_Remove(pVictim);
	}
}

TEST_F(GibTest, ABouncingPieceLeavesBloodInTheAirUnlessGermanOrBloodlessAndSlowsOnTheGround)
{
	struct Case
	{
		const char *pszLanguage;
		int bloodColor;
		bool grounded;
		int decalsLeft;
	};
	// A decal is used up only when the language is "0", the piece bleeds and it is in the air.
	// Each of the other rows breaks one of these conditions.
	constexpr Case cases[] = {
		{"0", BLOOD_COLOR_RED, false, CGib::BLOOD_DECALS - 1},
		{"1", BLOOD_COLOR_RED, false, CGib::BLOOD_DECALS},
		{"0", DONT_BLEED, false, CGib::BLOOD_DECALS},
		{"0", BLOOD_COLOR_RED, true, CGib::BLOOD_DECALS},
	};
	for (const Case &c : cases)
	{
		CGibLanguage language(c.pszLanguage);
		CGib *pGib = NewGib("models/stickygib.mdl", Vector(0, 0, -990));
		pGib->SetBloodColor(c.bloodColor);
		pGib->SetAbsVelocity(Vector(100, 0, -100));
		if (c.grounded)
			pGib->AddFlag(FL_GROUNDED);
		// Called directly with no other entity, so no real collision is needed.
		pGib->BounceGibTouch(nullptr);
		EXPECT_EQ(pGib->m_cBloodDecals, c.decalsLeft) << c.pszLanguage << " " << c.bloodColor;
		if (c.grounded)
		{
			// The ground takes a tenth of the speed at each touch: 100 becomes 90.
			EXPECT_NEAR(pGib->GetAbsVelocity().x, 90.0f, 1e-3f);
		}
		RemoveGibs();
	}
}

TEST_F(GibTest, APieceWithAPhysicsBodyIgnoresItsBounces)
{
	CGibVictim *pVictim = Victim(0);
	CGib *pGib = NewGib("models/gibs/hgibs.mdl");
	pGib->InitGib(pVictim, 100.0f, 100.0f);
	ASSERT_NE(pGib->GetPhysicsObject(), nullptr);
	pGib->BounceGibTouch(nullptr);
	// The victim bleeds red, as in the case above that does lose a decal, so it is the physics
	// body that makes the difference.
	EXPECT_EQ(pGib->m_cBloodDecals, CGib::BLOOD_DECALS);
}

TEST_F(GibTest, AStickyPieceClingsToTheWorldForTenSecondsAndAnythingElseRemovesIt)
{
	CGibVictim *pVictim = Victim(0);
	CBaseEntity *pWorld = CreateEntityByName("worldspawn");
	ASSERT_NE(pWorld, nullptr);
	struct Case
	{
		CBaseEntity *pOther;
		bool sticks;
	};
	const Case cases[] = {{pWorld, true}, {pVictim, false}, {nullptr, false}};
	for (const Case &c : cases)
	{
		CGib::SpawnStickyGibs(pVictim, Vector(0, 0, -980), 1);
		std::vector<CGib *> gibs = Gibs();
		ASSERT_EQ(gibs.size(), 1u);
		CGib *pGib = gibs[0];
		EXPECT_EQ(pGib->GetMoveType(), MOVETYPE_BALLISTIC);
		// A fresh sticky piece has no think at all. Until something touches it, nothing is set to
		// remove it.
		EXPECT_EQ(pGib->m_pfnThink, nullptr);
		EXPECT_EQ(pGib->m_pfnTouch, static_cast<ENTITYFUNCPTR>(&CGib::StickyGibTouch));
		EXPECT_FALSE(pGib->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
		EXPECT_LE(pGib->GetAbsVelocity().Length(), CGib::MAX_SPEED + 1e-2f);
		pGib->StickyGibTouch(c.pOther);
		// Both outcomes end in the same removal and differ only in when it comes: ten seconds
		// later on the world, at once for anything else, a null entity included.
		EXPECT_EQ(pGib->m_pfnThink, static_cast<BASEPTR>(&CBaseEntity::SUB_Remove));
		if (c.sticks)
		{
			EXPECT_NEAR(pGib->GetNextThink(), CurrentTime() + 10.0f, TICK);
			EXPECT_EQ(pGib->GetMoveType(), MOVETYPE_NONE);
			EXPECT_EQ(pGib->GetAbsVelocity(), Vector(0, 0, 0));
		}
		else
		{
			EXPECT_NEAR(pGib->GetNextThink(), CurrentTime(), TICK);
		}
		RemoveGibs();
	}
}

TEST_F(GibTest, ALandedPieceFadesAfterItsLifeTimeWhileAMovingOneIsCheckedAgain)
{
	struct Case
	{
		Vector velocity;
		Vector origin;
		bool removed;
		bool faded;
	};
	// The first piece is at rest and starts to fade. The second still moves at 5 units a second,
	// so it is looked at again half a second later. The third is at rest too, but it lies far
	// outside the world and is removed without fading.
	const Case cases[] = {
		{Vector(0, 0, 0), Vector(0, 0, -900), false, true},
		{Vector(0, 0, 5), Vector(0, 0, -900), false, false},
		{Vector(0, 0, 0), Vector(0, 0, 20000), true, false},
	};
	for (const Case &c : cases)
	{
		CGib *pGib = NewGib("models/stickygib.mdl", c.origin);
		// The first check comes four seconds after the spawn. The test calls WaitTillLand itself
		// instead of moving the clock.
		EXPECT_NEAR(pGib->GetNextThink(), CurrentTime() + 4.0f, TICK);
		EXPECT_EQ(pGib->m_pfnThink, static_cast<BASEPTR>(&CGib::WaitTillLand));
		pGib->SetAbsVelocity(c.velocity);
		pGib->WaitTillLand();
		EXPECT_EQ(pGib->IsMarkedForDeletion(), c.removed) << c.origin.z;
		if (c.faded)
		{
			EXPECT_EQ(pGib->m_pfnThink, static_cast<BASEPTR>(&CBaseEntity::SUB_FadeOut));
			EXPECT_NEAR(pGib->GetNextThink(), CurrentTime() + CGib::LIFE_TIME, TICK);
			EXPECT_EQ(pGib->m_nRenderMode, RENDERMODE_TRANS_TEXTURE);
			EXPECT_TRUE(pGib->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
		}
		else if (!c.removed)
		{
			EXPECT_EQ(pGib->m_pfnThink, static_cast<BASEPTR>(&CGib::WaitTillLand));
			EXPECT_NEAR(pGib->GetNextThink(), CurrentTime() + 0.5f, TICK);
		}
		RemoveGibs();
	}
}

TEST_F(GibTest, ALandedPieceWithASpriteAndNoLifeTimeTakesOneToThreeSecondsAndTakesTheSpriteAlong)
{
	CGib *pGib = NewGib("models/stickygib.mdl");
	// Not a real sprite, so it cannot be dimmed and is only given a removal time. The next test
	// covers a CSprite.
	CBaseEntity *pSprite = CreateEntityByName("test_gib_victim");
	pGib->SetSprite(pSprite);
	// A life time of zero makes the landing pick one at random, which is why the checks below use
	// a range and then the value that was stored.
	pGib->m_lifeTime = 0.0f;
	pGib->SetAbsVelocity(Vector(0, 0, 0));
	pGib->WaitTillLand();
	EXPECT_GE(pGib->m_lifeTime, 1.0f);
	EXPECT_LE(pGib->m_lifeTime, 3.0f);
	EXPECT_NEAR(pGib->GetNextThink(), CurrentTime() + pGib->m_lifeTime, TICK);
	EXPECT_EQ(pSprite->m_pfnThink, static_cast<BASEPTR>(&CBaseEntity::SUB_Remove));
	EXPECT_NEAR(pSprite->GetNextThink(), CurrentTime() + pGib->m_lifeTime, TICK);

	// The sprite is still waiting for its own removal time here, so the piece has to take it
	// along.
	pGib->DieThink();
	EXPECT_TRUE(pGib->IsMarkedForDeletion());
	EXPECT_TRUE(pSprite->IsMarkedForDeletion());
}

TEST_F(GibTest, ALandedPiecesSpriteFadesOverItsLifeTimeAndGoesWithIt)
{
	CGib *pGib = NewGib("models/stickygib.mdl");
	CSprite *pSprite = CSprite::CreateSprite("", pGib->GetAbsOrigin(), true);
	ASSERT_NE(pSprite, nullptr);
	// Starts at full brightness, so the zero checked below can only come from the landing.
	pSprite->SetBrightness(255);
	pGib->SetSprite(pSprite);
	pGib->m_lifeTime = 2.0f;
	pGib->SetAbsVelocity(Vector(0, 0, 0));
	pGib->WaitTillLand();
	EXPECT_EQ(pSprite->m_nBrightness, 0) << "dimmed to nothing";
	EXPECT_FLOAT_EQ(pSprite->m_flBrightnessTime, 2.0f) << "over the life time";
	// The sprite keeps its own think and ends by its die time. The plain entity in the test before
	// got SUB_Remove instead.
	EXPECT_EQ(pSprite->m_pfnThink, static_cast<BASEPTR>(&CSprite::AnimateUntilDead)) << "still animating";
	EXPECT_FLOAT_EQ(pSprite->m_flDieTime, CurrentTime() + 2.0f);
}

TEST_F(GibTest, APieceIsUsableNeverSavedAndRemembersWhoLastHeldIt)
{
	CGib *pGib = NewGib("models/gibs/hgibs.mdl");
	const int caps = pGib->ObjectCaps();
	EXPECT_TRUE(caps & FCAP_USE_ON_PRESS);
	EXPECT_TRUE(caps & FCAP_NOT_SAVED);
	EXPECT_FALSE(caps & FCAP_CROSSES_LEVELS);
	EXPECT_EQ(pGib->m_material, BREAKMAT_NO_MATERIAL);
	EXPECT_EQ(pGib->m_cBloodDecals, CGib::BLOOD_DECALS);
	EXPECT_EQ(pGib->HasPhysicsAttacker(5.0f), nullptr);
	pGib->OnPickedUp(nullptr, 0);
	EXPECT_EQ(pGib->HasPhysicsAttacker(5.0f), nullptr) << "no player held it";
	// The time is recorded even though no player was given, so a recent time alone does not mean
	// there is an attacker.
	EXPECT_FLOAT_EQ(pGib->m_flLastPhysicsInfluenceTime, CurrentTime());
}

TEST_F(GibTest, SpecificPiecesTakeTheirBodyInTurnTheLifeTimeAndTheVictimAsOwner)
{
	CGibVictim *pVictim = Victim(0);
	CGib::SpawnSpecificGibs(pVictim, 3, 50.0f, 60.0f, "models/gibs/agibs.mdl", 7.0f);
	std::vector<int> bodies;
	for (CGib *pGib : Gibs())
	{
		bodies.push_back(pGib->m_nBody);
		EXPECT_FLOAT_EQ(pGib->m_lifeTime, 7.0f);
		EXPECT_EQ(pGib->GetOwnerEntity(), pVictim);
	}
	// The order in which the entity list returns the pieces is not part of the test, only that
	// bodies 0, 1 and 2 each appear once.
	std::sort(bodies.begin(), bodies.end());
	EXPECT_EQ(bodies, (std::vector<int>{0, 1, 2}));
}

TEST_F(GibTest, ARagdollGibThatCannotBecomeAClientRagdollStaysSolidUnlessItFades)
{
	struct Case
	{
		float fadeTime;
		bool fades;
	};
	constexpr Case cases[] = {{0.0f, false}, {3.0f, true}};
	for (const Case &c : cases)
	{
		const int developer = GetDeveloperLevel();
		// Raised so that the message checked below is printed. The old level is put back right
		// after the call, before an assertion can leave the test.
		SetDeveloperLevel(1);
		testsupport::CSpewCapture spew;
		CBaseAnimating *pGib = CreateRagGib("models/gibs/hgibs.mdl", Vector(0, 0, -900), QAngle(0, 90, 0),
											Vector(0, 0, 100), c.fadeTime);
		SetDeveloperLevel(developer);
		ASSERT_NE(pGib, nullptr);
		EXPECT_STREQ(pGib->GetClassname(), "raggib");
		EXPECT_NE(spew.Text().find("cannot become a client ragdoll"), std::string::npos);
		EXPECT_TRUE(pGib->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_STANDABLE));
		ExpectVectorNear(pGib->GetAbsOrigin(), Vector(0, 0, -900));
		// Without a fade time the piece stays solid and has no think, so it remains until
		// something else removes it. With one it stops being solid at once, although the fade
		// starts only after that time.
		EXPECT_EQ(pGib->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID), c.fades) << c.fadeTime;
		if (c.fades)
		{
			EXPECT_EQ(pGib->m_pfnThink, static_cast<BASEPTR>(&CBaseEntity::SUB_FadeOut));
			EXPECT_NEAR(pGib->GetNextThink(), CurrentTime() + c.fadeTime, TICK);
		}
		else
		{
			EXPECT_EQ(pGib->m_pfnThink, nullptr);
		}
		UTIL_Remove(pGib);
		gEntList.CleanupDeleteList();
	}
}

TEST(BreakableDebrisSound, EachMaterialHasItsDebrisSoundAndTheSilentOnesNone)
{
	struct Case
	{
		int material;
		const char *pszSound;
	};
	// Several materials share a sound: rock uses the concrete one, and unbreakable glass and the
	// second flesh use those of plain glass and flesh. The bare numbers -1 and 11 must give null,
	// as no material does.
	constexpr Case cases[] = {
		{BREAKMAT_GLASS, "Breakable.MatGlass"},		   {BREAKMAT_WOOD, "Breakable.MatWood"},
		{BREAKMAT_METAL, "Breakable.MatMetal"},		   {BREAKMAT_FLESH, "Breakable.MatFlesh"},
		{BREAKMAT_CONCRETE, "Breakable.MatConcrete"}, {BREAKMAT_CEILING_TILE, nullptr},
		{BREAKMAT_COMPUTER, "Breakable.Computer"},	   {BREAKMAT_UNBREAKABLE_GLASS, "Breakable.MatGlass"},
		{BREAKMAT_ROCK, "Breakable.MatConcrete"},	   {BREAKMAT_FLESH_ALT, "Breakable.MatFlesh"},
		{BREAKMAT_NO_MATERIAL, nullptr},					   {-1, nullptr},
		{11, nullptr},
	};
	for (const Case &c : cases)
	{
		const char *pszSound = BreakableDebrisSoundName(c.material);
		if (c.pszSound)
			EXPECT_STREQ(pszSound, c.pszSound) << c.material;
		else
			EXPECT_EQ(pszSound, nullptr) << c.material;
	}
	// Nothing to play and no sound script: a silent call.
	PlayBreakableDebrisSound(0, BREAKMAT_NO_MATERIAL, 1.0f);
	// Wood does have a sound name, but no sound system was started and no entity was made for this
	// index. There is nothing to compare, so the check is that the call returns.
	PlayBreakableDebrisSound(12345, BREAKMAT_WOOD, 1.0f);
}
