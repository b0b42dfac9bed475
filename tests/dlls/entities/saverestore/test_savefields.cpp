// The save-field encoding: tokens, re-based times, ticks and positions, the
// exact bytes of a record, and a round trip of every field type.
#include "saverestoretestfixture.h"

#include "dlls/entities/saverestore/materialindex.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "engine/services/networkstringtable.h"
#include "ostrum0/dbg.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/matrix4x4.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/text/interval.h"
#include "dlls/entities/io/variant.h"
#include "support/testsupport.h"

#include <bit>
#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Checks what CSave puts into the fixture's buffer and what CRestore makes of it. The small tests
// call one writer, compare raw bytes or messages and, where reading matters, rewind and read with
// a new CRestore. Both sides share m_pData, so its buffer, token table and m_GameInfo carry the
// state between them; changing the time or landmark offset in between stands for loading later or
// elsewhere. The structs and data descriptions that come first serve the round trip of CAllFields,
// where WriteAll and ReadAll cover a derived class and its base.
struct CInner
{
	CLASS_ALIASES_ROOT(CInner);
	DATADESC_DECLARE();
	virtual ~CInner() = default;
	int m_iA = 0;
	float m_flB = 0.0f;
};

DATADESC_BEGIN_ROOT(CInner)
	DATADESC_MEMBER(m_iA, FIELD_INTEGER),
	DATADESC_MEMBER(m_flB, FIELD_FLOAT),
DATADESC_END(CInner)

struct CAllFieldsBase
{
	CLASS_ALIASES_ROOT(CAllFieldsBase);
	DATADESC_DECLARE();
	virtual ~CAllFieldsBase() = default;
	int m_iBaseValue = 0;
};

DATADESC_BEGIN_ROOT(CAllFieldsBase)
	DATADESC_MEMBER(m_iBaseValue, FIELD_INTEGER),
DATADESC_END(CAllFieldsBase)

struct CAllFields : CAllFieldsBase
{
	CLASS_ALIASES(CAllFields, CAllFieldsBase);
	DATADESC_DECLARE();

	float m_flFloat = 0.0f;
	string_t m_iszString;
	string_t m_iszStrings[3];
	Vector m_vec{};
	Quaternion m_quat{};
	int m_iInts[4] = {};
	bool m_bBool = false;
	short m_sShort = 0;
	char m_szChars[8] = {};
	color32 m_clr;
	CInner m_Inner;
	CUtlVector<CInner> m_List;
	CBaseEntity *m_pEntity = nullptr;
	EHANDLE m_hEntities[2];
	entityslot_t *m_pEdict = nullptr;
	Vector m_vecPosition{};
	float m_flTime = 0.0f;
	int m_nTick = 0;
	string_t m_iszSound;
	inputfunc_t m_pfnFunction = nullptr;
	Matrix4x4 m_Matrix{};
	// Same type as m_Matrix but described as world space: its translation column moves with the
	// landmark, while m_Matrix must come back byte for byte. m_vec and m_vecPosition differ in the
	// same way.
	Matrix4x4 m_MatrixWorld{};
	Matrix3x4 m_Matrix3x4World{};
	FloatInterval m_Interval{};
	int m_nModelIndex = 0;
	int m_nMaterialIndex = 0;
};

// The entry, not the C++ type, picks the encoding: m_nTick, m_nModelIndex and m_iInts are all int
// and are saved in three ways. A new member needs an entry here as well as a check in the round
// trip.
DATADESC_BEGIN(CAllFields)
	DATADESC_MEMBER(m_flFloat, FIELD_FLOAT),
	DATADESC_MEMBER(m_iszString, FIELD_STRING),
	DATADESC_ARRAY(m_iszStrings, FIELD_STRING, 3),
	DATADESC_MEMBER(m_vec, FIELD_VECTOR),
	DATADESC_MEMBER(m_quat, FIELD_QUATERNION),
	DATADESC_ARRAY(m_iInts, FIELD_INTEGER, 4),
	DATADESC_MEMBER(m_bBool, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_sShort, FIELD_SHORT),
	DATADESC_ARRAY(m_szChars, FIELD_CHARACTER, 8),
	DATADESC_MEMBER(m_clr, FIELD_COLOR32),
	DATADESC_EMBEDDED(m_Inner),
	DATADESC_CUSTOM(m_List, (GetUtlVectorDataOps<CUtlVector<CInner>, FIELD_EMBEDDED>())),
	DATADESC_MEMBER(m_pEntity, FIELD_CLASSPTR),
	DATADESC_ARRAY(m_hEntities, FIELD_EHANDLE, 2),
	DATADESC_MEMBER(m_pEdict, FIELD_EDICT),
	DATADESC_MEMBER(m_vecPosition, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_flTime, FIELD_TIME),
	DATADESC_MEMBER(m_nTick, FIELD_TICK),
	DATADESC_MEMBER(m_iszSound, FIELD_SOUNDNAME),
	DataDescField(FIELD_FUNCTION, "m_pfnFunction", offsetof(CAllFields, m_pfnFunction), 1, FIELDFLAG_SAVE, nullptr,
				  sizeof(inputfunc_t)),
	DATADESC_MEMBER(m_Matrix, FIELD_VMATRIX),
	DATADESC_MEMBER(m_MatrixWorld, FIELD_VMATRIX_WORLDSPACE),
	DATADESC_MEMBER(m_Matrix3x4World, FIELD_MATRIX3X4_WORLDSPACE),
	DATADESC_MEMBER(m_Interval, FIELD_INTERVAL),
	DATADESC_MEMBER(m_nModelIndex, FIELD_MODELINDEX),
	DATADESC_MEMBER(m_nMaterialIndex, FIELD_MATERIALINDEX),
	DataDescFunction("CAllFieldsDoNothing", std::bit_cast<inputfunc_t>(
												 static_cast<void (CBaseEntity::*)()>(&CBaseEntity::SUB_DoNothing))),
DATADESC_END(CAllFields)

inputfunc_t DoNothingFunction()
{
	// std::bit_cast needs both types to have the same size, so this compiles only while
	// inputfunc_t is as large as a pointer to a CBaseEntity member. The expression is the one the
	// description registers, so the pointers can be compared.
	return std::bit_cast<inputfunc_t>(static_cast<void (CBaseEntity::*)()>(&CBaseEntity::SUB_DoNothing));
}

Matrix4x4 MakeMatrix4x4(float base)
{
	Matrix4x4 m;
	// Each cell gets its own value, base + r * 4 + c, so a swapped row or column shows: with base
	// 100, [0][3] is 103 and [2][3] is 111.
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
			m[r][c] = base + static_cast<float>(r * 4 + c);
	return m;
}

Matrix3x4 MakeMatrix3x4(float base)
{
	Matrix3x4 m;
	for (int r = 0; r < 3; ++r)
		for (int c = 0; c < 4; ++c)
			m[r][c] = base + static_cast<float>(r * 4 + c);
	return m;
}

class SaveFieldsTest : public SaveRestoreTest
{
};

TEST_F(SaveFieldsTest, TokensHashNamesIntoTheirSlots)
{
	// The value agrees with rotating the hash right by four bits and then xor-ing in the next
	// character: 0x61, then 0x10000006 ^ 0x62 = 0x10000064, then 0x41000006 ^ 0x63 = 0x41000065.
	EXPECT_EQ(SaveNameHash("abc"), 0x41000065u);
	// A byte above 0x7F enters the hash sign-extended, so 0xE9 sets the upper 24 bits too. Read as
	// an unsigned char it would hash to plain 0xE9.
	EXPECT_EQ(SaveNameHash("\xE9"), 0xFFFFFFE9u);
	CSave save(m_pData);
	// The start slot is the hash modulo SAVEGAME_TOKEN_COUNT, here 166, and in an empty table the
	// name gets that very slot.
	EXPECT_EQ(save.TokenHash("abc"), 166);
	EXPECT_STREQ(m_pData->m_pTokens[166], "abc");

	// A second name with the same start slot takes the next one; the first keeps its own.
	std::string other;
	// Tries up to 26 * 26 * 26 names for one that also starts at 166; the other.empty() tests end
	// all three loops at the first hit.
	for (char a = 'a'; a <= 'z' && other.empty(); ++a)
		for (char b = 'a'; b <= 'z' && other.empty(); ++b)
			for (char c = 'a'; c <= 'z' && other.empty(); ++c)
			{
				const std::string name{a, b, c, 'x'};
				if (SaveNameHash(name.c_str()) % SAVEGAME_TOKEN_COUNT == 166)
					other = name;
			}
	ASSERT_FALSE(other.empty());
	EXPECT_EQ(save.TokenHash(other.c_str()), 167);
	EXPECT_EQ(save.TokenHash("abc"), 166);
}

TEST_F(SaveFieldsTest, AFullTokenTableAnswersSlotZero)
{
	static const char *const s_pszFiller = "filler";
	// Every slot holds the same non-null name, so a walk meets neither "abc" nor an empty slot and
	// has to end by itself after a full turn.
	for (int i = 0; i < m_pData->m_nTokenCount; ++i)
		m_pData->m_pTokens[i] = s_pszFiller;
	CSave save(m_pData);
	testsupport::CSpewCapture output;
	// Slot 0 is also a valid answer, so the return value alone does not show the failure; the
	// message and WriteSucceeded() do.
	EXPECT_EQ(save.TokenHash("abc"), 0);
	EXPECT_NE(output.Text().find("CSaveRestoreBuffer::TokenHash() is COMPLETELY FULL!"), std::string::npos);
	EXPECT_FALSE(save.WriteSucceeded()) << "a name without a token would read back as another name";
}

// A loaded save's table is the file's: it may hold a name twice, leave slots
// empty or put a name far from its hash's slot. Asked again and again, in any
// order, each name keeps the slot the first walk from its hash found, and a
// name the full table lacks is warned of once and fails every time.
TEST_F(SaveFieldsTest, TokensOfALoadedTableStayWhereTheFirstWalkFoundThem)
{
	const int count = m_pData->m_nTokenCount;
	auto startOf = [count](const char *pszName) { return static_cast<int>(SaveNameHash(pszName) % count); };
	// Sized once and not grown afterwards: the token table keeps the c_str() pointers, and a
	// reallocation could move short strings and leave those pointers dangling.
	std::vector<std::string> fillers(static_cast<size_t>(count));
	for (int i = 0; i < count; ++i)
	{
		fillers[static_cast<size_t>(i)] = "filler" + std::to_string(i);
		m_pData->m_pTokens[i] = fillers[static_cast<size_t>(i)].c_str();
	}
	// "twice" stands three slots and again seven slots on from its start;
	// "far" one slot before its start, so its walk crosses the whole table.
	const int twice = (startOf("twice") + 3) % count;
	m_pData->m_pTokens[twice] = "twice";
	m_pData->m_pTokens[(twice + 4) % count] = "twice";
	m_pData->m_pTokens[(startOf("far") + count - 1) % count] = "far";
	CRestore restore(m_pData);
	testsupport::CSpewCapture output;
	for (int round = 0; round < 3; ++round)
	{
		// Three rounds over four names: a remembered slot must belong to its name, whatever was
		// asked in between. "filler5" stands in slot 5 wherever its hash starts.
		EXPECT_EQ(restore.TokenHash("twice"), twice);
		EXPECT_EQ(restore.TokenHash("far"), (startOf("far") + count - 1) % count);
		EXPECT_EQ(restore.TokenHash("filler5"), 5);
		EXPECT_EQ(restore.TokenHash("missing"), 0);
	}
	EXPECT_EQ(testsupport::CountOf(output.Text(), "CSaveRestoreBuffer::TokenHash() is COMPLETELY FULL!"), 1)
		<< output.Text();
	EXPECT_FALSE(restore.WriteSucceeded());

	// Two hundred thousand records naming "far" walk the table once.
	for (int i = 0; i < 200000; ++i)
		ASSERT_EQ(restore.TokenHash("far"), (startOf("far") + count - 1) % count) << i;
}

// A name given an empty slot keeps it; a later name whose walk from its
// start meets that slot passes on to the next empty one.
TEST_F(SaveFieldsTest, ANameGivenAnEmptySlotKeepsItAndLaterNamesPassIt)
{
	CSave save(m_pData);
	const int first = save.TokenHash("abc");
	std::string other;
	for (char a = 'a'; a <= 'z' && other.empty(); ++a)
		for (char b = 'a'; b <= 'z' && other.empty(); ++b)
		{
			const std::string name{a, b, 'y'};
			if (static_cast<int>(SaveNameHash(name.c_str()) % SAVEGAME_TOKEN_COUNT) == first)
				other = name;
		}
	ASSERT_FALSE(other.empty());
	EXPECT_EQ(save.TokenHash(other.c_str()), first + 1);
	EXPECT_EQ(save.TokenHash("abc"), first);
	EXPECT_EQ(save.TokenHash(other.c_str()), first + 1);
	EXPECT_STREQ(m_pData->m_pTokens[first], "abc");
	EXPECT_STREQ(m_pData->m_pTokens[first + 1], other.c_str());
}

TEST_F(SaveFieldsTest, RecordsAndBlocksBeyondSixteenBitsFailTheSave)
{
	// 65536 bytes is one more than 16 bits can count; cut to 16 bits, the size would read as 0.
	const std::vector<char> big(0x10000, 'x');
	for (const bool bBlock : {false, true})
	{
		CScopedSaveData record(0x20000);
		CSave save(record.Get());
		testsupport::CSpewCapture output;
		if (bBlock)
		{
			// StartBlock is not told a size, so a block's length is known only at EndBlock, after
			// its data has gone in, whereas WriteData with a name gets the size up front. The loop
			// covers both paths.
			save.StartBlock("outer");
			save.WriteData(big.data(), static_cast<int>(big.size()));
			save.EndBlock();
		}
		else
			save.WriteData("huge", static_cast<int>(big.size()), big.data());
		EXPECT_FALSE(save.WriteSucceeded()) << bBlock;
		EXPECT_NE(output.Text().find("holds 65536 bytes, more than a record's 16-bit size"), std::string::npos)
			<< output.Text();
	}
}

TEST_F(SaveFieldsTest, ATinyRecordHasTheExactBytes)
{
	struct CTiny
	{
		int m_iValue;
		short m_sPair[2];
	};
	static fielddesc_t s_Fields[] = {
		DataDescField(FIELD_INTEGER, "m_iValue", offsetof(CTiny, m_iValue), 1, FIELDFLAG_SAVE, nullptr, 4),
		DataDescField(FIELD_SHORT, "m_sPair", offsetof(CTiny, m_sPair), 2, FIELDFLAG_SAVE, nullptr, 4),
	};
	const CTiny tiny{0x01020304, {-2, 0}};
	CSave save(m_pData);
	save.WriteFields("CTiny", &tiny, nullptr, s_Fields, 2);
	const unsigned short tokClass = save.TokenHash("CTiny");
	const unsigned short tokValue = save.TokenHash("m_iValue");
	const unsigned short tokPair = save.TokenHash("m_sPair");
	// Each record is a 16-bit data size and a 16-bit token, low byte first, followed by the data.
	// The opening record carries the class name and, as its 4 bytes of data, the number of field
	// records after it.
	const std::vector<uint8_t> expected = {
		4, 0, uint8_t(tokClass), uint8_t(tokClass >> 8), 2, 0, 0, 0,								// "CTiny": 2 records
		4, 0, uint8_t(tokValue), uint8_t(tokValue >> 8), 0x04, 0x03, 0x02, 0x01,				// m_iValue
		4, 0, uint8_t(tokPair), uint8_t(tokPair >> 8), 0xFE, 0xFF, 0x00, 0x00,					// m_sPair
	};
	EXPECT_EQ(Written(), expected);
}

TEST_F(SaveFieldsTest, AWriteBeyondTheBufferStoresNothingAndPinsTheEnd)
{
	// 10 bytes hold the 4-byte header but not the 8 bytes of data after it: 12 are needed.
	m_pData->m_nBufferSize = 10;
	CSave save(m_pData);
	const int values[2] = {1, 2};
	testsupport::CSpewCapture output;
	save.WriteInt("pair", values, 2);
	EXPECT_EQ(save.GetWritePos(), 10);
	EXPECT_EQ(m_pData->m_pBaseData[4], 0) << "the header fitted, none of its data was stored";
	save.WriteInt("more", values, 1);
	EXPECT_EQ(save.GetWritePos(), 10);
	EXPECT_NE(output.Text().find("Save/Restore overflow!"), std::string::npos);
	EXPECT_FALSE(save.WriteSucceeded());
}

TEST_F(SaveFieldsTest, GlobalFieldsKeepTheirValueInGlobalModeAndUnencodableFieldsAreLeftOutOfTheCount)
{
	struct CGlobalPair
	{
		int m_iGlobal;
		int m_iLocal;
		int m_iInput;
		int m_iAfter;
	};
	const fielddesc_t fields[] = {
		DataDescField(FIELD_INTEGER, "m_iGlobal", offsetof(CGlobalPair, m_iGlobal), 1,
					  FIELDFLAG_GLOBAL | FIELDFLAG_SAVE, nullptr, 4),
		DataDescField(FIELD_INTEGER, "m_iLocal", offsetof(CGlobalPair, m_iLocal), 1, FIELDFLAG_SAVE, nullptr, 4),
		DataDescField(FIELD_INPUT, "m_iInput", offsetof(CGlobalPair, m_iInput), 1, FIELDFLAG_SAVE, nullptr, 4),
		DataDescField(FIELD_INTEGER, "m_iAfter", offsetof(CGlobalPair, m_iAfter), 1, FIELDFLAG_SAVE, nullptr, 4),
	};
	const CGlobalPair saved{1, 2, 3, 4};
	testsupport::CSpewCapture output;
	CSave save(m_pData);
	save.WriteFields("CGlobalPair", &saved, nullptr, fields, 4);
	EXPECT_NE(output.Text().find("Bad field type"), std::string::npos);
	Rewind();
	EXPECT_EQ(m_nWritten, 8 + 8 + 8 + 8) << "the input field is left out, the field after it written";
	int count = 0;
	// The count stands right after the class record's 4-byte header. It has to leave out the input
	// field: a count of 4 would announce a record that is not there.
	memcpy(&count, m_pData->m_pBaseData + 4, sizeof(count));
	EXPECT_EQ(count, 3) << "the count covers exactly the records written";

	CGlobalPair restored{7, 7, 7, 7};
	CRestore restore(m_pData);
	// In global mode a field flagged FIELDFLAG_GLOBAL keeps what the object already has, here 7.
	// Its record is still passed over, or the read position would not reach m_nWritten at the end.
	restore.SetGlobalMode(true);
	m_pData->m_nBufferSize = m_nWritten;
	restore.ReadFields("CGlobalPair", &restored, nullptr, fields, 4);
	EXPECT_EQ(restored.m_iGlobal, 7);
	EXPECT_EQ(restored.m_iLocal, 2);
	EXPECT_EQ(restored.m_iAfter, 4);
	EXPECT_EQ(restore.GetReadPos(), m_nWritten);
}

TEST_F(SaveFieldsTest, BlocksRecordTheirSizeAndNest)
{
	CSave save(m_pData);
	save.StartBlock("Outer");
	const int inner = 7;
	save.WriteInt("value", &inner, 1);
	save.StartBlock("Inner");
	save.WriteString("text", "ab");
	save.EndBlock();
	save.EndBlock();
	const std::vector<uint8_t> bytes = Written();
	// Outer's header takes 4, the int record 8, Inner's header 4, and "text" 7: a 4-byte header
	// plus 'a', 'b' and the closing 0.
	ASSERT_EQ(bytes.size(), 4u + 8u + 4u + 7u);
	// A block's size counts what is inside it, nested headers included, but not its own header: 8
	// + 4 + 7 = 19. Inner's header starts at 4 + 8 = 12.
	EXPECT_EQ(bytes[0] | (bytes[1] << 8), 8 + 4 + 7);
	EXPECT_EQ(bytes[12] | (bytes[13] << 8), 7);

	Rewind();
	CRestore restore(m_pData);
	char szName[32];
	restore.StartBlock(szName);
	EXPECT_STREQ(szName, "Outer");
	// Nothing inside the block was read; EndBlock still moves to its end, so a reader can skip the
	// contents of a block.
	restore.EndBlock();
	EXPECT_EQ(restore.GetReadPos(), m_nWritten);
}

struct TimeCase
{
	float flValue;
	uint32_t storedBits;
	float flRestored;
};

TEST_F(SaveFieldsTest, TimesAreStoredRelativeToTheBaseTime)
{
	// 0 is stored as a value of its own (the bits read as -FLT_MAX / 2) and comes back as exactly
	// 0. A time equal to the base stores 0.001 instead of a difference of 0, hence 10.001 on
	// return. Ten seconds vanish in the rounding of FLT_MAX, so both extremes pass unchanged.
	const TimeCase cases[] = {
		{0.0f, 0xFEFFFFFFu, 0.0f},
		{10.0f, std::bit_cast<uint32_t>(0.001f), 10.001f},
		{12.5f, std::bit_cast<uint32_t>(2.5f), 12.5f},
		{-FLT_MAX, std::bit_cast<uint32_t>(-FLT_MAX), -FLT_MAX},
		{FLT_MAX, 0x7F7FFFFFu, FLT_MAX},
	};
	m_pData->m_GameInfo.time = 10.0f;
	CSave save(m_pData);
	for (const TimeCase &c : cases)
		save.WriteTime(&c.flValue, 1);
	const std::vector<uint8_t> bytes = Written();
	Rewind();
	CRestore restore(m_pData);
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		uint32_t bits;
		memcpy(&bits, &bytes[i * 4], 4);
		EXPECT_EQ(bits, cases[i].storedBits) << i;
		float value = -1.0f;
		restore.ReadTime(&value, 1, 4);
		EXPECT_FLOAT_EQ(value, cases[i].flRestored) << i;
	}
}

TEST_F(SaveFieldsTest, RealTicksAreRebasedAndNeverAndUnscheduledKept)
{
	m_pData->m_GameInfo.time = 10.0f;
	// At 10 s the base tick is 667, so 700 is stored as 33. Real ticks of 667 and 666 give 0 and
	// -1, the same numbers that mean unscheduled and never; those two therefore have markers of
	// their own in the save.
	const int ticks[] = {700, -1, 0, 667, 666};
	constexpr int COUNT = static_cast<int>(std::size(ticks));
	CSave save(m_pData);
	save.WriteTick(ticks, COUNT);
	const std::vector<uint8_t> bytes = Written();
	int stored[COUNT];
	memcpy(stored, bytes.data(), sizeof(stored));
	EXPECT_EQ(stored[0], 33);
	EXPECT_EQ(stored[1], SAVE_NEVER_TICK);
	EXPECT_EQ(stored[2], SAVE_UNSCHEDULED_TICK);
	EXPECT_EQ(stored[3], 0);
	EXPECT_EQ(stored[4], -1);

	// Loaded at a later time (base tick 1340, 0.1 s after 20 s): real ticks move with it, -1 and 0 stay.
	Rewind();
	m_pData->m_GameInfo.time = 20.0f;
	CRestore restore(m_pData);
	int restored[COUNT] = {};
	EXPECT_EQ(restore.ReadTick(restored, COUNT, sizeof(restored)), COUNT);
	EXPECT_EQ(restored[0], 33 + 1340);
	EXPECT_EQ(restored[1], -1);
	EXPECT_EQ(restored[2], 0);
	EXPECT_EQ(restored[3], 1340);
	EXPECT_EQ(restored[4], 1339);
}

// Loading adds 0.1 s to the time before taking the base tick and saving does not, so even an
// unchanged time shifts the tick, by 673 - 667 = 6.
TEST_F(SaveFieldsTest, ATickLoadedAtTheSavedTimeComesBackATenthOfASecondLater)
{
	m_pData->m_GameInfo.time = 10.0f;
	const int tick = 700;
	CSave save(m_pData);
	save.WriteTick(&tick, 1);
	Rewind();
	CRestore restore(m_pData);
	int restored = 0;
	EXPECT_EQ(restore.ReadTick(&restored, 1, sizeof(restored)), 1);
	EXPECT_EQ(restored, 706); // stored as 33 over base tick 667, loaded over base tick 673
}

TEST_F(SaveFieldsTest, PositionsAreStoredRelativeToTheLandmark)
{
	m_pData->m_GameInfo.fUseLandmark = 1;
	m_pData->m_GameInfo.vecLandmarkOffset = Vector(100.0f, 0.0f, 0.0f);
	const Vector positions[] = {
		Vector(FLT_MAX, FLT_MAX, FLT_MAX),
		Vector(FLT_MAX, 1.0f, 2.0f),
		Vector(150.0f, 5.0f, 6.0f),
	};
	CSave save(m_pData);
	save.WritePositionVector(positions, 3);
	const std::vector<uint8_t> bytes = Written();
	Vector stored[3];
	memcpy(stored, bytes.data(), sizeof(stored));
	EXPECT_EQ(stored[0].x, FLT_MAX);
	EXPECT_EQ(stored[1].x, FLT_MAX - 100.0f);
	EXPECT_EQ(stored[2].x, 50.0f);

	// Stands for a landmark that lies elsewhere: x is stored as 150 - 100 = 50 and read as 50 +
	// 200 = 250, while y stays 5 because the offset is 0 there.
	m_pData->m_GameInfo.vecLandmarkOffset = Vector(200.0f, 0.0f, 0.0f);
	Rewind();
	CRestore restore(m_pData);
	Vector restored[3];
	EXPECT_EQ(restore.ReadPositionVector(restored, 3, 36), 3);
	EXPECT_EQ(restored[0].x, FLT_MAX);
	EXPECT_EQ(restored[2].x, 250.0f);
	EXPECT_EQ(restored[2].y, 5.0f);
}

TEST_F(SaveFieldsTest, EveryFieldTypeSurvivesARoundTrip)
{
	// Indexes follow the order of adding: "first" gets 0, "metal/plate" 1. The table is local, so
	// the pointer set below must be cleared before this function ends.
	CNetworkStringTable materials(0, "Materials", 64, &m_Globals.m_nTickCount);
	materials.AddString("first");
	materials.AddString("metal/plate");
	SetMaterialStringTable(&materials);

	CBaseEntity *pFirst = Create("info_landmark", "first");
	CBaseEntity *pSecond = Create("info_landmark", "second");
	CBaseEntity *pOutside = Create("info_landmark", "outside");
	ASSERT_TRUE(pFirst && pSecond && pOutside);
	// "outside" is left out on purpose: a handle to an entity that is not in the table must come
	// back invalid.
	SetEntityTable({pFirst, pSecond});
	m_pData->m_GameInfo.time = 10.0f;
	m_pData->m_GameInfo.fUseLandmark = 1;
	m_pData->m_GameInfo.vecLandmarkOffset = Vector(10.0f, 20.0f, 30.0f);

	CAllFields saved;
	saved.m_iBaseValue = 99;
	saved.m_flFloat = 1.5f;
	saved.m_iszString = AllocPooledString("hello");
	saved.m_iszStrings[0] = AllocPooledString("one");
	saved.m_iszStrings[2] = AllocPooledString("three");
	saved.m_vec = Vector(1.0f, 2.0f, 3.0f);
	saved.m_quat = Quaternion(0.1f, 0.2f, 0.3f, 0.4f);
	saved.m_iInts[1] = -7;
	saved.m_iInts[3] = 1 << 30;
	saved.m_bBool = true;
	saved.m_sShort = -300;
	memcpy(saved.m_szChars, "abcdefg", 8);
	saved.m_clr = color32{1, 2, 3, 4};
	saved.m_Inner.m_iA = 5;
	saved.m_Inner.m_flB = 6.5f;
	saved.m_List.AddToTail(CInner());
	saved.m_List.AddToTail(CInner());
	saved.m_List[1].m_iA = 42;
	saved.m_pEntity = pSecond;
	saved.m_hEntities[0] = pFirst;
	saved.m_hEntities[1] = pOutside;
	saved.m_pEdict = pSecond->edict();
	saved.m_vecPosition = Vector(15.0f, 25.0f, 35.0f);
	saved.m_flTime = 12.0f;
	saved.m_nTick = 700;
	saved.m_iszSound = AllocPooledString("Door.Open");
	saved.m_pfnFunction = DoNothingFunction();
	saved.m_Matrix = MakeMatrix4x4(1.0f);
	saved.m_MatrixWorld = MakeMatrix4x4(100.0f);
	saved.m_Matrix3x4World = MakeMatrix3x4(200.0f);
	saved.m_Interval = FloatInterval{2.0f, 3.0f};
	saved.m_nModelIndex = 0;
	saved.m_nMaterialIndex = 1;

	CSave save(m_pData);
	save.WriteAll(&saved, &CAllFields::m_DataMap);
	EXPECT_TRUE(m_pData->m_nUsedBytes > 0);

	// Loaded later and elsewhere: 5 s on and with the landmark moved by (1, 1, 1).
	m_pData->m_GameInfo.time = 15.0f;
	m_pData->m_GameInfo.vecLandmarkOffset = Vector(11.0f, 21.0f, 31.0f);
	Rewind();
	CAllFields restored;
	// The list starts with one element, so a count of 2 after reading shows that the old contents
	// were replaced; appending would give 3.
	restored.m_List.AddToTail(CInner());
	CRestore restore(m_pData);
	ASSERT_EQ(restore.ReadAll(&restored, &CAllFields::m_DataMap), 1);
	EXPECT_EQ(restore.GetReadPos(), m_nWritten);
	EXPECT_TRUE(restore.IsValid());

	EXPECT_EQ(restored.m_iBaseValue, 99);
	EXPECT_EQ(restored.m_flFloat, 1.5f);
	EXPECT_STREQ(STRING(restored.m_iszString), "hello");
	EXPECT_EQ(restored.m_iszString, saved.m_iszString);
	EXPECT_STREQ(STRING(restored.m_iszStrings[0]), "one");
	EXPECT_EQ(restored.m_iszStrings[1], STRING_NONE);
	EXPECT_STREQ(STRING(restored.m_iszStrings[2]), "three");
	EXPECT_EQ(restored.m_vec.z, 3.0f);
	EXPECT_EQ(restored.m_quat.w, 0.4f);
	EXPECT_EQ(restored.m_iInts[1], -7);
	EXPECT_EQ(restored.m_iInts[3], 1 << 30);
	EXPECT_TRUE(restored.m_bBool);
	EXPECT_EQ(restored.m_sShort, -300);
	EXPECT_STREQ(restored.m_szChars, "abcdefg");
	EXPECT_EQ(restored.m_clr.a, 4);
	EXPECT_EQ(restored.m_Inner.m_iA, 5);
	EXPECT_EQ(restored.m_Inner.m_flB, 6.5f);
	ASSERT_EQ(restored.m_List.Count(), 2);
	EXPECT_EQ(restored.m_List[1].m_iA, 42);
	EXPECT_EQ(restored.m_pEntity, pSecond);
	EXPECT_EQ(restored.m_hEntities[0].Get(), pFirst);
	EXPECT_FALSE(restored.m_hEntities[1].IsValid());
	EXPECT_EQ(restored.m_pEdict, pSecond->edict());
	// 15 - 10 + 11 = 16 and 35 - 30 + 31 = 36: the old landmark is taken off and the new one
	// added.
	EXPECT_EQ(restored.m_vecPosition.x, 16.0f);
	EXPECT_EQ(restored.m_vecPosition.z, 36.0f);
	EXPECT_FLOAT_EQ(restored.m_flTime, 17.0f);
	EXPECT_EQ(restored.m_nTick, 33 + 1007); // the base tick of 15.1 s
	EXPECT_STREQ(STRING(restored.m_iszSound), "Door.Open");
	EXPECT_TRUE(restored.m_pfnFunction == DoNothingFunction());
	EXPECT_EQ(memcmp(&restored.m_Matrix, &saved.m_Matrix, sizeof(Matrix4x4)), 0);
	// Only the translation column moves with the landmark: [0][3] goes from 103 to 104, while the
	// bottom row's [3][3] and, in the 3x4 matrix, [1][2] beside the translation stay.
	EXPECT_EQ(restored.m_MatrixWorld[0][3], saved.m_MatrixWorld[0][3] + 1.0f);
	EXPECT_EQ(restored.m_MatrixWorld[2][3], saved.m_MatrixWorld[2][3] + 1.0f);
	EXPECT_EQ(restored.m_MatrixWorld[3][3], saved.m_MatrixWorld[3][3]);
	EXPECT_EQ(restored.m_Matrix3x4World[1][3], saved.m_Matrix3x4World[1][3] + 1.0f);
	EXPECT_EQ(restored.m_Matrix3x4World[1][2], saved.m_Matrix3x4World[1][2]);
	EXPECT_EQ(restored.m_Interval.m_flRange, 3.0f);
	EXPECT_EQ(restored.m_nMaterialIndex, 1);
	SetMaterialStringTable(nullptr);
}

TEST_F(SaveFieldsTest, OnlyPrecachedMaterialsHaveAnIndexAndAnUnknownOneIsWarnedAbout)
{
	// The first string gets index 0, the very number an unknown or null name gives, so 0 alone
	// does not tell a match from a miss.
	CNetworkStringTable materials(0, "Materials", 64, &m_Globals.m_nTickCount);
	materials.AddString("debug/debugempty");
	SetMaterialStringTable(&materials);
	const int previousLevel = GetDeveloperLevel();
	SetDeveloperLevel(1);
	testsupport::CSpewCapture capture;
	EXPECT_EQ(GetMaterialIndex("metal/unknown"), 0);
	SetDeveloperLevel(previousLevel);
	EXPECT_EQ(materials.GetNumStrings(), 1) << "an unknown name is not added";
	EXPECT_NE(capture.Text().find("Warning! GetMaterialIndex: couldn't find material metal/unknown\n"),
			  std::string::npos)
		<< capture.Text();
	PrecacheMaterial("metal/plate");
	EXPECT_EQ(GetMaterialIndex("metal/plate"), 1);
	EXPECT_EQ(GetMaterialIndex("debug/debugempty"), 0);
	EXPECT_EQ(GetMaterialIndex(nullptr), 0);
	SetMaterialStringTable(nullptr);
}
} // namespace
