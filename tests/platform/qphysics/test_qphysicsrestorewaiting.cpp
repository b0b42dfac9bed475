// Restores of things listed before the bodies and groups they refer to: twenty
// thousand joints that wait for their bodies are each made on their own two
// bodies, in the order their last body or group came; a small save shows the
// order in which waiting things are made, refused on arrival and refused at
// the end; groups and controllers destroyed while the restore runs are
// forgotten by it; motion controllers, thirty thousand of them or a few, are
// each given their bodies at their own restore and all of them at the end.
#include "qphysicsscene.h"
#include "qphysicssavememory.h"

#include "qphysics/save/constraintrecord.h"
#include "qphysics/save/controllerrecords.h"
#include "qphysics/save/objectrecord.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr unsigned int RESTOREWAITING_BALL_KIND = 1;

template <typename State>
std::vector<unsigned char> RestoreWaitingRecord(int kind, State state,
												void (*visit)(CSaveRecordWriter &writer, State &state))
{
	CSaveRecordWriter writer;
	visit(writer, state);
	CQPhysicsSaveMemory memory;
	writer.Send(memory, kind);
	return memory.Bytes();
}

// A ball of 4 inches, static or not, on a square of a metre of its own: the
// squares are scattered over a field, so that bodies made in the order of
// their ids do not stand in a row.
std::vector<unsigned char> RestoreWaitingBody(unsigned int id, bool isStatic = false)
{
	constexpr unsigned int FIELD = 256;
	const unsigned int square = (id * 40503u) % (FIELD * FIELD);
	ObjectSaveState_t state;
	state.stamp.id = id;
	state.isStatic = isStatic;
	state.sphereRadius = 4.0f;
	state.worldTransform.setOrigin(
		btVector3(static_cast<float>(square % FIELD), static_cast<float>(square / FIELD), 0.0f));
	state.interpolationTransform = state.worldTransform;
	return RestoreWaitingRecord(PHYSSAVE_OBJECT, state, VisitObjectSaveState<CSaveRecordWriter>);
}

// A ball-and-socket joint between the bodies of the ids, in the group of the id.
std::vector<unsigned char> RestoreWaitingJoint(unsigned int reference, unsigned int attached,
											   unsigned int group = PHYSSAVE_NO_ID, unsigned int id = 0)
{
	ConstraintSaveState_t state;
	state.stamp.id = id;
	state.kind = RESTOREWAITING_BALL_KIND;
	state.record = balljointdesc_t{};
	state.referenceId = reference;
	state.attachedId = attached;
	state.groupId = group;
	return RestoreWaitingRecord(PHYSSAVE_CONSTRAINT, state, VisitConstraintSaveState<CSaveRecordWriter>);
}

std::vector<unsigned char> RestoreWaitingGroup(unsigned int id)
{
	ConstraintGroupSaveState_t state;
	state.stamp.id = id;
	return RestoreWaitingRecord(PHYSSAVE_CONSTRAINT_GROUP, state, VisitConstraintGroupSaveState<CSaveRecordWriter>);
}

std::vector<unsigned char> RestoreWaitingSpring(unsigned int start, unsigned int end)
{
	SpringSaveState_t state;
	state.stamp.id = 0;
	state.startId = start;
	state.endId = end;
	state.constant = 10.0f;
	return RestoreWaitingRecord(PHYSSAVE_SPRING, state, VisitSpringSaveState<CSaveRecordWriter>);
}

std::vector<unsigned char> RestoreWaitingShadow(unsigned int body)
{
	ShadowSaveState_t state;
	state.objectId = body;
	return RestoreWaitingRecord(PHYSSAVE_SHADOW_CONTROLLER, state, VisitShadowSaveState<CSaveRecordWriter>);
}

std::vector<unsigned char> RestoreWaitingPlayer(unsigned int body, unsigned int ground)
{
	PlayerSaveState_t state;
	state.objectId = body;
	state.groundId = ground;
	return RestoreWaitingRecord(PHYSSAVE_PLAYER_CONTROLLER, state, VisitPlayerSaveState<CSaveRecordWriter>);
}

std::vector<unsigned char> RestoreWaitingMotion(std::vector<unsigned int> bodies)
{
	MotionSaveState_t state;
	state.objectIds = std::move(bodies);
	return RestoreWaitingRecord(PHYSSAVE_MOTION_CONTROLLER, state, VisitMotionSaveState<CSaveRecordWriter>);
}

// The bodies the motion controller holds, in its order.
std::vector<IPhysicsObject *> RestoreWaitingHeld(void *pMotion)
{
	const auto *pController = static_cast<const IPhysicsMotionController *>(pMotion);
	std::vector<IPhysicsObject *> held(static_cast<size_t>(pController->CountObjects()));
	pController->GetObjects(held.data());
	return held;
}

// The saved id a thing's record carries (the stamp's, after the header and the clock).
unsigned int RestoreWaitingSavedId(IPhysicsEnvironment *pEnvironment, void *pThing, int kind)
{
	CQPhysicsSaveMemory memory;
	EXPECT_TRUE(pEnvironment->SaveObject({&memory, pThing, kind, nullptr}));
	unsigned int id = PHYSSAVE_NO_ID;
	if (memory.Bytes().size() >= 16)
		std::memcpy(&id, memory.Bytes().data() + 12, sizeof(id));
	return id;
}

// The thing's saved record read back into its state.
template <typename State, typename Visit>
State RestoreWaitingSavedState(IPhysicsEnvironment *pEnvironment, void *pThing, int kind, Visit visit)
{
	State state;
	CQPhysicsSaveMemory memory;
	EXPECT_TRUE(pEnvironment->SaveObject({&memory, pThing, kind, nullptr}));
	if (memory.Bytes().size() < 8)
		return state;
	CSaveRecordReader reader({memory.Bytes().begin() + 8, memory.Bytes().end()});
	visit(reader, state);
	EXPECT_TRUE(reader.Finished()) << reader.Reason();
	return state;
}

// What the game is told of things that waited, each with the step of the
// restore at which it was told.
class CRestoreWaitingCallback final : public IPhysicsRestoreCallback
{
public:
	void ThingRestored(int kind, void *pGameData, void *pThing) override
	{
		m_Told.push_back({m_nStep, kind, pGameData, pThing});
	}

	struct Told_t
	{
		int m_nStep;
		int m_nKind;
		void *m_pGameData;
		void *m_pThing;
		bool operator==(const Told_t &) const = default;
		friend void PrintTo(const Told_t &told, std::ostream *pOut)
		{
			*pOut << "{step " << told.m_nStep << ", kind " << told.m_nKind << ", data " << told.m_pGameData
				  << ", thing " << told.m_pThing << "}";
		}
	};
	int m_nStep = 0;
	std::vector<Told_t> m_Told;
};

class CQPhysicsRestoreWaiting : public CQPhysicsScene
{
protected:
	// Restores one record into the slot, with the game's data and callback.
	static bool Restore(IPhysicsEnvironment *pEnvironment, int kind, const std::vector<unsigned char> &bytes,
						void **ppSlot, void *pGameData = nullptr, IPhysicsRestoreCallback *pCallback = nullptr)
	{
		CQPhysicsSaveMemory memory(bytes);
		physrestoreparams_t params;
		params.pReader = &memory;
		params.kind = kind;
		params.ppObject = ppSlot;
		params.pGameData = pGameData;
		params.pCallback = pCallback;
		const bool bRestored = pEnvironment->RestoreObject(params);
		EXPECT_EQ(memory.Unread(), 0u) << "kind " << kind;
		return bRestored;
	}
};
using QPhysicsRestoreWaiting = CQPhysicsRestoreWaiting;
} // namespace

// Twenty thousand joints on five thousand bodies: joint i joins body i to
// body i + 1 (counted round the bodies), every fourth one in the group
// restored last; the joints come first, then the bodies in a scrambled order.
// A joint is made when the later of its bodies (or its group) comes, joints
// made at one arrival in the order they were listed.
TEST_F(QPhysicsRestoreWaiting, TwentyThousandJointsListedBeforeTheirBodiesAreEachMadeOnTheirOwnBodies)
{
	constexpr unsigned int JOINTS = 20000;
	constexpr unsigned int BODIES = 5001;
	constexpr unsigned int GROUP = 5;
	constexpr unsigned int SCRAMBLE = 7919;
	auto inGroup = [](unsigned int joint) { return joint % 4 == 0; };
	IPhysicsEnvironment *pRestored = NewEnvironment();
	CRestoreWaitingCallback callback;
	std::vector<int> owners(JOINTS);
	std::vector<void *> joints(JOINTS, nullptr);
	std::vector<void *> bodies(BODIES, nullptr);
	pRestored->PreRestore(physprerestoreparams_t{});
	for (unsigned int i = 0; i < JOINTS; ++i)
	{
		EXPECT_TRUE(Restore(pRestored, PHYSSAVE_CONSTRAINT,
							RestoreWaitingJoint(i % BODIES, (i + 1) % BODIES, inGroup(i) ? GROUP : PHYSSAVE_NO_ID),
							&joints[i], &owners[i], &callback));
	}
	// The step at which each body comes.
	std::vector<int> arrival(BODIES);
	for (unsigned int k = 0; k < BODIES; ++k)
	{
		const unsigned int id = static_cast<unsigned int>((static_cast<unsigned long long>(k) * SCRAMBLE) % BODIES);
		arrival[id] = static_cast<int>(k);
		callback.m_nStep = static_cast<int>(k);
		ASSERT_TRUE(Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(id), &bodies[id]));
	}
	callback.m_nStep = static_cast<int>(BODIES);
	void *pGroup = nullptr;
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_CONSTRAINT_GROUP, RestoreWaitingGroup(GROUP), &pGroup));
	testsupport::CSpewCapture spew;
	pRestored->PostRestore();
	EXPECT_EQ(spew.Text(), "");

	std::vector<std::pair<int, unsigned int>> expected;
	for (unsigned int i = 0; i < JOINTS; ++i)
	{
		const int last = std::max(arrival[i % BODIES], arrival[(i + 1) % BODIES]);
		expected.emplace_back(inGroup(i) ? static_cast<int>(BODIES) : last, i);
	}
	std::sort(expected.begin(), expected.end());
	ASSERT_EQ(callback.m_Told.size(), expected.size());
	for (size_t n = 0; n < expected.size(); ++n)
	{
		const auto [step, i] = expected[n];
		const CRestoreWaitingCallback::Told_t told{step, PHYSSAVE_CONSTRAINT, &owners[i], joints[i]};
		ASSERT_EQ(callback.m_Told[n], told) << "told " << n << " of joint " << i;
		ASSERT_NE(joints[i], nullptr) << i;
		const auto *pJoint = static_cast<const IPhysicsConstraint *>(joints[i]);
		ASSERT_EQ(pJoint->GetReferenceObject(), bodies[i % BODIES]) << i;
		ASSERT_EQ(pJoint->GetAttachedObject(), bodies[(i + 1) % BODIES]) << i;
		ASSERT_EQ(pJoint->GetGameData(), &owners[i]) << i;
	}
	EXPECT_EQ(pRestored->GetObjectCount(), static_cast<int>(BODIES));
}

// A small save: things that wait are made, or refused for their bodies, at
// the arrival of the last body or group they lacked, in the order they came
// to wait; the old world object's id, mapped in the middle of the restore,
// serves the things waiting for it from the next arrival on; the end refuses
// what still waits in that order; joints and springs of one saved id are
// numbered in the order they were made.
TEST_F(QPhysicsRestoreWaiting, WaitingThingsAreMadeAndRefusedInTheOrderTheyCameToWait)
{
	constexpr unsigned int A = 1, B = 2, C = 3, STILL = 4, STONE = 5, GROUP = 7, MISSING_GROUP = 8, OLD_WORLD = 50,
						   NEVER = 99;
	IPhysicsEnvironment *pRestored = NewEnvironment();
	IPhysicsObject *pWorld =
		pRestored->CreateSphereObject(16.0f, Vector(0, 0, -400), QAngle(0, 0, 0), nullptr, true);
	CRestoreWaitingCallback callback;
	struct Waiting_t
	{
		int m_nKind;
		std::vector<unsigned char> m_Bytes;
		void *m_pThing = nullptr;
	};
	// Refer to: 0 A-B; 1 B-C in the group (which comes before C); 2 a spring
	// C-A; 3 the old world object to B; 4 two static bodies; 5 A to itself;
	// 6 B to a body never restored; 7 a shadow on a body never restored
	// (listed last of all); 8 a joint in a group never restored.
	std::vector<Waiting_t> waiting = {
		{PHYSSAVE_CONSTRAINT, RestoreWaitingJoint(A, B)},
		{PHYSSAVE_CONSTRAINT, RestoreWaitingJoint(B, C, GROUP)},
		{PHYSSAVE_SPRING, RestoreWaitingSpring(C, A)},
		{PHYSSAVE_CONSTRAINT, RestoreWaitingJoint(OLD_WORLD, B)},
		{PHYSSAVE_CONSTRAINT, RestoreWaitingJoint(STILL, STONE)},
		{PHYSSAVE_CONSTRAINT, RestoreWaitingJoint(A, A)},
		{PHYSSAVE_CONSTRAINT, RestoreWaitingJoint(B, NEVER)},
		{PHYSSAVE_SHADOW_CONTROLLER, RestoreWaitingShadow(NEVER)},
		{PHYSSAVE_CONSTRAINT, RestoreWaitingJoint(A, B, MISSING_GROUP)},
	};
	std::vector<int> owners(waiting.size());
	testsupport::CSpewCapture spew;
	pRestored->PreRestore(physprerestoreparams_t{});
	for (size_t i = 0; i < waiting.size(); ++i)
	{
		if (i == 7)
			continue;
		EXPECT_TRUE(Restore(pRestored, waiting[i].m_nKind, waiting[i].m_Bytes, &waiting[i].m_pThing, &owners[i],
							&callback));
		EXPECT_EQ(waiting[i].m_pThing, nullptr) << i;
	}
	void *bodies[6] = {};
	void *pGroup = nullptr;
	callback.m_nStep = 1;
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(B), &bodies[B]));
	physprerestoreparams_t mapping;
	mapping.mode = PHYSRESTORE_MAP_WORLD;
	mapping.oldWorldObjectId = OLD_WORLD;
	mapping.pWorldObject = pWorld;
	pRestored->PreRestore(mapping);
	EXPECT_EQ(waiting[3].m_pThing, nullptr) << "made at the next arrival only";
	callback.m_nStep = 2;
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(A), &bodies[A]));
	callback.m_nStep = 3;
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_CONSTRAINT_GROUP, RestoreWaitingGroup(GROUP), &pGroup));
	callback.m_nStep = 4;
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(C), &bodies[C]));
	callback.m_nStep = 5;
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(STILL, true), &bodies[STILL]));
	callback.m_nStep = 6;
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(STONE, true), &bodies[STONE]));
	void *pLateSpring = nullptr;
	EXPECT_TRUE(Restore(pRestored, PHYSSAVE_SPRING, RestoreWaitingSpring(A, C), &pLateSpring, nullptr, &callback));
	EXPECT_NE(pLateSpring, nullptr) << "made at once, without a callback";
	EXPECT_TRUE(
		Restore(pRestored, waiting[7].m_nKind, waiting[7].m_Bytes, &waiting[7].m_pThing, &owners[7], &callback));
	const std::string refusedOnArrival = spew.Text();
	callback.m_nStep = 7;
	pRestored->PostRestore();

	using Told_t = CRestoreWaitingCallback::Told_t;
	auto told = [&](int step, size_t i) {
		return Told_t{step, waiting[i].m_nKind, &owners[i], waiting[i].m_pThing};
	};
	const std::vector<Told_t> expected = {told(2, 0), told(2, 3), told(2, 5), told(4, 1), told(4, 2),
										  told(6, 4), told(7, 6), told(7, 8), told(7, 7)};
	EXPECT_EQ(callback.m_Told, expected);
	for (size_t i : {0u, 1u, 2u, 3u})
		EXPECT_NE(waiting[i].m_pThing, nullptr) << i;
	for (size_t i : {4u, 5u, 6u, 7u, 8u})
		EXPECT_EQ(waiting[i].m_pThing, nullptr) << i;
	EXPECT_EQ(refusedOnArrival, "qphysics: a saved constraint is refused: both ends are one body\n"
								"qphysics: a saved constraint is refused: both ends are static\n");
	EXPECT_EQ(spew.Text().substr(refusedOnArrival.size()),
			  "qphysics: a saved constraint is refused: it refers to a body or group that was not restored\n"
			  "qphysics: a saved constraint is refused: it refers to a body or group that was not restored\n"
			  "qphysics: a saved shadow controller is refused: it refers to a body or group that was not restored\n");

	// Joints and springs of one saved id keep the order in which they were made.
	EXPECT_EQ(RestoreWaitingSavedId(pRestored, waiting[0].m_pThing, PHYSSAVE_CONSTRAINT), 0u);
	EXPECT_EQ(RestoreWaitingSavedId(pRestored, waiting[3].m_pThing, PHYSSAVE_CONSTRAINT), 1u);
	EXPECT_EQ(RestoreWaitingSavedId(pRestored, waiting[1].m_pThing, PHYSSAVE_CONSTRAINT), 2u);
	EXPECT_EQ(RestoreWaitingSavedId(pRestored, pGroup, PHYSSAVE_CONSTRAINT_GROUP), 3u);
	EXPECT_EQ(RestoreWaitingSavedId(pRestored, waiting[2].m_pThing, PHYSSAVE_SPRING), 4u);
	EXPECT_EQ(RestoreWaitingSavedId(pRestored, pLateSpring, PHYSSAVE_SPRING), 5u);
	const auto *pWorldJoint = static_cast<const IPhysicsConstraint *>(waiting[3].m_pThing);
	EXPECT_EQ(pWorldJoint->GetReferenceObject(), pWorld);
	EXPECT_EQ(pWorldJoint->GetAttachedObject(), bodies[B]);
}

// Groups, players, a motion controller and a body restored and destroyed
// before the restore ends: joints listed later in a destroyed group wait and
// are refused at the end like a shadow on the destroyed body, the rest are
// made in their groups, and the end gives grounds and bodies only to the
// controllers left.
TEST_F(QPhysicsRestoreWaiting, ThingsDestroyedWhileTheRestoreRunsAreForgottenByIt)
{
	constexpr unsigned int FIRST = 0, SECOND = 1, GROUND = 2, GONE = 3, FIRST_GROUP = 10;
	constexpr size_t COUNT = 2000;
	auto kept = [](size_t k) { return k % 10 == 0; };
	IPhysicsEnvironment *pRestored = NewEnvironment();
	pRestored->PreRestore(physprerestoreparams_t{});
	void *bodies[4] = {};
	for (unsigned int id : {FIRST, SECOND, GROUND, GONE})
		ASSERT_TRUE(Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(id, id == GROUND), &bodies[id]));
	std::vector<void *> groups(COUNT, nullptr), players(COUNT, nullptr), joints(COUNT, nullptr);
	for (size_t k = 0; k < COUNT; ++k)
	{
		const unsigned int group = FIRST_GROUP + static_cast<unsigned int>(k);
		ASSERT_TRUE(Restore(pRestored, PHYSSAVE_CONSTRAINT_GROUP, RestoreWaitingGroup(group), &groups[k]));
		ASSERT_TRUE(Restore(pRestored, PHYSSAVE_PLAYER_CONTROLLER, RestoreWaitingPlayer(FIRST, GROUND), &players[k]));
	}
	void *motions[2] = {};
	for (void *&pMotion : motions)
		ASSERT_TRUE(Restore(pRestored, PHYSSAVE_MOTION_CONTROLLER, RestoreWaitingMotion({FIRST, SECOND}), &pMotion));
	for (size_t k = COUNT; k-- > 0;)
	{
		if (kept(k))
			continue;
		pRestored->DestroyConstraintGroup(static_cast<IPhysicsConstraintGroup *>(groups[k]));
		pRestored->DestroyPlayerController(static_cast<IPhysicsPlayerController *>(players[k]));
	}
	pRestored->DestroyMotionController(static_cast<IPhysicsMotionController *>(motions[0]));
	pRestored->DestroyObject(static_cast<IPhysicsObject *>(bodies[GONE]));
	for (size_t k = 0; k < COUNT; ++k)
	{
		const unsigned int group = FIRST_GROUP + static_cast<unsigned int>(k);
		EXPECT_TRUE(Restore(pRestored, PHYSSAVE_CONSTRAINT, RestoreWaitingJoint(FIRST, SECOND, group), &joints[k]));
		EXPECT_EQ(joints[k] != nullptr, kept(k)) << k;
	}
	void *pShadow = nullptr;
	EXPECT_TRUE(Restore(pRestored, PHYSSAVE_SHADOW_CONTROLLER, RestoreWaitingShadow(GONE), &pShadow));
	testsupport::CSpewCapture spew;
	pRestored->PostRestore();
	EXPECT_EQ(pShadow, nullptr);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "saved constraint is refused: it refers to a body or group"),
			  static_cast<int>(COUNT - COUNT / 10));
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "saved shadow controller is refused"), 1);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "\n"), static_cast<int>(COUNT - COUNT / 10) + 1) << spew.Text();

	const unsigned int groundId = RestoreWaitingSavedId(pRestored, bodies[GROUND], PHYSSAVE_OBJECT);
	for (size_t k = 0; k < COUNT; k += 10)
	{
		ASSERT_NE(joints[k], nullptr) << k;
		const auto joint = RestoreWaitingSavedState<ConstraintSaveState_t>(
			pRestored, joints[k], PHYSSAVE_CONSTRAINT,
			[](CSaveRecordReader &reader, ConstraintSaveState_t &state) { VisitConstraintSaveState(reader, state); });
		EXPECT_EQ(joint.groupId, RestoreWaitingSavedId(pRestored, groups[k], PHYSSAVE_CONSTRAINT_GROUP)) << k;
		const auto player = RestoreWaitingSavedState<PlayerSaveState_t>(
			pRestored, players[k], PHYSSAVE_PLAYER_CONTROLLER,
			[](CSaveRecordReader &reader, PlayerSaveState_t &state) { VisitPlayerSaveState(reader, state); });
		EXPECT_EQ(player.groundId, groundId) << k;
	}
	EXPECT_EQ(static_cast<IPhysicsMotionController *>(motions[1])->CountObjects(), 2);
}

// Thirty thousand motion controllers on five thousand bodies: controller i
// names body i + 1 and then body i (counted round the bodies). A fifth of the
// bodies come before the controllers, one after every eighth controller and
// the rest after them all, in a scrambled order. The end gives each
// controller both its bodies in the order it names them.
TEST_F(QPhysicsRestoreWaiting, ThirtyThousandMotionControllersEachHoldTheirOwnBodiesAfterTheRestore)
{
	constexpr unsigned int MOTIONS = 30000;
	constexpr unsigned int BODIES = 5001;
	constexpr unsigned int BODIES_BEFORE = 1000;
	constexpr unsigned int SCRAMBLE = 7919;
	IPhysicsEnvironment *pRestored = NewEnvironment();
	std::vector<void *> motions(MOTIONS, nullptr);
	std::vector<void *> bodies(BODIES, nullptr);
	unsigned int arrived = 0;
	auto restoreNextBody = [&] {
		const auto id = static_cast<unsigned int>((static_cast<unsigned long long>(arrived++) * SCRAMBLE) % BODIES);
		return Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(id), &bodies[id]);
	};
	pRestored->PreRestore(physprerestoreparams_t{});
	while (arrived < BODIES_BEFORE)
		ASSERT_TRUE(restoreNextBody());
	for (unsigned int i = 0; i < MOTIONS; ++i)
	{
		ASSERT_TRUE(Restore(pRestored, PHYSSAVE_MOTION_CONTROLLER,
							RestoreWaitingMotion({(i + 1) % BODIES, i % BODIES}), &motions[i]));
		if (i % 8 == 7)
		{
			ASSERT_TRUE(restoreNextBody());
		}
	}
	while (arrived < BODIES)
		ASSERT_TRUE(restoreNextBody());
	testsupport::CSpewCapture spew;
	pRestored->PostRestore();
	EXPECT_EQ(spew.Text(), "");

	auto body = [&bodies](unsigned int id) { return static_cast<IPhysicsObject *>(bodies[id % BODIES]); };
	for (unsigned int i = 0; i < MOTIONS; ++i)
	{
		ASSERT_NE(motions[i], nullptr) << i;
		ASSERT_EQ(RestoreWaitingHeld(motions[i]), (std::vector<IPhysicsObject *>{body(i + 1), body(i)})) << i;
	}
}

// Three motion controllers: one listed before its bodies, one between them
// (naming also a body never restored), one after them. Each holds, from its
// own restore on, the bodies restored before it in the order it names them,
// and keeps just those while later bodies and controllers come; the end gives
// each all its restored bodies in that order and warns of the one lost.
TEST_F(QPhysicsRestoreWaiting, EachMotionControllerHoldsTheBodiesBeforeItUntilTheEndGivesItAll)
{
	constexpr unsigned int A = 1, B = 2, C = 3, D = 4, NEVER = 99;
	IPhysicsEnvironment *pRestored = NewEnvironment();
	void *bodies[5] = {};
	auto body = [&bodies](unsigned int id) { return static_cast<IPhysicsObject *>(bodies[id]); };
	using Held_t = std::vector<IPhysicsObject *>;
	void *pEarly = nullptr, *pMiddle = nullptr, *pLate = nullptr;
	pRestored->PreRestore(physprerestoreparams_t{});
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_MOTION_CONTROLLER, RestoreWaitingMotion({B, A}), &pEarly));
	EXPECT_EQ(RestoreWaitingHeld(pEarly), Held_t{});
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(A), &bodies[A]));
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(C), &bodies[C]));
	ASSERT_TRUE(
		Restore(pRestored, PHYSSAVE_MOTION_CONTROLLER, RestoreWaitingMotion({D, A, NEVER, B, C}), &pMiddle));
	EXPECT_EQ(RestoreWaitingHeld(pMiddle), (Held_t{body(A), body(C)}));
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(D), &bodies[D]));
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(B), &bodies[B]));
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_MOTION_CONTROLLER, RestoreWaitingMotion({C, D}), &pLate));
	EXPECT_EQ(RestoreWaitingHeld(pEarly), Held_t{}) << "kept until the end";
	EXPECT_EQ(RestoreWaitingHeld(pMiddle), (Held_t{body(A), body(C)})) << "kept until the end";
	EXPECT_EQ(RestoreWaitingHeld(pLate), (Held_t{body(C), body(D)}));
	testsupport::CSpewCapture spew;
	pRestored->PostRestore();

	EXPECT_EQ(RestoreWaitingHeld(pEarly), (Held_t{body(B), body(A)}));
	EXPECT_EQ(RestoreWaitingHeld(pMiddle), (Held_t{body(D), body(A), body(B), body(C)}));
	EXPECT_EQ(RestoreWaitingHeld(pLate), (Held_t{body(C), body(D)}));
	EXPECT_EQ(spew.Text(), "qphysics: a restored motion controller lost 1 bodies that were not restored\n");
}

// The world object mapped under the old one's id and destroyed before the
// restore ends: the joints that refer to it from then on wait for it like for
// any body never restored, and the end refuses them; one made before it went
// keeps the world object it was made with until then.
TEST_F(QPhysicsRestoreWaiting, AWorldObjectDestroyedWhileTheRestoreRunsNoLongerServesIt)
{
	constexpr unsigned int A = 1, OLD_WORLD = 50;
	IPhysicsEnvironment *pRestored = NewEnvironment();
	IPhysicsObject *pWorld =
		pRestored->CreateSphereObject(16.0f, Vector(0, 0, -400), QAngle(0, 0, 0), nullptr, true);
	pRestored->PreRestore(physprerestoreparams_t{});
	void *pBody = nullptr;
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_OBJECT, RestoreWaitingBody(A), &pBody));
	physprerestoreparams_t mapping;
	mapping.mode = PHYSRESTORE_MAP_WORLD;
	mapping.oldWorldObjectId = OLD_WORLD;
	mapping.pWorldObject = pWorld;
	pRestored->PreRestore(mapping);
	void *pBefore = nullptr;
	ASSERT_TRUE(Restore(pRestored, PHYSSAVE_CONSTRAINT, RestoreWaitingJoint(OLD_WORLD, A), &pBefore));
	ASSERT_NE(pBefore, nullptr);
	EXPECT_EQ(static_cast<IPhysicsConstraint *>(pBefore)->GetReferenceObject(), pWorld);
	pRestored->DestroyConstraint(static_cast<IPhysicsConstraint *>(pBefore));
	pRestored->DestroyObject(pWorld);

	void *pAfter = nullptr;
	EXPECT_TRUE(Restore(pRestored, PHYSSAVE_CONSTRAINT, RestoreWaitingJoint(OLD_WORLD, A), &pAfter));
	EXPECT_EQ(pAfter, nullptr) << "waits for a world object that is gone";
	testsupport::CSpewCapture spew;
	pRestored->PostRestore();
	EXPECT_EQ(pAfter, nullptr);
	EXPECT_EQ(spew.Text(),
			  "qphysics: a saved constraint is refused: it refers to a body or group that was not restored\n");
}
