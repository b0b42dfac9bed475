// The sentence file over any text: the table ends, every sentence is found by
// its own name at its own index, names and words stay within their limits, and
// each group lists only sentences whose names lead to it.
#include "engine/services/sentencetable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	const std::string text(reinterpret_cast<const char *>(pData), size);
	CSentenceTable table;
	table.Parse(text);
	if (table.Count() > CSentenceTable::MAX_SENTENCES)
		std::abort();
	int grouped = 0;
	for (int index = 0; index < table.Count(); ++index)
	{
		const char *pszName = table.Name(index);
		if (!pszName || table.Find(pszName) != index || std::strlen(pszName) > CSentenceTable::MAX_TOKEN_LENGTH)
			std::abort();
		if (!table.Words(index) || std::strlen(table.Words(index)) >= CSentenceTable::MAX_WORDS_LENGTH)
			std::abort();
	}
	for (int group = 0; group < table.GroupCount(); ++group)
	{
		const char *pszGroup = table.GroupName(group);
		if (!pszGroup || table.FindGroup(pszGroup) != group || table.GroupSize(group) <= 0)
			std::abort();
		for (int position = 0; position < table.GroupSize(group); ++position)
		{
			const char *pszName = table.Name(table.GroupSentence(group, position));
			if (!pszName || strncasecmp(pszName, pszGroup, std::strlen(pszGroup)) != 0)
				std::abort();
			++grouped;
		}
	}
	if (grouped != table.Count())
		std::abort();
	return 0;
}
