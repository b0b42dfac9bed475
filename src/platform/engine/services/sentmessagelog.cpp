/*
 * Keeps a bounded record of sent messages and commands and turns it into text on demand. The two
 * Record methods copy the raw data into entries through Push, which drops the oldest when full;
 * decoding waits until Lines, which picks a layout by kind and name and lets DecodeFields read the
 * fields in order. User message names are looked up while recording, so the namer must be set
 * before that for their layouts to be found.
 */
#include "engine/services/sentmessagelog.h"

#include "engine/services/servermessages.h"
#include "interfaces/serverclass.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/vector.h"
#include "ostrum1/network/bitbuf.h"

#include <cstdio>
#include <map>

namespace
{
// The field kinds of a message layout: b byte, s short, w unsigned 16-bit
// word, l long, f float, c colour (four bytes), v coordinate vector, z text.
using MessageLayouts_t = std::map<std::string, std::vector<std::pair<const char *, char>>>;

const MessageLayouts_t &UserMessageLayouts()
{
	// Built once, at the first call. A body carries no field names or kinds, so the order here
	// decides how it is read: one wrong kind shifts the fields after it.
	static const MessageLayouts_t s_Layouts = {
		{"HudMsg",
		 {{"channel", 'b'}, {"x", 'f'}, {"y", 'f'}, {"color1", 'c'}, {"color2", 'c'}, {"effect", 'b'},
		  {"fadein", 'f'}, {"fadeout", 'f'}, {"hold", 'f'}, {"fxtime", 'f'}, {"text", 'z'}}},
		{"Fade",
		 {{"duration", 'w'}, {"hold", 'w'}, {"flags", 'w'}, {"r", 'b'}, {"g", 'b'}, {"b", 'b'}, {"a", 'b'}}},
		{"Shake", {{"command", 'b'}, {"amplitude", 'f'}, {"frequency", 'f'}, {"duration", 'f'}}},
		{"CloseCaption", {{"hash", 'l'}, {"duration", 'b'}, {"flags", 'b'}}},
		{"HudText", {{"text", 'z'}}},
	};
	return s_Layouts;
}

// Entity messages by the network class of their entity.
const MessageLayouts_t &EntityMessageLayouts()
{
	static const MessageLayouts_t s_Layouts = {
		{"CTesla",
		 {{"origin", 'v'}, {"source", 's'}, {"radius", 'f'}, {"color", 'c'}, {"beams", 'b'}, {"thickness", 'f'},
		  {"lifetime", 'f'}}},
	};
	return s_Layouts;
}

std::string ReadField(CBitReader &reader, char kind)
{
	char text[256];
	switch (kind)
	{
	case 'b':
		std::snprintf(text, sizeof(text), "%u", reader.ReadUInt8());
		break;
	case 's':
		std::snprintf(text, sizeof(text), "%d", reader.ReadShort());
		break;
	case 'w':
		std::snprintf(text, sizeof(text), "%u", reader.ReadUInt16());
		break;
	case 'l':
		std::snprintf(text, sizeof(text), "%u", reader.ReadUInt32());
		break;
	case 'f':
		std::snprintf(text, sizeof(text), "%g", reader.ReadFloat());
		break;
	case 'v':
	{
		Vector vec;
		reader.ReadVectorCoord(vec);
		std::snprintf(text, sizeof(text), "(%g %g %g)", vec.x, vec.y, vec.z);
		break;
	}
	case 'c':
	{
		// Separate declarators are evaluated from left to right, which keeps the bytes in order;
		// as arguments of one call the reads could happen in any order.
		const unsigned r = reader.ReadUInt8(), g = reader.ReadUInt8(), b = reader.ReadUInt8(), a = reader.ReadUInt8();
		std::snprintf(text, sizeof(text), "%u %u %u %u", r, g, b, a);
		break;
	}
	default:
	{
		char body[256];
		if (!reader.ReadString(body, sizeof(body)))
			body[0] = '\0';
		std::string quoted = "\"";
		quoted += body;
		quoted += '"';
		return quoted;
	}
	}
	return text;
}

std::string Hex(const std::vector<uint8_t> &data)
{
	std::string hex;
	char pair[4];
	for (uint8_t byte : data)
	{
		std::snprintf(pair, sizeof(pair), "%02x", byte);
		hex += pair;
	}
	return hex.empty() ? "(empty)" : hex;
}

std::string RecipientText(const std::vector<int> &recipients)
{
	if (recipients.empty())
		return "all";
	std::string text;
	for (int client : recipients)
	{
		if (!text.empty())
			text += ',';
		text += std::to_string(client);
	}
	return text;
}

std::string DecodeFields(const MessageLayouts_t &layouts, const std::string &name, const std::vector<uint8_t> &data,
						 int nBits)
{
	const auto layout = layouts.find(name);
	if (layout == layouts.end())
		return {};
	// The size in bits bounds the reader, so padding in the last byte does not count as left over.
	CBitReader reader(data.data(), static_cast<int>(data.size()), nBits);
	std::string fields;
	for (const auto &[pszField, kind] : layout->second)
		fields += (fields.empty() ? "" : " ") + std::string(pszField) + "=" + ReadField(reader, kind);
	// The body must fit exactly. "Fade" takes 3 * 16 + 4 * 8 = 80 bits: a body of 72 overflows the
	// reader and one of 88 leaves 8, and both give empty text.
	if (reader.IsOverflowed() || reader.GetNumBitsLeft() != 0)
		return {};
	return fields;
}
} // namespace

std::string DecodeUserMessageFields(const std::string &name, const std::vector<uint8_t> &data, int nBits)
{
	return DecodeFields(UserMessageLayouts(), name, data, nBits);
}

std::string DecodeEntityMessageFields(const std::string &className, const std::vector<uint8_t> &data, int nBits)
{
	return DecodeFields(EntityMessageLayouts(), className, data, nBits);
}

void CSentMessageLog::Push(Entry_t entry)
{
	if (m_Entries.size() >= MAX_ENTRIES)
		m_Entries.pop_front();
	m_Entries.push_back(std::move(entry));
}

void CSentMessageLog::RecordMessage(int tick, const ServerMessage_t &message)
{
	// The values are matched by position, so they must follow the order of the fields in Entry_t.
	Entry_t entry{tick, "", "", "", message.m_Recipients, message.m_Data, message.m_nBits, ""};
	if (message.m_bEntityMessage)
	{
		entry.m_Kind = "entity";
		// The class name also selects the layout later; "?" has none, so such a message prints as
		// hex.
		entry.m_Class = message.m_pServerClass ? message.m_pServerClass->m_pNetworkName : "?";
		entry.m_Name = entry.m_Class + " #" + std::to_string(message.m_nTarget);
	}
	else
	{
		entry.m_Kind = "user";
		// Calling an empty std::function would throw, so it is tested first. Without a name,
		// message 5 becomes "#5", which has no layout and prints as hex.
		entry.m_Name = m_UserMessageNamer ? m_UserMessageNamer(message.m_nTarget) : std::string();
		if (entry.m_Name.empty())
			entry.m_Name = "#" + std::to_string(message.m_nTarget);
	}
	Push(std::move(entry));
}

void CSentMessageLog::RecordCommand(int tick, int client, const char *pszText)
{
	std::string text = pszText ? pszText : "";
	// A loop, so that both characters of a "\r\n" ending go and the record stays on one line.
	while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
		text.pop_back();
	Push(Entry_t{tick, "command", "", "", {client}, {}, 0, text});
}

std::vector<std::string> CSentMessageLog::Lines() const
{
	std::vector<std::string> lines;
	for (const Entry_t &entry : m_Entries)
	{
		// A command reads, for example: tick 120 command to 3: "say hi".
		std::string line = "tick " + std::to_string(entry.m_nTick) + " " + entry.m_Kind;
		if (!entry.m_Name.empty())
			line += " " + entry.m_Name;
		line += " to " + RecipientText(entry.m_Recipients) + ": ";
		if (entry.m_Kind == "command")
			line += "\"" + entry.m_Text + "\"";
		else
		{
			// Entity messages are looked up by class, because their name also holds the entity
			// number, as in "CTesla #7".
			const std::string fields = entry.m_Kind == "entity"
										   ? DecodeEntityMessageFields(entry.m_Class, entry.m_Data, entry.m_nBits)
										   : DecodeUserMessageFields(entry.m_Name, entry.m_Data, entry.m_nBits);
			line += fields.empty() ? Hex(entry.m_Data) : fields;
		}
		lines.push_back(std::move(line));
	}
	return lines;
}

void CSentMessageLog::Print() const
{
	const std::vector<std::string> lines = Lines();
	Msg("%zu messages and commands sent\n", lines.size());
	for (const std::string &line : lines)
		Msg("%s\n", line.c_str());
}
