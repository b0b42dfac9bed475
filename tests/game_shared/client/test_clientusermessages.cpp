// The client's side of the user-message registry: hooks by name and the
// dispatch of an arriving message to each of them.
#include "game_shared/usermessages.h"
#include "ostrum1/network/bitbuf.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Hooks are plain functions that receive only the reader, so what they read is kept in globals.
// Each test has to clear those it checks, or values from an earlier test would remain.
std::vector<unsigned int> g_FirstHook;
std::vector<unsigned int> g_SecondHook;

void FirstHook(CBitReader &msg)
{
	g_FirstHook.push_back(msg.ReadUnsignedBits(8));
	g_FirstHook.push_back(msg.ReadUnsignedBits(8));
}

void SecondHook(CBitReader &msg)
{
	g_SecondHook.push_back(msg.ReadUnsignedBits(8));
	g_SecondHook.push_back(msg.ReadUnsignedBits(8));
}
} // namespace

TEST(ClientUserMessages, EveryHookReadsTheMessageFromItsFirstBit)
{
	g_FirstHook.clear();
	g_SecondHook.clear();
	CUserMessages messages;
	messages.HookMessage("Shake", FirstHook);
	// The other case names the same message, and the second hook joins the first instead of
	// replacing it.
	messages.HookMessage("shake", SecondHook);
	// Just the two bytes one hook reads. If the second hook went on where the first stopped, it
	// would find nothing left.
	const uint8_t body[] = {0x11, 0x22};
	CBitReader reader(body, sizeof(body));
	EXPECT_TRUE(messages.DispatchUserMessage(messages.LookupUserMessage("Shake"), reader));
	EXPECT_EQ(g_FirstHook, (std::vector<unsigned int>{0x11, 0x22}));
	EXPECT_EQ(g_SecondHook, (std::vector<unsigned int>{0x11, 0x22}));
}

TEST(ClientUserMessages, MessagesNothingCanTakeAreReported)
{
	g_FirstHook.clear();
	CUserMessages messages;
	const uint8_t body[] = {0x01};
	CBitReader reader(body, sizeof(body));
	// The reports are expected at developer level 1; the old level is put back at the end for
	// later tests.
	const int developer = GetDeveloperLevel();
	SetDeveloperLevel(1);
	testsupport::CSpewCapture capture;
	messages.HookMessage("NoSuchMessage", FirstHook);
	// 25 is the first number past the end and -1 lies below the start. Fade is a known message,
	// but nothing is hooked to it in this registry.
	EXPECT_FALSE(messages.DispatchUserMessage(25, reader));
	EXPECT_FALSE(messages.DispatchUserMessage(-1, reader));
	EXPECT_FALSE(messages.DispatchUserMessage(messages.LookupUserMessage("Fade"), reader));
	// Comparing the whole text also proves the order and that nothing else was printed.
	EXPECT_EQ(capture.Text(), "CUserMessages::HookMessage:  no such message NoSuchMessage\n"
							  "CUserMessages::DispatchUserMessage:  Bogus msg type 25 (max == 25)\n"
							  "CUserMessages::DispatchUserMessage:  Bogus msg type -1 (max == 25)\n"
							  "CUserMessages::DispatchUserMessage:  missing client hook for Fade\n");
	SetDeveloperLevel(developer);
	EXPECT_TRUE(g_FirstHook.empty());
}
