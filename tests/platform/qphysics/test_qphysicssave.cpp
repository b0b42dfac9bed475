// Save and restore of the physics module's things: for each kind a small
// scene is saved at tick 150 and restored into a fresh environment (in the
// saved order and backwards), and its bodies at tick 300 are bit-identical to
// the run that was never saved, also for a stack of boxes and joints saved in
// the middle of its fall; records of the first version (without contact
// caches) restore as a run that reset its contact caches at tick 150 goes on;
// saving changes nothing of the saving run; things restored before the bodies
// they join wait for them; the old world object's id maps to the current one;
// restored bodies go on with the level's own bodies made again, touching them
// at the save or meeting them later, telling the touches the unsaved run does;
// bad records refuse one thing with a warning (so do joint records whose axis
// or places are out of range), bad contact caches are skipped with one;
// counts restored at the end of the int range count on without going round.
#include "qphysicsscene.h"
#include "qphysicssavememory.h"

#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicskeys.h"
#include "qphysics/objects/physicsobject.h"
#include "qphysics/save/constraintrecord.h"
#include "qphysics/save/contactcacherecord.h"
#include "qphysics/save/objectrecord.h"
#include "qphysics/text/qphysicskeyparser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <strings.h>

namespace
{
// The reference run and the restored run both total 300 steps: 150 before the save and 300 - 150 =
// 150 after it. Moving this tick moves the phase of the motion that is saved, and the stack test
// demands that at least three bodies are still faster than 5 at this point.
constexpr int SAVETEST_SAVE_TICK = 150;
constexpr int SAVETEST_END_TICK = 300;

// One saved thing of a scene: its kind, the thing, and the collision model a
// body was made from (null for a ball).
struct SaveTestThing_t
{
	// Decides which interface the untyped pointer beside it is cast to, so the two must be set
	// together; a kind that doesn't match the pointer would make SaveTestGet and the fingerprint
	// read the thing through a wrong type.
	int m_nKind = PHYSSAVE_UNKNOWN;
	// Stored as the interface pointer the environment returned and cast back to that same
	// interface. In a scene built for saving it points into the saving environment; the restored
	// copy of the entry has it overwritten.
	void *m_pThing = nullptr;
	// The restore hands this same model back through pCollide, so it must still be alive when the
	// scene comes back in another environment.
	const CPhysCollide *m_pCollide = nullptr;
};
using SaveTestScene_t = std::vector<SaveTestThing_t>;

// Restores one saved thing's record into the environment, the restored thing
// kept in the restored entry; whether the environment took it.
bool SaveTestRestoreThing(IPhysicsEnvironment *pEnvironment, const std::vector<unsigned char> &record,
						  const SaveTestThing_t &saved, SaveTestThing_t &restored)
{
	CQPhysicsSaveMemory memory(record);
	physrestoreparams_t params;
	params.pReader = &memory;
	params.kind = saved.m_nKind;
	// The address lies inside the caller's entry, and a thing that waits for its bodies is written
	// there after this function has returned. The entry must therefore stay where it is until
	// PostRestore: don't grow or move the vector that holds it in between.
	params.ppObject = &restored.m_pThing;
	params.pCollide = saved.m_pCollide;
	return pEnvironment->RestoreObject(params);
}

// Lifts what it holds and turns it about z.
class CSaveTestLift final : public IMotionEvent
{
public:
	MotionResult Simulate(IPhysicsMotionController *, IPhysicsObject *, float, Vector &linear,
						  AngularImpulse &angular) override
	{
		// Both outputs are overwritten with constants and the controller, the body and the time
		// are ignored. With no state of its own the handler gives the same answer in whichever
		// environment it is called, so one object can serve the reference, the saving and the
		// restored run.
		linear = Vector(0, 0, 700);
		angular = AngularImpulse(0, 0, 40);
		return MOTION_RESULT_WORLD_ACCELERATION;
	}
};
// RestoreScene hands this object to restored motion controllers again, because a handler is a
// pointer of the running program and not something taken from the record.
CSaveTestLift g_SaveTestLift;

// Gives the nth thing of the kind, counted from 0, or null when the scene has fewer. The per-tick
// drivers use the result unchecked, so a driver may only be paired with a builder that lists the
// thing it looks for.
template <typename Thing>
Thing *SaveTestGet(const SaveTestScene_t &scene, int kind, int nth = 0)
{
	for (const SaveTestThing_t &thing : scene)
	{
		// The count goes down only on a matching kind, since the right side isn't evaluated
		// otherwise. For nth 1 in a scene of floor, joint, cube: the floor compares 1 and leaves
		// 0, the joint is passed over, and the cube compares 0 and is returned.
		if (thing.m_nKind == kind && nth-- == 0)
			return static_cast<Thing *>(thing.m_pThing);
	}
	return nullptr;
}

// Compares as integers later on, which is stricter than comparing floats: 0.0 and -0.0 count as
// different, and a NaN with the same bits counts as equal instead of failing against itself.
void SaveTestAddBits(std::vector<uint32_t> &bits, const float *pValues, size_t count)
{
	for (size_t i = 0; i < count; ++i)
	{
		uint32_t word = 0;
		// Copying the bytes reads the float's representation without a cast through a pointer of
		// another type, which the language doesn't allow.
		std::memcpy(&word, &pValues[i], sizeof(word));
		bits.push_back(word);
	}
}

// The exact bits of every body's place, speeds and sleep, and of each
// vehicle's operating record.
std::vector<uint32_t> SaveTestFingerprint(const SaveTestScene_t &scene)
{
	// Joints, springs and the other controllers add no words of their own; they show through the
	// way they move the bodies. The words follow the scene's order, so two fingerprints can be
	// compared only when both scenes list their things in the same order.
	std::vector<uint32_t> bits;
	for (const SaveTestThing_t &thing : scene)
	{
		if (thing.m_nKind == PHYSSAVE_OBJECT)
		{
			const auto *pObject = static_cast<const IPhysicsObject *>(thing.m_pThing);
			Vector origin, velocity;
			QAngle angles;
			AngularImpulse spin;
			pObject->GetPosition(&origin, &angles);
			pObject->GetVelocity(&velocity, &spin);
			// Twelve floats and the sleep word make 13 words a body, and a vehicle adds 4. The
			// vehicle scene with its floor, its body and its controller thus gives 13 + 13 + 4 =
			// 30 words.
			const float values[] = {origin.x, origin.y, origin.z, angles.x, angles.y, angles.z,
									velocity.x, velocity.y, velocity.z, spin.x, spin.y, spin.z};
			SaveTestAddBits(bits, values, std::size(values));
			bits.push_back(pObject->IsAsleep() ? 1u : 0u);
		}
		else if (thing.m_nKind == PHYSSAVE_VEHICLE_CONTROLLER)
		{
			const vehicleoperating_t &state =
				static_cast<IPhysicsVehicleController *>(thing.m_pThing)->GetOperatingState();
			const float values[] = {state.speed, state.engineRPM, state.boostDelay};
			SaveTestAddBits(bits, values, std::size(values));
			// The gear is a whole number already, so its value goes in directly and needs no
			// copying of bits.
			bits.push_back(static_cast<uint32_t>(state.gear));
		}
	}
	return bits;
}

// The header and payload of a record.
void SaveTestSplit(const std::vector<unsigned char> &record, unsigned short &kind, std::vector<unsigned char> &payload)
{
	// A record starts with 8 bytes: the version in bytes 0 and 1, the kind in 2 and 3, the
	// payload's size in 4 to 7. The version and the size are dropped here, as SaveTestJoin writes
	// both anew. The record must be at least 8 bytes long.
	std::memcpy(&kind, record.data() + 2, 2);
	payload.assign(record.begin() + 8, record.end());
}

// The counterpart of SaveTestSplit. The size is taken from the payload as it is now, so a payload
// that grew or shrank by a change still gets a header that agrees with it; a test that wants a
// false size has to write it into the bytes afterwards.
std::vector<unsigned char> SaveTestJoin(unsigned short version, unsigned short kind,
										const std::vector<unsigned char> &payload)
{
	std::vector<unsigned char> record(8);
	const unsigned int size = static_cast<unsigned int>(payload.size());
	std::memcpy(record.data(), &version, 2);
	std::memcpy(record.data() + 2, &kind, 2);
	std::memcpy(record.data() + 4, &size, 4);
	record.insert(record.end(), payload.begin(), payload.end());
	return record;
}

// A body's record read back, changed and written again in the version.
std::vector<unsigned char> SaveTestRewriteBody(const std::vector<unsigned char> &record, unsigned short version,
											   void (*change)(ObjectSaveState_t &state))
{
	unsigned short kind = 0;
	std::vector<unsigned char> payload;
	SaveTestSplit(record, kind, payload);
	CSaveRecordReader reader(payload);
	ObjectSaveState_t state;
	// The same visitor serves the reader here and the writer below, so the fields are written back
	// in the order they were read.
	VisitObjectSaveState(reader, state);
	// Every byte must have been used up before the state is changed; leftover bytes would mean
	// that the fields read here aren't the fields of the record, and the rewritten record would
	// differ in more than the change.
	EXPECT_TRUE(reader.Finished()) << reader.Reason();
	if (change)
		change(state);
	// The version goes to the writer as well as into the header: the writer's version settles
	// which fields the visitor puts out, so a body written as version 1 has no contact caches, and
	// the header has to name that same layout.
	CSaveRecordWriter writer(version);
	VisitObjectSaveState(writer, state);
	return SaveTestJoin(version, kind, writer.Payload());
}

// The record as the first version wrote it: a body's without its contact
// caches, the others' as they are.
std::vector<unsigned char> SaveTestFirstVersion(const std::vector<unsigned char> &record)
{
	// Only a body's fields are read and written again. For the other kinds the payload is passed
	// through byte for byte and just the version in the header becomes 1.
	unsigned short kind = 0;
	std::vector<unsigned char> payload;
	SaveTestSplit(record, kind, payload);
	if (kind == PHYSSAVE_OBJECT)
		return SaveTestRewriteBody(record, 1, nullptr);
	return SaveTestJoin(1, kind, payload);
}

std::string SaveTestGameFile(const char *pszPath)
{
	// A file that can't be opened throws nothing here; it leaves the text empty, and the caller
	// has to notice that no vehicle was read.
	std::ifstream file(std::string(VANTIRA_GAME_DIR) + "/" + pszPath);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

bool SaveTestBuggy(physvehicledesc_t &vehicle)
{
	CQPhysicsKeyParser parser(SaveTestGameFile("scripts/vehicles/buggy.txt"), "scripts/vehicles/buggy.txt");
	// Stays false unless a vehicle block is read well, which is what lets SetUp stop a test. With
	// more than one such block the last one decides the result.
	bool bRead = false;
	while (!parser.IsFinished())
	{
		// The comparison ignores case and gives 0 for equal names. Both branches must consume the
		// block they stand on, or the loop would look at the same block for ever.
		if (!strcasecmp(parser.GetCurrentBlockName(), "vehicle"))
			bRead = parser.ReadVehicle(&vehicle, nullptr);
		else
			parser.SkipBlock();
	}
	return bRead;
}
} // namespace

// Runs one scene in several environments. A builder is called afresh for each environment and
// repeats the same calls in the same order, so things are matched across runs by their index in
// the scene list, never by pointer. Saving, restoring and fingerprinting all walk that list, which
// is why a builder must list a thing at the same place each time.
class CQPhysicsSaveScene : public CQPhysicsScene
{
public:
	using Builder = void (*)(CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene);
	// Run before each tick's step (the game's per-tick calls); may be null.
	using Driver = void (*)(const SaveTestScene_t &scene);

	// A body made from a box of the scene, listed as a saved thing.
	IPhysicsObject *AddCube(IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene, float half, const Vector &origin,
							const QAngle &angles = QAngle(0, 0, 0), bool isStatic = false)
	{
		physobjectdesc_t params;
		params.mass = 10.0f;
		// The box reaches half to either side of its centre, so a cube of half 8 is 16 wide and
		// rests on the floor with its origin at z 8.
		CPhysCollide *pBox = Box(Vector(-half, -half, -half), Vector(half, half, half));
		IPhysicsObject *pObject = pEnvironment->CreatePolyObject(pBox, origin, angles, &params, isStatic);
		// Waking a moving cube makes it take part from the first step on, without relying on the
		// state in which the environment hands new bodies out. A static one has no motion to
		// start.
		if (!isStatic)
			pObject->Wake();
		// The model is listed beside the body so that the restore can be given it. Tests that pick
		// a record by number, such as records[1] for a cube added after the floor, depend on this
		// order of adding.
		scene.push_back({PHYSSAVE_OBJECT, pObject, pBox});
		return pObject;
	}
	IPhysicsObject *AddFloor(IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene)
	{
		// The box spans z -16 to 0, so its upper face lies at height 0 and heights in the scenes
		// read as heights above the floor. Builders whose driver or test looks the floor up as
		// body 0 have to add it before any other body.
		CPhysCollide *pBox = Box(Vector(-2048, -2048, -16), Vector(2048, 2048, 0));
		IPhysicsObject *pFloor = pEnvironment->CreatePolyObject(pBox, Vector(0, 0, 0), QAngle(0, 0, 0), nullptr, true);
		scene.push_back({PHYSSAVE_OBJECT, pFloor, pBox});
		return pFloor;
	}
	// The buggy's body: a box 140 x 72 x 24 inches.
	IPhysicsObject *AddBuggyBody(IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene)
	{
		physobjectdesc_t params;
		params.mass = 800.0f;
		CPhysCollide *pBox = Box(Vector(-70, -36, 0), Vector(70, 36, 24));
		// The box starts 24 high at z 26, so it spans 26 to 50 and leaves 26 units below it.
		// Unlike AddCube this doesn't wake the body.
		IPhysicsObject *pBody = pEnvironment->CreatePolyObject(pBox, Vector(0, 0, 26), QAngle(0, 0, 0), &params, false);
		scene.push_back({PHYSSAVE_OBJECT, pBody, pBox});
		return pBody;
	}
	// Read from the game's script by SetUp before a test's body runs; the vehicle builder reaches
	// it through the fixture it is handed.
	physvehicledesc_t m_Buggy;

protected:
	void SetUp() override
	{
		CQPhysicsScene::SetUp();
		// A fatal failure in SetUp keeps the test's body from running, so no vehicle is ever built
		// from a description that wasn't read.
		ASSERT_TRUE(SaveTestBuggy(m_Buggy));
	}

	SaveTestScene_t BuildScene(Builder build, IPhysicsEnvironment *pEnvironment)
	{
		SaveTestScene_t scene;
		build(*this, pEnvironment, scene);
		return scene;
	}
	static void RunScene(IPhysicsEnvironment *pEnvironment, const SaveTestScene_t &scene, Driver drive, int ticks)
	{
		for (int i = 0; i < ticks; ++i)
		{
			// The driver's call comes before the step it belongs to. A run cut into 150 and 150
			// ticks therefore makes the same calls in the same order as one run of 300, with
			// nothing lost or doubled at the cut.
			if (drive)
				drive(scene);
			pEnvironment->Simulate(TICK);
		}
	}
	// Each thing's record, in the scene's order.
	static std::vector<std::vector<unsigned char>> SaveScene(IPhysicsEnvironment *pEnvironment,
															 const SaveTestScene_t &scene)
	{
		std::vector<std::vector<unsigned char>> records;
		for (const SaveTestThing_t &thing : scene)
		{
			// A new buffer for each thing, so that each record begins at its own byte 0 and can be
			// restored alone and in any order.
			CQPhysicsSaveMemory memory;
			// A failed save is reported but still pushes its bytes, which keeps records[i]
			// belonging to scene[i] for the things after it.
			EXPECT_TRUE(pEnvironment->SaveObject({&memory, thing.m_pThing, thing.m_nKind, nullptr})) << thing.m_nKind;
			records.push_back(memory.Bytes());
		}
		return records;
	}
	// The scene restored into the environment (backwards when asked), its
	// motion controllers given their handler again as the game does.
	static SaveTestScene_t RestoreScene(IPhysicsEnvironment *pEnvironment, const SaveTestScene_t &saved,
										const std::vector<std::vector<unsigned char>> &records, bool backwards)
	{
		// The copy takes over the kinds and models. Its thing pointers still point into the saving
		// environment until RestoreObject overwrites them, so they mustn't be used before that.
		SaveTestScene_t restored = saved;
		std::vector<size_t> order;
		// For three things the order is 0, 1, 2 or, backwards, 2, 1, 0. The builders list joints
		// and controllers after their bodies, so going backwards brings those first and makes them
		// wait.
		for (size_t i = 0; i < saved.size(); ++i)
			order.push_back(backwards ? saved.size() - 1 - i : i);
		pEnvironment->PreRestore(physprerestoreparams_t{});
		for (size_t i : order)
		{
			CQPhysicsSaveMemory memory(records[i]);
			physrestoreparams_t params;
			params.pReader = &memory;
			params.kind = saved[i].m_nKind;
			// This points into the restored list, which keeps its size until PostRestore is done,
			// so a thing made late still lands in its own entry.
			params.ppObject = &restored[i].m_pThing;
			params.pCollide = saved[i].m_pCollide;
			EXPECT_TRUE(pEnvironment->RestoreObject(params)) << "kind " << saved[i].m_nKind;
			// Nothing may be left over: a reader that stopped early would take the next thing's
			// bytes wrongly in a save where the records follow each other.
			EXPECT_EQ(memory.Unread(), 0u) << "kind " << saved[i].m_nKind;
		}
		// Things may wait for their bodies until here, so the check for null pointers has to come
		// after this call.
		pEnvironment->PostRestore();
		for (const SaveTestThing_t &thing : restored)
		{
			EXPECT_NE(thing.m_pThing, nullptr) << "kind " << thing.m_nKind;
			// Without the handler the restored controller would have nobody to ask for its
			// accelerations, and the lifted bodies would leave the reference run at the first
			// step.
			if (thing.m_nKind == PHYSSAVE_MOTION_CONTROLLER && thing.m_pThing)
				static_cast<IPhysicsMotionController *>(thing.m_pThing)->SetEventHandler(&g_SaveTestLift);
		}
		return restored;
	}
	// The built scene run to the save tick and saved, each record changed by
	// the step when there is one, restored (backwards when asked) into a new
	// environment and run on to the end: it must end as the reference run.
	void ExpectRestoredRunEndsAs(Builder build, Driver drive, bool backwards,
								 std::vector<unsigned char> (*pfnChangeRecord)(const std::vector<unsigned char> &),
								 IPhysicsEnvironment *pReference, const SaveTestScene_t &reference)
	{
		// The saving run has an environment of its own, so the reference run isn't involved in the
		// save and has only to be built by the same builder and brought to tick 300 by the caller.
		IPhysicsEnvironment *pSaving = NewEnvironment();
		const SaveTestScene_t saving = BuildScene(build, pSaving);
		RunScene(pSaving, saving, drive, SAVETEST_SAVE_TICK);
		std::vector<std::vector<unsigned char>> records = SaveScene(pSaving, saving);
		for (std::vector<unsigned char> &record : records)
		{
			// Null leaves the record as it was saved. The change works on finished bytes, after
			// the saving environment has done its part.
			if (pfnChangeRecord)
				record = pfnChangeRecord(record);
		}
		IPhysicsEnvironment *pRestored = NewEnvironment();
		const SaveTestScene_t restored = RestoreScene(pRestored, saving, records, backwards);
		RunScene(pRestored, restored, drive, SAVETEST_END_TICK - SAVETEST_SAVE_TICK);
		EXPECT_EQ(SaveTestFingerprint(restored), SaveTestFingerprint(reference));
		// The counts catch what the fingerprint can't: a joint that was lost but happened to exert
		// no force leaves the bodies' bits alone, and yet the number of constraints differs.
		EXPECT_EQ(pRestored->GetObjectCount(), pReference->GetObjectCount());
		EXPECT_EQ(pRestored->GetConstraintCount(), pReference->GetConstraintCount());
	}
};
using QPhysicsSaveScene = CQPhysicsSaveScene;

namespace
{
// One scene for the tests that go through the table. A null driver means that nothing is called
// between the steps, so whatever a controller was told by the builder has to survive in its
// record.
struct SaveTestRow_t
{
	const char *m_pszName;
	CQPhysicsSaveScene::Builder m_Build;
	CQPhysicsSaveScene::Driver m_Drive;
};

// Counts bodies alone, so joints and controllers listed between them don't shift the number.
IPhysicsObject *SaveTestFirstBody(const SaveTestScene_t &scene, int nth)
{
	return SaveTestGet<IPhysicsObject>(scene, PHYSSAVE_OBJECT, nth);
}

// A stack of boxes dropped askew onto the floor, a pair joined by a ball and
// socket thrown into it, a flap on a hinge it knocks and a welded pair: still
// falling, sliding and bouncing at tick 150.
void SaveTestBuildFallingStack(CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene)
{
	test.AddFloor(pEnvironment, scene);
	for (int i = 0; i < 6; ++i)
	{
		// Box i starts at (2i, -1.5i, 640 + 18i), turned by (7i, 11i, 5i). The last one, i = 5, is
		// at (10, -7.5, 730) with angles (35, 55, 25). The boxes are 16 high and start 18 apart,
		// so they meet while falling rather than starting in each other.
		const float step = static_cast<float>(i);
		test.AddCube(pEnvironment, scene, 8, Vector(step * 2.0f, step * -1.5f, 640.0f + step * 18.0f),
					 QAngle(step * 7.0f, step * 11.0f, step * 5.0f));
	}
	IPhysicsObject *pThrown = test.AddCube(pEnvironment, scene, 6, Vector(-330, 0, 560));
	IPhysicsObject *pTail = test.AddCube(pEnvironment, scene, 6, Vector(-344, 0, 560));
	const Vector throwVelocity(160, 0, 40);
	const AngularImpulse spin(0, 200, 90);
	pThrown->SetVelocity(&throwVelocity, &spin);
	pTail->SetVelocity(&throwVelocity, nullptr);
	balljointdesc_t ball;
	// The cubes' centres are 14 apart, and both points are the same place: -330 - 7 = -337 and
	// -344 + 7 = -337. The joint starts closed and has no error to pull out at the first step.
	ball.constraintPosition[0] = Vector(-7, 0, 0);
	ball.constraintPosition[1] = Vector(7, 0, 0);
	IPhysicsObject *pPost = test.AddCube(pEnvironment, scene, 4, Vector(40, 30, 40), QAngle(0, 0, 0), true);
	IPhysicsObject *pFlap = test.AddCube(pEnvironment, scene, 10, Vector(40, 30, 20));
	hingejointdesc_t hinge;
	// The post's underside is at 40 - 4 = 36, which is the hinge's height; the flap's top is at 20
	// + 10 = 30, so it hangs 6 below the hinge.
	hinge.worldPosition = Vector(40, 30, 36);
	hinge.worldAxisDirection = Vector(0, 1, 0);
	IPhysicsObject *pLeft = test.AddCube(pEnvironment, scene, 5, Vector(-20, -10, 520), QAngle(10, 0, 30));
	IPhysicsObject *pRight = test.AddCube(pEnvironment, scene, 5, Vector(-8, -10, 520), QAngle(10, 0, 30));
	weldjointdesc_t weld;
	// Matches the starting distance of the pair, -8 - (-20) = 12.
	weld.attachedRefXform[0][3] = 12.0f;
	// The three joints go into the list after all bodies. Restored forwards they find their bodies
	// there; restored backwards they come first and wait.
	scene.push_back({PHYSSAVE_CONSTRAINT, pEnvironment->CreateBallsocketConstraint(pThrown, pTail, ball), nullptr});
	scene.push_back(
		{PHYSSAVE_CONSTRAINT, pEnvironment->CreateHingeConstraint(pPost, pFlap, nullptr, hinge), nullptr});
	scene.push_back({PHYSSAVE_CONSTRAINT, pEnvironment->CreateFixedConstraint(pLeft, pRight, weld), nullptr});
}

// A row added here is run by four tests: restored from current records, restored from
// first-version records (both in two orders), saved without being disturbed, and run twice side by
// side. Builders and drivers are plain function pointers, so the lambdas can't capture; whatever
// they need has to come through their arguments or be global.
const SaveTestRow_t SAVETEST_ROWS[] = {
	{"bodies of every make",
	 [](CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene) {
		 test.AddFloor(pEnvironment, scene);
		 test.AddCube(pEnvironment, scene, 8, Vector(0, 0, 40), QAngle(20, 30, 10));
		 IPhysicsObject *pFloating = test.AddCube(pEnvironment, scene, 6, Vector(100, 0, 80));
		 // This body carries settings that differ from the other cubes': no gravity, its own drag
		 // and damping. If one of them were lost in the record, its drift over the 150 ticks after
		 // the save would end elsewhere.
		 pFloating->EnableGravity(false);
		 const Vector drift(40, -10, 5);
		 const float drag = 3.0f, damping = 0.2f;
		 pFloating->SetVelocity(&drift, nullptr);
		 pFloating->SetDragCoefficient(&drag, &drag);
		 pFloating->SetDamping(&damping, &damping);
		 pFloating->SetGameFlags(0x1234);
		 pFloating->SetCallbackFlags(0x0042);
		 pFloating->SetContents(0x8);
		 IPhysicsObject *pHeld = test.AddCube(pEnvironment, scene, 8, Vector(-60, 0, 8));
		 // Held in place at z 8, just touching the floor. A restore that let it move again would
		 // show in its speeds or its sleep.
		 pHeld->EnableMotion(false);
		 physobjectdesc_t params;
		 params.mass = 5.0f;
		 IPhysicsObject *pBall = pEnvironment->CreateSphereObject(6.0f, Vector(-100, 0, 30), QAngle(0, 0, 0), &params,
																  false);
		 const Vector roll(0, 60, 0);
		 pBall->SetVelocity(&roll, nullptr);
		 // Made by the environment directly and so listed by hand. The null model is right here: a
		 // ball is restored from its radius.
		 scene.push_back({PHYSSAVE_OBJECT, pBall, nullptr});
	 },
	 nullptr},
	{"a fluid controller and a floating body",
	 [](CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene) {
		 test.AddFloor(pEnvironment, scene);
		 IPhysicsObject *pPool = test.AddCube(pEnvironment, scene, 64, Vector(0, 0, 64), QAngle(0, 0, 0), true);
		 // The volume spans z 0 to 128 and the crate starts inside it at 112 to 128, so with
		 // collisions left on the two would push each other apart instead of the crate sinking in.
		 pPool->EnableCollisions(false);
		 physfluidparams_t fluid;
		 fluid.surfacePlane[3] = 32.0f;
		 fluid.damping = 0.5f;
		 IPhysicsObject *pCrate = test.AddCube(pEnvironment, scene, 8, Vector(0, 0, 120));
		 pCrate->SetCallbackFlags(0x1000);
		 // The controller follows both bodies in the list. Backwards, its record is read before
		 // the pool it belongs to exists.
		 scene.push_back({PHYSSAVE_FLUID_CONTROLLER, pEnvironment->CreateFluidController(pPool, fluid), nullptr});
	 },
	 nullptr},
	{"a spring",
	 [](CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene) {
		 IPhysicsObject *pAnchor = test.AddCube(pEnvironment, scene, 4, Vector(0, 0, 200), QAngle(0, 0, 0), true);
		 IPhysicsObject *pWeight = test.AddCube(pEnvironment, scene, 6, Vector(30, 0, 150));
		 springdesc_t spring;
		 spring.constant = 60.0f;
		 spring.naturalLength = 40.0f;
		 spring.damping = 2.0f;
		 spring.relativeDamping = 1.0f;
		 spring.startPosition = Vector(0, 0, 200);
		 // The ends are the anchor's centre and the top of the weight, 150 + 6 = 156. They lie
		 // sqrt(30² + 44²), about 53.3, apart against a natural length of 40, so the spring pulls
		 // from the first step.
		 spring.endPosition = Vector(30, 0, 156);
		 scene.push_back({PHYSSAVE_SPRING, pEnvironment->CreateSpring(pAnchor, pWeight, spring), nullptr});
	 },
	 nullptr},
	{"a constraint group with a driven hinge",
	 [](CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene) {
		 IPhysicsObject *pFrame = test.AddCube(pEnvironment, scene, 4, Vector(0, 0, 100), QAngle(0, 0, 0), true);
		 IPhysicsObject *pDoor = test.AddCube(pEnvironment, scene, 10, Vector(20, 0, 100));
		 jointgroupdesc_t groupParams;
		 groupParams.additionalIterations = 4;
		 IPhysicsConstraintGroup *pGroup = pEnvironment->CreateConstraintGroup(groupParams);
		 hingejointdesc_t hinge;
		 // The hinge stands at x 10, on the door's near edge (20 - 10), and the motor turns the
		 // door between its limits.
		 hinge.worldPosition = Vector(10, 0, 100);
		 hinge.worldAxisDirection = Vector(0, 1, 0);
		 hinge.hingeAxis.minRotation = -60.0f;
		 hinge.hingeAxis.maxRotation = 80.0f;
		 IPhysicsConstraint *pHinge = pEnvironment->CreateHingeConstraint(pFrame, pDoor, pGroup, hinge);
		 pHinge->SetAngularMotor(45.0f, 2000.0f);
		 // The group is activated after the hinge has joined it.
		 pGroup->Activate();
		 // The group is listed before its hinge, so the backwards restore reads a joint whose
		 // group, as well as its bodies, isn't there yet.
		 scene.push_back({PHYSSAVE_CONSTRAINT_GROUP, pGroup, nullptr});
		 scene.push_back({PHYSSAVE_CONSTRAINT, pHinge, nullptr});
	 },
	 nullptr},
	{"a fixed, a ball-and-socket and a ragdoll joint",
	 [](CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene) {
		 test.AddFloor(pEnvironment, scene);
		 IPhysicsObject *pFirst = test.AddCube(pEnvironment, scene, 6, Vector(0, 0, 60), QAngle(0, 10, 0));
		 IPhysicsObject *pSecond = test.AddCube(pEnvironment, scene, 6, Vector(14, 0, 60));
		 IPhysicsObject *pThird = test.AddCube(pEnvironment, scene, 6, Vector(28, 0, 66));
		 IPhysicsObject *pFourth = test.AddCube(pEnvironment, scene, 6, Vector(42, 0, 70));
		 weldjointdesc_t weld;
		 weld.attachedRefXform[0][3] = 14.0f;
		 balljointdesc_t ball;
		 // On the second cube this is (14 + 7, 60 + 3) = (21, 63) in x and z, on the third (28 -
		 // 7, 66 - 3) = (21, 63): the joint starts closed.
		 ball.constraintPosition[0] = Vector(7, 0, 3);
		 ball.constraintPosition[1] = Vector(-7, 0, -3);
		 ragdolljointdesc_t ragdoll;
		 // The two frames meet at x 35 (28 + 7 and 42 - 7) but their cubes start at heights 66 and
		 // 70, so this joint begins 4 apart and has to pull.
		 ragdoll.constraintToReference[0][3] = 7.0f;
		 ragdoll.constraintToAttached[0][3] = -7.0f;
		 ragdoll.axes[0] = {-20.0f, 20.0f, 0.0f, 50.0f};
		 ragdoll.axes[1] = {-30.0f, 30.0f, 0.0f, 0.0f};
		 ragdoll.axes[2] = {-45.0f, 10.0f, 0.0f, 20.0f};
		 scene.push_back({PHYSSAVE_CONSTRAINT, pEnvironment->CreateFixedConstraint(pFirst, pSecond, weld), nullptr});
		 scene.push_back(
			 {PHYSSAVE_CONSTRAINT, pEnvironment->CreateBallsocketConstraint(pSecond, pThird, ball), nullptr});
		 scene.push_back(
			 {PHYSSAVE_CONSTRAINT, pEnvironment->CreateRagdollConstraint(pThird, pFourth, nullptr, ragdoll), nullptr});
	 },
	 nullptr},
	{"a driven sliding joint, a pulley and a length joint",
	 [](CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene) {
		 IPhysicsObject *pRail = test.AddCube(pEnvironment, scene, 4, Vector(0, 0, 100), QAngle(0, 0, 0), true);
		 IPhysicsObject *pCart = test.AddCube(pEnvironment, scene, 6, Vector(0, 0, 80));
		 IPhysicsObject *pLeft = test.AddCube(pEnvironment, scene, 5, Vector(-60, 0, 60));
		 IPhysicsObject *pRight = test.AddCube(pEnvironment, scene, 5, Vector(60, 0, 50));
		 IPhysicsObject *pTail = test.AddCube(pEnvironment, scene, 4, Vector(60, 30, 50));
		 slidejointdesc_t slide;
		 // The cart hangs 20 below the rail, 80 - 100 = -20, and slides along x within 40 either
		 // way while the motor drives it.
		 slide.attachedRefXform[2][3] = -20.0f;
		 slide.slideAxisRef = Vector(1, 0, 0);
		 slide.limitMin = -40.0f;
		 slide.limitMax = 40.0f;
		 IPhysicsConstraint *pSlide = pEnvironment->CreateSlidingConstraint(pRail, pCart, nullptr, slide);
		 pSlide->SetLinearMotor(30.0f, 5000.0f);
		 pulleyjointdesc_t pulley;
		 pulley.pulleyPosition[0] = Vector(-60, 0, 120);
		 pulley.pulleyPosition[1] = Vector(60, 0, 120);
		 pulley.totalLength = 140.0f;
		 pulley.gearRatio = 1.5f;
		 lengthjointdesc_t length;
		 // The two cubes start 30 apart in y, between the least length 20 and the greatest 32. The
		 // right cube also hangs on the pulley, so two joints of different kinds act on one body.
		 length.totalLength = 32.0f;
		 length.minLength = 20.0f;
		 scene.push_back({PHYSSAVE_CONSTRAINT, pSlide, nullptr});
		 scene.push_back(
			 {PHYSSAVE_CONSTRAINT, pEnvironment->CreatePulleyConstraint(pLeft, pRight, nullptr, pulley), nullptr});
		 scene.push_back(
			 {PHYSSAVE_CONSTRAINT, pEnvironment->CreateLengthConstraint(pRight, pTail, nullptr, length), nullptr});
	 },
	 nullptr},
	{"a shadow controller",
	 [](CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene) {
		 test.AddFloor(pEnvironment, scene);
		 IPhysicsObject *pCrate = test.AddCube(pEnvironment, scene, 8, Vector(0, 0, 8));
		 IPhysicsShadowController *pShadow = pEnvironment->CreateShadowController(pCrate, true, true);
		 pShadow->SetMaxSpeed(200.0f, 90.0f);
		 // The target is given once, here, and the row has no driver to repeat it. After the
		 // restore the controller has to go on towards it from what its record holds.
		 pShadow->Update(Vector(200, 50, 60), QAngle(0, 90, 0), 3.0f);
		 scene.push_back({PHYSSAVE_SHADOW_CONTROLLER, pShadow, nullptr});
	 },
	 nullptr},
	{"a player controller",
	 [](CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene) {
		 IPhysicsObject *pFloor = test.AddFloor(pEnvironment, scene);
		 IPhysicsObject *pPlayer = test.AddCube(pEnvironment, scene, 16, Vector(0, 0, 16));
		 test.AddCube(pEnvironment, scene, 8, Vector(40, 0, 8));
		 IPhysicsPlayerController *pController = pEnvironment->CreatePlayerController(pPlayer);
		 pController->SetPushMassLimit(50.0f);
		 pController->Update(Vector(0, 0, 16), Vector(0, 0, 0), 0.015f, true, pFloor);
		 scene.push_back({PHYSSAVE_PLAYER_CONTROLLER, pController, nullptr});
	 },
	 [](const SaveTestScene_t &scene) {
		 // Found in the scene that is passed in, not remembered from the builder, because the
		 // restored run has a different controller at a different address.
		 auto *pController = SaveTestGet<IPhysicsPlayerController>(scene, PHYSSAVE_PLAYER_CONTROLLER);
		 Vector position;
		 pController->GetObject()->GetPosition(&position, nullptr);
		 const Vector walk(60, 0, 0);
		 // The target is one tick's walk ahead of the present position, 60 * 0.015 = 0.9 units
		 // along x. The position is read anew each tick, so the smallest difference in the
		 // restored body feeds back into every later target. Body 0 is the floor the player stands
		 // on.
		 pController->Update(position + walk * 0.015f, walk, 0.015f, true, SaveTestFirstBody(scene, 0));
	 }},
	{"a motion controller",
	 [](CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene) {
		 test.AddFloor(pEnvironment, scene);
		 IPhysicsObject *pFirst = test.AddCube(pEnvironment, scene, 8, Vector(0, 0, 8));
		 IPhysicsObject *pSecond = test.AddCube(pEnvironment, scene, 8, Vector(40, 0, 8));
		 IPhysicsMotionController *pMotion = pEnvironment->CreateMotionController(&g_SaveTestLift);
		 // The second body is attached first, so the order of attaching is the reverse of the
		 // order in the scene and the two can't be taken for each other.
		 pMotion->AttachObject(pSecond, false);
		 pMotion->AttachObject(pFirst, false);
		 pMotion->SetPriority(3);
		 scene.push_back({PHYSSAVE_MOTION_CONTROLLER, pMotion, nullptr});
	 },
	 nullptr},
	{"a vehicle controller",
	 [](CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene) {
		 test.AddFloor(pEnvironment, scene);
		 IPhysicsObject *pBody = test.AddBuggyBody(pEnvironment, scene);
		 // The controller is made from the fixture's description; the restored one gets no
		 // description from the test, just its record and the restored body.
		 IPhysicsVehicleController *pVehicle = pEnvironment->CreateVehicleController(pBody, test.m_Buggy, 1, nullptr);
		 pVehicle->DriverEntered();
		 scene.push_back({PHYSSAVE_VEHICLE_CONTROLLER, pVehicle, nullptr});
	 },
	 [](const SaveTestScene_t &scene) {
		 // The same controls are given at each tick, so engine speed, gear and boost at the time
		 // of the save can reach the restored run through the record alone.
		 vehiclecontrols_t controls;
		 controls.throttle = 0.7f;
		 controls.steering = 0.3f;
		 controls.boost = 1.0f;
		 SaveTestGet<IPhysicsVehicleController>(scene, PHYSSAVE_VEHICLE_CONTROLLER)->Step(0.015f, controls);
	 }},
	{"a trigger volume with boxes falling through it and one resting in it",
	 [](CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &scene) {
		 test.AddFloor(pEnvironment, scene);
		 IPhysicsObject *pVolume = test.AddCube(pEnvironment, scene, 64, Vector(0, 0, 64), QAngle(0, 0, 0), true);
		 // The trigger flag is added to the flags the body already has; setting it alone would
		 // clear the others.
		 pVolume->SetCallbackFlags(pVolume->GetCallbackFlags() | PHYSCALLBACKFLAG_TRIGGER);
		 // This cube rests inside the volume, which spans z 0 to 128. The next two start above it
		 // at 300 and 420 and pass into it at different times.
		 test.AddCube(pEnvironment, scene, 8, Vector(0, 0, 8));
		 test.AddCube(pEnvironment, scene, 8, Vector(10, 0, 300), QAngle(10, 20, 0));
		 test.AddCube(pEnvironment, scene, 8, Vector(-20, 5, 420));
	 },
	 nullptr},
	{"stacked boxes falling onto each other and a few joints", SaveTestBuildFallingStack, nullptr},
};
} // namespace

// The comparison has no tolerance: one differing bit in one body at tick 300 fails it. A fresh
// reference is run for both orders, so each comparison stands on environments of its own.
TEST_F(QPhysicsSaveScene, EachKindRestoredGoesOnBitIdenticalToTheRunThatWasNeverSaved)
{
	for (const SaveTestRow_t &row : SAVETEST_ROWS)
	{
		for (bool backwards : {false, true})
		{
			SCOPED_TRACE(std::string(row.m_pszName) + (backwards ? ", restored backwards" : ""));
			IPhysicsEnvironment *pUnsaved = NewEnvironment();
			const SaveTestScene_t unsaved = BuildScene(row.m_Build, pUnsaved);
			RunScene(pUnsaved, unsaved, row.m_Drive, SAVETEST_END_TICK);
			ExpectRestoredRunEndsAs(row.m_Build, row.m_Drive, backwards, nullptr, pUnsaved, unsaved);
		}
	}
}

// Shows that the stack scene is able to detect lost caches. If throwing the caches away at tick
// 150 changed nothing by tick 300, the bit-identical test would pass just as well with records
// that left them out.
TEST_F(QPhysicsSaveScene, AStackSavedInMotionNeedsItsContactCachesToGoOnAsTheUnsavedRun)
{
	IPhysicsEnvironment *pUnsaved = NewEnvironment();
	const SaveTestScene_t unsaved = BuildScene(SaveTestBuildFallingStack, pUnsaved);
	RunScene(pUnsaved, unsaved, nullptr, SAVETEST_SAVE_TICK);
	int moving = 0;
	for (const SaveTestThing_t &thing : unsaved)
	{
		Vector velocity;
		if (thing.m_nKind == PHYSSAVE_OBJECT)
			static_cast<IPhysicsObject *>(thing.m_pThing)->GetVelocity(&velocity, nullptr);
		// The kind is asked for again because the velocity is filled in for bodies only; for a
		// joint it must not be looked at.
		if (thing.m_nKind == PHYSSAVE_OBJECT && velocity.Length() > 5.0f)
			++moving;
	}
	EXPECT_GE(moving, 3) << "the stack is still in motion when it is saved";
	RunScene(pUnsaved, unsaved, nullptr, SAVETEST_END_TICK - SAVETEST_SAVE_TICK);

	IPhysicsEnvironment *pReset = NewEnvironment();
	const SaveTestScene_t reset = BuildScene(SaveTestBuildFallingStack, pReset);
	RunScene(pReset, reset, nullptr, SAVETEST_SAVE_TICK);
	// The one difference between the two runs, at the tick where the other tests save. The scene,
	// the steps and the order of calls are otherwise the same.
	pReset->ResetContactCaches();
	RunScene(pReset, reset, nullptr, SAVETEST_END_TICK - SAVETEST_SAVE_TICK);
	EXPECT_NE(SaveTestFingerprint(reset), SaveTestFingerprint(unsaved));
}

// First-version records carry no contact caches, so a restored body starts without them. The
// matching reference isn't the undisturbed run but one that drops its caches at the same tick;
// compared with the undisturbed run, the falling stack would be expected to differ.
TEST_F(QPhysicsSaveScene, EachKindRestoredFromFirstVersionRecordsGoesOnAsARunThatResetItsCachesThere)
{
	for (const SaveTestRow_t &row : SAVETEST_ROWS)
	{
		for (bool backwards : {false, true})
		{
			SCOPED_TRACE(std::string(row.m_pszName) + (backwards ? ", restored backwards" : ""));
			IPhysicsEnvironment *pReference = NewEnvironment();
			const SaveTestScene_t reference = BuildScene(row.m_Build, pReference);
			RunScene(pReference, reference, row.m_Drive, SAVETEST_SAVE_TICK);
			pReference->ResetContactCaches();
			RunScene(pReference, reference, row.m_Drive, SAVETEST_END_TICK - SAVETEST_SAVE_TICK);
			ExpectRestoredRunEndsAs(row.m_Build, row.m_Drive, backwards, SaveTestFirstVersion, pReference, reference);
		}
	}
}

TEST_F(QPhysicsSaveScene, SavingChangesNothingOfTheSavingRun)
{
	for (const SaveTestRow_t &row : SAVETEST_ROWS)
	{
		SCOPED_TRACE(row.m_pszName);
		IPhysicsEnvironment *pUnsaved = NewEnvironment();
		const SaveTestScene_t unsaved = BuildScene(row.m_Build, pUnsaved);
		RunScene(pUnsaved, unsaved, row.m_Drive, SAVETEST_END_TICK);
		IPhysicsEnvironment *pSaving = NewEnvironment();
		const SaveTestScene_t saving = BuildScene(row.m_Build, pSaving);
		RunScene(pSaving, saving, row.m_Drive, SAVETEST_SAVE_TICK);
		// The records are thrown away. What counts is that the run goes on from here to the same
		// bits as a run in which this call wasn't made.
		SaveScene(pSaving, saving);
		RunScene(pSaving, saving, row.m_Drive, SAVETEST_END_TICK - SAVETEST_SAVE_TICK);
		EXPECT_EQ(SaveTestFingerprint(saving), SaveTestFingerprint(unsaved));
	}
}

// The ground the other comparisons stand on: if two runs without any save already differed, a
// difference after a restore would say nothing about saving.
TEST_F(QPhysicsSaveScene, OneSceneInTwoEnvironmentsIsBitIdentical)
{
	for (const SaveTestRow_t &row : SAVETEST_ROWS)
	{
		SCOPED_TRACE(row.m_pszName);
		// Both environments exist before either is stepped and are run one after the other, so
		// state shared between environments would show as a difference.
		IPhysicsEnvironment *pFirst = NewEnvironment();
		IPhysicsEnvironment *pSecond = NewEnvironment();
		const SaveTestScene_t first = BuildScene(row.m_Build, pFirst);
		const SaveTestScene_t second = BuildScene(row.m_Build, pSecond);
		RunScene(pFirst, first, row.m_Drive, SAVETEST_END_TICK);
		RunScene(pSecond, second, row.m_Drive, SAVETEST_END_TICK);
		EXPECT_EQ(SaveTestFingerprint(first), SaveTestFingerprint(second));
	}
}

TEST_F(QPhysicsSaveScene, RestoredBodiesKeepWhatTheGameSetOnThem)
{
	SaveTestScene_t scene;
	IPhysicsObject *pBody = AddCube(m_pEnvironment, scene, 8, Vector(10, 20, 30), QAngle(0, 45, 0));
	pBody->SetGameFlags(0xbeef);
	pBody->SetGameIndex(7);
	pBody->SetCallbackFlags(0x1001);
	pBody->SetContents(0x40);
	pBody->SetMass(33.0f);
	pBody->SetInertia(Vector(100, 200, 300));
	pBody->SetMaterialIndex(Surface("savetest", 0.3f, 0.1f));
	pBody->EnableGravity(false);
	pBody->EnableCollisions(false);
	const float damping = 0.25f, rotation = 0.5f;
	pBody->SetDamping(&damping, &rotation);
	// Sleep comes after the setters, and the record is taken with no step in between, so the body
	// is still asleep when it is saved.
	pBody->Sleep();
	const std::vector<std::vector<unsigned char>> records = SaveScene(m_pEnvironment, scene);
	int sentinel = 0;
	IPhysicsEnvironment *pRestored = NewEnvironment();
	CQPhysicsSaveMemory memory(records[0]);
	void *pThing = nullptr;
	physrestoreparams_t params;
	params.pReader = &memory;
	params.kind = PHYSSAVE_OBJECT;
	params.ppObject = &pThing;
	// Game data is a pointer of the running program, so it is given by the caller of the restore.
	// The saved body had none set here; the address of the sentinel can have come to the copy by
	// this way alone.
	params.pGameData = &sentinel;
	params.pCollide = scene[0].m_pCollide;
	pRestored->PreRestore(physprerestoreparams_t{});
	ASSERT_TRUE(pRestored->RestoreObject(params));
	pRestored->PostRestore();
	auto *pCopy = static_cast<IPhysicsObject *>(pThing);
	ASSERT_NE(pCopy, nullptr);
	EXPECT_EQ(pCopy->GetGameData(), &sentinel);
	EXPECT_EQ(pCopy->GetGameFlags(), 0xbeef);
	EXPECT_EQ(pCopy->GetGameIndex(), 7);
	EXPECT_EQ(pCopy->GetCallbackFlags(), 0x1001);
	EXPECT_EQ(pCopy->GetContents(), 0x40u);
	// Mass and inertia are compared with what the saved body answers, not with the numbers set
	// above, so the test asks for a faithful copy and not for a particular way of storing them.
	EXPECT_EQ(pCopy->GetMass(), pBody->GetMass());
	EXPECT_EQ(pCopy->GetInertia().x, pBody->GetInertia().x);
	EXPECT_EQ(pCopy->GetInertia().z, pBody->GetInertia().z);
	EXPECT_EQ(pCopy->GetMaterialIndex(), pBody->GetMaterialIndex());
	EXPECT_FALSE(pCopy->IsGravityEnabled());
	EXPECT_FALSE(pCopy->IsCollisionEnabled());
	EXPECT_TRUE(pCopy->IsAsleep());
	float copyDamping = 0.0f, copyRotation = 0.0f;
	pCopy->GetDamping(&copyDamping, &copyRotation);
	EXPECT_EQ(copyDamping, damping);
	EXPECT_EQ(copyRotation, rotation);
	EXPECT_EQ(Origin(pCopy), Origin(pBody));
}

// Tells which bodies fell asleep by themselves.
class CSaveTestSleepListener final : public IPhysicsObjectEvent
{
public:
	void ObjectAwake(IPhysicsObject *) override {}
	// Appends on every report without looking for repeats, so a body told of twice makes the list
	// longer and fails the count of two.
	void ObjectAsleep(IPhysicsObject *pObject) override { m_Slept.push_back(pObject); }
	std::vector<IPhysicsObject *> m_Slept;
};

TEST_F(QPhysicsSaveScene, EachRestoredBodyReportsFallingAsleep)
{
	// Two cubes saved in the air, restored over a floor: each lands, comes to
	// rest and is reported asleep once, in the order it fell asleep.
	SaveTestScene_t scene;
	AddCube(m_pEnvironment, scene, 8, Vector(0, 0, 40));
	AddCube(m_pEnvironment, scene, 8, Vector(100, 0, 120));
	const std::vector<std::vector<unsigned char>> records = SaveScene(m_pEnvironment, scene);
	IPhysicsEnvironment *pRestored = NewEnvironment();
	// This floor belongs to the new environment alone: the records were taken without a floor, so
	// the landing and the sleep are the restored bodies' own doing.
	Floor(pRestored);
	CSaveTestSleepListener listener;
	pRestored->SetObjectEventHandler(&listener);
	pRestored->PreRestore(physprerestoreparams_t{});
	// Sized before the loop because the environment is given the addresses of its elements.
	std::vector<void *> restored(scene.size(), nullptr);
	for (size_t i = 0; i < scene.size(); ++i)
	{
		CQPhysicsSaveMemory memory(records[i]);
		physrestoreparams_t params;
		params.pReader = &memory;
		params.kind = PHYSSAVE_OBJECT;
		params.ppObject = &restored[i];
		params.pCollide = scene[i].m_pCollide;
		ASSERT_TRUE(pRestored->RestoreObject(params));
	}
	pRestored->PostRestore();
	Run(pRestored, 600);
	for (void *pThing : restored)
		EXPECT_TRUE(static_cast<IPhysicsObject *>(pThing)->IsAsleep());
	// Fatal, since the next two lines index the list.
	ASSERT_EQ(listener.m_Slept.size(), 2u);
	EXPECT_EQ(listener.m_Slept[0], restored[0]) << "the lower cube rests first";
	EXPECT_EQ(listener.m_Slept[1], restored[1]);
	// The listener lives on this function's stack while the environment is the fixture's, so the
	// pointer is taken back before the listener goes.
	pRestored->SetObjectEventHandler(nullptr);
}

// The game's callback for things that waited.
class CSaveTestWaitCallback final : public IPhysicsRestoreCallback
{
public:
	// A null thing in an entry means that the waiting thing was refused, as the spring whose body
	// doesn't come shows.
	void ThingRestored(int kind, void *pGameData, void *pThing) override { m_Told.push_back({kind, pGameData, pThing}); }

	struct Told_t
	{
		int m_nKind;
		void *m_pGameData;
		void *m_pThing;
	};
	std::vector<Told_t> m_Told;
};

TEST_F(QPhysicsSaveScene, AConstraintRestoredBeforeItsBodiesWaitsForThem)
{
	SaveTestScene_t scene;
	IPhysicsObject *pFirst = AddCube(m_pEnvironment, scene, 6, Vector(0, 0, 60));
	IPhysicsObject *pSecond = AddCube(m_pEnvironment, scene, 6, Vector(14, 0, 60));
	balljointdesc_t ball;
	ball.constraintPosition[0] = Vector(7, 0, 0);
	ball.constraintPosition[1] = Vector(-7, 0, 0);
	scene.push_back({PHYSSAVE_CONSTRAINT, m_pEnvironment->CreateBallsocketConstraint(pFirst, pSecond, ball), nullptr});
	const std::vector<std::vector<unsigned char>> records = SaveScene(m_pEnvironment, scene);

	IPhysicsEnvironment *pRestored = NewEnvironment();
	CSaveTestWaitCallback callback;
	int owner = 0;
	// Starts with an address that isn't null, so that finding null after the call proves that the
	// restore wrote it.
	void *pJoint = &owner;
	void *pBodies[2] = {nullptr, nullptr};
	pRestored->PreRestore(physprerestoreparams_t{});
	CQPhysicsSaveMemory jointBytes(records[2]);
	physrestoreparams_t joint;
	joint.pReader = &jointBytes;
	joint.kind = PHYSSAVE_CONSTRAINT;
	joint.ppObject = &pJoint;
	joint.pGameData = &owner;
	joint.pCallback = &callback;
	// True although nothing was made: the record was accepted and is kept until its bodies arrive.
	EXPECT_TRUE(pRestored->RestoreObject(joint));
	EXPECT_EQ(pJoint, nullptr) << "the joint waits for its bodies";
	for (int i = 0; i < 2; ++i)
	{
		CQPhysicsSaveMemory bytes(records[static_cast<size_t>(i)]);
		physrestoreparams_t body;
		body.pReader = &bytes;
		body.kind = PHYSSAVE_OBJECT;
		body.ppObject = &pBodies[i];
		body.pCollide = scene[static_cast<size_t>(i)].m_pCollide;
		ASSERT_TRUE(pRestored->RestoreObject(body));
		// Expects null after the first body and a joint after the second, which is before
		// PostRestore. The environment writes through the pointer it was given in the earlier
		// call, so pJoint has to stay alive until then.
		EXPECT_EQ(pJoint == nullptr, i == 0) << "made once its second body is restored";
	}
	pRestored->PostRestore();
	ASSERT_NE(pJoint, nullptr);
	auto *pConstraint = static_cast<IPhysicsConstraint *>(pJoint);
	EXPECT_EQ(pConstraint->GetReferenceObject(), pBodies[0]);
	EXPECT_EQ(pConstraint->GetAttachedObject(), pBodies[1]);
	EXPECT_EQ(pConstraint->GetGameData(), &owner);
	// Exactly one call, with the owner's pointer and the finished joint. The two bodies were
	// restored without a callback and add nothing.
	ASSERT_EQ(callback.m_Told.size(), 1u);
	EXPECT_EQ(callback.m_Told[0].m_nKind, PHYSSAVE_CONSTRAINT);
	EXPECT_EQ(callback.m_Told[0].m_pGameData, &owner);
	EXPECT_EQ(callback.m_Told[0].m_pThing, pJoint);
}

TEST_F(QPhysicsSaveScene, PreRestoreModeOneMapsTheOldWorldObjectToTheCurrentOne)
{
	SaveTestScene_t scene;
	IPhysicsObject *pOldWorld = AddCube(m_pEnvironment, scene, 16, Vector(0, 0, 100), QAngle(0, 0, 0), true);
	IPhysicsObject *pLamp = AddCube(m_pEnvironment, scene, 4, Vector(0, 0, 60));
	lengthjointdesc_t rope;
	// The centres are 100 - 60 = 40 apart, so the rope starts just taut.
	rope.totalLength = 40.0f;
	IPhysicsConstraint *pRope = m_pEnvironment->CreateLengthConstraint(pOldWorld, pLamp, nullptr, rope);
	// The old world object's own record isn't written. Its id is enough, because the rope's record
	// names its bodies by id.
	const unsigned int oldWorldId = m_pEnvironment->GetObjectSaveId(pOldWorld);
	ASSERT_NE(oldWorldId, PHYSSAVE_NO_ID);
	CQPhysicsSaveMemory lampBytes, ropeBytes;
	ASSERT_TRUE(m_pEnvironment->SaveObject({&lampBytes, pLamp, PHYSSAVE_OBJECT, nullptr}));
	ASSERT_TRUE(m_pEnvironment->SaveObject({&ropeBytes, pRope, PHYSSAVE_CONSTRAINT, nullptr}));

	IPhysicsEnvironment *pRestored = NewEnvironment();
	SaveTestScene_t fresh;
	IPhysicsObject *pNewWorld = AddCube(pRestored, fresh, 16, Vector(0, 0, 100), QAngle(0, 0, 0), true);
	// The restore is opened first and the mapping is given in a second call, before any record is
	// read, so that the id is known when the rope asks for it.
	pRestored->PreRestore(physprerestoreparams_t{});
	physprerestoreparams_t mapping;
	mapping.mode = PHYSRESTORE_MAP_WORLD;
	mapping.oldWorldObjectId = oldWorldId;
	mapping.pWorldObject = pNewWorld;
	pRestored->PreRestore(mapping);
	void *pThings[2] = {nullptr, nullptr};
	physrestoreparams_t lamp;
	lamp.pReader = &lampBytes;
	lamp.kind = PHYSSAVE_OBJECT;
	lamp.ppObject = &pThings[0];
	lamp.pCollide = scene[1].m_pCollide;
	physrestoreparams_t joint;
	joint.pReader = &ropeBytes;
	joint.kind = PHYSSAVE_CONSTRAINT;
	joint.ppObject = &pThings[1];
	ASSERT_TRUE(pRestored->RestoreObject(lamp));
	ASSERT_TRUE(pRestored->RestoreObject(joint));
	pRestored->PostRestore();
	ASSERT_NE(pThings[1], nullptr);
	EXPECT_EQ(static_cast<IPhysicsConstraint *>(pThings[1])->GetReferenceObject(), pNewWorld);
	EXPECT_EQ(static_cast<IPhysicsConstraint *>(pThings[1])->GetAttachedObject(), pThings[0]);
	// The new world and the lamp. A third body would mean that the old world had been made again
	// beside the new one.
	EXPECT_EQ(pRestored->GetObjectCount(), 2);
}

namespace
{
// The touches a run tells of, each pair named by the bodies' places in the
// level's list and the scene's (the level's first).
class CSaveTestTouchRecorder final : public IPhysicsCollisionEvent
{
public:
	CSaveTestTouchRecorder(const SaveTestScene_t &level, const SaveTestScene_t &things)
	{
		// The level's bodies get the first numbers: with a floor and a block they are 0 and 1, and
		// the first body of the scene is 2. Joints are passed over and take no number.
		for (const SaveTestScene_t *pList : {&level, &things})
		{
			for (const SaveTestThing_t &thing : *pList)
			{
				if (thing.m_nKind == PHYSSAVE_OBJECT)
					m_Bodies.push_back(static_cast<IPhysicsObject *>(thing.m_pThing));
			}
		}
	}
	void PostCollision(physcontact_t *) override {}
	void StartTouch(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const phystouch_t *) override
	{
		Note("start", pObject0, pObject1);
	}
	void EndTouch(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const phystouch_t *) override
	{
		Note("end", pObject0, pObject1);
	}

	std::vector<std::string> m_Touches;

private:
	void Note(const char *pszWhat, IPhysicsObject *pObject0, IPhysicsObject *pObject1)
	{
		const auto place = [this](IPhysicsObject *pObject) {
			// Numbers instead of pointers make the texts of two environments comparable. A body in
			// neither list gets the number one past the last.
			return std::to_string(std::find(m_Bodies.begin(), m_Bodies.end(), pObject) - m_Bodies.begin());
		};
		// A first box beginning to touch the floor could read "start 2 0". The order of the pair
		// is kept as it was told, so the same touch with its bodies exchanged counts as different.
		m_Touches.push_back(std::string(pszWhat) + " " + place(pObject0) + " " + place(pObject1));
	}

	std::vector<IPhysicsObject *> m_Bodies;
};

// The level's own static bodies (the world object first), which a restore
// makes again rather than reading them from the save.
void SaveTestBuildLevel(CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, SaveTestScene_t &level)
{
	// The floor has to come first: the tests take body 0 of the level as the world object and map
	// the saved id to it.
	test.AddFloor(pEnvironment, level);
	test.AddCube(pEnvironment, level, 20, Vector(60, 0, 20), QAngle(0, 15, 0), true);
}

// Boxes dropped onto the floor and onto the level's block, and a lamp on a
// rope to the world, all still moving at tick 150.
void SaveTestBuildOnLevel(CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, IPhysicsObject *pWorld,
						  SaveTestScene_t &things)
{
	for (int i = 0; i < 4; ++i)
	{
		const float step = static_cast<float>(i);
		// Box i starts at (40 + 9i, 3i, 600 + 20i). The last one, i = 3, is at (67, 9, 660), and
		// the block below covers about x 40 to 80, so the boxes come down on its edge as well as
		// on top.
		test.AddCube(pEnvironment, things, 7, Vector(40.0f + step * 9.0f, step * 3.0f, 600.0f + step * 20.0f),
					 QAngle(step * 13.0f, step * 7.0f, 0.0f));
	}
	IPhysicsObject *pLamp = test.AddCube(pEnvironment, things, 4, Vector(-60, 0, 120));
	const Vector swing(0, 150, 0);
	pLamp->SetVelocity(&swing, nullptr);
	lengthjointdesc_t rope;
	rope.totalLength = 40.0f;
	// The rope's first body is in the level's list and not in this one, so its record names a body
	// that no record brings back; the restore has to find it by the mapped id.
	things.push_back(
		{PHYSSAVE_CONSTRAINT, pEnvironment->CreateLengthConstraint(pWorld, pLamp, nullptr, rope), nullptr});
}

// Boxes dropped askew from high above the floor and the level's block, still
// in the air at tick 150 (nothing in the save names the level's bodies) and
// landed by the end.
void SaveTestBuildAboveLevel(CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, IPhysicsObject *,
							 SaveTestScene_t &things)
{
	// This box falls towards the level's block at x 60, the other one beside it towards the bare
	// floor. The world object isn't used, but the parameter stays so that the function fits the
	// table's type.
	test.AddCube(pEnvironment, things, 7, Vector(60, 4, 2400), QAngle(10, 20, 30));
	test.AddCube(pEnvironment, things, 7, Vector(-30, 0, 2300), QAngle(25, 0, 40));
}

// A box dropped onto the level's block (not the world object), resting
// on it by tick 150.
void SaveTestBuildOnLevelBlock(CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, IPhysicsObject *,
							   SaveTestScene_t &things)
{
	// The block's top is at 40, so the box comes to rest with its centre at 46 after falling 44.
	// It is turned by the same 15 degrees as the block and lands flat.
	test.AddCube(pEnvironment, things, 6, Vector(60, 0, 90), QAngle(0, 15, 0));
}

struct SaveTestLevelRow_t
{
	const char *m_pszName;
	void (*m_pfnBuild)(CQPhysicsSaveScene &test, IPhysicsEnvironment *pEnvironment, IPhysicsObject *pWorld,
					   SaveTestScene_t &things);
};

const SaveTestLevelRow_t SAVETEST_LEVEL_ROWS[] = {
	{"touching the level's bodies", SaveTestBuildOnLevel},
	{"in the air above them", SaveTestBuildAboveLevel},
	{"resting on the level's block", SaveTestBuildOnLevelBlock},
};
} // namespace

// The level's static bodies are not saved: the restore makes them again
// before it reads the save, maps the old world object to the new one, and
// the restored bodies' contacts with both go on as in the run never saved,
// whether the bodies touched them at the save or met them only later; the
// touches told after the save are those the run never saved tells.
TEST_F(QPhysicsSaveScene, ContactsWithTheLevelsOwnBodiesMadeAgainGoOnBitIdentically)
{
	for (const SaveTestLevelRow_t &row : SAVETEST_LEVEL_ROWS)
	{
		SCOPED_TRACE(row.m_pszName);
		IPhysicsEnvironment *pUnsaved = NewEnvironment();
		SaveTestScene_t unsavedLevel, unsaved;
		SaveTestBuildLevel(*this, pUnsaved, unsavedLevel);
		row.m_pfnBuild(*this, pUnsaved, SaveTestFirstBody(unsavedLevel, 0), unsaved);
		RunScene(pUnsaved, unsaved, nullptr, SAVETEST_SAVE_TICK);
		// Attached at the save tick, so the first half's touches aren't noted; the restored run,
		// which begins here, couldn't tell them.
		CSaveTestTouchRecorder unsavedTouches(unsavedLevel, unsaved);
		pUnsaved->SetCollisionEventHandler(&unsavedTouches);
		RunScene(pUnsaved, unsaved, nullptr, SAVETEST_END_TICK - SAVETEST_SAVE_TICK);

		IPhysicsEnvironment *pSaving = NewEnvironment();
		SaveTestScene_t savingLevel, saving;
		SaveTestBuildLevel(*this, pSaving, savingLevel);
		row.m_pfnBuild(*this, pSaving, SaveTestFirstBody(savingLevel, 0), saving);
		RunScene(pSaving, saving, nullptr, SAVETEST_SAVE_TICK);
		// Just the scene's things are saved. The level's bodies are left out, and the world's id
		// is the one fact about them that is carried over by hand.
		const std::vector<std::vector<unsigned char>> records = SaveScene(pSaving, saving);
		const unsigned int oldWorldId = pSaving->GetObjectSaveId(SaveTestFirstBody(savingLevel, 0));

		IPhysicsEnvironment *pRestored = NewEnvironment();
		SaveTestScene_t level;
		// The level has to stand before the restore is opened: the mapping needs the new world
		// object, and the saved contacts need the bodies they refer to.
		SaveTestBuildLevel(*this, pRestored, level);
		pRestored->PreRestore(physprerestoreparams_t{});
		physprerestoreparams_t mapping;
		mapping.mode = PHYSRESTORE_MAP_WORLD;
		mapping.oldWorldObjectId = oldWorldId;
		mapping.pWorldObject = SaveTestFirstBody(level, 0);
		pRestored->PreRestore(mapping);
		SaveTestScene_t restored = saving;
		testsupport::CSpewCapture spew;
		for (size_t i = 0; i < saving.size(); ++i)
		{
			EXPECT_TRUE(SaveTestRestoreThing(pRestored, records[i], saving[i], restored[i])) << i;
		}
		pRestored->PostRestore();
		// The block has no mapping of its own, only the world has, and still no warning may come
		// when a box that rested on the block is restored.
		EXPECT_EQ(spew.Text(), "");
		// Built after PostRestore, when the restored list holds the new environment's pointers;
		// before that its entries are still those of the saving run.
		CSaveTestTouchRecorder restoredTouches(level, restored);
		pRestored->SetCollisionEventHandler(&restoredTouches);
		RunScene(pRestored, restored, nullptr, SAVETEST_END_TICK - SAVETEST_SAVE_TICK);
		EXPECT_EQ(SaveTestFingerprint(restored), SaveTestFingerprint(unsaved));
		// The lists are compared in order, so a repeated, missing or reordered touch fails. A box
		// already resting at the save must not be told as a new touch.
		EXPECT_EQ(restoredTouches.m_Touches, unsavedTouches.m_Touches);
	}
}

namespace
{
// A record spoiled one way, and the part of the warning it gives.
struct SaveTestSpoil_t
{
	const char *m_pszName;
	int m_nKind;
	// Works on a fresh copy of one good record of a cube; it may change the bytes, their number
	// or, where only the kind asked for is wrong, nothing.
	void (*m_pSpoil)(std::vector<unsigned char> &bytes);
	const char *m_pszWarning;
};

const SaveTestSpoil_t SAVETEST_SPOILS[] = {
	{"truncated to its header", PHYSSAVE_OBJECT, [](std::vector<unsigned char> &bytes) { bytes.resize(8); },
	 "ends early"},
	{"truncated in its middle", PHYSSAVE_OBJECT,
	 [](std::vector<unsigned char> &bytes) { bytes.resize(bytes.size() / 2); }, "ends early"},
	{"longer than its fields", PHYSSAVE_OBJECT,
	 [](std::vector<unsigned char> &bytes) {
		 // The header's size grows along with the bytes, so the header is true and the 4 surplus
		 // bytes lie after the last field the reader knows.
		 unsigned int size = 0;
		 std::memcpy(&size, bytes.data() + 4, 4);
		 size += 4;
		 std::memcpy(bytes.data() + 4, &size, 4);
		 bytes.insert(bytes.end(), 4, 0);
	 },
	 "longer than its fields"},
	{"claiming fewer bytes than its fields", PHYSSAVE_OBJECT,
	 [](std::vector<unsigned char> &bytes) {
		 // The bytes stay, and only the header says 20. The reading has to stop at the size the
		 // header gives, even though the stream would have more.
		 const unsigned int size = 20;
		 std::memcpy(bytes.data() + 4, &size, 4);
	 },
	 "ends early"},
	{"read as another kind", PHYSSAVE_SPRING, [](std::vector<unsigned char> &) {}, "is not of kind 3"},
	{"of another version", PHYSSAVE_OBJECT, [](std::vector<unsigned char> &bytes) { bytes[0] = 9; },
	 "record version 9"},
	{"claiming a huge payload", PHYSSAVE_OBJECT, [](std::vector<unsigned char> &bytes) { bytes[7] = 0x7f; },
	 "too long"},
	{"with a mass that is not a number", PHYSSAVE_OBJECT,
	 [](std::vector<unsigned char> &bytes) {
		 // Stamp (8), static flag (1), empty name (4), ball radius (4), mass centre (12): the mass.
		 const float bad = NAN;
		 // 8 + 1 + 4 + 4 + 12 = 29 bytes of payload come before the mass, so with the header it
		 // starts at byte 37. This holds for a body with an empty name; a name's letters would
		 // push the mass further back.
		 std::memcpy(bytes.data() + 8 + 29, &bad, 4);
	 },
	 "not finite"},
	{"of kind 10", PHYSSAVE_UNNAMED, [](std::vector<unsigned char> &) {}, "saves nothing of kind 10"},
};
} // namespace

TEST_F(QPhysicsSaveScene, BadRecordsRefuseOneThingWithAWarning)
{
	SaveTestScene_t scene;
	IPhysicsObject *pBody = AddCube(m_pEnvironment, scene, 8, Vector(0, 0, 30));
	CQPhysicsSaveMemory good;
	ASSERT_TRUE(m_pEnvironment->SaveObject({&good, pBody, PHYSSAVE_OBJECT, nullptr}));
	for (const SaveTestSpoil_t &spoil : SAVETEST_SPOILS)
	{
		SCOPED_TRACE(spoil.m_pszName);
		std::vector<unsigned char> bytes = good.Bytes();
		spoil.m_pSpoil(bytes);
		IPhysicsEnvironment *pRestored = NewEnvironment();
		CQPhysicsSaveMemory memory(bytes);
		int marker = 0;
		// Not null to begin with, so that null afterwards shows that a refusal clears the caller's
		// pointer.
		void *pThing = &marker;
		physrestoreparams_t params;
		params.pReader = &memory;
		params.kind = spoil.m_nKind;
		params.ppObject = &pThing;
		params.pCollide = scene[0].m_pCollide;
		testsupport::CSpewCapture spew;
		pRestored->PreRestore(physprerestoreparams_t{});
		EXPECT_FALSE(pRestored->RestoreObject(params));
		pRestored->PostRestore();
		EXPECT_EQ(pThing, nullptr);
		// Nothing half made stays behind in the environment.
		EXPECT_EQ(pRestored->GetObjectCount(), 0);
		EXPECT_NE(spew.Text().find(spoil.m_pszWarning), std::string::npos) << spew.Text();
		// Each warning ends in a line break, so one break means one warning, and a refusal that
		// went on to complain of later fields would fail.
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "\n"), 1) << spew.Text();
		unsigned int declared = 0;
		std::memcpy(&declared, bytes.data() + 4, sizeof(declared));
		// Applies to the row that sets the size's top byte to 0x7f, which makes it more than two
		// thousand million. Only the 8 bytes of the header may then have been taken from the
		// stream, so the limit is checked before any memory or bytes are asked for.
		if (declared > PHYSSAVE_MAX_PAYLOAD)
		{
			EXPECT_EQ(memory.Bytes().size() - memory.Unread(), 8u) << "no payload read beyond the limit";
		}
	}
}

namespace
{
// A body's contact caches spoiled one way (in their fields, else in their
// bytes), and the part of the one warning it gives.
struct SaveTestCacheSpoil_t
{
	const char *m_pszName;
	// A row sets either this or the change of bytes and leaves the other null: values are spoiled
	// in the state, lengths and counts in the bytes, because writing the state would put true
	// counts in again.
	void (*m_pSpoilFields)(ContactCacheState_t &cache);
	void (*m_pSpoilBytes)(std::vector<unsigned char> &bytes);
	const char *m_pszWarning;
};

const SaveTestCacheSpoil_t SAVETEST_CACHE_SPOILS[] = {
	{"an unknown broadphase stage", [](ContactCacheState_t &cache) { cache.stage = 7; }, nullptr,
	 "unknown broadphase stage"},
	{"a pair count beyond its bytes", nullptr,
	 [](std::vector<unsigned char> &bytes) {
		 // Id (4), four boxes' corners (48), stage (4), clock (4), four counters (16) and a flag (1): the
		 // pair count.
		 const unsigned int huge = 0xffffu;
		 // 4 + 48 + 4 + 4 + 16 + 1 = 77, counted from the start of the contact caches' own bytes
		 // and not from the body's record. The count then claims 65535 pairs where the bytes hold
		 // a few.
		 std::memcpy(bytes.data() + 77, &huge, 4);
	 },
	 "out of range"},
	{"a broadphase id beyond the last one given",
	 [](ContactCacheState_t &cache) { cache.broadphase.lastId = cache.proxyId - 1; }, nullptr,
	 "broadphase id out of range"},
	{"the broadphase id of its partner",
	 [](ContactCacheState_t &cache) { cache.proxyId = cache.pairs.at(0).partnerProxyId; }, nullptr,
	 "one broadphase id twice"},
	{"a pair and a manifold with a body that was not restored",
	 [](ContactCacheState_t &cache) {
		 // No body of the scene has this id. Pair and manifold both name it, and the two together
		 // may still give no more than one warning.
		 cache.pairs.at(0).partnerId = 999;
		 cache.manifolds.at(0).partnerId = 999;
	 },
	 nullptr, "name bodies that were not restored"},
	{"a contact point with unknown flags",
	 [](ContactCacheState_t &cache) { cache.manifolds.at(0).points.at(0).m_contactPointFlags = 0x4000; }, nullptr,
	 "unknown flags"},
	{"a contact point older than a substep count can go on from",
	 [](ContactCacheState_t &cache) { cache.manifolds.at(0).points.at(0).m_lifeTime = INT_MAX; }, nullptr,
	 "lifetime out of range"},
	{"a contact point just older than the oldest a save gives",
	 [](ContactCacheState_t &cache) {
		 // One past the limit, so it tests the limit itself; the row before it uses the far end of
		 // the int range.
		 cache.manifolds.at(0).points.at(0).m_lifeTime = CONTACTCACHE_MOST_POINT_LIFETIME + 1;
	 },
	 nullptr, "lifetime out of range"},
	{"cut short", nullptr, [](std::vector<unsigned char> &bytes) { bytes.resize(bytes.size() - 5); }, "ends early"},
};

// Carries the row into SaveTestSpoilCache, which is passed as a plain function pointer and can't
// capture it. Set it before rewriting a record.
const SaveTestCacheSpoil_t *g_pSaveTestCacheSpoil = nullptr;

void SaveTestSpoilCache(ObjectSaveState_t &state)
{
	// The caches are stored in the body's record as a block of bytes with its own layout, so they
	// need a second reader inside the one that read the body.
	CSaveRecordReader reader(state.contactCache);
	ContactCacheState_t cache;
	VisitContactCacheState(reader, cache);
	ASSERT_TRUE(reader.Finished()) << reader.Reason();
	// The rows change the first pair, manifold and point, so the saved cube must have been
	// touching something. A fatal failure here leaves this function only; the record is then
	// written back unspoiled and the warning is missed.
	ASSERT_FALSE(cache.pairs.empty());
	ASSERT_FALSE(cache.manifolds.empty());
	ASSERT_FALSE(cache.manifolds.front().points.empty());
	if (g_pSaveTestCacheSpoil->m_pSpoilFields)
		g_pSaveTestCacheSpoil->m_pSpoilFields(cache);
	// The order matters: the fields are changed, then written, and the byte changes come last.
	// Written after them, the state would undo them.
	state.contactCache = WriteContactCacheState(cache);
	if (g_pSaveTestCacheSpoil->m_pSpoilBytes)
		g_pSaveTestCacheSpoil->m_pSpoilBytes(state.contactCache);
}
} // namespace

// A body whose saved contact caches cannot be used is restored without them,
// with one warning, and steps on; so is the body it touched.
TEST_F(QPhysicsSaveScene, BadContactCachesAreSkippedWithOneWarningAndTheBodiesStillCome)
{
	SaveTestScene_t scene;
	AddFloor(m_pEnvironment, scene);
	// One unit above its place of rest at z 8, so that ten ticks bring it onto the floor, while
	// the sideways speed keeps it in motion at the save.
	IPhysicsObject *pCube = AddCube(m_pEnvironment, scene, 8, Vector(0, 0, 9));
	const Vector slide(40, 0, 0);
	pCube->SetVelocity(&slide, nullptr);
	RunScene(m_pEnvironment, scene, nullptr, 10);
	const std::vector<std::vector<unsigned char>> records = SaveScene(m_pEnvironment, scene);
	for (const SaveTestCacheSpoil_t &spoil : SAVETEST_CACHE_SPOILS)
	{
		SCOPED_TRACE(spoil.m_pszName);
		g_pSaveTestCacheSpoil = &spoil;
		std::vector<std::vector<unsigned char>> spoiled = records;
		// Only the cube's record is changed; the floor, at index 0, comes back as it was saved.
		spoiled[1] = SaveTestRewriteBody(records[1], PHYSSAVE_RECORD_VERSION, SaveTestSpoilCache);
		IPhysicsEnvironment *pRestored = NewEnvironment();
		testsupport::CSpewCapture spew;
		const SaveTestScene_t restored = RestoreScene(pRestored, scene, spoiled, false);
		EXPECT_EQ(pRestored->GetObjectCount(), 2);
		EXPECT_NE(spew.Text().find(spoil.m_pszWarning), std::string::npos) << spew.Text();
		// One warning for the whole scene: the floor, which is the cube's partner in the spoiled
		// contacts, mustn't add one of its own.
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "\n"), 1) << spew.Text();
		RunScene(pRestored, restored, nullptr, 20);
		Vector origin;
		SaveTestFirstBody(restored, 1)->GetPosition(&origin, nullptr);
		// A cube that lost its caches has to find the floor again by itself. Had it fallen through
		// in these 20 ticks or been thrown off, its height would leave the range 7 to 9.
		EXPECT_NEAR(origin.z, 8.0f, 1.0f) << "the cube still rests on the floor";
	}
}

// Records saved when trigger volumes still paired in the broadphase: a body's
// contact caches name a volume, which is restored without that pair.
TEST_F(QPhysicsSaveScene, ContactCachesWithATriggerVolumeAreLeftOut)
{
	SaveTestScene_t scene;
	AddFloor(m_pEnvironment, scene);
	AddCube(m_pEnvironment, scene, 8, Vector(0, 0, 9));
	RunScene(m_pEnvironment, scene, nullptr, 10);
	std::vector<std::vector<unsigned char>> records = SaveScene(m_pEnvironment, scene);
	// The change is made to the floor, not to the cube. The cube's record still holds its contacts
	// with the floor, which is now restored as a trigger volume, and so names a partner it may no
	// longer be paired with.
	records[0] = SaveTestRewriteBody(records[0], PHYSSAVE_RECORD_VERSION, [](ObjectSaveState_t &state) {
		state.callbackFlags |= PHYSCALLBACKFLAG_TRIGGER;
	});
	IPhysicsEnvironment *pRestored = NewEnvironment();
	const SaveTestScene_t restored = RestoreScene(pRestored, scene, records, false);
	ASSERT_EQ(pRestored->GetObjectCount(), 2);
	// Placing the cube makes the broadphase clean its pairs up.
	IPhysicsObject *pCube = SaveTestFirstBody(restored, 1);
	pCube->SetPosition(Vector(0, 0, 40), QAngle(0, 0, 0), true);
	RunScene(pRestored, restored, nullptr, 20);
	Vector origin;
	pCube->GetPosition(&origin, nullptr);
	// Any height below 40 shows that the cube was restored, moved and stepped on after its old
	// pair was left out.
	EXPECT_LT(origin.z, 40.0f) << "the cube falls through the volume";
}

TEST_F(QPhysicsSaveScene, AThingWhoseBodyNeverComesIsRefusedAtTheEnd)
{
	SaveTestScene_t scene;
	IPhysicsObject *pFirst = AddCube(m_pEnvironment, scene, 6, Vector(0, 0, 60));
	IPhysicsObject *pSecond = AddCube(m_pEnvironment, scene, 6, Vector(14, 0, 60));
	springdesc_t spring;
	spring.constant = 10.0f;
	CQPhysicsSaveMemory springBytes, bodyBytes;
	IPhysicsSpring *pSpring = m_pEnvironment->CreateSpring(pFirst, pSecond, spring);
	ASSERT_TRUE(m_pEnvironment->SaveObject({&springBytes, pSpring, PHYSSAVE_SPRING, nullptr}));
	// The second cube isn't saved on purpose: the spring's record names it, but no body with that
	// id will come.
	ASSERT_TRUE(m_pEnvironment->SaveObject({&bodyBytes, pFirst, PHYSSAVE_OBJECT, nullptr}));

	IPhysicsEnvironment *pRestored = NewEnvironment();
	CSaveTestWaitCallback callback;
	void *pRestoredSpring = nullptr;
	void *pBody = nullptr;
	pRestored->PreRestore(physprerestoreparams_t{});
	physrestoreparams_t waiting;
	waiting.pReader = &springBytes;
	waiting.kind = PHYSSAVE_SPRING;
	waiting.ppObject = &pRestoredSpring;
	waiting.pCallback = &callback;
	physrestoreparams_t body;
	body.pReader = &bodyBytes;
	body.kind = PHYSSAVE_OBJECT;
	body.ppObject = &pBody;
	body.pCollide = scene[0].m_pCollide;
	// Accepted, since at this time the missing body could still follow. The refusal can be given
	// only once the restore ends.
	EXPECT_TRUE(pRestored->RestoreObject(waiting));
	EXPECT_TRUE(pRestored->RestoreObject(body));
	// Capturing starts here, so the warning that is looked for must come from PostRestore.
	testsupport::CSpewCapture spew;
	pRestored->PostRestore();
	EXPECT_EQ(pRestoredSpring, nullptr);
	EXPECT_NE(pBody, nullptr);
	EXPECT_NE(spew.Text().find("saved spring is refused"), std::string::npos) << spew.Text();
	ASSERT_EQ(callback.m_Told.size(), 1u);
	// The owner is told also when its thing isn't made, with null for the thing, so it needn't
	// wait any longer.
	EXPECT_EQ(callback.m_Told[0].m_pThing, nullptr);
}

namespace
{
// Counts the wheel rays the game is asked for and answers none.
class CSaveTestCountingTrace final : public IPhysicsGameTrace
{
public:
	// The result is left as it was handed in; the test counts the questions and doesn't look at
	// what the wheels make of the answer.
	void TraceRay(const raydesc_t &, void *, traceresult_t *) override { ++m_nRays; }
	void TraceRayWithFluids(const raydesc_t &, void *, traceresult_t *) override { ++m_nRays; }
	bool IsPointInFluid(const Vector &) override { return false; }

	int m_nRays = 0;
};
} // namespace

TEST_F(QPhysicsSaveScene, ARestoredVehicleCastsItsWheelRaysThroughTheTracesGiven)
{
	SaveTestScene_t scene;
	IPhysicsObject *pBody = AddBuggyBody(m_pEnvironment, scene);
	scene.push_back(
		{PHYSSAVE_VEHICLE_CONTROLLER, m_pEnvironment->CreateVehicleController(pBody, m_Buggy, 1, nullptr), nullptr});
	const std::vector<std::vector<unsigned char>> records = SaveScene(m_pEnvironment, scene);

	IPhysicsEnvironment *pRestored = NewEnvironment();
	CSaveTestCountingTrace trace;
	void *pThings[2] = {nullptr, nullptr};
	pRestored->PreRestore(physprerestoreparams_t{});
	for (size_t i = 0; i < 2; ++i)
	{
		CQPhysicsSaveMemory memory(records[i]);
		physrestoreparams_t params;
		params.pReader = &memory;
		params.kind = scene[i].m_nKind;
		params.ppObject = &pThings[i];
		params.pCollide = scene[i].m_pCollide;
		// This trace object didn't exist when the vehicle was saved, so any ray it counts was cast
		// through the pointer given here.
		params.pGameTrace = &trace;
		ASSERT_TRUE(pRestored->RestoreObject(params));
	}
	pRestored->PostRestore();
	// A sleeping body might keep the vehicle from casting rays, so the count below doesn't rest on
	// the state it was saved in.
	static_cast<IPhysicsObject *>(pThings[0])->Wake();
	Run(pRestored, 2);
	// Two ticks of one substep with four wheels make 8 rays. More would mean that rays are cast
	// twice, fewer that a wheel or a step was left out.
	EXPECT_EQ(trace.m_nRays, 2 * 4) << "four wheels a substep";
}

namespace
{
// A joint record spoiled one way: the joint it is made from (between a
// static anchor and a block), and the change to its saved record.
struct SaveTestJointSpoil_t
{
	const char *m_pszName;
	IPhysicsConstraint *(*m_pMake)(IPhysicsEnvironment *pEnvironment, IPhysicsObject *pAnchor, IPhysicsObject *pBlock);
	// The record is a variant of the joint descriptions. The change has to ask for the type that
	// m_pMake creates, or std::get throws.
	void (*m_pSpoil)(JointRecord_t &record);
};

IPhysicsConstraint *SaveTestMakeHinge(IPhysicsEnvironment *pEnvironment, IPhysicsObject *pAnchor,
									  IPhysicsObject *pBlock)
{
	hingejointdesc_t hinge;
	// Halfway between the anchor at 100 and the block at 80. The joints made here and below fit
	// the two bodies as they stand, so the later change alone makes the record bad.
	hinge.worldPosition = Vector(0, 0, 90);
	hinge.worldAxisDirection = Vector(0, 1, 0);
	return pEnvironment->CreateHingeConstraint(pAnchor, pBlock, nullptr, hinge);
}

IPhysicsConstraint *SaveTestMakeSlide(IPhysicsEnvironment *pEnvironment, IPhysicsObject *pAnchor,
									  IPhysicsObject *pBlock)
{
	slidejointdesc_t slide;
	// The block's place as seen from the anchor, 80 - 100 = -20.
	slide.attachedRefXform[2][3] = -20.0f;
	slide.slideAxisRef = Vector(1, 0, 0);
	return pEnvironment->CreateSlidingConstraint(pAnchor, pBlock, nullptr, slide);
}

IPhysicsConstraint *SaveTestMakeBall(IPhysicsEnvironment *pEnvironment, IPhysicsObject *pAnchor,
									 IPhysicsObject *pBlock)
{
	balljointdesc_t ball;
	// Both points meet at z 90: 100 - 10 on the anchor and 80 + 10 on the block.
	ball.constraintPosition[0] = Vector(0, 0, -10);
	ball.constraintPosition[1] = Vector(0, 0, 10);
	return pEnvironment->CreateBallsocketConstraint(pAnchor, pBlock, ball);
}

IPhysicsConstraint *SaveTestMakePulley(IPhysicsEnvironment *pEnvironment, IPhysicsObject *pAnchor,
									   IPhysicsObject *pBlock)
{
	pulleyjointdesc_t pulley;
	pulley.pulleyPosition[0] = Vector(0, 0, 120);
	pulley.pulleyPosition[1] = Vector(0, 0, 120);
	// The rope's two parts, 120 - 100 = 20 and 120 - 80 = 40, add up to this length.
	pulley.totalLength = 60.0f;
	return pEnvironment->CreatePulleyConstraint(pAnchor, pBlock, nullptr, pulley);
}

IPhysicsConstraint *SaveTestMakeLength(IPhysicsEnvironment *pEnvironment, IPhysicsObject *pAnchor,
									   IPhysicsObject *pBlock)
{
	lengthjointdesc_t length;
	// The distance of the two centres, 100 - 80.
	length.totalLength = 20.0f;
	return pEnvironment->CreateLengthConstraint(pAnchor, pBlock, nullptr, length);
}

// A finite float, so a check for NaN and infinity lets it pass, but its square, 1e60, is beyond
// the greatest float of about 3.4e38. The row with 2e19 stands much nearer to that edge: its
// square is 4e38, just too large, though the axis itself looks moderate.
constexpr float SAVETEST_HUGE = 1.0e30f;

const SaveTestJointSpoil_t SAVETEST_JOINT_SPOILS[] = {
	{"a hinge along an axis too long to measure", SaveTestMakeHinge,
	 [](JointRecord_t &record) {
		 std::get<hingejointdesc_t>(record).worldAxisDirection = Vector(SAVETEST_HUGE, 0, 0);
	 }},
	{"a hinge along an axis whose length's square is beyond the floats", SaveTestMakeHinge,
	 [](JointRecord_t &record) { std::get<hingejointdesc_t>(record).worldAxisDirection = Vector(0, 2e19f, 2e19f); }},
	{"a hinge far beyond the level", SaveTestMakeHinge,
	 [](JointRecord_t &record) { std::get<hingejointdesc_t>(record).worldPosition = Vector(0, 0, SAVETEST_HUGE); }},
	{"a slide along an axis too long to measure", SaveTestMakeSlide,
	 [](JointRecord_t &record) { std::get<slidejointdesc_t>(record).slideAxisRef = Vector(SAVETEST_HUGE, 0, 0); }},
	{"a ball and socket far beyond the level", SaveTestMakeBall,
	 [](JointRecord_t &record) {
		 std::get<balljointdesc_t>(record).constraintPosition[0] = Vector(SAVETEST_HUGE, 0, 0);
	 }},
	{"a pulley hung far beyond the level", SaveTestMakePulley,
	 [](JointRecord_t &record) {
		 std::get<pulleyjointdesc_t>(record).pulleyPosition[1] = Vector(0, 0, -SAVETEST_HUGE);
	 }},
	{"a pulley of a rope too long", SaveTestMakePulley,
	 [](JointRecord_t &record) { std::get<pulleyjointdesc_t>(record).totalLength = SAVETEST_HUGE; }},
	{"a length joint tied far beyond its body", SaveTestMakeLength,
	 [](JointRecord_t &record) {
		 std::get<lengthjointdesc_t>(record).objectPosition[0] = Vector(SAVETEST_HUGE, 0, 0);
	 }},
	{"a length joint of a rope too long", SaveTestMakeLength,
	 [](JointRecord_t &record) {
		 std::get<lengthjointdesc_t>(record).totalLength = SAVETEST_HUGE;
		 // Least and greatest length are raised together, so the range stays in order and the size
		 // of the rope is what is wrong with it.
		 std::get<lengthjointdesc_t>(record).minLength = SAVETEST_HUGE;
	 }},
};

// Names the row that SaveTestSpoilJoint applies; the test's loop sets it before any record is
// spoiled.
const SaveTestJointSpoil_t *g_pSaveTestJointSpoil = nullptr;

// A joint's record read back, spoiled and written again.
std::vector<unsigned char> SaveTestSpoilJoint(const std::vector<unsigned char> &record)
{
	unsigned short kind = 0;
	std::vector<unsigned char> payload;
	SaveTestSplit(record, kind, payload);
	CSaveRecordReader reader(payload);
	ConstraintSaveState_t state;
	VisitConstraintSaveState(reader, state);
	EXPECT_TRUE(reader.Finished()) << reader.Reason();
	// The record is read in full before it is changed, so the one spoiled value is the only
	// difference from what the environment saved.
	g_pSaveTestJointSpoil->m_pSpoil(state.record);
	CSaveRecordWriter writer;
	VisitConstraintSaveState(writer, state);
	return SaveTestJoin(PHYSSAVE_RECORD_VERSION, kind, writer.Payload());
}
} // namespace

// A saved joint whose axis cannot be measured or whose places or rope lie far
// beyond any level is refused with one warning: its bodies come back and step
// on with finite places instead of the solver's NaNs or a body flung away.
TEST_F(QPhysicsSaveScene, JointRecordsWithAnAxisTooLongOrPlacesOutOfRangeAreRefused)
{
	for (const SaveTestJointSpoil_t &spoil : SAVETEST_JOINT_SPOILS)
	{
		SCOPED_TRACE(spoil.m_pszName);
		g_pSaveTestJointSpoil = &spoil;
		IPhysicsEnvironment *pSaving = NewEnvironment();
		SaveTestScene_t scene;
		IPhysicsObject *pAnchor = AddCube(pSaving, scene, 4, Vector(0, 0, 100), QAngle(0, 0, 0), true);
		IPhysicsObject *pBlock = AddCube(pSaving, scene, 6, Vector(0, 0, 80));
		IPhysicsConstraint *pJoint = spoil.m_pMake(pSaving, pAnchor, pBlock);
		// The joint must be good while it is made; a row whose joint the environment turned down
		// here would test nothing of the restore.
		ASSERT_NE(pJoint, nullptr);
		scene.push_back({PHYSSAVE_CONSTRAINT, pJoint, nullptr});
		std::vector<std::vector<unsigned char>> records = SaveScene(pSaving, scene);
		records[2] = SaveTestSpoilJoint(records[2]);

		IPhysicsEnvironment *pRestored = NewEnvironment();
		SaveTestScene_t restored = scene;
		testsupport::CSpewCapture spew;
		pRestored->PreRestore(physprerestoreparams_t{});
		for (size_t i = 0; i < scene.size(); ++i)
		{
			// True for the two bodies and false for the joint at index 2. Its bodies are there by
			// then, so it has nothing to wait for and is refused at once.
			EXPECT_EQ(SaveTestRestoreThing(pRestored, records[i], scene[i], restored[i]), i < 2) << i;
		}
		pRestored->PostRestore();
		// The list was copied from the saving scene and held the old joint's pointer, so null
		// shows that the refusal wrote to it.
		EXPECT_EQ(restored[2].m_pThing, nullptr);
		EXPECT_EQ(pRestored->GetConstraintCount(), 0);
		EXPECT_NE(spew.Text().find("place out of range"), std::string::npos) << spew.Text();
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "\n"), 1) << spew.Text();
		Run(pRestored, 10);
		const Vector origin = Origin(SaveTestFirstBody(restored, 1));
		EXPECT_TRUE(std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z));
		// Ten ticks of free fall from z 80 stay well within 1000; a body thrown by a bad joint
		// wouldn't.
		EXPECT_LT(origin.Length(), 1000.0f);
	}
}

namespace
{
// What a restore of the floor and the boxes leaves once it ends: the boxes'
// run on, and every warning.
struct SaveTestRestoredRun_t
{
	std::vector<uint32_t> m_Fingerprint;
	std::string m_Warnings;
};
} // namespace

// A body restored and destroyed before the restore ends takes its saved
// contact caches with it: the others' caches still come back, so the run goes
// on as one whose save never held that body.
TEST_F(QPhysicsSaveScene, ABodyDestroyedBeforeTheRestoreEndsLeavesTheOthersContactCaches)
{
	SaveTestScene_t scene;
	AddFloor(m_pEnvironment, scene);
	AddCube(m_pEnvironment, scene, 8, Vector(-300, 0, 9));
	// The boxes stand 600 apart and don't touch, so taking one away leaves the other's motion
	// alone. They share only the floor, whose saved contacts name both.
	IPhysicsObject *pSliding = AddCube(m_pEnvironment, scene, 8, Vector(300, 0, 9));
	const Vector slide(40, 0, 0);
	pSliding->SetVelocity(&slide, nullptr);
	RunScene(m_pEnvironment, scene, nullptr, 10);
	const std::vector<std::vector<unsigned char>> records = SaveScene(m_pEnvironment, scene);

	// The left-out box's record is never read, or is read and its body destroyed.
	auto restore = [&](bool bReadLeftOut) {
		IPhysicsEnvironment *pRestored = NewEnvironment();
		SaveTestScene_t restored = scene;
		testsupport::CSpewCapture spew;
		pRestored->PreRestore(physprerestoreparams_t{});
		for (size_t i = 0; i < scene.size(); ++i)
		{
			// The saved record of box 1 is passed over, as if the save had never held it.
			if (i == 1 && !bReadLeftOut)
				continue;
			EXPECT_TRUE(SaveTestRestoreThing(pRestored, records[i], scene[i], restored[i])) << i;
		}
		// The body goes after its record was read and before PostRestore, while the saved contact
		// caches still have to be put in.
		if (bReadLeftOut)
			pRestored->DestroyObject(static_cast<IPhysicsObject *>(restored[1].m_pThing));
		pRestored->PostRestore();
		EXPECT_EQ(pRestored->GetObjectCount(), 2);
		// In one case this entry points to a destroyed body and in the other to the saving
		// environment's, so it has to go before the list is run or fingerprinted. The sliding box
		// then moves up to index 1 in both.
		restored.erase(restored.begin() + 1);
		RunScene(pRestored, restored, nullptr, 20);
		return SaveTestRestoredRun_t{SaveTestFingerprint(restored), spew.Text()};
	};
	const SaveTestRestoredRun_t leftOut = restore(false);
	const SaveTestRestoredRun_t destroyed = restore(true);
	// The two runs' warnings are compared with each other and not with an empty text: the floor's
	// record names the missing box in both, and whatever is said of that must be the same.
	EXPECT_EQ(destroyed.m_Warnings, leftOut.m_Warnings);
	EXPECT_EQ(destroyed.m_Fingerprint, leftOut.m_Fingerprint);
}

// The saved clock keeps less than a substep. One out of that range (a damaged
// save) neither runs thousands of substeps in the next step nor stops the
// clock for good (a count of substeps beyond the int range): the restore
// warns once, and the first step after it runs the one substep its time makes.
TEST_F(QPhysicsSaveScene, ARestoredClockOutOfRangeRunsOneSubstepInTheNextStep)
{
	SaveTestScene_t scene;
	IPhysicsObject *pBall = AddCube(m_pEnvironment, scene, 4, Vector(0, 0, 5000));
	const Vector fall(0, 0, -100);
	pBall->SetVelocity(&fall, nullptr);
	// Saved before the step below, so the restored body starts from the same height and speed from
	// which the drop of one substep is then measured.
	const std::vector<std::vector<unsigned char>> records = SaveScene(m_pEnvironment, scene);
	const float heightBefore = Origin(pBall).z;
	m_pEnvironment->Simulate(TICK);
	const float oneSubstepDrop = heightBefore - Origin(pBall).z;
	ASSERT_GT(oneSubstepDrop, 0.0f);

	// Static, so that the lambda below can use it without a capture and still be passed as a plain
	// function pointer.
	static float s_flSavedClock = 0.0f;
	// The first value would be worth very many substeps, the second more than an int can count,
	// and the third runs the clock backwards. The restore has to treat all three alike.
	for (float clock : {30.0f, 1.0e30f, -1.0e30f})
	{
		SCOPED_TRACE(clock);
		s_flSavedClock = clock;
		std::vector<std::vector<unsigned char>> spoiled = records;
		spoiled[0] = SaveTestRewriteBody(records[0], PHYSSAVE_RECORD_VERSION, [](ObjectSaveState_t &state) {
			state.stamp.unsimulatedTime = s_flSavedClock;
		});
		IPhysicsEnvironment *pRestored = NewEnvironment();
		testsupport::CSpewCapture spew;
		const SaveTestScene_t restored = RestoreScene(pRestored, scene, spoiled, false);
		EXPECT_NE(spew.Text().find("saved clock"), std::string::npos) << spew.Text();
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "\n"), 1) << spew.Text();
		IPhysicsObject *pRestoredBall = SaveTestFirstBody(restored, 0);
		const float restoredHeight = Origin(pRestoredBall).z;
		pRestored->Simulate(TICK);
		// The body starts at 5000 with nothing to meet, so its drop depends on the number of
		// substeps alone: none would give 0, and a second one would at least double the drop.
		EXPECT_NEAR(restoredHeight - Origin(pRestoredBall).z, oneSubstepDrop, 0.01f);
	}
}

namespace
{
// A record of the kind read back, changed and written again.
template <typename State>
std::vector<unsigned char> SaveTestRewrite(const std::vector<unsigned char> &record,
										   void (*visit)(CSaveRecordReader &, State &),
										   void (*write)(CSaveRecordWriter &, State &), void (*change)(State &state))
{
	// Reading and writing need two function pointers because the visitor is a template with one
	// instance for the reader and one for the writer. Both must belong to the same State, or the
	// fields would be written in another layout than they were read in.
	unsigned short kind = 0;
	std::vector<unsigned char> payload;
	SaveTestSplit(record, kind, payload);
	CSaveRecordReader reader(payload);
	State state;
	visit(reader, state);
	EXPECT_TRUE(reader.Finished()) << reader.Reason();
	change(state);
	CSaveRecordWriter writer;
	write(writer, state);
	return SaveTestJoin(PHYSSAVE_RECORD_VERSION, kind, writer.Payload());
}

// A restored count and what it reads after one more.
struct SaveTestCount_t
{
	int m_nSaved;
	// One more than the saved count, except at the greatest int, where the count stays.
	int m_nAfterOneMore;
};

// INT_MAX - 1 still goes up by one, which shows that the count doesn't stop too early; INT_MAX
// stays, since one more would overflow the int.
const SaveTestCount_t SAVETEST_COUNTS[] = {{0, 1}, {41, 42}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}};
} // namespace

// A damaged save may hold a body's count of filter rechecks at the end of the
// int range: a recheck after the restore leaves it there.
TEST_F(QPhysicsSaveScene, ARestoredFilterRecheckCountStopsAtTheEndOfTheIntRange)
{
	SaveTestScene_t scene;
	AddCube(m_pEnvironment, scene, 8, Vector(0, 0, 30));
	const std::vector<std::vector<unsigned char>> records = SaveScene(m_pEnvironment, scene);
	static int s_nSavedRechecks = 0;
	for (const SaveTestCount_t &count : SAVETEST_COUNTS)
	{
		SCOPED_TRACE(count.m_nSaved);
		s_nSavedRechecks = count.m_nSaved;
		std::vector<std::vector<unsigned char>> changed = records;
		changed[0] = SaveTestRewriteBody(records[0], PHYSSAVE_RECORD_VERSION,
										 [](ObjectSaveState_t &state) { state.filterRechecks = s_nSavedRechecks; });
		IPhysicsEnvironment *pRestored = NewEnvironment();
		const SaveTestScene_t restored = RestoreScene(pRestored, scene, changed, false);
		// The count is read through the concrete class that stands behind the interface, which is
		// why the test includes its header.
		auto *pBody = static_cast<CPhysicsObject *>(SaveTestFirstBody(restored, 0));
		// The restore takes the saved number over unchanged, even at the end of the range. The
		// stop has to come from the counting and not from a correction while restoring.
		ASSERT_EQ(pBody->GetFilterRecheckCount(), count.m_nSaved);
		pBody->RecheckCollisionFilter();
		EXPECT_EQ(pBody->GetFilterRecheckCount(), count.m_nAfterOneMore);
	}
}

// A damaged save may hold a joint group's count of substeps over its
// tolerance at the end of the int range: the group restored with a joint torn
// apart still falls into its error state, which a count that went round to
// the least int would put off for ever.
TEST_F(QPhysicsSaveScene, AGroupRestoredWithItsOverToleranceCountAtTheEndOfTheIntRangeFallsIntoItsErrorState)
{
	struct Case
	{
		int m_nSavedTicks;
		bool m_bError;
	};
	// The first case is the control: with a count starting from 0, one torn substep isn't enough
	// for the error state. So in the other two it is the saved count that brings it about, not the
	// tear alone.
	const Case cases[] = {{0, false}, {INT_MAX - 1, true}, {INT_MAX, true}};
	SaveTestScene_t scene;
	IPhysicsObject *pAnchor = AddCube(m_pEnvironment, scene, 2, Vector(0, 0, 200), QAngle(0, 0, 0), true);
	IPhysicsObject *pBlock = AddCube(m_pEnvironment, scene, 4, Vector(0, 0, 180));
	IPhysicsConstraintGroup *pGroup = m_pEnvironment->CreateConstraintGroup(jointgroupdesc_t());
	ragdolljointdesc_t joint;
	// The joint's place on the anchor is 200 - 20 = 180, the block's centre, so the joint is
	// closed when it is saved.
	joint.constraintToReference = Matrix3x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -20);
	IPhysicsConstraint *pJoint = m_pEnvironment->CreateRagdollConstraint(pAnchor, pBlock, pGroup, joint);
	ASSERT_NE(pJoint, nullptr);
	pGroup->Activate();
	scene.push_back({PHYSSAVE_CONSTRAINT_GROUP, pGroup, nullptr});
	scene.push_back({PHYSSAVE_CONSTRAINT, pJoint, nullptr});
	const std::vector<std::vector<unsigned char>> records = SaveScene(m_pEnvironment, scene);
	static int s_nSavedTicks = 0;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nSavedTicks);
		s_nSavedTicks = c.m_nSavedTicks;
		std::vector<std::vector<unsigned char>> changed = records;
		// Index 2 is the group: the anchor and the block come before it and the joint after it.
		changed[2] = SaveTestRewrite<ConstraintGroupSaveState_t>(
			records[2], VisitConstraintGroupSaveState<CSaveRecordReader>,
			VisitConstraintGroupSaveState<CSaveRecordWriter>,
			[](ConstraintGroupSaveState_t &state) { state.ticksOverTolerance = s_nSavedTicks; });
		IPhysicsEnvironment *pRestored = NewEnvironment();
		const SaveTestScene_t restored = RestoreScene(pRestored, scene, changed, false);
		// Moves the block 2000 units to the side, which tears the joint far beyond any tolerance
		// for the single step that follows.
		SaveTestFirstBody(restored, 1)->SetPosition(Vector(2000, 0, 180), QAngle(0, 0, 0), true);
		pRestored->Simulate(TICK);
		// With the count at INT_MAX the step's one more must leave it at the top, still over the
		// threshold. A count gone round to the least int would read as far below it and fail this
		// case.
		EXPECT_EQ(static_cast<IPhysicsConstraintGroup *>(restored[2].m_pThing)->IsInErrorState(), c.m_bError);
	}
}
