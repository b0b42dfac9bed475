// Constraint entities: the hinge's axis is snapped onto coordinate axes and
// refused without one; a constraint naming one object joins it to the world,
// one naming a constraint system joins the system's group; anchors hand their
// parent's object and mass scale over, the last one of a name winning; the
// records follow the keys (pulley, slider span, ragdoll axes); motors drive
// with a limit that follows the load whatever the speed's sign; a teleport
// carries the other end along once a tick; a hinge breaking at its limit fires
// "OnBreak" and goes, and a hinge that goes lets its object out of the hinged
// mode; every kind readies its break sound at spawn and plays it where it
// broke; rope keys that are no finite number count as 0 and no rope is shorter
// than 0; an axis without a direction makes no hinge, slider or motor.
#include "constraintfixture.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/physics/constraints/anchorlist.h"
#include "dlls/physics/constraints/constraintanchor.h"
#include "dlls/physics/constraints/physconstraintkinds.h"
#include "dlls/physics/constraints/physconstraintsystem.h"
#include "dlls/physics/constraints/physhinge.h"
#include "dlls/physics/constraints/physslideconstraint.h"
#include "engine/services/enginesoundserver.h"
#include "game_shared/soundchannels.h"
#include "qphysics/constraints/physicsconstraintgroup.h"
#include "support/testsupport.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/finitevalues.h"

#include <cmath>
#include <string>

namespace
{
// A weapon without a script whose world model is the level's box "*1".
class CPlacedTestWeapon : public CBaseCombatWeapon
{
public:
	CLASS_ALIASES(CPlacedTestWeapon, CBaseCombatWeapon);
	const char *GetWorldModel() const override { return "*1"; }
};
} // namespace

// Registers the class under the name test_placed_weapon. The weapon test at the end creates its
// entity by that name, so the two strings must stay the same.
ENTITY_FACTORY(test_placed_weapon, CPlacedTestWeapon);

TEST_F(ConstraintTest, AHingeAxisCloseToACoordinateAxisIsSnappedOntoItOthersAreOnlyNormalised)
{
	struct AxisCase
	{
		const char *pszAxisPoint;
		Vector expected;
	};
	// The last row's offset is (0.98, 0.2, 0), whose length is about 1.0002. Normalised it stays
	// near (0.98, 0.2, 0), so snapping it to (1, 0, 0) by mistake would show clearly.
	const float length = std::sqrt(0.98f * 0.98f + 0.2f * 0.2f);
	const AxisCase cases[] = {
		{"10.995 0.05 0", Vector(1, 0, 0)},
		{"9.005 -0.05 0", Vector(-1, 0, 0)},
		{"10 0.05 0.995", Vector(0, 0, 1)},
		{"10.98 0.2 0", Vector(0.98f / length, 0.2f / length, 0)},
	};
	for (const AxisCase &c : cases)
	{
		// No object is named here. The test reads the hinge's own m_hinge values after spawn and
		// needs no finished physics constraint.
		auto *pHinge = Spawn<CPhysHinge>("phys_hinge", {{"origin", "10 0 0"}, {"hingeaxis", c.pszAxisPoint}});
		ASSERT_NE(pHinge, nullptr);
		ExpectVectorNear(pHinge->m_hinge.worldAxisDirection, c.expected, c.pszAxisPoint);
		ExpectVectorNear(pHinge->m_hinge.worldPosition, Vector(10, 0, 0), c.pszAxisPoint);
	}
}

TEST_F(ConstraintTest, AHingeWhoseAxisPointIsItsOriginIsRefusedWithAMessageAndRemoved)
{
	Crate("door", "0 0 0");
	const int developer = GetDeveloperLevel();
	// The developer level is raised just for the spawn whose text is captured, and put back before
	// the checks so that a failed check cannot leave it changed.
	SetDeveloperLevel(1);
	testsupport::CSpewCapture capture;
	CPhysConstraint *pHinge = Constraint("phys_hinge", {{"origin", "0 0 0"}, {"hingeaxis", "0 0 0"}, {"attach1", "door"}});
	SetDeveloperLevel(developer);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "ERROR: Hinge with bad data!!!\n"), 1) << capture.Text();
	EXPECT_EQ(pHinge->GetConstraint(), nullptr);
	EXPECT_TRUE(pHinge->IsMarkedForDeletion());
	// Besides the entity having no constraint, the physics environment must hold none either, so a
	// refused hinge leaves nothing behind in the simulation.
	EXPECT_EQ(physenv->GetConstraintCount(), 0);
}

TEST_F(ConstraintTest, OnlyAttach1NamingAnObjectJoinsItToTheWorldInTheAttachedSlot)
{
	struct KindCase
	{
		const char *pszClassName;
	};
	const KindCase cases[] = {{"phys_ballsocket"}, {"phys_constraint"}, {"phys_lengthconstraint"}, {"phys_hinge"}};
	for (const KindCase &c : cases)
	{
		CPhysBox *pCrate = Crate("crate", "0 0 0");
		// One key list serves the four classes: attachpoint matters to the length constraint and
		// hingeaxis to the hinge. The hinge's axis is (0, 10, 8) minus (0, 0, 8), which points
		// along +Y and is therefore valid.
		CPhysConstraint *pConstraint = Constraint(
			c.pszClassName, {{"origin", "0 0 8"}, {"attach1", "crate"}, {"attachpoint", "0 0 100"}, {"hingeaxis", "0 10 8"}});
		ASSERT_NE(pConstraint->GetConstraint(), nullptr) << c.pszClassName;
		// With a single named object the world takes the reference slot and the object the
		// attached slot, although the key used is attach1. Code that reads index 0 or 1 of a joint
		// record depends on this order.
		EXPECT_EQ(pConstraint->GetConstraint()->GetReferenceObject(), PhysGetWorldObject()) << c.pszClassName;
		EXPECT_EQ(pConstraint->GetConstraint()->GetAttachedObject(), pCrate->GetPhysicsObject()) << c.pszClassName;
		// The constraint goes before the crate it holds. UTIL_Remove only marks an entity, so the
		// delete list is flushed here, and the next round's crate of the same name is then the one
		// found by name.
		UTIL_Remove(pConstraint);
		UTIL_Remove(pCrate);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(ConstraintTest, AConstraintNamingASystemIsSolvedInItsGroupWithItsExtraPasses)
{
	// The system is spawned before the hinges that name it, so its group already exists when they
	// look it up.
	auto *pSystem = Spawn<CPhysConstraintSystem>("phys_constraintsystem",
												 {{"targetname", "machine"}, {"additionaliterations", "3"}});
	ASSERT_NE(pSystem, nullptr);
	auto *pGroup = static_cast<CPhysicsConstraintGroup *>(pSystem->GetGroup());
	ASSERT_NE(pGroup, nullptr);
	Crate("arm", "0 0 0");
	Crate("loose", "0 0 0");
	auto hinge = [this](const char *pszObject, const char *pszSystem) {
		return Constraint("phys_hinge", {{"origin", "0 0 8"},
										 {"hingeaxis", "0 10 8"},
										 {"attach1", pszObject},
										 {"constraintsystem", pszSystem}});
	};
	// The group is read from the concrete constraint class, hence the cast from the interface
	// pointer that the entity hands out.
	auto groupOf = [](CPhysConstraint *pJoint) {
		return static_cast<CPhysicsConstraint *>(pJoint->GetConstraint())->Group();
	};
	CPhysConstraint *pJoined = hinge("arm", "machine");
	// This hinge differs from the first in its object and in naming a system that does not exist.
	// It must still get a constraint, just one without a group.
	CPhysConstraint *pOther = hinge("loose", "nobody");
	ASSERT_TRUE(pJoined->GetConstraint() && pOther->GetConstraint());
	EXPECT_EQ(groupOf(pJoined), pGroup);
	EXPECT_TRUE(pGroup->IsActive()) << "its joints hold once one joins";
	auto *pPlain = Spawn<CPhysConstraintSystem>("phys_constraintsystem", {{"targetname", "plain"}});
	ASSERT_TRUE(pPlain && pPlain->GetGroup());
	const auto *pPlainGroup = static_cast<CPhysicsConstraintGroup *>(pPlain->GetGroup());
	// The expected value is the difference from a system without the key, so the check holds
	// whatever the base number of solver passes is: base + 3 minus base gives 3.
	EXPECT_EQ(pGroup->SolverIterations() - pPlainGroup->SolverIterations(), 3);
	EXPECT_EQ(groupOf(pOther), nullptr) << "a system no entity answers to leaves the joint on its own";
}

TEST_F(ConstraintTest, ARagdollConstraintsAxesTakeTheirLimitsAndFrictionAndDriveNothing)
{
	Crate("limb", "0 0 0");
	CPhysConstraint *pJoint = Constraint("phys_ragdollconstraint", {{"origin", "0 0 8"},
																   {"attach1", "limb"},
																   {"xmin", "-10"},
																   {"xmax", "10"},
																   {"ymin", "-20"},
																   {"ymax", "20"},
																   {"zmin", "-30"},
																   {"zmax", "30"},
																   {"xfriction", "1"},
																   {"yfriction", "2"},
																   {"zfriction", "3"}});
	ASSERT_NE(pJoint->GetConstraint(), nullptr);
	const auto record = RecordOf<ragdolljointdesc_t>(pJoint->GetConstraint());
	// The keys were chosen so that axis n holds n + 1 times the first axis's values: axis 0 has
	// -10 to 10 and friction 1, axis 2 has -30 to 30 and friction 3. Mixed up axes or swapped
	// limits would therefore fail.
	for (int axis = 0; axis < 3; ++axis)
	{
		const float scale = static_cast<float>(axis + 1);
		EXPECT_FLOAT_EQ(record.axes[axis].minRotation, -10.0f * scale) << axis;
		EXPECT_FLOAT_EQ(record.axes[axis].maxRotation, 10.0f * scale) << axis;
		EXPECT_FLOAT_EQ(record.axes[axis].torque, scale) << axis;
		// A target speed of 0 together with a torque makes the axis resist turning. Any other
		// speed would turn the friction into a motor.
		EXPECT_FLOAT_EQ(record.axes[axis].angularVelocity, 0.0f) << axis;
	}
}

TEST_F(ConstraintTest, ALengthConstraintOnOneObjectKeepsItsOriginOnThatObject)
{
	CPhysBox *pCrate = Crate("crate", "0 0 0");
	auto *pLength = Constraint<CPhysLength>("phys_lengthconstraint",
											{{"origin", "0 0 8"}, {"attach1", "crate"}, {"attachpoint", "0 0 100"}});
	ASSERT_NE(pLength->GetConstraint(), nullptr);
	const auto record = RecordOf<lengthjointdesc_t>(pLength->GetConstraint());
	Vector onCrate;
	// The expected point is converted through the crate's physics object, because the record
	// stores each end in the space of its own object and not in world space.
	pCrate->GetPhysicsObject()->WorldToLocal(&onCrate, Vector(0, 0, 8));
	// Index 1 is the attached object, here the crate, and index 0 the reference object, here the
	// world. The constraint's origin must follow the crate into slot 1 even though the crate was
	// named by attach1.
	ExpectVectorNear(record.objectPosition[1], onCrate, "the origin on the crate");
	ExpectVectorNear(record.objectPosition[0], Vector(0, 0, 100), "the attach point on the world");
	// The rope's length is the distance between its two points: from z = 8 to z = 100 is 92.
	EXPECT_NEAR(record.totalLength, 92.0f, 1e-3f);
	EXPECT_FLOAT_EQ(record.constraint.bodyMassScale[0], 1.0f);
	EXPECT_FLOAT_EQ(record.constraint.bodyMassScale[1], 1.0f);
}

TEST_F(ConstraintTest, TheAnchorSpawnedLastOfANameGivesItsParentsObjectAndMassScale)
{
	struct AnchorCase
	{
		const char *pszParent;
		const char *pszMassScale;
	};
	CPhysBox *pFirst = Crate("first", "0 0 0");
	CPhysBox *pSecond = Crate("second", "100 0 0");
	CPhysBox *pOther = Crate("other", "200 0 0");
	// Both anchors carry the name PIN but have different parents and mass scales, so the joint
	// made afterwards shows which entry won.
	for (const AnchorCase &c : {AnchorCase{"first", "2"}, AnchorCase{"second", "3"}})
	{
		CBaseEntity *pAnchor = CreateEntityByName("info_constraint_anchor");
		pAnchor->KeyValue("targetname", "PIN");
		pAnchor->KeyValue("massScale", c.pszMassScale);
		// The parent and the keys are set before the spawn, since the spawn turns them into a list
		// entry and marks the anchor for deletion.
		pAnchor->SetParent(gEntList.FindEntityByName(nullptr, c.pszParent));
		DispatchSpawn(pAnchor);
		EXPECT_TRUE(pAnchor->IsMarkedForDeletion()) << "a parented anchor leaves only its entry";
	}
	// The name is written in lower case while the anchors were named PIN, so this also checks that
	// anchor names match without regard to case.
	CPhysConstraint *pBall = Constraint("phys_ballsocket", {{"origin", "150 0 0"}, {"attach1", "pin"}, {"attach2", "other"}});
	ASSERT_NE(pBall->GetConstraint(), nullptr);
	// With two objects named, attach1 becomes the reference object and attach2 the attached one.
	// This is the other way round from a joint to the world, where attach1 lands in the attached
	// slot.
	EXPECT_EQ(pBall->GetConstraint()->GetReferenceObject(), pSecond->GetPhysicsObject());
	EXPECT_NE(pBall->GetConstraint()->GetReferenceObject(), pFirst->GetPhysicsObject());
	EXPECT_EQ(pBall->GetConstraint()->GetAttachedObject(), pOther->GetPhysicsObject());
	const auto record = RecordOf<balljointdesc_t>(pBall->GetConstraint());
	// Slot 0 takes the scale 3 of the later anchor. Slot 1 keeps 1 because its object is named
	// directly and not through an anchor.
	EXPECT_FLOAT_EQ(record.constraint.bodyMassScale[0], 3.0f);
	EXPECT_FLOAT_EQ(record.constraint.bodyMassScale[1], 1.0f);
}

TEST_F(ConstraintTest, AnchorsSpawnedAgainAndAgainKeepOnlyTheEntriesThatCanStillBeFound)
{
	// Anchors on crates that come and go, some of one name and some of a new
	// name each time, as templates make them.
	for (int round = 0; round < 64; ++round)
	{
		const std::string crateName = "crate" + std::to_string(round);
		CPhysBox *pCrate = Crate(crateName.c_str(), "0 0 0");
		CBaseEntity *pAnchor = CreateEntityByName("info_constraint_anchor");
		// Odd rounds reuse the name PIN, and even rounds make a new one such as pin0 or pin2. The
		// temporary string lives until the end of the full expression, so its c_str() is still
		// valid during the KeyValue call.
		pAnchor->KeyValue("targetname", round % 2 ? "PIN" : ("pin" + std::to_string(round)).c_str());
		pAnchor->SetParent(pCrate);
		DispatchSpawn(pAnchor);
		// The bound of 2 leaves room for the entry just added and one left from the round before.
		// Without pruning, the new names alone would make the list grow to 32 entries over the 64
		// rounds.
		EXPECT_LE(ConstraintAnchorList().Count(), 2) << round;
		// Removing the crate takes away what the entry refers to, so a later spawn has a stale
		// entry to drop.
		UTIL_Remove(pCrate);
		gEntList.CleanupDeleteList();
	}
	CPhysBox *pKept = Crate("kept", "0 0 0");
	CPhysBox *pOther = Crate("other", "200 0 0");
	CBaseEntity *pAnchor = CreateEntityByName("info_constraint_anchor");
	pAnchor->KeyValue("targetname", "pin");
	pAnchor->KeyValue("massScale", "4");
	pAnchor->SetParent(pKept);
	DispatchSpawn(pAnchor);
	// After 64 rounds of removed crates only the entry just made may be left.
	EXPECT_EQ(ConstraintAnchorList().Count(), 1);
	CPhysConstraint *pBall = Constraint("phys_ballsocket", {{"origin", "100 0 0"}, {"attach1", "PIN"}, {"attach2", "other"}});
	ASSERT_NE(pBall->GetConstraint(), nullptr);
	EXPECT_EQ(pBall->GetConstraint()->GetReferenceObject(), pKept->GetPhysicsObject());
	EXPECT_EQ(pBall->GetConstraint()->GetAttachedObject(), pOther->GetPhysicsObject());
	EXPECT_FLOAT_EQ(RecordOf<balljointdesc_t>(pBall->GetConstraint()).constraint.bodyMassScale[0], 4.0f);
}

// A zero gear ratio is used in two ways. The length is summed with the key's own value: 100 for
// the left side, plus 150 times 0, plus the added 5, which makes 105. The record's ratio is then
// 1. Replacing the 0 before the sum would give 255 instead.
TEST_F(ConstraintTest, APulleyOfGearRatio0KeepsRatio1ButCountsTheSecondSideTimes0)
{
	Crate("left", "0 0 0");
	Crate("right", "100 0 0");
	CPhysConstraint *pPulley =
		Constraint("phys_pulleyconstraint", {{"origin", "0 0 100"}, {"position2", "100 0 150"}, {"attach1", "left"},
											 {"attach2", "right"}, {"gearratio", "0"}, {"addlength", "5"}});
	ASSERT_NE(pPulley->GetConstraint(), nullptr);
	const auto record = RecordOf<pulleyjointdesc_t>(pPulley->GetConstraint());
	EXPECT_FLOAT_EQ(record.gearRatio, 1.0f);
	EXPECT_NEAR(record.totalLength, 105.0f, 1e-3f);
	EXPECT_FALSE(record.isRigid);
}

TEST_F(ConstraintTest, ASliderSpanAlwaysHoldsTheObjectsCurrentPosition)
{
	// The limits are the expected ends of the span, measured along the axis, which is the x axis
	// in each row.
	struct SpanCase
	{
		const char *pszOrigin;
		const char *pszAxisEnd;
		float limitMin;
		float limitMax;
	};
	// The crate stands at x = 0.
	const SpanCase cases[] = {
		{"-50 0 0", "-20 0 0", -50.0f, 0.0f},
		{"-50 0 0", "30 0 0", -50.0f, 30.0f},
		{"20 0 0", "60 0 0", 0.0f, 60.0f},
	};
	// The span from the keys is stretched until it includes the crate at 0. The span -50 to -20
	// grows to -50 to 0, 20 to 60 grows to 0 to 60, and -50 to 30 already holds it and stays.
	// Otherwise the joint would start outside its own limits.
	for (const SpanCase &c : cases)
	{
		CPhysBox *pCrate = Crate("crate", "0 0 0");
		CPhysConstraint *pSlider = Constraint(
			"phys_slideconstraint", {{"origin", c.pszOrigin}, {"slideaxis", c.pszAxisEnd}, {"attach1", "crate"}, {"spawnflags", "2"}});
		ASSERT_NE(pSlider->GetConstraint(), nullptr) << c.pszAxisEnd;
		const auto record = RecordOf<slidejointdesc_t>(pSlider->GetConstraint());
		EXPECT_NEAR(record.limitMin, c.limitMin, 1e-3f) << c.pszOrigin << " to " << c.pszAxisEnd;
		EXPECT_NEAR(record.limitMax, c.limitMax, 1e-3f) << c.pszOrigin << " to " << c.pszAxisEnd;
		ExpectVectorNear(record.slideAxisRef, Vector(1, 0, 0));
		UTIL_Remove(pSlider);
		UTIL_Remove(pCrate);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(ConstraintTest, MotorsDriveWithALimitFromTheLoadWhateverTheSpeedsSign)
{
	// The text pszLoadScale is the key as a map gives it, and loadScale the factor expected from
	// it. A key of 0 counts as 1, while 2 counts as 2 for the slider but as 4 for the hinge.
	struct MotorCase
	{
		const char *pszClassName;
		const char *pszInput;
		const char *pszLoadScale;
		float speed;
		float loadScale;
	};
	const MotorCase cases[] = {
		{"phys_slideconstraint", "SetVelocity", "0", 10.0f, 1.0f},
		{"phys_slideconstraint", "SetVelocity", "1", 10.0f, 1.0f},
		{"phys_slideconstraint", "SetVelocity", "2", -10.0f, 2.0f},
		{"phys_hinge", "SetAngularVelocity", "0", 90.0f, 1.0f},
		{"phys_hinge", "SetAngularVelocity", "2", -90.0f, 4.0f},
	};
	for (const MotorCase &c : cases)
	{
		CPhysBox *pCrate = Crate("crate", "0 0 0");
		CPhysConstraint *pConstraint =
			Constraint(c.pszClassName, {{"origin", "0 0 0"}, {"slideaxis", "10 0 0"}, {"hingeaxis", "0 0 10"},
										{"attach1", "crate"}, {"systemloadscale", c.pszLoadScale}});
		ASSERT_NE(pConstraint->GetConstraint(), nullptr) << c.pszClassName;
		Fire(pConstraint, c.pszInput, c.speed);
		IPhysicsObject *pBody = pCrate->GetPhysicsObject();
		const bool bHinge = pConstraint->ClassMatches("phys_hinge");
		// The world does not move: the load is 1 + what the crate weighs.
		const double load = 1.0 + (bHinge ? pBody->GetInertia().Length() : pBody->GetMass());
		// The limit uses the size of the speed, so driving backwards is as strong as driving
		// forwards. For the slider at -10 with scale 2 it is 10 * (1 + mass) * 2 * 66.67, about
		// 1333 * (1 + mass). The recorded speed itself keeps its minus sign.
		const double expected = std::fabs(c.speed) * load * c.loadScale * 66.666666666666667;
		const ConstraintSaveState_t state = State(pConstraint->GetConstraint());
		EXPECT_FLOAT_EQ(state.motorSpeed, c.speed) << c.pszClassName << " " << c.pszLoadScale;
		// The tolerance is a fraction of the expected value, because the limits grow with the load
		// and a fixed tolerance would not suit both small and large ones.
		EXPECT_NEAR(state.motorMax, expected, expected * 1e-5) << c.pszClassName << " " << c.pszLoadScale;
		UTIL_Remove(pConstraint);
		UTIL_Remove(pCrate);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(ConstraintTest, ATeleportedEndCarriesTheOtherOnceATickWhicheverEndItIs)
{
	CPhysBox *pNear = Crate("near", "0 0 0");
	CPhysBox *pFar = Crate("far", "50 0 0");
	CPhysConstraint *pBall = Constraint("phys_ballsocket", {{"origin", "25 0 16"}, {"attach1", "near"}, {"attach2", "far"}});
	ASSERT_NE(pBall->GetConstraint(), nullptr);

	// The far crate moves by the same offset as the teleported one. Near goes from 0 to 10, so far
	// goes from 50 to 60. The second jump falls in the same tick and leaves far at 60.
	const Vector first(10, 0, 0), second(20, 0, 0), later(30, 0, 0);
	pNear->Teleport(&first, nullptr, nullptr);
	ExpectVectorNear(pFar->GetAbsOrigin(), Vector(60, 0, 0), "carried along");
	pNear->Teleport(&second, nullptr, nullptr);
	ExpectVectorNear(pFar->GetAbsOrigin(), Vector(60, 0, 0), "not again in the same tick");

	// In the new tick near goes from 20 to 30, so far moves 10, from 60 to 70. The 10 units
	// skipped in the tick before are not made up.
	SetTick(Tick() + 1);
	pNear->Teleport(&later, nullptr, nullptr);
	ExpectVectorNear(pFar->GetAbsOrigin(), Vector(70, 0, 0), "the next tick");

	SetTick(Tick() + 1);
	// Now the other end is moved. Far goes from 70 to 100, so near is carried 30 units, from 30 to
	// 60.
	const Vector farther(100, 0, 0);
	pFar->Teleport(&farther, nullptr, nullptr);
	ExpectVectorNear(pNear->GetAbsOrigin(), Vector(60, 0, 0), "the attached end carries the reference end");
}

TEST_F(ConstraintTest, AHingeBreakingAtItsTorqueLimitFiresOnBreakAndIsRemoved)
{
	Crate("door", "0 0 0");
	// The crate's weight hangs 40 units beside an upright axis: far over the limit.
	CPhysConstraint *pHinge =
		Constraint("phys_hinge", {{"origin", "40 0 16"}, {"hingeaxis", "40 0 26"}, {"attach1", "door"},
								  {"torquelimit", "1"}, {"OnBreak", "watcher,Broke,,0,-1"}});
	ASSERT_NE(pHinge->GetConstraint(), nullptr);
	// The record does not hold the key's number as written: a torquelimit of 1 arrives as 1 / 2.2,
	// about 0.4545.
	EXPECT_NEAR(RecordOf<hingejointdesc_t>(pHinge->GetConstraint()).constraint.torqueLimit, 0.45454544f, 1e-7f);
	// The break comes out of the simulation, so frames are run until the hinge is marked, ten at
	// most. A hinge that never breaks then fails the check below instead of hanging the test.
	for (int i = 0; i < 10 && !pHinge->IsMarkedForDeletion(); ++i)
		RunFrame();
	EXPECT_TRUE(pHinge->IsMarkedForDeletion());
	// The output is checked as a pending event, so the test needs no entity called watcher.
	EXPECT_EQ(PendingInputEvents(), std::vector<std::string>{"watcher.Broke"});
}

TEST_F(ConstraintTest, AHingeInHingedModeLetsItsObjectOutWhenItIsRemoved)
{
	CPhysBox *pDoor = Crate("door", "0 0 0");
	CPhysConstraint *pHinge =
		Constraint("phys_hinge", {{"origin", "0 0 0"}, {"hingeaxis", "0 0 10"}, {"attach1", "door"}, {"spawnflags", "8"}});
	ASSERT_NE(pHinge->GetConstraint(), nullptr);
	// The spawnflags text 8 must equal the named flag. This check fails first if the flag's value
	// changes, which makes the next failure easier to read.
	EXPECT_TRUE(pHinge->HasSpawnFlags(CPhysHinge::SF_HINGE_HINGED_MODE));
	EXPECT_TRUE(pDoor->GetPhysicsObject()->IsHinged());

	UTIL_Remove(pHinge);
	// The hinge is really destroyed here, and the door's hinged state is looked at only after
	// that. The door itself stays, so its physics object can still be asked.
	gEntList.CleanupDeleteList();
	EXPECT_FALSE(pDoor->GetPhysicsObject()->IsHinged());
}

TEST_F(ConstraintTest, TurnOffLetsGoAndTurnOnHoldsAgainWithoutMakingANewConstraint)
{
	Crate("a", "0 0 0");
	Crate("b", "50 0 0");
	CPhysConstraint *pWeld =
		Constraint("phys_constraint", {{"origin", "25 0 0"}, {"attach1", "a"}, {"attach2", "b"}, {"spawnflags", "4"}});
	ASSERT_NE(pWeld->GetConstraint(), nullptr);
	// The pointer is kept so that the end of the test can tell switching the same constraint on
	// and off from destroying it and making another.
	IPhysicsConstraint *pMade = pWeld->GetConstraint();
	EXPECT_FALSE(State(pMade).active) << "spawn flag 4 starts it off";
	pWeld->AcceptInput("TurnOn", nullptr, nullptr, variant_t(), 0);
	EXPECT_TRUE(State(pMade).active);
	pWeld->AcceptInput("TurnOff", nullptr, nullptr, variant_t(), 0);
	EXPECT_FALSE(State(pMade).active);
	EXPECT_EQ(pWeld->GetConstraint(), pMade);
	EXPECT_FALSE(pWeld->IsMarkedForDeletion());
}

TEST_F(ConstraintTest, AConstraintFindingNoObjectIsRemovedWithoutAMessage)
{
	testsupport::CSpewCapture capture;
	CPhysConstraint *pNothing = Constraint("phys_ballsocket", {{"attach1", "nobody"}});
	EXPECT_TRUE(pNothing->IsMarkedForDeletion());
	EXPECT_EQ(capture.Text(), "");
}

TEST_F(ConstraintTest, EveryKindPrecachesItsBreakSoundAndPlaysItBetweenItsObjectsWhenItBreaks)
{
	struct BreakSoundCase
	{
		const char *pszClassName;
	};
	const BreakSoundCase cases[] = {{"phys_hinge"},			  {"phys_ballsocket"},	   {"phys_constraint"},
									{"phys_lengthconstraint"}, {"phys_slideconstraint"}, {"phys_pulleyconstraint"}};
	// The sound server pointer is global to the process, so it is kept here and put back after the
	// loop. In between, the game's sound calls reach a server whose log can be read.
	IEngineSoundServer *pPreviousSound = g_pEngineSound;
	g_pEngineSound = &EngineSoundServer();
	// A wave of its own for each case and run: the host's precache table outlives a test.
	static int s_nBreakSoundRun = 0;
	for (const BreakSoundCase &c : cases)
	{
		SCOPED_TRACE(c.pszClassName);
		const std::string sound = "test/constraint_break_" + std::to_string(++s_nBreakSoundRun) + ".wav";
		CPhysBox *pLeft = Crate("left", "0 0 0");
		CPhysBox *pRight = Crate("right", "100 0 0");
		// The key list holds what the different kinds need: an axis point for the hinge, one for
		// the slider, and a second position for the pulley. The hinge and slider points differ
		// from the origin, so each axis has a direction.
		CPhysConstraint *pConstraint = Constraint(
			c.pszClassName, {{"origin", "50 0 0"}, {"hingeaxis", "50 0 10"}, {"slideaxis", "60 0 0"},
							 {"position2", "100 0 50"}, {"attach1", "left"}, {"attach2", "right"},
							 {"breaksound", sound.c_str()}});
		ASSERT_NE(pConstraint->GetConstraint(), nullptr);
		EXPECT_TRUE(EngineSoundServer().IsSoundPrecached(sound.c_str()));

		// The log's size is noted before the break, so the check below demands exactly one new
		// sound whatever was logged earlier.
		const size_t logged = EngineSoundServer().Log().size();
		pConstraint->AcceptInput("Break", nullptr, nullptr, variant_t(), 0);
		EXPECT_TRUE(pConstraint->IsMarkedForDeletion());
		ASSERT_EQ(EngineSoundServer().Log().size(), logged + 1);
		const SoundLogEntry_t &played = EngineSoundServer().Log().back();
		EXPECT_EQ(played.m_Sample, sound);
		EXPECT_EQ(played.m_nChannel, CHAN_STATIC);
		EXPECT_EQ(played.m_nSoundLevel, 66);
		EXPECT_TRUE(played.m_bHasOrigin);
		ExpectVectorNear(played.m_vecOrigin, Vector(50, 0, 0), "midway between the crates");
		// Only the crates need removing, since the break has already marked the constraint. The
		// flush then clears the names left and right for the next kind.
		UTIL_Remove(pLeft);
		UTIL_Remove(pRight);
		gEntList.CleanupDeleteList();
	}
	g_pEngineSound = pPreviousSound;
}

TEST_F(ConstraintTest, AWeaponPlacedWithSpawnFlagOneHangsFromTheWorldUntilItGoes)
{
	// The round without the flag serves as the comparison: the same weapon must then get a physics
	// object but no constraint.
	for (bool bHeld : {false, true})
	{
		auto *pWeapon = static_cast<CBaseCombatWeapon *>(Create("test_placed_weapon"));
		pWeapon->SetAbsOrigin(Vector(0, 0, 200));
		if (bHeld)
			pWeapon->AddSpawnFlags(kWeaponFlagStartConstrained);
		pWeapon->FallInit();
		ASSERT_NE(pWeapon->GetPhysicsObject(), nullptr) << bHeld;
		EXPECT_EQ(physenv->GetConstraintCount(), bHeld ? 1 : 0);
		if (bHeld)
		{
			ASSERT_NE(pWeapon->m_pConstraint, nullptr);
			EXPECT_EQ(pWeapon->m_pConstraint->GetReferenceObject(), PhysGetWorldObject());
			EXPECT_EQ(pWeapon->m_pConstraint->GetAttachedObject(), pWeapon->GetPhysicsObject());
		}
		// The weapon is destroyed at once and not just marked, so the constraint count can be
		// checked on the next line without flushing the delete list.
		UTIL_RemoveImmediate(pWeapon);
		EXPECT_EQ(physenv->GetConstraintCount(), 0) << "a weapon that goes takes its hold along";
	}
}

TEST_F(ConstraintTest, RopeKeysThatAreNoFiniteNumberCountAs0AndNoRopeIsShorterThan0)
{
	// The last three fields are the expected results. The minLength of a pulley row is not
	// checked, as only the length constraint's branch reads it.
	struct RopeKeyCase
	{
		const char *pszClassName;
		const char *pszKey;
		const char *pszValue;
		float totalLength;
		float minLength;
		bool bWarned;
	};
	// The pulley's sides span 100 each at gear ratio 1; the length's points are 100 apart.
	const RopeKeyCase cases[] = {
		{"phys_pulleyconstraint", "gearratio", "nan", 100.0f, 0.0f, true},
		{"phys_pulleyconstraint", "gearratio", "1e39", 100.0f, 0.0f, true},
		{"phys_pulleyconstraint", "addlength", "nan", 200.0f, 0.0f, true},
		{"phys_pulleyconstraint", "addlength", "-1000", 0.0f, 0.0f, false},
		{"phys_pulleyconstraint", "addlength", "5", 205.0f, 0.0f, false},
		{"phys_lengthconstraint", "addlength", "nan", 100.0f, 0.0f, true},
		{"phys_lengthconstraint", "addlength", "-1e39", 100.0f, 0.0f, true},
		{"phys_lengthconstraint", "addlength", "-500", 0.0f, 0.0f, false},
		{"phys_lengthconstraint", "minlength", "nan", 100.0f, 0.0f, true},
		{"phys_lengthconstraint", "minlength", "-20", 100.0f, 0.0f, false},
		{"phys_lengthconstraint", "minlength", "30", 100.0f, 30.0f, false},
	};
	const int developer = GetDeveloperLevel();
	SetDeveloperLevel(1);
	for (const RopeKeyCase &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszClassName) + " " + c.pszKey + " " + c.pszValue);
		CPhysBox *pLeft = Crate("left", "0 0 0");
		CPhysBox *pRight = Crate("right", "100 0 0");
		// Capturing starts after the crates are made, so the text counted below comes from the
		// rope's own spawn.
		testsupport::CSpewCapture capture;
		// The row's key stands last in the list, so in the gearratio rows it replaces the plain 1
		// given before it. A bad ratio counts as 0, which drops the second side: 100 + 100 * 0 =
		// 100, while the record's ratio is 1.
		CPhysConstraint *pRope = Constraint(
			c.pszClassName, {{"targetname", "rope"}, {"origin", "0 0 100"}, {"position2", "100 0 100"},
							 {"attachpoint", "0 0 0"}, {"attach1", "left"}, {"attach2", "right"},
							 {"gearratio", "1"}, {c.pszKey, c.pszValue}});
		ASSERT_NE(pRope->GetConstraint(), nullptr);
		if (pRope->ClassMatches("phys_pulleyconstraint"))
		{
			const auto record = RecordOf<pulleyjointdesc_t>(pRope->GetConstraint());
			EXPECT_NEAR(record.totalLength, c.totalLength, 1e-3f);
			EXPECT_FLOAT_EQ(record.gearRatio, 1.0f);
		}
		else
		{
			const auto record = RecordOf<lengthjointdesc_t>(pRope->GetConstraint());
			EXPECT_NEAR(record.totalLength, c.totalLength, 1e-3f);
			EXPECT_FLOAT_EQ(record.minLength, c.minLength);
		}
		// The message must name both the entity and the key, and come once for a bad value and not
		// at all for a clamped one.
		EXPECT_EQ(testsupport::CountOf(capture.Text(), std::string("rope: ") + c.pszKey), c.bWarned ? 1 : 0)
			<< capture.Text();
		// The record alone does not show that the joint can be solved, so some frames are run. A
		// value that is not finite in the joint would spread to the positions of the crates.
		for (int i = 0; i < 20; ++i)
			RunFrame();
		EXPECT_TRUE(IsFinite(Origin(pLeft->GetPhysicsObject())));
		EXPECT_TRUE(IsFinite(Origin(pRight->GetPhysicsObject())));
		UTIL_Remove(pRope);
		UTIL_Remove(pLeft);
		UTIL_Remove(pRight);
		gEntList.CleanupDeleteList();
	}
	SetDeveloperLevel(developer);
}

TEST_F(ConstraintTest, AnAxisWithoutADirectionMakesNoConstraintAndNamesItsEntity)
{
	// The bMade field decides the checks together: a row either gives one constraint, a living
	// entity and no message, or no constraint, a marked entity and one message.
	struct AxisCase
	{
		const char *pszClassName;
		const char *pszAxisPoint;
		const char *pszSpawnFlags;
		bool bMade;
	};
	// The motor's spawn flag 4 hinges its object to the world on the axis.
	const AxisCase cases[] = {
		{"phys_hinge", "nan 0 0", "0", false},
		{"phys_hinge", "1e39 0 0", "0", false},
		{"phys_hinge", "0 0 10", "0", true},
		{"phys_slideconstraint", "nan 0 0", "0", false},
		{"phys_slideconstraint", "0 1e39 0", "0", false},
		{"phys_slideconstraint", "0 0 0", "0", false},
		{"phys_slideconstraint", "10 0 0", "0", true},
		{"phys_motor", "nan 0 0", "4", false},
		{"phys_motor", "0 0 1e39", "4", false},
		{"phys_motor", "0 0 0", "4", false},
		{"phys_motor", "0 0 10", "4", true},
	};
	const int developer = GetDeveloperLevel();
	SetDeveloperLevel(1);
	for (const AxisCase &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszClassName) + " " + c.pszAxisPoint);
		CPhysBox *pCrate = Crate("crate", "0 0 0");
		testsupport::CSpewCapture capture;
		// The rows include phys_motor besides the constraint classes, so the entity is handled
		// through the common base class. The axis point is given under three keys, since the
		// classes read it by different names, and with the origin at 0 the point is itself the
		// direction.
		CBaseEntity *pAxle = Constraint<CBaseEntity>(
			c.pszClassName, {{"targetname", "axle"}, {"origin", "0 0 0"}, {"hingeaxis", c.pszAxisPoint},
							 {"slideaxis", c.pszAxisPoint}, {"axis", c.pszAxisPoint}, {"attach1", "crate"},
							 {"spawnflags", c.pszSpawnFlags}});
		ASSERT_NE(pAxle, nullptr);
		EXPECT_EQ(physenv->GetConstraintCount(), c.bMade ? 1 : 0);
		EXPECT_EQ(pAxle->IsMarkedForDeletion(), !c.bMade);
		EXPECT_EQ(testsupport::CountOf(capture.Text(), "axle: its axis has no direction"), c.bMade ? 0 : 1)
			<< capture.Text();
		// The crate must stay in a finite place after a refused axis too, so a few frames are run
		// in the good rows and the bad ones alike.
		for (int i = 0; i < 5; ++i)
			RunFrame();
		EXPECT_TRUE(IsFinite(Origin(pCrate->GetPhysicsObject())));
		UTIL_Remove(pAxle);
		UTIL_Remove(pCrate);
		gEntList.CleanupDeleteList();
	}
	SetDeveloperLevel(developer);
}
