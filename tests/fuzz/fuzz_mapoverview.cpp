// The map overview: any bytes as an overview file followed by a run of the
// game events it hears and of the values its panel data, zoom, centre and
// player positions take must be taken or refused without indexing outside its
// records, writing past a buffer, crashing, hanging or leaking; after each
// record the overview paints one frame, with the clock running on.
// Input: the bytes up to the first 0 byte (or all of them) are the file
// "resource/overviews/fuzzmap.txt"; then records of one byte choosing what
// happens (its value modulo 10) and two little-endian 32-bit values a and b
// (missing bytes are 0): "player_connect" (index a, user id b),
// "player_info" (index a, user id b), "player_team" (user id a, team b),
// "player_hurt" (user id a, health b), "player_death" (a),
// "player_disconnect" (a), "round_start", panel data ("zoom" the float of a's
// bits, "entity" b), a player's position (slot a, the floats of a's and b's
// bits), and zoom, centre and angle (the floats of a's and b's bits). The
// overview is made afresh for every input.
#include "fuzzguibinding.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/viewport/overview/mapoverview.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace mapoverviewfuzz
{
constexpr float FRAME_TIME = 0.25f;
constexpr size_t RECORD_BYTES = 9;

const char *const FUZZ_OVERVIEW_SCHEME = R"("Scheme"
{
	"Colors"	{ "White" "255 255 255 255" }
	"BaseSettings"	{ "Panel.FgColor" "White" "Panel.BgColor" "0 0 0 0" }
	"Fonts"		{ "DefaultSmall" { "1" { "name" "DejaVu Sans" "tall" "10" "weight" "500" } } }
}
)";

SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CSharedFrameState &FuzzFrame()
{
	static CSharedFrameState s_Frame;
	return s_Frame;
}

// The library bound once per process over a game directory holding the scheme.
const CFuzzGame &BoundGame()
{
	static const CFuzzGame s_Game("fuzz_mapoverview");
	static fuzzguibinding::CFuzzFontSurface s_Surface;
	static fuzzguibinding::FuzzGuiServices_t s_Services(s_Surface);
	static const bool s_bBound = [] {
		fuzzguibinding::BindFuzzGui(s_Game, FUZZ_OVERVIEW_SCHEME, s_Services);
		std::filesystem::create_directories(s_Game.GameDir() / "resource/overviews");
		GuiUiSystem().Start();
		g_pFileSystem = s_Game.FileSystem();
		g_pFrameState = &FuzzFrame();
		g_pGameEventManager = nullptr;
		return true;
	}();
	(void)s_bBound;
	return s_Game;
}

int32_t ReadInt(const uint8_t *pData, size_t size, size_t at)
{
	uint32_t value = 0;
	for (size_t i = 0; i < 4; ++i)
		value |= static_cast<uint32_t>(at + i < size ? pData[at + i] : 0) << (8 * i);
	int32_t result = 0;
	std::memcpy(&result, &value, sizeof(result));
	return result;
}

float AsFloat(int32_t value)
{
	float result = 0.0f;
	std::memcpy(&result, &value, sizeof(result));
	return result;
}

void FireEvent(CMapOverview &overview, const char *pszName, const char *pszKeyA, int32_t a, const char *pszKeyB,
			   int32_t b)
{
	KeyValues *pEvent = new KeyValues(pszName);
	if (pszKeyA)
		pEvent->SetInt(pszKeyA, a);
	if (pszKeyB)
		pEvent->SetInt(pszKeyB, b);
	pEvent->SetString("name", ("fuzz player " + std::to_string(b)).c_str());
	overview.FireGameEvent(pEvent);
	pEvent->Destroy();
}

void Apply(CMapOverview &overview, int nSelector, int32_t a, int32_t b)
{
	switch (nSelector)
	{
	case 0:
		FireEvent(overview, "player_connect", "index", a, "userid", b);
		break;
	case 1:
		FireEvent(overview, "player_info", "index", a, "userid", b);
		break;
	case 2:
		FireEvent(overview, "player_team", "userid", a, "team", b);
		break;
	case 3:
		FireEvent(overview, "player_hurt", "userid", a, "health", b);
		break;
	case 4:
		FireEvent(overview, "player_death", "userid", a, nullptr, 0);
		break;
	case 5:
		FireEvent(overview, "player_disconnect", "userid", a, nullptr, 0);
		break;
	case 6:
		FireEvent(overview, "round_start", nullptr, 0, nullptr, 0);
		break;
	case 7:
	{
		KeyValues *pData = new KeyValues("data");
		pData->SetFloat("zoom", AsFloat(a));
		pData->SetInt("entity", b);
		overview.SetData(pData);
		pData->Destroy();
		break;
	}
	case 8:
		overview.SetPlayerPositions(a % 40, Vector(AsFloat(a), AsFloat(b), 0.0f), QAngle(0.0f, AsFloat(b), 0.0f));
		break;
	default:
		overview.SetZoom(AsFloat(a));
		overview.SetCenter(Vector2D(AsFloat(a), AsFloat(b)));
		overview.SetAngle(AsFloat(b));
		overview.SetFollowAngle((a & 1) != 0);
		break;
	}
}
} // namespace mapoverviewfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(mapoverviewfuzz::QuietSpew);
	const CFuzzGame &game = mapoverviewfuzz::BoundGame();
	const uint8_t *pEnd = static_cast<const uint8_t *>(std::memchr(pData, 0, size));
	const size_t nFileBytes = pEnd ? static_cast<size_t>(pEnd - pData) : size;
	std::ofstream(game.GameDir() / "resource/overviews/fuzzmap.txt", std::ios::binary | std::ios::trunc)
		.write(reinterpret_cast<const char *>(pData), static_cast<std::streamsize>(nFileBytes));

	CSharedFrameState &frame = mapoverviewfuzz::FuzzFrame();
	frame = CSharedFrameState{};
	frame.m_flCurTime = 10.0f;
	auto pOverview = std::make_unique<CMapOverview>(nullptr);
	pOverview->SetBounds(0, 0, 256, 256);
	pOverview->OnNewLevel("fuzzmap");
	for (size_t nAt = nFileBytes + 1; nAt < size; nAt += mapoverviewfuzz::RECORD_BYTES)
	{
		mapoverviewfuzz::Apply(*pOverview, pData[nAt] % 10, mapoverviewfuzz::ReadInt(pData, size, nAt + 1),
							   mapoverviewfuzz::ReadInt(pData, size, nAt + 5));
		frame.m_flCurTime += mapoverviewfuzz::FRAME_TIME;
		pOverview->SetTime(frame.m_flCurTime);
		pOverview->Paint();
	}
	pOverview.reset();
	GuiUiSystem().RunFrame();
	return 0;
}
