// The messages of one reading of a collision text: each names the text and the
// line and is printed as a warning; they are kept for whoever asks.
#pragma once

#include <string>
#include <vector>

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
	std::string m_FileName;
	std::vector<std::string> m_Messages;
	bool m_bPrint;
};
