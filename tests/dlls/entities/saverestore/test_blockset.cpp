// The save game's block set: header table order and offsets, each handler
// finding its own block on load, missing and unclaimed blocks.
#include "saverestoretestfixture.h"

#include "game_shared/saverestore/saverestoreblockset.h"

#include <string>

namespace
{
// Writes its name and a number into its header data and body; reads them back.
class CRecordingHandler final : public CDefSaveRestoreBlockHandler
{
public:
	// The name is kept as a pointer, not copied, so the string must outlive the handler; the tests
	// pass literals.
	CRecordingHandler(const char *pszName, int value) : m_pszName(pszName), m_iValue(value) {}
	const char *GetBlockName() override { return m_pszName; }
	void Save(ISave *pSave) override { pSave->WriteInt("body", &m_iValue, 1); }
	void WriteSaveHeaders(ISave *pSave) override { pSave->WriteString("header", m_pszName); }
	void ReadRestoreHeaders(IRestore *pRestore) override
	{
		// SkipHeader runs first, as an argument, so the text is read from behind the field's
		// header. Names used here must fit 32 bytes with their terminator.
		char szText[32];
		pRestore->ReadString(szText, sizeof(szText), pRestore->SkipHeader());
		m_Header = szText;
	}
	void Restore(IRestore *pRestore, bool) override
	{
		// Zeroed before the read, so -1 still means that Restore never ran.
		m_iRestored = 0;
		pRestore->ReadInt(&m_iRestored, 1, pRestore->SkipHeader());
		++m_nRestores;
	}

	const char *m_pszName;
	int m_iValue;
	std::string m_Header;
	int m_iRestored = -1;
	int m_nRestores = 0;
};

class BlockSetTest : public SaveRestoreTest
{
protected:
	// Runs a whole save: headers first in the buffer, the bodies after them.
	void SaveAll(CSaveRestoreBlockSet &set)
	{
		// The bodies are written before the headers although they lie behind them in the buffer: a
		// header row holds the offset of its body, which is known only once the body has been
		// written. The rows are copied before PostSave closes the save, so that a test can still
		// look at them.
		set.PreSave(m_pData);
		CSave body(m_pData);
		body.SetWritePos(HEADER_ROOM);
		set.Save(&body);
		m_nEnd = body.GetWritePos();
		CSave headers(m_pData);
		headers.SetWritePos(0);
		set.WriteSaveHeaders(&headers);
		m_Headers.clear();
		for (const SaveRestoreBlockHeader_t &header : set.GetBlockHeaders())
			m_Headers.push_back(header);
		set.PostSave();
	}

	void RestoreAll(CSaveRestoreBlockSet &set)
	{
		CRestore restore(m_pData);
		restore.SetReadPos(0);
		set.PreRestore();
		set.ReadRestoreHeaders(&restore);
		restore.SetReadPos(HEADER_ROOM);
		set.Restore(&restore, false);
		// Reading must stop exactly where the last body ended, even when a block in between had no
		// handler.
		EXPECT_EQ(restore.GetReadPos(), m_nEnd);
		set.PostRestore();
	}

	// Bytes set aside for the headers at the front of the buffer. Headers that grew past 4096
	// would run over the first body; 12288 of the 16384 bytes remain for the bodies.
	static constexpr int HEADER_ROOM = 4096;
	int m_nEnd = 0;
	std::vector<SaveRestoreBlockHeader_t> m_Headers;
};

TEST_F(BlockSetTest, FiveHandlersWriteTheirTableInOrderAndReadTheirOwnBlocks)
{
	CRecordingHandler handlers[] = {{"Entities", 1}, {"Physics", 2}, {"AI", 3}, {"Templates", 4}, {"ResponseSystem", 5}};
	CSaveRestoreBlockSet set("Game");
	for (CRecordingHandler &handler : handlers)
		set.AddBlockHandler(&handler);
	SaveAll(set);
	ASSERT_EQ(m_Headers.size(), 5u);
	for (size_t i = 0; i < 5; ++i)
		EXPECT_STREQ(m_Headers[i].szName, handlers[i].m_pszName);
	// Offsets count from the start of the bodies, not of the buffer: the first body lies at byte
	// 4096 and its row says 0.
	EXPECT_EQ(m_Headers[0].locBody, 0);
	EXPECT_GT(m_Headers[1].locBody, 0);

	// With the values wiped, the numbers checked below can come only from the buffer: the third
	// handler, "AI", must read back 3.
	for (CRecordingHandler &handler : handlers)
		handler.m_iValue = 0;
	RestoreAll(set);
	for (int i = 0; i < 5; ++i)
	{
		EXPECT_EQ(handlers[i].m_Header, handlers[i].m_pszName);
		EXPECT_EQ(handlers[i].m_iRestored, i + 1);
	}
}

TEST_F(BlockSetTest, AMissingBlockIsNotRestoredAndAnUnclaimedOneIsPassedOver)
{
	// "Retired" is saved between the two blocks that are loaded again, so "Physics" gets its 30
	// only if the load goes by the offsets in the table and not by the order of the handlers.
	CRecordingHandler entities("Entities", 10), retired("Retired", 20), physics("Physics", 30), templates("Templates", 40);
	CSaveRestoreBlockSet saving("Game");
	saving.AddBlockHandler(&entities);
	saving.AddBlockHandler(&retired);
	saving.AddBlockHandler(&physics);
	SaveAll(saving);

	CSaveRestoreBlockSet loading("Game");
	loading.AddBlockHandler(&entities);
	loading.AddBlockHandler(&physics);
	loading.AddBlockHandler(&templates);
	RestoreAll(loading);
	EXPECT_EQ(entities.m_iRestored, 10);
	EXPECT_EQ(physics.m_iRestored, 30);
	// A handler without a block in the save gets neither its header call nor its restore call.
	EXPECT_EQ(templates.m_nRestores, 0);
	EXPECT_TRUE(templates.m_Header.empty());
}

TEST_F(BlockSetTest, RemovingAHandlerKeepsTheOthersOrder)
{
	CRecordingHandler a("A", 1), b("B", 2), c("C", 3);
	CSaveRestoreBlockSet set("Game");
	set.AddBlockHandler(&a);
	set.AddBlockHandler(&b);
	set.AddBlockHandler(&c);
	set.RemoveBlockHandler(&b);
	// PreSave builds the table from the handlers still in the set, so "C" moves up from row 2 to
	// row 1.
	set.PreSave(m_pData);
	ASSERT_EQ(set.GetBlockHeaders().Count(), 2);
	EXPECT_STREQ(set.GetBlockHeaders()[1].szName, "C");
	set.PostSave();
}
} // namespace
