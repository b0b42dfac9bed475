// Saved sound patches: a member holding a looping sound, saved from a playing
// patch with queued commands, must restore from any damage to its bytes without
// reading outside the buffer, crashing, hanging or losing track of a patch or a
// command, and a patch it gives back must be one the controller can play.
// Input: a 16-bit length the save is cut to, then edits of three bytes each: a
// 16-bit offset into the save and a byte xor-ed into it.
#include "game_shared/sound/soundenvelopecontroller.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/services/engineserver.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
struct CPatchHolder
{
	CSoundPatch *m_pSound = nullptr;
};

// The players of client indices 1 and 2.
class CTwoPlayers final : public IRecipientFilter
{
public:
	bool IsReliable() const override { return false; }
	bool IsInitMessage() const override { return false; }
	int GetRecipientCount() const override { return 2; }
	int GetRecipientIndex(int slot) const override { return slot + 1; }
};

SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CSoundControllerImp &Controller()
{
	return static_cast<CSoundControllerImp &>(CSoundEnvelopeController::GetController());
}

constexpr int BUFFER_SIZE = 4096;

// One save of a playing patch with queued commands, made once: its bytes and
// its token table, and the entity it plays from.
struct CIntactSave
{
	CIntactSave()
	{
		m_pSource = CreateEntityByName("info_landmark");
		m_Row.id = 0;
		m_Row.entityhandle = m_pSource;
		m_Tokens.assign(SAVEGAME_TOKEN_COUNT, nullptr);
		m_Bytes.assign(BUFFER_SIZE, 0);
		CSaveGameData data = Record(m_Bytes.data(), BUFFER_SIZE);

		CTwoPlayers players;
		CPatchHolder holder{Controller().CreatePatch(players, m_pSource->entindex(), 6, "test/loop.wav", 80)};
		Controller().Play(holder.m_pSound, 0.7f, 105.0f);
		Controller().ChangePitch(holder.m_pSound, 140.0f, 3.0f);
		Controller().QueueCommand(holder.m_pSound, 1.0f, SOUNDENV_CHANGE_VOLUME, 0.5f, 0.2f);
		Controller().QueueCommand(holder.m_pSound, 2.0f, SOUNDENV_DESTROY, 0.0f, 0.0f);
		CSave save(&data);
		save.WriteFields("CPatchHolder", &holder, nullptr, &Field(), 1);
		m_Bytes.resize(static_cast<size_t>(data.m_nUsedBytes));
		Controller().DestroyPatch(holder.m_pSound);
	}

	CSaveGameData Record(char *pBuffer, int nSize)
	{
		CSaveGameData data{};
		data.m_pBaseData = pBuffer;
		data.m_pCurrentData = pBuffer;
		data.m_nBufferSize = nSize;
		data.m_nTokenCount = SAVEGAME_TOKEN_COUNT;
		data.m_pTokens = m_Tokens.data();
		data.m_GameInfo.time = 10.0f;
		data.m_GameInfo.SetEntityTable(&m_Row, 1);
		m_Row.id = 0;
		m_Row.entityhandle = m_pSource;
		return data;
	}

	static const fielddesc_t &Field()
	{
		static const fielddesc_t s_Field = DataDescCustom("m_pSound", offsetof(CPatchHolder, m_pSound),
														   FIELDFLAG_SAVE, nullptr, GetSoundSaveRestoreOps());
		return s_Field;
	}

	CBaseEntity *m_pSource = nullptr;
	entitytable_t m_Row{};
	std::vector<const char *> m_Tokens;
	std::vector<char> m_Bytes;
};

CServerFrameState g_Globals;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_Globals;
	g_Globals.m_nMaxClients = 2;
	g_Globals.m_flCurTime = 10.0f;
	static CIntactSave s_Intact;

	std::vector<char> bytes = s_Intact.m_Bytes;
	size_t pos = 0;
	size_t length = bytes.size();
	if (size >= 2)
	{
		length = (pData[0] | (pData[1] << 8)) % (bytes.size() + 1);
		pos = 2;
	}
	for (; pos + 3 <= size && !bytes.empty(); pos += 3)
		bytes[(pData[pos] | (pData[pos + 1] << 8)) % bytes.size()] ^= static_cast<char>(pData[pos + 2]);
	// An exact-size copy, so that a read past the cut is caught.
	std::vector<char> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));

	const int nPatches = Controller().PatchCount();
	CSaveGameData data = s_Intact.Record(cut.data(), static_cast<int>(cut.size()));
	CPatchHolder holder;
	{
		CRestore restore(&data);
		restore.ReadFields("CPatchHolder", &holder, nullptr, &CIntactSave::Field(), 1);
		if (restore.GetReadPos() < 0 || restore.GetReadPos() > data.m_nBufferSize)
			__builtin_trap();
	}
	if (holder.m_pSound && !holder.m_pSound->IsValid())
		__builtin_trap();
	Controller().OnRestore();
	for (int frame = 0; frame < 3; ++frame)
	{
		g_Globals.m_flCurTime += 1.0f;
		Controller().SystemUpdate();
	}
	// A restored destroy command may have freed the patch already.
	if (Controller().PatchCount() > nPatches)
		Controller().DestroyPatch(holder.m_pSound);
	Controller().SystemReset();
	if (Controller().PatchCount() != nPatches || Controller().QueuedCount() != 0 || Controller().ActiveCount() != 0)
		__builtin_trap();
	g_Globals.m_flCurTime = 10.0f;
	return 0;
}
