// CTextMessageTable: the engine's text-message table, the named records of
// "scripts/text_messages.txt" (a key-value text, described in docs/host.md)
// with the texts the HUD shows and how it shows them, and the six records
// "__NETMESSAGE__1".."6" whose 512-byte text buffers the client fills from
// the server's messages. Records stay where they are for the whole run: a
// reload updates a record of the same name in place, and one the new file no
// longer names is only left out of the lookups, so a record the client still
// holds never goes away under it.
#pragma once

#include "interfaces/enginetextmessage.h"
#include "ostrum1/keyvalues/keyvaluestokensize.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class IQFileSystem;

constexpr const char *TEXT_MESSAGES_FILE = "scripts/text_messages.txt";

class CTextMessageTable
{
public:
	static constexpr int NETWORK_RECORD_COUNT = ENGINE_NETWORK_TEXT_MESSAGE_COUNT;
	// The text buffer of each network record, terminator included.
	static constexpr size_t NETWORK_TEXT_SIZE = ENGINE_NETWORK_TEXT_MESSAGE_BYTES;
	static constexpr size_t MAX_NAME_LENGTH = 127;
	static constexpr size_t MAX_FONT_NAME_LENGTH = 127;
	// The key-value reader keeps this much of a text (the rest is cut, with its report).
	static constexpr size_t MAX_TEXT_LENGTH = KEYVALUES_TOKEN_SIZE - 1;
	// Records of one file past this count are reported and skipped.
	static constexpr int MAX_FILE_RECORDS = 1024;

	CTextMessageTable();
	CTextMessageTable(const CTextMessageTable &) = delete;
	CTextMessageTable &operator=(const CTextMessageTable &) = delete;

	// Reads TEXT_MESSAGES_FILE again in place of the records read before; a
	// missing file leaves only the network records. False when it could not be read.
	bool Load(IQFileSystem *pFileSystem);
	// The records of the text in place of those read before; each malformed
	// record is reported on the console (with the source's name) and skipped.
	// The number of records taken.
	int Parse(const std::string &text, const char *pszSource);

	// The record of that name (letter case ignored): a file's record or a
	// network record; null for any other name.
	const EngineTextMessage_t *Find(const char *pszName) const;
	// The records of the last file read.
	int FileRecordCount() const { return m_nListed; }
	// The network record 1..NETWORK_RECORD_COUNT; null outside.
	const EngineTextMessage_t *NetworkRecord(int nNumber) const;

private:
	struct FileRecord_t
	{
		EngineTextMessage_t m_Message;
		std::string m_Name;
		std::string m_FontName;
		std::string m_Text;
		// Named by the last file read.
		bool m_bListed = false;
	};
	struct NetworkRecord_t
	{
		EngineTextMessage_t m_Message;
		std::string m_Name;
		char m_szText[NETWORK_TEXT_SIZE] = {};
	};

	// The record of that lower-cased name, made when new.
	FileRecord_t &RecordNamed(const std::string &key, const char *pszName);
	// Puts each network record's name and buffer back in its text pointers.
	void RestoreNetworkRecords();
	// The network record of that name, letter case ignored; null for none.
	const NetworkRecord_t *FindNetworkRecord(const char *pszName) const;

	std::vector<std::unique_ptr<FileRecord_t>> m_FileRecords;
	// Every file record ever made, by lower-cased name.
	std::unordered_map<std::string, FileRecord_t *> m_FileIndex;
	std::array<NetworkRecord_t, NETWORK_RECORD_COUNT> m_NetworkRecords;
	int m_nListed = 0;
};
