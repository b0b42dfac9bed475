// Trigger volumes (bodies whose callback flags carry PHYSCALLBACKFLAG_TRIGGER):
// bodies pass through them and the collision listener is told when each one
// enters (by the volume's own shape, and before the substep moves a body that
// is inside from its start) and leaves; and the substep's budget of collision checks, beyond
// which the solver is asked for more.
#include "qphysicsscene.h"

#include "interfaces/iqphysicscallbackflags.h"

#include <string>
#include <tuple>
#include <vector>

namespace
{
// Serves as both the event listener and the collision solver of an environment. Each event is
// noted as a call with two body names, in the order told, and the tests compare that record with
// the calls they expect after running some steps. As solver it lets every pair collide, notes each
// request for more checks and answers it through m_Grant. The record grows until a test clears it,
// so tests that run several cases in one environment clear it at the start of each case.
class CTriggerRecordingListener final : public IPhysicsCollisionEvent, public IPhysicsCollisionSolver
{
public:
	void PostCollision(physcontact_t *pEvent) override { Note("post", pEvent->pObjects[0], pEvent->pObjects[1]); }
	void StartTouch(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const phystouch_t *) override
	{
		Note("start", pObject0, pObject1);
	}
	void EndTouch(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const phystouch_t *) override
	{
		Note("end", pObject0, pObject1);
	}
	// The speed is taken at the moment of the call, which lets a test tell whether a substep had
	// already acted on the body. With m_bHoldOnEntry set, gravity is switched off from inside the
	// callback.
	void ObjectEnterTrigger(IPhysicsObject *pTrigger, IPhysicsObject *pObject) override
	{
		Note("enter", pTrigger, pObject);
		Vector velocity;
		pObject->GetVelocity(&velocity, nullptr);
		m_EnterSpeeds.push_back(velocity.Length());
		if (m_bHoldOnEntry)
			pObject->EnableGravity(false);
	}
	void ObjectLeaveTrigger(IPhysicsObject *pTrigger, IPhysicsObject *pObject) override
	{
		Note("leave", pTrigger, pObject);
	}
	// Every pair may collide, so a body that passes through a volume does so because of the
	// trigger flag and not because of this filter.
	int ShouldCollide(IPhysicsObject *, IPhysicsObject *, void *, void *) override { return 1; }
	// The count is noted before m_Grant answers, so a refused request is recorded too.
	int AdditionalCollisionChecks(int count) override
	{
		m_Asked.push_back(count);
		return m_Grant(count);
	}

	// The calls naming a body of the name, as "call first second" with the
	// bodies' names.
	std::vector<std::string> CallsOf(const std::string &name) const
	{
		std::vector<std::string> calls;
		for (const auto &[call, first, second] : m_Calls)
		{
			// The whole name has to match: asking for "trigger" does not return the calls of
			// "moving trigger".
			if (first == name || second == name)
				calls.push_back(call + " " + first + " " + second);
		}
		return calls;
	}

	std::vector<std::tuple<std::string, std::string, std::string>> m_Calls;
	std::vector<int> m_Asked;
	// A plain function pointer, so only functions and lambdas without captures fit. Unless a test
	// replaces it, each request is refused.
	int (*m_Grant)(int) = [](int) { return 0; };
	// The speed of each body as it was told entering.
	std::vector<float> m_EnterSpeeds;
	// Whether a body entering a trigger stops feeling gravity.
	bool m_bHoldOnEntry = false;

private:
	void Note(const char *pszCall, IPhysicsObject *pFirst, IPhysicsObject *pSecond)
	{
		// The names are copied into strings, so the record stays readable after the bodies are
		// destroyed.
		m_Calls.emplace_back(pszCall, pFirst->GetName(), pSecond->GetName());
	}
};

class QPhysicsTriggerTest : public CQPhysicsScene
{
protected:
	void SetUp() override
	{
		// The base has to set up first, as the environment is used right after.
		CQPhysicsScene::SetUp();
		m_pEnvironment->SetCollisionEventHandler(&m_Listener);
		m_pEnvironment->SetCollisionSolver(&m_Listener);
	}
	IPhysicsObject *Named(const char *pszName, const Vector &mins, const Vector &maxs, const Vector &origin,
						  bool isStatic)
	{
		physobjectdesc_t params;
		params.pName = pszName;
		params.mass = 10.0f;
		IPhysicsObject *pObject =
			m_pEnvironment->CreatePolyObject(Box(mins, maxs), origin, QAngle(0, 0, 0), &params, isStatic);
		// Bodies that can move are woken so that the next step moves them.
		if (!isStatic)
			pObject->Wake();
		return pObject;
	}
	IPhysicsObject *Trigger(const char *pszName, const Vector &origin, float half)
	{
		IPhysicsObject *pTrigger = Named(pszName, Vector(-half, -half, -half), Vector(half, half, half), origin, true);
		// The flag is added to those the body already has. No filter re-check is needed, as the
		// flag is set before any step has run with the body.
		pTrigger->SetCallbackFlags(pTrigger->GetCallbackFlags() | PHYSCALLBACKFLAG_TRIGGER);
		return pTrigger;
	}
	CPhysCollide *HullBox(float half)
	{
		std::vector<Vector> corners;
		// The three bits of the number choose the sign on x, y and z: corner 5 is (half, -half,
		// half).
		for (int corner = 0; corner < 8; ++corner)
			corners.emplace_back(corner & 1 ? half : -half, corner & 2 ? half : -half, corner & 4 ? half : -half);
		m_Collides.push_back(m_pCollision->ConvexHullToCollide(corners.data(), static_cast<int>(corners.size())));
		return m_Collides.back();
	}
	// A cube of half size 8, so at rest on a floor whose top is at 0 its centre is at z = 8.
	IPhysicsObject *Crate(const char *pszName, const Vector &origin)
	{
		return Named(pszName, Vector(-8, -8, -8), Vector(8, 8, 8), origin, false);
	}

	CTriggerRecordingListener m_Listener;
};

struct TriggerCase
{
	const char *pszName;
	// Where the crate starts (the floor's top is at z = 0).
	Vector crateOrigin;
	// The trigger volume's centre and half size.
	Vector triggerOrigin;
	float triggerHalf;
	// The calls naming the trigger, in order and complete.
	std::vector<std::string> expected;
};
} // namespace

TEST_F(QPhysicsTriggerTest, ABodyPassesThroughATriggerVolumeAndIsToldEnteringAndLeaving)
{
	// In the first case the volume spans z 118 to 182, so the crate falls clear of it. In the
	// second it spans -20 to 60 and the crate rests at 0 to 16, still inside, so no leaving is
	// told. In the third the volume begins at x = 168, far from the crate.
	const TriggerCase cases[] = {
		{"falls through and out", Vector(0, 0, 300), Vector(0, 0, 150), 32.0f, {"enter trigger crate", "leave trigger crate"}},
		{"falls in and comes to rest inside", Vector(0, 0, 300), Vector(0, 0, 20), 40.0f, {"enter trigger crate"}},
		{"never reaches it", Vector(0, 0, 300), Vector(200, 0, 150), 32.0f, {}},
		{"starts inside and falls out", Vector(0, 0, 150), Vector(0, 0, 150), 32.0f, {"enter trigger crate", "leave trigger crate"}},
	};
	for (const TriggerCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		m_Listener.m_Calls.clear();
		IPhysicsObject *pFloor = Named("floor", Vector(-512, -512, -16), Vector(512, 512, 0), Vector(0, 0, 0), true);
		IPhysicsObject *pTrigger = Trigger("trigger", test.triggerOrigin, test.triggerHalf);
		IPhysicsObject *pCrate = Crate("crate", test.crateOrigin);
		Run(m_pEnvironment, 120);
		EXPECT_EQ(m_Listener.CallsOf("trigger"), test.expected);
		// Each trigger call names the crate as well, so this list holds the trigger's calls and
		// the floor's together.
		const std::vector<std::string> crateCalls = m_Listener.CallsOf("crate");
		// Guards the index below: after the trigger's calls there must be at least two more.
		ASSERT_GE(crateCalls.size(), test.expected.size() + 2);
		EXPECT_TRUE(crateCalls[test.expected.size()] == "post crate floor" ||
					crateCalls[test.expected.size()] == "post floor crate")
			<< "the crate collides with the floor only, after the trigger's calls";
		EXPECT_NEAR(Origin(pCrate).z, 8.0f, 1.0f) << "the trigger never holds the crate up";
		// The cases share one environment, so the bodies must go before the next case makes its
		// own.
		m_pEnvironment->DestroyObject(pCrate);
		m_pEnvironment->DestroyObject(pTrigger);
		m_pEnvironment->DestroyObject(pFloor);
	}
}

namespace
{
// A box given as a box, the same box given as a hull of its corners (as a
// brush is), each turned 45 degrees about z, or a sphere.
enum class TriggerShape
{
	Box,
	Hull,
	Sphere,
};

struct TriggerShapeCase
{
	const char *pszName;
	TriggerShape shape;
	Vector crateOrigin;
	bool bEnters;
};
} // namespace

// Each shape is tried with the crate in the volume and with the crate only within the axis-aligned
// bounds around it, where a test by bounds alone would wrongly tell an entry.
TEST_F(QPhysicsTriggerTest, AnOverlapIsDecidedByTheTriggersOwnShapeNotByItsBox)
{
	// Volumes of half size 64 about (0, 0, 200); the crates (half size 8) float.
	const TriggerShapeCase cases[] = {
		{"inside a turned box", TriggerShape::Box, Vector(0, 0, 200), true},
		{"across a turned box's face", TriggerShape::Box, Vector(40, 40, 200), true},
		{"in a turned box's bounds, beyond its face", TriggerShape::Box, Vector(80, 80, 200), false},
		{"inside a turned hull box", TriggerShape::Hull, Vector(0, 0, 200), true},
		{"across a turned hull box's face", TriggerShape::Hull, Vector(40, 40, 200), true},
		{"in a turned hull box's bounds, beyond its face", TriggerShape::Hull, Vector(80, 80, 200), false},
		{"inside a sphere", TriggerShape::Sphere, Vector(40, 0, 200), true},
		{"in a sphere's bounds, beyond its surface", TriggerShape::Sphere, Vector(56, 56, 200), false},
	};
	for (const TriggerShapeCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		m_Listener.m_Calls.clear();
		physobjectdesc_t params;
		params.pName = "trigger";
		IPhysicsObject *pTrigger =
			test.shape == TriggerShape::Sphere
				? m_pEnvironment->CreateSphereObject(64.0f, Vector(0, 0, 200), QAngle(0, 0, 0), &params, true)
				: m_pEnvironment->CreatePolyObject(test.shape == TriggerShape::Box ? Box(Vector(-64, -64, -64), Vector(64, 64, 64))
																					: HullBox(64.0f),
												   Vector(0, 0, 200), QAngle(0, 45, 0), &params, true);
		pTrigger->SetCallbackFlags(pTrigger->GetCallbackFlags() | PHYSCALLBACKFLAG_TRIGGER);
		IPhysicsObject *pCrate = Crate("crate", test.crateOrigin);
		// Without gravity the crate stays where the case puts it.
		pCrate->EnableGravity(false);
		Run(m_pEnvironment, 3);
		EXPECT_EQ(m_Listener.CallsOf("trigger"),
				  test.bEnters ? std::vector<std::string>{"enter trigger crate"} : std::vector<std::string>{});
		m_pEnvironment->DestroyObject(pCrate);
		m_pEnvironment->DestroyObject(pTrigger);
		// Anything still told about the destroyed pair comes now, and the next case clears it.
		Run(m_pEnvironment, 1);
	}
}

// Both ways of starting inside are covered: a body created there and a body moved there by
// SetPosition. The listener switches gravity off on entry, so a body told in time never begins to
// fall.
TEST_F(QPhysicsTriggerTest, ABodyMadeOrPlacedInsideATriggerIsToldBeforeGravityMovesIt)
{
	m_Listener.m_bHoldOnEntry = true;
	ASSERT_NE(Trigger("trigger", Vector(0, 0, 200), 64.0f), nullptr);
	IPhysicsObject *pMade = Crate("made", Vector(0, 0, 200));
	IPhysicsObject *pPlaced = Crate("placed", Vector(400, 0, 200));
	// Held without gravity outside the volume, so that it arrives at z = 200 with no speed.
	pPlaced->EnableGravity(false);
	Run(m_pEnvironment, 2);
	pPlaced->SetPosition(Vector(30, 0, 200), QAngle(0, 0, 0), true);
	pPlaced->EnableGravity(true);
	Run(m_pEnvironment, 60);

	EXPECT_EQ(m_Listener.CallsOf("trigger"), (std::vector<std::string>{"enter trigger made", "enter trigger placed"}));
	// Told after a substep, the bodies would already have picked up speed from gravity.
	EXPECT_EQ(m_Listener.m_EnterSpeeds, (std::vector<float>{0.0f, 0.0f})) << "told before the first substep acts";
	// Had gravity acted even once, the speed gained would have carried the body down through the
	// remaining steps.
	EXPECT_FLOAT_EQ(Origin(pMade).z, 200.0f);
	EXPECT_FLOAT_EQ(Origin(pPlaced).z, 200.0f);
}

TEST_F(QPhysicsTriggerTest, TwoTriggerVolumesDoNotEnterEachOtherAndAResolvedTouchIsNoContact)
{
	ASSERT_NE(Trigger("trigger", Vector(0, 0, 0), 64.0f), nullptr);
	// A trigger that is not static; it spans z 22 to 38 and the crate 12 to 28, so the two
	// overlap, and both lie inside the large trigger.
	IPhysicsObject *pMoving = Named("moving trigger", Vector(-8, -8, -8), Vector(8, 8, 8), Vector(0, 0, 30), false);
	// The flag is set alone here, replacing the others, and entries are still told.
	pMoving->SetCallbackFlags(PHYSCALLBACKFLAG_TRIGGER);
	pMoving->EnableGravity(false);
	IPhysicsObject *pCrate = Crate("crate", Vector(0, 0, 20));
	pCrate->EnableGravity(false);
	Run(m_pEnvironment, 5);
	EXPECT_TRUE(m_Listener.CallsOf("moving trigger") == (std::vector<std::string>{"enter moving trigger crate"}))
		<< "the moving trigger enters neither the other trigger nor is entered by it";
	EXPECT_EQ(m_Listener.CallsOf("trigger"), (std::vector<std::string>{"enter trigger crate"}));
	Vector point;
	IPhysicsObject *pOther = nullptr;
	EXPECT_FALSE(pCrate->GetContactPoint(&point, &pOther)) << "an overlap with a trigger is no contact";
	// A body without contacts still gives a snapshot object, which is not valid from the start and
	// has to be destroyed like any other.
	IPhysicsFrictionSnapshot *pSnapshot = pCrate->CreateFrictionSnapshot();
	EXPECT_FALSE(pSnapshot->IsValid());
	pCrate->DestroyFrictionSnapshot(pSnapshot);
}

namespace
{
// A body's trigger flag set (the filter re-checked or not), then perhaps
// cleared alone.
struct TriggerFlagCase
{
	const char *pszName;
	bool bRecheckOnMaking;
	bool bTriggerAtLast;
	// The crate's entries and exits.
	std::vector<std::string> expected;
};
} // namespace

// The flag is changed after the body has been through a step, so the environment already knows it
// as the other kind. A crate dropped from above then shows which kind it is now: it falls through
// a trigger and lands on a plain body.
TEST_F(QPhysicsTriggerTest, ABodyIsATriggerVolumeExactlyWhileItsFlagsSaySo)
{
	const TriggerFlagCase cases[] = {
		{"made a trigger as the game makes one, then plain again by its flags alone", true, false, {}},
		{"made a trigger by its flags alone", false, true, {"enter volume crate", "leave volume crate"}},
	};
	for (const TriggerFlagCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		m_Listener.m_Calls.clear();
		IPhysicsObject *pVolume = Named("volume", Vector(-64, -64, -64), Vector(64, 64, 64), Vector(0, 0, 0), true);
		// Steps the volume as a plain body first, so that setting the flag is a real change.
		Run(m_pEnvironment, 1);
		pVolume->SetCallbackFlags(pVolume->GetCallbackFlags() | PHYSCALLBACKFLAG_TRIGGER);
		if (test.bRecheckOnMaking)
			pVolume->RecheckCollisionFilter();
		Run(m_pEnvironment, 1);
		// Cleared without a re-check of the filter: the flag alone must make the volume solid
		// again.
		if (!test.bTriggerAtLast)
			pVolume->SetCallbackFlags(pVolume->GetCallbackFlags() & ~PHYSCALLBACKFLAG_TRIGGER);
		IPhysicsObject *pCrate = Crate("crate", Vector(0, 0, 120));
		Run(m_pEnvironment, 120);
		std::vector<std::string> volumeCalls;
		for (const std::string &call : m_Listener.CallsOf("volume"))
		{
			// A plain body has collision calls of its own with the crate, so only the trigger
			// calls are kept for the comparison.
			if (call.starts_with("enter ") || call.starts_with("leave "))
				volumeCalls.push_back(call);
		}
		EXPECT_EQ(volumeCalls, test.expected);
		// The volume spans z -64 to 64. Below -80 the crate's top is under -72, clear of the
		// volume; resting on top, its centre is at 64 + 8 = 72.
		if (test.bTriggerAtLast)
			EXPECT_LT(Origin(pCrate).z, -80.0f) << "fell through the volume";
		else
			EXPECT_NEAR(Origin(pCrate).z, 72.0f, 2.0f) << "rests on the body";
		m_pEnvironment->DestroyObject(pCrate);
		m_pEnvironment->DestroyObject(pVolume);
	}
}

TEST_F(QPhysicsTriggerTest, ATriggerVolumesChecksCountAgainstTheSubstepsBudget)
{
	// 44 crates piled into one place make 946 checks of their own, fewer than
	// the substep's own budget; a volume around them adds one check for each
	// crate before the substep and one in it.
	for (bool bVolume : {false, true})
	{
		SCOPED_TRACE(bVolume ? "inside a volume" : "no volume");
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		// Only the solver is set here, so bodies that were given no name never reach the record of
		// calls.
		pEnvironment->SetCollisionSolver(&m_Listener);
		// Large enough that a single grant covers the rest of the substep.
		m_Listener.m_Grant = [](int) { return 10000; };
		m_Listener.m_Asked.clear();
		if (bVolume)
		{
			physobjectdesc_t params;
			IPhysicsObject *pVolume = pEnvironment->CreatePolyObject(Box(Vector(-64, -64, -64), Vector(64, 64, 64)),
																	 Vector(0, 0, 500), QAngle(0, 0, 0), &params, true);
			pVolume->SetCallbackFlags(pVolume->GetCallbackFlags() | PHYSCALLBACKFLAG_TRIGGER);
		}
		// The last crate is at x = 4.3, so all of them overlap and make 44 * 43 / 2 = 946 pairs.
		for (int i = 0; i < 44; ++i)
			Cube(pEnvironment, 8, Vector(0.1f * static_cast<float>(i), 0, 500), QAngle(0, 0, 0));
		pEnvironment->Simulate(TICK);
		// With the volume there are 946 + 44 + 44 = 1034 checks, which passes the budget and leads
		// to one request; without it the solver is never asked.
		EXPECT_EQ(m_Listener.m_Asked, bVolume ? std::vector<int>{COLLISION_CHECKS_BEFORE_ASKING} : std::vector<int>{});
	}
}

// The new crate takes the very place of the destroyed one. It must be told as a fresh entry, and
// no leaving is told for the crate that was destroyed inside.
TEST_F(QPhysicsTriggerTest, ABodyDestroyedInsideATriggerLeavesNothingBehind)
{
	ASSERT_NE(Trigger("trigger", Vector(0, 0, 0), 64.0f), nullptr);
	IPhysicsObject *pCrate = Crate("crate", Vector(0, 0, 0));
	pCrate->EnableGravity(false);
	Run(m_pEnvironment, 2);
	m_pEnvironment->DestroyObject(pCrate);
	IPhysicsObject *pNext = Crate("next", Vector(0, 0, 0));
	pNext->EnableGravity(false);
	Run(m_pEnvironment, 2);
	EXPECT_EQ(m_Listener.CallsOf("trigger"), (std::vector<std::string>{"enter trigger crate", "enter trigger next"}));
}

namespace
{
// What happens to a crate resting inside a trigger volume (gravity off, asleep).
enum class TriggerChange
{
	PlacedOutAsleep,
	PlacedWithinAsleep,
	TriggerUnmade,
	Nothing,
};

struct TriggerChangeCase
{
	const char *pszName;
	TriggerChange change;
	std::vector<std::string> expected;
};
} // namespace

// The crate sleeps throughout, so the end of an overlap has to be noticed without the body moving
// by itself.
TEST_F(QPhysicsTriggerTest, ASleepingBodyPlacedOutOrATriggerMadePlainEndsTheOverlap)
{
	const TriggerChangeCase cases[] = {
		{"placed out while asleep", TriggerChange::PlacedOutAsleep, {"enter trigger crate", "leave trigger crate"}},
		{"placed within while asleep", TriggerChange::PlacedWithinAsleep, {"enter trigger crate"}},
		{"the trigger made a plain body", TriggerChange::TriggerUnmade, {"enter trigger crate", "leave trigger crate"}},
		{"left alone", TriggerChange::Nothing, {"enter trigger crate"}},
	};
	for (const TriggerChangeCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		m_Listener.m_Calls.clear();
		IPhysicsObject *pTrigger = Trigger("trigger", Vector(0, 0, 200), 64.0f);
		IPhysicsObject *pCrate = Crate("crate", Vector(0, 0, 200));
		pCrate->EnableGravity(false);
		// The entry is told in these steps, before the crate is put to sleep.
		Run(m_pEnvironment, 2);
		pCrate->Sleep();
		// Falling asleep must not end the overlap or tell the entry again.
		Run(m_pEnvironment, 2);
		switch (test.change)
		{
		case TriggerChange::PlacedOutAsleep:
			// The volume spans x -64 to 64: a crate at 400 is out, while one at 20 spans 12 to 28
			// and stays inside.
			pCrate->SetPosition(Vector(400, 0, 200), QAngle(0, 0, 0), false);
			break;
		case TriggerChange::PlacedWithinAsleep:
			pCrate->SetPosition(Vector(20, 0, 200), QAngle(0, 0, 0), false);
			break;
		case TriggerChange::TriggerUnmade:
			pTrigger->SetCallbackFlags(pTrigger->GetCallbackFlags() & ~PHYSCALLBACKFLAG_TRIGGER);
			// The overlap has to end once the flag is gone and the filter is re-checked, though
			// the crate still lies within the body's shape.
			pTrigger->RecheckCollisionFilter();
			break;
		case TriggerChange::Nothing:
			break;
		}
		Run(m_pEnvironment, 3);
		// Telling the end of the overlap must not wake the crate.
		EXPECT_TRUE(pCrate->IsAsleep());
		EXPECT_EQ(m_Listener.CallsOf("trigger"), test.expected);
		m_pEnvironment->DestroyObject(pCrate);
		m_pEnvironment->DestroyObject(pTrigger);
	}
}

// Sets apart the two times an entry can be told: before the substep for a body placed inside, and
// after it for one that moved in by itself.
TEST_F(QPhysicsTriggerTest, ABodyMovingIntoATriggerIsToldAfterTheSubstepThoughAnotherWasPlaced)
{
	// The crate falls 9 inches a substep at first: its first substep ends it
	// inside, so the second substep finds the overlap (gravity acting in both).
	m_Listener.m_bHoldOnEntry = true;
	ASSERT_NE(Trigger("trigger", Vector(0, 0, 0), 64.0f), nullptr);
	// Its underside is at 72, 8 above the top of the volume at 64, so a fall of 9 takes it just
	// inside.
	IPhysicsObject *pCrate = Crate("crate", Vector(0, 0, 80));
	const Vector fall(0, 0, -600);
	pCrate->SetVelocity(&fall, nullptr);
	Run(m_pEnvironment, 1);
	// The first substep ends with the overlap but does not tell it yet.
	ASSERT_TRUE(m_Listener.CallsOf("trigger").empty());
	// A body placed elsewhere does not make the moving crate told before the substep.
	Crate("elsewhere", Vector(400, 0, 0))->EnableGravity(false);
	Run(m_pEnvironment, 1);
	EXPECT_EQ(m_Listener.CallsOf("trigger"), (std::vector<std::string>{"enter trigger crate"}));
	ASSERT_EQ(m_Listener.m_EnterSpeeds.size(), 1u);
	// Told before the second substep, the speed would hold only one share of GRAVITY * TICK, and
	// the listener would have switched gravity off too early.
	EXPECT_NEAR(m_Listener.m_EnterSpeeds[0], 600.0f + 2 * GRAVITY * TICK, 2.0f) << "told after its second substep";
}

namespace
{
// Pairs the size of a pile with the solver's answer and the counts it should then be asked with.
struct CheckBudgetCase
{
	const char *pszName;
	int crates;
	int (*grant)(int);
	std::vector<int> expectedAsked;
};

// The game's answer: up to 1200 checks a substep in all.
int TriggerTestGrantUpTo1200(int count)
{
	// The count is the total so far, so the answer is what is left up to 1200: at 1100 it grants
	// 100, and from 1200 on it grants nothing.
	return count >= 1200 ? 0 : 1200 - count;
}
} // namespace

// The piles make n * (n - 1) / 2 checks: 190 for 20 crates, 1225 for 50 and 1770 for 60. The first
// stays under the budget. With 60, the first grant fills the total up to 1200, the next request
// comes with exactly that count, and its refusal ends the asking. With 50, the grant of 10000
// covers the rest, so there is no second request.
TEST_F(QPhysicsTriggerTest, ASubstepAsksTheSolverForMoreChecksOnceItsOwnAreUsedAndStopsWhenRefused)
{
	// Crates piled into one place: every two of them make one check.
	const CheckBudgetCase cases[] = {
		{"few pairs never ask", 20, TriggerTestGrantUpTo1200, {}},
		{"granted up to 1200, then refused", 60, TriggerTestGrantUpTo1200, {COLLISION_CHECKS_BEFORE_ASKING, 1200}},
		{"refused at once", 60, [](int) { return 0; }, {COLLISION_CHECKS_BEFORE_ASKING}},
		{"granted all it needs", 50, [](int) { return 10000; }, {COLLISION_CHECKS_BEFORE_ASKING}},
	};
	for (const CheckBudgetCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		// A new environment for each case, so crates of an earlier pile add no checks.
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		pEnvironment->SetCollisionSolver(&m_Listener);
		m_Listener.m_Grant = test.grant;
		m_Listener.m_Asked.clear();
		for (int i = 0; i < test.crates; ++i)
			Cube(pEnvironment, 8, Vector(0.1f * static_cast<float>(i), 0, 500), QAngle(0, 0, 0));
		// A single step, so the requests noted come from this one call.
		pEnvironment->Simulate(TICK);
		EXPECT_EQ(m_Listener.m_Asked, test.expectedAsked);
	}
}
