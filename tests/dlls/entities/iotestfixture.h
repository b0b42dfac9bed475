// IoTest: the entity fixture with input/output traffic printed (developer level
// 2), an empty event queue around each test, and "test_io_recorder", an entity
// whose "Record" input notes "name:value" of every delivery in order.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/eventqueue.h"
#include "entitytestfixture.h"
#include "ostrum0/dbg.h"

#include <string>
#include <vector>

namespace iotest
{
inline std::vector<std::string> &Deliveries()
{
	static std::vector<std::string> s_Deliveries;
	return s_Deliveries;
}

// A string value pooled for the running test's level.
inline variant_t Text(const char *pszText)
{
	variant_t value;
	value.SetString(AllocPooledString(pszText));
	return value;
}
} // namespace iotest

class CIoRecorder : public CLogicalEntity
{
	CLASS_ALIASES(CIoRecorder, CLogicalEntity);
	DATADESC_DECLARE();

public:
	void InputRecord(inputparams_t &params)
	{
		iotest::Deliveries().push_back(std::string(GetDebugName()) + ":" + params.value.String());
		m_nLastOutputID = params.nOutputID;
	}
	void InputClearQueue(inputparams_t &) { g_InputEventQueue.Clear(); }
	int m_nLastOutputID = 0;
};

class IoTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		m_nDeveloper = GetDeveloperLevel();
		SetDeveloperLevel(2);
		g_InputEventQueue.Clear();
		g_InputEventQueue.SetPaused(false);
		g_InputEventQueue.SetStepCount(0);
		iotest::Deliveries().clear();
	}
	void TearDown() override
	{
		g_InputEventQueue.Clear();
		g_InputEventQueue.SetPaused(false);
		SetDeveloperLevel(m_nDeveloper);
		EntityTest::TearDown();
	}

	// Moves the clock and services the queue once.
	void RunAt(float flTime)
	{
		m_Globals.m_flCurTime = flTime;
		g_InputEventQueue.ServiceEvents();
	}

	int m_nDeveloper = 0;
};
