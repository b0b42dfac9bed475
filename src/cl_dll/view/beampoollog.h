// CBeamPoolLog: with "cl_beam_pool_log" 1, the beam manager tells once a frame,
// as it advances its beams, how many of its pooled records are live; a line is
// printed at the first report after the variable is switched on or the log
// reset, and whenever the count changes:
//
//   beam pool: N live, time T
//
// T is the client's time. An entity beam is drawn through a record of its own
// for the length of its draw and never counts. Off, a report costs one test of
// the variable.
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar cl_beam_pool_log;

class CBeamPoolLog
{
public:
	void Report(int nLive);
	// The next report prints, whatever its count (a new level, an emptied pool).
	void Reset() { m_nLastLive = NOT_REPORTED; }

private:
	static constexpr int NOT_REPORTED = -1;
	int m_nLastLive = NOT_REPORTED;
};
