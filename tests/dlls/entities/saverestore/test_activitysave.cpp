// Activity fields through their save operations: saved by name, restored by
// name or as a plain number, a stored length no name has passed over.
#include "saverestoretestfixture.h"

#include "dlls/entities/animation/activitydataops.h"
#include "game_shared/animation/activity.h"
#include "game_shared/animation/activityregistry.h"
#include "game_shared/saverestore/saverestoreops.h"

#include <cstring>
#include <string>

namespace
{
class ActivitySaveTest : public SaveRestoreTest
{
protected:
	void SetUp() override
	{
		SaveRestoreTest::SetUp();
		ActivityRegistry_Clear();
		ActivityRegistry_RegisterSharedActivities();
		m_Field.m_nFieldType = FIELD_CUSTOM;
		m_Field.m_pszFieldName = "m_Activity";
	}

	void Write(const void *pBytes, size_t size)
	{
		std::memcpy(m_pData->m_pBaseData + m_nUsed, pBytes, size);
		m_nUsed += size;
	}
	void WriteInt(int value) { Write(&value, sizeof(value)); }
	// Restores one field from the bytes written, then reads the int after it.
	int RestoreWritten(int &next)
	{
		Rewind();
		m_pData->m_nBufferSize = static_cast<int>(m_nUsed);
		CRestore restore(m_pData);
		int activity = -7;
		GetActivityDataOps()->Restore({&activity, nullptr, &m_Field}, &restore);
		next = restore.ReadInt();
		m_pData->m_nBufferSize = BUFFER_SIZE;
		Rewind();
		m_nUsed = 0;
		return activity;
	}

	fielddesc_t m_Field{};
	size_t m_nUsed = 0;
};

TEST_F(ActivitySaveTest, AnActivityIsSavedAsItsNameAndAnUnnamedOneAsTheReset)
{
	for (int activity : {static_cast<int>(ACT_IDLE), 12345})
	{
		SCOPED_TRACE(activity);
		{
			CSave save(m_pData);
			GetActivityDataOps()->Save({&activity, nullptr, &m_Field}, &save);
		}
		Rewind();
		const std::string name = activity == ACT_IDLE ? "ACT_IDLE" : "ACT_RESET";
		ASSERT_EQ(m_nWritten, static_cast<int>(4 + name.size() + 1));
		int tag = 0;
		std::memcpy(&tag, m_pData->m_pBaseData, sizeof(tag));
		EXPECT_EQ(static_cast<unsigned int>(tag), 0x80800000u | static_cast<unsigned int>(name.size() + 1));
		EXPECT_STREQ(m_pData->m_pBaseData + 4, name.c_str());
		m_nUsed = static_cast<size_t>(m_nWritten);
		int next = 0;
		EXPECT_EQ(RestoreWritten(next), activity == ACT_IDLE ? ACT_IDLE : ACT_RESET);
	}
	int empty = ACT_RESET;
	EXPECT_TRUE(GetActivityDataOps()->IsEmpty({&empty, nullptr, &m_Field}));
	int walk = ACT_WALK;
	GetActivityDataOps()->MakeEmpty({&walk, nullptr, &m_Field});
	EXPECT_EQ(walk, ACT_RESET);
}

TEST_F(ActivitySaveTest, ARestoreReadsANameOrAPlainNumber)
{
	WriteInt(static_cast<int>(0x80800009u));
	Write("ACT_IDLE", 9);
	WriteInt(77);
	int next = 0;
	EXPECT_EQ(RestoreWritten(next), ACT_IDLE);
	EXPECT_EQ(next, 77);

	WriteInt(16);
	WriteInt(78);
	EXPECT_EQ(RestoreWritten(next), 16);
	EXPECT_EQ(next, 78);

	WriteInt(static_cast<int>(0x8080000Cu));
	Write("ACT_UNKNOWN", 12);
	WriteInt(79);
	EXPECT_EQ(RestoreWritten(next), ACT_RESET) << "a name no activity has";
	EXPECT_EQ(next, 79);
}

// A stored length longer than any name the 1024-byte buffer takes is passed
// over whole: the field restores as activity 0 and the next field reads right.
TEST_F(ActivitySaveTest, ALengthBeyondTheNameBufferIsPassedOver)
{
	for (int length : {1024, 2000})
	{
		SCOPED_TRACE(length);
		WriteInt(static_cast<int>(0x80800000u | static_cast<unsigned int>(length)));
		const std::string name(static_cast<size_t>(length), 'A');
		Write(name.data(), name.size());
		WriteInt(80);
		int next = 0;
		EXPECT_EQ(RestoreWritten(next), ACT_RESET);
		EXPECT_EQ(next, 80);
	}
}
} // namespace
