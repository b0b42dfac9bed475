// The spring entity: its natural length defaults to the span it is placed
// over, its start goes to the end nearer the first object, it joins an object
// to the world when only one is found and refuses to be made without one,
// forwards "SetSpringLength" and shows it, and carries one end along when
// the other is teleported, also after a restore; keys and inputs that are no
// finite number leave the value it had, and none falls below 0.
#include "constraintfixture.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/physics/constraints/physspring.h"
#include "engine/services/debugoverlay.h"
#include "qphysics/save/controllerrecords.h"
#include "qphysics/springs/physicsspring.h"
#include "support/testsupport.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/finitevalues.h"

#include <cstdlib>
#include <string>

namespace
{
class PhysSpringTest : public ConstraintTest
{
protected:
	// Spawns and then activates, because the spring itself is made in Activate, once the objects
	// it names exist. The result can be null when the spawn fails, and a refused spring comes back
	// with m_pSpring null and the entity marked for deletion.
	CPhysicsSpring *Spring(EntityKeys keys)
	{
		CBaseEntity *pEntity = SpawnWithKeys("phys_spring", keys);
		if (pEntity)
			pEntity->Activate();
		return static_cast<CPhysicsSpring *>(pEntity);
	}
	// Reads the values the physics library really uses, not the entity's copies. The cast is
	// unchecked, so the pointer must be a CDampedSpring and not null.
	static SpringSaveState_t SpringState(IPhysicsSpring *pSpring)
	{
		SpringSaveState_t state;
		static_cast<CDampedSpring *>(pSpring)->CaptureSaveState(state);
		return state;
	}
};
} // namespace

TEST_F(PhysSpringTest, ALengthOf0TakesTheSpanFromTheOriginToTheAxisPoint)
{
	struct LengthCase
	{
		const char *pszLength;
		float expected;
	};
	// A length of 0 or below means "use the span", here the 100 units from the origin to the axis
	// point; 40 is kept as given.
	for (const LengthCase &c : {LengthCase{"0", 100.0f}, LengthCase{"-5", 100.0f}, LengthCase{"40", 40.0f}})
	{
		// Spawned without Activate, so the length and the start point checked here are already
		// settled by the spawn.
		auto *pSpring = static_cast<CPhysicsSpring *>(
			SpawnWithKeys("phys_spring", {{"origin", "0 0 0"}, {"springaxis", "0 0 100"}, {"length", c.pszLength}}));
		EXPECT_FLOAT_EQ(pSpring->m_tempLength, c.expected) << c.pszLength;
		ExpectVectorNear(pSpring->m_start, Vector(0, 0, 0));
	}
}

TEST_F(PhysSpringTest, TheStartGoesToTheEndNearerTheFirstObject)
{
	struct EndsCase
	{
		const char *pszBoxOrigin;
		Vector start;
		Vector end;
	};
	// With one object named, the box gets the end nearer to it and the world gets the other. A box
	// at height 200 is nearer the point at 100, so the start stays at 0. A box at -50 is 50 units
	// from the point at 0 and 150 from the one at 100, so the two ends swap.
	const EndsCase cases[] = {
		{"0 0 200", Vector(0, 0, 0), Vector(0, 0, 100)},
		{"0 0 -50", Vector(0, 0, 100), Vector(0, 0, 0)},
	};
	for (const EndsCase &c : cases)
	{
		CPhysBox *pBox = Crate("box", c.pszBoxOrigin);
		CPhysicsSpring *pSpring = Spring({{"origin", "0 0 0"}, {"springaxis", "0 0 100"}, {"attach2", "box"}});
		ASSERT_NE(pSpring->m_pSpring, nullptr) << c.pszBoxOrigin;
		ExpectVectorNear(pSpring->m_start, c.start, c.pszBoxOrigin);
		ExpectVectorNear(pSpring->m_end, c.end, c.pszBoxOrigin);
		EXPECT_EQ(pSpring->m_pSpring->GetStartObject(), PhysGetWorldObject());
		EXPECT_EQ(pSpring->m_pSpring->GetEndObject(), pBox->GetPhysicsObject());
		UTIL_Remove(pSpring);
		UTIL_Remove(pBox);
		// Deletes this round's entities now, so that "box" names just the new crate in the next
		// round.
		gEntList.CleanupDeleteList();
	}
}

TEST_F(PhysSpringTest, AMissingFirstObjectJoinsTheSecondToTheWorld)
{
	CPhysBox *pBox = Crate("box", "0 0 200");
	// A name that matches nothing is treated like an empty one: the world takes the first place
	// and the spring is still made.
	CPhysicsSpring *pSpring =
		Spring({{"origin", "0 0 0"}, {"springaxis", "0 0 100"}, {"attach1", "nobody"}, {"attach2", "box"}});
	ASSERT_NE(pSpring->m_pSpring, nullptr);
	EXPECT_EQ(pSpring->m_pSpring->GetStartObject(), PhysGetWorldObject());
	EXPECT_EQ(pSpring->m_pSpring->GetEndObject(), pBox->GetPhysicsObject());
}

TEST_F(PhysSpringTest, ASpringWithoutASecondObjectOrWithOneObjectTwiceIsRefusedAndRemoved)
{
	struct RefusedCase
	{
		const char *pszAttach1;
		const char *pszAttach2;
		const char *pszMessage;
	};
	// Made once outside the loop, because both refusals leave the box alone.
	Crate("box", "0 0 200");
	// With both names empty there is no object to pull. With the same name twice, both ends would
	// belong to one object.
	const RefusedCase cases[] = {
		{"", "", "ERROR: Can't init spring refused from \"\" to \"\"\n"},
		{"box", "box", "ERROR: Can't init spring refused from \"box\" to \"box\"\n"},
	};
	const int developer = GetDeveloperLevel();
	// The developer level is global, so the old value is kept and put back after the loop.
	SetDeveloperLevel(1);
	for (const RefusedCase &c : cases)
	{
		// A new capture for each case, so the count of 1 covers that spring's message alone.
		testsupport::CSpewCapture capture;
		CPhysicsSpring *pSpring = Spring({{"targetname", "refused"}, {"origin", "0 0 0"}, {"springaxis", "0 0 100"},
										  {"attach1", c.pszAttach1}, {"attach2", c.pszAttach2}});
		EXPECT_EQ(pSpring->m_pSpring, nullptr);
		// The entity is marked but not yet deleted, which is why its pointer can still be read
		// here.
		EXPECT_TRUE(pSpring->IsMarkedForDeletion());
		EXPECT_EQ(testsupport::CountOf(capture.Text(), c.pszMessage), 1) << capture.Text();
	}
	SetDeveloperLevel(developer);
}

TEST_F(PhysSpringTest, SetSpringLengthReachesTheLibraryAndTheTextOverlay)
{
	Crate("box", "0 0 200");
	CPhysicsSpring *pSpring = Spring({{"origin", "0 0 0"}, {"springaxis", "0 0 100"}, {"attach2", "box"}});
	ASSERT_NE(pSpring->m_pSpring, nullptr);
	Fire(pSpring, "SetSpringLength", 50.0f);
	EXPECT_FLOAT_EQ(pSpring->m_tempLength, 50.0f);
	// The entity's own field could change without the library hearing of it, so the natural length
	// is read from the spring itself as well.
	EXPECT_FLOAT_EQ(SpringState(pSpring->m_pSpring).naturalLength, 50.0f);

	DebugOverlay().ClearAllOverlays();
	// The global overlay pointer is set just for the draw call and cleared again, so no later test
	// draws into this one's list.
	g_pDebugOverlay = &DebugOverlay();
	pSpring->m_debugOverlays = OVERLAY_TEXT_BIT;
	pSpring->DrawDebugTextOverlays();
	g_pDebugOverlay = nullptr;
	bool bShown = false;
	for (const DebugOverlay_t &overlay : DebugOverlay().Overlays())
		bShown = bShown || overlay.m_Text == "Length: 50.00";
	EXPECT_TRUE(bShown);
	DebugOverlay().ClearAllOverlays();
}

TEST_F(PhysSpringTest, TeleportingOneBoxCarriesTheOtherOnceATickAlsoAfterARestore)
{
	CPhysBox *pNear = Crate("near", "0 0 0");
	CPhysBox *pFar = Crate("far", "0 0 100");
	// The ends sit 16 units above the boxes' origins, and the near box is the first object.
	CPhysicsSpring *pSpring =
		Spring({{"origin", "0 0 16"}, {"springaxis", "0 0 116"}, {"attach1", "near"}, {"attach2", "far"}});
	ASSERT_NE(pSpring->m_pSpring, nullptr);
	const Vector first(10, 0, 0), second(20, 0, 0);
	pNear->Teleport(&first, nullptr, nullptr);
	pNear->Teleport(&second, nullptr, nullptr);
	// The first teleport moves the near box by 10 and the far box follows to x 10. The second
	// comes in the same tick and is not passed on, so the far box stays at 10 while the near box
	// stands at 20.
	ExpectVectorNear(pFar->GetAbsOrigin(), Vector(10, 0, 100), "once in a tick");

	// A restored spring is activated again with its spring in place; the
	// teleport watch is not saved.
	g_pNotify->ClearEntity(pSpring);
	// Without a new tick the once-a-tick limit would also swallow the third teleport.
	SetTick(Tick() + 1);
	// m_pSpring is already set, so this activation has to register the watch again without relying
	// on the spring being made.
	pSpring->Activate();
	const Vector third(30, 0, 0);
	pNear->Teleport(&third, nullptr, nullptr);
	// The near box goes from 20 to 30, a step of 10, so the far box goes from 10 to 20. It does
	// not catch up on the move it missed.
	ExpectVectorNear(pFar->GetAbsOrigin(), Vector(20, 0, 100), "followed after the restore");
}

TEST_F(PhysSpringTest, KeysAndInputsThatAreNoFiniteNumberLeaveTheValueAndNoneFallsBelow0)
{
	struct SpringValueCase
	{
		const char *pszName;
		bool bInput;
		const char *pszValue;
		float constant;
		float length;
		float damping;
		float relativeDamping;
		bool bWarned;
	};
	// Without keys: constant 150, the 100-unit span, damping 2, relative damping 0.01.
	const SpringValueCase cases[] = {
		{"constant", false, "nan", 150.0f, 100.0f, 2.0f, 0.01f, true},
		{"constant", false, "-50", 0.0f, 100.0f, 2.0f, 0.01f, false},
		{"damping", false, "1e39", 150.0f, 100.0f, 2.0f, 0.01f, true},
		{"damping", false, "-3", 150.0f, 100.0f, 0.0f, 0.01f, false},
		{"relativedamping", false, "nan", 150.0f, 100.0f, 2.0f, 0.01f, true},
		{"relativedamping", false, "-1", 150.0f, 100.0f, 2.0f, 0.0f, false},
		{"length", false, "nan", 150.0f, 100.0f, 2.0f, 0.01f, true},
		{"length", false, "1e39", 150.0f, 100.0f, 2.0f, 0.01f, true},
		{"SetSpringConstant", true, "nan", 150.0f, 100.0f, 2.0f, 0.01f, true},
		{"SetSpringConstant", true, "-10", 0.0f, 100.0f, 2.0f, 0.01f, false},
		{"SetSpringConstant", true, "300", 300.0f, 100.0f, 2.0f, 0.01f, false},
		{"SetSpringDamping", true, "1e39", 150.0f, 100.0f, 2.0f, 0.01f, true},
		{"SetSpringDamping", true, "-1", 150.0f, 100.0f, 0.0f, 0.01f, false},
		{"SetSpringLength", true, "nan", 150.0f, 100.0f, 2.0f, 0.01f, true},
		{"SetSpringLength", true, "-5", 150.0f, 0.0f, 2.0f, 0.01f, false},
	};
	const int developer = GetDeveloperLevel();
	SetDeveloperLevel(1);
	for (const SpringValueCase &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszName) + " " + c.pszValue);
		CPhysBox *pBox = Crate("box", "0 0 200");
		// Starts after the crate is spawned, so its messages are not captured.
		testsupport::CSpewCapture capture;
		// An input's case has no key of its own: its last key names the spring again.
		CPhysicsSpring *pSpring =
			Spring({{"targetname", "spring"}, {"origin", "0 0 0"}, {"springaxis", "0 0 100"}, {"attach2", "box"},
					{c.bInput ? "targetname" : c.pszName, c.bInput ? "spring" : c.pszValue}});
		ASSERT_NE(pSpring->m_pSpring, nullptr);
		if (c.bInput)
			Fire(pSpring, c.pszName, static_cast<float>(std::atof(c.pszValue)));
		const SpringSaveState_t state = SpringState(pSpring->m_pSpring);
		EXPECT_FLOAT_EQ(state.constant, c.constant);
		EXPECT_FLOAT_EQ(state.naturalLength, c.length);
		EXPECT_FLOAT_EQ(state.damping, c.damping);
		EXPECT_FLOAT_EQ(state.relativeDamping, c.relativeDamping);
		// The warning starts with the entity's targetname "spring" and then the key or input, so a
		// warning about another key would not be counted.
		EXPECT_EQ(testsupport::CountOf(capture.Text(), std::string("spring: ") + c.pszName), c.bWarned ? 1 : 0)
			<< capture.Text();
		// Gives the spring time to act on the box. A bad number in the spring would spread into
		// the box's position, which the check after the frames would catch.
		for (int i = 0; i < 30; ++i)
			RunFrame();
		EXPECT_TRUE(IsFinite(Origin(pBox->GetPhysicsObject())));
		UTIL_Remove(pSpring);
		UTIL_Remove(pBox);
		gEntList.CleanupDeleteList();
	}
	SetDeveloperLevel(developer);
}

// A spring whose end point is no position is not made: the entity goes with a
// warning and the box it would pull stays where numbers are.
TEST_F(PhysSpringTest, AnEndThatIsNoPositionMakesNoSpring)
{
	// One not-a-number and two values too large for a float, one of them negative, spread over
	// different axes so that each component has to be checked.
	for (const char *pszAxis : {"nan 0 100", "0 1e39 100", "0 0 -1e39"})
	{
		SCOPED_TRACE(pszAxis);
		CPhysBox *pBox = Crate("box", "0 0 200");
		testsupport::CSpewCapture capture;
		CPhysicsSpring *pSpring =
			Spring({{"origin", "0 0 0"}, {"springaxis", pszAxis}, {"attach2", "box"}});
		ASSERT_NE(pSpring, nullptr);
		EXPECT_EQ(pSpring->m_pSpring, nullptr);
		// Checked before any frame runs, while the entity marked for deletion can still be read.
		EXPECT_TRUE(pSpring->IsMarkedForDeletion());
		EXPECT_NE(capture.Text().find("end is no position; no spring is made"), std::string::npos) << capture.Text();
		for (int i = 0; i < 10; ++i)
			RunFrame();
		EXPECT_TRUE(IsFinite(Origin(pBox->GetPhysicsObject())));
		// Just the box is removed here, since the spring has already marked itself for deletion.
		UTIL_Remove(pBox);
		gEntList.CleanupDeleteList();
	}
}
