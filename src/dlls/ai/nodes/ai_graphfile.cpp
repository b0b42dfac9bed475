/*
 * Converts a node network to text and back. Both directions follow one fixed order: version, node
 * count, node records, link count, link records, then one editor id per node. Values are known
 * only by their position, so the writer and the reader have to change together. A bad value puts
 * the reader into a lasting failed state in which number reads return their fallback, so callers
 * can read a whole record and check once. Nodes and links go straight into the given network, so a
 * failed read leaves behind those already added.
 */
#include "dlls/ai/nodes/ai_graphfile.h"

#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_network.h"
#include "ostrum0/dbg.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdarg>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace
{
// Reads the file's whitespace-separated values in turn; a value that is not
// there (or not a number) fails the reader for good.
class CGraphTextReader
{
public:
	// The text is not copied and has to outlive the reader.
	explicit CGraphTextReader(const char *pszText) : m_pszCursor(pszText) {}

	bool Failed() const { return m_bFailed; }

	// A word whose text does not matter (the record names).
	void SkipWord()
	{
		SkipSpace();
		if (!*m_pszCursor)
		{
			m_bFailed = true;
			return;
		}
		while (*m_pszCursor && !std::isspace(static_cast<unsigned char>(*m_pszCursor)))
			++m_pszCursor;
	}

	int ReadInt(int failValue = 0)
	{
		if (m_bFailed)
			return failValue;
		SkipSpace();
		char *pszEnd = nullptr;
		// strtoll sets errno only on an error, so an old ERANGE would otherwise fail a good value.
		errno = 0;
		const long long value = std::strtoll(m_pszCursor, &pszEnd, 10);
		// An unmoved end pointer means there were no digits. The range test matters because long
		// long holds values that the cast to int would change.
		if (pszEnd == m_pszCursor || errno == ERANGE || value < INT_MIN || value > INT_MAX)
		{
			m_bFailed = true;
			return failValue;
		}
		m_pszCursor = pszEnd;
		return static_cast<int>(value);
	}

	float ReadFloat()
	{
		if (m_bFailed)
			return 0.0f;
		SkipSpace();
		char *pszEnd = nullptr;
		const float value = std::strtof(m_pszCursor, &pszEnd);
		// strtof accepts "inf" and "nan" and turns an overflow into infinity; all of these fail
		// here.
		if (pszEnd == m_pszCursor || !std::isfinite(value))
		{
			m_bFailed = true;
			return 0.0f;
		}
		m_pszCursor = pszEnd;
		return value;
	}

	// The separator between the coordinates of a position.
	void ReadComma()
	{
		if (m_bFailed)
			return;
		// No space is skipped first, so the comma has to follow the number directly.
		if (*m_pszCursor == ',')
			++m_pszCursor;
		else
			m_bFailed = true;
	}

private:
	void SkipSpace()
	{
		while (*m_pszCursor && std::isspace(static_cast<unsigned char>(*m_pszCursor)))
			++m_pszCursor;
	}

	const char *m_pszCursor;
	bool m_bFailed = false;
};

void AppendFormat(std::string &text, const char *pszFormat, ...) OSTRUM0_PRINTF(2, 3);

void AppendFormat(std::string &text, const char *pszFormat, ...)
{
	char buffer[512];
	va_list args;
	va_start(args, pszFormat);
	const int length = std::vsnprintf(buffer, sizeof(buffer), pszFormat, args);
	va_end(args);
	if (length < 0)
		return;
	// vsnprintf returns the full length without the terminator, so 511 characters still fit in the
	// buffer and 512 do not.
	if (length < static_cast<int>(sizeof(buffer)))
	{
		text.append(buffer, static_cast<size_t>(length));
		return;
	}
	// A value too long for the buffer (a huge coordinate): format it again in full.
	std::string wide(static_cast<size_t>(length) + 1, '\0');
	// The first formatting used up the argument list, so it has to be started again.
	va_start(args, pszFormat);
	std::vsnprintf(wide.data(), wide.size(), pszFormat, args);
	va_end(args);
	wide.resize(static_cast<size_t>(length));
	text += wide;
}

// Links are written from the node they start at, in that node's attach order.
int CountLinksFrom(const CAI_Node &node)
{
	int count = 0;
	for (int i = 0; i < node.NumLinks(); ++i)
	{
		if (node.GetLinkByIndex(i)->m_nFromNode == node.GetId())
			++count;
	}
	return count;
}

bool ReadNodeRecord(CGraphTextReader &reader, CAI_Network &network)
{
	Vector origin;
	origin.x = reader.ReadFloat();
	reader.ReadComma();
	origin.y = reader.ReadFloat();
	reader.ReadComma();
	origin.z = reader.ReadFloat();
	const float yaw = reader.ReadFloat();
	// Checked before AddNode, so a damaged position or yaw adds no node.
	if (reader.Failed())
		return false;
	CAI_Node *pNode = network.AddNode(origin, yaw);
	if (!pNode)
		return false;
	for (int hull = 0; hull < NUM_HULLS; ++hull)
		pNode->SetHullZOffset(hull, reader.ReadFloat());
	const int type = reader.ReadInt();
	pNode->SetInfo(static_cast<unsigned int>(reader.ReadInt()));
	pNode->SetZone(reader.ReadInt());
	// The record's link count is only informational.
	reader.ReadInt();
	// Code elsewhere relies on a node having one of the stored types.
	if (reader.Failed() || type < NODE_DELETED || type > NODE_CLIMB)
		return false;
	pNode->SetType(type);
	return true;
}

void ReadLinkRecord(CGraphTextReader &reader, CAI_Network &network)
{
	const int fromId = reader.ReadInt();
	const int toId = reader.ReadInt();
	if (reader.Failed())
		return;
	CAI_Link *pLink = network.CreateLink(fromId, toId);
	for (int hull = 0; hull < NUM_HULLS; ++hull)
	{
		// The moves are read even when no link was created; otherwise the next record would start
		// in the middle of this one.
		const int moveTypes = reader.ReadInt();
		if (pLink)
			pLink->m_MoveTypes[hull] = moveTypes;
	}
}

// Lists every editor id that more than one node carries, once each.
void ReportDuplicateEditorIds(const std::vector<int> &editorIds)
{
	std::unordered_set<int> seen;
	std::unordered_set<int> reported;
	for (const int editorId : editorIds)
	{
		// The first sighting of an id goes into seen, the second into reported and is printed, and
		// later ones stop at reported. For 5, 5, 5 the id is printed once. Nodes without an editor
		// id (-1) do not count as duplicates.
		if (editorId == -1 || seen.insert(editorId).second || !reported.insert(editorId).second)
			continue;
		if (reported.size() == 1)
			DevMsg("** Duplicate Varnok Node IDs: ");
		DevMsg("%d, ", editorId);
	}
	if (!reported.empty())
		DevMsg("\n** Should run \"Check For Problems\" on the QMF then verify dynamic links\n");
}
} // namespace

std::string AI_WriteGraphText(const CAI_Network &network, const CAI_GraphEditState *pEditState)
{
	std::string text;
	text.reserve(256);
	AppendFormat(text, "Version\t%d\n", AI_GRAPH_FILE_VERSION);
	AppendFormat(text, "NumNodes:         %d\n", network.NumNodes());
	int totalLinks = 0;
	for (int id = 0; id < network.NumNodes(); ++id)
	{
		const CAI_Node &node = *network.GetNode(id);
		const Vector &origin = node.GetOrigin();
		AppendFormat(text, "%.2f,%.2f,%.2f ", origin.x, origin.y, origin.z);
		// The 4 is only a minimum width; a yaw of 90 is written as 90.000000.
		AppendFormat(text, "%4f ", node.GetYaw());
		for (int hull = 0; hull < NUM_HULLS; ++hull)
			AppendFormat(text, "%.2f ", node.GetHullZOffset(hull));
		AppendFormat(text, "%d ", node.GetType());
		AppendFormat(text, "%d ", static_cast<int>(node.GetInfo()));
		AppendFormat(text, "%d ", node.GetZone());
		// This counts every link attached to the node, including those that start at the other
		// end. The total below counts each link once, at its start node.
		AppendFormat(text, "%d ", node.NumLinks());
		totalLinks += CountLinksFrom(node);
	}
	AppendFormat(text, "TotalNumLinks      %d\n", totalLinks);
	for (int id = 0; id < network.NumNodes(); ++id)
	{
		const CAI_Node &node = *network.GetNode(id);
		for (int i = 0; i < node.NumLinks(); ++i)
		{
			const CAI_Link &link = *node.GetLinkByIndex(i);
			if (link.m_nFromNode != id)
				continue;
			AppendFormat(text, "%d ", link.m_nFromNode);
			AppendFormat(text, "%d ", link.m_nToNode);
			for (int hull = 0; hull < NUM_HULLS; ++hull)
				AppendFormat(text, "%d ", link.m_MoveTypes[hull]);
		}
	}
	for (int id = 0; id < network.NumNodes(); ++id)
		AppendFormat(text, "%d ", pEditState ? pEditState->GetEditorIdFromNodeId(id) : -1);
	return text;
}

GraphFileResult_t AI_ReadGraphText(const char *pszText, const char *pszPath, CAI_Network &network,
								   CAI_GraphEditState *pEditState)
{
	// Null text acts as empty: the version read falls back to -1 and the graph is reported as out
	// of date.
	CGraphTextReader reader(pszText ? pszText : "");
	reader.SkipWord();
	const int version = reader.ReadInt(-1);
	if (version != AI_GRAPH_FILE_VERSION)
	{
		DevMsg("AI node graph %s is out of date\n", pszPath);
		return GRAPHFILE_OUT_OF_DATE;
	}
	reader.SkipWord();
	// The INT_MAX fallback makes an unreadable count fail the range check below.
	const int nodeCount = reader.ReadInt(INT_MAX);
	if (nodeCount > CAI_Network::MAX_NODES || nodeCount < 0)
	{
		DevMsg("AI node graph %s is corrupt\n", pszPath);
		return GRAPHFILE_BAD_NODE_COUNT;
	}
	for (int id = 0; id < nodeCount; ++id)
	{
		if (!ReadNodeRecord(reader, network))
		{
			DevMsg("AI node graph %s is corrupt: node %d is damaged\n", pszPath, id);
			return GRAPHFILE_TRUNCATED;
		}
	}
	reader.SkipWord();
	// An unreadable count gives 0, so the loop is skipped and the Failed check further down
	// reports it.
	const int linkCount = reader.ReadInt();
	for (int i = 0; i < linkCount && !reader.Failed(); ++i)
		ReadLinkRecord(reader, network);
	// Ids are collected here first, so the edit state changes only once the whole text has been
	// read without failure.
	std::vector<int> editorIds(static_cast<size_t>(nodeCount), -1);
	for (int &editorId : editorIds)
		editorId = reader.ReadInt(-1);
	if (reader.Failed())
	{
		DevMsg("AI node graph %s is corrupt: it ends before its links and editor ids\n", pszPath);
		return GRAPHFILE_TRUNCATED;
	}
	if (pEditState)
	{
		// The fresh table has to come first, since SetEditorId ignores nodes outside it.
		pEditState->ResetEditorIdTable(nodeCount);
		for (int id = 0; id < nodeCount; ++id)
			pEditState->SetEditorId(id, editorIds[static_cast<size_t>(id)]);
	}
	ReportDuplicateEditorIds(editorIds);
	return GRAPHFILE_OK;
}
