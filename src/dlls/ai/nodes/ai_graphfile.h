// The node graph file's text: version 27, the node records, the link records
// and the level editor's node ids, as the network manager writes and reads it.
// Reading never trusts the text: a wrong version, a bad node count or a cut
// short file gives an answer that says so, and the graph keeps what was read.
#pragma once

#include <string>

class CAI_GraphEditState;
class CAI_Network;

constexpr int AI_GRAPH_FILE_VERSION = 27;

enum GraphFileResult_t
{
	GRAPHFILE_OK = 0,
	// The version is not the one this code reads.
	GRAPHFILE_OUT_OF_DATE,
	// The node count is missing, negative or above the node limit.
	GRAPHFILE_BAD_NODE_COUNT,
	// The text ends, or holds something else, where a record's value belongs.
	GRAPHFILE_TRUNCATED,
};

// The file's text for the graph and the edit state's editor ids (-1 without one).
std::string AI_WriteGraphText(const CAI_Network &network, const CAI_GraphEditState *pEditState);

// Reads the text into the empty graph and, when given, the edit state's editor
// id table; prints the duplicate editor ids. pszPath names the file in messages.
GraphFileResult_t AI_ReadGraphText(const char *pszText, const char *pszPath, CAI_Network &network,
								   CAI_GraphEditState *pEditState);
