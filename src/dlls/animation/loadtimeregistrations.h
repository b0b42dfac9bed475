// The load-time run that builds, as the server library loads, the static tables
// of neighbouring server components: description maps, network tables, server
// classes, entity factories and the save game's block set. The run builds
// them in a fixed order and keeps a list of what it built, in that order, with
// each row's place in the full run. The conveyor, the physics clip, the
// shake, the spark and the sprite build theirs through their own files' static
// initialisers and are not listed.
#pragma once

#include <vector>

enum LoadTimeObjectKind
{
	LOADTIME_NETWORK_TABLE,
	LOADTIME_DATA_DESCRIPTION,
	LOADTIME_PREDICTION_DESCRIPTION,
	LOADTIME_ENTITY_FACTORY,
	LOADTIME_SERVER_CLASS,
	LOADTIME_BLOCK_SET,
};

struct LoadTimeRegistration
{
	// The row's place in the full run, from 1.
	int m_nOrder;
	LoadTimeObjectKind m_Kind;
	// The class, table or block set name.
	const char *m_pszName;
	// Entries of a description, properties of a table; -1 for the other kinds.
	int m_nEntries;
};

// What the run built, in the order it built it.
const std::vector<LoadTimeRegistration> &LoadTimeRegistrationRun();
