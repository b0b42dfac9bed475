#include "engine/host/saveentitytable.h"

#include "engine/host/bytereader.h"

#include "qstdlib/strtools.h"

#include <cstring>

namespace
{
// Row flag of the server's entity table: the row's entity already came across
// a level change and is not restored.
constexpr uint32_t ROW_REMOVED = 0x40000000;
// Bounds no save of the server comes near; past them the table is refused.
constexpr int32_t MOST_BLOCKS = 64;
constexpr int32_t MOST_RECORDS_PER_MAP = 256;
constexpr size_t RECORD_HEADER_BYTES = 4;

// Reads the records of the data: a 16-bit size and a 16-bit name token, then
// the size's bytes. Every read checks what is left.
class CRecordReader
{
public:
	explicit CRecordReader(const CSaveGameFile &file)
		: m_Reader(file.m_Data.data(), file.m_Data.size()), m_Names(SAVEFILE_MAX_TOKENS)
	{
		for (const SaveFileToken_t &token : file.m_Tokens)
			m_Names[token.m_nSlot] = token.m_Name;
	}

	bool Seek(int64_t pos) { return pos >= 0 && m_Reader.Seek(static_cast<size_t>(pos)); }
	size_t Pos() const { return m_Reader.Pos(); }

	bool Int(int32_t &value) { return m_Reader.Get(value); }
	// A record's header; its name is "" for a token the file does not name.
	bool Header(uint16_t &size, std::string &name)
	{
		uint16_t token = 0;
		if (m_Reader.Left() < RECORD_HEADER_BYTES || !m_Reader.Get(size) || !m_Reader.Get(token))
			return false;
		name = token < m_Names.size() ? m_Names[token] : std::string();
		return m_Reader.Left() >= size;
	}
	// A record of the name holding one 32-bit count, as a data map's first record is.
	bool MapRecord(const char *pszName, int32_t &count)
	{
		uint16_t size = 0;
		std::string name;
		return Header(size, name) && name == pszName && size == sizeof(count) && Int(count) && count >= 0 &&
			   count <= MOST_RECORDS_PER_MAP;
	}
	// The text at the position, cut at its terminator or at the size.
	std::string Text(uint16_t size) const
	{
		const char *p = reinterpret_cast<const char *>(m_Reader.Here());
		return std::string(p, strnlen(p, size));
	}
	bool Skip(uint16_t size) { return Seek(static_cast<int64_t>(Pos()) + size); }

private:
	CByteReader m_Reader;
	std::vector<std::string> m_Names;
};

bool RefuseTable(std::string &reason, const char *pszWhy)
{
	reason = pszWhy;
	return false;
}

// One entry of the block set's header table: "uv" with its field count, then
// the "elems" block holding the "SaveRestoreBlockHeader_t" fields.
bool ReadBlockEntry(CRecordReader &reader, std::string &blockName, int32_t &locHeader)
{
	int32_t fields = 0;
	if (!reader.MapRecord("uv", fields))
		return false;
	blockName.clear();
	locHeader = 0;
	if (fields == 0)
		return true;
	uint16_t blockSize = 0;
	std::string name;
	if (!reader.Header(blockSize, name) || name != "elems")
		return false;
	const size_t end = reader.Pos() + blockSize;
	int32_t count = 0;
	if (!reader.MapRecord("SaveRestoreBlockHeader_t", count))
		return false;
	for (int32_t i = 0; i < count; ++i)
	{
		uint16_t size = 0;
		if (!reader.Header(size, name))
			return false;
		if (Q_stricmp(name.c_str(), "szName") == 0)
			blockName = reader.Text(size);
		else if (Q_stricmp(name.c_str(), "locHeader") == 0 && size == sizeof(locHeader))
		{
			if (!reader.Int(locHeader))
				return false;
			continue;
		}
		if (!reader.Skip(size))
			return false;
	}
	return reader.Seek(static_cast<int64_t>(end));
}

// Where the "Entities" block's header data begins in the file's data; -1 when
// the header table does not name it.
int64_t FindEntitiesHeader(CRecordReader &reader, const CSaveGameFile &file)
{
	int32_t headerSize = 0, bodySize = 0, entries = 0;
	if (!reader.Seek(file.m_nHeaderStart) || !reader.Int(headerSize) || !reader.Int(bodySize) ||
		!reader.Int(entries) || entries < 0 || entries > MOST_BLOCKS)
		return -1;
	for (int32_t i = 0; i < entries; ++i)
	{
		std::string blockName;
		int32_t locHeader = 0;
		if (!ReadBlockEntry(reader, blockName, locHeader))
			return -1;
		if (blockName == "Entities")
			return static_cast<int64_t>(file.m_nHeaderStart) + locHeader;
	}
	return -1;
}

bool ReadRow(CRecordReader &reader, SaveEntityRow_t &row)
{
	int32_t count = 0;
	if (!reader.MapRecord("ETABLE", count))
		return false;
	for (int32_t i = 0; i < count; ++i)
	{
		uint16_t size = 0;
		std::string name;
		if (!reader.Header(size, name))
			return false;
		const char *pszName = name.c_str();
		int32_t *pValue = nullptr;
		if (Q_stricmp(pszName, "edictindex") == 0)
			pValue = &row.m_nEdictIndex;
		else if (Q_stricmp(pszName, "location") == 0)
			pValue = &row.m_nLocation;
		else if (Q_stricmp(pszName, "size") == 0)
			pValue = &row.m_nSize;
		else if (Q_stricmp(pszName, "flags") == 0)
			pValue = reinterpret_cast<int32_t *>(&row.m_nFlags);
		if (pValue && size == sizeof(int32_t))
		{
			if (!reader.Int(*pValue))
				return false;
			continue;
		}
		if (Q_stricmp(pszName, "classname") == 0)
		{
			row.m_ClassName = reader.Text(size);
			row.m_nClassNameAt = reader.Pos();
			row.m_nClassNameBytes = size;
		}
		if (!reader.Skip(size))
			return false;
	}
	return true;
}
} // namespace

bool ReadSaveEntityTable(const CSaveGameFile &file, std::vector<SaveEntityRow_t> &rows, std::string &reason)
{
	rows.clear();
	CRecordReader reader(file);
	const int64_t entities = FindEntitiesHeader(reader, file);
	if (entities < 0 || !reader.Seek(entities))
		return RefuseTable(reason, "its block table names no entity block");
	int32_t count = 0;
	// A row takes at least its "ETABLE" record.
	if (!reader.Int(count) || count < 0 || static_cast<size_t>(count) > file.m_Data.size() / 8)
		return RefuseTable(reason, "its entity table is cut short");
	rows.resize(static_cast<size_t>(count));
	for (SaveEntityRow_t &row : rows)
	{
		if (!ReadRow(reader, row))
		{
			rows.clear();
			return RefuseTable(reason, "its entity table is cut short or its names are missing");
		}
	}
	return true;
}

bool SaveRestoresWorld(const CSaveGameFile &file, std::string &reason)
{
	std::vector<SaveEntityRow_t> rows;
	if (!ReadSaveEntityTable(file, rows, reason))
		return false;
	for (const SaveEntityRow_t &row : rows)
	{
		const bool bInBody = row.m_nLocation >= 0 && row.m_nSize > 0 && row.m_nLocation <= file.m_nHeaderStart &&
							 row.m_nSize <= file.m_nHeaderStart - row.m_nLocation;
		if (row.m_nEdictIndex == 0 && Q_stricmp(row.m_ClassName.c_str(), "worldspawn") == 0 && bInBody &&
			!(row.m_nFlags & ROW_REMOVED))
			return true;
	}
	return RefuseTable(reason, "it holds no world to restore");
}
