// Save data: any token table and any buffer bytes must restore an object of
// every field type, blocks and lists, and a saved car's server vehicle (its
// sound script with gear and crash-sound lists, engine-sound state and
// looping sounds, exit state), without reading outside the buffer, crashing
// or hanging; the restored vehicle must then shut its sounds down cleanly.
// Input: a count of token names, each a 16-bit slot and a zero-terminated name,
// then the buffer's bytes.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/vehicles/fourwheelservervehicle.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/matrix4x4.h"
#include "ostrum1/text/interval.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct CFuzzInner
{
	CLASS_ALIASES_ROOT(CFuzzInner);
	DATADESC_DECLARE();
	virtual ~CFuzzInner() = default;
	int m_iA = 0;
	float m_flB = 0.0f;
};

DATADESC_BEGIN_ROOT(CFuzzInner)
	DATADESC_MEMBER(m_iA, FIELD_INTEGER),
	DATADESC_MEMBER(m_flB, FIELD_FLOAT),
DATADESC_END(CFuzzInner)

struct CFuzzObject : CFuzzInner
{
	CLASS_ALIASES(CFuzzObject, CFuzzInner);
	DATADESC_DECLARE();
	int m_iInts[4] = {};
	float m_flTime = 0.0f;
	int m_nTick = 0;
	string_t m_iszNames[2];
	Vector m_vecPos{};
	bool m_bFlags[3] = {};
	short m_sShort = 0;
	char m_szChars[8] = {};
	EHANDLE m_hEnts[2];
	CBaseEntity *m_pEnt = nullptr;
	entityslot_t *m_pEdict = nullptr;
	inputfunc_t m_pfnFunction = nullptr;
	Matrix4x4 m_Matrix{};
	Matrix3x4 m_Matrix3x4{};
	FloatInterval m_Interval{};
	CFuzzInner m_Inner;
	CUtlVector<CFuzzInner> m_List;
	CUtlVector<int> m_Ints;
	int m_nMaterial = 0;
};

DATADESC_BEGIN(CFuzzObject)
	DATADESC_ARRAY(m_iInts, FIELD_INTEGER, 4),
	DATADESC_MEMBER(m_flTime, FIELD_TIME),
	DATADESC_MEMBER(m_nTick, FIELD_TICK),
	DATADESC_ARRAY(m_iszNames, FIELD_STRING, 2),
	DATADESC_MEMBER(m_vecPos, FIELD_POSITION_VECTOR),
	DATADESC_ARRAY(m_bFlags, FIELD_BOOLEAN, 3),
	DATADESC_MEMBER(m_sShort, FIELD_SHORT),
	DATADESC_ARRAY(m_szChars, FIELD_CHARACTER, 8),
	DATADESC_ARRAY(m_hEnts, FIELD_EHANDLE, 2),
	DATADESC_MEMBER(m_pEnt, FIELD_CLASSPTR),
	DATADESC_MEMBER(m_pEdict, FIELD_EDICT),
	DataDescField(FIELD_FUNCTION, "m_pfnFunction", offsetof(CFuzzObject, m_pfnFunction), 1, FIELDFLAG_SAVE, nullptr,
				  sizeof(inputfunc_t)),
	DATADESC_MEMBER(m_Matrix, FIELD_VMATRIX_WORLDSPACE),
	DATADESC_MEMBER(m_Matrix3x4, FIELD_MATRIX3X4_WORLDSPACE),
	DATADESC_MEMBER(m_Interval, FIELD_INTERVAL),
	DATADESC_EMBEDDED(m_Inner),
	DATADESC_CUSTOM(m_List, (GetUtlVectorDataOps<CUtlVector<CFuzzInner>, FIELD_EMBEDDED>())),
	DATADESC_CUSTOM(m_Ints, (GetUtlVectorDataOps<CUtlVector<int>, FIELD_INTEGER>())),
	DATADESC_MEMBER(m_nMaterial, FIELD_MATERIALINDEX),
	DataDescFunction("CFuzzObjectDoNothing", std::bit_cast<inputfunc_t>(
												 static_cast<void (CBaseEntity::*)()>(&CBaseEntity::SUB_DoNothing))),
DATADESC_END(CFuzzObject)

SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CServerFrameState g_Globals;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_Globals;

	// Token names, each kept in its own allocation so that a read past one is caught.
	std::vector<std::unique_ptr<char[]>> names;
	std::vector<const char *> tokens(SAVEGAME_TOKEN_COUNT, nullptr);
	size_t pos = 0;
	const size_t nNames = size > 0 ? pData[pos++] : 0;
	for (size_t i = 0; i < nNames && pos + 2 <= size; ++i)
	{
		const size_t slot = (pData[pos] | (pData[pos + 1] << 8)) % SAVEGAME_TOKEN_COUNT;
		pos += 2;
		const auto *pEnd = static_cast<const uint8_t *>(memchr(pData + pos, 0, size - pos));
		const size_t length = pEnd ? static_cast<size_t>(pEnd - (pData + pos)) : size - pos;
		auto name = std::make_unique<char[]>(length + 1);
		memcpy(name.get(), pData + pos, length);
		name[length] = '\0';
		tokens[slot] = name.get();
		names.push_back(std::move(name));
		pos += pEnd ? length + 1 : length;
	}

	const size_t nBuffer = size - pos;
	auto buffer = std::make_unique<char[]>(nBuffer ? nBuffer : 1);
	memcpy(buffer.get(), pData + pos, nBuffer);

	CBaseEntity *pFirst = CreateEntityByName("info_landmark");
	CBaseEntity *pSecond = CreateEntityByName("info_landmark");
	entitytable_t rows[2] = {};
	CSaveGameData data{};
	data.m_pBaseData = buffer.get();
	data.m_pCurrentData = buffer.get();
	data.m_nBufferSize = static_cast<int>(nBuffer);
	data.m_nTokenCount = SAVEGAME_TOKEN_COUNT;
	data.m_pTokens = tokens.data();
	data.m_GameInfo.time = 10.0f;
	data.m_GameInfo.fUseLandmark = 1;
	data.m_GameInfo.vecLandmarkOffset = Vector(1.0f, 2.0f, 3.0f);
	data.m_GameInfo.SetEntityTable(rows, 2);
	rows[0].id = 0;
	rows[0].entityhandle = pFirst;
	rows[1].id = 1;
	rows[1].entityhandle = pSecond;
	{
		CRestore restore(&data);
		// Objects one after another while the data lasts, then a block.
		for (int i = 0; i < 16 && restore.GetReadPos() < data.m_nBufferSize; ++i)
		{
			CFuzzObject object;
			const int before = restore.GetReadPos();
			if (!restore.ReadAll(&object, &CFuzzObject::m_DataMap) && restore.GetReadPos() == before)
				break;
		}
		if (restore.GetReadPos() < data.m_nBufferSize)
		{
			CFourWheelServerVehicle vehicle;
			restore.ReadAll(&vehicle, vehicle.GetDataDescMap());
			// Every list element is read from at least 8 bytes of the buffer
			// (its record header and field count), and a saved count beyond
			// that gets room for one more at most.
			const size_t nMostElements = static_cast<size_t>(data.m_nBufferSize) / 8 + 1;
			const vehiclesounds_t &sounds = vehicle.VehicleSounds();
			if (sounds.pGears.capacity() > nMostElements || sounds.crashSounds.capacity() > nMostElements)
				__builtin_trap();
		}
		char szBlock[32];
		restore.StartBlock(szBlock);
		if (strlen(szBlock) >= sizeof(szBlock))
			__builtin_trap();
		char szText[16];
		restore.ReadString(szText, sizeof(szText), 0);
		restore.EndBlock();
		if (restore.GetReadPos() < 0 || restore.GetReadPos() > data.m_nBufferSize)
			__builtin_trap();
	}
	gEntList.Clear();
	GameStringPool_LevelShutdown();
	return 0;
}
