// The client input's decoding of user commands: any bytes read as a command
// into the ring, against a zeroed command, never read outside the buffer,
// never leave more ground contacts than a client queues, and the command then
// codes again without overflowing a buffer that holds it.
// Input: the sequence number (byte 0), then the coded command.
#include "cl_dll/clientframework/input/input.h"
#include "game_shared/usercmd/usercmdcoding.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"

#include <cstdint>
#include <vector>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CInput &Input()
{
	static CInput *s_pInput = [] {
		CInput *pInput = new CInput;
		pInput->Init();
		return pInput;
	}();
	return *s_pInput;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pBytes, size_t size)
{
	if (size < 1)
		return 0;
	SpewOutputFunc(QuietSpew);
	const int sequence = pBytes[0];
	CBitReader reader(pBytes + 1, static_cast<int>(size - 1));
	Input().DecodeUserCmdFromBuffer(reader, sequence);
	if (reader.GetNumBitsRead() > static_cast<int>((size - 1) * 8))
		__builtin_trap();
	// The command sits in its slot under the number it was sent with.
	const CUserCmd *pCmd = Input().GetUserCmd(sequence);
	if (!pCmd)
		return 0;
	if (pCmd->m_GroundContacts.size() > static_cast<size_t>(MAX_USERCMD_GROUND_CONTACTS))
		__builtin_trap();
	static std::vector<uint8_t> s_Buffer(64 * 1024);
	CBitWriter writer(s_Buffer.data(), static_cast<int>(s_Buffer.size()));
	Input().EncodeUserCmdToBuffer(writer, sequence);
	if (writer.IsOverflowed())
		__builtin_trap();
	return 0;
}
