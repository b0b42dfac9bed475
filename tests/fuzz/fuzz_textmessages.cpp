// The text-message file over any text, read twice as at a level change: the
// table ends, the six network records are always found with their buffers,
// every record found keeps its fields within their limits, and a record
// found after the first read is still readable after the second.
#include "engine/services/textmessagetable.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzztextmessages
{
void CheckRecord(const EngineTextMessage_t *pRecord)
{
	if (!pRecord || !pRecord->m_pszName || !pRecord->m_pszMessage)
		std::abort();
	if (std::strlen(pRecord->m_pszMessage) > CTextMessageTable::MAX_TEXT_LENGTH)
		std::abort();
	if (!std::isfinite(pRecord->m_flX) || !std::isfinite(pRecord->m_flY) || !(pRecord->m_flFadeIn >= 0.0f) ||
		!(pRecord->m_flFadeOut >= 0.0f) || !(pRecord->m_flHoldTime >= 0.0f) || !(pRecord->m_flEffectTime >= 0.0f))
		std::abort();
	if (pRecord->m_pszFontName && std::strlen(pRecord->m_pszFontName) > CTextMessageTable::MAX_FONT_NAME_LENGTH)
		std::abort();
}

// The records the table finds under the names the text puts in quotes.
std::vector<const EngineTextMessage_t *> FoundRecords(const CTextMessageTable &table, const std::string &text)
{
	std::vector<const EngineTextMessage_t *> found;
	size_t start = text.find('"');
	while (start != std::string::npos)
	{
		const size_t end = text.find('"', start + 1);
		if (end == std::string::npos)
			break;
		const std::string name = text.substr(start + 1, end - start - 1);
		if (const EngineTextMessage_t *pRecord = table.Find(name.c_str()))
		{
			CheckRecord(pRecord);
			found.push_back(pRecord);
		}
		start = text.find('"', end + 1);
	}
	return found;
}
} // namespace fuzztextmessages

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	const std::string text(reinterpret_cast<const char *>(pData), size);
	CTextMessageTable table;
	if (table.Parse(text, "fuzz") > CTextMessageTable::MAX_FILE_RECORDS)
		std::abort();
	const std::vector<const EngineTextMessage_t *> first = fuzztextmessages::FoundRecords(table, text);
	// The second read takes the second half as the new file.
	table.Parse(text.substr(size / 2), "fuzz");
	for (const EngineTextMessage_t *pRecord : first)
		fuzztextmessages::CheckRecord(pRecord);
	fuzztextmessages::FoundRecords(table, text);
	for (int n = 1; n <= CTextMessageTable::NETWORK_RECORD_COUNT; ++n)
	{
		const EngineTextMessage_t *pRecord = table.NetworkRecord(n);
		const std::string name = "__NETMESSAGE__" + std::to_string(n);
		if (!pRecord || table.Find(name.c_str()) != pRecord || !pRecord->m_pszMessage)
			std::abort();
		std::memset(const_cast<char *>(pRecord->m_pszMessage), 'x', CTextMessageTable::NETWORK_TEXT_SIZE - 1);
	}
	if (table.FileRecordCount() > CTextMessageTable::MAX_FILE_RECORDS)
		std::abort();
	return 0;
}
