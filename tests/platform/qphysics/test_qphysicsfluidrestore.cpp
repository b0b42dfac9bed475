// What a restore keeps of the bodies inside fluids: a crate saved under the
// surface of a pool, whether the pool is the level's own (made again, not
// restored) or restored with the crate, is inside it after the restore: the
// steps after it tell of no entry, and of the crate leaving once it is lifted
// out. Records of the version before fluids were saved restore as they did:
// the first step tells of the crate entering.
#include "qphysicsscene.h"
#include "qphysicssavememory.h"

#include "interfaces/iqphysicskeys.h"
#include "qphysics/save/objectrecord.h"
#include "qphysics/save/saverecord.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
class CFluidRestoreRecorder final : public IPhysicsCollisionEvent
{
public:
	void PostCollision(physcontact_t *) override {}
	void FluidStartTouch(IPhysicsObject *pObject, IPhysicsFluidController *) override
	{
		m_Events.push_back(std::string("in ") + pObject->GetName());
	}
	void FluidEndTouch(IPhysicsObject *pObject, IPhysicsFluidController *) override
	{
		m_Events.push_back(std::string("out ") + pObject->GetName());
	}

	std::vector<std::string> m_Events;
};

// One saved thing: its kind, the thing and the collision model of a body.
struct FluidRestoreThing_t
{
	int m_nKind = PHYSSAVE_UNKNOWN;
	void *m_pThing = nullptr;
	const CPhysCollide *m_pCollide = nullptr;
};

// A body's record written again in an older version.
std::vector<unsigned char> FluidRestoreBodyInVersion(const std::vector<unsigned char> &record, unsigned short version)
{
	unsigned short kind = 0;
	std::memcpy(&kind, record.data() + 2, 2);
	CSaveRecordReader reader(std::vector<unsigned char>(record.begin() + 8, record.end()));
	ObjectSaveState_t state;
	VisitObjectSaveState(reader, state);
	EXPECT_TRUE(reader.Finished()) << reader.Reason();
	CSaveRecordWriter writer(version);
	VisitObjectSaveState(writer, state);
	CQPhysicsSaveMemory memory;
	writer.Send(memory, kind);
	return memory.Bytes();
}

class QPhysicsFluidRestoreTest : public CQPhysicsScene
{
protected:
	// A pool from z = -512 to its surface at z = 0; its volume and fluid are
	// listed as saved things when asked.
	void Pool(IPhysicsEnvironment *pEnvironment, std::vector<FluidRestoreThing_t> *pSaved)
	{
		physobjectdesc_t params;
		params.enableCollisions = false;
		params.pName = "volume";
		CPhysCollide *pBox = Box(Vector(-256, -256, -512), Vector(256, 256, 0));
		IPhysicsObject *pVolume = pEnvironment->CreatePolyObject(pBox, Vector(0, 0, 0), QAngle(0, 0, 0), &params, true);
		physfluidparams_t fluid;
		fluid.damping = 2.0f;
		IPhysicsFluidController *pFluid = pEnvironment->CreateFluidController(pVolume, fluid);
		if (!pSaved)
			return;
		pSaved->push_back({PHYSSAVE_OBJECT, pVolume, pBox});
		pSaved->push_back({PHYSSAVE_FLUID_CONTROLLER, pFluid, nullptr});
	}
	IPhysicsObject *Crate(IPhysicsEnvironment *pEnvironment, std::vector<FluidRestoreThing_t> &saved)
	{
		physobjectdesc_t params;
		params.pName = "crate";
		params.mass = 50.0f;
		CPhysCollide *pBox = Box(Vector(-8, -8, -8), Vector(8, 8, 8));
		IPhysicsObject *pCrate =
			pEnvironment->CreatePolyObject(pBox, Vector(0, 0, -100), QAngle(0, 0, 0), &params, false);
		pCrate->Wake();
		saved.push_back({PHYSSAVE_OBJECT, pCrate, pBox});
		return pCrate;
	}
	static std::vector<unsigned char> Save(IPhysicsEnvironment *pEnvironment, const FluidRestoreThing_t &thing)
	{
		CQPhysicsSaveMemory memory;
		EXPECT_TRUE(pEnvironment->SaveObject({&memory, thing.m_pThing, thing.m_nKind, nullptr}));
		return memory.Bytes();
	}
	// The things restored in their order; the restored crate.
	static IPhysicsObject *Restore(IPhysicsEnvironment *pEnvironment, const std::vector<FluidRestoreThing_t> &saved,
								   const std::vector<std::vector<unsigned char>> &records)
	{
		std::vector<void *> things(saved.size(), nullptr);
		pEnvironment->PreRestore(physprerestoreparams_t{});
		for (size_t i = 0; i < saved.size(); ++i)
		{
			CQPhysicsSaveMemory memory(records[i]);
			physrestoreparams_t params;
			params.pReader = &memory;
			params.kind = saved[i].m_nKind;
			params.ppObject = &things[i];
			params.pCollide = saved[i].m_pCollide;
			EXPECT_TRUE(pEnvironment->RestoreObject(params)) << i;
		}
		pEnvironment->PostRestore();
		return static_cast<IPhysicsObject *>(things.back());
	}
};

struct FluidRestoreCase_t
{
	const char *m_pszName;
	// The pool is saved and restored with the crate (else the level makes it).
	bool m_bPoolSaved;
	unsigned short m_nVersion;
	// What the steps after the restore tell, before the crate is lifted out.
	std::vector<std::string> m_AfterRestore;
};
} // namespace

TEST_F(QPhysicsFluidRestoreTest, ACrateSavedInAPoolIsStillInsideItAfterARestore)
{
	const FluidRestoreCase_t cases[] = {
		{"the level's pool", false, PHYSSAVE_RECORD_VERSION, {}},
		{"a pool restored with the crate", true, PHYSSAVE_RECORD_VERSION, {}},
		{"records of version 2", false, 2, {"in crate"}},
	};
	for (const FluidRestoreCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		IPhysicsEnvironment *pSaving = NewEnvironment();
		CFluidRestoreRecorder saving;
		pSaving->SetCollisionEventHandler(&saving);
		std::vector<FluidRestoreThing_t> saved;
		Pool(pSaving, c.m_bPoolSaved ? &saved : nullptr);
		Crate(pSaving, saved);
		Run(pSaving, 20);
		ASSERT_EQ(saving.m_Events, std::vector<std::string>{"in crate"});
		std::vector<std::vector<unsigned char>> records;
		for (const FluidRestoreThing_t &thing : saved)
			records.push_back(Save(pSaving, thing));
		if (c.m_nVersion != PHYSSAVE_RECORD_VERSION)
			records.back() = FluidRestoreBodyInVersion(records.back(), c.m_nVersion);

		IPhysicsEnvironment *pRestored = NewEnvironment();
		CFluidRestoreRecorder restored;
		pRestored->SetCollisionEventHandler(&restored);
		if (!c.m_bPoolSaved)
			Pool(pRestored, nullptr);
		IPhysicsObject *pCrate = Restore(pRestored, saved, records);
		ASSERT_NE(pCrate, nullptr);
		Run(pRestored, 10);
		EXPECT_EQ(restored.m_Events, c.m_AfterRestore);
		const Vector above(0, 0, 300);
		pCrate->SetPosition(above, QAngle(0, 0, 0), true);
		Run(pRestored, 1);
		std::vector<std::string> expected = c.m_AfterRestore;
		expected.push_back("out crate");
		EXPECT_EQ(restored.m_Events, expected);
	}
}
