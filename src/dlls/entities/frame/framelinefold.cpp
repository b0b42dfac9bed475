#include "dlls/entities/frame/framelinefold.h"

#include "ostrum0/dbg.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Distinct lines a frame's fold keeps count of; lines past them print unfolded.
constexpr size_t MAX_FOLDED_LINES = 4096;

using FoldKey_t = std::pair<SpewType_t, std::string>;

struct FrameFold_t
{
	// The hook the fold passes lines to, kept once the fold was first put in
	// front of it: a hook put in front of the fold may hand the fold its place
	// back after the frame.
	SpewOutputFunc_t m_pfnPrevious = nullptr;
	bool m_bRunning = false;
	// Each line printed in the frame, with the copies held back.
	std::map<FoldKey_t, int> m_Counts;
	// The lines held back at least once, in the order of their first repeat.
	std::vector<const FoldKey_t *> m_Repeated;
	// Whether the text printed last ended its line, so the next text starts one.
	bool m_bAtLineStart = true;
};

FrameFold_t g_Fold;

// A whole line: text with its newline at the end and no other.
bool IsOneLine(const char *pMsg)
{
	const char *pszNewline = strchr(pMsg, '\n');
	return pszNewline && pszNewline != pMsg && pszNewline[1] == '\0';
}

// Whether the line was printed already this frame; counts it when it was.
bool HoldBack(SpewType_t type, const char *pMsg)
{
	if ((type != SPEW_MESSAGE && type != SPEW_WARNING) || !g_Fold.m_bAtLineStart || !IsOneLine(pMsg))
		return false;
	FoldKey_t key(type, pMsg);
	auto found = g_Fold.m_Counts.find(key);
	if (found == g_Fold.m_Counts.end())
	{
		if (g_Fold.m_Counts.size() < MAX_FOLDED_LINES)
			g_Fold.m_Counts.emplace(std::move(key), 0);
		return false;
	}
	if (found->second++ == 0)
		g_Fold.m_Repeated.push_back(&found->first);
	return true;
}

SpewRetval_t FoldSpew(SpewType_t type, const char *pMsg)
{
	if (g_Fold.m_bRunning && HoldBack(type, pMsg))
		return SPEW_CONTINUE;
	if (*pMsg)
		g_Fold.m_bAtLineStart = pMsg[strlen(pMsg) - 1] == '\n';
	return g_Fold.m_pfnPrevious(type, pMsg);
}

void PrintHeldBack()
{
	for (const FoldKey_t *pKey : g_Fold.m_Repeated)
	{
		const std::string &line = pKey->second;
		const int repeats = g_Fold.m_Counts[*pKey];
		const std::string folded = line.substr(0, line.size() - 1) +
								   (repeats == 1 ? " (repeated once)\n"
												 : " (repeated " + std::to_string(repeats) + " times)\n");
		GetSpewOutputFunc()(pKey->first, folded.c_str());
	}
	g_Fold.m_Repeated.clear();
	g_Fold.m_Counts.clear();
}
} // namespace

CFrameLineFold::CFrameLineFold()
{
	if (g_Fold.m_bRunning)
		return;
	m_bStarted = true;
	g_Fold.m_bRunning = true;
	g_Fold.m_bAtLineStart = true;
	if (GetSpewOutputFunc() == FoldSpew)
		return;
	g_Fold.m_pfnPrevious = GetSpewOutputFunc();
	SpewOutputFunc(FoldSpew);
}

CFrameLineFold::~CFrameLineFold()
{
	if (!m_bStarted)
		return;
	g_Fold.m_bRunning = false;
	if (GetSpewOutputFunc() == FoldSpew)
		SpewOutputFunc(g_Fold.m_pfnPrevious);
	PrintHeldBack();
}
