// User messages to players' displays: the bytes of "HudMsg", "HudText",
// "SayText", "Shake" and "Fade", their recipients, and the shake and fade rules.
#include "playertestfixture.h"

#include "dlls/entities/util/playermessages.h"
#include "dlls/entities/util/screeneffects.h"
#include "dlls/gameinterface/recipientfilter.h"

// Checks the messages that reach players' displays by comparing their raw bytes, recipients and
// reliability. Each test adds players, calls a utility and takes the messages it queued;
// OnlyMessage serves the tests that expect exactly one. Expected bytes are built in wire order
// with CMessageBytes, so a field moved or resized in a writer shows up as a difference. Recipients
// are player indexes counted from 1, so m_Players[1] appears as 2. The shake and fade tests also
// cover who is left out and how values are limited.
ENTITY_FACTORY(test_util_player, CUtilTestPlayer);

namespace
{
// The one message sent, checked for its name and reliability.
ServerMessage_t OnlyMessage(std::deque<ServerMessage_t> messages, const char *pszName)
{
	EXPECT_EQ(messages.size(), 1u);
	// Reading the front of an empty deque is undefined, so a blank message is returned and the
	// caller's own checks fail instead.
	if (messages.empty())
		return ServerMessage_t{};
	EXPECT_EQ(messages.front().m_nTarget, UserMessages().LookupUserMessage(pszName));
	return messages.front();
}
} // namespace

TEST_F(PlayerTest, HudMessageWritesItsFieldsInWireOrder)
{
	AddPlayers(2);
	// Values differ from field to field, so that two swapped fields cannot cancel out.
	HudTextParams params{};
	params.m_flX = 0.25f;
	params.m_flY = -1.0f;
	params.m_nEffect = 2;
	params.m_color1 = Color(1, 2, 3, 4);
	params.m_color2 = Color(5, 6, 7, 8);
	params.m_flFadeInTime = 0.5f;
	params.m_flFadeOutTime = 1.5f;
	params.m_flHoldTime = 3.0f;
	params.m_flFxTime = 0.125f;
	params.m_nChannel = 3;
	UTIL_HudMessage(m_Players[1], params, "hello");

	ServerMessage_t message = OnlyMessage(TakeMessages(), "HudMsg");
	EXPECT_TRUE(message.m_bReliable);
	EXPECT_EQ(message.m_Recipients, (std::vector<int>{2}));
	CMessageBytes expected;
	// The order on the wire is not that of the assignments above: channel and position come first,
	// then both colours, and only then the effect, the four times and the text.
	expected.Byte(3).Float(0.25f).Float(-1.0f);
	expected.Byte(1).Byte(2).Byte(3).Byte(4).Byte(5).Byte(6).Byte(7).Byte(8);
	expected.Byte(2).Float(0.5f).Float(1.5f).Float(3.0f).Float(0.125f).String("hello");
	EXPECT_EQ(message.m_Data, expected.Bytes());
}

TEST_F(PlayerTest, TextMessagesWithoutAPlayerGoToEveryone)
{
	AddPlayers(3);
	UTIL_HudMessageAll(HudTextParams{}, "all");
	EXPECT_EQ(OnlyMessage(TakeMessages(), "HudMsg").m_Recipients, (std::vector<int>{1, 2, 3}));

	UTIL_SendHudTextAll("note");
	ServerMessage_t text = OnlyMessage(TakeMessages(), "HudText");
	EXPECT_TRUE(text.m_bReliable);
	EXPECT_EQ(text.m_Recipients, (std::vector<int>{1, 2, 3}));
	EXPECT_EQ(text.m_Data, CMessageBytes().String("note").Bytes());

	// A null text is sent as an empty string; the message is not dropped.
	UTIL_SendHudText(nullptr, m_Players[0]);
	text = OnlyMessage(TakeMessages(), "HudText");
	EXPECT_EQ(text.m_Recipients, (std::vector<int>{1}));
	EXPECT_EQ(text.m_Data, CMessageBytes().String("").Bytes());
}

TEST_F(PlayerTest, SayTextCarriesSpeakerTextAndChatFlag)
{
	AddPlayers(2);
	CRecipientFilter filter;
	filter.AddAllPlayers();
	// The speaker is written as a player index in one byte, here 2, and a null speaker as 0. The
	// chat flag follows the text as 1 or 0.
	UTIL_SayTextFilter(filter, "hi", m_Players[1], true);
	UTIL_SayTextFilter(filter, "server", nullptr, false);

	std::deque<ServerMessage_t> messages = TakeMessages();
	ASSERT_EQ(messages.size(), 2u);
	// Sent through a plain recipient filter, this message is unreliable, unlike the HUD messages
	// above.
	EXPECT_FALSE(messages[0].m_bReliable);
	EXPECT_EQ(messages[0].m_Data, CMessageBytes().Byte(2).String("hi").Byte(1).Bytes());
	EXPECT_EQ(messages[1].m_Data, CMessageBytes().Byte(0).String("server").Byte(0).Bytes());
}

TEST_F(PlayerTest, PrintsAndHintsSendNothing)
{
	AddPlayers(1);
	// These calls are accepted, with or without a player, but put nothing in the message queue.
	UTIL_ClientPrintAll(4, "text", "a");
	UTIL_ClientPrint(m_Players[0], 4, "text");
	UTIL_ClientPrint(nullptr, 4, "text");
	UTIL_HudHint(m_Players[0], "hint");
	EXPECT_TRUE(TakeMessages().empty());
}

TEST(UtilFixedUnsigned16, TruncatesAndClamps)
{
	struct Case
	{
		float m_flValue;
		uint16_t m_nExpected;
	};
	// The value times 512 is truncated, not rounded: 0.9999 gives 511.95 and so 511, and 127.99
	// gives 65530.88 and so 65530. Negative values become 0. 200 would be 102400 and is held at
	// 65535, and 1e30 shows that the limit also works far outside the integer range.
	const Case cases[] = {{0.0f, 0},	 {1.0f, 512},		{0.9999f, 511},	 {-3.0f, 0},
						  {127.99f, 65530}, {200.0f, 65535}, {1e30f, 65535}};
	for (const Case &c : cases)
		EXPECT_EQ(UTIL_FixedUnsigned16(c.m_flValue, 512.0f), c.m_nExpected) << c.m_flValue;
}

TEST_F(PlayerTest, FadeSendsShortsThenColourToNetworkClientsOnly)
{
	AddPlayers(2);
	// The second player stays connected but is no longer a network client, which is enough to keep
	// fades from it.
	m_Players[1]->m_bNetClient = false;
	UTIL_ScreenFade(m_Players[0], Color(10, 20, 30, 40), 200.0f, 0.5f, -2);
	ServerMessage_t fade = OnlyMessage(TakeMessages(), "Fade");
	EXPECT_TRUE(fade.m_bReliable);
	EXPECT_EQ(fade.m_Recipients, (std::vector<int>{1}));
	// The times are fixed-point numbers with 512 steps to the second: 200 is cut to 65535 and 0.5
	// becomes 256. The flags go out as a signed short, so -2 survives.
	EXPECT_EQ(fade.m_Data, CMessageBytes().Short(65535).Short(256).Short(-2).Byte(10).Byte(20).Byte(30).Byte(40).Bytes());

	UTIL_ScreenFade(m_Players[1], Color(), 1.0f, 1.0f, 0);
	UTIL_ScreenFade(nullptr, Color(), 1.0f, 1.0f, 0);
	EXPECT_TRUE(TakeMessages().empty());

	UTIL_ScreenFadeAll(Color(), 1.0f, 1.0f, 0);
	EXPECT_EQ(OnlyMessage(TakeMessages(), "Fade").m_Recipients, (std::vector<int>{1}));
}

TEST(UtilComputeShakeAmplitude, FallsLinearlyToTheRadius)
{
	Vector center(0, 0, 0);
	// A radius of 0 switches the falloff off, so even 5000 units away the full amplitude applies.
	EXPECT_FLOAT_EQ(UTIL_ComputeShakeAmplitude(center, Vector(5000, 0, 0), 8.0f, 0.0f), 8.0f);
	// At 25 of 100 units three quarters remain, 8 * 0.75 = 6. At the radius itself the result is
	// 0, and beyond it -1, so callers can tell the edge from out of range.
	EXPECT_FLOAT_EQ(UTIL_ComputeShakeAmplitude(center, Vector(25, 0, 0), 8.0f, 100.0f), 6.0f);
	EXPECT_FLOAT_EQ(UTIL_ComputeShakeAmplitude(center, Vector(0, 100, 0), 8.0f, 100.0f), 0.0f);
	EXPECT_FLOAT_EQ(UTIL_ComputeShakeAmplitude(center, Vector(0, 0, 101), 8.0f, 100.0f), -1.0f);
}

TEST_F(PlayerTest, ShakeScalesByDistanceAndClampsTheAmplitude)
{
	AddPlayers(3);
	m_Players[0]->SetAbsOrigin(Vector(0, 0, 0));
	m_Players[1]->SetAbsOrigin(Vector(50, 0, 0));
	m_Players[2]->SetAbsOrigin(Vector(500, 0, 0));
	// The amplitude of 40 is cut to 16 before the falloff is applied. At half the radius the
	// second player therefore gets 8; scaling first would have given 20, cut to 16. The third
	// player is out of range and gets no message.
	UTIL_ScreenShake(Vector(0, 0, 0), 40.0f, 2.5f, 3.0f, 100.0f, SHAKE_START);

	std::deque<ServerMessage_t> messages = TakeMessages();
	// Each player gets a message of their own, since the amplitude differs with the distance.
	ASSERT_EQ(messages.size(), 2u);
	EXPECT_TRUE(messages[0].m_bReliable);
	EXPECT_EQ(messages[0].m_Recipients, (std::vector<int>{1}));
	EXPECT_EQ(messages[0].m_Data, CMessageBytes().Byte(0).Float(16.0f).Float(2.5f).Float(3.0f).Bytes());
	EXPECT_EQ(messages[1].m_Recipients, (std::vector<int>{2}));
	EXPECT_EQ(messages[1].m_Data, CMessageBytes().Byte(0).Float(8.0f).Float(2.5f).Float(3.0f).Bytes());
}

TEST_F(PlayerTest, ShakeAtTheRadiusSendsOnlyStops)
{
	AddPlayers(1);
	// Exactly at the radius the amplitude is 0. A start of that strength is left out, but a stop
	// is still sent, so that a running shake can be ended.
	m_Players[0]->SetAbsOrigin(Vector(100, 0, 0));
	UTIL_ScreenShake(Vector(0, 0, 0), 4.0f, 1.0f, 1.0f, 100.0f, SHAKE_START);
	EXPECT_TRUE(TakeMessages().empty());
	UTIL_ScreenShake(Vector(0, 0, 0), 4.0f, 1.0f, 1.0f, 100.0f, SHAKE_STOP);
	EXPECT_EQ(OnlyMessage(TakeMessages(), "Shake").m_Data,
			  CMessageBytes().Byte(1).Float(0.0f).Float(1.0f).Float(1.0f).Bytes());
}

TEST_F(PlayerTest, AirbornePlayersShakeOnlyForStopsAndAirShakes)
{
	AddPlayers(2);
	// Without this flag the second player counts as airborne.
	m_Players[1]->RemoveFlag(FL_GROUNDED);
	struct Case
	{
		int m_nCommand;
		bool m_bAirShake;
		std::vector<int> m_Expected;
	};
	const Case cases[] = {{SHAKE_START, false, {1}}, {SHAKE_START, true, {1, 2}}, {SHAKE_STOP, false, {1, 2}}};
	for (const Case &c : cases)
	{
		// A radius of 0 gives both players the full amplitude, so only the command and the air
		// flag decide who is reached.
		UTIL_ScreenShake(Vector(0, 0, 0), 4.0f, 1.0f, 1.0f, 0.0f, c.m_nCommand, c.m_bAirShake);
		std::vector<int> reached;
		// The recipients of all messages are joined, because each player reached has a separate
		// message.
		for (const ServerMessage_t &message : TakeMessages())
			reached.insert(reached.end(), message.m_Recipients.begin(), message.m_Recipients.end());
		EXPECT_EQ(reached, c.m_Expected) << c.m_nCommand << " " << c.m_bAirShake;
	}
}

TEST_F(PlayerTest, ShakeCommandBytePassesThrough)
{
	AddPlayers(1);
	UTIL_TransmitShakeEvent(m_Players[0], 2.0f, 1.0f, 1.0f, 7);
	EXPECT_EQ(OnlyMessage(TakeMessages(), "Shake").m_Data,
			  CMessageBytes().Byte(7).Float(2.0f).Float(1.0f).Float(1.0f).Bytes());
	// A zero amplitude suppresses any command other than a stop, this one included.
	UTIL_TransmitShakeEvent(m_Players[0], 0.0f, 1.0f, 1.0f, 7);
	EXPECT_TRUE(TakeMessages().empty());
}
