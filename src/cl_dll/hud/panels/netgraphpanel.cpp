/*
 * Draws the connection's recent traffic as columns of thin lines, with text lines over them.
 * OnTick shows the panel while net_graph is set or the graph key is held. Paint first copies the
 * channel's figures into ring buffers indexed by packet or command number, or clears them when
 * there is no channel. PaintLineArt and DrawCommandBars then queue segments in m_Lines, and
 * DrawCollectedLines sends them as one mesh at the end. The order matters: gathering commands
 * needs the outgoing number set by GatherFrameFigures, and the packet labels need the bar tops
 * stored by PaintLineArt.
 */
#include "cl_dll/hud/panels/netgraphpanel.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/input/keybutton.h"
#include "cl_dll/hud/panels/colouredtext.h"
#include "cl_dll/hud/panels/paneltext.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "qgui2/controls/boundinterfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Below 3 the graph is drawn with the text, and 2 adds the packet bars, scale marks and size
// labels. From 3 up there is only text, with a loss and choke line added.
ConVar net_graph("net_graph", "0", FCVAR_SAVED, "Draw the network usage graph");
// Bytes per pixel of the packet bars: at 5, a packet of 100 bytes is 20 pixels high.
ConVar net_scale("net_scale", "5", FCVAR_SAVED);
// 0 puts the graph at the left, 1 at the right and 2 in the centre; other values are an x position
// on a screen 640 wide.
ConVar net_graphpos("net_graphpos", "1", FCVAR_SAVED);
// Non-zero fills the command bars; 0 draws one pixel for each command.
ConVar net_graphsolid("net_graphsolid", "1", FCVAR_SAVED);
// Pixels between the base line and the row where the packet bars and the text begin.
ConVar net_graphheight("net_graphheight", "64");

CNetGraphPanelInterface g_NetGraphPanelInterface;

// The text whose width in the graph's font is the graph's width.
constexpr const char *NETGRAPH_WIDTH_TEXT = "fps:  435  ping: 533 ms       0/0";
// The text lines' colour.
constexpr int NETGRAPH_TEXT_COLOUR[4] = {229, 229, 178, 255};
// The graph's base line lies this far above the screen's bottom.
constexpr int NETGRAPH_BASE_LINE_RISE = 29;
// The latency column stays this much lower than the graph's height.
constexpr int NETGRAPH_LATENCY_HEADROOM = 26;
// Packets of this many bytes or fewer are never labelled.
constexpr int NETGRAPH_LABEL_MIN_BYTES = 300;
// The largest packet total the scale marks reach for.
constexpr int NETGRAPH_LARGEST_COUNTED = 1000;
// Stacked bars stop this far from the screen's top.
constexpr int NETGRAPH_TOP_MARGIN = 2;
// The kinds of a packet's bytes stacked up its column, bottom first, with their colours.
struct NetGraphKindColour_t
{
	// Index into a packet record's m_nBytes.
	int m_nKind;
	unsigned char m_Colour[3];
};
// The order decides what is lost when a column runs out of room: PaintLineArt stops at the first
// kind that doesn't fit, so the later ones go undrawn.
constexpr NetGraphKindColour_t NETGRAPH_STACK[] = {
	{1, {0, 0, 255}},	 {2, {0, 255, 0}},	  {3, {255, 0, 0}}, {4, {255, 255, 0}}, {5, {0, 255, 255}},
	{6, {128, 128, 0}}, {7, {0, 128, 128}}, {11, {128, 0, 0}}, {9, {0, 128, 0}},   {8, {0, 0, 128}},
};

// Console values are kept within these so that no pixel arithmetic overflows.
constexpr int NETGRAPH_MAX_HEIGHT = 16384;
constexpr float NETGRAPH_MAX_BAR = 16384.0f;

// Pixels of a byte count at the scale, at most NETGRAPH_MAX_BAR.
int NetGraphBarPixels(int nBytes, float flScale)
{
	// The limit is applied while the value is still a float, because a tiny scale can give a
	// quotient too large for an int. The scale must be above 0, which Paint sees to before it
	// draws.
	return static_cast<int>(std::min(static_cast<float>(nBytes) / flScale, NETGRAPH_MAX_BAR));
}

int NetGraphHeight()
{
	return std::clamp(net_graphheight.GetInt(), 0, NETGRAPH_MAX_HEIGHT);
}

// A figure truncated for the text lines, kept within what an int holds.
int NetGraphTruncated(float flValue)
{
	return static_cast<int>(std::clamp(flValue, -1.0e9f, 1.0e9f));
}

bool NetGraphKeyHeld()
{
	return (g_KeyGraph.m_nState & KEY_STATE_DOWN) != 0;
}

ConVar *NetGraphFindVar(const char *pszName)
{
	return g_pCVar ? g_pCVar->FindVar(pszName) : nullptr;
}

int NetGraphVarInt(const ConVar *pVar)
{
	// A console variable that wasn't found reads as 0.
	return pVar ? pVar->GetInt() : 0;
}
} // namespace

// Set from the address of a static object, so the pointer is already valid while other globals are
// being constructed.
INetGraphPanel *g_pNetGraphPanel = &g_NetGraphPanelInterface;

CNetGraphPanel::CNetGraphPanel(HPanel parent) : qgui::Panel(nullptr, GetPanelClassName())
{
	RegisterScreenPanelMaps<CNetGraphPanel>();
	SetUpFullScreenPanel(*this, parent, Color(0, 0, 0, 255), TICK_INTERVAL_MS);

	for (int i = 0; i < COLOUR_RAMP_SIZE; ++i)
	{
		// Violet to cyan over the first eight entries, then orange fading to red.
		const float flLow = static_cast<float>(i) / 8.0f;
		// Entry 4 comes out as (31, 31, 177) and entry 8 as (255, 127, 0); the casts below drop
		// the fractions.
		const float flHigh = static_cast<float>(i - 8) / 16.0f;
		const float r = i < 8 ? 63.0f - 63.0f * flLow : 255.0f - 5.0f * flHigh;
		const float g = i < 8 ? 63.0f * flLow : 127.0f - 127.0f * flHigh;
		const float b = i < 8 ? 100.0f + 155.0f * flLow : 0.0f;
		m_ColourRamp[i][0] = static_cast<unsigned char>(r);
		m_ColourRamp[i][1] = static_cast<unsigned char>(g);
		m_ColourRamp[i][2] = static_cast<unsigned char>(b);
	}
	// The first two mark commands that were sent and not sent; the third is the line across the
	// command bars.
	const unsigned char markers[3][3] = {{0, 0, 0}, {0, 0, 0}, {255, 255, 255}};
	std::copy(&markers[0][0], &markers[0][0] + 9, &m_MarkerColours[0][0]);
	// The first three colour the latency markers, the fourth a latency whose flag is set and the
	// last an ordinary latency.
	m_StatusColours[0] = Color(255, 0, 0, 255);
	m_StatusColours[1] = Color(0, 0, 255, 255);
	m_StatusColours[2] = Color(240, 127, 63, 255);
	m_StatusColours[3] = Color(255, 255, 0, 255);
	m_StatusColours[4] = Color(63, 255, 63, 150);

	// Looked up once and kept. Either pointer may be null, so the readers check before use.
	m_pUpdateRate = NetGraphFindVar("cl_updaterate");
	m_pCommandRate = NetGraphFindVar("cl_cmdrate");
	m_WhiteMaterial.Init("qgui/white", "Other textures");
}

CNetGraphPanel::~CNetGraphPanel()
{
	m_WhiteMaterial.Shutdown();
}

void CNetGraphPanel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	m_hFont = pScheme->GetFont("DefaultFixedOutline", true);
	// The width follows the font, so it is measured again whenever the scheme is applied.
	m_nGraphWidth = PanelTextWidth(m_hFont, WidenPanelText(NETGRAPH_WIDTH_TEXT));
}

bool CNetGraphPanel::ShouldDraw() const
{
	return net_graph.GetInt() != 0 || NetGraphKeyHeld();
}

void CNetGraphPanel::OnTick()
{
	SetVisible(ShouldDraw());
}

// Turns a box one pixel wide or high into a line segment. A 1 by 1 box becomes a vertical line one
// pixel long. Empty, negative or thicker boxes are dropped, so callers can pass a bar of height 0
// without checking.
void CNetGraphPanel::AddSegment(int x, int y, int w, int h, const unsigned char (&colour)[3], int alpha)
{
	LineSegment_t segment;
	if (w == 1 && h > 0)
		segment = {x, y, x, y + h, {}};
	else if (h == 1 && w > 0)
		segment = {x, y, x + w, y, {}};
	else
		return;
	segment.m_Colour[0] = colour[0];
	segment.m_Colour[1] = colour[1];
	segment.m_Colour[2] = colour[2];
	segment.m_Colour[3] = static_cast<unsigned char>(alpha);
	m_Lines.push_back(segment);
}

void CNetGraphPanel::AddSegment(int x, int y, int w, int h, Color colour)
{
	const unsigned char rgb[3] = {static_cast<unsigned char>(colour.r()), static_cast<unsigned char>(colour.g()),
								  static_cast<unsigned char>(colour.b())};
	AddSegment(x, y, w, h, rgb, colour.a());
}

// Copies the channel's figures for this paint and refreshes the packet ring. Returns the largest
// packet total in the window, capped at 1000, which sets how far up the scale marks go.
int CNetGraphPanel::GatherFrameFigures(const IQChannelInfo &channel, int nGraphWide)
{
	m_nIncomingSequence = channel.NewestSequence(FLOW_INCOMING);
	m_nOutgoingSequence = channel.NewestSequence(FLOW_OUTGOING);
	m_nPacketWindow = channel.RecentPacketCount();
	m_flLoss = channel.GetAvgLoss(FLOW_INCOMING);
	m_flChoke = channel.AverageChoke(FLOW_INCOMING);
	m_flLatency = channel.GetAvgLatency(FLOW_OUTGOING);
	m_flIncomingKBytes = channel.BytesPerSecond(FLOW_INCOMING) / 1024.0f;
	m_flOutgoingKBytes = channel.BytesPerSecond(FLOW_OUTGOING) / 1024.0f;
	m_flIncomingPackets = channel.PacketsPerSecond(FLOW_INCOMING);
	m_flOutgoingPackets = channel.PacketsPerSecond(FLOW_OUTGOING);
	for (int nStream = 0; nStream < 2; ++nStream)
	{
		// A total of 0 tells PaintLineArt to draw no progress line for the stream.
		if (!channel.TransferProgress(nStream, m_nStreamReceived[nStream], m_nStreamTotal[nStream]))
			m_nStreamReceived[nStream] = m_nStreamTotal[nStream] = 0;
	}
	// Half an update interval of the latency is the wait for the next update, not the network's.
	const float flUpdateRate = m_pUpdateRate ? m_pUpdateRate->GetFloat() : 0.0f;
	// At an update rate of 20 this takes off 25 ms. A missing or near-zero rate skips the
	// division, and the result is then kept from going below 0.
	if (flUpdateRate > 0.001f)
		m_flLatency -= 0.5f / flUpdateRate;
	m_flLatency = std::max(0.0f, m_flLatency);

	int nLargest = 0;
	int nCount = 0;
	double flSum = 0.0;
	double flSumOfSquares = 0.0;
	const int nWindow = std::min(m_nPacketWindow, RING_SIZE);
	// Every drawn column is asked afresh, not only the window's: a ring entry
	// left from before the graph was off, or from the last level, belongs to a
	// packet long gone.
	const int nRefreshed = std::min(std::max(nWindow, nGraphWide), RING_SIZE);
	for (int n = 0; n < nRefreshed; ++n)
	{
		const int nSequence = m_nIncomingSequence - n;
		// The mask keeps the index inside the ring, for negative numbers as well, provided
		// RING_SIZE is a power of two.
		PacketRecord_t &record = m_Packets[nSequence & (RING_SIZE - 1)];
		for (int nKind = 0; nKind < CHANNEL_CONTENT_KINDS; ++nKind)
			record.m_nBytes[nKind] = channel.PacketContentBytes(nSequence, nKind);
		// Columns outside the window are refreshed for drawing but stay out of the packet
		// statistics.
		if (n >= nWindow)
			continue;
		const int nTotal = record.m_nBytes[CHANNEL_CONTENT_TOTAL];
		nLargest = std::max(nLargest, nTotal);
		flSum += nTotal;
		flSumOfSquares += static_cast<double>(nTotal) * nTotal;
		++nCount;
	}
	// With no packet in the window this stays 0, and the 300-byte minimum alone decides which
	// packets get a label.
	m_flLargePacketThreshold = 0.0f;
	if (nCount > 0)
	{
		const double flAverage = flSum / nCount;
		// The spread divides by count - 1: with a single packet there is no spread to add,
		// and the threshold is that packet's size rather than a division by zero.
		const double flSpread = nCount > 1 ? 2.0 * std::sqrt(flSumOfSquares / (nCount - 1)) : 0.0;
		m_flLargePacketThreshold = static_cast<float>(flAverage + flSpread);
	}
	return std::min(nLargest, NETGRAPH_LARGEST_COUNTED);
}

// Run in each paint without a channel, so that no figures of an earlier connection stay on the
// graph. The smoothed frame time is kept, as it doesn't come from the channel.
void CNetGraphPanel::ForgetChannelFigures()
{
	std::fill(std::begin(m_Latencies), std::end(m_Latencies), LatencyRecord_t{});
	std::fill(std::begin(m_Commands), std::end(m_Commands), CommandRecord_t{});
	std::fill(std::begin(m_Packets), std::end(m_Packets), PacketRecord_t{});
	m_flLatency = m_flLoss = m_flChoke = 0.0f;
	m_nIncomingSequence = m_nOutgoingSequence = m_nPacketWindow = 0;
	for (int nStream = 0; nStream < 2; ++nStream)
		m_nStreamReceived[nStream] = m_nStreamTotal[nStream] = 0;
	m_flIncomingKBytes = m_flOutgoingKBytes = m_flIncomingPackets = m_flOutgoingPackets = 0.0f;
	m_flLargePacketThreshold = 0.0f;
	m_nLastOutgoingSize = 0;
}

// Refreshes one record per drawn column, counting back from the newest outgoing number. The width
// must not exceed RING_SIZE, or older commands would overwrite newer ones; Paint limits it.
void CNetGraphPanel::GatherCommandRecords(const IQChannelInfo &channel, int nGraphWide)
{
	for (int n = 0; n < nGraphWide; ++n)
	{
		const int nCommand = m_nOutgoingSequence - n;
		CommandRecord_t &record = m_Commands[nCommand & (RING_SIZE - 1)];
		// Columns before the first command show none, not a command of the last level.
		if (nCommand <= 0)
		{
			record = CommandRecord_t{};
			continue;
		}
		record.m_flTimeShare = 0.0f;
		record.m_nSize = channel.CommandPacketBytes(nCommand);
		record.m_bSent = channel.WasCommandSent(nCommand);
	}
}

// Queues the latency trace and, for type 2, the packet bars above it, the scale marks and the
// transfer progress. Columns run from the newest packet at the right edge to older ones leftwards.
void CNetGraphPanel::PaintLineArt(int x, int y, int w, int nGraphType, int nLargest)
{
	PROFILE_SCOPE_IN_GROUP("CNetGraphPanel::PaintLineArt", "Unaccounted");
	const int nGraphHeight = NetGraphHeight();
	const int nTop = y - nGraphHeight;
	const float flScale = net_scale.GetFloat();
	const unsigned char white[3] = {255, 255, 255};
	const unsigned char grey[3] = {240, 240, 240};
	int nLastLatencyHeight = 0;
	for (int a = 0; a < w; ++a)
	{
		const int nSequence = m_nIncomingSequence - a;
		const int nIndex = nSequence & (RING_SIZE - 1);
		// With x = 5 and w = 300 the newest packet is at column 304 and the oldest drawn at column
		// 5.
		const int nColumn = x + w - 1 - a;
		const LatencyRecord_t &latency = m_Latencies[nIndex];
		bool bMarker = true;
		Color colour;
		// The marker values are compared exactly: they stand in the latency's place and are not
		// heights.
		if (latency.m_flLatency == LATENCY_MARKER_FIRST)
			colour = m_StatusColours[0];
		else if (latency.m_flLatency == LATENCY_MARKER_SECOND)
			colour = m_StatusColours[1];
		else if (latency.m_flLatency == LATENCY_MARKER_THIRD)
			colour = m_StatusColours[2];
		else
		{
			bMarker = false;
			colour = m_StatusColours[latency.m_nFlag ? 3 : 4];
			// Remembered for the marker columns further left, which have no height of their own
			// and borrow that of the nearest newer latency. It is 0 until a latency has been met.
			nLastLatencyHeight = static_cast<int>(latency.m_flLatency);
		}
		// At a graph height of 64 the trace is at most 38 pixels high; a graph lower than 26
		// flattens it to 0.
		const int nHeight = std::max(0, std::min(nLastLatencyHeight, nGraphHeight - NETGRAPH_LATENCY_HEADROOM));
		// Markers fill the column down to the base line, while a latency is a single dot.
		if (bMarker)
			AddSegment(nColumn, y - nHeight, 1, nHeight, colour);
		else
			AddSegment(nColumn, y - nHeight, 1, 1, colour);
		AddSegment(nColumn, y, 1, 1, Color(0, 255, 0, 160));
		if (nGraphType != 2)
			continue;
		AddSegment(nColumn, nTop, 1, 1, white, 255);
		if (bMarker)
			continue;
		PacketRecord_t &packet = m_Packets[nIndex];
		// Bars grow upwards from nTop, each starting where the last one ended. At scale 5, kinds
		// of 100 and 50 bytes take 20 and then 10 pixels.
		int nStackTop = nTop;
		for (const NetGraphKindColour_t &kind : NETGRAPH_STACK)
		{
			const int nBar = NetGraphBarPixels(packet.m_nBytes[kind.m_nKind], flScale);
			if (nStackTop - nBar < NETGRAPH_TOP_MARGIN)
				break;
			AddSegment(nColumn, nStackTop - nBar, 1, nBar, kind.m_Colour, 255);
			nStackTop -= nBar;
		}
		const int nTotalBar = NetGraphBarPixels(packet.m_nBytes[CHANNEL_CONTENT_TOTAL], flScale);
		// Stored for DrawLargePacketLabels, which places the packet's size above this row.
		packet.m_nBarTop = std::max(NETGRAPH_TOP_MARGIN, nTop - nTotalBar);
		// The half-transparent grey bar covers the packet's total, so bytes of kinds that aren't
		// in the stack still show.
		AddSegment(nColumn, packet.m_nBarTop, 1, nTop - packet.m_nBarTop, grey, 128);
	}
	if (nGraphType != 2)
		return;

	// Scale marks of 10 bytes each up the left edge, every 50 bytes in green.
	const int nStep = std::max(1, NetGraphBarPixels(10, flScale));
	// The marks go 50 bytes beyond the largest packet: with nLargest 0 there are six, from 0 to 50
	// bytes.
	for (int nMark = 0; nMark * 10 <= nLargest + 50; ++nMark)
	{
		const int nRow = nTop - nMark * nStep;
		if (nRow < 0)
			break;
		if ((nMark * 10) % 50 == 0)
			AddSegment(x, nRow, 4, 1, Color(0, 200, 0, 255));
		else if (nStep >= 6)
			AddSegment(x, nRow, 4, 1, Color(63, 63, 0, 200));
	}
	// The transfer streams' progress under the text's first lines.
	constexpr int STREAM_ROWS[2] = {29, 44};
	for (int nStream = 0; nStream < 2; ++nStream)
	{
		// Also guards the division below.
		if (m_nStreamTotal[nStream] <= 0)
			continue;
		const float flDone = std::clamp(static_cast<float>(m_nStreamReceived[nStream]) /
											static_cast<float>(m_nStreamTotal[nStream]),
										0.0f, 1.0f);
		const int nLength = static_cast<int>(flDone * static_cast<float>(w));
		AddSegment(x, nTop + STREAM_ROWS[nStream], nLength, 1, Color(0, 200, 0, 255));
	}
}

// Must follow PaintLineArt in the same paint, as it reads the bar tops stored there.
void CNetGraphPanel::DrawLargePacketLabels(int x, int w)
{
	for (int a = 0; a < w; ++a)
	{
		const PacketRecord_t &packet = m_Packets[(m_nIncomingSequence - a) & (RING_SIZE - 1)];
		const int nTotal = packet.m_nBytes[CHANNEL_CONTENT_TOTAL];
		// A label sits 11 pixels above its bar, so a bar that ends within 11 pixels of the
		// screen's top gets none.
		if (nTotal <= NETGRAPH_LABEL_MIN_BYTES || static_cast<float>(nTotal) < m_flLargePacketThreshold ||
			packet.m_nBarTop <= 11)
			continue;
		char szLabel[16];
		std::snprintf(szLabel, sizeof(szLabel), "%i", nTotal);
		const int nWide = PanelTextWidth(m_hFont, WidenPanelText(szLabel));
		DrawColouredText(m_hFont, x + w - 1 - a - nWide / 2, packet.m_nBarTop - 11, 255, 255, 255, 255, "%s",
						 szLabel);
	}
}

void CNetGraphPanel::DrawCommandBars(int x, int w)
{
	int nScreenWide = 0;
	int nBottom = 0;
	if (IQGuiSurface *pSurface = qgui::surface())
		pSurface->GetScreenSize(nScreenWide, nBottom);
	const bool bSolid = net_graphsolid.GetInt() != 0;
	for (int a = 0; a < w; ++a)
	{
		const CommandRecord_t &command = m_Commands[(m_nOutgoingSequence - a) & (RING_SIZE - 1)];
		const int nColumn = x + w - 1 - a;
		const int nLevel = std::min(COLOUR_RAMP_SIZE, static_cast<int>(command.m_flTimeShare / 3.0f * 24.0f));
		int nRow = 0;
		int nEntry = 0;
		int nPixels = 1;
		if (nLevel < 8)
		{
			// Filled bars run from the level's row up to just below the white line: level 3 starts
			// at nBottom - 7 and takes 5 pixels, ending at nBottom - 11.
			nRow = nBottom - 4 - nLevel;
			nEntry = nLevel;
			nPixels = bSolid ? 8 - nLevel : 1;
		}
		else if (bSolid)
		{
			// Filled bars start on the white line's row and grow upwards: level 12 takes 4 pixels,
			// in ramp entries 8 to 11.
			nRow = nBottom - 12;
			nEntry = 8;
			nPixels = nLevel - 8;
		}
		else
		{
			nRow = nBottom - 3 - nLevel;
			nEntry = nLevel - 1;
		}
		// The ramp index is capped, so a bar cannot read past the last colour.
		for (int n = 0; n < nPixels; ++n)
			AddSegment(nColumn, nRow - n, 1, 1, m_ColourRamp[std::min(nEntry + n, COLOUR_RAMP_SIZE - 1)], 255);
		// Queued after the bar, so the white line stays visible across it.
		AddSegment(nColumn, nBottom - 12, 1, 1, m_MarkerColours[2], 255);
		if (command.m_bSent)
			AddSegment(nColumn, nBottom - 3, 1, 1, m_MarkerColours[0], 255);
		else
			AddSegment(nColumn, nBottom - 3, 1, 1, m_MarkerColours[1], 200);
	}
	DrawColouredText(m_hFont, std::max(1, x + w - 26), std::max(1, nBottom - 27), NETGRAPH_TEXT_COLOUR[0],
					 NETGRAPH_TEXT_COLOUR[1], NETGRAPH_TEXT_COLOUR[2], NETGRAPH_TEXT_COLOUR[3], "%i/s",
					 NetGraphVarInt(m_pCommandRate));
}

void CNetGraphPanel::DrawTextLines(int x, int y, int nGraphType)
{
	const int nLineHeight = ColouredTextLineHeight(m_hFont);
	int nRow = y - NetGraphHeight();
	const float flFrameTime = g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
	// One tenth of the new frame time is blended in per paint, which steadies the fps figure: from
	// 0.010 s, a single frame of 0.110 s gives 0.020 s, or about 50 fps.
	m_flSmoothedFrameTime = flFrameTime * 0.1f + m_flSmoothedFrameTime * 0.9f;
	// Keeps the division for the fps figure away from 0; with no frame time yet the line starts
	// from 1 fps.
	if (m_flSmoothedFrameTime <= 0.0f)
		m_flSmoothedFrameTime = 1.0f;
	const bool bDemo = g_pEngineClient && g_pEngineClient->IsPlayingDemo();
	const int r = NETGRAPH_TEXT_COLOUR[0];
	const int g = NETGRAPH_TEXT_COLOUR[1];
	const int b = NETGRAPH_TEXT_COLOUR[2];
	const int a = NETGRAPH_TEXT_COLOUR[3];
	const int nPing = bDemo ? 0 : NetGraphTruncated(m_flLatency * 1000.0f);
	DrawColouredText(m_hFont, x, nRow, r, g, b, a, "fps: %3i   ping: %i ms",
					 NetGraphTruncated(1.0f / m_flSmoothedFrameTime), nPing);
	nRow += nLineHeight;
	DrawColouredText(m_hFont, x, nRow, r, g, b, a, "in :%4i   %2.2f k/s  %3.1f/s",
					 m_Packets[m_nIncomingSequence & (RING_SIZE - 1)].m_nBytes[CHANNEL_CONTENT_TOTAL],
					 static_cast<double>(m_flIncomingKBytes), static_cast<double>(m_flIncomingPackets));
	nRow += nLineHeight;
	const int nOutgoingSize = m_Commands[m_nOutgoingSequence & (RING_SIZE - 1)].m_nSize;
	// A command with no size leaves the last known size on the line, so the figure doesn't flicker
	// to 0.
	if (nOutgoingSize != 0)
		m_nLastOutgoingSize = nOutgoingSize;
	DrawColouredText(m_hFont, x, nRow, r, g, b, a, "out:%4i   %2.2f k/s  %3.1f/s", m_nLastOutgoingSize,
					 static_cast<double>(m_flOutgoingKBytes), static_cast<double>(m_flOutgoingPackets));
	nRow += nLineHeight;
	if (nGraphType >= 3)
		DrawColouredText(m_hFont, x, nRow, r, g, b, a, "loss:%3i   choke: %i", NetGraphTruncated(m_flLoss * 100.0f),
						 NetGraphTruncated(m_flChoke * 100.0f));
}

// Sends the segments queued in this paint to the renderer as one mesh of lines, two vertices each.
void CNetGraphPanel::DrawCollectedLines()
{
	PROFILE_SCOPE_IN_GROUP("CNetGraphPanel::DrawLine", "Unaccounted");
	// The swap comes before the early returns, so the queue is emptied even when nothing can be
	// drawn and doesn't grow from paint to paint. m_LastLines keeps this paint's segments until
	// the next one.
	m_LastLines.swap(m_Lines);
	m_Lines.clear();
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	IQMaterial *pMaterial = m_WhiteMaterial;
	if (m_LastLines.empty() || !pContext || !pMaterial)
		return;
	pContext->Bind(pMaterial);
	IQMesh *pMesh = pContext->GetDynamicMesh(true, pMaterial);
	if (!pMesh)
		return;
	CMeshBuilder mesh;
	mesh.Begin(pMesh, MESH_PRIMITIVE_LINES, static_cast<int>(m_LastLines.size()));
	for (const LineSegment_t &line : m_LastLines)
	{
		mesh.Position3f(static_cast<float>(line.m_nX0), static_cast<float>(line.m_nY0), 0.0f);
		mesh.Color4ub(line.m_Colour[0], line.m_Colour[1], line.m_Colour[2], line.m_Colour[3]);
		mesh.AdvanceVertex();
		mesh.Position3f(static_cast<float>(line.m_nX1), static_cast<float>(line.m_nY1), 0.0f);
		mesh.Color4ub(line.m_Colour[0], line.m_Colour[1], line.m_Colour[2], line.m_Colour[3]);
		mesh.AdvanceVertex();
	}
	mesh.End();
}

void CNetGraphPanel::Paint()
{
	PROFILE_SCOPE_IN_GROUP("CNetGraphPanel::Paint", "Unaccounted");
	int nGraphType = net_graph.GetInt();
	// The key alone shows the full graph; the panel can still be painted between the key's release
	// and the next tick, and then draws nothing.
	if (nGraphType == 0)
	{
		if (!NetGraphKeyHeld())
			return;
		nGraphType = 2;
	}
	// A scale that is not a positive number (also "nan" or "inf", which would
	// turn every bar's pixel count into garbage) is reset like one at or below 0.
	const float flScale = net_scale.GetFloat();
	// PaintLineArt reads net_scale again, so the reset value already counts in this paint.
	if (!(flScale > 0.0f) || !std::isfinite(flScale))
		net_scale.SetValue(0.1f);
	int nScreenWide = 0;
	int nScreenTall = 0;
	if (IQGuiSurface *pSurface = qgui::surface())
		pSurface->GetScreenSize(nScreenWide, nScreenTall);
	// No wider than the ring, so no column repeats a record, and at least 10 pixels narrower than
	// the screen. Without a surface this is negative and the graph is skipped.
	const int w = std::min({m_nGraphWidth, RING_SIZE, nScreenWide - 10});

	IQChannelInfo *pChannel = g_pEngineClient ? g_pEngineClient->GetNetChannelInfo() : nullptr;
	int nLargest = 0;
	if (pChannel)
	{
		nLargest = GatherFrameFigures(*pChannel, w);
		GatherCommandRecords(*pChannel, w);
	}
	else
		ForgetChannelFigures();

	int x = 5;
	switch (net_graphpos.GetInt())
	{
	case 0:
		break;
	case 1:
		x = nScreenWide - w - 5;
		break;
	case 2:
		x = (nScreenWide - w - 10) / 2;
		break;
	default:
		// On a screen 1280 wide, 320 gives x = 640. The product is taken in long long so that a
		// huge console value can't overflow, and the inner max keeps the clamp's upper bound from
		// falling below 5.
		x = static_cast<int>(std::clamp(static_cast<long long>(net_graphpos.GetInt()) * nScreenWide / 640, 5LL,
											 static_cast<long long>(std::max(5, nScreenWide - w - 5))));
		break;
	}
	const int y = nScreenTall - NETGRAPH_BASE_LINE_RISE;

	if (nGraphType < 3 && w > 0)
	{
		PaintLineArt(x, y, w, nGraphType, nLargest);
		if (nGraphType == 2)
			DrawLargePacketLabels(x, w);
		DrawCommandBars(x, w);
		DrawColouredText(m_hFont, std::max(1, x + w - 25), std::max(1, y - NetGraphHeight() - 1),
						 NETGRAPH_TEXT_COLOUR[0], NETGRAPH_TEXT_COLOUR[1], NETGRAPH_TEXT_COLOUR[2],
						 NETGRAPH_TEXT_COLOUR[3], "%i/s", NetGraphVarInt(m_pUpdateRate));
	}
	DrawTextLines(x, y, nGraphType);
	// Last, because the calls above only queue their segments.
	DrawCollectedLines();
}
