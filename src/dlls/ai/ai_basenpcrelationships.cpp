// The NPC's relationship text (the "Relationship" key and the "SetRelationship"
// input) and the ally test built on dispositions.
#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{
// The text is read from a buffer of this size; longer text is cut.
constexpr size_t RELATIONSHIP_TEXT_SIZE = 1000;

struct DispositionName
{
	const char *pszName;
	Disposition_t disposition;
};
constexpr std::array<DispositionName, 4> s_DispositionNames{{
	{"D_HT", D_HT},
	{"D_FR", D_FR},
	{"D_LI", D_LI},
	{"D_NU", D_NU},
}};

// D_ER for a word that names no disposition; case does not matter.
Disposition_t DispositionFromName(const char *pszName)
{
	for (const DispositionName &entry : s_DispositionNames)
	{
		if (Q_stricmp(pszName, entry.pszName) == 0)
			return entry.disposition;
	}
	return D_ER;
}

bool IsBlank(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The next blank-separated token of the buffer, terminated in place, or null.
char *NextToken(char *&pCursor)
{
	while (*pCursor && IsBlank(*pCursor))
		++pCursor;
	if (!*pCursor)
		return nullptr;
	char *pToken = pCursor;
	while (*pCursor && !IsBlank(*pCursor))
		++pCursor;
	if (*pCursor)
		*pCursor++ = '\0';
	return pToken;
}

// A decimal priority; values outside the int range are clamped to it.
int ParsePriority(const char *pszToken)
{
	const long long value = std::strtoll(pszToken, nullptr, 10);
	if (value > INT_MAX)
		return INT_MAX;
	if (value <= INT_MIN)
		return INT_MIN + 1;
	return static_cast<int>(value);
}

// The class a class name's entities report, learned from a temporary entity;
// false when no entity factory has the name.
bool ClassifyClassName(const char *pszClassName, int &classType)
{
	if (!EntityFactoryDictionary()->FindFactory(pszClassName))
		return false;
	CBaseEntity *pEntity = CreateEntityByName(pszClassName);
	if (!pEntity)
		return false;
	classType = pEntity->Classify();
	UTIL_RemoveImmediate(pEntity);
	return true;
}
} // namespace

void CAI_BaseNPC::AddRelationship(const char *pszText)
{
	if (!pszText)
		return;
	char szBuffer[RELATIONSHIP_TEXT_SIZE];
	Q_strncpy(szBuffer, pszText, sizeof(szBuffer));
	char *pCursor = szBuffer;
	while (const char *pszTarget = NextToken(pCursor))
	{
		const char *pszDisposition = NextToken(pCursor);
		if (!pszDisposition)
		{
			Warning("Can't parse relationship info (%s)\n", pszText);
			return;
		}
		const Disposition_t disposition = DispositionFromName(pszDisposition);
		if (disposition == D_ER)
		{
			Warning("***ERROR***\nBad relationship type (%s) to unknown entity (%s)!\n", pszDisposition, pszTarget);
			return;
		}
		const char *pszPriority = NextToken(pCursor);
		const int priority = pszPriority ? ParsePriority(pszPriority) : DEF_RELATIONSHIP_PRIORITY;

		bool bFound = false;
		for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, pszTarget); pEntity;
			 pEntity = gEntList.FindEntityByName(pEntity, pszTarget))
		{
			AddEntityRelationship(pEntity, disposition, priority);
			bFound = true;
		}
		if (bFound)
			continue;
		int classType = CLASS_NONE;
		if (Q_stricmp(pszTarget, "player") == 0 || Q_stricmp(pszTarget, "!player") == 0)
			AddClassRelationship(CLASS_PLAYER, disposition, priority);
		else if (ClassifyClassName(pszTarget, classType))
			AddClassRelationship(classType, disposition, priority);
		else
			DevWarning("Couldn't set relationship to unknown entity or class (%s)!\n", pszTarget);
	}
}

bool CAI_BaseNPC::IsPlayerAlly(CBaseEntity *pPlayer)
{
	if (!pPlayer)
	{
		if (MaxClients() != 1)
			return false;
		pPlayer = UTIL_GetLocalPlayer();
		if (!pPlayer)
			return true;
	}
	return IRelationType(pPlayer) == D_LI;
}
