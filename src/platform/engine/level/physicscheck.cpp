#include "engine/level/physicscheck.h"

#include "engine/host/gamefiles.h"
#include "engine/level/brushcollision.h"
#include "engine/level/level.h"
#include "engine/level/levelloader.h"
#include "engine/level/resourcename.h"
#include "engine/level/solidobjectdesc.h"
#include "engine/level/studiomodelloader.h"
#include "interfaces/contents.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicscontrollers.h"
#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

namespace
{
constexpr float PHYSICS_CHECK_TICK = 0.015f;
constexpr float PHYSICS_CHECK_GRAVITY = 600.0f;
constexpr int PHYSICS_CHECK_MAX_TICKS = 100000;
constexpr int PHYSICS_CHECK_BLOCKING = CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE;

struct PhysicsCheckServices_t
{
	IQPhysics *m_pPhysics = nullptr;
	IQPhysicsCollision *m_pCollision = nullptr;
	IQPhysicsSurfaceProps *m_pSurfaces = nullptr;
};

// A level object the check reports on, and the collision model it was made from.
struct PhysicsCheckObject_t
{
	std::string m_Description;
	IPhysicsObject *m_pObject = nullptr;
	const CPhysCollide *m_pCollide = nullptr;
	// The fluid a world fluid volume holds; null for other objects.
	IPhysicsFluidController *m_pFluid = nullptr;
};

// The saved records of the check's objects, one after another in memory.
class CPhysicsCheckMemory final : public IPhysicsSaveWriter, public IPhysicsSaveReader
{
public:
	void WriteBytes(const void *pData, int size) override
	{
		const auto *pBytes = static_cast<const unsigned char *>(pData);
		m_Bytes.insert(m_Bytes.end(), pBytes, pBytes + size);
	}
	int ReadBytes(void *pData, int size) override
	{
		const int count = std::min(size, static_cast<int>(m_Bytes.size() - m_nAt));
		std::memcpy(pData, m_Bytes.data() + m_nAt, static_cast<size_t>(count));
		m_nAt += static_cast<size_t>(count);
		return count;
	}

private:
	std::vector<unsigned char> m_Bytes;
	size_t m_nAt = 0;
};

// Reads the "contents" key of a solid block (1 when it names none).
class CPhysicsCheckContentsKey final : public IQPhysicsKeyHandler
{
public:
	void ParseKeyValue(void *, const char *pKey, const char *pValue) override
	{
		if (!strcasecmp(pKey, "contents"))
			m_nContents = atoi(pValue);
	}
	void SetDefaults(void *) override { m_nContents = CONTENTS_SOLID; }

	int m_nContents = CONTENTS_SOLID;
};

// The world's clip and fluid volumes block none of the check's objects.
class CPhysicsCheckSolver final : public IPhysicsCollisionSolver
{
public:
	int ShouldCollide(IPhysicsObject *pObject0, IPhysicsObject *pObject1, void *, void *) override
	{
		return (pObject0->GetContents() & PHYSICS_CHECK_BLOCKING) && (pObject1->GetContents() & PHYSICS_CHECK_BLOCKING);
	}
};

bool FindPhysicsServices(InterfaceFactory factory, PhysicsCheckServices_t &services)
{
	if (!factory)
		return false;
	services.m_pPhysics = static_cast<IQPhysics *>(factory(QPHYSICS_INTERFACE_VERSION, nullptr));
	services.m_pCollision = static_cast<IQPhysicsCollision *>(factory(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
	services.m_pSurfaces = static_cast<IQPhysicsSurfaceProps *>(factory(QPHYSICSSURFACEPROPS_INTERFACE_VERSION, nullptr));
	return services.m_pPhysics && services.m_pCollision && services.m_pSurfaces;
}

bool ReadTickCount(const std::string &text, int &ticks)
{
	const char *pEnd = text.data() + text.size();
	auto [pStop, error] = std::from_chars(text.data(), pEnd, ticks);
	return error == std::errc() && pStop == pEnd && ticks >= 0 && ticks <= PHYSICS_CHECK_MAX_TICKS;
}

int SurfaceIndexOf(const PhysicsCheckServices_t &services, const char *pszName)
{
	const int index = pszName && *pszName ? services.m_pSurfaces->GetSurfaceIndex(pszName) : -1;
	return index >= 0 ? index : 0;
}

physobjectdesc_t ObjectDescOf(const PhysicsCheckServices_t &services, const physsoliddesc_t &solid)
{
	return ObjectDescOfSolid(solid, SurfaceIndexOf(services, solid.surfaceprop));
}

// A fluid block's volume as a static object with a fluid controller, as the
// game makes them at level start; a block of solid 0 names no volume.
void AddWorldFluid(const PhysicsCheckServices_t &services, IPhysicsEnvironment *pEnvironment,
				   const CPhysCollisionSet *pWorld, const physfluiddesc_t &fluid,
				   std::vector<PhysicsCheckObject_t> &objects)
{
	if (fluid.index <= 0)
		return;
	physobjectdesc_t desc;
	desc.pName = "fluid";
	desc.materialIndex = SurfaceIndexOf(services, fluid.surfaceprop);
	const CPhysCollide *pCollide = services.m_pCollision->CollisionSetFindSolid(pWorld, fluid.index);
	IPhysicsObject *pObject = pEnvironment->CreatePolyObject(pCollide, Vector(0, 0, 0), QAngle(0, 0, 0), &desc, true);
	if (!pObject)
		return;
	pObject->SetCallbackFlags(PHYSCALLBACKFLAG_WORLD_OBJECT);
	pObject->SetContents(fluid.params.contents);
	IPhysicsFluidController *pFluid = pEnvironment->CreateFluidController(pObject, fluid.params);
	objects.push_back({"world fluid " + std::to_string(fluid.index), pObject, pCollide, pFluid});
}

// A static piece of the world at the origin, flagged as the world's.
IPhysicsObject *AddWorldPiece(IPhysicsEnvironment *pEnvironment, const CPhysCollide *pCollide,
							  const physobjectdesc_t &desc, const std::string &description,
							  std::vector<PhysicsCheckObject_t> &objects)
{
	IPhysicsObject *pObject = pEnvironment->CreatePolyObject(pCollide, Vector(0, 0, 0), QAngle(0, 0, 0), &desc, true);
	if (!pObject)
		return nullptr;
	pObject->SetCallbackFlags(PHYSCALLBACKFLAG_WORLD_OBJECT);
	objects.push_back({description, pObject, pCollide});
	return pObject;
}

// The world as the game builds it at level start: the collision set's first
// solid as the world's object, then every solid block (the first included)
// with its contents, and each fluid volume with its fluid controller; the
// solids are of the "default" surface, their pieces of the surfaces the
// material table (given to the surface table) names.
void AddWorldObjects(const PhysicsCheckServices_t &services, IPhysicsEnvironment *pEnvironment,
					 const CPhysCollisionSet *pWorld, std::vector<PhysicsCheckObject_t> &objects)
{
	int materials[PHYS_MATERIAL_TABLE_SIZE] = {};
	physobjectdesc_t desc;
	desc.pName = "world";
	desc.materialIndex = SurfaceIndexOf(services, "default");
	AddWorldPiece(pEnvironment, services.m_pCollision->CollisionSetSolid(pWorld, 0), desc, "world", objects);
	IQPhysicsKeyParser *pParser =
		services.m_pCollision->CreateKeyParser(services.m_pCollision->CollisionSetText(pWorld), "world");
	CPhysicsCheckContentsKey contents;
	while (!pParser->IsFinished())
	{
		const char *pszBlock = pParser->GetCurrentBlockName();
		if (!strcasecmp(pszBlock, "solid") || !strcasecmp(pszBlock, "staticsolid"))
		{
			physsoliddesc_t solid;
			if (!pParser->ReadSolid(&solid, &contents))
				continue;
			IPhysicsObject *pObject =
				AddWorldPiece(pEnvironment, services.m_pCollision->CollisionSetFindSolid(pWorld, solid.index), desc,
							  "world solid " + std::to_string(solid.index), objects);
			if (pObject)
				pObject->SetContents(contents.m_nContents);
		}
		else if (!strcasecmp(pszBlock, "fluid"))
		{
			physfluiddesc_t fluid;
			if (pParser->ReadFluid(&fluid, nullptr))
				AddWorldFluid(services, pEnvironment, pWorld, fluid, objects);
		}
		else if (!strcasecmp(pszBlock, "materialtable"))
			pParser->ReadMaterialTable(materials);
		else
			pParser->SkipBlock();
	}
	services.m_pCollision->DestroyKeyParser(pParser);
	services.m_pSurfaces->SetWorldMaterialTable(materials, PHYS_MATERIAL_TABLE_SIZE);
}

// The first solid of a model's collision text, for the object's parameters.
bool ReadFirstSolid(const PhysicsCheckServices_t &services, const CPhysCollisionSet *pSet, const char *pszName,
					physsoliddesc_t &solid)
{
	IQPhysicsKeyParser *pParser = services.m_pCollision->CreateKeyParser(services.m_pCollision->CollisionSetText(pSet), pszName);
	bool found = false;
	while (!found && !pParser->IsFinished())
	{
		if (!strcasecmp(pParser->GetCurrentBlockName(), "solid"))
			found = pParser->ReadSolid(&solid, nullptr);
		else
			pParser->SkipBlock();
	}
	services.m_pCollision->DestroyKeyParser(pParser);
	return found;
}

// A collision set of an entity's studio model, kept by nobody (the running
// game's sets stay untouched), or null (reported) when the model cannot be
// read or has no collision part.
CPhysCollisionSet *StudioCollisionSet(IQFileSystem *pFileSystem, const PhysicsCheckServices_t &services,
									  const std::string &modelName)
{
	const std::string key = UniformResourceName(modelName.c_str());
	std::string bytes, reason, warning;
	if (!StaysInsideDirectory(key, true) || !ReadGameFile(pFileSystem, key, bytes, reason))
	{
		Warning("physics_check: model %s cannot be read%s%s\n", modelName.c_str(), reason.empty() ? "" : ": ",
				reason.c_str());
		return nullptr;
	}
	std::shared_ptr<const CStudioModelData> pModel = LoadStudioModel(pFileSystem, modelName, bytes, reason, warning);
	if (!pModel || pModel->CollisionText().empty())
		return nullptr;
	return services.m_pCollision->CreateCollisionSet(pModel->CollisionText().c_str(), modelName.c_str());
}

Vector VectorKey(const MapEntity_t &entity, const char *pszKey)
{
	Vector value(0, 0, 0);
	if (const char *pszValue = entity.ValueForKey(pszKey))
		sscanf(pszValue, "%f %f %f", &value.x, &value.y, &value.z);
	return value;
}

// Every entity with a studio model that has a collision part, as an awake
// moveable object that floats in fluids; the sets made for them go to the list.
void AddEntityObjects(IQFileSystem *pFileSystem, const PhysicsCheckServices_t &services,
					  IPhysicsEnvironment *pEnvironment, const CLevel &level, std::vector<PhysicsCheckObject_t> &objects,
					  std::vector<CPhysCollisionSet *> &sets)
{
	const std::vector<MapEntity_t> &entities = level.Entities();
	for (size_t i = 1; i < entities.size(); ++i)
	{
		const char *pszModel = entities[i].ValueForKey("model");
		if (!pszModel || !*pszModel || *pszModel == '*')
			continue;
		CPhysCollisionSet *pSet = StudioCollisionSet(pFileSystem, services, pszModel);
		if (pSet)
			sets.push_back(pSet);
		physsoliddesc_t solid;
		if (!pSet || !ReadFirstSolid(services, pSet, pszModel, solid))
			continue;
		physobjectdesc_t desc = ObjectDescOf(services, solid);
		desc.pName = pszModel;
		const Vector angles = VectorKey(entities[i], "angles");
		const CPhysCollide *pCollide = services.m_pCollision->CollisionSetFindSolid(pSet, solid.index);
		IPhysicsObject *pObject = pEnvironment->CreatePolyObject(pCollide, VectorKey(entities[i], "origin"),
																 QAngle(angles.x, angles.y, angles.z), &desc, false);
		if (!pObject)
			continue;
		pObject->SetContents(CONTENTS_SOLID);
		pObject->SetCallbackFlags(PHYSCALLBACKFLAG_FLOATS);
		pObject->Wake();
		const char *pszClass = entities[i].ValueForKey("classname");
		objects.push_back(
			{"entity " + std::to_string(i) + " " + (pszClass ? pszClass : "?") + " " + pszModel, pObject, pCollide});
	}
}

IPhysicsEnvironment *CreateCheckEnvironment(const PhysicsCheckServices_t &services, CPhysicsCheckSolver &solver)
{
	IPhysicsEnvironment *pEnvironment = services.m_pPhysics->CreateEnvironment();
	pEnvironment->SetSimulationTimestep(PHYSICS_CHECK_TICK);
	pEnvironment->SetGravity(Vector(0, 0, -PHYSICS_CHECK_GRAVITY));
	pEnvironment->SetCollisionSolver(&solver);
	return pEnvironment;
}

// Saves every object and then every fluid controller into memory, destroys
// the environment and builds a new one from the records; an object the new
// one refuses drops out of the list.
IPhysicsEnvironment *SaveAndRestore(const PhysicsCheckServices_t &services, CPhysicsCheckSolver &solver,
									IPhysicsEnvironment *pEnvironment, std::vector<PhysicsCheckObject_t> &objects)
{
	CPhysicsCheckMemory memory;
	for (const PhysicsCheckObject_t &object : objects)
		pEnvironment->SaveObject({&memory, object.m_pObject, PHYSSAVE_OBJECT, nullptr});
	// The fluids after every object, as the game's save block lists them after the bodies.
	for (const PhysicsCheckObject_t &object : objects)
	{
		if (object.m_pFluid)
			pEnvironment->SaveObject({&memory, object.m_pFluid, PHYSSAVE_FLUID_CONTROLLER, nullptr});
	}
	services.m_pPhysics->DestroyEnvironment(pEnvironment);
	pEnvironment = CreateCheckEnvironment(services, solver);
	pEnvironment->PreRestore(physprerestoreparams_t{});
	for (PhysicsCheckObject_t &object : objects)
	{
		physrestoreparams_t params;
		params.pReader = &memory;
		params.kind = PHYSSAVE_OBJECT;
		params.ppObject = reinterpret_cast<void **>(&object.m_pObject);
		params.pCollide = object.m_pCollide;
		pEnvironment->RestoreObject(params);
	}
	for (PhysicsCheckObject_t &object : objects)
	{
		if (!object.m_pFluid)
			continue;
		physrestoreparams_t params;
		params.pReader = &memory;
		params.kind = PHYSSAVE_FLUID_CONTROLLER;
		params.ppObject = reinterpret_cast<void **>(&object.m_pFluid);
		pEnvironment->RestoreObject(params);
	}
	pEnvironment->PostRestore();
	std::erase_if(objects, [](const PhysicsCheckObject_t &object) { return !object.m_pObject; });
	return pEnvironment;
}

void HashBytes(uint32_t &hash, const void *pData, size_t size)
{
	const auto *pBytes = static_cast<const unsigned char *>(pData);
	for (size_t i = 0; i < size; ++i)
		hash = (hash ^ pBytes[i]) * 16777619u;
}

// Each object's place and sleep state, and a hash of them all.
void PrintObjects(const std::vector<PhysicsCheckObject_t> &objects)
{
	uint32_t hash = 2166136261u;
	for (const PhysicsCheckObject_t &object : objects)
	{
		Vector origin;
		QAngle angles;
		object.m_pObject->GetPosition(&origin, &angles);
		const bool asleep = object.m_pObject->IsAsleep();
		const float state[7] = {origin.x, origin.y, origin.z, angles.x, angles.y, angles.z, asleep ? 1.0f : 0.0f};
		HashBytes(hash, state, sizeof(state));
		if (object.m_pObject->IsStatic())
			continue;
		Msg("  %s: at (%.3f %.3f %.3f), angles (%.2f %.2f %.2f), %s\n", object.m_Description.c_str(), origin.x, origin.y,
			origin.z, angles.x, angles.y, angles.z, asleep ? "asleep" : "awake");
	}
	Msg("physics_check: state hash %08x\n", hash);
}
} // namespace

bool CheckLevelPhysics(IQFileSystem *pFileSystem, InterfaceFactory physicsFactory, const std::string &levelName,
					   const std::string &tickText, const std::string &saveTickText)
{
	int ticks = 0;
	int saveTick = -1;
	for (const std::string *pText : {&tickText, &saveTickText})
	{
		int &count = pText == &tickText ? ticks : saveTick;
		if ((pText == &tickText || !pText->empty()) && !ReadTickCount(*pText, count))
		{
			Warning("physics_check: \"%s\" is not a tick count from 0 to %d\n", pText->c_str(), PHYSICS_CHECK_MAX_TICKS);
			return false;
		}
	}
	PhysicsCheckServices_t services;
	if (!FindPhysicsServices(physicsFactory, services))
	{
		Warning("physics_check: the physics module is not loaded\n");
		return false;
	}
	std::string error;
	std::unique_ptr<CLevel> pLevel = LoadLevelFile(pFileSystem, levelName, error);
	if (!pLevel)
	{
		Warning("%s\n", error.c_str());
		return false;
	}
	CPhysCollisionSet *pWorld =
		services.m_pCollision->CreateCollisionSet(BuildWorldCollision(pLevel->World()).m_KeyText.c_str(),
												  pLevel->WorldModelName().c_str());
	// The running level's world material table, given back at the end.
	int runningMaterials[PHYS_MATERIAL_TABLE_SIZE] = {};
	services.m_pSurfaces->GetWorldMaterialTable(runningMaterials, PHYS_MATERIAL_TABLE_SIZE);
	CPhysicsCheckSolver solver;
	IPhysicsEnvironment *pEnvironment = CreateCheckEnvironment(services, solver);
	std::vector<PhysicsCheckObject_t> objects;
	std::vector<CPhysCollisionSet *> sets{pWorld};
	if (pWorld)
		AddWorldObjects(services, pEnvironment, pWorld, objects);
	AddEntityObjects(pFileSystem, services, pEnvironment, *pLevel, objects, sets);
	Msg("physics_check: %s, %zu objects, %d ticks of %g s\n", pLevel->Name().c_str(), objects.size(), ticks,
		PHYSICS_CHECK_TICK);
	for (int tick = 0; tick < ticks; ++tick)
	{
		if (tick == saveTick)
			pEnvironment = SaveAndRestore(services, solver, pEnvironment, objects);
		pEnvironment->Simulate(PHYSICS_CHECK_TICK);
	}
	PrintObjects(objects);
	services.m_pPhysics->DestroyEnvironment(pEnvironment);
	services.m_pSurfaces->SetWorldMaterialTable(runningMaterials, PHYS_MATERIAL_TABLE_SIZE);
	for (CPhysCollisionSet *pSet : sets)
		services.m_pCollision->DestroyCollisionSet(pSet);
	return true;
}
