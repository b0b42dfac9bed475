#include "engine/host/hostoptions.h"

#include "ostrum0/dbg.h"
#include "qstdlib/commandline.h"
#include "qstdlib/strtools.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr const char *UNSIGNED_OPTIONS[] = {"-netloss", "-netdelay", "-maxplayers", "-clientframetime", "-seed"};

bool IsUnsignedOption(const char *pszWord)
{
	for (const char *pszOption : UNSIGNED_OPTIONS)
	{
		if (Q_stricmp(pszWord, pszOption) == 0)
			return true;
	}
	return false;
}

bool IsNegativeNumber(const char *pszWord)
{
	if (pszWord[0] != '-')
		return false;
	char *pszEnd = nullptr;
	strtod(pszWord, &pszEnd);
	return pszEnd != pszWord && *pszEnd == '\0';
}
} // namespace

void RefuseNegativeOptionValues(CCommandLine &commandLine)
{
	std::vector<std::string> kept;
	bool bRefused = false;
	for (int i = 0; i < commandLine.ParmCount(); ++i)
	{
		const char *pszWord = commandLine.GetParm(i);
		const char *pszValue = commandLine.GetParm(i + 1);
		if (i > 0 && IsUnsignedOption(pszWord) && IsNegativeNumber(pszValue))
		{
			Warning("vantira: %s takes no negative value, not \"%s\"; using its default\n", pszWord, pszValue);
			bRefused = true;
			++i;
			continue;
		}
		kept.emplace_back(pszWord);
	}
	if (!bRefused)
		return;
	std::vector<const char *> words;
	for (const std::string &word : kept)
		words.push_back(word.c_str());
	commandLine.CreateCmdLine(static_cast<int>(words.size()), words.data());
}
