// ConstraintTest: constraint entities over the physics hook's level (with its
// world object and broken-constraint listener): boxes of the level's "*1"
// model by name, constraints spawned and activated, and the records and motor
// settings the physics library keeps of a constraint.
#pragma once

#include "physicshookfixture.h"

#include "dlls/entities/io/eventqueue.h"
#include "dlls/physics/constraints/physconstraint.h"
#include "dlls/physics/physbox.h"
#include "qphysics/constraints/physicsconstraint.h"
#include "qphysics/save/constraintrecord.h"
#include "support/pendinginputevents.h"

#include <variant>

class ConstraintTest : public PhysicsHookTest
{
protected:
	void SetUp() override
	{
		PhysicsHookTest::SetUp();
		PhysicsGameSystem().LevelInitPostEntity();
		g_InputEventQueue.Clear();
	}
	void TearDown() override
	{
		g_InputEventQueue.Clear();
		PhysicsHookTest::TearDown();
	}

	CPhysBox *Crate(const char *pszName, const char *pszOrigin)
	{
		return Spawn<CPhysBox>("func_physbox", {{"targetname", pszName}, {"model", "*1"}, {"origin", pszOrigin}});
	}
	// Spawned, then activated as at the end of a level's load.
	template <typename T = CPhysConstraint> T *Constraint(const char *pszClassName, EntityKeys keys)
	{
		CBaseEntity *pEntity = SpawnWithKeys(pszClassName, keys);
		if (pEntity)
			pEntity->Activate();
		return static_cast<T *>(pEntity);
	}
	static ConstraintSaveState_t State(IPhysicsConstraint *pConstraint)
	{
		ConstraintSaveState_t state;
		static_cast<CPhysicsConstraint *>(pConstraint)->CaptureSaveState(state);
		return state;
	}
	template <typename Record> static Record RecordOf(IPhysicsConstraint *pConstraint)
	{
		const ConstraintSaveState_t state = State(pConstraint);
		const Record *pRecord = std::get_if<Record>(&state.record);
		EXPECT_NE(pRecord, nullptr);
		return pRecord ? *pRecord : Record();
	}
	static void Fire(CBaseEntity *pEntity, const char *pszInput, float value)
	{
		variant_t variant;
		variant.SetFloat(value);
		pEntity->AcceptInput(pszInput, nullptr, nullptr, variant, 0);
	}
};
