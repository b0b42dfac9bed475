// CSentMessageLog: the newest user messages, entity messages and client
// commands the server sent, with their tick and recipients, for "usermsg_log".
// Messages whose layout is known (by user message name, or by the network class
// of an entity message's entity) print their fields; the rest print as hex.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct ServerMessage_t;

class CSentMessageLog
{
public:
	// Records kept; older ones are dropped.
	static constexpr size_t MAX_ENTRIES = 1024;

	// Names a registered user message by its number.
	void SetUserMessageNamer(std::function<std::string(int)> namer) { m_UserMessageNamer = std::move(namer); }
	void RecordMessage(int tick, const ServerMessage_t &message);
	void RecordCommand(int tick, int client, const char *pszText);
	void Clear() { m_Entries.clear(); }
	size_t Size() const { return m_Entries.size(); }
	// One line per record, oldest first.
	std::vector<std::string> Lines() const;
	void Print() const;

private:
	struct Entry_t
	{
		int m_nTick;
		std::string m_Kind;
		std::string m_Name;
		// The network class of an entity message's entity.
		std::string m_Class;
		std::vector<int> m_Recipients;
		std::vector<uint8_t> m_Data;
		int m_nBits;
		std::string m_Text;
	};
	void Push(Entry_t entry);

	std::deque<Entry_t> m_Entries;
	std::function<std::string(int)> m_UserMessageNamer;
};

// The fields of a user message body by its layout ("HudMsg", "Fade", "Shake",
// "CloseCaption", "HudText"); empty when the name has no known layout or the
// body does not fit it.
std::string DecodeUserMessageFields(const std::string &name, const std::vector<uint8_t> &data, int nBits);
// The fields of an entity message body by its entity's network class
// ("CTesla"); empty as above.
std::string DecodeEntityMessageFields(const std::string &className, const std::vector<uint8_t> &data, int nBits);
