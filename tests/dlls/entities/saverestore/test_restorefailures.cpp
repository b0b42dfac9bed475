// Restoring tolerates changed classes and refuses damaged data without reading
// past the buffer: removed fields are skipped, resized arrays read what fits,
// cut-short data and foreign records fail cleanly.
#include "saverestoretestfixture.h"

#include "game_shared/saverestore/saverestoreops.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "ostrum1/containers/utlvector.h"

#include <cstring>

namespace
{
// One memory layout that two field tables describe: s_OldFields for writing and the table in
// RestoreNew for reading. The array has room for six elements, so a read of two, four or six stays
// inside the object.
struct CVersioned
{
	int m_iKept;
	int m_iArray[6];
	string_t m_iszName;
	int m_iTail;
};

fielddesc_t Field(fieldtype_t type, const char *pszName, size_t offset, int count)
{
	// The last argument is the size of the field in bytes, so an array of four integers passes 4 *
	// 4 = 16.
	return DataDescField(type, pszName, offset, count, FIELDFLAG_SAVE, nullptr,
						 static_cast<size_t>(count * FieldTypeSize(type)));
}

// The class as it was saved: a field that no longer exists and a 4-element array.
fielddesc_t s_OldFields[] = {
	Field(FIELD_INTEGER, "m_iKept", offsetof(CVersioned, m_iKept), 1),
	Field(FIELD_FLOAT, "m_flRemoved", offsetof(CVersioned, m_iTail), 1),
	Field(FIELD_INTEGER, "m_iArray", offsetof(CVersioned, m_iArray), 4),
	Field(FIELD_STRING, "m_iszName", offsetof(CVersioned, m_iszName), 1),
	Field(FIELD_INTEGER, "m_iTail", offsetof(CVersioned, m_iTail), 1),
};

class RestoreFailuresTest : public SaveRestoreTest
{
protected:
	void SaveOld()
	{
		CVersioned old{};
		old.m_iKept = 11;
		for (int i = 0; i < 4; ++i)
			old.m_iArray[i] = i + 1;
		old.m_iszName = AllocPooledString("named");
		// The field m_flRemoved shares this offset. The nonzero bytes make sure that it is written
		// too, as fields that are all zero are left out of the record.
		old.m_iTail = 0x4040;
		CSave save(m_pData);
		save.WriteFields("CVersioned", &old, nullptr, s_OldFields, static_cast<int>(std::size(s_OldFields)));
		Rewind();
	}

	// Reads with the class as it is now (without m_flRemoved, the array with n elements).
	int RestoreNew(CVersioned &restored, int nArray)
	{
		// Built on each call because the array's count varies. It has no entry for m_flRemoved, so
		// the reader meets a name it does not know.
		fielddesc_t fields[] = {
			Field(FIELD_INTEGER, "m_iKept", offsetof(CVersioned, m_iKept), 1),
			Field(FIELD_INTEGER, "m_iArray", offsetof(CVersioned, m_iArray), nArray),
			Field(FIELD_STRING, "m_iszName", offsetof(CVersioned, m_iszName), 1),
			Field(FIELD_INTEGER, "m_iTail", offsetof(CVersioned, m_iTail), 1),
		};
		// Fills the object with a pattern that is neither zero nor saved data, so a test can tell
		// untouched memory from emptied memory.
		memset(static_cast<void *>(&restored), 0x5A, sizeof(restored));
		CRestore restore(m_pData);
		return restore.ReadFields("CVersioned", &restored, nullptr, fields, static_cast<int>(std::size(fields)));
	}
};

TEST_F(RestoreFailuresTest, ARemovedFieldIsSkippedAndArraysReadWhatFits)
{
	SaveOld();
	CVersioned restored;
	ASSERT_EQ(RestoreNew(restored, 2), 1);
	EXPECT_EQ(restored.m_iKept, 11);
	EXPECT_EQ(restored.m_iArray[0], 1);
	EXPECT_EQ(restored.m_iArray[1], 2);
	// The count is 2, so the third element lies outside the field and keeps the fill pattern,
	// although the record holds a value for it.
	EXPECT_EQ(restored.m_iArray[2], 0x5A5A5A5A) << "beyond the field's count nothing is touched";
	EXPECT_STREQ(STRING(restored.m_iszName), "named");
	EXPECT_EQ(restored.m_iTail, 0x4040);

	Rewind();
	// Six elements are asked for and four were saved. The last two come back as 0 and not as the
	// pattern, which shows that the fields are emptied before reading.
	ASSERT_EQ(RestoreNew(restored, 6), 1);
	EXPECT_EQ(restored.m_iArray[3], 4);
	EXPECT_EQ(restored.m_iArray[4], 0) << "elements the record lacks keep their emptied value";
	EXPECT_EQ(restored.m_iArray[5], 0);
	EXPECT_EQ(restored.m_iTail, 0x4040);
}

TEST_F(RestoreFailuresTest, EveryCutShortCopyFailsCleanly)
{
	SaveOld();
	const int nFull = m_nWritten;
	// Tries each length from 0 to one byte short of the whole, so the data ends at every possible
	// place inside headers, names and values.
	for (int cut = 0; cut < nFull; ++cut)
	{
		m_pData->m_nBufferSize = cut;
		// The position is reset by hand, because each pass has to start at the beginning with the
		// shortened size still in place.
		m_pData->m_nUsedBytes = 0;
		m_pData->m_pCurrentData = m_pData->m_pBaseData;
		testsupport::CSpewCapture quiet;
		CVersioned restored;
		EXPECT_EQ(RestoreNew(restored, 4), 0) << "cut at " << cut;
		EXPECT_LE(m_pData->m_nUsedBytes, cut);
	}
}

TEST_F(RestoreFailuresTest, AReadOfMoreValuesThanTheDataHoldsReadsNoneAndMarksItCutShort)
{
	CSave save(m_pData);
	const int saved[2] = {7, 8};
	save.WriteInt(saved, 2);
	Rewind();
	// Shrinks the buffer to what was written. Otherwise the read would run on into the unused rest
	// of the buffer and not fail.
	m_pData->m_nBufferSize = m_nWritten;
	testsupport::CSpewCapture output;
	CRestore restore(m_pData);
	int values[3] = {-1, -1, -1};
	// Three integers need 12 bytes and 8 are there. The whole read is refused, so the 7 and 8 that
	// are present are not delivered either.
	EXPECT_EQ(restore.ReadInt(values, 3), 0);
	EXPECT_FALSE(restore.IsValid());
	EXPECT_EQ(values[0], -1);
	EXPECT_NE(output.Text().find("Restore underflow!"), std::string::npos);
}

TEST_F(RestoreFailuresTest, WithoutASaveRecordNothingIsWrittenOrRead)
{
	CVersioned object{};
	object.m_iKept = 11;
	CSave save(nullptr);
	EXPECT_EQ(save.WriteFields("CVersioned", &object, nullptr, s_OldFields, static_cast<int>(std::size(s_OldFields))),
			  0);
	CRestore restore(nullptr);
	EXPECT_EQ(restore.ReadFields("CVersioned", &object, nullptr, s_OldFields, static_cast<int>(std::size(s_OldFields))),
			  0);
	// The object is left as it was: without a record the fields are not even emptied.
	EXPECT_EQ(object.m_iKept, 11);
}

// Operations that keep their data elsewhere: they write an empty record and
// count the restores they are asked for.
class CElsewhereOps final : public CDefSaveRestoreOps
{
public:
	// Counts the call and reads nothing, since these operations have no data in the record.
	void Restore(const SaveCustomFieldInfo_t &, IRestore *) override { ++m_nRestored; }
	int m_nRestored = 0;
};

TEST_F(RestoreFailuresTest, ACustomFieldWithAnEmptyRecordIsStillRestored)
{
	CElsewhereOps ops;
	int member = 0;
	fielddesc_t field = DataDescCustom("m_Elsewhere", 0, FIELDFLAG_SAVE, nullptr, &ops);
	CSave save(m_pData);
	save.WriteFields("CElsewhere", &member, nullptr, &field, 1);
	Rewind();
	CRestore restore(m_pData);
	// A record without data still has to reach Restore, or data kept elsewhere would be lost
	// without notice.
	EXPECT_EQ(restore.ReadFields("CElsewhere", &member, nullptr, &field, 1), 1);
	EXPECT_EQ(ops.m_nRestored, 1);
}

TEST_F(RestoreFailuresTest, AForeignClassRecordIsRefusedAndLeftUnread)
{
	SaveOld();
	testsupport::CSpewCapture output;
	CVersioned restored{};
	CRestore restore(m_pData);
	EXPECT_EQ(restore.ReadFields("COther", &restored, nullptr, s_OldFields, 1), 0);
	// The position is back at the start of the record, so a caller could still read it under its
	// proper class name.
	EXPECT_EQ(restore.GetReadPos(), 0);
	EXPECT_NE(output.Text().find("Expected COther found CVersioned"), std::string::npos);
	EXPECT_NE(output.Text().find("save file is suspect"), std::string::npos);
}

TEST_F(RestoreFailuresTest, CorruptTokensAndSizesNeverReadOutsideTheRecord)
{
	SaveOld();
	// A record starts with a two-byte size and a two-byte token. The class record takes bytes 0 to
	// 7 (header and field count), so the first field has its token at 10 and its value at 12, and
	// the next record has its size at 16.
	char *pBytes = m_pData->m_pBaseData;
	// The first field record's token points outside the table, the next record's
	// size runs past the end of the data.
	pBytes[10] = static_cast<char>(0xFF);
	pBytes[11] = static_cast<char>(0xFF);
	pBytes[16] = static_cast<char>(0xF0);
	// With the low byte first the size reads 0x7FF0, or 32752 bytes, far beyond the shortened
	// buffer.
	pBytes[17] = static_cast<char>(0x7F);
	m_pData->m_nBufferSize = m_nWritten;
	testsupport::CSpewCapture output;
	CVersioned restored;
	EXPECT_EQ(RestoreNew(restored, 4), 0);
	// The value is neither the saved 11 nor the fill pattern: the field was emptied and then not
	// filled.
	EXPECT_EQ(restored.m_iKept, 0) << "the record with the illegal token was skipped";
	EXPECT_NE(output.Text().find("Restore underflow!"), std::string::npos);
}

TEST_F(RestoreFailuresTest, AHugeRecordCountEndsWithTheData)
{
	CSave save(m_pData);
	const int count = 0x7FFFFFFF;
	// Writes a class record by hand, with the largest positive int as its field count and no
	// fields after it. The reader has to stop at the end of the data and not trust the count.
	save.WriteInt("CVersioned", &count, 1);
	Rewind();
	m_pData->m_nBufferSize = m_nWritten;
	testsupport::CSpewCapture output;
	CVersioned restored;
	EXPECT_EQ(RestoreNew(restored, 4), 0);
	EXPECT_NE(output.Text().find("the save data is cut short"), std::string::npos);
}

TEST_F(RestoreFailuresTest, AListCountBeyondItsDataRestoresTheElementsPresent)
{
	struct CHolder
	{
		CUtlVector<int> m_List;
	};
	fielddesc_t field = DataDescCustom("m_List", 0, FIELDFLAG_SAVE, nullptr,
									   GetUtlVectorDataOps<CUtlVector<int>, FIELD_INTEGER>());
	CHolder saved;
	saved.m_List.AddToTail(3);
	saved.m_List.AddToTail(4);
	CSave save(m_pData);
	save.WriteFields("CHolder", &saved, nullptr, &field, 1);
	Rewind();
	// The list's count (the first int of the custom block) claims a billion elements.
	const int huge = 1000000000;
	// Offset 12 is the 8-byte class record plus the 4-byte header of the field record. The true
	// count there was 2.
	memcpy(m_pData->m_pBaseData + 12, &huge, 4);
	testsupport::CSpewCapture output;
	CHolder restored;
	CRestore restore(m_pData);
	restore.ReadFields("CHolder", &restored, nullptr, &field, 1);
	// The elements that are really there are kept, and the claimed billion leads to neither a
	// failure nor extra entries.
	ASSERT_EQ(restored.m_List.Count(), 2);
	EXPECT_EQ(restored.m_List[1], 4);
}

TEST_F(RestoreFailuresTest, EmptyMapsAndHandlesOutsideTheTable)
{
	struct CRefs
	{
		EHANDLE m_hOther;
		CBaseEntity *m_pOther;
		int m_iZero;
	};
	CBaseEntity *pInTable = Create("info_landmark");
	CBaseEntity *pOutside = Create("info_landmark");
	// Just the first entity is in the table, so references to pOutside have no row to be saved by.
	SetEntityTable({pInTable});
	fielddesc_t fields[] = {
		DataDescField(FIELD_EHANDLE, "m_hOther", offsetof(CRefs, m_hOther), 1, FIELDFLAG_SAVE, nullptr, 4),
		DataDescField(FIELD_CLASSPTR, "m_pOther", offsetof(CRefs, m_pOther), 1, FIELDFLAG_SAVE, nullptr,
					  sizeof(void *)),
		DataDescField(FIELD_INTEGER, "m_iZero", offsetof(CRefs, m_iZero), 1, FIELDFLAG_SAVE, nullptr, 4),
	};
	CRefs saved{EHANDLE(pOutside), pOutside, 0};
	CSave save(m_pData);
	save.WriteFields("CRefs", &saved, nullptr, fields, 3);
	CRefs empty{EHANDLE(), nullptr, 0};
	save.WriteFields("CRefs", &empty, nullptr, fields, 3);
	Rewind();

	CRestore restore(m_pData);
	// Starts with valid references and a 5, so the empty results below have to come from the
	// restore and not from the initial values.
	CRefs restored{EHANDLE(pInTable), pInTable, 5};
	ASSERT_EQ(restore.ReadFields("CRefs", &restored, nullptr, fields, 3), 1);
	EXPECT_FALSE(restored.m_hOther.IsValid());
	EXPECT_EQ(restored.m_pOther, nullptr);
	// The saved zero takes no room in the record; the 0 comes from emptying the field before the
	// read.
	EXPECT_EQ(restored.m_iZero, 0);
	// The empty object wrote its class record with a count of 0.
	const int second = restore.GetReadPos();
	// Four bytes of header and four of count, with no field records behind them. The count is
	// therefore read at offset 4.
	EXPECT_EQ(m_nWritten - second, 8);
	EXPECT_EQ(*reinterpret_cast<const int *>(m_pData->m_pBaseData + second + 4), 0);
}
} // namespace
