// The "CloseCaption" user messages the server queued: each caption's token
// checksum, length in tenths of a second, flags and recipients.
#pragma once

#include "engine/services/engineserver.h"
#include "game_shared/usermessages.h"

#include <cstdint>
#include <vector>

struct CloseCaption_t
{
	uint32_t m_nCrc;
	int m_nTenths;
	int m_nFlags;
	std::vector<int> m_Recipients;
};

// The captions queued since the last call; the queue's other messages are dropped.
inline std::vector<CloseCaption_t> TakeCloseCaptions()
{
	const int type = UserMessages().LookupUserMessage("CloseCaption");
	std::vector<CloseCaption_t> captions;
	for (const ServerMessage_t &message : EngineServer().Messages().TakeQueue())
	{
		if (message.m_bEntityMessage || message.m_nTarget != type || message.m_Data.size() < 6)
			continue;
		const auto &data = message.m_Data;
		const uint32_t crc = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24);
		captions.push_back({crc, data[4], data[5], message.m_Recipients});
	}
	return captions;
}
