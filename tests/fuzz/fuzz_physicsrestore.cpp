// Saved physics records: any bytes restored as any kind (the first byte picks
// the kind and, for bodies, whether a collision model is given) into a small
// environment, among real records of every kind, leave an environment that
// steps, saves what it made and goes without fault; a record never reads past
// its bytes.
#include "qphysics/collision/physcollide.h"
#include "qphysics/environment/physicsenvironment.h"
#include "qphysicssavememory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
constexpr float FUZZRESTORE_TICK = 0.015f;

struct FuzzRestoreRecord_t
{
	int m_nKind;
	std::vector<unsigned char> m_Bytes;
};

const CPhysCollide &FuzzRestoreBox()
{
	static const CPhysCollide s_Box = [] {
		CPhysCollide box;
		box.AddBox(Vector(-8, -8, -8), Vector(8, 8, 8));
		return box;
	}();
	return s_Box;
}

void FuzzRestoreSave(IPhysicsEnvironment &environment, void *pThing, int kind, std::vector<FuzzRestoreRecord_t> &records)
{
	CQPhysicsSaveMemory memory;
	if (pThing && environment.SaveObject({&memory, pThing, kind, nullptr}))
		records.push_back({kind, memory.Bytes()});
}

// Records of a scene with a thing of each kind, bodies first; its bodies all
// come from the fuzz box but the ball.
const std::vector<FuzzRestoreRecord_t> &FuzzRestoreScene()
{
	static const std::vector<FuzzRestoreRecord_t> s_Records = [] {
		std::vector<FuzzRestoreRecord_t> records;
		CPhysicsEnvironment environment;
		environment.SetGravity(Vector(0, 0, -600));
		IPhysicsObject *pFloor =
			environment.CreatePolyObject(&FuzzRestoreBox(), Vector(0, 0, -8), QAngle(0, 0, 0), nullptr, true);
		IPhysicsObject *pCube = environment.CreatePolyObject(&FuzzRestoreBox(), Vector(0, 0, 30), QAngle(0, 0, 0),
															 nullptr, false);
		IPhysicsObject *pBall = environment.CreateSphereObject(5.0f, Vector(20, 0, 20), QAngle(0, 0, 0), nullptr, false);
		hingejointdesc_t hinge;
		hinge.worldPosition = Vector(0, 0, 20);
		hinge.worldAxisDirection = Vector(0, 1, 0);
		IPhysicsConstraintGroup *pGroup = environment.CreateConstraintGroup(jointgroupdesc_t());
		IPhysicsConstraint *pHinge = environment.CreateHingeConstraint(pFloor, pCube, pGroup, hinge);
		springdesc_t spring;
		spring.constant = 20.0f;
		IPhysicsSpring *pSpring = environment.CreateSpring(pCube, pBall, spring);
		IPhysicsFluidController *pFluid = environment.CreateFluidController(pFloor, physfluidparams_t());
		IPhysicsShadowController *pShadow = environment.CreateShadowController(pBall, true, true);
		IPhysicsPlayerController *pPlayer = environment.CreatePlayerController(pCube);
		IPhysicsMotionController *pMotion = environment.CreateMotionController(nullptr);
		pMotion->AttachObject(pBall, false);
		physvehicledesc_t vehicle;
		vehicle.axleCount = 2;
		vehicle.axles[0].offset = Vector(20, 0, 0);
		vehicle.axles[0].wheelOffset = Vector(0, 10, 0);
		vehicle.axles[0].torqueFactor = 1.0f;
		vehicle.axles[1].offset = Vector(-20, 0, 0);
		vehicle.axles[1].wheelOffset = Vector(0, 10, 0);
		IPhysicsVehicleController *pVehicle = environment.CreateVehicleController(pCube, vehicle, 0, nullptr);
		environment.Simulate(FUZZRESTORE_TICK * 5);
		for (IPhysicsObject *pObject : {pFloor, pCube, pBall})
			FuzzRestoreSave(environment, pObject, PHYSSAVE_OBJECT, records);
		FuzzRestoreSave(environment, pGroup, PHYSSAVE_CONSTRAINT_GROUP, records);
		FuzzRestoreSave(environment, pHinge, PHYSSAVE_CONSTRAINT, records);
		FuzzRestoreSave(environment, pSpring, PHYSSAVE_SPRING, records);
		FuzzRestoreSave(environment, pFluid, PHYSSAVE_FLUID_CONTROLLER, records);
		FuzzRestoreSave(environment, pShadow, PHYSSAVE_SHADOW_CONTROLLER, records);
		FuzzRestoreSave(environment, pPlayer, PHYSSAVE_PLAYER_CONTROLLER, records);
		FuzzRestoreSave(environment, pMotion, PHYSSAVE_MOTION_CONTROLLER, records);
		FuzzRestoreSave(environment, pVehicle, PHYSSAVE_VEHICLE_CONTROLLER, records);
		return records;
	}();
	return s_Records;
}

// Restores one record into the slot (which a thing that waits for others
// gets at the end of the restore).
void FuzzRestoreOne(CPhysicsEnvironment &environment, int kind, const std::vector<unsigned char> &bytes,
					const CPhysCollide *pCollide, void **ppSlot)
{
	CQPhysicsSaveMemory memory(bytes);
	physrestoreparams_t params;
	params.pReader = &memory;
	params.kind = kind;
	params.ppObject = ppSlot;
	params.pCollide = pCollide;
	environment.RestoreObject(params);
	if (memory.Unread() > bytes.size())
		__builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	if (size < 1)
		return 0;
	const int kind = (pData[0] & 0x7f) % PHYSSAVE_KIND_COUNT;
	const bool bWithModel = (pData[0] & 0x80) != 0;
	const std::vector<unsigned char> bytes(pData + 1, pData + size);
	const std::vector<FuzzRestoreRecord_t> &scene = FuzzRestoreScene();
	CPhysicsEnvironment environment;
	environment.SetGravity(Vector(0, 0, -600));
	environment.PreRestore(physprerestoreparams_t{});
	// The fuzzed record comes between the bodies and what refers to them.
	std::vector<int> kinds;
	std::vector<void *> slots(scene.size() + 1, nullptr);
	for (size_t i = 0; i < scene.size(); ++i)
	{
		if (i == 3)
		{
			kinds.push_back(kind);
			FuzzRestoreOne(environment, kind, bytes, bWithModel ? &FuzzRestoreBox() : nullptr, &slots[kinds.size() - 1]);
		}
		const bool bBall = i == 2;
		const CPhysCollide *pCollide = scene[i].m_nKind == PHYSSAVE_OBJECT && !bBall ? &FuzzRestoreBox() : nullptr;
		kinds.push_back(scene[i].m_nKind);
		FuzzRestoreOne(environment, scene[i].m_nKind, scene[i].m_Bytes, pCollide, &slots[kinds.size() - 1]);
	}
	environment.PostRestore();
	for (int tick = 0; tick < 5; ++tick)
		environment.Simulate(FUZZRESTORE_TICK);
	for (size_t i = 0; i < kinds.size(); ++i)
	{
		CQPhysicsSaveMemory sink;
		if (slots[i] && !environment.SaveObject({&sink, slots[i], kinds[i], nullptr}))
			__builtin_trap();
	}
	return 0;
}
