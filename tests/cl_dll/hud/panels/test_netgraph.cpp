// The net graph: shown by its tick while "net_graph" is on or "+graph" is
// held; its text lines from the channel's figures (frame rate, ping less half
// an update, newest packet sizes, rates, loss and choke from type 3), placed by
// "net_graphpos"; the collected lines of one column (latency pixel, base line,
// graph top, the packet's bytes stacked by kind and its total) and of one
// command bar (the band along the screen's bottom); and the large-packet
// labels, whose threshold with one packet is that packet's size.
#include "diagnosticpanelsfixture.h"

#include "cl_dll/clientframework/input/keybutton.h"
#include "cl_dll/hud/panels/netgraphpanel.h"
#include "interfaces/iqchannelinfo.h"
#include "support/convarnamed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace diagnosticpanelstest
{
namespace
{
// Channel figures a test sets.
class CSetChannelInfo final : public IQChannelInfo
{
public:
	float GetAvgLatency(int) const override { return m_flLatency; }
	float GetAvgLoss(int flow) const override { return flow == FLOW_INCOMING ? m_flLoss : 0.0f; }
	float AverageChoke(int flow) const override { return flow == FLOW_INCOMING ? m_flChoke : 0.0f; }
	float BytesPerSecond(int flow) const override { return m_flBytes[flow]; }
	float PacketsPerSecond(int flow) const override { return m_flPackets[flow]; }
	int NewestSequence(int flow) const override { return m_nNewest[flow]; }
	int RecentPacketCount() const override { return m_nWindow; }
	int PacketContentBytes(int nSequence, int nKind) const override
	{
		const auto found = m_Packets.find(nSequence);
		return found == m_Packets.end() ? 0 : found->second[static_cast<size_t>(nKind)];
	}
	int CommandPacketBytes(int nCommand) const override
	{
		const auto found = m_CommandSizes.find(nCommand);
		return found == m_CommandSizes.end() ? 0 : found->second;
	}
	bool WasCommandSent(int nCommand) const override { return m_CommandSizes.count(nCommand) > 0; }
	bool TransferProgress(int, int &nReceived, int &nTotal) const override
	{
		nReceived = nTotal = 0;
		return false;
	}
	// A received packet: bytes by kind, the total the sum of them.
	void SetPacket(int nSequence, std::map<int, int> bytes)
	{
		std::array<int, CHANNEL_CONTENT_KINDS> &counts = m_Packets[nSequence];
		counts.fill(0);
		for (const auto &[nKind, nBytes] : bytes)
		{
			counts[static_cast<size_t>(nKind)] = nBytes;
			counts[CHANNEL_CONTENT_TOTAL] += nBytes;
		}
	}

	float m_flLatency = 0.0f;
	float m_flLoss = 0.0f;
	float m_flChoke = 0.0f;
	float m_flBytes[2] = {0.0f, 0.0f};
	float m_flPackets[2] = {0.0f, 0.0f};
	int m_nNewest[2] = {0, 0};
	int m_nWindow = 0;
	std::map<int, std::array<int, CHANNEL_CONTENT_KINDS>> m_Packets;
	std::map<int, int> m_CommandSizes;
};

using LineSegment_t = CNetGraphPanel::LineSegment_t;

class NetGraphTest : public CDiagnosticPanelsTest
{
protected:
	// 33 characters of 8 pixels.
	static constexpr int GRAPH_WIDE = 264;
	// net_graphpos 1 on 640 pixels.
	static constexpr int GRAPH_X = 640 - GRAPH_WIDE - 5;
	static constexpr int BASE_LINE = 480 - 29;
	static constexpr int NEWEST_COLUMN = GRAPH_X + GRAPH_WIDE - 1;

	void SetUp() override
	{
		CDiagnosticPanelsTest::SetUp();
		m_Engine.m_pChannelInfo = &m_Channel;
		// Found when the graph is made.
		m_pUpdateRate = std::make_unique<CScopedConVar>("cl_updaterate", "20");
		m_pCommandRate = std::make_unique<CScopedConVar>("cl_cmdrate", "30");
		g_pNetGraphPanel->Create(Root());
		ASSERT_NE(Panel(), nullptr);
		Panel()->SetVisible(true);
		StepFrame(0.0f);
	}
	void TearDown() override
	{
		g_KeyGraph = m_SavedKeyGraph;
		CDiagnosticPanelsTest::TearDown();
	}
	CNetGraphPanel *Panel() const { return static_cast<CNetGraphPanelInterface *>(g_pNetGraphPanel)->GetPanel(); }
	std::vector<qguitest::SurfaceCall_t> Paint()
	{
		m_Surface.Forget();
		Panel()->Paint();
		return m_Surface.CallsNamed("PrintText");
	}
	// The lines of the last paint in that column (vertical ones and pixels).
	std::vector<LineSegment_t> ColumnLines(int x) const
	{
		std::vector<LineSegment_t> lines;
		for (const LineSegment_t &line : Panel()->GetLastLines())
		{
			if (line.m_nX0 == x && line.m_nX1 == x)
				lines.push_back(line);
		}
		return lines;
	}
	static bool HasLine(const std::vector<LineSegment_t> &lines, int y0, int y1, Color colour)
	{
		return std::any_of(lines.begin(), lines.end(), [&](const LineSegment_t &line) {
			return line.m_nY0 == y0 && line.m_nY1 == y1 && line.m_Colour[0] == colour.r() &&
				   line.m_Colour[1] == colour.g() && line.m_Colour[2] == colour.b() && line.m_Colour[3] == colour.a();
		});
	}

	CSetChannelInfo m_Channel;
	KeyButton m_SavedKeyGraph = g_KeyGraph;
	std::unique_ptr<CScopedConVar> m_pUpdateRate;
	std::unique_ptr<CScopedConVar> m_pCommandRate;
	CScopedConVar m_Scale{"net_scale", "5"};
	CScopedConVar m_Position{"net_graphpos", "1"};
	CScopedConVar m_Height{"net_graphheight", "64"};
	CScopedConVar m_Solid{"net_graphsolid", "1"};
};

TEST_F(NetGraphTest, ShownWhileNetGraphIsOnOrThePlusGraphKeyIsHeld)
{
	struct Case
	{
		const char *m_pszGraph;
		bool m_bKeyHeld;
		bool m_bShown;
	};
	const Case cases[] = {{"0", false, false}, {"1", false, true}, {"3", false, true}, {"0", true, true}};
	for (const Case &c : cases)
	{
		CScopedConVar graph("net_graph", c.m_pszGraph);
		if (c.m_bKeyHeld)
			KeyButtonDown(&g_KeyGraph, "");
		Panel()->SetVisible(!c.m_bShown);
		StepFrame(0.6f);
		EXPECT_EQ(Panel()->IsVisible(), c.m_bShown) << c.m_pszGraph << " " << c.m_bKeyHeld;
		KeyButtonUp(&g_KeyGraph, "");
	}
	// Off and not held: a paint draws nothing at all.
	CScopedConVar graph("net_graph", "0");
	EXPECT_TRUE(Paint().empty());
}

TEST_F(NetGraphTest, TheTextLinesShowTheChannelsFigures)
{
	CScopedConVar graph("net_graph", "3");
	m_Globals.m_flFrameTime = 0.05f;
	m_Channel.m_flLatency = 0.1f;
	m_Channel.m_flLoss = 0.25f;
	m_Channel.m_flChoke = 0.1f;
	m_Channel.m_flBytes[FLOW_INCOMING] = 2048.0f;
	m_Channel.m_flBytes[FLOW_OUTGOING] = 512.0f;
	m_Channel.m_flPackets[FLOW_INCOMING] = 20.0f;
	m_Channel.m_flPackets[FLOW_OUTGOING] = 33.0f;
	m_Channel.m_nNewest[FLOW_INCOMING] = 700;
	m_Channel.m_nNewest[FLOW_OUTGOING] = 41;
	m_Channel.m_nWindow = 1;
	m_Channel.SetPacket(700, {{CHANNEL_CONTENT_ENTITIES, 1200}, {CHANNEL_CONTENT_FRAMING, 34}});
	m_Channel.m_CommandSizes[41] = 48;
	const std::vector<qguitest::SurfaceCall_t> texts = Paint();
	// Type 3 draws text only: no graph, no rates over it.
	ASSERT_EQ(texts.size(), 4u);
	// The smoothed frame time starts from 0: 0.05 x 0.1 after one paint; 100 ms
	// less half of a 20-per-second update.
	wchar_t szFirst[64];
	std::swprintf(szFirst, std::size(szFirst), L"fps: %3i   ping: 75 ms", static_cast<int>(1.0f / (0.05f * 0.1f)));
	const std::wstring expected[] = {
		szFirst,
		L"in :1234   2.00 k/s  20.0/s",
		L"out:  48   0.50 k/s  33.0/s",
		L"loss: 25   choke: 10",
	};
	for (size_t i = 0; i < texts.size(); ++i)
	{
		EXPECT_EQ(texts[i].m_Text, expected[i]) << i;
		EXPECT_EQ(texts[i].m_n[0], GRAPH_X) << i;
		EXPECT_EQ(texts[i].m_n[1], BASE_LINE - 64 + 16 * static_cast<int>(i)) << i;
		EXPECT_EQ(texts[i].m_Color, Color(229, 229, 178, 255)) << i;
	}
	EXPECT_TRUE(Panel()->GetLastLines().empty());

	// A newest command whose packet size is unknown shows the last size seen.
	m_Channel.m_nNewest[FLOW_OUTGOING] = 42;
	EXPECT_EQ(Paint()[2].m_Text, L"out:  48   0.50 k/s  33.0/s");
	// While a demo plays the ping is 0.
	m_Engine.m_bPlayingDemo = true;
	const std::wstring first = Paint()[0].m_Text;
	EXPECT_EQ(first.substr(first.size() - 10), L"ping: 0 ms") << first;
}

TEST_F(NetGraphTest, GraphPositionPlacesTheGraph)
{
	struct Case
	{
		const char *m_pszPosition;
		int m_nX;
	};
	const Case cases[] = {{"0", 5}, {"1", GRAPH_X}, {"2", (640 - GRAPH_WIDE - 10) / 2}, {"300", 300},
						  {"3", 5},	{"1000", GRAPH_X}};
	CScopedConVar graph("net_graph", "3");
	for (const Case &c : cases)
	{
		CScopedConVar position("net_graphpos", c.m_pszPosition);
		const std::vector<qguitest::SurfaceCall_t> texts = Paint();
		ASSERT_FALSE(texts.empty());
		EXPECT_EQ(texts[0].m_n[0], c.m_nX) << c.m_pszPosition;
	}
}

TEST_F(NetGraphTest, ANewestPacketColumnStacksItsBytesByKindAboveTheGraphTop)
{
	CScopedConVar graph("net_graph", "2");
	m_Channel.m_nNewest[FLOW_INCOMING] = 90;
	m_Channel.m_nNewest[FLOW_OUTGOING] = 12;
	m_Channel.m_nWindow = 1;
	m_Channel.SetPacket(90, {{CHANNEL_CONTENT_FRAMING, 5},
							 {CHANNEL_CONTENT_ENTITIES, 50},
							 {CHANNEL_CONTENT_USER_MESSAGES, 25}});
	m_Channel.m_CommandSizes[12] = 40;
	const std::vector<qguitest::SurfaceCall_t> texts = Paint();
	const std::vector<LineSegment_t> column = ColumnLines(NEWEST_COLUMN);
	const int top = BASE_LINE - 64;
	// Latency 0: a plain latency pixel on the base line, and the base line's green.
	EXPECT_TRUE(HasLine(column, BASE_LINE, BASE_LINE + 1, Color(63, 255, 63, 150)));
	EXPECT_TRUE(HasLine(column, BASE_LINE, BASE_LINE + 1, Color(0, 255, 0, 160)));
	EXPECT_TRUE(HasLine(column, top, top + 1, Color(255, 255, 255, 255)));
	// 50 entity bytes in red (10 pixels at 5 bytes a pixel), then 25 bytes of
	// user messages; the framing bytes are not drawn but count in the total.
	EXPECT_TRUE(HasLine(column, top - 10, top, Color(255, 0, 0, 255)));
	EXPECT_TRUE(HasLine(column, top - 15, top - 10, Color(128, 128, 0, 255)));
	EXPECT_TRUE(HasLine(column, top - 16, top, Color(240, 240, 240, 128)));
	// The command's bar: eight rows up from 4 above the bottom through the
	// ramp's first entries, white 12 above the bottom, black (sent) 3 above it.
	const unsigned char (&ramp)[24][3] = Panel()->GetColourRamp();
	for (int n = 0; n < 8; ++n)
		EXPECT_TRUE(HasLine(column, 480 - 4 - n, 480 - 3 - n, Color(ramp[n][0], ramp[n][1], ramp[n][2], 255))) << n;
	EXPECT_TRUE(HasLine(column, 480 - 12, 480 - 11, Color(255, 255, 255, 255)));
	EXPECT_TRUE(HasLine(column, 480 - 3, 480 - 2, Color(0, 0, 0, 255)));
	// An older command never sent: its black pixel at alpha 200.
	EXPECT_TRUE(HasLine(ColumnLines(NEWEST_COLUMN - 1), 480 - 3, 480 - 2, Color(0, 0, 0, 200)));
	// The ramp runs from violet through blue to orange and red.
	EXPECT_EQ(ramp[0][0], 63);
	EXPECT_EQ(ramp[0][2], 100);
	EXPECT_EQ(ramp[7][0], 7);
	EXPECT_EQ(ramp[7][1], 55);
	EXPECT_EQ(ramp[7][2], 235);
	EXPECT_EQ(ramp[8][0], 255);
	EXPECT_EQ(ramp[8][1], 127);
	EXPECT_EQ(ramp[23][0], 250);
	EXPECT_EQ(ramp[23][1], 7);
	// The update and command rates beside the graph's top and the band.
	std::vector<std::wstring> drawn;
	for (const qguitest::SurfaceCall_t &call : texts)
		drawn.push_back(call.m_Text);
	EXPECT_NE(std::find(drawn.begin(), drawn.end(), L"20/s"), drawn.end());
	EXPECT_NE(std::find(drawn.begin(), drawn.end(), L"30/s"), drawn.end());
	// Every line is one pixel wide or one high.
	for (const LineSegment_t &line : Panel()->GetLastLines())
		EXPECT_TRUE(line.m_nX0 == line.m_nX1 || line.m_nY0 == line.m_nY1);
}

TEST_F(NetGraphTest, ScaleMarksEveryTenBytesGreenAtFifty)
{
	CScopedConVar graph("net_graph", "2");
	CScopedConVar scale("net_scale", "1");
	m_Channel.m_nNewest[FLOW_INCOMING] = 5;
	m_Channel.m_nWindow = 1;
	m_Channel.SetPacket(5, {{CHANNEL_CONTENT_ENTITIES, 60}});
	Paint();
	std::vector<LineSegment_t> marks;
	for (const LineSegment_t &line : Panel()->GetLastLines())
	{
		if (line.m_nX0 == GRAPH_X && line.m_nX1 == GRAPH_X + 4)
			marks.push_back(line);
	}
	// Up to 60 + 50 bytes, 10 pixels apart at a byte a pixel.
	ASSERT_EQ(marks.size(), 12u);
	const int top = BASE_LINE - 64;
	for (size_t i = 0; i < marks.size(); ++i)
	{
		EXPECT_EQ(marks[i].m_nY0, top - 10 * static_cast<int>(i)) << i;
		EXPECT_EQ(marks[i].m_Colour[1], i % 5 == 0 ? 200 : 63) << i;
	}
}

TEST_F(NetGraphTest, WithOnePacketTheLargePacketThresholdIsItsSize)
{
	CScopedConVar graph("net_graph", "2");
	m_Channel.m_nNewest[FLOW_INCOMING] = 30;
	m_Channel.m_nWindow = 1;
	m_Channel.SetPacket(30, {{CHANNEL_CONTENT_ENTITIES, 400}});
	const std::vector<qguitest::SurfaceCall_t> texts = Paint();
	EXPECT_FLOAT_EQ(Panel()->GetLargePacketThreshold(), 400.0f);
	// Labelled over its column, 11 pixels above its total's bar (80 pixels tall).
	const auto label = std::find_if(texts.begin(), texts.end(),
									[](const qguitest::SurfaceCall_t &call) { return call.m_Text == L"400"; });
	ASSERT_NE(label, texts.end());
	EXPECT_EQ(label->m_n[0], NEWEST_COLUMN - 12);
	EXPECT_EQ(label->m_n[1], BASE_LINE - 64 - 80 - 11);
	EXPECT_EQ(label->m_Color, Color(255, 255, 255, 255));

	// Two packets: the average and twice the root of the squares over count - 1.
	m_Channel.m_nNewest[FLOW_INCOMING] = 31;
	m_Channel.m_nWindow = 2;
	m_Channel.SetPacket(31, {{CHANNEL_CONTENT_ENTITIES, 100}});
	const std::vector<qguitest::SurfaceCall_t> later = Paint();
	EXPECT_NEAR(Panel()->GetLargePacketThreshold(), 250.0f + 2.0f * std::sqrt(170000.0f), 0.01f);
	EXPECT_TRUE(std::none_of(later.begin(), later.end(),
							 [](const qguitest::SurfaceCall_t &call) { return call.m_Text == L"400"; }));
}

TEST_F(NetGraphTest, ANonPositiveScaleIsResetWhenPainting)
{
	CScopedConVar graph("net_graph", "2");
	m_Channel.m_nNewest[FLOW_INCOMING] = 5;
	m_Channel.m_nWindow = 1;
	m_Channel.SetPacket(5, {{CHANNEL_CONTENT_ENTITIES, 60}});
	// Not a positive number either: "nan" and "inf".
	for (const char *pszScale : {"0", "-2", "nan", "inf"})
	{
		CScopedConVar scale("net_scale", pszScale);
		Paint();
		EXPECT_FLOAT_EQ(ConVarNamed("net_scale").GetFloat(), 0.1f) << pszScale;
	}
}

TEST_F(NetGraphTest, WithoutAChannelTheTextAndTheEmptyGraphStillDraw)
{
	CScopedConVar graph("net_graph", "2");
	// Figures and columns of a level left behind.
	m_Globals.m_flFrameTime = 0.0f;
	m_Channel.m_flLatency = 0.5f;
	m_Channel.m_flBytes[FLOW_INCOMING] = 4096.0f;
	m_Channel.m_nNewest[FLOW_INCOMING] = 40;
	m_Channel.m_nNewest[FLOW_OUTGOING] = 40;
	m_Channel.m_nWindow = 1;
	m_Channel.SetPacket(40, {{CHANNEL_CONTENT_ENTITIES, 400}});
	m_Channel.m_CommandSizes[40] = 48;
	Paint();
	m_Engine.m_pChannelInfo = nullptr;
	const std::vector<qguitest::SurfaceCall_t> texts = Paint();
	ASSERT_GE(texts.size(), 3u);
	EXPECT_EQ(Panel()->GetGraphWidth(), GRAPH_WIDE);
	std::vector<std::wstring> drawn;
	for (const qguitest::SurfaceCall_t &call : texts)
		drawn.push_back(call.m_Text);
	EXPECT_NE(std::find(drawn.begin(), drawn.end(), L"in :   0   0.00 k/s  0.0/s"), drawn.end());
	EXPECT_NE(std::find(drawn.begin(), drawn.end(), L"out:   0   0.00 k/s  0.0/s"), drawn.end());
	EXPECT_EQ(std::find(drawn.begin(), drawn.end(), L"400"), drawn.end()) << "no label of the old packet";
	const auto first = std::find_if(drawn.begin(), drawn.end(), [](const std::wstring &text) {
		return text.rfind(L"fps:", 0) == 0;
	});
	ASSERT_NE(first, drawn.end());
	EXPECT_EQ(first->substr(first->size() - 10), L"ping: 0 ms") << *first;
	// The empty frame: the graph top and base line, no packet bars, every command unsent.
	const int top = BASE_LINE - 64;
	ASSERT_FALSE(Panel()->GetLastLines().empty());
	for (int a = 0; a < GRAPH_WIDE; ++a)
	{
		const std::vector<LineSegment_t> column = ColumnLines(NEWEST_COLUMN - a);
		EXPECT_TRUE(HasLine(column, top, top + 1, Color(255, 255, 255, 255))) << a;
		EXPECT_FALSE(HasLine(column, top - 80, top, Color(240, 240, 240, 128))) << a;
		EXPECT_FALSE(HasLine(column, 480 - 3, 480 - 2, Color(0, 0, 0, 255))) << a;
	}
}

TEST_F(NetGraphTest, ColumnsShowOnlyPacketsAndCommandsOfTheirOwnSequence)
{
	CScopedConVar graph("net_graph", "2");
	const int top = BASE_LINE - 64;
	const Color totalGrey(240, 240, 240, 128);
	const Color sentBlack(0, 0, 0, 255);
	// A packet and a command of the last level, drawn while they were newest.
	m_Channel.m_nNewest[FLOW_INCOMING] = 40;
	m_Channel.m_nNewest[FLOW_OUTGOING] = 1020;
	m_Channel.m_nWindow = 1;
	m_Channel.SetPacket(40, {{CHANNEL_CONTENT_ENTITIES, 400}});
	m_Channel.m_CommandSizes[1020] = 48;
	Paint();
	ASSERT_TRUE(HasLine(ColumnLines(NEWEST_COLUMN), top - 80, top, totalGrey));
	ASSERT_TRUE(HasLine(ColumnLines(NEWEST_COLUMN), 480 - 3, 480 - 2, sentBlack));
	// The next level: packet 40 + 1024 + 5 is newest, so the old packet's ring
	// entry lies under column 5; its commands start again, command 1020's entry
	// under column 7 (command -1017 of this level).
	m_Channel.m_Packets.clear();
	m_Channel.m_CommandSizes.clear();
	m_Channel.m_nNewest[FLOW_INCOMING] = 40 + CNetGraphPanel::RING_SIZE + 5;
	m_Channel.m_nNewest[FLOW_OUTGOING] = 3;
	m_Channel.SetPacket(40 + CNetGraphPanel::RING_SIZE + 5, {{CHANNEL_CONTENT_ENTITIES, 10}});
	m_Channel.m_CommandSizes[3] = 20;
	Paint();
	EXPECT_TRUE(HasLine(ColumnLines(NEWEST_COLUMN), top - 2, top, totalGrey));
	EXPECT_TRUE(HasLine(ColumnLines(NEWEST_COLUMN), 480 - 3, 480 - 2, sentBlack));
	for (int a = 1; a < GRAPH_WIDE; ++a)
	{
		const std::vector<LineSegment_t> column = ColumnLines(NEWEST_COLUMN - a);
		EXPECT_FALSE(HasLine(column, top - 80, top, totalGrey)) << a;
		EXPECT_FALSE(HasLine(column, 480 - 3, 480 - 2, sentBlack)) << a;
	}
}
} // namespace
} // namespace diagnosticpanelstest
