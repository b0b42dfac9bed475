/*
 * Logs calls in two forms: a ring of the newest records, and a running total per operation that
 * the ring's overwriting does not touch. The recording methods all go through Add, which counts
 * the call, takes a slot and resets it, after which the caller fills in the detail. Formatting
 * waits until Print, which walks the ring from its oldest slot and then lists the totals.
 */
#include "engine/services/standincalls.h"

#include "engine/services/standindetail.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
std::string StandInKey(const char *pszService, const char *pszOperation)
{
	return std::string(pszService) + " " + pszOperation;
}
} // namespace

void CStandInCalls::Record(const char *pszService, const char *pszOperation)
{
	Add(pszService, pszOperation);
}

void CStandInCalls::Record(const char *pszService, const char *pszOperation, const std::string &detail)
{
	Add(pszService, pszOperation).m_Detail = detail;
}

void CStandInCalls::RecordNumberList(const char *pszService, const char *pszOperation, const char *pszFormat,
									 std::initializer_list<double> numbers)
{
	Record_t &record = Add(pszService, pszOperation);
	record.m_pszFormat = pszFormat;
	// Keeps the copy below inside the fixed array; numbers past the eighth would be dropped.
	record.m_nNumbers = std::min(numbers.size(), MOST_DETAIL_NUMBERS);
	std::copy_n(numbers.begin(), record.m_nNumbers, record.m_flNumbers.begin());
}

CStandInCalls::Record_t &CStandInCalls::Add(const char *pszService, const char *pszOperation)
{
	CountCall(pszService, pszOperation);
	Record_t &record = NextSlot();
	record.m_pszService = pszService;
	record.m_pszOperation = pszOperation;
	// A reused slot still holds the overwritten call's detail. Print prefers the format to the
	// text, so both are reset here; the numbers can stay, as they are read only with a format.
	record.m_pszFormat = nullptr;
	record.m_Detail.clear();
	return record;
}

CStandInCalls::Record_t &CStandInCalls::NextSlot()
{
	if (m_Records.size() < m_nKeptRecords)
		return m_Records.emplace_back();
	// The ring is full: with three slots and m_nOldest at 2, slot 2 is reused and m_nOldest wraps
	// to 0.
	Record_t &slot = m_Records[m_nOldest];
	m_nOldest = (m_nOldest + 1) % m_Records.size();
	return slot;
}

void CStandInCalls::CountCall(const char *pszService, const char *pszOperation)
{
	// Compares addresses, not text, to stay cheap. Equal names at other addresses miss here and
	// are matched by FindCount's strcmp instead.
	if (m_nLastCount < m_Counts.size() && m_Counts[m_nLastCount].m_pszService == pszService &&
		m_Counts[m_nLastCount].m_pszOperation == pszOperation)
	{
		++m_Counts[m_nLastCount].m_nCalls;
		return;
	}
	const OperationCount_t *pCount = FindCount(pszService, pszOperation);
	if (!pCount)
	{
		m_Counts.push_back({pszService, pszOperation, 0});
		pCount = &m_Counts.back();
	}
	// Kept as an index because a later push_back may move the elements.
	m_nLastCount = static_cast<size_t>(pCount - m_Counts.data());
	++m_Counts[m_nLastCount].m_nCalls;
}

const CStandInCalls::OperationCount_t *CStandInCalls::FindCount(const char *pszService,
																 const char *pszOperation) const
{
	for (const OperationCount_t &count : m_Counts)
	{
		if (std::strcmp(count.m_pszService, pszService) == 0 && std::strcmp(count.m_pszOperation, pszOperation) == 0)
			return &count;
	}
	return nullptr;
}

std::vector<const CStandInCalls::Record_t *> CStandInCalls::OrderedRecords() const
{
	std::vector<const Record_t *> records;
	records.reserve(m_Records.size());
	// With four records and m_nOldest at 1 the order is 1, 2, 3, 0. An empty log never reaches the
	// modulo.
	for (size_t i = 0; i < m_Records.size(); ++i)
		records.push_back(&m_Records[(m_nOldest + i) % m_Records.size()]);
	return records;
}

void CStandInCalls::SetKeptRecords(size_t nKept)
{
	m_nKeptRecords = std::clamp<size_t>(nKept, 1, MOST_KEPT_RECORDS);
	// These point into m_Records, so the kept ones are copied out before it is replaced: five
	// records with a limit of three lose the first two.
	const std::vector<const Record_t *> ordered = OrderedRecords();
	const size_t nDropped = ordered.size() > m_nKeptRecords ? ordered.size() - m_nKeptRecords : 0;
	std::vector<Record_t> kept;
	kept.reserve(ordered.size() - nDropped);
	for (size_t i = nDropped; i < ordered.size(); ++i)
		kept.push_back(*ordered[i]);
	m_Records = std::move(kept);
	// The records now lie oldest first from slot 0, so a raised limit can go on appending in
	// order.
	m_nOldest = 0;
}

int CStandInCalls::Count(const char *pszService, const char *pszOperation) const
{
	const OperationCount_t *pCount = FindCount(pszService, pszOperation);
	return pCount ? pCount->m_nCalls : 0;
}

void CStandInCalls::Print() const
{
	for (const Record_t *pRecord : OrderedRecords())
	{
		std::string line = StandInKey(pRecord->m_pszService, pRecord->m_pszOperation);
		const std::string detail =
			pRecord->m_pszFormat
				? FormatDetailNumbers(pRecord->m_pszFormat, pRecord->m_flNumbers.data(), pRecord->m_nNumbers)
				: pRecord->m_Detail;
		if (!detail.empty())
			line += " " + detail;
		Msg("%s\n", line.c_str());
	}
	// By name, as the operations' totals have always been listed.
	std::map<std::string, int> totals;
	for (const OperationCount_t &count : m_Counts)
		totals[StandInKey(count.m_pszService, count.m_pszOperation)] += count.m_nCalls;
	for (const auto &[key, calls] : totals)
		Msg("  %-48s %d\n", key.c_str(), calls);
}

CStandInCalls &StandInCalls()
{
	static CStandInCalls s_Calls;
	return s_Calls;
}
