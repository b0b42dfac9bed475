#include "engine/services/standincalls.h"

#include "ostrum0/dbg.h"

#include <algorithm>

namespace
{
std::string Key(const char *pszService, const char *pszOperation)
{
	return std::string(pszService) + " " + pszOperation;
}
} // namespace

void CStandInCalls::Record(const char *pszService, const char *pszOperation, const std::string &detail)
{
	std::string key = Key(pszService, pszOperation);
	++m_Counts[key];
	while (m_Records.size() >= m_nKeptRecords)
		m_Records.pop_front();
	m_Records.push_back(detail.empty() ? key : key + " " + detail);
}

void CStandInCalls::SetKeptRecords(size_t nKept)
{
	m_nKeptRecords = std::clamp<size_t>(nKept, 1, MOST_KEPT_RECORDS);
	while (m_Records.size() > m_nKeptRecords)
		m_Records.pop_front();
}

int CStandInCalls::Count(const char *pszService, const char *pszOperation) const
{
	auto it = m_Counts.find(Key(pszService, pszOperation));
	return it == m_Counts.end() ? 0 : it->second;
}

void CStandInCalls::Print() const
{
	for (const std::string &record : m_Records)
		Msg("%s\n", record.c_str());
	for (const auto &[key, count] : m_Counts)
		Msg("  %-48s %d\n", key.c_str(), count);
}

CStandInCalls &StandInCalls()
{
	static CStandInCalls s_Calls;
	return s_Calls;
}
