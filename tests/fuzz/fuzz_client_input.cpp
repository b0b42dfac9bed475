// The client input's decoding of user commands: any bytes read as a command
// into the ring, against a zeroed command, never read outside the buffer,
// never leave more ground contacts than a client queues, and the command then
// codes again without overflowing a buffer that holds it. And a client
// entity's level keys: any key and value texts, read without fault, leave the
// caller's key as it was. And the client mode's "QGUIMenu" message: any bytes,
// read against a viewport that holds a panel, hand the panel only pairs that
// fit the message's limits and never read outside the message.
// Input: byte 0 chooses. When its low two bits are 3, the rest is a key, a 0
// byte, then its value; when they are 2, the rest is a "QGUIMenu" message;
// otherwise byte 0 is the sequence number and the rest the coded command.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientmode/clientmodeshared.h"
#include "cl_dll/clientframework/clientmode/hudviewport.h"
#include "cl_dll/clientframework/input/input.h"
#include "game_shared/usercmd/usercmdcoding.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstdint>
#include <cstring>
#include <string>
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

constexpr uint8_t kKeyValueMode = 3;
constexpr uint8_t kMenuMode = 2;
// A pair's key or value is cut to fit a buffer of this size.
constexpr size_t kMenuPairLength = 255;

// A viewport panel that reads every pair it is given.
class CMenuPanel final : public IViewPortPanel
{
public:
	const char *GetName() override { return "team"; }
	void SetData(KeyValues *pData) override
	{
		for (KeyValues *pKey = pData->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
		{
			if (std::strlen(pKey->GetName()) >= kMenuPairLength || std::strlen(pKey->GetString()) >= kMenuPairLength)
				__builtin_trap();
		}
	}
	void Reset() override {}
	void Update() override {}
	bool NeedsUpdate() override { return false; }
	bool HasInputElements() override { return false; }
	void ShowPanel(bool bShow) override { m_bVisible = bShow; }
	HPanel GetPanelHandle() override { return 0; }
	bool IsVisible() override { return m_bVisible; }
	void SetParent(HPanel) override {}

private:
	bool m_bVisible = false;
};

void FuzzMenuMessage(const uint8_t *pBytes, size_t size)
{
	static CHudViewport *s_pViewport = [] {
		CHudViewport *pViewport = new CHudViewport;
		pViewport->AddNewPanel(new CMenuPanel);
		return pViewport;
	}();
	(void)s_pViewport;
	CBitReader reader(pBytes, static_cast<int>(size));
	ClientModeShared::MsgFunc_QGUIMenu(reader);
	if (reader.GetNumBitsRead() > static_cast<int>(size * 8))
		__builtin_trap();
}

void FuzzKeyValue(const uint8_t *pBytes, size_t size)
{
	const std::string text(reinterpret_cast<const char *>(pBytes), size);
	const size_t split = text.find('\0');
	const std::string key = text.substr(0, split);
	const std::string value = split == std::string::npos ? std::string() : text.substr(split + 1);
	std::string keyCopy = key;
	static C_BaseEntity *s_pEntity = new C_BaseEntity;
	s_pEntity->KeyValue(keyCopy.c_str(), value.c_str());
	if (std::strcmp(keyCopy.c_str(), key.c_str()) != 0)
		__builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pBytes, size_t size)
{
	if (size < 1)
		return 0;
	SpewOutputFunc(QuietSpew);
	if ((pBytes[0] & 3) == kKeyValueMode)
	{
		FuzzKeyValue(pBytes + 1, size - 1);
		return 0;
	}
	if ((pBytes[0] & 3) == kMenuMode)
	{
		FuzzMenuMessage(pBytes + 1, size - 1);
		return 0;
	}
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
