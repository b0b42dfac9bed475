/*
 * Stores the text of captured entities and gives each copy names of its own. Registering or
 * restoring appends a record, whose index stays good until the registry is cleared, as records are
 * never removed singly. TemplateRegistry_PrepareGroupFixup then writes a marker behind each name
 * by which members of a group refer to one another. For a copy, TemplateRegistry_NextInstance must
 * run first; TemplateRegistry_GetFixedText then puts the current number over the marker's digits.
 */
#include "dlls/world/templates/templateregistry.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/util/asciicase.h"
#include "dlls/world/templates/templateinstancecounter.h"
#include "game_shared/gamesystem.h"
#include "game_shared/mapdata/entitymapdata.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

ConVar template_debug("template_debug", "0");

// The template's name and raw text are not described here; TemplateRegistry_AddRestored takes them
// beside these fields.
DATADESC_BEGIN_ROOT(TemplateEntityData_t)
	DATADESC_MEMBER(iszMapData, FIELD_STRING),
	DATADESC_MEMBER(iMapDataLength, FIELD_INTEGER),
	DATADESC_MEMBER(bNeedsEntityIOFixup, FIELD_BOOLEAN),
DATADESC_END(TemplateEntityData_t)

TemplateEntityData_t::~TemplateEntityData_t()
{
	delete[] pszMapText;
	delete[] pszFixedMapText;
}

namespace
{
// The '&' and four digits have to agree with the counter's limit of 10000 and with the "%04d" that
// fills them in.
constexpr const char TEMPLATE_NAME_MARKER[] = "&0000";
constexpr int TEMPLATE_MARKER_LENGTH = static_cast<int>(sizeof(TEMPLATE_NAME_MARKER)) - 1;

// The records are held by pointer, so a TemplateEntityData_t stays where it is when the vector
// grows.
std::vector<std::unique_ptr<TemplateEntityData_t>> &Records()
{
	static std::vector<std::unique_ptr<TemplateEntityData_t>> s_Records;
	return s_Records;
}

TemplateEntityData_t *Record(int index)
{
	// An index out of range, such as the -1 of a template never captured, gives null, which the
	// callers turn into an empty answer.
	auto &records = Records();
	return index >= 0 && index < static_cast<int>(records.size()) ? records[static_cast<size_t>(index)].get() : nullptr;
}

// Replaces the record's text with a copy of the given one, sized to it.
void SetRecordText(TemplateEntityData_t &record, const char *pszText, size_t length)
{
	// The old text is freed before the copy, so the given text must not lie inside it.
	delete[] record.pszMapText;
	record.pszMapText = new char[length + 1];
	memcpy(record.pszMapText, pszText, length);
	record.pszMapText[length] = '\0';
	// The stored length counts the terminator: a text of 10 characters has length 11.
	record.iMapDataLength = static_cast<int>(length + 1);
	// Both forms derived from the old text are dropped; otherwise TemplateRegistry_GetText and
	// TemplateRegistry_GetFixedText would go on answering it.
	delete[] record.pszFixedMapText;
	record.pszFixedMapText = nullptr;
	record.iszMapData = STRING_NONE;
}

// One key/value pair of a block, with where its value token lies in the text.
struct MapPair_t
{
	std::string m_Key;
	std::string m_Value;
	size_t m_nValueStart;
	size_t m_nValueEnd;
};

// The pairs of a block of text that starts with its '{'.
std::vector<MapPair_t> ReadPairs(const char *pszText)
{
	std::vector<MapPair_t> pairs;
	if (*pszText != '{')
		return pairs;
	char key[MAPKEY_MAXLENGTH];
	char value[MAPKEY_MAXLENGTH];
	const char *pszPos = pszText + 1;
	for (;;)
	{
		const char *pszAfterKey = MapEntity_ParseToken(pszPos, key);
		if (!pszAfterKey || key[0] == '}')
			break;
		// Steps over the blanks between key and value, so that the recorded range begins at the
		// value token itself, its opening quote included. RewriteText replaces that whole range
		// and writes quotes of its own.
		const char *pszValueStart = pszAfterKey;
		while (*pszValueStart && static_cast<signed char>(*pszValueStart) <= 32)
			++pszValueStart;
		const char *pszAfterValue = MapEntity_ParseToken(pszAfterKey, value);
		if (!pszAfterValue || value[0] == '}')
			break;
		// Spaces at the end of a key are cut, so "targetname " still compares equal to
		// "targetname".
		size_t keyLength = strlen(key);
		while (keyLength > 0 && key[keyLength - 1] == ' ')
			--keyLength;
		pairs.push_back({std::string(key, keyLength), value, static_cast<size_t>(pszValueStart - pszText),
						 static_cast<size_t>(pszAfterValue - pszText)});
		pszPos = pszAfterValue;
	}
	return pairs;
}

std::string FoldedName(const std::string &name)
{
	// Names are compared in this folded form only, so "Door" and "door" match while the text keeps
	// its spelling.
	std::string folded(name);
	for (char &c : folded)
		c = static_cast<char>(AsciiToLower(c));
	return folded;
}

// A value to write back with the marker after its first `m_nSplit` characters.
struct MarkedValue_t
{
	size_t m_nPair;
	size_t m_nSplit;
};

// The block's text with the marked values rewritten, quoted.
std::string RewriteText(const char *pszText, const std::vector<MapPair_t> &pairs,
						const std::vector<MarkedValue_t> &marked)
{
	// The marks must be in ascending order of pairs, because the copying only moves forward. What
	// lies between the marked values is carried over byte for byte.
	std::string text;
	size_t copied = 0;
	for (const MarkedValue_t &mark : marked)
	{
		const MapPair_t &pair = pairs[mark.m_nPair];
		text.append(pszText + copied, pair.m_nValueStart - copied);
		text += '"';
		text.append(pair.m_Value, 0, mark.m_nSplit);
		text += TEMPLATE_NAME_MARKER;
		text.append(pair.m_Value, mark.m_nSplit, std::string::npos);
		text += '"';
		copied = pair.m_nValueEnd;
	}
	text.append(pszText + copied);
	return text;
}

// Empties the registry once the level's entities are gone.
class CTemplatesHook final : public CAutoGameSystem
{
public:
	void LevelShutdownPostEntity() override { TemplateRegistry_Clear(); }
};
CTemplatesHook g_TemplatesHook;
} // namespace

int RegisterTemplateEntity(CBaseEntity *pEntity, const char *pszMapData, int length)
{
	const char *pszName = STRING(pEntity->GetEntityName());
	// Copies are tied together by name, so an entity without one is refused; CaptureTemplate warns
	// on the -1.
	if (!*pszName)
	{
		DevWarning(1, "RegisterTemplateEntity: template entity with no name, class %s\n", pEntity->GetClassname());
		return -1;
	}
	auto record = std::make_unique<TemplateEntityData_t>();
	Q_strncpy(record->szTemplateName, pszName, MAX_TEMPLATE_NAME_LENGTH);
	// The text ends at the given length or at an earlier terminator, whichever comes first; a
	// length of 0 or less stores an empty text.
	SetRecordText(*record, pszMapData, length > 0 ? strnlen(pszMapData, static_cast<size_t>(length)) : 0);
	Records().push_back(std::move(record));
	return static_cast<int>(Records().size()) - 1;
}

bool TemplateRegistry_AddRestored(const TemplateEntityData_t &fields, const char *pszName, char *pszMapText)
{
	// The length must leave room for the terminator, as TemplateRegistry_GetFixedText allocates by
	// it. This function owns pszMapText, which must come from new[]: it is freed here or kept by
	// the record.
	if (fields.iMapDataLength <= static_cast<int>(strlen(pszMapText)))
	{
		Warning("Template %s: restored text is longer than its buffer of %d bytes; dropped\n", pszName,
				fields.iMapDataLength);
		delete[] pszMapText;
		// An empty record takes the place, so the records restored after it keep the indices the
		// templates saved.
		TemplateRegistry_AddEmpty(pszName);
		return false;
	}
	auto record = std::make_unique<TemplateEntityData_t>();
	Q_strncpy(record->szTemplateName, pszName, MAX_TEMPLATE_NAME_LENGTH);
	record->pszMapText = pszMapText;
	record->iMapDataLength = fields.iMapDataLength;
	record->bNeedsEntityIOFixup = fields.bNeedsEntityIOFixup;
	Records().push_back(std::move(record));
	return true;
}

void TemplateRegistry_AddEmpty(const char *pszName)
{
	auto record = std::make_unique<TemplateEntityData_t>();
	Q_strncpy(record->szTemplateName, pszName, MAX_TEMPLATE_NAME_LENGTH);
	SetRecordText(*record, "", 0);
	Records().push_back(std::move(record));
}

int TemplateRegistry_Count()
{
	return static_cast<int>(Records().size());
}

const TemplateEntityData_t *TemplateRegistry_Get(int index)
{
	return Record(index);
}

string_t TemplateRegistry_GetText(int index)
{
	TemplateEntityData_t *pRecord = Record(index);
	if (!pRecord)
		return STRING_NONE;
	// The text is pooled on the first request and the result kept, until SetRecordText resets it.
	if (pRecord->iszMapData == STRING_NONE)
		pRecord->iszMapData = AllocPooledString(pRecord->pszMapText);
	return pRecord->iszMapData;
}

string_t TemplateRegistry_FindTextByName(const char *pszName)
{
	for (int i = 0; i < TemplateRegistry_Count(); ++i)
	{
		// Case is ignored, and of several records with one name the earliest registered is
		// answered.
		if (Q_stricmp(Record(i)->szTemplateName, pszName) == 0)
			return TemplateRegistry_GetText(i);
	}
	return STRING_NONE;
}

bool TemplateRegistry_NeedsFixup(int index)
{
	const TemplateEntityData_t *pRecord = Record(index);
	return pRecord && pRecord->bNeedsEntityIOFixup;
}

const char *TemplateRegistry_GetFixedText(int index)
{
	TemplateEntityData_t *pRecord = Record(index);
	if (!pRecord)
		return nullptr;
	// The numbers go into a second buffer, made once; pszMapText keeps its "&0000".
	if (!pRecord->pszFixedMapText)
	{
		pRecord->pszFixedMapText = new char[static_cast<size_t>(pRecord->iMapDataLength)];
		Q_strncpy(pRecord->pszFixedMapText, pRecord->pszMapText, pRecord->iMapDataLength);
	}
	char digits[TEMPLATE_MARKER_LENGTH + 1];
	Q_snprintf(digits, sizeof(digits), "%04d", GetTemplateInstanceCounter());
	// With instance 7, "door&0000" becomes "door&0007", and a later pass replaces 0007 in turn.
	// Four digits replace four, so the text never grows and can be changed in place. The digit
	// test stops at the terminator, so it does not read past the end.
	for (char *p = pRecord->pszFixedMapText; *p; ++p)
	{
		if (*p != '&')
			continue;
		int run = 0;
		while (run < TEMPLATE_MARKER_LENGTH - 1 && isdigit(static_cast<unsigned char>(p[1 + run])))
			++run;
		if (run == TEMPLATE_MARKER_LENGTH - 1)
			memcpy(p + 1, digits, static_cast<size_t>(run));
	}
	return pRecord->pszFixedMapText;
}

void TemplateRegistry_NextInstance()
{
	AdvanceTemplateInstanceCounter();
}

int TemplateRegistry_CurrentInstance()
{
	return GetTemplateInstanceCounter();
}

void TemplateRegistry_SetCurrentInstance(int instance)
{
	SetTemplateInstanceCounter(instance);
}

void TemplateRegistry_PrepareGroupFixup(const int *pIndices, int count)
{
	// An unknown index stays in the group as null, so that a position means the same member in all
	// the vectors below.
	std::vector<TemplateEntityData_t *> group;
	for (int i = 0; i < count; ++i)
		group.push_back(Record(pIndices[i]));

	std::vector<std::string> names(group.size());
	std::unordered_map<std::string, std::vector<size_t>> membersByName;
	for (size_t i = 0; i < group.size(); ++i)
	{
		if (!group[i] || group[i]->pszMapText[0] != '{')
			continue;
		char name[MAPKEY_MAXLENGTH];
		CEntityMapData(group[i]->pszMapText + 1).ExtractValue("targetname", name);
		names[i] = name;
		// Members without a name are left out, so an empty value matches nobody.
		if (*name)
			membersByName[FoldedName(name)].push_back(i);
	}

	std::vector<std::vector<MapPair_t>> pairs(group.size());
	std::vector<std::vector<MarkedValue_t>> marks(group.size());
	std::vector<bool> renamed(group.size(), false);
	for (size_t a = 0; a < group.size(); ++a)
	{
		if (!group[a])
			continue;
		pairs[a] = ReadPairs(group[a]->pszMapText);
		for (size_t p = 0; p < pairs[a].size(); ++p)
		{
			const MapPair_t &pair = pairs[a][p];
			// Left out of the search, since each name would match itself and every named member
			// would be renamed, whether referred to or not.
			if (pair.m_Key == "targetname")
				continue;
			// The name is the part before the first comma, or the whole value without one:
			// "door,Open,,0,-1" splits at 4 and becomes "door&0000,Open,,0,-1".
			const size_t split = std::min(pair.m_Value.find(','), pair.m_Value.size());
			auto found = membersByName.find(FoldedName(pair.m_Value.substr(0, split)));
			if (found == membersByName.end())
				continue;
			for (size_t b : found->second)
			{
				if (template_debug.GetBool())
					Msg("Template Connection Found: Key %s (\"%s\") in entity named \"%s\"(%d) matches entity %d's "
						"targetname\n",
						pair.m_Key.c_str(), pair.m_Value.substr(0, split).c_str(), names[a].c_str(),
						static_cast<int>(a), static_cast<int>(b));
				// Renames the member referred to, which may come earlier or later in the group or
				// be the member itself.
				renamed[b] = true;
				group[b]->bNeedsEntityIOFixup = true;
			}
			// One marker per value, however many members share the name: they
			// all take the same suffix.
			marks[a].push_back({p, split});
			group[a]->bNeedsEntityIOFixup = true;
		}
	}

	// The rewriting waits until all members are searched: a later member may still cause an
	// earlier one to be renamed, and the recorded positions hold only for the unchanged texts.
	for (size_t a = 0; a < group.size(); ++a)
	{
		if (!group[a] || (marks[a].empty() && !renamed[a]))
			continue;
		if (renamed[a])
		{
			for (size_t p = 0; p < pairs[a].size(); ++p)
			{
				if (pairs[a][p].m_Key != "targetname")
					continue;
				MarkedValue_t mark{p, pairs[a][p].m_Value.size()};
				// Puts the name's mark in its place among the others, as RewriteText needs them in
				// order: marks on pairs 2 and 5 with the name at pair 3 give 2, 3, 5. The marker
				// goes behind the whole name.
				auto at = std::find_if(marks[a].begin(), marks[a].end(),
									   [&](const MarkedValue_t &other) { return other.m_nPair > p; });
				marks[a].insert(at, mark);
				break;
			}
		}
		const std::string text = RewriteText(group[a]->pszMapText, pairs[a], marks[a]);
		SetRecordText(*group[a], text.c_str(), text.size());
	}
}

void TemplateRegistry_Clear()
{
	// Ends the life of every index, record pointer and fixed text handed out before.
	Records().clear();
}
