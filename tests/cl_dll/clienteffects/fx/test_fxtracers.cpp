// Bullet tracers and their sounds: a tracer under 256 units draws nothing but
// still whizzes, a longer one travels at its speed; the near miss of each kind
// plays within its radius (the default one listening up to 24 units lower,
// toward the bullet) and at most once a delay; "Tracer" streaks the local
// player's own shots and sends the others' at 5000 units a second unless the
// record gives a speed; "TracerSound" plays the kind its flags carry; a tracer
// from a missing attachment keeps its start and says so; a weapon the local
// player carries fires from the player's view model.
#include "tracersfixture.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/animation/c_baseviewmodel.h"
#include "cl_dll/clienteffects/fx/fxquad.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"
#include "ostrum0/dbg.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tracertest
{
namespace
{
// The delays of the kinds at the half-way fraction.
constexpr float kShortDelay = 0.1f;
// Much longer than the other kinds' delay: an underwater near miss at 10 s holds the timer until
// 10.45 s, the others until 10.1 s.
constexpr float kUnderwaterDelay = 0.45f;
} // namespace

TEST_F(TracerTest, ATracerUnder256UnitsDrawsNothingButStillWhizzesAndALongerOneTravelsAtItsSpeed)
{
	struct Case
	{
		float m_flLength;
		bool m_bDrawn;
	};
	// The two sides of the limit: at exactly 256 units the plain tracer is drawn, while the heavy
	// guns' tracers further down are not.
	const Case cases[] = {{255.0f, false}, {256.0f, true}, {1000.0f, true}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flLength);
		g_pEffectsList->ClearEffects();
		m_EngineSound.m_Sounds.clear();
		// Sets the timer back to 0. The clock stands still over the cases, so without this the
		// first whiz would silence the next ones.
		BulletWhizTimer().LevelInitPreEntity();
		// Even the shortest path, from x = -100 to 155, runs past the eye at the origin, so the
		// whiz is due in each case whether or not a line is drawn.
		const Vector start(-100, 10, 0);
		FX_Tracer(start, start + Vector(c.m_flLength, 0, 0), 4000, true);
		ASSERT_EQ(List().Count(), c.m_bDrawn ? 1 : 0);
		if (c.m_bDrawn)
		{
			auto *pLine = dynamic_cast<CFXDiscreetLine *>(List().EffectAt(0));
			ASSERT_NE(pLine, nullptr);
			EXPECT_STREQ(pLine->GetName(), "Line");
			// Length RandomFloat(64, 128) at the half-way fraction.
			EXPECT_FLOAT_EQ(pLine->RemainingLife(), (c.m_flLength + 96.0f) / 4000.0f);
			// Still 1 in the second drawn case, which shows that clearing the list gave back the
			// reference of the first line.
			EXPECT_EQ(References("effects/spark"), 1);
		}
		ASSERT_EQ(Sounds().size(), 1u) << "the bullet passes 10 units from the eye";
		const StartedSound &sound = Sounds()[0];
		EXPECT_EQ(sound.m_Sample, "Bullets.DefaultNearmiss.wav");
		EXPECT_EQ(sound.m_nEntity, 0);
		EXPECT_EQ(sound.m_nChannel, 6);
		EXPECT_FLOAT_EQ(sound.m_flVolume, 0.5f);
		EXPECT_EQ(sound.m_nPitch, 95);
		EXPECT_EQ(sound.m_nSoundLevel, 70) << "attenuation 1 is level 70";
		EXPECT_TRUE(sound.m_bHasOrigin);
		EXPECT_EQ(sound.m_vecOrigin, start);
		EXPECT_EQ(sound.m_nSpeaker, -1);
	}
	m_EngineSound.m_Sounds.clear();
	// With the timer back at 0 and a path that passes 10 units away, the silence that follows can
	// only come from the whiz not being asked for.
	BulletWhizTimer().LevelInitPreEntity();
	FX_Tracer(Vector(-500, 10, 0), Vector(500, 10, 0), 4000, false);
	EXPECT_TRUE(Sounds().empty()) << "no whiz unless asked";
}

TEST_F(TracerTest, EachNearMissKindPlaysItsSoundWithinItsRadiusAndSetsTheTimerOnlyThen)
{
	struct Case
	{
		const char *m_pszName;
		int m_nType;
		// The bullet runs along x at this y and z (the eye is at the origin).
		float m_flY;
		float m_flZ;
		const char *m_pszSound;
		float m_flDelay;
	};
	// The kinds are single values and are not combined: 3 plays neither kind 1 nor kind 2. For the
	// default kind with the bullet 30 below and 10 aside, the ear drops 24, leaving 6 down and 10
	// across, about 11.7 units and near enough; 30 above, the ear stays and the distance is about
	// 31.6, too far. Underwater the ear does not drop, so 50 below is about 51 units away.
	const Case cases[] = {
		{"default, 10 away", 1, 10.0f, 0.0f, "Bullets.DefaultNearmiss.wav", kShortDelay},
		{"default, 30 away", 1, 30.0f, 0.0f, nullptr, 0.0f},
		{"default, 30 below: the ear drops 24", 1, 10.0f, -30.0f, "Bullets.DefaultNearmiss.wav", kShortDelay},
		{"default, 30 above: the ear stays", 1, 10.0f, 30.0f, nullptr, 0.0f},
		{"gunship, 60 away", 2, 60.0f, 0.0f, "Bullets.GunshipNearmiss.wav", kShortDelay},
		{"gunship, 80 away", 2, 80.0f, 0.0f, nullptr, 0.0f},
		{"strider, 60 away", 4, 60.0f, 0.0f, "Bullets.StriderNearmiss.wav", kShortDelay},
		{"underwater, 40 away", 16, 40.0f, 0.0f, "Underwater.BulletImpact.wav", kUnderwaterDelay},
		{"underwater, 50 below: the ear stays", 16, 10.0f, -50.0f, nullptr, 0.0f},
		{"no such kind", 3, 0.0f, 0.0f, nullptr, 0.0f},
		{"no kind", 0, 0.0f, 0.0f, nullptr, 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_EngineSound.m_Sounds.clear();
		BulletWhizTimer().LevelInitPreEntity();
		// The path runs from x = -500 to 500, so its nearest point to the eye is at x = 0 and the
		// distance is set by y and z alone.
		PlayTracerNearMissSound(Vector(-500, c.m_flY, c.m_flZ), Vector(500, c.m_flY, c.m_flZ), c.m_nType);
		if (!c.m_pszSound)
		{
			EXPECT_TRUE(Sounds().empty());
			// A miss too far away must not use up the delay, or it would silence a close one right
			// after it.
			EXPECT_EQ(BulletWhizTimer().NextWhizTime(), 0.0f) << "the timer is left alone";
			continue;
		}
		ASSERT_EQ(Sounds().size(), 1u);
		EXPECT_EQ(Sounds()[0].m_Sample, c.m_pszSound);
		// The clock of these tests stands at 10 s, so the next whiz is allowed from that time plus
		// the kind's delay.
		EXPECT_FLOAT_EQ(BulletWhizTimer().NextWhizTime(), 10.0f + c.m_flDelay);
	}
}

TEST_F(TracerTest, NearMissesPlayAtMostOnceADelayAcrossAllTracersAndAgainAfterALevelStart)
{
	struct Step
	{
		float m_flTime;
		int m_nTracers;
		size_t m_nSoundsAfter;
	};
	// The sounds add up over the steps. The first tracer at 10.0 plays and holds the timer until
	// 10.1, which silences its two companions and those at 10.05; 10.15 plays and holds until
	// 10.25, so 10.2 is silent; 10.3 plays once more and holds until 10.4.
	const Step steps[] = {{10.0f, 3, 1}, {10.05f, 2, 1}, {10.15f, 1, 2}, {10.2f, 1, 2}, {10.3f, 2, 3}};
	for (const Step &step : steps)
	{
		SCOPED_TRACE(step.m_flTime);
		m_Globals.m_flCurTime = step.m_flTime;
		for (int i = 0; i < step.m_nTracers; ++i)
			FX_Tracer(Vector(-500, 10, 0), Vector(500, 10, 0), 4000, true);
		EXPECT_EQ(Sounds().size(), step.m_nSoundsAfter);
	}
	// The clock jumps back as it does on a new level, but the timer still says 10.4, so the near
	// miss stays silent until the level start resets it.
	m_Globals.m_flCurTime = 1.0f;
	FX_Tracer(Vector(-500, 10, 0), Vector(500, 10, 0), 4000, true);
	EXPECT_EQ(Sounds().size(), 3u) << "the timer of the old level is still ahead";
	BulletWhizTimer().LevelInitPreEntity();
	FX_Tracer(Vector(-500, 10, 0), Vector(500, 10, 0), 4000, true);
	EXPECT_EQ(Sounds().size(), 4u);
}

TEST_F(TracerTest, TheTracerEffectStreaksTheLocalPlayersShotsAndSendsOthersAtTheirSpeed)
{
	CEffectData data;
	data.m_vStart = Vector(0, 0, 0);
	data.m_vOrigin = Vector(1000, 0, 0);
	data.m_nEntIndex = 5;
	data.m_flScale = 0.0f;
	DispatchEffectByName("Tracer", data);
	EXPECT_EQ(List().Count(), 0) << "nothing without a local player";

	// The local player is entity 1, the number the last two cases give as the shooter.
	MakeLocalPlayer();
	struct Case
	{
		const char *m_pszName;
		int m_nEntIndex;
		float m_flScale;
		float m_flEndX;
		const char *m_pszEffect;
		float m_flLife;
	};
	// A scale of 0 stands for the usual 5000, and other speeds are cut to whole numbers: 2000.5
	// becomes 2000, so the line lives 1096 / 2000 = 0.548 s, and 0.5 becomes 0, which would never
	// arrive. 1.0e30 does not fit an int, a conversion C++ leaves undefined, and an endless path
	// has no usable length; neither may draw anything.
	const Case cases[] = {
		{"another's at 5000", 5, 0.0f, 1000.0f, "Line", (1000.0f + 96.0f) / 5000.0f},
		{"another's at its speed", 5, 2000.5f, 1000.0f, "Line", (1000.0f + 96.0f) / 2000.0f},
		{"another's too short", 5, 0.0f, 200.0f, nullptr, 0.0f},
		{"another's too slow to move", 5, 0.5f, 1000.0f, nullptr, 0.0f},
		{"another's at a speed no int holds", 5, 1.0e30f, 1000.0f, nullptr, 0.0f},
		{"another's without end", 5, 0.0f, std::numeric_limits<float>::infinity(), nullptr, 0.0f},
		{"the local player's too short", 1, 0.0f, 200.0f, nullptr, 0.0f},
		// Last: the streak drawn below.
		{"the local player's", 1, 0.0f, 1000.0f, "Tracer", 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		g_pEffectsList->ClearEffects();
		data.m_nEntIndex = c.m_nEntIndex;
		data.m_flScale = c.m_flScale;
		data.m_vOrigin = Vector(c.m_flEndX, 0, 0);
		DispatchEffectByName("Tracer", data);
		if (!c.m_pszEffect)
		{
			EXPECT_EQ(List().Count(), 0);
			continue;
		}
		ASSERT_EQ(List().Count(), 1);
		EXPECT_STREQ(List().EffectAt(0)->GetName(), c.m_pszEffect);
		// The streak of the local player is not a discreet line, so it skips this check and its
		// life in the table is not used.
		if (auto *pLine = dynamic_cast<CFXDiscreetLine *>(List().EffectAt(0)))
		{
			EXPECT_FLOAT_EQ(pLine->RemainingLife(), c.m_flLife);
		}
	}

	// The streak: from 4 units to the right of the eye and half a unit down,
	// RandomFloat(-24, 64) + 8 = 28 units on, 0.35 of the distance long.
	m_Context.m_Drawn.clear();
	// The frame is longer than the streak's life of 0.01 s, yet the streak must be drawn once
	// before it leaves the list.
	List().DrawEffects(0.015);
	ASSERT_EQ(Drawn().size(), 1u);
	const DrawnMesh_t &mesh = Drawn()[0];
	ASSERT_EQ(mesh.m_Vertices.size(), 4u);
	// Vertices 0 and 1 are the two corners at the start and 2 and 3 those at the end, so their
	// midpoints give the centre line, free of the width.
	const Vector start = (mesh.m_Vertices[0] + mesh.m_Vertices[1]) * 0.5f;
	const Vector end = (mesh.m_Vertices[2] + mesh.m_Vertices[3]) * 0.5f;
	const Vector shotStart(0, -4, -0.5f);
	// The direction is taken from the shifted start and not from the record's, so the streak still
	// points at where the shot lands. The distance is a little over 1000 units, which makes the
	// streak about 350 long.
	Vector direction = Vector(1000, 0, 0) - shotStart;
	const float flDistance = direction.Length();
	direction *= 1.0f / flDistance;
	EXPECT_NEAR((start - (shotStart + direction * 28.0f)).Length(), 0.0f, 1e-3f);
	EXPECT_NEAR((end - start).Length(), 0.35f * flDistance, 1e-2f);
	EXPECT_NEAR((mesh.m_Vertices[0] - mesh.m_Vertices[1]).Length(), 0.625f, 1e-4f) << "width RandomFloat(0.5, 0.75)";
	EXPECT_EQ(List().Count(), 0) << "drawn in one frame of its 0.01 s";
}

TEST_F(TracerTest, TheTracerSoundEffectPlaysTheKindItsFlagsCarry)
{
	CEffectData data;
	// The path passes 60 units from the eye, within reach of the strider's kind but too far for
	// the default one, so a sound here proves that the flags were read as the kind.
	data.m_vStart = Vector(-500, 60, 0);
	data.m_vOrigin = Vector(500, 60, 0);
	data.m_fFlags = 4;
	DispatchEffectByName("TracerSound", data);
	ASSERT_EQ(Sounds().size(), 1u);
	EXPECT_EQ(Sounds()[0].m_Sample, "Bullets.StriderNearmiss.wav");
	EXPECT_EQ(List().Count(), 0) << "a sound only";
}

TEST_F(TracerTest, ATracerStartsAtItsEntitysAttachmentOrKeepsItsStartAndSaysSoWhenThereIsNone)
{
	// A plain entity without a studio model: asked for its attachment it answers with its own
	// origin, (7, 8, 9), and nothing is reported.
	C_BaseEntity *pPlain = Networked(6);
	pPlain->SetLocalOrigin(Vector(7, 8, 9));
	auto *pAnimated = Networked<C_BaseAnimating>(7);
	pAnimated->SetModelIndex(baseentitytest::kStudioModel);
	// A weapon the local player carries, and one a stranger does: the first
	// asks the player's view model (a sprite model here), the second itself.
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	auto *pViewModel = Networked<C_BaseViewModel>(8);
	// The view model gets a different model from the weapons on purpose: the model named in the
	// message is what tells whether the view model or the weapon itself was asked.
	pViewModel->SetModelIndex(baseentitytest::kSpriteModel);
	pPlayer->m_hViewModel[0] = pViewModel;
	auto *pCarried = Networked<C_BaseCombatWeapon>(9);
	pCarried->SetModelIndex(baseentitytest::kStudioModel);
	pCarried->m_hOwner = pPlayer;
	auto *pStranger = Networked<C_BasePlayer>(10);
	auto *pStrangers = Networked<C_BaseCombatWeapon>(11);
	pStrangers->SetModelIndex(baseentitytest::kStudioModel);
	pStrangers->m_hOwner = pStranger;

	CEffectData data;
	data.m_vStart = Vector(1, 2, 3);
	// The attachment number is the same in each case. Whether it is used at all depends on the
	// flags: 2 asks for it, 0 keeps the start even though entity 6 could give one.
	data.m_nAttachmentIndex = 2;
	struct Case
	{
		const char *m_pszName;
		int m_nFlags;
		int m_nEntIndex;
		Vector m_vecExpected;
		std::string m_Message;
	};
	const Case cases[] = {
		{"no attachment asked for", 0, 6, Vector(1, 2, 3), ""},
		{"the entity's attachment", 2, 6, Vector(7, 8, 9), ""},
		{"no such entity", 2, 40, Vector(1, 2, 3), ""},
		{"no such attachment", 2, 7, Vector(1, 2, 3),
		 "GetTracerOrigin: Couldn't find attachment 2 on model models/box.mdl\n"},
		{"the local player's weapon: its view model", 2, 9, Vector(1, 2, 3),
		 "GetTracerOrigin: Couldn't find attachment 2 on model sprites/glow.spr\n"},
		{"a stranger's weapon: itself", 2, 11, Vector(1, 2, 3),
		 "GetTracerOrigin: Couldn't find attachment 2 on model models/box.mdl\n"},
	};
	// The messages are expected at developer level 1. The cases use checks that do not end the
	// test, so a failing one still reaches the line that puts the old level back.
	const int nDeveloper = GetDeveloperLevel();
	SetDeveloperLevel(1);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		data.m_fFlags = c.m_nFlags;
		data.m_nEntIndex = c.m_nEntIndex;
		// A new capture for each case, so the text compared is from this call alone. An empty text
		// is checked too: a missing entity keeps the start without a word, unlike a missing
		// attachment.
		testsupport::CSpewCapture spew;
		EXPECT_EQ(GetTracerOrigin(data), c.m_vecExpected);
		EXPECT_EQ(spew.Text(), c.m_Message);
	}
	SetDeveloperLevel(nDeveloper);
}

TEST_F(TracerTest, TheHeavyGunsTracersDrawOnlyPast256UnitsWithTheirOwnLengthsWidthsAndMaterials)
{
	struct Case
	{
		const char *m_pszName;
		// The three guns take different arguments, so each is wrapped in a lambda without
		// captures, which converts to this one plain function type.
		void (*m_pfnFire)(const Vector &, const Vector &);
		float m_flDistance;
		float m_flLength;
		float m_flHalfWidth;
		const char *m_pszMaterial;
	};
	const Case cases[] = {
		{"gunship at 256", [](const Vector &s, const Vector &e) { FX_GunshipTracer(s, e, 6000, false); }, 256.0f,
		 0.0f, 0.0f, nullptr},
		{"gunship at 300", [](const Vector &s, const Vector &e) { FX_GunshipTracer(s, e, 6000, false); }, 300.0f,
		 192.0f, 5.0f, "effects/gunshiptracer"},
		{"strider at 256", [](const Vector &s, const Vector &e) { FX_StriderTracer(s, e, 6000, false); }, 256.0f,
		 0.0f, 0.0f, nullptr},
		{"strider at 400", [](const Vector &s, const Vector &e) { FX_StriderTracer(s, e, 6000, false); }, 400.0f,
		 96.0f, 2.5f, "effects/gunshiptracer"},
		{"gauss at 256", [](const Vector &s, const Vector &e) { FX_GaussTracer(s, e, 6000); }, 256.0f, 0.0f, 0.0f,
		 nullptr},
		{"gauss at 600", [](const Vector &s, const Vector &e) { FX_GaussTracer(s, e, 6000); }, 600.0f, 375.0f, 6.5f,
		 "effects/spark"},
	};
	// The counts, lengths and widths of the table are those with tracer_extra at 0.
	tracer_extra.SetValue(0);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		g_pEffectsList->ClearEffects();
		m_Context.m_Drawn.clear();
		// The path runs along y at x = 100, from -100 to the distance less 100, so it is exactly
		// as long as the table says: for 300 units it ends at y = 200.
		c.m_pfnFire(Vector(100, -100, 0), Vector(100, c.m_flDistance - 100.0f, 0));
		if (!c.m_pszMaterial)
		{
			EXPECT_EQ(List().Count(), 0);
			continue;
		}
		ASSERT_EQ(List().Count(), 1);
		auto *pLine = dynamic_cast<CFXDiscreetLine *>(List().EffectAt(0));
		ASSERT_NE(pLine, nullptr);
		// The life covers the path and the line's own length, so the tail arrives too: (192 + 300)
		// / 6000 = 0.082 s for the gunship at 300.
		EXPECT_FLOAT_EQ(pLine->RemainingLife(), (c.m_flLength + c.m_flDistance) / 6000.0f);
		// Far enough on that the whole segment shows.
		List().DrawEffects(c.m_flLength / 6000.0f + 0.001);
		// The step just drawn carries the gunship's head 192 + 6 = 198 units along a path of 300:
		// the tail has left the start and the head has not reached the end, so neither cuts the
		// segment short.
		ASSERT_EQ(Drawn().size(), 1u);
		const DrawnMesh_t &mesh = Drawn()[0];
		EXPECT_EQ(mesh.m_Material, c.m_pszMaterial);
		ASSERT_EQ(mesh.m_Vertices.size(), 4u);
		// Vertices 0 and 1 lie across the line, hence twice the half width; vertices 1 and 2 lie
		// along one side of it, hence the length.
		EXPECT_NEAR((mesh.m_Vertices[0] - mesh.m_Vertices[1]).Length(), 2.0f * c.m_flHalfWidth, 1e-3f);
		EXPECT_NEAR((mesh.m_Vertices[2] - mesh.m_Vertices[1]).Length(), c.m_flLength, 1e-2f);
	}
}

TEST_F(TracerTest, TheHeavyGunsWhizWithTheirOwnKindsAndTheGaussNever)
{
	struct Case
	{
		const char *m_pszName;
		void (*m_pfnFire)();
		const char *m_pszSound;
	};
	// The short gunship path is 200 units, too short to be drawn, and still whizzes. The gauss
	// passes right through the eye, as near as a miss can be, so its silence is not a matter of
	// distance.
	const Case cases[] = {
		{"gunship", [] { FX_GunshipTracer(Vector(-500, 60, 0), Vector(500, 60, 0), 6000, true); },
		 "Bullets.GunshipNearmiss.wav"},
		{"gunship, short", [] { FX_GunshipTracer(Vector(-100, 60, 0), Vector(100, 60, 0), 6000, true); },
		 "Bullets.GunshipNearmiss.wav"},
		{"gunship, not asked", [] { FX_GunshipTracer(Vector(-500, 60, 0), Vector(500, 60, 0), 6000, false); },
		 nullptr},
		{"strider", [] { FX_StriderTracer(Vector(-500, 60, 0), Vector(500, 60, 0), 6000, true); },
		 "Bullets.StriderNearmiss.wav"},
		{"gauss", [] { FX_GaussTracer(Vector(-500, 0, 0), Vector(500, 0, 0), 6000); }, nullptr},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_EngineSound.m_Sounds.clear();
		// The clock does not move between the cases, so the timer must be reset or the first whiz
		// would silence the rest.
		BulletWhizTimer().LevelInitPreEntity();
		c.m_pfnFire();
		if (!c.m_pszSound)
		{
			EXPECT_TRUE(Sounds().empty());
			continue;
		}
		ASSERT_EQ(Sounds().size(), 1u);
		EXPECT_EQ(Sounds()[0].m_Sample, c.m_pszSound);
	}
}

TEST_F(TracerTest, TheTracersRegistrationHoldsItsThreeMaterialsUntilReleased)
{
	const char *materials[] = {"effects/spark", "effects/gunshiptracer", "effects/bluespark"};
	// Caching takes one reference to each material and releasing gives it back; a count still
	// above 0 after the second call would mean a material held past its level.
	PrecacheEffectsTest().Cache(true);
	for (const char *pszMaterial : materials)
		EXPECT_EQ(References(pszMaterial), 1) << pszMaterial;
	PrecacheEffectsTest().Cache(false);
	for (const char *pszMaterial : materials)
		EXPECT_EQ(References(pszMaterial), 0) << pszMaterial;
}
} // namespace tracertest
