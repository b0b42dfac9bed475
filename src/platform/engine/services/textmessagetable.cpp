/*
 * Turns key-value text into named message records and looks them up by name, together with a fixed
 * set of network records. Load hands the file's text to Parse, which first unlists the earlier
 * file records, then gathers each entry's fields in a RecordFields_t and copies them to a lasting
 * record only when the whole entry is good. File records are allocated singly and kept as long as
 * the table, so a pointer from Find outlives a reload, while its contents may change with one.
 * Lookups pass over records the last Parse did not list.
 */
#include "engine/services/textmessagetable.h"

#include "engine/host/gamefiles.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace textmessagefile
{
constexpr const char *ROOT_BLOCK = "TextMessages";
// The most of a name a console line repeats.
constexpr int SHOWN_NAME_LENGTH = 64;

// What a record of the file gives, before it is taken; the defaults of the fields left out.
struct RecordFields_t
{
	int m_nEffect = 0;
	unsigned char m_Color1[4] = {255, 255, 255, 255};
	unsigned char m_Color2[4] = {255, 255, 255, 255};
	float m_flX = -1.0f;
	float m_flY = -1.0f;
	float m_flFadeIn = 0.5f;
	float m_flFadeOut = 0.5f;
	float m_flHoldTime = 2.0f;
	float m_flEffectTime = 0.25f;
	std::string m_FontName;
	std::string m_Text;
	bool m_bHasText = false;
};

std::string LowerName(const char *pszName)
{
	std::string name(pszName ? pszName : "");
	// The unsigned char parameter matters: tolower is undefined for the negative values a plain
	// char can hold.
	std::transform(name.begin(), name.end(), name.begin(),
				   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return name;
}

// A whole decimal number of 32 bits.
bool ParseEffect(const char *pszText, int &nEffect)
{
	// strtoll sets errno only on failure, so an ERANGE left by an earlier call would otherwise
	// refuse a good number.
	errno = 0;
	char *pszEnd = nullptr;
	const long long value = std::strtoll(pszText, &pszEnd, 10);
	// Refuses text without digits, anything after the number ("12x"), and values that fit long
	// long but not int, such as 2147483648.
	if (pszEnd == pszText || *pszEnd || errno == ERANGE || value < INT_MIN || value > INT_MAX)
		return false;
	nEffect = static_cast<int>(value);
	return true;
}

// A finite number, at least flLeast.
bool ParseSeconds(const char *pszText, float flLeast, float &flValue)
{
	char *pszEnd = nullptr;
	const float value = std::strtof(pszText, &pszEnd);
	// strtof accepts "inf" and "nan" and turns "1e99" into infinity; the finite test refuses all
	// three.
	if (pszEnd == pszText || *pszEnd || !std::isfinite(value) || value < flLeast)
		return false;
	flValue = value;
	return true;
}

// Three or four whole numbers 0..255 apart by blanks; alpha 255 when left out.
bool ParseColour(const char *pszText, unsigned char colour[4])
{
	// Filled locally so that a malformed text leaves the caller's colour as it was. "255 128 0"
	// gives 255, 128, 0 and the preset alpha 255.
	unsigned char parsed[4] = {0, 0, 0, 255};
	const char *p = pszText;
	int nCount = 0;
	while (true)
	{
		while (*p == ' ' || *p == '\t')
			++p;
		if (!*p)
			break;
		// A fifth number ends here, as does a sign or any other character that is no digit.
		if (nCount == 4 || !std::isdigit(static_cast<unsigned char>(*p)))
			return false;
		int value = 0;
		while (std::isdigit(static_cast<unsigned char>(*p)))
		{
			value = value * 10 + (*p++ - '0');
			// Tested after each digit, so value never passes 2559 and a long run of digits cannot
			// overflow it.
			if (value > 255)
				return false;
		}
		// A number must end at a blank or at the end of the text, so "12,34" is refused.
		if (*p && *p != ' ' && *p != '\t')
			return false;
		parsed[nCount++] = static_cast<unsigned char>(value);
	}
	if (nCount < 3)
		return false;
	std::memcpy(colour, parsed, sizeof(parsed));
	return true;
}

// One field into the record's fields; false with the reason when it is malformed.
bool ReadField(KeyValues *pField, RecordFields_t &fields, const char *&pszReason)
{
	const char *pszKey = pField->GetName();
	if (pField->GetFirstSubKey() || pField->GetValueType() == KeyValues::TYPE_NONE)
	{
		pszReason = "a field is a block";
		return false;
	}
	const char *pszValue = pField->GetString();
	if (Q_stricmp(pszKey, "effect") == 0)
	{
		// Here and below the reason is set before the value is parsed; the caller reads it only
		// when the result is false.
		pszReason = "\"effect\" is no whole number";
		return ParseEffect(pszValue, fields.m_nEffect);
	}
	if (Q_stricmp(pszKey, "color1") == 0 || Q_stricmp(pszKey, "color2") == 0)
	{
		pszReason = "a colour is not three or four numbers 0..255";
		return ParseColour(pszValue, Q_stricmp(pszKey, "color1") == 0 ? fields.m_Color1 : fields.m_Color2);
	}
	struct NamedNumber_t
	{
		const char *m_pszName;
		float RecordFields_t::*m_pField;
		float m_flLeast;
	};
	// A least value of minus infinity lets any finite number pass. Its sign also chooses between
	// the position and the time message below, so a new field with a negative limit would be
	// reported as a position.
	static const NamedNumber_t s_Numbers[] = {
		{"x", &RecordFields_t::m_flX, -HUGE_VALF},
		{"y", &RecordFields_t::m_flY, -HUGE_VALF},
		{"fadein", &RecordFields_t::m_flFadeIn, 0.0f},
		{"fadeout", &RecordFields_t::m_flFadeOut, 0.0f},
		{"holdtime", &RecordFields_t::m_flHoldTime, 0.0f},
		{"fxtime", &RecordFields_t::m_flEffectTime, 0.0f},
	};
	for (const NamedNumber_t &number : s_Numbers)
	{
		if (Q_stricmp(pszKey, number.m_pszName) == 0)
		{
			pszReason = number.m_flLeast < 0.0f ? "a position is no finite number" : "a time is no finite number >= 0";
			return ParseSeconds(pszValue, number.m_flLeast, fields.*number.m_pField);
		}
	}
	if (Q_stricmp(pszKey, "font") == 0)
	{
		pszReason = "the font name is too long";
		fields.m_FontName = pszValue;
		// The name is already stored when it proves too long, which does no harm because Parse
		// drops the fields of a refused record.
		return fields.m_FontName.size() <= CTextMessageTable::MAX_FONT_NAME_LENGTH;
	}
	if (Q_stricmp(pszKey, "text") == 0)
	{
		fields.m_Text = pszValue;
		fields.m_bHasText = true;
		return true;
	}
	pszReason = "it has an unknown field";
	return false;
}

void ReportSkipped(const char *pszSource, const char *pszName, const char *pszReason)
{
	Warning("Text messages: %s: record \"%.*s\" skipped: %s\n", pszSource, SHOWN_NAME_LENGTH, pszName, pszReason);
}
} // namespace textmessagefile

CTextMessageTable::CTextMessageTable()
{
	// The names must be in place before RestoreNetworkRecords, which takes pointers into them.
	for (int i = 0; i < NETWORK_RECORD_COUNT; ++i)
		m_NetworkRecords[i].m_Name = ENGINE_NETWORK_TEXT_MESSAGE_NAMES[i];
	RestoreNetworkRecords();
}

void CTextMessageTable::RestoreNetworkRecords()
{
	for (NetworkRecord_t &record : m_NetworkRecords)
	{
		record.m_Message.m_pszName = record.m_Name.c_str();
		record.m_Message.m_pszMessage = record.m_szText;
		// Only the last byte is written: the text in the buffer survives a reload, and it ends
		// within the buffer even when it was filled to the brim.
		record.m_szText[NETWORK_TEXT_SIZE - 1] = '\0';
	}
}

bool CTextMessageTable::Load(IQFileSystem *pFileSystem)
{
	std::string text;
	std::string reason;
	if (!pFileSystem || !ReadGameFile(pFileSystem, TEXT_MESSAGES_FILE, text, reason))
	{
		// Parsing an empty text unlists the earlier file records and restores the network ones, so
		// a failed read never leaves old records to be found.
		Parse("", TEXT_MESSAGES_FILE);
		DevMsg("Text messages: cannot read %s: %s\n", TEXT_MESSAGES_FILE,
			   pFileSystem ? reason.c_str() : "no file system");
		return false;
	}
	Parse(text, TEXT_MESSAGES_FILE);
	return true;
}

CTextMessageTable::FileRecord_t &CTextMessageTable::RecordNamed(const std::string &key, const char *pszName)
{
	auto found = m_FileIndex.find(key);
	if (found != m_FileIndex.end())
	{
		// The key ignores letter case, so the new spelling may differ. Assigning it can move the
		// characters, and Parse therefore sets m_pszName again afterwards.
		found->second->m_Name = pszName;
		return *found->second;
	}
	// Allocated singly because m_FileIndex and the callers of Find hold plain pointers, which must
	// survive the growth of the vector.
	m_FileRecords.push_back(std::make_unique<FileRecord_t>());
	FileRecord_t &record = *m_FileRecords.back();
	record.m_Name = pszName;
	m_FileIndex.emplace(key, &record);
	return record;
}

int CTextMessageTable::Parse(const std::string &text, const char *pszSource)
{
	using namespace textmessagefile;
	const char *pszFrom = pszSource ? pszSource : TEXT_MESSAGES_FILE;
	// Done before the text is looked at, so an empty or unreadable text also leaves no file record
	// listed.
	for (const std::unique_ptr<FileRecord_t> &pRecord : m_FileRecords)
		pRecord->m_bListed = false;
	m_nListed = 0;
	RestoreNetworkRecords();
	if (text.empty())
		return 0;

	KeyValues *pRoot = new KeyValues(ROOT_BLOCK);
	// "\n" in a text is a line feed.
	pRoot->SetEscapesEnabled(true);
	if (!pRoot->LoadFromBuffer(pszFrom, text.c_str()))
	{
		Warning("Text messages: %s could not be read as key-value text: no records\n", pszFrom);
		pRoot->Destroy();
		return 0;
	}
	// The text may hold several top-level blocks of the expected name; their records share one
	// count and one set of names.
	for (KeyValues *pBlock = pRoot; pBlock; pBlock = pBlock->GetNextKey())
	{
		if (Q_stricmp(pBlock->GetName(), ROOT_BLOCK) != 0 || pBlock->GetValueType() != KeyValues::TYPE_NONE)
		{
			Warning("Text messages: %s: \"%.*s\" is not a \"%s\" block: skipped\n", pszFrom, SHOWN_NAME_LENGTH,
					pBlock->GetName(), ROOT_BLOCK);
			continue;
		}
		for (KeyValues *pEntry = pBlock->GetFirstSubKey(); pEntry; pEntry = pEntry->GetNextKey())
		{
			const char *pszName = pEntry->GetName();
			const std::string key = LowerName(pszName);
			// Only records taken are counted, so skipped ones do not use up the limit.
			if (m_nListed >= MAX_FILE_RECORDS)
			{
				ReportSkipped(pszFrom, pszName, "too many records");
				continue;
			}
			if (key.empty() || key.size() > MAX_NAME_LENGTH)
			{
				ReportSkipped(pszFrom, pszName, "its name is empty or too long");
				continue;
			}
			// Find asks the network records first, so a file record of such a name could never be
			// reached.
			if (FindNetworkRecord(pszName))
			{
				ReportSkipped(pszFrom, pszName, "the name is one of the engine's network records");
				continue;
			}
			const auto known = m_FileIndex.find(key);
			// The index also knows records of earlier files, so only a listed one is a duplicate.
			// A malformed record is not listed, and a later good one of the same name is still
			// taken.
			if (known != m_FileIndex.end() && known->second->m_bListed)
			{
				ReportSkipped(pszFrom, pszName, "a record of that name came before");
				continue;
			}
			if (pEntry->GetValueType() != KeyValues::TYPE_NONE)
			{
				ReportSkipped(pszFrom, pszName, "it is a value, not a block");
				continue;
			}
			RecordFields_t fields;
			const char *pszReason = nullptr;
			bool bGood = true;
			std::vector<std::string> seen;
			for (KeyValues *pField = pEntry->GetFirstSubKey(); pField && bGood; pField = pField->GetNextKey())
			{
				const std::string field = LowerName(pField->GetName());
				// Compared in lower case, as ReadField ignores case too: "X" after "x" counts as
				// given twice.
				if (std::find(seen.begin(), seen.end(), field) != seen.end())
				{
					pszReason = "a field is given twice";
					bGood = false;
					continue;
				}
				seen.push_back(field);
				bGood = ReadField(pField, fields, pszReason);
			}
			if (bGood && !fields.m_bHasText)
			{
				pszReason = "it has no \"text\"";
				bGood = false;
			}
			if (!bGood)
			{
				ReportSkipped(pszFrom, pszName, pszReason);
				continue;
			}
			// Nothing lasting was changed up to here; a refused entry leaves an older record of
			// that name unlisted, with its old values.
			FileRecord_t &record = RecordNamed(key, pszName);
			record.m_FontName = fields.m_FontName;
			record.m_Text = fields.m_Text;
			record.m_bListed = true;
			EngineTextMessage_t &message = record.m_Message;
			message.m_nEffect = fields.m_nEffect;
			std::memcpy(message.m_Color1, fields.m_Color1, sizeof(message.m_Color1));
			std::memcpy(message.m_Color2, fields.m_Color2, sizeof(message.m_Color2));
			message.m_flX = fields.m_flX;
			message.m_flY = fields.m_flY;
			message.m_flFadeIn = fields.m_flFadeIn;
			message.m_flFadeOut = fields.m_flFadeOut;
			message.m_flHoldTime = fields.m_flHoldTime;
			message.m_flEffectTime = fields.m_flEffectTime;
			// The pointers are taken after the strings were assigned, since assignment may
			// reallocate them. A missing or empty font becomes null, not "".
			message.m_pszFontName = record.m_FontName.empty() ? nullptr : record.m_FontName.c_str();
			message.m_pszName = record.m_Name.c_str();
			message.m_pszMessage = record.m_Text.c_str();
			++m_nListed;
		}
	}
	pRoot->Destroy();
	return m_nListed;
}

const EngineTextMessage_t *CTextMessageTable::Find(const char *pszName) const
{
	if (!pszName)
		return nullptr;
	if (const NetworkRecord_t *pRecord = FindNetworkRecord(pszName))
		return &pRecord->m_Message;
	const auto found = m_FileIndex.find(textmessagefile::LowerName(pszName));
	return found != m_FileIndex.end() && found->second->m_bListed ? &found->second->m_Message : nullptr;
}

const CTextMessageTable::NetworkRecord_t *CTextMessageTable::FindNetworkRecord(const char *pszName) const
{
	for (const NetworkRecord_t &record : m_NetworkRecords)
	{
		if (Q_stricmp(record.m_Name.c_str(), pszName) == 0)
			return &record;
	}
	return nullptr;
}

const EngineTextMessage_t *CTextMessageTable::NetworkRecord(int nNumber) const
{
	if (nNumber < 1 || nNumber > NETWORK_RECORD_COUNT)
		return nullptr;
	return &m_NetworkRecords[nNumber - 1].m_Message;
}
