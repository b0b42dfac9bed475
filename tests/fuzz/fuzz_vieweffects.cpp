// The client's view effects: any bytes as a "Shake" or a "Fade" message, or as
// the body of the "ViewEffects" save block, must be taken or refused without
// reading outside the data, crashing or hanging; a refused block restores
// nothing, and never more than 32 shakes run. The effects then run a few frames.
// Input: one byte choosing the message or the block (its value modulo 3), then
// the bytes. Block names resolve through the token table of a real save of the
// block. Set VIEW_EFFECTS_SEED to a file name to write that save as a seed.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/saverestore/clientsavedata.h"
#include "cl_dll/view/vieweffects.h"
#include "engine/services/engineclient.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/usermessages.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CSharedFrameState g_Globals;
std::vector<const char *> g_Tokens;

// Saves one fade and one shake and keeps the token table; writes the block as a
// seed (after the byte choosing the block) when asked to.
void LearnTokens()
{
	ScreenFade_t fade{};
	fade.duration = 1024;
	fade.holdTime = 512;
	fade.fadeFlags = FADE_TO_COLOR;
	fade.a = 255;
	ViewEffects().AddFade(fade);
	ViewEffects().AddShake(SHAKE_START, 4.0f, 10.0f, 2.0f);
	CSaveGameData *pData = ClientSaveInit(0);
	{
		CSave save(pData);
		ViewEffects().SaveEffects(&save);
	}
	g_Tokens.assign(pData->m_pTokens, pData->m_pTokens + pData->m_nTokenCount);
	if (const char *pszSeed = getenv("VIEW_EFFECTS_SEED"))
	{
		std::ofstream seed(pszSeed, std::ios::binary);
		seed.put(2);
		seed.write(pData->m_pBaseData, pData->m_nUsedBytes);
	}
	g_pEngineClient->SaveFreeMemory(pData->m_pTokens);
	g_pEngineClient->SaveFreeMemory(pData);
	g_pFrameState->m_pSaveData = nullptr;
}

void SetUpClient()
{
	g_pFrameState = &g_Globals;
	g_Globals.m_flCurTime = 10.0f;
	g_Globals.m_flFrameTime = 0.015f;
	g_pEngineClient = &EngineClient();
	ViewEffects().HookMessages();
	LearnTokens();
}

void DispatchMessage(const char *pszName, const uint8_t *pData, size_t size)
{
	CBitReader reader(pData, static_cast<int>(size));
	UserMessages().DispatchUserMessage(UserMessages().LookupUserMessage(pszName), reader);
}

void RestoreBlock(const uint8_t *pData, size_t size)
{
	// An exact-size copy, so that a read past the data is caught.
	auto data = std::make_unique<char[]>(size ? size : 1);
	memcpy(data.get(), pData, size);
	std::vector<const char *> tokens = g_Tokens;
	CSaveGameData record{};
	record.m_pBaseData = data.get();
	record.m_pCurrentData = data.get();
	record.m_nBufferSize = static_cast<int>(size);
	record.m_nTokenCount = static_cast<int>(tokens.size());
	record.m_pTokens = tokens.data();
	record.m_pLevelInfo = &record.m_GameInfo;
	CRestore restore(&record);
	const bool bRestored = ViewEffects().RestoreEffects(&restore);
	if (!bRestored && (!ViewEffects().Fades().empty() || ViewEffects().ShakeCount() != 0))
		__builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pInput, size_t size)
{
	SpewOutputFunc(QuietSpew);
	if (!g_pFrameState)
		SetUpClient();
	if (size < 1)
		return 0;
	g_Globals.m_flCurTime = 10.0f;
	ViewEffects().ClearAllEffects();
	const uint8_t *pBody = pInput + 1;
	const size_t nBody = size - 1;
	switch (pInput[0] % 3)
	{
	case 0:
		DispatchMessage("Shake", pBody, nBody);
		break;
	case 1:
		DispatchMessage("Fade", pBody, nBody);
		break;
	default:
		RestoreBlock(pBody, nBody);
		break;
	}
	if (ViewEffects().ShakeCount() > static_cast<int>(CViewEffects::MAX_SHAKES))
		__builtin_trap();
	for (int frame = 0; frame < 4; ++frame)
	{
		g_Globals.m_flCurTime += 0.5f;
		ViewEffects().UpdateShake();
		Vector origin(0.0f, 0.0f, 0.0f);
		QAngle angles(0.0f, 0.0f, 0.0f);
		ViewEffects().ApplyShakeToView(origin, angles, 1.0f);
		unsigned char r = 0, g = 0, b = 0, a = 0;
		bool bModulate = false;
		ViewEffects().GetFadeColor(r, g, b, a, bModulate);
	}
	ViewEffects().ClearAllEffects();
	return 0;
}
