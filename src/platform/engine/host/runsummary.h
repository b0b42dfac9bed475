// The short report the host prints when a timed run (-ticks, -seconds) ends:
// the level's entities, the inputs the server fired, the ticks run, the time
// of the whole tick (server, snapshots, client) and the server's part of it.
#pragma once

class IQFileSystem;

struct RunSummary
{
	// Edicts in use when the run ended.
	int m_nEntities = 0;
	// From the server's statistics file; -1 when it gave none.
	int m_nInputsFired = -1;
	int m_nTicks = 0;
	// Seconds the server's frames took, all ticks together.
	double m_flFrameSeconds = 0.0;
	// Seconds the timed ticks took whole (the server's frame, the snapshots and
	// the client's frame), and how many ticks that was.
	double m_flTimedSeconds = 0.0;
	int m_nTimedTicks = 0;
};

// The "inputs_fired" count of the statistics file "stats.txt" the server wrote
// at shutdown; -1 when the file or the line is missing or broken.
int ReadInputsFired(IQFileSystem *pFileSystem);
// "Run summary: N entities, N inputs fired, N ticks, N.NNN ms per tick (server
// N.NNN ms)": the whole tick over the timed ticks, the server's frame over all ticks.
void PrintRunSummary(const RunSummary &summary);
