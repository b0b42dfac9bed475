/*
 * Keeps team scores by name in a fixed array whose first m_nCount entries are valid. Recount
 * starts from nothing: it adds the listed names, decides whether they are enough, then sums the
 * members' frags.
 */
#include "dlls/gameinterface/gamerules/teamtable.h"

#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

#include <string>

int CTeamTable::IndexOf(const char *pszName) const
{
	if (!pszName || !pszName[0])
		return -1;
	for (int i = 0; i < m_nCount; ++i)
	{
		if (Q_stricmp(m_Teams[i].m_szName, pszName) == 0)
			return i;
	}
	return -1;
}

int CTeamTable::Add(const char *pszName)
{
	if (!pszName || !pszName[0] || m_nCount >= MAX_TEAMS)
		return -1;
	TeamScore &team = m_Teams[m_nCount];
	Q_strncpy(team.m_szName, pszName, sizeof(team.m_szName));
	team.m_iScore = 0;
	return m_nCount++;
}

void CTeamTable::Recount(const char *pszTeamList, bool &bTeamLimit,
						 const std::function<bool(int, Member &)> &getMember, int maxMembers)
{
	m_nCount = 0;
	int listed = 0;
	std::string list = pszTeamList ? pszTeamList : "";
	for (size_t start = 0; start <= list.size();)
	{
		// An empty piece, as in "red;;blue" or after a last ";", is skipped. Names are cut before
		// the lookup, so "red;blue;Red" lists two teams.
		size_t end = list.find(';', start);
		if (end == std::string::npos)
			end = list.size();
		std::string name = list.substr(start, end - start);
		char cut[MAX_TEAMNAME_LENGTH];
		Q_strncpy(cut, name.c_str(), sizeof(cut));
		if (cut[0] && IndexOf(cut) < 0 && Add(cut) >= 0)
			++listed;
		start = end + 1;
	}
	// One listed name cannot make a game: "red" alone empties the table again and lifts the limit,
	// so the teams then come from the members.
	if (listed < 2)
	{
		m_nCount = 0;
		bTeamLimit = false;
	}

	for (int i = 0; i < m_nCount; ++i)
		m_Teams[i].m_iScore = 0;
	for (int index = 1; index <= maxMembers; ++index)
	{
		Member member{nullptr, 0};
		if (!getMember(index, member))
			continue;
		int team = IndexOf(member.m_pszTeamName);
		if (team < 0 && !bTeamLimit)
			team = Add(member.m_pszTeamName);
		// Under a limit, a member of an unlisted team still has -1 here, and his frags count for
		// nobody.
		if (team >= 0)
			m_Teams[team].m_iScore = SaturatedSum(m_Teams[team].m_iScore, member.m_iFrags);
	}
}
