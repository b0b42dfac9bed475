// The engine's coding of the ring's commands: deltas between two of them, one
// against a zeroed command, and one read back into the ring.
#include "cl_dll/clientframework/input/input.h"

#include "game_shared/usercmd/usercmdcoding.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"

bool CInput::WriteUsercmdDeltaToBuffer(CBitWriter *pBuffer, int from, int to, bool)
{
	const int startBit = pBuffer->GetNumBitsWritten();
	const CUserCmd zero;
	const CUserCmd *pFrom = from == -1 ? nullptr : GetUserCmd(from);
	CUserCmd *pTo = GetUserCmd(to);
	CUserCmd zeroTo;
	WriteUsercmd(pBuffer, pTo ? pTo : &zeroTo, pFrom ? pFrom : &zero);
	if (pBuffer->IsOverflowed())
	{
		Msg("WARNING! User command buffer overflow(%i %i), last cmd was %i bits long\n", from, to,
			pBuffer->GetNumBitsWritten() - startBit);
		return false;
	}
	return true;
}

void CInput::EncodeUserCmdToBuffer(CBitWriter &buffer, int sequenceNumber)
{
	const CUserCmd zero;
	CUserCmd *pCmd = GetUserCmd(sequenceNumber);
	CUserCmd zeroTo;
	WriteUsercmd(&buffer, pCmd ? pCmd : &zeroTo, &zero);
}

void CInput::DecodeUserCmdFromBuffer(CBitReader &buffer, int sequenceNumber)
{
	// A command with no slot in the ring is still read past, so the buffer's
	// next reader starts after it.
	const CUserCmd zero;
	CUserCmd unkept;
	CUserCmd *pCmd = m_pCommands && sequenceNumber >= 0 ? &m_pCommands[sequenceNumber % COMMAND_HISTORY_SIZE] : &unkept;
	ReadUsercmd(&buffer, pCmd, &zero);
}
