// CTraceFixture: a level made from text and loaded into the host, with the
// trace and partition services, for the suites that trace through it.
#pragma once

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <gtest/gtest.h>
#include <string>

// Runs traces against a level that a test supplies as text. A test calls LoadLevel first, which
// fills the two service pointers and hands the level to the host; Line and Hull then build a ray
// and trace it through m_pTrace, which is null until then. The level sits in the host rather than
// in the fixture, so TearDown takes it out again.
class CTraceFixture : public ::testing::Test
{
protected:
	// A failed ASSERT returns from this function only, so the calling test body still runs on
	// after it.
	void LoadLevel(const char *pszText)
	{
		m_pTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
		m_pPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
		ASSERT_TRUE(m_pTrace && m_pPartition);
		std::string error;
		std::unique_ptr<CLevel> pLevel = LoadLevelText("t", pszText, error);
		ASSERT_NE(pLevel, nullptr) << error;
		HostLevel().SetLevel(std::move(pLevel));
	}
	// GoogleTest also calls this after a fatal failure in the test body, so the level does not
	// stay for the next test.
	void TearDown() override { HostLevel().SetLevel(nullptr); }

	traceresult_t Line(const Vector &start, const Vector &end, unsigned int mask = MASK_MOVE_SOLID,
					   ITraceFilter *pFilter = nullptr)
	{
		raydesc_t ray;
		ray.Init(start, end);
		traceresult_t trace;
		m_pTrace->TraceRay(ray, mask, pFilter, &trace);
		return trace;
	}

	traceresult_t Hull(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs)
	{
		raydesc_t ray;
		ray.Init(start, end, mins, maxs);
		traceresult_t trace;
		m_pTrace->TraceRay(ray, MASK_MOVE_SOLID, nullptr, &trace);
		return trace;
	}

	IEngineTraceServer *m_pTrace = nullptr;
	ISpatialPartition *m_pPartition = nullptr;
};
