/*
 * Measures the client's frame rate under a table of console variable settings, as a two-phase
 * state machine stepped from PreRender. Start arms the first settling period; each due event then
 * either opens a measuring window or closes it through FinishMeasurement, which stores the rate,
 * restores the variable and applies the next record's test value. Variables are changed by
 * commands sent to the engine, while the clock and frame counter come from the shared frame state.
 * Init has to fill the records before Start, since a run without any stops at its first finish.
 */
#include "cl_dll/view/perfvisualbenchmark.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cstdio>

namespace
{
struct BenchmarkFeature_t
{
	const char *m_pszVariable;
	const char *m_pszTestValue;
	const char *m_pszRestoreValue;
	const char *m_pszDescription;
};

// The features in the order they are measured.
constexpr BenchmarkFeature_t BENCHMARK_FEATURES[] = {
	{"", "", "", "Default"},
	{"r_drawdetailprops", "0", "1", "detail props"},
	{"r_drawworld", "0", "1", "world geometry"},
	{"r_drawentities", "0", "1", "entities"},
	{"r_3dsky", "0", "1", "3D skybox"},
	{"r_drawdecals", "0", "1", "decals"},
	{"mat_stub", "1", "0", "material system and below"},
	{"mat_viewportscale", ".2", "1.0", "fillrate"},
	// Described as the row above.
	{"r_drawstaticprops", "0", "1", "fillrate"},
	{"r_drawbrushmodels", "0", "1", "brush models"},
	{"r_renderoverlayfragment", "0", "1", "overlays"},
	{"r_drawdisp", "0", "1", "displacements"},
	{"r_drawviewmodel", "0", "1", "viewmodel"},
	{"cl_drawhud", "0", "1", "hud"},
	{"r_drawparticles", "0", "1", "particles"},
	{"r_drawsprites", "0", "1", "sprites"},
	{"mat_bumpmap", "0", "1", "bump mapping"},
	{"mat_specular", "0", "1", "specularity"},
	{"mat_drawwater", "0", "1", "water"},
	{"r_dynamic", "0", "1", "dynamic lighting"},
	{"r_shadows", "0", "1", "shadows"},
	{"r_drawropes", "0", "1", "ropes"},
};

// A command line is formatted into this many characters, the rest cut.
constexpr int BENCHMARK_COMMAND_CHARS = 255;

void BenchmarkCommand(const char *pszCommand)
{
	if (g_pEngineClient)
		g_pEngineClient->ClientCmd(pszCommand);
}

float BenchmarkRealTime()
{
	return g_pFrameState ? g_pFrameState->m_flRealTime : 0.0f;
}

int BenchmarkFrameCount()
{
	return g_pFrameState ? g_pFrameState->m_nFrameCount : 0;
}

// The input code's switch of the mouse, "cl_mouseenable", found by its name.
ConVar *BenchmarkMouseEnable()
{
	ConCommandBase *pEntry = ConCommandBase::FindCommand("cl_mouseenable");
	// The lookup can return a command as well as a variable, so the downcast is made only once
	// IsCommand has ruled that out.
	return pEntry && !pEntry->IsCommand() ? static_cast<ConVar *>(pEntry) : nullptr;
}
} // namespace

bool CPerfVisualBenchmark::Init()
{
	// Cleared first, so that a second Init does not append the table twice.
	m_Records.clear();
	for (const BenchmarkFeature_t &feature : BENCHMARK_FEATURES)
		m_Records.push_back(BenchmarkRecord_t{feature.m_pszVariable, feature.m_pszTestValue,
											  feature.m_pszRestoreValue, feature.m_pszDescription, 0.0f});
	m_bRunning = false;
	return true;
}

void CPerfVisualBenchmark::Start()
{
	ConVar *pMouseEnable = BenchmarkMouseEnable();
	m_bSavedMouseEnable = pMouseEnable && pMouseEnable->GetInt() != 0;
	if (pMouseEnable)
		pMouseEnable->SetValue(0);
	m_nIndex = 0;
	m_bWaiting = true;
	m_bRunning = true;
	// The first record gets a settling period too, because the time scale and mouse have just
	// changed.
	m_flNextEventTime = BenchmarkRealTime() + SETTLE_SECONDS;
	BenchmarkCommand("cancelselect\n");
	BenchmarkCommand("host_timescale 0.0001\n");
}

void CPerfVisualBenchmark::Stop()
{
	if (ConVar *pMouseEnable = BenchmarkMouseEnable())
		pMouseEnable->SetValue(m_bSavedMouseEnable ? 1 : 0);
	m_bRunning = false;
	PrintResults();
	BenchmarkCommand("host_timescale 0\n");
	BenchmarkCommand("toggleconsole\n");
}

void CPerfVisualBenchmark::PreRender()
{
	const float flRealTime = BenchmarkRealTime();
	// Started at 10 s, a run opens its first window on the first frame at or after 11.5 s; opened
	// exactly then, the window closes on the first frame from 13.5 s on.
	if (!m_bRunning || flRealTime < m_flNextEventTime)
		return;
	if (!m_bWaiting)
	{
		FinishMeasurement(flRealTime);
		return;
	}
	m_flNextEventTime = flRealTime + MEASURE_SECONDS;
	m_flStartTime = flRealTime;
	m_nStartFrame = BenchmarkFrameCount();
	m_bWaiting = false;
}

void CPerfVisualBenchmark::FinishMeasurement(float flRealTime)
{
	if (m_nIndex < 0 || m_nIndex >= static_cast<int>(m_Records.size()))
	{
		Stop();
		return;
	}
	float flElapsed = flRealTime - m_flStartTime;
	// Keeps the division below from dividing by zero.
	if (flElapsed == 0.0f)
		flElapsed = 1.0f;
	BenchmarkRecord_t &record = m_Records[m_nIndex];
	// Uses the time that really passed, as the closing frame usually lands past the deadline: 121
	// frames in 2.02 s give 59.9 fps.
	record.m_flFramesPerSecond = static_cast<float>(BenchmarkFrameCount() - m_nStartFrame) / flElapsed;
	m_bWaiting = true;
	m_flNextEventTime = flRealTime + SETTLE_SECONDS;
	// Restored before the next test value is set, so two features are not switched off together.
	SetVariable(record.m_strVariable, record.m_strRestoreValue);
	++m_nIndex;
	if (m_nIndex == static_cast<int>(m_Records.size()))
	{
		Stop();
		return;
	}
	const BenchmarkRecord_t &next = m_Records[m_nIndex];
	SetVariable(next.m_strVariable, next.m_strTestValue);
}

void CPerfVisualBenchmark::SetVariable(const std::string &strVariable, const std::string &strValue)
{
	char szCommand[BENCHMARK_COMMAND_CHARS + 1];
	std::snprintf(szCommand, sizeof(szCommand), "%s %s\n", strVariable.c_str(), strValue.c_str());
	BenchmarkCommand(szCommand);
}

void CPerfVisualBenchmark::PrintResults()
{
	for (size_t nPrinted = 0; nPrinted < m_Records.size(); ++nPrinted)
	{
		// Selection by repeated scans: rates 60, 90, 90 print the second record, then the third,
		// then the first. The mark of -1 lies below the 0 of an unmeasured record, so those are
		// still printed, but the stored rates are lost.
		BenchmarkRecord_t *pFastest = &m_Records.front();
		for (BenchmarkRecord_t &record : m_Records)
		{
			if (record.m_flFramesPerSecond > pFastest->m_flFramesPerSecond)
				pFastest = &record;
		}
		Msg("%.0f fps - %s\n", pFastest->m_flFramesPerSecond, pFastest->m_strDescription.c_str());
		pFastest->m_flFramesPerSecond = -1.0f;
	}
}

CPerfVisualBenchmark &PerfVisualBenchmark()
{
	// Built on the first call, so callers do not depend on the construction order of globals in
	// other files.
	static CPerfVisualBenchmark s_Benchmark;
	return s_Benchmark;
}
