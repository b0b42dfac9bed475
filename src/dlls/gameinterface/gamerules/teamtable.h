// The teamplay rules' table of teams: at most 32 named teams (names of at most
// 15 characters) with their scores, recounted from the team list and the
// players' frags.
#pragma once

#include <functional>

constexpr int MAX_TEAMS = 32;
constexpr int MAX_TEAMNAME_LENGTH = 16;

struct TeamScore
{
	char m_szName[MAX_TEAMNAME_LENGTH];
	int m_iScore;
};

class CTeamTable
{
public:
	// A player as the recount sees it: its team name and frags.
	struct Member
	{
		const char *m_pszTeamName;
		int m_iFrags;
	};

	// Rebuilds the table: the names of the ";"-separated list that are not yet
	// in it, or no table and no limit for fewer than two names; then every
	// member's frags go to its team, and, without a limit, a member's team that
	// is missing is added. The table never grows past MAX_TEAMS and takes no
	// empty name. The limit is kept when the list names at least two teams.
	void Recount(const char *pszTeamList, bool &bTeamLimit, const std::function<bool(int, Member &)> &getMember,
				 int maxMembers);

	// The position of the name (without regard to case); -1 for null or empty.
	int IndexOf(const char *pszName) const;
	int Count() const { return m_nCount; }
	const TeamScore &At(int index) const { return m_Teams[index]; }
	void Clear() { m_nCount = 0; }

private:
	// Adds the name, cut to 15 characters; -1 when the table is full or the name empty.
	int Add(const char *pszName);

	TeamScore m_Teams[MAX_TEAMS] = {};
	int m_nCount = 0;
};
