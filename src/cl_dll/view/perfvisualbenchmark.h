// CPerfVisualBenchmark: the visual performance benchmark, a game system that
// measures the frames per second rendered with each of a fixed list of
// rendering features switched off in turn and prints the results, fastest
// first. A run switches a feature off, lets the frame rate settle for 1.5 s of
// real time, counts the frames of the next 2 s, switches the feature back on
// and goes to the next one. The pre-render hook moves the run on; the console
// commands "perfvisualbenchmark" and "perfvisualbenchmark_abort" start and end
// it (perfvisualbenchmarkcommands.cpp). The client's start-up appends the
// system to the game-system list itself, last of those it appends.
#pragma once

#include "game_shared/gamesystem.h"

#include <string>
#include <vector>

class CPerfVisualBenchmark final : public CBaseGameSystem
{
public:
	// One feature measured: its console variable is set to the test value while
	// measured and to the restore value after. The first record switches
	// nothing off: the frame rate as it is.
	struct BenchmarkRecord_t
	{
		std::string m_strVariable;
		std::string m_strTestValue;
		std::string m_strRestoreValue;
		std::string m_strDescription;
		// 0 until measured.
		float m_flFramesPerSecond = 0.0f;
	};

	static constexpr float SETTLE_SECONDS = 1.5f;
	static constexpr float MEASURE_SECONDS = 2.0f;

	// Builds the list of records (afresh); the benchmark is not running.
	bool Init() override;
	// Moves a run on once its next event is due, by the host's real-time clock.
	void PreRender() override;

	// From the first record: the mouse is switched off (what it was is kept),
	// and the engine is told to drop any selection and to all but stop game time.
	void Start();
	// Puts the mouse back as the run found it, prints the results and has the
	// engine run game time again and toggle its console. The variable of a
	// record being measured keeps its test value.
	void Stop();

	bool IsRunning() const { return m_bRunning; }
	const std::vector<BenchmarkRecord_t> &Records() const { return m_Records; }

private:
	// Sends "VARIABLE VALUE" to the engine as a console command.
	static void SetVariable(const std::string &strVariable, const std::string &strValue);
	// The record taken as measured: its frame rate over the time since the
	// measurement began, its variable restored; then the next record's
	// variable set to its test value, or the run stopped after the last.
	void FinishMeasurement(float flRealTime);
	// "%.0f fps - %s" per record, highest frame rate first (the first of equal
	// ones first); each record printed is marked -1 so it is not chosen again.
	void PrintResults();

	std::vector<BenchmarkRecord_t> m_Records;
	bool m_bRunning = false;
	// Waiting for the frame rate to settle before the record is measured.
	bool m_bWaiting = false;
	int m_nIndex = 0;
	// Real time of the next step of the run.
	float m_flNextEventTime = 0.0f;
	float m_flStartTime = 0.0f;
	int m_nStartFrame = 0;
	// "cl_mouseenable" was non-zero when the run started.
	bool m_bSavedMouseEnable = false;
};

CPerfVisualBenchmark &PerfVisualBenchmark();
