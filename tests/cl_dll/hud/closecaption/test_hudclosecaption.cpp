// The close-caption element's requests and items: the no-repeat rules of
// tokens and sentences, the split of a caption at its delays, sound-effect
// captions and subtitles, the life borrowed from the newest item, missing
// tokens at each trace level, "closecaption" off, "cc_emit", the server's
// "CloseCaption" message, and the tick that ages and removes items.
#include "cl_dll/hud/closecaption/closecaptionfixture.h"

#include "game_shared/sound/captiontoken.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace closecaptiontest
{
// The repeat rule goes by tick count, not by the clock: only the tick moves before the third
// request. That request is spelled in lower case, so tokens are also matched without regard to
// case.
TEST_F(CloseCaptionTest, ACaptionAskedTwiceInOneTickShowsOnceAndAgainOnTheNextTick)
{
	AddToken("CCTest.Twice", L"Twice said");
	// Made after AddToken because the element hashes the tokens that exist when it is set up. The
	// other tests keep this order too.
	CHudCloseCaption &caption = MakeCaption();
	caption.EmitCaption("CCTest.Twice", 2.0f, false);
	caption.EmitCaption("CCTest.Twice", 2.0f, false);
	ASSERT_EQ(caption.GetNumItems(), 1);
	EXPECT_EQ(ItemText(0), L"Twice said");
	++m_Globals.m_nTickCount;
	caption.EmitCaption("cctest.twice", 2.0f, false);
	EXPECT_EQ(caption.GetNumItems(), 2) << "the next tick shows it again";
}

// The tag asks for 10 seconds between showings. A request 3 s later is refused and one at 11 s is
// shown. That is only 8 s after the refused request, so a refusal does not start the interval
// again.
TEST_F(CloseCaptionTest, ANoRepeatCaptionWaitsOutItsInterval)
{
	AddToken("CCTest.NoRepeat", L"<norepeat:10>Only now and then");
	CHudCloseCaption &caption = MakeCaption();
	caption.EmitCaption("CCTest.NoRepeat", 1.0f, false);
	ASSERT_EQ(caption.GetNumItems(), 1);
	const struct
	{
		float flLater;
		int nItems;
	} rows[] = {{3.0f, 1}, {11.0f, 2}};
	const float flShown = m_Globals.m_flCurTime;
	for (const auto &row : rows)
	{
		m_Globals.m_flCurTime = flShown + row.flLater;
		// Moves the tick on so that the rule of one showing per tick cannot be the reason for a
		// refusal. OnTick is not run, so the first item does not age and still counts.
		++m_Globals.m_nTickCount;
		caption.EmitCaption("CCTest.NoRepeat", 1.0f, false);
		EXPECT_EQ(caption.GetNumItems(), row.nItems) << row.flLater << " s after";
	}
}

// The text is cut at the delay tag. The first item waits the usual 0.25 s, the second 0.25 + 2 =
// 2.25 s. A negative delay counts as none, so there the second waits 0.25 s as well.
TEST_F(CloseCaptionTest, ADelaySplitsTheCaptionIntoItemsThatWaitLonger)
{
	const struct
	{
		const wchar_t *pszText;
		float flSecondWait;
	} rows[] = {{L"first<delay:2>second", 2.25f}, {L"first<delay:-1>second", 0.25f}};
	AddToken("CCTest.Delay0", rows[0].pszText);
	AddToken("CCTest.Delay1", rows[1].pszText);
	CHudCloseCaption &caption = MakeCaption();
	for (int i = 0; i < 2; ++i)
	{
		// Empties the list, so the count of two below belongs to this row alone.
		caption.Reset();
		caption.EmitCaption(i == 0 ? "CCTest.Delay0" : "CCTest.Delay1", 3.0f, false);
		ASSERT_EQ(caption.GetNumItems(), 2) << i;
		EXPECT_EQ(ItemText(0), L"first");
		EXPECT_EQ(ItemText(1), L"second") << "the delay tag is not kept";
		EXPECT_FLOAT_EQ(caption.GetItem(0)->GetPreDisplayTime(), 0.25f);
		EXPECT_FLOAT_EQ(caption.GetItem(1)->GetPreDisplayTime(), rows[i].flSecondWait) << i;
		// The 3 s asked for and 1 s of linger time; the delay lengthens the wait and not the life.
		EXPECT_FLOAT_EQ(caption.GetItem(1)->GetTimeToLive(), 4.0f) << "duration and linger time";
	}
}

// With "cc_subtitles" on, a text tagged as a sound effect adds no item. With it off the same text
// is added and skips the 0.25 s wait that other captions have.
TEST_F(CloseCaptionTest, SubtitlesLeaveOutSoundEffectsWhichOtherwiseShowAtOnce)
{
	AddToken("CCTest.Sfx", L"<sfx>Thunder rolls");
	AddToken("CCTest.Voice", L"Hello there");
	CHudCloseCaption &caption = MakeCaption();
	cc_subtitles.SetValue(1);
	caption.EmitCaption("CCTest.Sfx", 2.0f, false);
	EXPECT_EQ(caption.GetNumItems(), 0) << "subtitles show voices only";
	caption.EmitCaption("CCTest.Voice", 2.0f, false);
	EXPECT_EQ(caption.GetNumItems(), 1);

	caption.Reset();
	cc_subtitles.SetValue(0);
	// The same token is asked for a second time, so the tick must move on or the
	// one-showing-per-tick rule could get in the way.
	++m_Globals.m_nTickCount;
	caption.EmitCaption("CCTest.Sfx", 2.0f, false);
	ASSERT_EQ(caption.GetNumItems(), 1);
	EXPECT_FLOAT_EQ(caption.GetItem(0)->GetPreDisplayTime(), 0.0f);
	EXPECT_EQ(ItemText(0), L"<sfx>Thunder rolls") << "tags other than delay stay in the text";
}

// The tag's 7.5 s replace the time to live, while the life span keeps the usual sum of 2 s asked
// for and 1 s linger.
TEST_F(CloseCaptionTest, ALenTagSetsTheTimeToLiveButNotTheLifeSpan)
{
	AddToken("CCTest.Len", L"<len:7.5>Long one");
	CHudCloseCaption &caption = MakeCaption();
	caption.EmitCaption("CCTest.Len", 2.0f, false);
	ASSERT_EQ(caption.GetNumItems(), 1);
	EXPECT_FLOAT_EQ(caption.GetItem(0)->GetTimeToLive(), 7.5f);
	EXPECT_FLOAT_EQ(caption.GetItem(0)->GetInitialLifeSpan(), 3.0f);
}

// Alone, the short caption would live 2 + 1 = 3 s. The newest item before it has 5 s, so it is
// given 5 and remembers the 2 s added. Once it is the first item drawn, painting takes those 2 s
// away again.
TEST_F(CloseCaptionTest, ACaptionAfterALongerOneBorrowsItsLifeAndGivesItBackWhenItLeads)
{
	AddToken("CCTest.Long", L"<len:5>Long lived");
	AddToken("CCTest.Short", L"Short one");
	CHudCloseCaption &caption = MakeCaption();
	caption.EmitCaption("CCTest.Long", 1.0f, false);
	caption.EmitCaption("CCTest.Short", 2.0f, false);
	ASSERT_EQ(caption.GetNumItems(), 2);
	CCaptionItem *pShort = caption.GetItem(1);
	EXPECT_FLOAT_EQ(pShort->GetTimeToLive(), 5.0f) << "as long as the newest item's life";
	EXPECT_FLOAT_EQ(pShort->GetInitialLifeSpan(), 5.0f);
	EXPECT_FLOAT_EQ(pShort->GetAddedLife(), 2.0f) << "2 s + 1 s linger against 5 s";

	// The long one goes; the short one is then the first drawn.
	caption.GetItem(0)->SetTimeToLive(0.0f);
	caption.GetItem(0)->SetPreDisplayTime(0.0f);
	// This tick removes the expired long item. The short one only finishes its 0.25 s wait and
	// does not age yet, so it still has its full 5 s before the first paint.
	PastPreDisplay();
	ASSERT_EQ(caption.GetNumItems(), 1);
	EXPECT_FLOAT_EQ(pShort->GetTimeToLive(), 5.0f);
	PaintCaption();
	EXPECT_FLOAT_EQ(pShort->GetTimeToLive(), 3.0f);
	EXPECT_FLOAT_EQ(pShort->GetAddedLife(), 0.0f);
	// The added life is 0 after the first paint, so a second one has nothing more to take.
	PaintCaption();
	EXPECT_FLOAT_EQ(pShort->GetTimeToLive(), 3.0f) << "given back once";
}

TEST_F(CloseCaptionTest, CaptionsOffHideThePanelAndEmptyTheListAtTheNextRequest)
{
	AddToken("CCTest.Off", L"Not for long");
	MakeLocalPlayer();
	CHudCloseCaption &caption = MakeCaption();
	caption.EmitCaption("CCTest.Off", 2.0f, false);
	Advance(0.1f);
	EXPECT_TRUE(caption.IsVisible());
	EXPECT_TRUE(caption.ShouldDraw());
	closecaption.SetValue(0);
	Advance(0.1f);
	EXPECT_FALSE(caption.IsVisible());
	EXPECT_FALSE(caption.ShouldDraw());
	// Turning captions off hides the panel at the next tick but keeps the items; the next request
	// empties the list and adds nothing.
	EXPECT_EQ(caption.GetNumItems(), 1);
	++m_Globals.m_nTickCount;
	caption.EmitCaption("CCTest.Off", 2.0f, false);
	EXPECT_EQ(caption.GetNumItems(), 0);
}

// An item first uses up its wait and only then its time to live. Removal starts at the front and
// stops at the first item still alive, so "third", though expired, stays behind "second" until
// that one has run out as well.
TEST_F(CloseCaptionTest, TheTickAgesItemsAndRemovesExpiredOnesOnlyUpToTheFirstLiveOne)
{
	AddToken("CCTest.A", L"<len:1>first");
	AddToken("CCTest.B", L"<len:3>second");
	AddToken("CCTest.C", L"<len:1>third");
	CHudCloseCaption &caption = MakeCaption();
	caption.EmitCaption("CCTest.A", 0.0f, false);
	caption.EmitCaption("CCTest.B", 0.0f, false);
	caption.EmitCaption("CCTest.C", 0.0f, false);
	ASSERT_EQ(caption.GetNumItems(), 3);
	Advance(0.1f);
	EXPECT_NEAR(caption.GetItem(0)->GetPreDisplayTime(), 0.15f, 1e-5f);
	EXPECT_FLOAT_EQ(caption.GetItem(0)->GetTimeToLive(), 1.0f) << "no ageing while waiting";
	Advance(0.2f);
	EXPECT_FLOAT_EQ(caption.GetItem(0)->GetPreDisplayTime(), 0.0f) << "not below 0";
	Advance(1.5f);
	ASSERT_EQ(caption.GetNumItems(), 2) << "the first expired one goes";
	EXPECT_EQ(ItemText(0), L"<len:3>second");
	EXPECT_FLOAT_EQ(caption.GetItem(1)->GetTimeToLive(), 0.0f) << "expired behind a live one: waits";
	// "second" had at most 1.5 s left, so this tick ends it, and both remaining items go at once.
	Advance(2.0f);
	EXPECT_EQ(caption.GetNumItems(), 0);
}

// Level 0 says nothing, level 1 prints a line and level 2 shows a marker item instead. Each row
// needs a token of its own, because a missing token is reported only the first time it is asked
// for.
TEST_F(CloseCaptionTest, AMissingTokenIsReportedOnceAtTheTraceLevelsChoice)
{
	const struct
	{
		int nTrace;
		const char *pszToken;
		bool bPrinted;
		bool bShown;
	} rows[] = {{0, "CCTest.Missing0", false, false},
				{1, "CCTest.Missing1", true, false},
				{2, "CCTest.Missing2", false, true}};
	CHudCloseCaption &caption = MakeCaption();
	for (const auto &row : rows)
	{
		cc_captiontrace.SetValue(row.nTrace);
		caption.Reset();
		std::string printed;
		{
			testsupport::CSpewCapture spew;
			caption.EmitCaption(row.pszToken, 2.0f, false);
			printed = spew.Text();
		}
		const std::string line = std::string("Missing caption for '") + row.pszToken + "'\n";
		EXPECT_EQ(printed.find(line) != std::string::npos, row.bPrinted) << row.nTrace << ": " << printed;
		ASSERT_EQ(caption.GetNumItems(), row.bShown ? 1 : 0) << row.nTrace;
		if (row.bShown)
		{
			const std::string token = row.pszToken;
			EXPECT_EQ(ItemText(0), L"--> Missing Caption[" + std::wstring(token.begin(), token.end()) + L"]");
			EXPECT_FALSE(caption.GetItem(0)->IsValid());
		}

		// Emptying the list does not forget which tokens were reported: the second request neither
		// prints nor shows anything, at level 2 as well.
		caption.Reset();
		{
			testsupport::CSpewCapture spew;
			caption.EmitCaption(row.pszToken, 2.0f, false);
			EXPECT_EQ(spew.Text().find("Missing caption"), std::string::npos) << "reported once";
		}
		EXPECT_EQ(caption.GetNumItems(), 0) << row.nTrace;
	}
}

// The word list includes the command's own name, so one word means no argument and three mean two.
// Both print the usage line and add no item.
TEST_F(CloseCaptionTest, CcEmitShowsItsOneArgumentForFiveSecondsAndOtherwiseSaysHowToUseIt)
{
	AddToken("CCTest.Emit", L"From the console");
	CHudCloseCaption &caption = MakeCaption();
	for (const std::vector<std::string> &words :
		 {std::vector<std::string>{"cc_emit"}, std::vector<std::string>{"cc_emit", "CCTest.Emit", "extra"}})
	{
		testsupport::CSpewCapture spew;
		RunCommand(words);
		EXPECT_NE(spew.Text().find("usage:  cc_emit tokenname\n"), std::string::npos) << words.size();
	}
	EXPECT_EQ(caption.GetNumItems(), 0);
	RunCommand({"cc_emit", "CCTest.Emit"});
	ASSERT_EQ(caption.GetNumItems(), 1);
	EXPECT_EQ(ItemText(0), L"From the console");
	EXPECT_FLOAT_EQ(caption.GetItem(0)->GetTimeToLive(), 6.0f) << "5 s and the linger time";
	EXPECT_FALSE(caption.GetItem(0)->IsFromPlayer());
}

// No caption element is made here, so completion does not depend on one. The typed part is in
// lower case, while the suggestions carry the tokens' own spelling after the command name.
TEST_F(CloseCaptionTest, CcEmitCompletesTokenNamesWithoutRegardToCase)
{
	AddToken("CCTestComplete.One", L"one");
	AddToken("CCTestComplete.Two", L"two");
	ConCommandBase *pEntry = ConCommandBase::FindCommand("cc_emit");
	ASSERT_NE(pEntry, nullptr);
	// The entry found by name could also be a variable, so its kind is checked before the cast
	// below.
	ASSERT_TRUE(pEntry->IsCommand());
	char commands[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH];
	const int nCount = static_cast<ConCommand *>(pEntry)->AutoCompleteSuggest("cc_emit cctestcomplete.", commands);
	ASSERT_EQ(nCount, 2);
	EXPECT_STREQ(commands[0], "cc_emit CCTestComplete.One");
	EXPECT_STREQ(commands[1], "cc_emit CCTestComplete.Two");
}

TEST_F(CloseCaptionTest, TheServersMessageShowsAKnownHashAndReportsAnUnknownOneWhenAsked)
{
	AddToken("CCTest.Message", L"Sent by the server");
	CHudCloseCaption &caption = MakeCaption();
	// The hash of the lower-case spelling finds the token that was added in mixed case.
	const uint32_t nKnown = CaptionTokenCrc("cctest.message");
	// The duration travels in tenths of a second, so 25 is 2.5 s. Flag value 2 is bit 1 and marks
	// the caption as coming from the player.
	ReadMessage(CloseCaptionMessage(nKnown, 25, 2));
	ASSERT_EQ(caption.GetNumItems(), 1);
	EXPECT_EQ(ItemText(0), L"Sent by the server");
	EXPECT_FLOAT_EQ(caption.GetItem(0)->GetTimeToLive(), 3.5f) << "2.5 s and the linger time";
	EXPECT_TRUE(caption.GetItem(0)->IsFromPlayer()) << "flag bit 1";

	// The highest bit is set, so the lookup command must print the hash unsigned, as 3735928559; a
	// signed format would give a negative number.
	const uint32_t nUnknown = 0xDEADBEEFu;
	ReadMessage(CloseCaptionMessage(nUnknown, 10, 0));
	EXPECT_TRUE(m_Engine.m_Commands.empty()) << "no lookup without flag bit 0";
	ReadMessage(CloseCaptionMessage(nUnknown, 10, 1));
	char szExpected[64];
	std::snprintf(szExpected, sizeof(szExpected), "cc_lookup_crc %u\n", nUnknown);
	ASSERT_EQ(m_Engine.m_Commands.size(), 1u);
	EXPECT_EQ(m_Engine.m_Commands[0], szExpected);

	// A whole message is six bytes; cutting it to five loses the flags. The hash is a known one
	// and the tick moves on, so only the missing byte can keep the caption from showing.
	std::vector<uint8_t> cut = CloseCaptionMessage(nKnown, 25, 1);
	cut.resize(5);
	++m_Globals.m_nTickCount;
	ReadMessage(cut);
	EXPECT_EQ(caption.GetNumItems(), 1) << "a message cut short shows nothing";
	EXPECT_EQ(m_Engine.m_Commands.size(), 1u);
}

// The first word is the sentence's key, by which repeats are held back; the captions of the words
// after it are joined with blanks. A word without a caption appears as its name behind three
// exclamation marks. The key counts towards the length: (4 + 1) x 0.75 + 1 = 4.75 s.
TEST_F(CloseCaptionTest, ASentenceShowsItsWordsCaptionsAndWaitsOutTheSentenceInterval)
{
	AddToken("CCTestSentence", L"key");
	AddToken("CCTestWord.One", L"Hello");
	AddToken("CCTestWord.Two", L"world");
	CHudCloseCaption &caption = MakeCaption();
	caption.ProcessSentenceCaption("CCTestSentence CCTestWord.One CCTestWord.Two CCTestWord.Gone");
	ASSERT_EQ(caption.GetNumItems(), 1);
	EXPECT_EQ(ItemText(0), L"Hello world !!!CCTestWord.Gone");
	EXPECT_TRUE(caption.GetItem(0)->IsValid()) << "only a text beginning with !!! is a marker";
	EXPECT_FLOAT_EQ(caption.GetItem(0)->GetTimeToLive(), 5 * 0.75f + 1.0f) << "(4 words + 1) x 0.75 s, linger";

	caption.Reset();
	m_Globals.m_flCurTime += 3.0f;
	caption.ProcessSentenceCaption("CCTestSentence CCTestWord.One");
	EXPECT_EQ(caption.GetNumItems(), 0) << "within cc_sentencecaptionnorepeat (4 s)";
	// Now 4.5 s after the first showing, past the interval of 4. The request refused at 3 s did
	// not start it again.
	m_Globals.m_flCurTime += 1.5f;
	caption.ProcessSentenceCaption("CCTestSentence CCTestWord.One");
	ASSERT_EQ(caption.GetNumItems(), 1);
	EXPECT_EQ(ItemText(0), L"Hello");
	EXPECT_TRUE(caption.GetItem(0)->IsValid());

	// A second key with an interval of its own, so the sentence shows although the clock has not
	// moved since the last one. Its text begins with the marker, which makes the item invalid.
	AddToken("CCTestOtherSentence", L"other key");
	caption.Reset();
	caption.ProcessSentenceCaption("CCTestOtherSentence CCTestWord.Gone CCTestWord.Two");
	ASSERT_EQ(caption.GetNumItems(), 1);
	EXPECT_EQ(ItemText(0), L"!!!CCTestWord.Gone world");
	EXPECT_FALSE(caption.GetItem(0)->IsValid());
}
} // namespace closecaptiontest

namespace closecaptiontest
{
TEST_F(CloseCaptionTest, TheCaptionLanguageAddsItsFileOrSaysWhichFileStaysInUse)
{
	WriteGameFile("resource/closecaption_german.txt", "\"lang\"\n{\n\t\"Tokens\"\n\t{\n"
													  "\t\t\"CCTestLang.Hello\" \"Hallo\"\n\t}\n}\n");
	// Cleared first, so that the 1 found afterwards must have been set while the element was made.
	english.SetValue(0);
	MakeCaption();
	EXPECT_EQ(english.GetInt(), 1) << "the UI's language is English";
	// Changing the variable is enough to load the file: its token can be found straight away, with
	// no new element.
	cc_lang.SetValue("german");
	const wchar_t *pszText = GuiLocalize().Find("CCTestLang.Hello");
	ASSERT_NE(pszText, nullptr);
	EXPECT_STREQ(pszText, L"Hallo");
	{
		testsupport::CSpewCapture spew;
		cc_lang.SetValue("klingon");
		EXPECT_NE(spew.Text().find("resource/closecaption_klingon.txt not found\n"
								   "resource/closecaption_english.txt will be used\n"),
				  std::string::npos)
			<< spew.Text();
	}
	// The fixture's reset of the caption variables leaves this one out, so the test puts it back
	// itself.
	cc_lang.SetValue("");
}
} // namespace closecaptiontest
