// CClientUserCmds: the local client's user commands on their way to the
// server. Each client tick the client library makes a command (CreateMove);
// at the end of the frame the new commands are written into packets, oldest
// first and each against the one before (the first against none), at most
// MAX_COMMANDS_PER_PACKET a packet, and handed to the server's command
// processing for the local client's slot (with "-noclientcommands" they are
// made and written but not sent). While the scripted input
// (input_play) speaks for the local client, the library's commands are held back.
#pragma once

#include "qstdlib/commandline.h"

#include <cstddef>
#include <functional>
#include <utility>

class IBaseClientDLL;
class IServerGameClients;

class CClientUserCmds
{
public:
	// The server refuses packets with more.
	static constexpr int MAX_COMMANDS_PER_PACKET = 28;
	static constexpr size_t PACKET_BYTES = 4096;

	void SetClient(IBaseClientDLL *pClient) { m_pClient = pClient; }
	void SetServer(IServerGameClients *pServerClients) { m_pServerClients = pServerClients; }
	// A new level: nothing is waiting to be sent.
	void Reset();

	// One client tick: the client makes the next command.
	void CreateMove(float flTickTime, bool bActive);
	// Writes the commands made since the last packet and sends them to the
	// slot's player; the number sent.
	int SendPackets(int nClientIndex);

	// While held back the commands are still made and written, but not sent:
	// an input file speaks for the client.
	void HoldBack(bool bHold) { m_bHeldBack = bHold; }
	// The newest command made, and the newest the server has been sent.
	int LastCommandNumber() const { return m_nLastCommand; }
	int LastSentCommandNumber() const { return m_nLastSent; }
	int PacketsSent() const { return m_nPackets; }
	// Told of each packet written: its first and last command, its size in
	// bytes and whether it went to the server (not held back).
	using PacketListener = std::function<void(int nFirst, int nLast, int nBytes, bool bSent)>;
	void SetPacketListener(PacketListener listener) { m_PacketListener = std::move(listener); }

private:
	IBaseClientDLL *m_pClient = nullptr;
	IServerGameClients *m_pServerClients = nullptr;
	int m_nLastCommand = 0;
	int m_nLastSent = 0;
	int m_nPackets = 0;
	bool m_bHeldBack = false;
	PacketListener m_PacketListener;
	// "-noclientcommands" keeps the library's commands from the server.
	bool m_bDeliver = CommandLine()->CheckParm("-noclientcommands") == nullptr;
};
