/*
 * Counts the faults of one reading and turns them into messages, kept in the report and printed
 * unless it is quiet.
 */
#include "qphysics/text/collisiontextreport.h"

#include "ostrum0/dbg.h"

void CCollisionTextReport::Refuse(int line, const std::string &reason)
{
	++m_nRefused;
	// Faults 1 to 100 are told, fault 101 gives the closing notice, later ones only count.
	if (m_nRefused <= COLLISION_TEXT_MAX_MESSAGES)
		Tell(line, reason);
	else if (m_nRefused == COLLISION_TEXT_MAX_MESSAGES + 1)
		Tell(0, "more faults follow; they are not told");
}

void CCollisionTextReport::Tell(int line, const std::string &reason)
{
	std::string message = m_FileName;
	if (line > 0)
		message.append(":").append(std::to_string(line));
	message.append(": ").append(reason);
	if (m_bPrint)
		Warning("%s\n", message.c_str());
	m_Messages.push_back(std::move(message));
}
