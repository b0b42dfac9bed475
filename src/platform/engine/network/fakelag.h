// CFakeLag: the latency the host pretends each client slot's connection has, so
// that ping and lag compensation can be tried without a network. The console
// command "net_fakelag SLOT MS" sets it; the server reads it through the
// client's IQChannelInfo.
#pragma once

#include "interfaces/iqchannelinfo.h"

#include <array>

class CHostConsole;

class CFakeLag
{
public:
	static constexpr int MAX_SLOTS = 32;
	static constexpr int MAX_LAG_MS = 5000;

	// False for a slot outside 1 .. MAX_SLOTS or milliseconds outside 0 .. MAX_LAG_MS.
	bool Set(int nEntityIndex, int ms);
	int Get(int nEntityIndex) const;
	// The connection figures of a client slot (1 .. MAX_SLOTS); null outside them.
	IQChannelInfo *Channel(int nEntityIndex);
	// Every slot back to no latency.
	void Reset();

private:
	// A client in the host's process: nothing is lost, and it is only as late as pretended.
	class CChannel : public IQChannelInfo
	{
	public:
		float GetAvgLatency(int) const override { return static_cast<float>(m_nLagMs) / 1000.0f; }
		float GetAvgLoss(int) const override { return 0.0f; }
		// The slot's pretended connection measures no traffic: only its lateness is made up.
		float AverageChoke(int) const override { return 0.0f; }
		float BytesPerSecond(int) const override { return 0.0f; }
		float PacketsPerSecond(int) const override { return 0.0f; }
		int NewestSequence(int) const override { return 0; }
		int RecentPacketCount() const override { return 0; }
		int PacketContentBytes(int, int) const override { return 0; }
		int CommandPacketBytes(int) const override { return 0; }
		bool WasCommandSent(int) const override { return false; }
		bool TransferProgress(int, int &nReceived, int &nTotal) const override
		{
			nReceived = nTotal = 0;
			return false;
		}
		int m_nLagMs = 0;
	};

	std::array<CChannel, MAX_SLOTS> m_Channels;
};

CFakeLag &FakeLag();

// "net_fakelag SLOT MS" sets a slot's latency; "net_fakelag" alone lists the slots that have one.
void RegisterFakeLagCommand(CHostConsole &console);
