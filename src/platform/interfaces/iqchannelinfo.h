// IQChannelInfo: the engine's figures of one client's network connection.
#pragma once

enum
{
	FLOW_OUTGOING = 0,
	FLOW_INCOMING = 1,
};

class IQChannelInfo
{
public:
	// Average latency of a flow in seconds.
	virtual float GetAvgLatency(int flow) const = 0;
	// Average fraction (0..1) of packets lost on a flow.
	virtual float GetAvgLoss(int flow) const = 0;

protected:
	~IQChannelInfo() = default;
};
