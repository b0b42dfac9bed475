#include "engine/level/meaningcheck.h"

#include "engine/level/keyvaluetype.h"
#include "engine/level/level.h"
#include "interfaces/ientityclasscatalog.h"
#include "ostrum0/dbg.h"
#include "qstdlib/caseinsensitiveless.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The furthest a misspelling may be from the name it was meant as.
constexpr size_t MAX_MISSPELLING = 2;

// The edits (letters put in, left out or changed) that turn one name into the other, ignoring case.
size_t EditDistance(const std::string &a, const std::string &b)
{
	std::vector<size_t> row(b.size() + 1);
	for (size_t j = 0; j <= b.size(); ++j)
		row[j] = j;
	for (size_t i = 1; i <= a.size(); ++i)
	{
		size_t diagonal = row[0];
		row[0] = i;
		for (size_t j = 1; j <= b.size(); ++j)
		{
			const size_t above = row[j];
			const bool bSame =
				tolower(static_cast<unsigned char>(a[i - 1])) == tolower(static_cast<unsigned char>(b[j - 1]));
			row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (bSame ? 0 : 1)});
			diagonal = above;
		}
	}
	return row[b.size()];
}

// " (did you mean "NAME"?)" for the nearest of the names, "" when none is near.
std::string Suggestion(const std::string &name, const std::vector<std::string> &names)
{
	const std::string *pBest = nullptr;
	size_t best = MAX_MISSPELLING + 1;
	for (const std::string &candidate : names)
	{
		// Names of lengths further apart are further apart too: no need to measure.
		const size_t lengthGap = name.size() > candidate.size() ? name.size() - candidate.size()
																: candidate.size() - name.size();
		if (lengthGap > MAX_MISSPELLING)
			continue;
		const size_t distance = EditDistance(name, candidate);
		if (distance < best && distance * 2 <= name.size())
		{
			best = distance;
			pBest = &candidate;
		}
	}
	return pBest ? " (did you mean \"" + *pBest + "\"?)" : "";
}

// Receivers the game resolves while it runs: the entity that caused the
// output (!activator, !caller, !self, !player, ...) or every name a wildcard matches.
bool IsSpecialReceiver(const std::string &name)
{
	return name.empty() || name[0] == '!' || name.find('*') != std::string::npos;
}

std::string Trimmed(const std::string &text)
{
	const size_t first = text.find_first_not_of(" \t");
	const size_t last = text.find_last_not_of(" \t");
	return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

class CMeaningCheck
{
public:
	CMeaningCheck(const CLevel &level, const IEntityClassCatalog &catalog) : m_Level(level), m_Catalog(catalog)
	{
		for (int i = 0; i < catalog.ClassCount(); ++i)
			m_ClassNames.emplace_back(catalog.ClassName(i));
		for (const MapEntity_t &entity : level.Entities())
			AddNames(entity);
	}

	int Run()
	{
		for (const MapEntity_t &entity : m_Level.Entities())
			CheckEntity(entity);
		return m_nFaults;
	}

private:
	void AddNames(const MapEntity_t &entity)
	{
		const char *pszClass = entity.ValueForKey("classname");
		constexpr size_t NAME_KEY_LENGTH = 10; // "targetname"
		for (const MapKeyValue_t &pair : entity.m_KeyValues)
		{
			const std::string &key = pair.m_Key;
			if (Q_stricmp(key.c_str(), "targetname") == 0)
				m_Named.emplace(pair.m_Value, pszClass ? pszClass : "");
			// A maker names what it makes ("NPCTargetname"): names that exist once it runs.
			else if (key.size() > NAME_KEY_LENGTH &&
					 Q_stricmp(key.c_str() + key.size() - NAME_KEY_LENGTH, "targetname") == 0)
				m_Named.emplace(pair.m_Value, "");
		}
	}

	void Report(int line, const std::string &message)
	{
		Warning("%s:%d: %s\n", m_Level.WorldModelName().c_str(), line, message.c_str());
		++m_nFaults;
	}

	// The member's type, or null when the class has no member of that kind and name.
	const char *FindMember(const char *pszClassName, EntityClassMemberKind_t kind, const std::string &name) const
	{
		for (int i = 0; i < m_Catalog.MemberCount(pszClassName, kind); ++i)
		{
			const EntityClassMember_t member = m_Catalog.Member(pszClassName, kind, i);
			if (Q_stricmp(member.m_pszName, name.c_str()) == 0)
				return member.m_pszType;
		}
		return nullptr;
	}

	std::vector<std::string> MemberNames(const char *pszClassName, EntityClassMemberKind_t kind) const
	{
		std::vector<std::string> names;
		for (int i = 0; i < m_Catalog.MemberCount(pszClassName, kind); ++i)
			names.emplace_back(m_Catalog.Member(pszClassName, kind, i).m_pszName);
		return names;
	}

	void CheckEntity(const MapEntity_t &entity)
	{
		const char *pszClass = entity.ValueForKey("classname");
		// A static prop is the level's own; the level has read its keys.
		if (!pszClass || IsStaticPropClass(pszClass))
			return;
		if (!m_Catalog.HasClass(pszClass))
		{
			Report(entity.m_nLine, std::string("unknown entity class \"") + pszClass + "\"; the entity is left out" +
										  Suggestion(pszClass, m_ClassNames));
			return;
		}
		for (const MapKeyValue_t &pair : entity.m_KeyValues)
		{
			// "OnTrigger#2" is the output "OnTrigger".
			const std::string key = pair.m_Key.substr(0, pair.m_Key.find('#'));
			if (FindMember(pszClass, ENTITYMEMBER_OUTPUT, key))
				CheckOutput(pair);
			else if (const char *pszType = FindMember(pszClass, ENTITYMEMBER_KEY, key))
				CheckKey(pszClass, pszType, pair);
		}
	}

	void CheckKey(const char *pszClass, const char *pszType, const MapKeyValue_t &pair)
	{
		if (!ValueFitsType(pszType, pair.m_Value))
		{
			Report(pair.m_nLine, "\"" + pair.m_Key + "\" \"" + pair.m_Value + "\" is not " + TypeExpectation(pszType) +
									 "; " + pszClass + " reads it as " + pszType);
			return;
		}
		if (Q_stricmp(pair.m_Key.c_str(), "target") == 0 && !IsSpecialReceiver(pair.m_Value) &&
			!m_Named.count(pair.m_Value) && !m_Catalog.HasClass(pair.m_Value.c_str()))
			Report(pair.m_nLine, "\"target\" \"" + pair.m_Value + "\": no entity of the level is named so");
	}

	// "target,input,parameter,delay,times": the receiver must exist and take the input.
	void CheckOutput(const MapKeyValue_t &pair)
	{
		const std::string &value = pair.m_Value;
		const size_t comma = value.find(',');
		const std::string target = Trimmed(value.substr(0, comma));
		std::string input =
			comma == std::string::npos ? "" : Trimmed(value.substr(comma + 1, value.find(',', comma + 1) - comma - 1));
		if (input.empty())
			input = "Use";
		if (IsSpecialReceiver(target))
			return;
		std::set<std::string, CaseInsensitiveLess> receiverClasses;
		auto [first, last] = m_Named.equal_range(target);
		for (auto it = first; it != last; ++it)
			receiverClasses.insert(it->second);
		if (first == last && m_Catalog.HasClass(target.c_str()))
			receiverClasses.insert(target);
		if (receiverClasses.empty())
		{
			Report(pair.m_nLine, "output \"" + pair.m_Key + "\" sends to \"" + target +
									 "\", but no entity of the level is named so");
			return;
		}
		for (const std::string &receiverClass : receiverClasses)
		{
			if (receiverClass.empty() || !m_Catalog.HasClass(receiverClass.c_str()) ||
				FindMember(receiverClass.c_str(), ENTITYMEMBER_INPUT, input))
				continue;
			Report(pair.m_nLine, "output \"" + pair.m_Key + "\" sends \"" + input + "\" to \"" + target + "\", but " +
									 receiverClass + " has no input \"" + input + "\"" +
									 Suggestion(input, MemberNames(receiverClass.c_str(), ENTITYMEMBER_INPUT)));
		}
	}

	const CLevel &m_Level;
	const IEntityClassCatalog &m_Catalog;
	std::vector<std::string> m_ClassNames;
	// Every name an entity has or will have, with the entity's class ("" for one not known yet).
	std::multimap<std::string, std::string, CaseInsensitiveLess> m_Named;
	int m_nFaults = 0;
};
} // namespace

int ReportMeaningFaults(const CLevel &level, const IEntityClassCatalog &catalog)
{
	return CMeaningCheck(level, catalog).Run();
}
