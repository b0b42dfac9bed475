// The messages of one reading of a collision text: each names the text and the
// line and is printed as a warning; they are kept for whoever asks. After
// COLLISION_TEXT_MAX_MESSAGES of them one more says that more follow, and the
// rest are not told.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The most faults told of one reading (a text may hold a fault in every word).
constexpr size_t COLLISION_TEXT_MAX_MESSAGES = 100;

class CCollisionTextReport
{
public:
	// A quiet report only keeps its messages.
	explicit CCollisionTextReport(std::string fileName, bool print = true)
		: m_FileName(std::move(fileName)), m_bPrint(print)
	{
	}

	// "FILE:LINE: reason" (without a line when it is 0).
	void Refuse(int line, const std::string &reason);

	const std::string &FileName() const { return m_FileName; }
	const std::vector<std::string> &Messages() const { return m_Messages; }

private:
	void Tell(int line, const std::string &reason);

	std::string m_FileName;
	std::vector<std::string> m_Messages;
	// Faults refused, told or not.
	size_t m_nRefused = 0;
	bool m_bPrint;
};
