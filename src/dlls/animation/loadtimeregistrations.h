// The load-time run that builds, as the server library loads, the static tables
// of neighbouring server components: description maps, network tables, server
// classes, an entity factory and the save game's block set. The run builds
// them in a fixed order and keeps a list of what it built, in that order, with
// each row's place in the run. Every builder makes its object once: a builder
// whose class's own file has already run it hands back the finished object.
#pragma once

#include <vector>

enum LoadTimeObjectKind
{
	LOADTIME_NETWORK_TABLE,
	// A network table's object before its properties are given: it is
	// constant-initialised empty, so it stands before anything is built.
	LOADTIME_NETWORK_TABLE_OBJECT,
	LOADTIME_DATA_DESCRIPTION,
	LOADTIME_PREDICTION_DESCRIPTION,
	LOADTIME_ENTITY_FACTORY,
	LOADTIME_SERVER_CLASS,
	LOADTIME_BLOCK_SET,
};

struct LoadTimeRegistration
{
	// The row's place in the run, from 1.
	int m_nOrder;
	LoadTimeObjectKind m_Kind;
	// The class, table, map class or block set name.
	const char *m_pszName;
	// Entries of a description, properties of a table; -1 for the other kinds.
	int m_nEntries;
	// What was built: the description map, table, factory, server class
	// record or block set.
	const void *m_pObject;
};

// What the run built, in the order it built it.
const std::vector<LoadTimeRegistration> &LoadTimeRegistrationRun();
