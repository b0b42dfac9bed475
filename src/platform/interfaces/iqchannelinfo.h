// IQChannelInfo: the engine's figures of one client's network connection: how
// late and how lossy each direction is, how much goes through it, and, on the
// client's own connection, what each recent packet carried.
#pragma once

enum
{
	FLOW_OUTGOING = 0,
	FLOW_INCOMING = 1,
};

// What a received packet's bytes carried, counted apart; CHANNEL_CONTENT_TOTAL
// counts the whole packet. Kinds an engine does not send stay 0.
enum ChannelContent_t
{
	CHANNEL_CONTENT_FRAMING = 0,		// the packet's own header: its tick and acknowledgement
	CHANNEL_CONTENT_LOCAL_PLAYER,		// the local player's entity
	CHANNEL_CONTENT_PLAYERS,			// the other players' entities
	CHANNEL_CONTENT_ENTITIES,			// every other entity
	CHANNEL_CONTENT_SOUNDS,				// sounds started by the server
	CHANNEL_CONTENT_GAME_EVENTS,		// named game events
	CHANNEL_CONTENT_USER_MESSAGES,		// user messages
	CHANNEL_CONTENT_ENTITY_MESSAGES,	// messages to one client entity
	CHANNEL_CONTENT_VOICE,				// voice data
	CHANNEL_CONTENT_STRING_TABLES,		// string table changes
	CHANNEL_CONTENT_TEMP_ENTITIES,		// temporary entities
	CHANNEL_CONTENT_CONSOLE,			// console lines the server runs on the client
	CHANNEL_CONTENT_CONNECTION,			// connection set-up
	CHANNEL_CONTENT_TOTAL,
	CHANNEL_CONTENT_KINDS,
};

class IQChannelInfo
{
public:
	// Average latency of a flow in seconds.
	virtual float GetAvgLatency(int flow) const = 0;
	// Average fraction (0..1) of packets lost on a flow.
	virtual float GetAvgLoss(int flow) const = 0;
	// Average fraction (0..1) of a flow's packets held back to keep its rate.
	virtual float AverageChoke(int flow) const = 0;
	// Bytes and packets a second on a flow, over the last second.
	virtual float BytesPerSecond(int flow) const = 0;
	virtual float PacketsPerSecond(int flow) const = 0;
	// The sequence number of the newest packet received (incoming) or of the
	// newest command made (outgoing: commands are numbered one by one); 0
	// before the first.
	virtual int NewestSequence(int flow) const = 0;
	// How many sequence numbers, back from the newest received one, the
	// figures cover (those of the last second, lost packets among them).
	virtual int RecentPacketCount() const = 0;
	// The bytes of a kind (ChannelContent_t) in the received packet of that
	// sequence number; 0 for a packet lost, not kept or not yet received.
	virtual int PacketContentBytes(int nSequence, int nKind) const = 0;
	// The size in bytes of the outgoing packet that carried the command of that
	// number, and whether it was sent to the server (not held back); 0 and
	// false for a command not kept or not made.
	virtual int CommandPacketBytes(int nCommand) const = 0;
	virtual bool WasCommandSent(int nCommand) const = 0;
	// The progress of one of the two transfer streams (0 or 1): bytes received
	// and the size of what it carries; false while it carries nothing.
	virtual bool TransferProgress(int nStream, int &nReceived, int &nTotal) const = 0;

protected:
	~IQChannelInfo() = default;
};
