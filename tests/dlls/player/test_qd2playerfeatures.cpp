// The game's player features: concentration and its effect level, survival
// mode and its messages, journal pages, the target marker, picking up physics
// objects and the substitute shown while the player is frozen.
#include "featureplayerfixture.h"

#include "dlls/player/qd2player.h"
#include "dlls/player/targetmarker.h"
#include "support/fakephysicsobject.h"
#include "interfaces/usercmdcoding.h"
#include "game_shared/takedamageinfo.h"

#include <cstring>
#include <memory>

namespace
{
// A marker that notes what the player makes of it.
class CTestTargetMarker : public CBaseEntity, public ITargetMarker
{
public:
	CLASS_ALIASES(CTestTargetMarker, CBaseEntity);
	void TurnOn() override { m_bOn = true; }
	void TurnOff() override { m_bOn = false; }
	bool IsOn() const override { return m_bOn; }
	void SetMarkerColor(int red, int green, int blue, int alpha) override { m_Color = {red, green, blue, alpha}; }
	// Keeps the last placement only; a later call overwrites the earlier one.
	void Place(const Vector &point, const Vector &normal, bool bHighlight) override
	{
		m_vecPoint = point;
		m_vecNormal = normal;
		m_bHighlight = bHighlight;
	}
	// Starts off, so a marker found on must have been turned on by the player.
	bool m_bOn = false;
	// Red, green, blue and alpha in that order, empty until a colour is set.
	std::vector<int> m_Color;
	Vector m_vecPoint{0, 0, 0};
	Vector m_vecNormal{0, 0, 0};
	bool m_bHighlight = false;
};
ENTITY_FACTORY(test_target_marker, CTestTargetMarker);

// Has the signature SetTargetMarkerCreator takes. The player is not needed, so that parameter has
// no name.
CBaseEntity *CreateTestMarker(CBasePlayer *, const Vector &origin)
{
	CBaseEntity *pMarker = CreateEntityByName("test_target_marker");
	pMarker->SetAbsOrigin(origin);
	return pMarker;
}

// A box-solid character.
class CTestCharacter : public CBaseEntity
{
public:
	CLASS_ALIASES(CTestCharacter, CBaseEntity);
	// The only behaviour in which it differs from a plain entity.
	bool IsNPC() const override { return true; }
};
ENTITY_FACTORY(test_feature_npc, CTestCharacter);

// An entity of physics objects the test gives it.
class CTestPhysicsThing : public CBaseEntity
{
public:
	CLASS_ALIASES(CTestPhysicsThing, CBaseEntity);
	// Returns how many pointers it wrote, not how many bodies there are: with two bodies and a
	// capacity of 1 it writes one and returns 1. The pointers are borrowed, as m_Objects keeps
	// ownership.
	int GetPhysicsObjectList(IPhysicsObject **pList, int capacity) override
	{
		int count = 0;
		for (auto &pObject : m_Objects)
		{
			if (count < capacity)
				pList[count++] = pObject.get();
		}
		return count;
	}
	void UpdateOnRemove() override
	{
		// The base pointer is dropped before the base class's removal runs, so that removal does
		// not meet a body owned by m_Objects.
		SetPhysicsObject(nullptr);
		BaseClass::UpdateOnRemove();
	}
	// Owns the bodies, which are freed together with the entity.
	std::vector<std::unique_ptr<CFakePhysicsObject>> m_Objects;
};
ENTITY_FACTORY(test_physics_thing, CTestPhysicsThing);

class QD2PlayerFeaturesTest : public FeaturePlayerTest
{
protected:
	void TearDown() override
	{
		// The creator outlives a single test, so it is cleared here; otherwise the test that
		// expects no marker could inherit one.
		SetTargetMarkerCreator(nullptr);
		FeaturePlayerTest::TearDown();
	}

	// Runs commands of the frame time with the buttons, each followed by the concentration step.
	void RunCommands(int count, int buttons, float frameTime)
	{
		// The frame time stays set after the call, so a later direct update would use it too.
		m_Globals.m_flFrameTime = frameTime;
		for (int i = 0; i < count; ++i)
		{
			// The order matters: the buttons are recorded first so the concentration step sees
			// this command's state, and the effect level and survival clock come last, after
			// concentration has its new value.
			m_pPlayer->UpdateButtonState(buttons);
			m_pPlayer->UpdateConcentration();
			m_pPlayer->UpdateEffectAndSurvivalClock();
		}
	}

	// A thing moved by physics with one body of the mass, or a motion-disabled
	// second body, within a 20-unit box.
	CTestPhysicsThing *Thing(float mass, bool bMotionDisabledPart = false)
	{
		// The cast holds because the factory for this class name makes a CTestPhysicsThing.
		auto *pThing = static_cast<CTestPhysicsThing *>(Create("test_physics_thing"));
		pThing->SetSize(Vector(-10, -10, 0), Vector(10, 10, 20));
		pThing->SetMoveType(MOVETYPE_QPHYSICS);
		physobjectdesc_t params;
		params.mass = mass;
		pThing->m_Objects.push_back(std::make_unique<CFakePhysicsObject>(Vector(-10, -10, 0), Vector(10, 10, 20),
																	  Vector(0, 0, 0), QAngle(0, 0, 0), &params, false));
		if (bMotionDisabledPart)
			pThing->m_Objects.push_back(std::make_unique<CFakePhysicsObject>(
				Vector(-1, -1, 0), Vector(1, 1, 1), Vector(0, 0, 0), QAngle(0, 0, 0), &params, true));
		// The first body becomes the entity's main physics object. A motion-disabled second one is
		// reached only through GetPhysicsObjectList.
		pThing->SetPhysicsObject(pThing->m_Objects.front().get());
		return pThing;
	}

	// Null while the player has no marker. The cast is right only when CreateTestMarker made it.
	CTestTargetMarker *Marker() { return static_cast<CTestTargetMarker *>(m_pPlayer->m_VantiraTarget.Get()); }
};

// Reads four bytes in the machine's byte order, by copy because the offset may not be aligned.
// There is no bounds check, so the caller must verify the body's size first.
int32_t LongAt(const std::vector<uint8_t> &body, size_t offset)
{
	int32_t value = 0;
	std::memcpy(&value, body.data() + offset, sizeof(value));
	return value;
}
} // namespace

TEST_F(QD2PlayerFeaturesTest, HoldingSecondaryAttackFillsConcentrationInTwoSecondsAndReleaseDropsItACommandLater)
{
	struct Step
	{
		int m_nCommands;
		int m_nButtons;
		float m_flExpected;
	};
	// At 50 a second, a command of 0.1 s adds 5: 19 commands give 95, the 20th gives 100, and five
	// more stay at the cap. The first released command still shows 100; the second drops it to 0
	// in one go. State carries over from step to step.
	const Step steps[] = {
		{19, BUTTON_ATTACK2, 95.0f}, {1, BUTTON_ATTACK2, 100.0f}, {5, BUTTON_ATTACK2, 100.0f}, {1, 0, 100.0f}, {1, 0, 0.0f},
	};
	for (const Step &step : steps)
	{
		RunCommands(step.m_nCommands, step.m_nButtons, 0.1f);
		EXPECT_FLOAT_EQ(m_pPlayer->m_flConcentration, step.m_flExpected);
	}
}

TEST_F(QD2PlayerFeaturesTest, TheEffectLevelFollowsConcentrationUpAndFallsToZeroInFourThirdsOfASecond)
{
	RunCommands(20, BUTTON_ATTACK2, 0.1f);
	EXPECT_FLOAT_EQ(m_pPlayer->m_flEffectPct, 100.0f);
	// Two commands are needed: the first only notices the release, the second empties
	// concentration.
	RunCommands(2, 0, 1.0f / 3.0f);
	EXPECT_FLOAT_EQ(m_pPlayer->m_flConcentration, 0.0f);
	// The level falls by 75 a second, so a command of a third of a second takes 25, and 100 is
	// gone after 4/3 of a second.
	const float expected[] = {75.0f, 50.0f, 25.0f, 0.0f};
	// Set back to full because the released commands above may already have lowered it.
	m_pPlayer->m_flEffectPct = 100.0f;
	for (float value : expected)
	{
		RunCommands(1, 0, 1.0f / 3.0f);
		EXPECT_NEAR(m_pPlayer->m_flEffectPct, value, 1e-4f);
	}
}

TEST_F(QD2PlayerFeaturesTest, SurvivalStartsCountsOnlyWhileOnAndRunsItsClock)
{
	// Comes before the mode is on and is dropped, which is why the count below is 1 and not 2.
	m_pPlayer->AddSurvivalCount(CBasePlayer::SURVIVAL_KEEPERS_KILLED);
	m_pPlayer->StartSurvivalMode();
	EXPECT_EQ(Messages("SurvivalModeStart").size(), 1u);
	m_pPlayer->AddSurvivalCount(CBasePlayer::SURVIVAL_KEEPERS_KILLED);
	// A different counter, added to show that it leaves the keepers' count alone.
	m_pPlayer->AddSurvivalCount(CBasePlayer::SURVIVAL_HEALTH_PICKUPS);
	EXPECT_EQ(m_pPlayer->GetSurvivalCount(CBasePlayer::SURVIVAL_KEEPERS_KILLED), 1);
	RunCommands(10, 0, 0.1f);
	// Ten commands of 0.1 s make one second; the tolerance covers the rounding of repeated float
	// addition.
	EXPECT_NEAR(m_pPlayer->m_flSurvivalTime, 1.0f, 1e-5f);
}

TEST_F(QD2PlayerFeaturesTest, DyingInSurvivalSendsTheCountersAndRespawningResetsThem)
{
	m_pPlayer->StartSurvivalMode();
	for (int i = 0; i < 2; ++i)
		m_pPlayer->AddSurvivalCount(CBasePlayer::SURVIVAL_KEEPERS_KILLED);
	m_pPlayer->AddSurvivalCount(CBasePlayer::SURVIVAL_DARK_FAIRIES_KILLED);
	for (int i = 0; i < 3; ++i)
		m_pPlayer->AddSurvivalCount(CBasePlayer::SURVIVAL_HEALTH_PICKUPS);
	// Takes the messages queued so far, so what is looked up below comes from the death and the
	// respawn.
	EngineServer().Messages().TakeQueue();

	m_pPlayer->Event_Killed(CTakeDamageInfo(m_pPlayer, m_pPlayer, 200.0f, 0));
	EXPECT_FALSE(m_pPlayer->m_bSurvival);
	const auto ends = Messages("SurvivalModeEnd");
	ASSERT_EQ(ends.size(), 1u);
	// Four counters of four bytes each. The size is asserted before LongAt reads up to offset 12.
	ASSERT_EQ(ends[0].size(), 16u);
	// The counters come in a fixed order: two keepers at offset 0, one dark fairy at 4, a counter
	// this test leaves at zero at 8, and three health pickups at 12.
	EXPECT_EQ(LongAt(ends[0], 0), 2);
	EXPECT_EQ(LongAt(ends[0], 4), 1);
	EXPECT_EQ(LongAt(ends[0], 8), 0);
	EXPECT_EQ(LongAt(ends[0], 12), 3);

	// No command ran the clock in this test, so it is given a value that the reset can be seen to
	// wipe.
	m_pPlayer->m_flSurvivalTime = 12.0f;
	m_pPlayer->Spawn();
	EXPECT_EQ(Messages("SurvivalModeReset").size(), 1u);
	EXPECT_EQ(m_pPlayer->m_flSurvivalTime, 0.0f);
	EXPECT_EQ(m_pPlayer->GetSurvivalCount(CBasePlayer::SURVIVAL_HEALTH_PICKUPS), 0);
}

TEST_F(QD2PlayerFeaturesTest, PagesOneToThirtyTwoAreTheElementsOfThePageArray)
{
	// Page numbers start at one and elements at zero, so page 32 is element 31, the last.
	m_pPlayer->SetPageFound(32, true);
	EXPECT_TRUE(m_pPlayer->m_bPages[31]);
	EXPECT_TRUE(m_pPlayer->IsPageFound(32));
	m_pPlayer->SetPageFound(1, true);
	EXPECT_TRUE(m_pPlayer->m_bPages[0]);
	// Pages 0 and 33 would be elements -1 and 32, both outside the array. Setting them is ignored
	// and asking for them answers false.
	m_pPlayer->SetPageFound(0, true);
	m_pPlayer->SetPageFound(33, true);
	EXPECT_FALSE(m_pPlayer->IsPageFound(0));
	EXPECT_FALSE(m_pPlayer->IsPageFound(33));
	m_pPlayer->SetPageFound(32, false);
	EXPECT_FALSE(m_pPlayer->m_bPages[31]);
}

TEST_F(QD2PlayerFeaturesTest, WithoutAMarkerClassThePlayerHasNoMarker)
{
	// No creator has been set, so the update has nothing to make a marker with and leaves the
	// handle empty.
	m_pPlayer->UpdateTargetMarker();
	EXPECT_EQ(m_pPlayer->m_VantiraTarget.Get(), nullptr);
}

TEST_F(QD2PlayerFeaturesTest, TheMarkerSitsOnWhatThePlayerLooksAtColouredByWhatItIs)
{
	// Must be set before the first update, since that update makes the marker.
	SetTargetMarkerCreator(CreateTestMarker);
	m_pPlayer->UpdateTargetMarker();
	CTestTargetMarker *pMarker = Marker();
	ASSERT_NE(pMarker, nullptr);
	EXPECT_TRUE(pMarker->m_bOn);
	// A plain surface gives white without a highlight; the alpha of 204 is the same for every
	// colour checked here.
	EXPECT_EQ(pMarker->m_Color, (std::vector<int>{255, 255, 255, 204}));
	EXPECT_FALSE(pMarker->m_bHighlight);
	EXPECT_NEAR(pMarker->m_vecPoint.x, 99.0f, 0.1f);
	EXPECT_EQ(pMarker->m_vecPoint.z, EYE_HEIGHT);
	// The normal points back along -x, towards the player looking down +x.
	EXPECT_EQ(pMarker->m_vecNormal, Vector(-1, 0, 0));

	CBaseEntity *pCharacter = Box("test_feature_npc");
	pCharacter->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
	// The box reaches 16 units each way, so its near face is at x = 34, well in front of the
	// surface at about 99.
	pCharacter->SetAbsOrigin(Vector(50, 0, 0));
	m_pPlayer->UpdateTargetMarker();
	EXPECT_EQ(pMarker->m_Color, (std::vector<int>{255, 0, 0, 204}));
	EXPECT_TRUE(pMarker->m_bHighlight);
	UTIL_RemoveImmediate(pCharacter);

	// Looking away switches the marker off but keeps the entity, so the same one is used again.
	Face(180.0f);
	m_pPlayer->UpdateTargetMarker();
	EXPECT_FALSE(pMarker->m_bOn);
	EXPECT_EQ(Marker(), pMarker);

	// Turned back to the surface that lit the marker before, so that only the frozen flag can be
	// what keeps it off.
	Face(0.0f);
	m_pPlayer->AddFlag(PLAYER_FL_FROZEN);
	m_pPlayer->UpdateTargetMarker();
	EXPECT_FALSE(pMarker->m_bOn);
}

TEST_F(QD2PlayerFeaturesTest, APickableThingTurnsTheMarkerBlue)
{
	SetTargetMarkerCreator(CreateTestMarker);
	CTestPhysicsThing *pThing = Thing(10.0f);
	pThing->SetSolid(SOLIDTYPE_BOX);
	// The thing is 20 units tall, so with its base 10 below the eyes a level look meets its
	// middle.
	pThing->SetAbsOrigin(Vector(50, 0, EYE_HEIGHT - 10));
	m_pPlayer->UpdateTargetMarker();
	ASSERT_NE(Marker(), nullptr);
	EXPECT_EQ(Marker()->m_Color, (std::vector<int>{0, 0, 255, 204}));
	EXPECT_TRUE(Marker()->m_bHighlight);
}

TEST_F(QD2PlayerFeaturesTest, PickingUpAPhysicsObjectFollowsItsMassSizeFlagsAndClass)
{
	EXPECT_FALSE(CanPickupPhysicsObject(nullptr, 0.0f, 0.0f));
	// A limit of zero means no limit: a mass of 10 and a size of 20 both pass.
	EXPECT_TRUE(CanPickupPhysicsObject(Thing(10.0f), 0.0f, 0.0f));
	// Limits are inclusive. Exactly 10 and 20 pass, while 9 or 19 in the checks below refuses the
	// same thing.
	EXPECT_TRUE(CanPickupPhysicsObject(Thing(10.0f), 10.0f, 20.0f));
	EXPECT_FALSE(CanPickupPhysicsObject(Thing(10.0f), 9.0f, 0.0f));
	EXPECT_FALSE(CanPickupPhysicsObject(Thing(10.0f), 0.0f, 19.0f));

	// From here each case takes a fresh thing that would be accepted and changes one trait, so the
	// refusal can only come from that trait.
	CTestPhysicsThing *pDebris = Thing(10.0f);
	pDebris->SetCollisionGroup(1);
	EXPECT_FALSE(CanPickupPhysicsObject(pDebris, 0.0f, 0.0f));
	CTestPhysicsThing *pRefusing = Thing(10.0f);
	// This flag sits on the physics body, not on the entity.
	pRefusing->m_Objects.front()->SetGameFlags(0x80);
	EXPECT_FALSE(CanPickupPhysicsObject(pRefusing, 0.0f, 0.0f));
	CTestPhysicsThing *pHinged = Thing(10.0f);
	pHinged->m_Objects.front()->SetHinged(true);
	EXPECT_FALSE(CanPickupPhysicsObject(pHinged, 0.0f, 0.0f));
	CTestPhysicsThing *pNoPickup = Thing(10.0f);
	pNoPickup->AddEFlags(ENTFLAG_NO_PLAYER_PICKUP);
	EXPECT_FALSE(CanPickupPhysicsObject(pNoPickup, 0.0f, 0.0f));
	CTestPhysicsThing *pWalking = Thing(10.0f);
	pWalking->SetMoveType(MOVETYPE_STEP);
	EXPECT_FALSE(CanPickupPhysicsObject(pWalking, 0.0f, 0.0f));

	// One motion-disabled body is enough to refuse the whole thing. The class name alone does not
	// lift that; the class name together with the spawn flag does.
	CTestPhysicsThing *pFixed = Thing(10.0f, true);
	EXPECT_FALSE(CanPickupPhysicsObject(pFixed, 0.0f, 0.0f));
	pFixed->SetClassname("prop_physics");
	EXPECT_FALSE(CanPickupPhysicsObject(pFixed, 0.0f, 0.0f));
	pFixed->AddSpawnFlags(0x40);
	EXPECT_TRUE(CanPickupPhysicsObject(pFixed, 0.0f, 0.0f));
	// The masses of the bodies are added up: two of 10 make 20, over the limit of 15, though
	// either alone would pass.
	EXPECT_FALSE(CanPickupPhysicsObject(pFixed, 15.0f, 0.0f));
}

TEST_F(QD2PlayerFeaturesTest, AFrozenPlayerWithoutASubstituteClassStaysShown)
{
	m_pPlayer->AddFlag(PLAYER_FL_FROZEN);
	// With no substitute to show in its place, the player must not be hidden.
	m_pPlayer->UpdateFrozenSubstitute();
	EXPECT_EQ(m_pPlayer->m_hFakePlayer.Get(), nullptr);
	EXPECT_FALSE(m_pPlayer->IsEffectActive(EF_HIDDEN));
}

TEST_F(QD2PlayerFeaturesTest, AThawedPlayerTakesTheSubstitutesPlaceAndIsShownAgain)
{
	// An ordinary entity serves as the substitute, since only its place and angles matter here.
	CBaseEntity *pSubstitute = Create("entity_blocker");
	pSubstitute->SetAbsOrigin(Vector(40, 30, 0));
	pSubstitute->SetAbsAngles(QAngle(0, 90, 0));
	m_pPlayer->m_hFakePlayer = pSubstitute;
	m_pPlayer->AddEffects(EF_HIDDEN);

	m_pPlayer->AddFlag(PLAYER_FL_FROZEN);
	// Still frozen with a substitute in place, so this update changes nothing about the hiding.
	m_pPlayer->UpdateFrozenSubstitute();
	EXPECT_TRUE(m_pPlayer->IsEffectActive(EF_HIDDEN));

	m_pPlayer->RemoveFlag(PLAYER_FL_FROZEN);
	// The first update after the thaw does it all at once: the player takes over origin and
	// angles, the substitute is marked for deletion, the handle is emptied and the player is drawn
	// again.
	m_pPlayer->UpdateFrozenSubstitute();
	EXPECT_EQ(m_pPlayer->GetAbsOrigin(), Vector(40, 30, 0));
	EXPECT_EQ(m_pPlayer->GetAbsAngles(), QAngle(0, 90, 0));
	EXPECT_TRUE(pSubstitute->IsMarkedForDeletion());
	EXPECT_EQ(m_pPlayer->m_hFakePlayer.Get(), nullptr);
	EXPECT_FALSE(m_pPlayer->IsEffectActive(EF_HIDDEN));
}
