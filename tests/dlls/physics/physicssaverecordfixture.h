// PhysicsSaveRecordTest: a level of the physics game system, started, with a
// save record that writes it and loads it back.
#pragma once

#include "levelsaverecord.h"
#include "physicshookfixture.h"

#include <memory>

class PhysicsSaveRecordTest : public PhysicsHookTest
{
protected:
	void SetUp() override
	{
		PhysicsHookTest::SetUp();
		PhysicsGameSystem().LevelInitPostEntity();
		m_pRecord = std::make_unique<levelsaverecord::CLevelSaveRecord>(1 << 18);
	}
	void TearDown() override
	{
		gEntList.Clear();
		m_pRecord.reset();
		PhysicsHookTest::TearDown();
	}

	std::unique_ptr<levelsaverecord::CLevelSaveRecord> m_pRecord;
};
