// What a client bullet shows where it lands: the impact on a wall, the splash
// and the ragdoll push of a shot into water, the blood splash (sparks for a
// machine) and the blood decals behind a character that bleeds, tracers every
// n-th bullet, and entity decals.
#include "../clienteffects/bloodstage.h"
#include "baseentityfixture.h"
#include "fakeworldtrace.h"
#include "support/recordingdebugoverlay.h"

#include "cl_dll/animation/c_basecombatcharacter.h"
#include "cl_dll/clienteffects/fx/fxcalls.h"
#include "cl_dll/clienteffects/tempents/tempentarrivals.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/gamerules/c_multiplayrules.h"
#include "cl_dll/clientframework/gamerules/c_singleplayrules.h"
#include "cl_dll/clientframework/util/effectutil.h"
#include "game_shared/ammodef.h"
#include "game_shared/bloodcolors.h"
#include "game_shared/bullets/bulletsdesc.h"
#include "game_shared/effectdispatch.h"
#include "game_shared/takedamageinfo.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"
#include "support/decalscript.h"
#include "support/fakeengineclient.h"
#include "support/testsupport.h"
#include "support/visualizetracesconsole.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace baseentitytest;

// A target that counts the attacks it takes and bleeds in the colour it is given.
class C_Target : public C_BaseEntity
{
public:
	int BloodColor() override { return m_nBloodColor; }
	// Counts first and then hands on to the base, so blood and decals still come from the real
	// code and a test can check both the count and the effects.
	void TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace) override
	{
		++m_nAttacks;
		C_BaseEntity::TraceAttack(info, direction, pTrace);
	}
	const char *GetTracerType() override { return m_pszTracer; }
	bool IsPlayer() const override { return m_bPlayer; }

	// Makes the target pass for a player, which changes how its bullets are traced and shown when
	// traces are visualized.
	bool m_bPlayer = false;
	int m_nBloodColor = DONT_BLEED;
	int m_nAttacks = 0;
	// Null leaves the choice of tracer to the caller, which then uses the plain "Tracer" effect.
	const char *m_pszTracer = nullptr;
};

class BulletEffectsTest : public BaseEntityTest
{
protected:
	// The base goes first because Networked needs the frame state and services it sets. The
	// records are cleared before the shooter is made, so effects left by an earlier test cannot be
	// counted. The shooter takes index 1, which the tracer checks expect as the effect's entity.
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		g_pEngineTrace = &m_World;
		CUserCmd command;
		command.m_iRandomSeed = 99;
		C_BaseEntity::SetPredictionRandomSeed(&command);
		ClearRecords();
		m_pShooter = Networked<C_Target>(1);
	}
	// The trace service points at the member m_World, so it is forgotten before the fixture is
	// destroyed. The decal system shuts down while the engine client is still set, and the base
	// releases the entities last.
	void TearDown() override
	{
		ClearRecords();
		DecalSystem().Shutdown();
		C_BaseEntity::SetPredictionRandomSeed(nullptr);
		g_pEngineTrace = nullptr;
		g_pEngineClient = m_pSavedEngine;
		BaseEntityTest::TearDown();
	}
	static void ClearRecords()
	{
		// Effects reach the tests through three separate records: dispatched effects, temporary
		// entity arrivals and direct effect calls. All three need clearing, or a later row would
		// count what an earlier one left.
		ClearDispatchedEffects();
		ClearTempEntArrivals();
		ClearFxCalls();
	}
	// The game's blood decals, and a local player for them to be placed for.
	void UseBloodDecals()
	{
		// The engine must name the local player before LocalPlayerBack makes that entity, and the
		// decal script must be loaded before LevelInitPreEntity, after which names resolve to
		// indices.
		m_Engine.m_nLocalPlayer = kLocalPlayer;
		g_pEngineClient = &m_Engine;
		m_FileSystem.emplace(std::initializer_list<const char *>{"GAME"});
		testsupport::LoadDecalScript(*m_FileSystem, "\"Blood\" { \"decals/blood1\" \"1\" }\n"
												   "\"YellowBlood\" { \"decals/yblood1\" \"1\" }\n");
		DecalSystem().LevelInitPreEntity();
		LocalPlayerBack();
	}
	// The local player again, after the entities were released.
	void LocalPlayerBack() { Networked<C_BasePlayer>(kLocalPlayer)->PostDataUpdate(DATA_UPDATE_CREATED); }
	// A single shot with a range of 1000 units, so a wall at x = 100 is met at fraction 0.1. The
	// tracer frequency of 0 keeps tracers out of the effect list unless a test asks for them, and
	// a damage of 0 leaves the amount to the ammunition.
	static bulletsdesc_t Shot(const Vector &source, const Vector &direction, int damage)
	{
		bulletsdesc_t info;
		info.source = source;
		info.direction = direction;
		info.distance = 1000.0f;
		info.ammoType = GetGameAmmoDef()->Index("Pistol");
		info.tracerFreq = 0;
		info.damage = damage;
		return info;
	}
	// The names come in the order of dispatch, so comparing the whole list checks the order of the
	// effects as well as their number.
	static std::vector<std::string> EffectNames()
	{
		std::vector<std::string> names;
		for (const dispatchedeffect_t &effect : DispatchedEffects())
			names.push_back(effect.m_strName);
		return names;
	}

	static constexpr int kLocalPlayer = 2;
	CFakeWorldTrace m_World;
	C_Target *m_pShooter = nullptr;
	bloodtest::CBloodConsole m_Console;
	// Made by the tests that read decals.
	std::optional<testsupport::CTempGameFileSystem> m_FileSystem;
	testsupport::CFakeEngineClient m_Engine;
	// Read when the fixture is constructed, before SetUp or a test can replace the engine client,
	// and put back in TearDown.
	IQEngineClient *m_pSavedEngine = g_pEngineClient;
};

// The bullet ends at 0 + 1000 * 0.1 = 100 on the x axis. The target keeps its default DONT_BLEED,
// so the attack is counted but draws no decal.
TEST_F(BulletEffectsTest, AShotOnAWallShowsOneImpact)
{
	C_Target *pWall = Networked<C_Target>(5);
	m_World.AddWall(100.0f, pWall);
	m_pShooter->FireBullets(Shot(Vector(0, 0, 0), Vector(1, 0, 0), 10));

	ASSERT_EQ(EffectNames(), std::vector<std::string>{"Impact"});
	const CEffectData &impact = DispatchedEffects()[0].m_data;
	EXPECT_EQ(impact.m_vOrigin, Vector(100, 0, 0));
	EXPECT_EQ(impact.m_vStart, Vector(0, 0, 0));
	EXPECT_EQ(impact.m_nSurfaceProp, CFakeWorldTrace::kSurfaceProp);
	EXPECT_EQ(impact.m_nHitBox, CFakeWorldTrace::kHitbox);
	EXPECT_EQ(impact.m_nEntIndex, 5);
	EXPECT_EQ(impact.m_nDamageType, DMG_BULLET) << "the impact carries the ammunition's own damage type";
	EXPECT_EQ(pWall->m_nAttacks, 1);
	EXPECT_TRUE(TempEntArrivalsOf("Decal").empty()) << "a wall does not bleed";
}

// The shot starts at z = 100 and drops one unit for each unit along x, so it meets the surface (z
// = 0) at x = 100 and the floor (z = -50) at x = 150. The splash and tracer belong to the first
// point, the ragdoll push and the attack to the second.
TEST_F(BulletEffectsTest, AShotIntoWaterSplashesAtTheSurface)
{
	struct Case
	{
		int m_nFlags;
		int m_nLiquid;
		// The expected effects in order of dispatch. Each row lists at least two, which the look
		// at the second entry below relies on.
		std::vector<std::string> m_Effects;
		int m_nAttacks;
	};
	const Case cases[] = {
		{0, CONTENTS_WATER, {"gunshotsplash", "RagdollImpact", "Tracer"}, 1},
		{0, CONTENTS_SLIME, {"gunshotsplash", "RagdollImpact", "Tracer"}, 1},
		{BULLETFLAG_DONT_HIT_UNDERWATER, CONTENTS_WATER, {"gunshotsplash", "Tracer"}, 0},
		{BULLETFLAG_ALLOW_WATER_SURFACE_IMPACTS, CONTENTS_WATER, {"gunshotsplash", "Impact", "Tracer"}, 1},
		{BULLETFLAG_DONT_HIT_UNDERWATER | BULLETFLAG_ALLOW_WATER_SURFACE_IMPACTS, CONTENTS_WATER,
		 {"gunshotsplash", "Tracer"}, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "flags " << c.m_nFlags << " liquid " << c.m_nLiquid);
		ClearRecords();
		C_Target *pFloor = Networked<C_Target>(6);
		// m_World outlives the rows, so this call also replaces the floor owner that was released
		// at the end of the row before.
		m_World.SetFloor(-50.0f, pFloor, 0.0f, c.m_nLiquid);
		bulletsdesc_t info = Shot(Vector(0, 0, 100), Vector(1, 0, -1), 10);
		info.flags = c.m_nFlags;
		info.tracerFreq = 1;
		m_pShooter->FireBullets(info);

		EXPECT_EQ(EffectNames(), c.m_Effects);
		EXPECT_EQ(pFloor->m_nAttacks, c.m_nAttacks) << "flag 0x2 stops the bullet at the surface";
		ASSERT_FALSE(DispatchedEffects().empty());
		const CEffectData &splash = DispatchedEffects()[0].m_data;
		EXPECT_EQ(splash.m_vOrigin, Vector(100, 0, 0));
		EXPECT_EQ(splash.m_vNormal, Vector(0, 0, 1));
		EXPECT_GE(splash.m_flScale, 4.0f);
		EXPECT_LE(splash.m_flScale, 8.0f);
		// Slime sets the splash's flag to 1; water leaves it 0.
		EXPECT_EQ(splash.m_fFlags, c.m_nLiquid == CONTENTS_SLIME ? 1 : 0);
		if (c.m_Effects[1] == "RagdollImpact")
		{
			// The push runs from the shot's own start to the floor, not from the water's surface,
			// and its damage type adds DMG_BULLET_LIGHT to the pistol's DMG_BULLET.
			const CEffectData &push = DispatchedEffects()[1].m_data;
			EXPECT_EQ(push.m_vStart, Vector(0, 0, 100));
			EXPECT_EQ(push.m_vOrigin, Vector(150, 0, -50));
			EXPECT_EQ(push.m_nDamageType, DMG_BULLET | DMG_BULLET_LIGHT);
		}
		EXPECT_EQ(DispatchedEffects().back().m_data.m_vOrigin, Vector(100, 0, 0)) << "the tracer ends on the water";
		// Release takes the shooter along with the floor, so the shooter has to be made again
		// before the next row fires.
		ClientEntityList().Release();
		m_pShooter = Networked<C_Target>(1);
	}
}

// The bullet stops at the character at x = 100, and blood traces go on to the wall at x = 200. The
// damage sets the number of decals: 5 gives one, 20 two and 30 four. "Mana" ammunition still gives
// the blood splash but no decals, and a target with m_takedamage at 0 shows neither.
TEST_F(BulletEffectsTest, ACharacterThatBleedsSpawnsBloodAndDecalsBehind)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nBloodColor;
		int m_nTakeDamage;
		int m_nDamage;
		const char *m_pszAmmo;
		size_t m_nBlood;
		size_t m_nDecals;
		bool m_bSparks;
	};
	const Case cases[] = {
		{"light hit", BLOOD_COLOR_RED, 2, 5, "Pistol", 1, 1, false},
		{"medium hit", BLOOD_COLOR_YELLOW, 2, 20, "Pistol", 1, 2, false},
		{"heavy hit", BLOOD_COLOR_RED, 2, 30, "Pistol", 1, 4, false},
		{"a kind of damage that draws no blood", BLOOD_COLOR_RED, 2, 30, "Mana", 1, 0, false},
		{"a machine", BLOOD_COLOR_MECH, 2, 30, "Pistol", 0, 0, true},
		{"does not bleed", DONT_BLEED, 2, 30, "Pistol", 0, 0, false},
		{"takes no damage", BLOOD_COLOR_RED, 0, 30, "Pistol", 0, 0, false},
	};
	UseBloodDecals();
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		ClearRecords();
		C_Target *pCharacter = Networked<C_Target>(7);
		pCharacter->m_nBloodColor = c.m_nBloodColor;
		pCharacter->m_takedamage = static_cast<uint8_t>(c.m_nTakeDamage);
		C_Target *pBackWall = Networked<C_Target>(8);
		// Walls can only be added to a fake world, so each row builds its own; in a shared one the
		// released owners of earlier rows would still be hit. It lives for one row only, which is
		// why the trace service goes back to m_World right after the shot.
		CFakeWorldTrace world;
		world.AddWall(100.0f, pCharacter);
		world.AddWall(200.0f, pBackWall);
		g_pEngineTrace = &world;
		bulletsdesc_t info = Shot(Vector(0, 0, 0), Vector(1, 0, 0), c.m_nDamage);
		info.ammoType = GetGameAmmoDef()->Index(c.m_pszAmmo);
		m_pShooter->FireBullets(info);
		g_pEngineTrace = &m_World;

		const std::vector<CEffectData> blood = bloodtest::DispatchedBloodImpacts();
		ASSERT_EQ(blood.size(), c.m_nBlood);
		if (c.m_nBlood)
		{
			EXPECT_EQ(blood[0].m_vOrigin, Vector(96, 0, 0)) << "4 units back from the hit";
			EXPECT_EQ(blood[0].m_vNormal, Vector(1, 0, 0));
			EXPECT_EQ(blood[0].m_nColor, c.m_nBloodColor);
			EXPECT_EQ(blood[0].m_flScale, static_cast<float>(c.m_nDamage));
		}
		// Sparks are a direct effect call and not a dispatched effect, so they are looked for in
		// the other record and do not appear in the name list below.
		const bool bSparks = !FxCalls().empty() && FxCalls()[0].m_Recipe == "FX_ElectricSpark";
		EXPECT_EQ(bSparks, c.m_bSparks);
		const std::vector<tempentarrival_t> decals = TempEntArrivalsOf("Decal");
		ASSERT_EQ(decals.size(), c.m_nDecals);
		const char *pszDecal = c.m_nBloodColor == BLOOD_COLOR_RED ? "Blood" : "YellowBlood";
		for (const tempentarrival_t &decal : decals)
		{
			EXPECT_EQ(decal.NumberOf("m_nEntity"), 8) << "the decal lands on what is behind, not on the character";
			// Only x is compared, because the blood traces may scatter sideways while the wall's
			// plane fixes x at 200.
			EXPECT_FLOAT_EQ(decal.VectorOf("m_vecOrigin").x, 200.0f);
			EXPECT_EQ(decal.NumberOf("m_nIndex"), DecalSystem().GetDecalIndexForName(pszDecal));
		}
		// The bullet's impact is expected in each row, even where nothing bleeds, and the blood
		// splash comes before it.
		std::vector<std::string> effects{"Impact"};
		if (c.m_nBlood)
			effects.insert(effects.begin(), "bloodimpact");
		EXPECT_EQ(EffectNames(), effects);
		ClientEntityList().Release();
		// The release removed the local player too, and the decals are placed for that player, so
		// it is made again before the next row.
		LocalPlayerBack();
		m_pShooter = Networked<C_Target>(1);
	}
}

// TraceBleed is called directly with a hand-made hit at x = 100, so the wall at x = 340 lies 240
// units behind it. The same damage of 30 falls short with a plain bullet and reaches the wall once
// the extra damage bit is set.
TEST_F(BulletEffectsTest, LongBleedingDamageReachesFarther)
{
	UseBloodDecals();
	C_Target *pCharacter = Networked<C_Target>(7);
	pCharacter->m_nBloodColor = BLOOD_COLOR_RED;
	m_World.AddWall(100.0f, pCharacter);
	m_World.AddWall(340.0f, Networked<C_Target>(8));
	traceresult_t hit;
	hit.m_vecStartPos = Vector(0, 0, 0);
	hit.m_vecEndPos = Vector(100, 0, 0);
	hit.m_flFraction = 0.1f;
	pCharacter->TraceBleed(30.0f, Vector(1, 0, 0), &hit, DMG_BULLET);
	EXPECT_TRUE(TempEntArrivalsOf("Decal").empty()) << "172 units do not reach the wall 240 units behind";
	pCharacter->TraceBleed(30.0f, Vector(1, 0, 0), &hit, DMG_BULLET | 0x2000000);
	EXPECT_EQ(TempEntArrivalsOf("Decal").size(), 4u);
	pCharacter->TraceBleed(0.0f, Vector(1, 0, 0), &hit, DMG_BULLET | 0x2000000);
	// The records are not cleared between the calls, so a count still at 4 means that the last
	// call added nothing.
	EXPECT_EQ(TempEntArrivalsOf("Decal").size(), 4u) << "no amount, no blood";
}

// Six bullets at a frequency of n give 6 / n tracers, so 2 gives three and 6 gives one, while 0
// turns tracers off. No wall or floor is set up, so each bullet flies its full range.
TEST_F(BulletEffectsTest, ATracerEveryNthBullet)
{
	struct Case
	{
		int m_nFrequency;
		size_t m_nTracers;
	};
	const Case cases[] = {{0, 0}, {1, 6}, {2, 3}, {3, 2}, {6, 1}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nFrequency);
		ClearRecords();
		bulletsdesc_t info = Shot(Vector(0, 0, 0), Vector(1, 0, 0), 10);
		info.shots = 6;
		info.spread = Vector(0.05f, 0.05f, 0.0f);
		info.tracerFreq = c.m_nFrequency;
		m_pShooter->FireBullets(info);

		ASSERT_EQ(DispatchedEffects().size(), c.m_nTracers) << "the shots hit nothing, so only tracers show";
		for (const dispatchedeffect_t &tracer : DispatchedEffects())
		{
			EXPECT_EQ(tracer.m_strName, "Tracer");
			EXPECT_EQ(tracer.m_data.m_vStart, Vector(0, 0, 0)) << "a shooter that is no player starts at the shot";
			// The spread moves a bullet off the x axis, so only the distance along x is checked,
			// with a small tolerance.
			EXPECT_NEAR(tracer.m_data.m_vOrigin.x, 1000.0f, 1e-3f);
			EXPECT_EQ(tracer.m_data.m_nEntIndex, 1);
			EXPECT_EQ(tracer.m_data.m_fFlags, TRACER_FLAG_WHIZ) << "the pistol's tracers whizz";
			EXPECT_EQ(tracer.m_data.m_flScale, 0.0f);
		}
	}
}

// The type decides whether a tracer is sent and whether it whizzes, and the shooter's own tracer
// name only replaces the effect's name. Type 2 sends nothing, just like TRACER_NONE.
TEST_F(BulletEffectsTest, TracerTypesChooseTheTracer)
{
	struct Case
	{
		int m_nType;
		const char *m_pszCustom;
		const char *m_pszName;
		int m_nFlags;
	};
	const Case cases[] = {
		{TRACER_NONE, nullptr, nullptr, 0},
		{TRACER_LINE, nullptr, "Tracer", 0},
		{TRACER_LINE_AND_WHIZ, nullptr, "Tracer", TRACER_FLAG_WHIZ},
		{TRACER_LINE, "GaussTracer", "GaussTracer", 0},
		{2, nullptr, nullptr, 0},
	};
	traceresult_t trace;
	trace.m_vecEndPos = Vector(50, 5, 0);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nType);
		ClearRecords();
		m_pShooter->m_pszTracer = c.m_pszCustom;
		m_pShooter->MakeTracer(Vector(1, 2, 3), trace, c.m_nType);
		if (!c.m_pszName)
		{
			EXPECT_TRUE(DispatchedEffects().empty());
			continue;
		}
		ASSERT_EQ(DispatchedEffects().size(), 1u);
		EXPECT_EQ(DispatchedEffects()[0].m_strName, c.m_pszName);
		EXPECT_EQ(DispatchedEffects()[0].m_data.m_vStart, Vector(1, 2, 3));
		EXPECT_EQ(DispatchedEffects()[0].m_data.m_vOrigin, Vector(50, 5, 0));
		EXPECT_EQ(DispatchedEffects()[0].m_data.m_fFlags, c.m_nFlags) << "no attachment outside multiplayer";
	}
}

// The wall is hit at hitbox 4, and the decal must carry that hitbox, both ends of the trace, the
// wall's index and the decal's index.
TEST_F(BulletEffectsTest, DecalTraceSendsAnEntityDecalOfAKnownName)
{
	C_Target *pWall = Networked<C_Target>(5);
	testsupport::CTempGameFileSystem fileSystem{"GAME"};
	testsupport::CFakeEngineClient engine;
	IQEngineClient *pPreviousEngine = g_pEngineClient;
	g_pEngineClient = &engine;
	testsupport::LoadDecalScript(fileSystem, "\"Blood\" { \"decals/blood1\" \"1\" }\n"
											 "\"Impact.Concrete\" { \"decals/concrete1\" \"1\" }\n");
	DecalSystem().LevelInitPreEntity();
	// The decal plays for the local player.
	engine.m_nLocalPlayer = 2;
	Networked<C_BasePlayer>(2)->PostDataUpdate(DATA_UPDATE_CREATED);
	const int index = DecalSystem().GetDecalIndexForName("Impact.Concrete");
	// Indices follow the order of the script and start at 1, so "Blood" is 1 and "Impact.Concrete"
	// is 2.
	ASSERT_EQ(index, 2);
	traceresult_t trace;
	trace.m_vecStartPos = Vector(0, 0, 0);
	trace.m_vecEndPos = Vector(100, 0, 0);
	trace.m_flFraction = 0.1f;
	trace.m_nHitbox = 4;
	trace.m_pEntity = reinterpret_cast<decltype(trace.m_pEntity)>(pWall);

	pWall->DecalTrace(&trace, "Unknown.Decal");
	pWall->DecalTrace(&trace, nullptr);
	EXPECT_TRUE(TempEntArrivalsOf("Decal").empty()) << "a name without a decal places nothing";
	pWall->DecalTrace(&trace, "Impact.Concrete");
	const std::vector<tempentarrival_t> decals = TempEntArrivalsOf("Decal");
	// The fake engine is a local of this test and is gone once the body returns, while TearDown
	// shuts the decal system down before it resets the pointer.
	g_pEngineClient = pPreviousEngine;
	ASSERT_EQ(decals.size(), 1u);
	const tempentarrival_t &decal = decals[0];
	EXPECT_TRUE(decal.m_bLocal);
	EXPECT_EQ(decal.VectorOf("m_vecOrigin"), Vector(100, 0, 0));
	EXPECT_EQ(decal.VectorOf("m_vecStart"), Vector(0, 0, 0));
	EXPECT_EQ(decal.NumberOf("m_nEntity"), 5);
	EXPECT_EQ(decal.NumberOf("m_nHitbox"), 4);
	EXPECT_EQ(decal.NumberOf("m_nIndex"), index);
}
// The variable the engine holds for the server's trace helpers; the client
// library only looks it up.
ConVar g_VisualizeTraces("r_visualizetraces", "0", FCVAR_CHEAT);

// The same four bullets are fired with the variable at 0 and then at 1. Counting from 0, bullets 1
// and 3 are the odd ones, so the colours alternate starting with red. The shooter has to pass for
// a player, or the boxes would not be expected.
TEST_F(BulletEffectsTest, VisualizedTracesShowLinesRedAndBoxesYellow)
{
	CRecordingDebugOverlay overlay;
	CVisualizeTracesConsole console(g_VisualizeTraces);
	IQDebugOverlay *pOldOverlay = g_pDebugOverlay;
	IQEngineCvar *pOldCvar = g_pCVar;
	g_pDebugOverlay = &overlay;
	g_pCVar = &console;
	m_pShooter->m_bPlayer = true;
	bulletsdesc_t info = Shot(Vector(0, 0, 0), Vector(1, 0, 0), 10);
	info.shots = 4;
	m_pShooter->FireBullets(info);
	EXPECT_TRUE(overlay.m_LineColours.empty()) << "nothing drawn while the variable is 0";

	g_VisualizeTraces.SetValue(1);
	m_pShooter->FireBullets(info);
	const std::array<int, 3> red{255, 0, 0};
	const std::array<int, 3> yellow{255, 255, 0};
	EXPECT_EQ(overlay.m_LineColours, (std::vector<std::array<int, 3>>{red, yellow, red, yellow}))
		<< "a player's odd bullets are boxes";
	// The variable outlives the test, and the overlay and console are locals, so all three are put
	// back before the body ends.
	g_VisualizeTraces.SetValue(0);
	g_pDebugOverlay = pOldOverlay;
	g_pCVar = pOldCvar;
}
// The rules object is never used by name; its being alive is what puts the game in multiplayer.
// The same shot without it starts its tracer at (0, 0, 0) with only the whiz flag.
TEST_F(BulletEffectsTest, InMultiplayerTracersLeaveFromTheWeaponsAttachment)
{
	C_MultiplayRules rules;
	bulletsdesc_t info = Shot(Vector(0, 0, 0), Vector(1, 0, 0), 10);
	info.tracerFreq = 1;
	m_pShooter->FireBullets(info);
	ASSERT_EQ(DispatchedEffects().size(), 1u);
	const CEffectData &tracer = DispatchedEffects()[0].m_data;
	EXPECT_EQ(tracer.m_vStart, Vector(1, 999, 999));
	EXPECT_EQ(tracer.m_fFlags, TRACER_FLAG_WHIZ | TRACER_FLAG_USEATTACHMENT);
	EXPECT_EQ(tracer.m_nAttachmentIndex, 0);
}

// A weapon whose only attachment, the muzzle, sits at a fixed point.
class C_Pistol : public C_BaseEntity
{
public:
	// Answers for attachment 1 alone, so a request for another number would fall back to the
	// shot's start and fail the test.
	bool GetAttachment(int number, Vector &origin, QAngle &angles) override
	{
		if (number != 1)
			return false;
		origin = Vector(5, 6, 7);
		angles = QAngle(0, 90, 0);
		return true;
	}
};

// Overrides nothing, so the test runs the character class's own choice of tracer start.
class C_Soldier : public C_BaseCombatCharacter
{
};

// A weapon that has no muzzle, for the case where a weapon is held but its attachment lookup
// fails.
class C_Knife : public C_Pistol
{
public:
	bool GetAttachment(int, Vector &, QAngle &) override { return false; }
};

// The start comes from the active weapon's attachment when there is one. The knife, whose lookup
// fails, and the empty hand both fall back to the shot's start.
TEST_F(BulletEffectsTest, ACharactersTracerLeavesFromItsWeaponsMuzzle)
{
	C_SingleplayRules rules;
	struct Case
	{
		C_BaseEntity *m_pWeapon;
		Vector m_vecStart;
	};
	C_Pistol *pPistol = Networked<C_Pistol>(8);
	C_Knife *pKnife = Networked<C_Knife>(9);
	C_Soldier *pSoldier = Networked<C_Soldier>(10);
	const Vector shotStart(1, 2, 3);
	for (const Case &c : {Case{pPistol, Vector(5, 6, 7)}, Case{pKnife, shotStart}, Case{nullptr, shotStart}})
	{
		pSoldier->SetActiveWeapon(c.m_pWeapon);
		Vector start;
		pSoldier->ComputeTracerStartPosition(shotStart, &start);
		EXPECT_EQ(start, c.m_vecStart) << (c.m_pWeapon ? c.m_pWeapon->entindex() : 0);
	}
	Vector start;
	m_pShooter->ComputeTracerStartPosition(shotStart, &start);
	EXPECT_EQ(start, shotStart) << "an entity that is no character keeps the shot's start";
}

// The shot's damage is 0, so the amount comes from the ammunition: 7 for a player and 3 for an
// NPC. The two differ so that the blood's scale, which equals the damage, tells which was used.
TEST_F(BulletEffectsTest, ABulletWithoutItsOwnDamageTakesTheRules)
{
	C_SingleplayRules rules;
	CAmmoDef *pAmmoDef = GetGameAmmoDef();
	// The ammunition table is shared by the whole program, so the type is added only if an earlier
	// run of this test has not done so.
	if (pAmmoDef->Index("BulletEffectsTest") < 0)
		pAmmoDef->AddAmmoType("BulletEffectsTest", DMG_BULLET, TRACER_NONE, 7, 3, 10, 0.0f, 0);
	C_Target *pCharacter = Networked<C_Target>(7);
	pCharacter->m_nBloodColor = BLOOD_COLOR_RED;
	pCharacter->m_takedamage = 2;
	m_World.AddWall(100.0f, pCharacter);
	bulletsdesc_t info = Shot(Vector(0, 0, 0), Vector(1, 0, 0), 0);
	info.ammoType = pAmmoDef->Index("BulletEffectsTest");
	m_pShooter->FireBullets(info);
	const std::vector<CEffectData> blood = bloodtest::DispatchedBloodImpacts();
	ASSERT_EQ(blood.size(), 1u);
	EXPECT_EQ(blood[0].m_flScale, 3.0f) << "a shooter that is no player does the NPC damage";
}
} // namespace
