/*
 * Keeps recent debug lines in a fixed array shared by three functions: adding advances an index
 * and overwrites that record, drawing walks the whole array, and clearing resets the records and
 * the index together. The colour is settled when a line is added, so later changes in the world do
 * not recolour it.
 */
#include "dlls/entities/debug/overlaylines.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"

#include <array>

namespace
{
struct OverlayLine_t
{
	Vector m_vecStart;
	Vector m_vecEnd;
	int m_nRed = 0;
	int m_nGreen = 0;
	int m_nBlue = 0;
	bool m_bNoDepthTest = true;
	bool m_bInUse = false;
};

std::array<OverlayLine_t, MAX_OVERLAY_LINES> g_OverlayLines;

bool IsSightBlocked(const Vector &start, const Vector &end)
{
	traceresult_t trace;
	UTIL_TraceLine(start, end, MASK_SIGHT_BLOCKING, nullptr, 0, &trace);
	return trace.m_bStartSolid || trace.m_flFraction != 1.0f;
}
// -1 until the first line is added.
int g_nCurrentOverlayLine = -1;
} // namespace

void AddOverlayLine(const Vector &start, const Vector &end, bool bNoDepthTest, bool bTestLineOfSight)
{
	// The starting index -1 becomes 0, the first record; after record 19, 20 % 20 wraps to 0 and
	// the oldest line is overwritten.
	g_nCurrentOverlayLine = (g_nCurrentOverlayLine + 1) % MAX_OVERLAY_LINES;
	OverlayLine_t &line = g_OverlayLines[g_nCurrentOverlayLine];
	line.m_vecStart = start;
	line.m_vecEnd = end;
	line.m_bNoDepthTest = bNoDepthTest;
	line.m_bInUse = true;
	line.m_nRed = line.m_nGreen = line.m_nBlue = 255;
	if (bTestLineOfSight && IsSightBlocked(start, end))
		line.m_nGreen = line.m_nBlue = 0;
}

void DrawOverlayLines()
{
	if (g_nCurrentOverlayLine < 0)
		return;
	for (const OverlayLine_t &line : g_OverlayLines)
		if (line.m_bInUse)
			DebugDrawLine(line.m_vecStart, line.m_vecEnd, line.m_nRed, line.m_nGreen, line.m_nBlue,
						  line.m_bNoDepthTest, 0.0f);
}

void ClearOverlayLines()
{
	g_OverlayLines.fill(OverlayLine_t{});
	g_nCurrentOverlayLine = -1;
}
