// A ragdoll prop in a carrier's hands: the pick-up and the drop start a dance
// when the model's "physgun_interactions" ask for one and move a retiring
// ragdoll to the newest end of the retirement list; a pick-up frees frozen
// elements when the spawn flag asks; a launch marks the ragdoll until the
// think after its first collision, which hits ten times harder, may break it
// and may spin it about the upright axis.
#include "ragdollpropfixture.h"

#include "../hitcontact.h"
#include "../props/pickupcarrier.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/ragdolls/ragdollboogie.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/physics/ragdollretirement.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The reason a carrier gives when its tool, not its hand, takes an object.
constexpr int RAGDOLLCARRIER_TOOL_PICKUP = 1;

// A ragdoll prop that notes the damage it takes.
class CRagdollCarrierDamageRecorder : public CRagdollProp
{
public:
	// The amount is noted before the base class acts on it, so the list holds one entry per call,
	// in the order of the hits and with the damage as it arrived.
	int OnTakeDamage(const CTakeDamageInfo &info) override
	{
		m_Damage.push_back(info.GetDamage());
		return CRagdollProp::OnTakeDamage(info);
	}
	std::vector<float> m_Damage;
};
// Registered under its own class name so that SpawnModel can create it by name; the tests that
// pass this name rely on it when they cast the result down.
ENTITY_FACTORY(test_ragdollcarrier_recorder, CRagdollCarrierDamageRecorder);

class RagdollPropCarrierTest : public RagdollPropTest
{
protected:
	void SetUp() override
	{
		RagdollPropTest::SetUp();
		// Without gravity the elements' velocities come from the carrier alone, which the spin
		// test compares exactly.
		physenv->SetGravity(Vector(0, 0, 0));
		// The retirement list is shared by the whole process, so entries left by an earlier test
		// would upset the counts here.
		ForgetRetired();
	}
	void TearDown() override
	{
		// Repeated here because a failed ASSERT leaves a test before it sets the limit back
		// itself, and the limit outlives the test.
		RagdollRetirement().SetMaxRagdollCount(CRagdollLRURetirement::USE_CONSOLE_LIMIT);
		ForgetRetired();
		RagdollPropTest::TearDown();
	}

	// Entries of removed ragdolls leave the retirement list at a pass.
	static void ForgetRetired()
	{
		// The order matters: the pending removals have to be carried out first, since the pass
		// drops the entries whose ragdolls are gone.
		gEntList.CleanupDeleteList();
		RagdollRetirement().Update();
	}

	// models/test/NAME.mdl: the sample ragdoll with the "physgun_interactions" block given.
	std::string WriteInteractingSample(const char *pszName, const char *pszInteractions)
	{
		std::ifstream source(std::filesystem::path(VANTIRA_GAME_DIR) / "modelsrc" / "test" / "ragdoll4.txt");
		std::stringstream text;
		text << source.rdbuf();
		std::string description = text.str();
		// The first line that opens with a brace starts the model's block. The match is two
		// characters long, a newline and the brace, so open + 2 is the place just inside the
		// block.
		const size_t open = description.find("\n{");
		// EXPECT and not ASSERT, because ASSERT returns without a value and this method returns a
		// string.
		EXPECT_NE(open, std::string::npos);
		// With "onpickup boogie", for example, the inserted line reads "keyvalues"
		// "physgun_interactions { onpickup boogie }".
		description.insert(open + 2, std::string("\n\t\"keyvalues\" \"physgun_interactions { ") + pszInteractions +
										 " }\"");
		const std::string model = std::string("models/test/") + pszName + ".mdl";
		std::ofstream(m_FileSystem.GameDir() / model) << description;
		// The path is relative to the game directory, in the form the "model" key takes.
		return model;
	}
	// Returns null when the class name is unknown or does not make a ragdoll prop. The class name
	// is a parameter so that the damage recorder can be spawned in the same way.
	CRagdollProp *SpawnModel(const std::string &model, const char *pszOrigin, const char *pszSpawnFlags = "0",
							 const char *pszClassName = "prop_ragdoll")
	{
		CBaseEntity *pEntity = CreateEntityByName(pszClassName);
		if (!pEntity)
			return nullptr;
		// The keys have to be set before the spawn, which builds the elements from the model and
		// reads the origin and the flags.
		pEntity->KeyValue("model", model.c_str());
		pEntity->KeyValue("origin", pszOrigin);
		pEntity->KeyValue("spawnflags", pszSpawnFlags);
		DispatchSpawn(pEntity);
		return dynamic_cast<CRagdollProp *>(pEntity);
	}
	// The dances left on the ragdoll once removals are done.
	static std::vector<CRagdollBoogie *> Dances(CBaseEntity *pRagdoll)
	{
		// A dance that has been replaced is only marked for removal until this call, and would
		// otherwise be found beside its successor.
		gEntList.CleanupDeleteList();
		std::vector<CRagdollBoogie *> dances;
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "env_ragdoll_boogie"); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, "env_ragdoll_boogie"))
		{
			// A dance belongs to the ragdoll it is parented to, so dances of other ragdolls are
			// passed over.
			if (pEntity->GetMoveParent() == pRagdoll)
				dances.push_back(static_cast<CRagdollBoogie *>(pEntity));
		}
		return dances;
	}
	static void StillElements(CRagdollProp *pRagdoll)
	{
		for (int i = 0; i < pRagdoll->GetElementCount(); ++i)
		{
			const Vector zero(0, 0, 0);
			const AngularImpulse noSpin(0, 0, 0);
			// Both the velocity and the spin are set to zero, so whatever an element has later was
			// given to it afterwards.
			pRagdoll->GetRagdoll().list[i].pObject->SetVelocity(&zero, &noSpin);
		}
	}
	// The ragdoll's root element runs into the other ragdoll's root element at
	// the speed, inside a step, and the step's queues run afterwards.
	static void Collide(CRagdollProp *pRagdoll, CRagdollProp *pOther, const Vector &velocity)
	{
		const gamephyscontact_t event =
			HitContact(pRagdoll, pOther->GetPhysicsObject(), pOther, velocity, Vector(1, 0, 0));
		{
			// The inner braces end the scope before the queues run. This copies the order of a
			// real step, where callbacks only queue their work and the damage is dealt once the
			// step is over.
			CCollisionEvent::CCallbackScope scope(PhysCollisionEvents());
			pRagdoll->PhysicsCollision(0, &event);
		}
		PhysCollisionEvents().RunQueuesAfterStep();
	}
};
} // namespace

// Each case picks the ragdoll up and may then let it go. The number of dances is checked as well
// as their settings, so a second dance that started beside the first would fail.
TEST_F(RagdollPropCarrierTest, ThePickUpAndTheDropStartADanceOnlyWhenTheModelAsksForOne)
{
	enum class Action
	{
		PickUpByHand,
		PickUpWithTheTool,
		DropByHand,
		Launch,
	};
	struct DanceCase
	{
		const char *m_pszWhat;
		bool m_bDancingModel;
		Action m_Action;
		bool m_bDance;
		float m_flLength;
		bool m_bElectric;
	};
	const std::string dancing = WriteInteractingSample("dancer", "onpickup boogie");
	const DanceCase cases[] = {
		{"taken by hand: a short plain dance", true, Action::PickUpByHand, true, 2.0f, false},
		{"taken by the tool: an electric dance", true, Action::PickUpWithTheTool, true, 3.0f, true},
		{"put down: the electric dance replaces the short one", true, Action::DropByHand, true, 3.0f, true},
		{"launched: an electric dance", true, Action::Launch, true, 3.0f, true},
		{"a model without the wish, taken", false, Action::PickUpWithTheTool, false, 0.0f, false},
		{"a model without the wish, put down", false, Action::DropByHand, false, 0.0f, false},
	};
	for (const DanceCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		CRagdollProp *pRagdoll = c.m_bDancingModel ? SpawnModel(dancing, "0 0 200") : SpawnSample("0 0 200");
		ASSERT_NE(pRagdoll, nullptr);
		ASSERT_EQ(pRagdoll->GetElementCount(), SAMPLE_ELEMENTS);
		CPickupCarrier carrier;
		// Only one of the actions takes the ragdoll with the tool. The drop and the launch start
		// from a pick-up by hand, so on the dancing model they have to replace a plain dance of 2
		// seconds with an electric one of 3.
		const int reason = c.m_Action == Action::PickUpWithTheTool ? RAGDOLLCARRIER_TOOL_PICKUP : PICKUP_REASON_HAND;
		ASSERT_TRUE(carrier.PickUp(pRagdoll, 1, reason));
		if (c.m_Action == Action::DropByHand)
			carrier.Drop();
		else if (c.m_Action == Action::Launch)
			carrier.Launch(Vector(0, 0, 0));

		const std::vector<CRagdollBoogie *> dances = Dances(pRagdoll);
		// One dance even after two triggers: the one started by the pick-up must be gone once the
		// drop or the launch has started its own.
		ASSERT_EQ(dances.size(), c.m_bDance ? 1u : 0u);
		if (c.m_bDance)
		{
			const CRagdollBoogie *pDance = dances.front();
			EXPECT_FLOAT_EQ(pDance->m_flMagnitude, 150.0f);
			// No frame runs between the action and this check, so the start time is exactly the
			// current time.
			EXPECT_FLOAT_EQ(pDance->m_flStartTime, CurrentTime());
			EXPECT_FLOAT_EQ(pDance->m_flBoogieLength, c.m_flLength);
			EXPECT_EQ(pDance->HasSpawnFlags(CRagdollBoogie::SF_RAGDOLL_BOOGIE_ELECTRICAL), c.m_bElectric);
		}
		for (CRagdollBoogie *pDance : dances)
			UTIL_Remove(pDance);
		UTIL_Remove(pRagdoll);
		gEntList.CleanupDeleteList();
	}
}

// The list starts as 0, 1, 2 from oldest to newest. When taking ragdoll 0 moves it, the order
// becomes 1, 2, 0, and a limit of 2 removes ragdoll 1, leaving "02". When it is not moved, ragdoll
// 0 itself goes, leaving "12".
TEST_F(RagdollPropCarrierTest, ThePickUpAndTheDropMoveOnlyARetiringRagdollToTheNewestEnd)
{
	struct RetireCase
	{
		const char *m_pszWhat;
		const char *m_pszSpawnFlags;
		bool m_bDrop;
		const char *m_pszSurvivors; // of the first, second and third listed
	};
	const RetireCase cases[] = {
		{"a retiring ragdoll taken outlives the next oldest", "4096", false, "02"},
		{"a retiring ragdoll put down outlives the next oldest", "4096", true, "02"},
		{"any other ragdoll taken stays the oldest", "0", false, "12"},
		{"any other ragdoll put down stays the oldest", "0", true, "12"},
	};
	for (const RetireCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// The count of 3 below holds only if nothing is left from the case before.
		ASSERT_EQ(RagdollRetirement().CountListed(), 0);
		const std::string sample = SAMPLE_MODEL;
		// Handles and not pointers, because a handle gives null once its entity is removed; that
		// is how the survivors are told apart below.
		const EHANDLE ragdolls[3] = {SpawnModel(sample, "0 0 200", c.m_pszSpawnFlags),
									 SpawnModel(sample, "200 0 200", c.m_pszSpawnFlags),
									 SpawnModel(sample, "400 0 200", c.m_pszSpawnFlags)};
		auto *pFirst = static_cast<CRagdollProp *>(ragdolls[0].Get());
		ASSERT_NE(pFirst, nullptr);
		CPickupCarrier carrier;
		if (!c.m_bDrop)
		{
			// Marking them one after another gives a known order, and also lists the ragdolls
			// whose spawn flags do not ask for retirement.
			for (const EHANDLE &hRagdoll : ragdolls)
				RagdollRetirement().MarkMostRecent(hRagdoll.Get());
			ASSERT_TRUE(carrier.PickUp(pFirst, 1));
		}
		else
		{
			ASSERT_TRUE(carrier.PickUp(pFirst, 1));
			// Marked after the pick-up, so ragdoll 0 is the oldest again whatever the pick-up did,
			// and only the drop can move it.
			for (const EHANDLE &hRagdoll : ragdolls)
				RagdollRetirement().MarkMostRecent(hRagdoll.Get());
			carrier.Drop();
		}
		EXPECT_EQ(RagdollRetirement().CountListed(), 3) << "moved, never listed twice";

		// Without clients nobody sees them: the oldest one goes.
		RagdollRetirement().SetMaxRagdollCount(2);
		RagdollRetirement().Update();
		gEntList.CleanupDeleteList();
		std::string survivors;
		for (int i = 0; i < 3; ++i)
		{
			if (ragdolls[i].Get())
				survivors += static_cast<char>('0' + i);
		}
		EXPECT_EQ(survivors, c.m_pszSurvivors);

		RagdollRetirement().SetMaxRagdollCount(CRagdollLRURetirement::USE_CONSOLE_LIMIT);
		for (const EHANDLE &hRagdoll : ragdolls)
			UTIL_Remove(hRagdoll.Get());
		// Carries out the removals and empties the list, as the next case requires.
		ForgetRetired();
	}
}

// The same collision is played twice with a think between. The second hit serves as the measure
// for the first, so the test needs no knowledge of how much damage such a speed deals.
TEST_F(RagdollPropCarrierTest, ALaunchedRagdollHitsTenTimesHarderOnItsFirstCollisionOnly)
{
	enum class LetGo
	{
		Launch,
		Drop,
		Throw,
	};
	struct LaunchCase
	{
		const char *m_pszWhat;
		LetGo m_LetGo;
		float m_flFirstFactor;
	};
	const LaunchCase cases[] = {
		{"launched", LetGo::Launch, 10.0f},
		{"put down", LetGo::Drop, 1.0f},
		{"thrown by the player", LetGo::Throw, 1.0f},
	};
	const std::string sample = SAMPLE_MODEL;
	for (const LaunchCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		auto *pRagdoll = static_cast<CRagdollCarrierDamageRecorder *>(
			SpawnModel(sample, "0 0 200", "0", "test_ragdollcarrier_recorder"));
		ASSERT_NE(pRagdoll, nullptr);
		CRagdollProp *pWall = SpawnSample("40 0 200");
		ASSERT_NE(pWall, nullptr);
		// The root's physics object carries the thrown flag, which is followed through the launch,
		// the collision and the think.
		IPhysicsObject *pBody = pRagdoll->GetPhysicsObject();
		CPickupCarrier carrier;
		ASSERT_TRUE(carrier.PickUp(pRagdoll, 1));
		const Vector velocity(500, 0, 0);
		if (c.m_LetGo == LetGo::Launch)
			carrier.Launch(velocity);
		else if (c.m_LetGo == LetGo::Throw)
			carrier.Throw(velocity);
		else
			carrier.Drop();
		const bool bLaunched = c.m_LetGo == LetGo::Launch;
		// The mark on the ragdoll and the flag on its object have to agree: both are set by a
		// launch, and neither by a drop or a throw.
		EXPECT_EQ(pRagdoll->m_bFirstCollisionAfterLaunch, bLaunched);
		EXPECT_EQ((pBody->GetGameFlags() & PHYSGAME_THROWN_BY_PLAYER) != 0, bLaunched);

		Collide(pRagdoll, pWall, velocity);
		// The first collision does not clear the flag itself. It only schedules a think, which
		// does so after the step.
		EXPECT_EQ((pBody->GetGameFlags() & PHYSGAME_THROWN_BY_PLAYER) != 0, bLaunched) << "until the think";
		if (bLaunched)
		{
			EXPECT_FLOAT_EQ(pRagdoll->GetNextThink(), CurrentTime()) << "the think comes due at once";
		}
		// The think is run by hand, so no simulation comes between the two collisions to change
		// the velocity or the positions.
		pRagdoll->PhysicsRunThink();
		EXPECT_FALSE(pRagdoll->m_bFirstCollisionAfterLaunch);
		EXPECT_FALSE(pBody->GetGameFlags() & PHYSGAME_THROWN_BY_PLAYER);
		Collide(pRagdoll, pWall, velocity);

		ASSERT_EQ(pRagdoll->m_Damage.size(), 2u);
		EXPECT_GT(pRagdoll->m_Damage[1], 0.0f);
		// The factor is 10 after a launch, so a second hit of 3, say, requires a first hit of 30.
		// After a drop or a throw the two hits have to be equal.
		EXPECT_FLOAT_EQ(pRagdoll->m_Damage[0], pRagdoll->m_Damage[1] * c.m_flFirstFactor);
		UTIL_Remove(pRagdoll);
		UTIL_Remove(pWall);
		gEntList.CleanupDeleteList();
	}
}

// The break shows as damage equal to the ragdoll's whole health, so the test counts hits of that
// exact size among those recorded.
TEST_F(RagdollPropCarrierTest, AModelThatBreaksOnFirstImpactTakesItsWholeHealthOnlyAfterALaunch)
{
	const std::string breaking = WriteInteractingSample("breaker", "onfirstimpact break");
	struct BreakCase
	{
		const char *m_pszWhat;
		bool m_bLaunched;
		size_t m_nBreaks;
	};
	const BreakCase cases[] = {{"launched", true, 1u}, {"put down", false, 0u}};
	for (const BreakCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		auto *pRagdoll = static_cast<CRagdollCarrierDamageRecorder *>(
			SpawnModel(breaking, "0 0 200", "0", "test_ragdollcarrier_recorder"));
		ASSERT_NE(pRagdoll, nullptr);
		// An odd number that an ordinary collision is unlikely to deal, so a recorded hit of 4321
		// can be taken for the break.
		pRagdoll->SetHealth(4321);
		CRagdollProp *pWall = SpawnSample("40 0 200");
		CPickupCarrier carrier;
		ASSERT_TRUE(carrier.PickUp(pRagdoll, 1));
		const Vector velocity(500, 0, 0);
		if (c.m_bLaunched)
			carrier.Launch(velocity);
		else
			carrier.Drop();
		Collide(pRagdoll, pWall, velocity);
		pRagdoll->PhysicsRunThink();
		// The second collision comes after the think has cleared the launch mark, so a count of 1
		// also shows that the break is not repeated.
		Collide(pRagdoll, pWall, velocity);
		EXPECT_EQ(std::count(pRagdoll->m_Damage.begin(), pRagdoll->m_Damage.end(), 4321.0f),
				  static_cast<long>(c.m_nBreaks));
		UTIL_Remove(pRagdoll);
		UTIL_Remove(pWall);
		gEntList.CleanupDeleteList();
	}
}

// The spin is given as a velocity to each element about the middle of them all, as if the ragdoll
// were one rigid body, and not as an angular impulse on a single object.
TEST_F(RagdollPropCarrierTest, ALaunchSpinsARagdollWhoseModelSaysSoAboutTheUprightAxisThroughItsMiddle)
{
	const std::string spinning = WriteInteractingSample("spinner", "onlaunch spin_zaxis");
	struct SpinCase
	{
		const char *m_pszWhat;
		const char *m_pszModel;
		bool m_bSpins;
	};
	const SpinCase cases[] = {{"spin_zaxis", spinning.c_str(), true}, {"no wish", SAMPLE_MODEL, false}};
	for (const SpinCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		CRagdollProp *pRagdoll = SpawnModel(c.m_pszModel, "0 0 200");
		ASSERT_NE(pRagdoll, nullptr);
		ASSERT_EQ(pRagdoll->GetElementCount(), SAMPLE_ELEMENTS);
		// A model that asks for the spin reports no launch impulse, since its turning comes from
		// the element velocities; a model without the wish reports one that is not zero.
		EXPECT_EQ(pRagdoll->GetLaunchAngularImpulse() == Vector(0, 0, 0), c.m_bSpins);
		// Laid out along a slanted line, each element standing still.
		const Vector places[SAMPLE_ELEMENTS] = {Vector(0, 0, 200), Vector(10, 5, 200), Vector(30, 15, 200),
												Vector(-20, -10, 200)};
		for (int i = 0; i < SAMPLE_ELEMENTS; ++i)
			pRagdoll->GetRagdoll().list[i].pObject->SetPosition(places[i], QAngle(0, 0, 0), true);
		// Stilled before the pick-up, so the velocities read after the launch come from the
		// carrying and the launch alone.
		StillElements(pRagdoll);
		// The plain average of the four places: x is (0 + 10 + 30 - 20) / 4 = 5, y is (0 + 5 + 15
		// - 10) / 4 = 2.5, and z is 200.
		const Vector centre = (places[0] + places[1] + places[2] + places[3]) / 4.0f;

		CPickupCarrier carrier;
		ASSERT_TRUE(carrier.PickUp(pRagdoll, 1));
		// The launch velocity is zero, so it adds nothing to the spin being measured.
		carrier.Launch(Vector(0, 0, 0));
		for (int i = 0; i < SAMPLE_ELEMENTS; ++i)
		{
			const Vector offset = places[i] - centre;
			// The upright axis crossed with the offset gives (-y, x, 0), scaled by 100. Element 0
			// lies at (-5, -2.5) from the middle and so has to move at (250, -500, 0), at right
			// angles to its offset. An element further out moves faster in proportion.
			const Vector expected = c.m_bSpins ? Vector(-offset.y, offset.x, 0) * 100.0f : Vector(0, 0, 0);
			Vector velocity;
			pRagdoll->GetRagdoll().list[i].pObject->GetVelocity(&velocity, nullptr);
			ExpectVectorNear(velocity, expected, "element velocity");
		}
		UTIL_Remove(pRagdoll);
		gEntList.CleanupDeleteList();
	}
}

// The elements are all frozen first and all checked afterwards, so freeing only the held one would
// fail the test.
TEST_F(RagdollPropCarrierTest, APickUpFreesEveryFrozenElementOnlyWithItsSpawnFlag)
{
	struct FreeCase
	{
		const char *m_pszSpawnFlags;
		bool m_bFreed;
	};
	const FreeCase cases[] = {{"64", true}, {"0", false}};
	for (const FreeCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszSpawnFlags);
		CRagdollProp *pRagdoll = SpawnModel(SAMPLE_MODEL, "0 0 200", c.m_pszSpawnFlags);
		ASSERT_NE(pRagdoll, nullptr);
		ASSERT_EQ(pRagdoll->GetElementCount(), SAMPLE_ELEMENTS);
		for (int i = 0; i < SAMPLE_ELEMENTS; ++i)
			pRagdoll->GetRagdoll().list[i].pObject->EnableMotion(false);
		CPickupCarrier carrier;
		ASSERT_TRUE(carrier.PickUp(pRagdoll, 1));
		// Flag 64 has to free the whole ragdoll; without it, the pick-up leaves each element
		// frozen.
		for (int i = 0; i < SAMPLE_ELEMENTS; ++i)
			EXPECT_EQ(pRagdoll->GetRagdoll().list[i].pObject->IsMotionEnabled(), c.m_bFreed) << i;
		UTIL_Remove(pRagdoll);
		gEntList.CleanupDeleteList();
	}
}
