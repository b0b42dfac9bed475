// CNetGraphPanel: the tools-layer graph of the client's network traffic
// ("net_graph"): text lines with the frame rate, ping, packet sizes and rates
// (and loss and choke from type 3), and above them a scrolling graph, one
// column per received packet (its latency and, for type 2, its bytes stacked
// by kind), the bars of the outgoing commands along the screen's bottom and
// scale marks. Its figures come from the engine's channel information each
// paint; all its lines are collected and drawn in one batch. The service
// CNetGraphPanelInterface behind INetGraphPanel owns it.
#pragma once

#include "cl_dll/hud/panels/inetgraphpanel.h"
#include "cl_dll/hud/panels/screenpanelowner.h"
#include "cl_dll/hud/panels/screenpanelsetup.h"
#include "cl_dll/view/materialreference.h"
#include "interfaces/iqchannelinfo.h"
#include "interfaces/surfacefont.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"

#include <vector>

class ConVar;

class CNetGraphPanel : public qgui::Panel
{
public:
	// Each ring holds this many records, indexed by sequence number AND (RING_SIZE - 1).
	static constexpr int RING_SIZE = 1024;
	static constexpr int COLOUR_RAMP_SIZE = 24;
	// How often the panel decides whether to show, in milliseconds.
	static constexpr int TICK_INTERVAL_MS = 500;
	// Latency values that mark a packet instead of measuring it.
	static constexpr float LATENCY_MARKER_FIRST = 9999.0f;
	static constexpr float LATENCY_MARKER_SECOND = 9998.0f;
	static constexpr float LATENCY_MARKER_THIRD = 9997.0f;

	struct LatencyRecord_t
	{
		float m_flLatency = 0.0f;
		int m_nFlag = 0;
	};
	struct CommandRecord_t
	{
		float m_flTimeShare = 0.0f;
		int m_nSize = 0;
		bool m_bSent = false;
	};
	struct PacketRecord_t
	{
		int m_nBytes[CHANNEL_CONTENT_KINDS] = {};
		// The top pixel of the packet's total bar as last drawn.
		int m_nBarTop = 0;
	};
	// One line of a paint: its ends and colour.
	struct LineSegment_t
	{
		int m_nX0, m_nY0, m_nX1, m_nY1;
		unsigned char m_Colour[4];
	};

	explicit CNetGraphPanel(HPanel parent);
	~CNetGraphPanel() override;

	static const char *GetPanelClassName() { return "CNetGraphPanel"; }
	static const char *GetPanelBaseClassName() { return "Panel"; }

	qgui::PanelMessageMap *GetMessageMap() override { return ScreenPanelMessageMap<CNetGraphPanel>(); }
	qgui::PanelAnimationMap *GetAnimMap() override { return ScreenPanelAnimationMap<CNetGraphPanel>(); }
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnTick() override;
	void Paint() override;

	// "net_graph" is on, or "+graph" is held.
	bool ShouldDraw() const;

	int GetGraphWidth() const { return m_nGraphWidth; }
	const unsigned char (&GetColourRamp() const)[COLOUR_RAMP_SIZE][3] { return m_ColourRamp; }
	// The lines of the last paint, in the order they were collected.
	const std::vector<LineSegment_t> &GetLastLines() const { return m_LastLines; }
	// The large-packet threshold of the last paint's figures; 0 without packets.
	float GetLargePacketThreshold() const { return m_flLargePacketThreshold; }

private:
	// The figures of the channel for this paint, and the packets of the graph's
	// columns; the largest packet total of the window (at most 1000).
	int GatherFrameFigures(const IQChannelInfo &channel, int nGraphWide);
	// Without a channel: no figures, and every ring empty.
	void ForgetChannelFigures();
	void GatherCommandRecords(const IQChannelInfo &channel, int nGraphWide);
	void PaintLineArt(int x, int y, int w, int nGraphType, int nLargest);
	void DrawLargePacketLabels(int x, int w);
	void DrawCommandBars(int x, int w);
	void DrawTextLines(int x, int y, int nGraphType);
	// Collects a w x h rectangle as a line: w 1 a vertical one, h 1 a horizontal
	// one; any other size is dropped.
	void AddSegment(int x, int y, int w, int h, const unsigned char (&colour)[3], int alpha);
	void AddSegment(int x, int y, int w, int h, Color colour);
	// Draws the collected lines in one batch and forgets them.
	void DrawCollectedLines();

	unsigned char m_ColourRamp[COLOUR_RAMP_SIZE][3];
	unsigned char m_MarkerColours[3][3];
	// Per received packet; nothing in the client measures these, so they stay zero.
	LatencyRecord_t m_Latencies[RING_SIZE];
	// Per outgoing command (its time share is never measured either) and per received packet.
	CommandRecord_t m_Commands[RING_SIZE];
	PacketRecord_t m_Packets[RING_SIZE];
	float m_flSmoothedFrameTime = 0.0f;
	float m_flLatency = 0.0f;
	float m_flLoss = 0.0f;
	float m_flChoke = 0.0f;
	int m_nIncomingSequence = 0;
	int m_nOutgoingSequence = 0;
	int m_nPacketWindow = 0;
	int m_nStreamReceived[2] = {0, 0};
	int m_nStreamTotal[2] = {0, 0};
	float m_flIncomingKBytes = 0.0f;
	float m_flOutgoingKBytes = 0.0f;
	float m_flIncomingPackets = 0.0f;
	float m_flOutgoingPackets = 0.0f;
	Color m_StatusColours[5];
	HFont m_hFont = 0;
	ConVar *m_pUpdateRate = nullptr;
	ConVar *m_pCommandRate = nullptr;
	// The lines of the paint under way, and those of the last one drawn.
	std::vector<LineSegment_t> m_Lines;
	std::vector<LineSegment_t> m_LastLines;
	CMaterialReference m_WhiteMaterial;
	int m_nGraphWidth = 1;
	float m_flLargePacketThreshold = 0.0f;
	// The size last shown on the "out" line.
	int m_nLastOutgoingSize = 0;
};

class CNetGraphPanelInterface final : public CScreenPanelOwner<INetGraphPanel, CNetGraphPanel>
{
};
