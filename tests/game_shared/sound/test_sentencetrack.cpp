// Sentence tracks: the text format written and read back, the sections the
// reader passes over, the cache record's bytes, the emphasis curve, the
// checksum, flattening, copying and appending, the editing queries and the
// caption languages.
#include "game_shared/sound/sentencetrack/captionlanguages.h"
#include "game_shared/sound/sentencetrack/sentencetrack.h"
#include "ostrum1/checksum/checksum_crc.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace sentencetracktest
{
// "hello" (two phonemes) and "there" (one), three samples, voice duck, a stored checksum.
SentenceTrack TwoWordTrack()
{
	SentenceTrack track;
	track.SetText("hello there");
	TrackWord hello;
	hello.m_Text = "hello";
	// The fourth decimal is there on purpose: the text form keeps three, so this time comes back
	// as 0.123.
	hello.m_flStart = 0.1234f;
	hello.m_flEnd = 0.5f;
	hello.m_Phonemes.push_back({0.1234f, 0.3f, 104, 0, 0.0f, 0.0f, "h"});
	hello.m_Phonemes.push_back({0.3f, 0.5f, 111, 0, 0.0f, 0.0f, "oo"});
	TrackWord there;
	there.m_Text = "there";
	there.m_flStart = 0.75f;
	there.m_flEnd = 1.25f;
	there.m_Phonemes.push_back({0.75f, 1.25f, 101, 0, 0.0f, 0.0f, "ee"});
	track.AddWord(hello);
	track.AddWord(there);
	// These times and values are binary fractions of at most three decimals, so they can pass
	// through text without rounding.
	track.AddEmphasis({0.25f, 0.75f, false});
	track.AddEmphasis({0.5f, 0.125f, false});
	track.AddEmphasis({1.0f, 1.0f, false});
	track.SetVoiceDuck(true);
	// The top bit is set, so the text form, which writes a signed number, shows this checksum as
	// negative.
	track.SetStoredChecksum(0xDEADBEEF);
	return track;
}

std::string TrackTextFrom(const SentenceTrack &track)
{
	// The last argument makes this a text buffer. The string is built from the write position, so
	// it does not depend on a terminating zero.
	CUtlStreamBuffer buffer(0, 0, true);
	track.WriteText(buffer);
	return std::string(reinterpret_cast<const char *>(buffer.Base()), static_cast<size_t>(buffer.TellWrite()));
}

SentenceTrack ReadTextTrack(const std::string &text)
{
	SentenceTrack track;
	// The size is passed along with the text, so a zero byte inside it reaches the parser. The
	// result of parsing is left for the caller to ask through IsValid.
	track.ParseText(text.data(), static_cast<int>(text.size()));
	return track;
}

std::vector<unsigned char> CacheBytesOf(const SentenceTrack &track)
{
	// Without the text flag the record is written as raw bytes, which is the form the
	// byte-for-byte comparisons need.
	CUtlStreamBuffer buffer;
	track.WriteCache(buffer);
	return std::vector<unsigned char>(buffer.Base(), buffer.Base() + buffer.TellWrite());
}
} // namespace sentencetracktest

namespace
{
using namespace sentencetracktest;

TEST(SentenceTrackTest, AWrittenTrackReadsBackTheSame)
{
	const SentenceTrack written = TwoWordTrack();
	const std::string text = TrackTextFrom(written);
	// The 37 characters run up to and including the brace that closes the plain text: 12 for the
	// version line, 10 for the section name, 2 for the opening brace, 12 for the text and 1 for
	// the closing brace.
	EXPECT_EQ(text.substr(0, 37), "VERSION 1.0\nPLAINTEXT\n{\nhello there\n}");
	EXPECT_NE(text.find("WORD hello 0.123 0.500\n{\n104 h 0.123 0.300 1\n111 oo 0.300 0.500 1\n}\n"), std::string::npos)
		<< text;
	// 0xDEADBEEF is 3735928559 unsigned. Less 2^32 that is -559038737, and reading has to turn it
	// back into the same 32 bits.
	EXPECT_NE(text.find("OPTIONS\n{\nvoice_duck 1\nchecksum -559038737\n}\n"), std::string::npos) << text;

	const SentenceTrack read = ReadTextTrack(text);
	ASSERT_TRUE(read.IsValid());
	EXPECT_EQ(read.Text(), "hello there ") << "the plain text gains a trailing blank";
	ASSERT_EQ(read.WordCount(), written.WordCount());
	for (int w = 0; w < read.WordCount(); ++w)
	{
		const TrackWord &a = written.WordAt(w);
		const TrackWord &b = read.WordAt(w);
		EXPECT_EQ(b.m_Text, a.m_Text);
		// Half a unit of the third decimal is the most that rounding to three decimals can cost.
		EXPECT_NEAR(b.m_flStart, a.m_flStart, 5e-4f);
		EXPECT_NEAR(b.m_flEnd, a.m_flEnd, 5e-4f);
		ASSERT_EQ(b.m_Phonemes.size(), a.m_Phonemes.size());
		for (size_t p = 0; p < a.m_Phonemes.size(); ++p)
		{
			EXPECT_EQ(b.m_Phonemes[p].m_Text, a.m_Phonemes[p].m_Text);
			EXPECT_EQ(b.m_Phonemes[p].m_nCode, a.m_Phonemes[p].m_nCode);
			EXPECT_NEAR(b.m_Phonemes[p].m_flStart, a.m_Phonemes[p].m_flStart, 5e-4f);
			EXPECT_NEAR(b.m_Phonemes[p].m_flEnd, a.m_Phonemes[p].m_flEnd, 5e-4f);
		}
	}
	ASSERT_EQ(read.EmphasisCount(), written.EmphasisCount());
	for (int i = 0; i < read.EmphasisCount(); ++i)
	{
		EXPECT_FLOAT_EQ(read.EmphasisSample(i)->m_flTime, written.EmphasisSample(i)->m_flTime);
		EXPECT_FLOAT_EQ(read.EmphasisSample(i)->m_flValue, written.EmphasisSample(i)->m_flValue);
	}
	EXPECT_TRUE(read.VoiceDuck());
	EXPECT_TRUE(read.HasStoredChecksum());
	EXPECT_EQ(read.StoredChecksum(), 0xDEADBEEFu);
	// The comparison starts from the track already read once, because the first reading changes
	// it: the text gains its blank and the times are rounded. From then on writing and reading
	// must be stable.
	EXPECT_EQ(TrackTextFrom(ReadTextTrack(TrackTextFrom(read))), TrackTextFrom(read))
		<< "a second pass changes nothing";
}

TEST(SentenceTrackTest, SectionsTheTrackDoesNotKeepAreConsumed)
{
	const std::string plain = TrackTextFrom(TwoWordTrack());
	// The reference is a track that was read back, not the one built in memory, since reading
	// itself adds the trailing blank to the text.
	const SentenceTrack expected = ReadTextTrack(plain);
	struct Case
	{
		const char *m_pszWhat;
		std::string m_Section;
	};
	// Past 4095 bytes the phrase is cut, and its rest passed over as it stands.
	const std::string longPhrase = std::string(4095, 'x') + " } } EMPHASIS { 9 9 } ";
	// A phrase is taken by its byte count, not by its tokens. "} } WORDS" is exactly 9 bytes, so
	// its braces must not close the caption and its last word must not open a section. The unicode
	// phrase counts bytes as well: 4 for the four that follow.
	const Case cases[] = {
		{"captions, braces and blanks in a phrase",
		 "CLOSECAPTION\n{\nenglish\n{\nPHRASE char 9 } } WORDS \n0.1 0.2\nPHRASE unicode 4 \x01\x02\x03\x04 0 1\n}\n"
		 "french\n{\n}\n}\n"},
		{"a phrase past 4095 bytes", "CLOSECAPTION\n{\nenglish\n{\nPHRASE char " + std::to_string(longPhrase.size()) +
										 " " + longPhrase + " 0 1\n}\n}\n"},
		{"an unknown section, nested", "NOTES\n{\nWORDS { WORD x 0 1 } EMPHASIS\n}\n"},
		{"lower-case names", "closecaption\n{\n}\nnotes\n{\n}\n"},
	};
	for (const Case &c : cases)
	{
		// The section goes between the words and the emphasis.
		std::string text = plain;
		text.insert(text.find("EMPHASIS"), c.m_Section);
		const SentenceTrack read = ReadTextTrack(text);
		EXPECT_TRUE(read.IsValid()) << c.m_pszWhat;
		// The emphasis and the options come after the inserted section. A reader that left the
		// section too early or too late would lose or alter them, and the rewritten text would
		// differ.
		EXPECT_EQ(TrackTextFrom(read), TrackTextFrom(expected)) << c.m_pszWhat;
	}
}

TEST(SentenceTrackTest, BrokenTextLeavesTheTrackInvalid)
{
	struct Case
	{
		const char *m_pszWhat;
		std::string m_Text;
		int m_nWords;
	};
	// The number is how many words survive. A word counts only once its block is closed, so text
	// that breaks off inside one keeps none, while a fault in a later section keeps the word
	// already finished. The last case gives its length explicitly, because otherwise the string
	// would end at the zero byte and the brace after it would be missing.
	const Case cases[] = {
		{"version 2", "VERSION 2\nWORDS\n{\nWORD a 0 1\n{\n}\n}\n", 0},
		{"no version", "WORDS\n{\n}\n", 0},
		{"empty", "", 0},
		{"a section without its brace", "VERSION 1\nWORDS\nWORD a 0 1\n", 0},
		{"text that breaks off in a word", "VERSION 1.0\nWORDS\n{\nWORD a 0 1\n{\n97 aa 0\n", 0},
		{"a caption phrase longer than the text", "VERSION 1\nCLOSECAPTION\n{\nen\n{\nPHRASE char 999 abc\n", 0},
		{"an unclosed unknown section", "VERSION 1\nWORDS\n{\nWORD a 0 1\n{\n}\n}\nNOTES\n{\n{\n}\n", 1},
		{"a zero byte ends the text", std::string("VERSION 1\nWORDS\n{\n\0}\n", 20), 0},
	};
	for (const Case &c : cases)
	{
		const SentenceTrack track = ReadTextTrack(c.m_Text);
		EXPECT_FALSE(track.IsValid()) << c.m_pszWhat;
		// Invalid does not mean empty: what was read before the fault stays in the track.
		EXPECT_EQ(track.WordCount(), c.m_nWords) << c.m_pszWhat;
	}
}

TEST(SentenceTrackTest, TokensPast255CharactersAreCutThere)
{
	// This is 45 characters past the limit. Were they left in the input, they would be read as the
	// word's start time and every later token would be out of step.
	const std::string word(300, 'w');
	const SentenceTrack track =
		ReadTextTrack("VERSION 1.0\nWORDS\n{\nWORD " + word + " 0 1\n{\n97 " + word + " 0 1 1\n}\n}\n");
	ASSERT_TRUE(track.IsValid());
	ASSERT_EQ(track.WordCount(), 1);
	EXPECT_EQ(track.WordAt(0).m_Text, std::string(255, 'w'));
	EXPECT_FLOAT_EQ(track.WordAt(0).m_flEnd, 1.0f) << "the rest of the token is passed over";
	ASSERT_EQ(track.WordAt(0).m_Phonemes.size(), 1u);
	EXPECT_EQ(track.WordAt(0).m_Phonemes[0].m_Text, std::string(255, 'w'));
}

TEST(SentenceTrackTest, TheCacheRecordHoldsTheRuntimePhonemesAndScaledSamples)
{
	SentenceTrack track;
	// The two bytes of the code differ, so the expected record pins their order: low byte first.
	track.AddRuntimePhoneme({0.5f, 1.0f, 0x1234});
	track.AddEmphasis({2.0f, 1.5f, false});
	track.AddEmphasis({3.0f, -0.2f, false});
	track.AddEmphasis({4.0f, 0.5f, false});
	track.SetVoiceDuck(true);
	const std::vector<unsigned char> bytes = CacheBytesOf(track);
	// The order is a version byte, a 16-bit phoneme count, then for each phoneme a 16-bit code and
	// two floats, then a 16-bit sample count, for each sample a float time and a 16-bit value, and
	// last the voice duck byte. Values are clamped to 0 to 1, multiplied by 32767 and cut to a
	// whole number: 0.5 gives 16383.5 and is stored as 16383.
	const std::vector<unsigned char> expected = {
		1,	  0x01, 0x00, 0x34, 0x12, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F, // version, a phoneme
		0x03, 0x00, 0x00, 0x00, 0x00, 0x40, 0xFF, 0x7F,								 // 1.5 -> 32767
		0x00, 0x00, 0x40, 0x40, 0x00, 0x00,											 // -0.2 -> 0
		0x00, 0x00, 0x80, 0x40, 0xFF, 0x3F,											 // 0.5 -> 16383
		1};
	EXPECT_EQ(bytes, expected);

	CUtlStreamBuffer buffer(const_cast<unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
	SentenceTrack read;
	ASSERT_TRUE(read.ReadCache(buffer));
	EXPECT_TRUE(read.IsValid());
	EXPECT_TRUE(read.IsRuntimeOnly());
	ASSERT_EQ(read.RuntimePhonemeCount(), 1);
	EXPECT_EQ(read.RuntimePhonemeAt(0).m_nCode, 0x1234);
	EXPECT_FLOAT_EQ(read.RuntimePhonemeAt(0).m_flStart, 0.5f);
	EXPECT_FLOAT_EQ(read.RuntimePhonemeAt(0).m_flEnd, 1.0f);
	ASSERT_EQ(read.EmphasisCount(), 3);
	// The 1.5 and -0.2 come back as 1 and 0, since the clamping was done when writing and the
	// original values are gone.
	EXPECT_EQ(read.EmphasisSample(0)->m_flValue, 1.0f);
	EXPECT_EQ(read.EmphasisSample(1)->m_flValue, 0.0f);
	EXPECT_FLOAT_EQ(read.EmphasisSample(2)->m_flValue, 16383.0f / 32767.0f);
	EXPECT_TRUE(read.VoiceDuck());
	// Precision is lost only on the first writing. Scaling 16383 / 32767 up again must give 16383
	// and not one less.
	EXPECT_EQ(CacheBytesOf(read), bytes);
}

TEST(SentenceTrackTest, ABadCacheRecordLeavesTheTrackInvalid)
{
	// The first record would be a complete empty one but for its version. The second announces one
	// phoneme with code 97 and ends two bytes into its start time. The third has both counts at
	// zero and stops just before its final byte.
	const std::vector<std::vector<unsigned char>> records = {
		{2, 0, 0, 0, 0, 0},		// another version
		{1, 1, 0, 97, 0, 0, 0}, // cut inside a phoneme
		{1, 0, 0, 0, 0},		// no voice duck byte
		{},
	};
	for (const std::vector<unsigned char> &record : records)
	{
		std::vector<unsigned char> bytes = record;
		CUtlStreamBuffer buffer(bytes.data(), static_cast<int>(bytes.size()));
		// The track starts out full, so that leftovers of its former contents would show after the
		// failed read.
		SentenceTrack track = TwoWordTrack();
		EXPECT_FALSE(track.ReadCache(buffer)) << record.size();
		EXPECT_FALSE(track.IsValid());
		EXPECT_EQ(track.WordCount(), 0) << "the track is cleared first";
	}
}

TEST(SentenceTrackTest, ATextBufferCarriesTheCacheRecordAsTokens)
{
	SentenceTrack track;
	// 65535 is the largest code 16 bits can hold. It must not turn negative on its way through
	// text.
	track.AddRuntimePhoneme({0.1f, 0.2f, 65535});
	track.AddEmphasis({0.3f, 0.75f, false});
	CUtlStreamBuffer buffer(0, 0, true);
	track.WriteCache(buffer);
	const std::string text(reinterpret_cast<const char *>(buffer.Base()), static_cast<size_t>(buffer.TellWrite()));
	// The tokens are the version, the phoneme count and the first code, in the same order as in
	// the binary record.
	EXPECT_EQ(text.substr(0, 10), "1 1 65535 ") << text;
	// The reading buffer has to be in text mode too, or the digits would be taken as raw bytes.
	CUtlStreamBuffer input(buffer.Base(), buffer.TellWrite(), true);
	SentenceTrack read;
	ASSERT_TRUE(read.ReadCache(input));
	ASSERT_EQ(read.RuntimePhonemeCount(), 1);
	EXPECT_EQ(read.RuntimePhonemeAt(0).m_nCode, 65535);
	// Exact equality is meant: the text must carry enough digits to restore the very same float.
	EXPECT_EQ(read.RuntimePhonemeAt(0).m_flStart, 0.1f);
	ASSERT_EQ(read.EmphasisCount(), 1);
	EXPECT_EQ(read.EmphasisSample(0)->m_flTime, 0.3f);
	// 0.75 * 32767 is 24575.25, cut to 24575, so the text form loses as much as the binary one.
	EXPECT_FLOAT_EQ(read.EmphasisSample(0)->m_flValue, 24575.0f / 32767.0f);
}

TEST(SentenceTrackTest, EmphasisFollowsACurveThroughTheSamplesFromAndToOneHalf)
{
	EXPECT_EQ(SentenceTrack().EmphasisAt(0.3f, 2.0f), 0.5f) << "no samples";
	SentenceTrack track;
	track.AddEmphasis({1.0f, 1.0f, false});
	struct Case
	{
		float m_flTime;
		float m_flValue;
	};
	// Between the virtual start (0, 0.5) and the sample, then on to the virtual end (2, 0.5).
	const Case cases[] = {
		{0.0f, 0.5f}, {0.5f, 0.78125f}, {1.0f, 1.0f}, {1.5f, 0.78125f}, {2.0f, 0.5f}, {-1.0f, 0.5f}, {3.0f, 0.5f},
	};
	// Halfway the curve gives (-0.5 + 9 * 0.5 + 9 * 1 - 0.5) / 16 = 0.78125, the midpoint of a
	// Catmull-Rom spline, where a straight line would give 0.75. Times before the start and after
	// the end hold at 0.5.
	for (const Case &c : cases)
		EXPECT_NEAR(track.EmphasisAt(c.m_flTime, 2.0f), c.m_flValue, 1e-5f) << c.m_flTime;
	// A span longer than a second is crossed within its first second.
	SentenceTrack late;
	late.AddEmphasis({4.0f, 1.0f, false});
	// The sample lies 4 seconds from the start, yet its value is reached after 1 second and then
	// held until the sample's own time.
	EXPECT_NEAR(late.EmphasisAt(1.0f, 8.0f), 1.0f, 1e-5f);
	EXPECT_NEAR(late.EmphasisAt(4.0f, 8.0f), 1.0f, 1e-5f);
	// A climb to 1 and a drop to 0 within a fifth of a second make such a curve swing past its
	// samples, so the result has to be limited to 0 to 1.
	SentenceTrack steep;
	steep.AddEmphasis({0.1f, 1.0f, false});
	steep.AddEmphasis({0.2f, 0.0f, false});
	for (float t = 0.0f; t <= 1.0f; t += 0.01f)
	{
		const float flValue = steep.EmphasisAt(t, 1.0f);
		EXPECT_GE(flValue, 0.0f) << t;
		EXPECT_LE(flValue, 1.0f) << t;
	}
}

TEST(SentenceTrackTest, TheChecksumCoversTextWordsAndSamples)
{
	// With no words and no samples only the text adds to the checksum, so it can be compared with
	// a CRC computed directly over the two characters.
	SentenceTrack track;
	track.SetText("ab");
	CRC32_t expected;
	Crc32Begin(&expected);
	Crc32Update(&expected, "ab", 2);
	Crc32End(&expected);
	EXPECT_EQ(track.Checksum(), expected) << "the text alone, without its terminator";

	// The checksum of an unchanged track is the reference. Each check below starts again from a
	// fresh track, so one change at a time is tested.
	const uint32_t full = TwoWordTrack().Checksum();
	EXPECT_EQ(TwoWordTrack().Checksum(), full);
	SentenceTrack changed = TwoWordTrack();
	changed.WordAt(1).m_Phonemes[0].m_nCode = 102;
	EXPECT_NE(changed.Checksum(), full) << "a phoneme code";
	changed = TwoWordTrack();
	changed.WordAt(0).m_flEnd = 0.51f;
	EXPECT_NE(changed.Checksum(), full) << "a word's end";
	changed = TwoWordTrack();
	changed.AddEmphasis({2.0f, 0.0f, false});
	EXPECT_NE(changed.Checksum(), full) << "a sample";
	changed = TwoWordTrack();
	// Both options are changed together: neither may enter the checksum, so one comparison covers
	// them.
	changed.SetVoiceDuck(false);
	changed.SetCarriedValue(9);
	EXPECT_EQ(changed.Checksum(), full) << "the options are not covered";
}

TEST(SentenceTrackTest, FlatteningListsEveryPhonemeInOrderAndDropsTheWords)
{
	SentenceTrack track = TwoWordTrack();
	track.BuildRuntimePhonemes();
	EXPECT_TRUE(track.IsValid());
	EXPECT_TRUE(track.IsRuntimeOnly());
	EXPECT_EQ(track.WordCount(), 0);
	EXPECT_EQ(track.Text(), "");
	ASSERT_EQ(track.RuntimePhonemeCount(), 3);
	// The first two codes belong to "hello" and the last to "there": word order first, then the
	// order inside the word.
	const unsigned short codes[] = {104, 111, 101};
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(track.RuntimePhonemeAt(i).m_nCode, codes[i]) << i;
	// Phoneme times already count from the start of the track, so they are carried over without
	// adding the word's start.
	EXPECT_FLOAT_EQ(track.RuntimePhonemeAt(2).m_flStart, 0.75f);
	EXPECT_EQ(track.EmphasisCount(), 3) << "the samples stay";
}

TEST(SentenceTrackTest, CopyingIsDeepAndAppendingShiftsTheOther)
{
	SentenceTrack source = TwoWordTrack();
	source.SetCarriedValue(7);
	SentenceTrack copy;
	copy.CopyFrom(source);
	// The source is changed only after the copy. If the two shared their phonemes, the copy would
	// show the new text.
	source.WordAt(0).m_Phonemes[0].m_Text = "changed";
	EXPECT_EQ(copy.WordAt(0).m_Phonemes[0].m_Text, "h");
	EXPECT_EQ(copy.CarriedValue(), 7);
	EXPECT_TRUE(copy.HasStoredChecksum());
	EXPECT_EQ(copy.StoredChecksum(), 0xDEADBEEFu);
	EXPECT_EQ(copy.EmphasisCount(), 3);

	SentenceTrack first;
	first.SetText("first");
	// The offset is added to word, phoneme and sample times alike: 0.75 becomes 10.75, 0.5 becomes
	// 10.5 and 1.0 becomes 11.0. The texts are joined with one blank.
	first.AppendTrack(TwoWordTrack(), 10.0f);
	EXPECT_EQ(first.Text(), "first hello there");
	ASSERT_EQ(first.WordCount(), 2);
	EXPECT_FLOAT_EQ(first.WordAt(1).m_flStart, 10.75f);
	EXPECT_FLOAT_EQ(first.WordAt(0).m_Phonemes[1].m_flEnd, 10.5f);
	ASSERT_EQ(first.EmphasisCount(), 3);
	EXPECT_FLOAT_EQ(first.EmphasisSample(2)->m_flTime, 11.0f);
	EXPECT_TRUE(first.VoiceDuck());

	SentenceTrack empty;
	empty.AppendTrack(TwoWordTrack(), 0.0f);
	EXPECT_EQ(empty.Text(), "hello there") << "no text of its own: the other's alone";
	// Source and target are the same object here, so the words being added must not be picked up
	// as words still to copy. Two words have to become exactly four.
	empty.AppendTrack(empty, 2.0f);
	EXPECT_EQ(empty.WordCount(), 4) << "a track appended to itself";
	EXPECT_EQ(empty.Text(), "hello there hello there");
}

TEST(SentenceTrackTest, TheEditingQueriesAnswerFromTheWordsAndSamples)
{
	SentenceTrack track = TwoWordTrack();
	EXPECT_EQ(track.TotalPhonemeCount(), 3);
	EXPECT_EQ(track.FindWordOfPhoneme(&track.WordAt(1).m_Phonemes[0]), &track.WordAt(1));
	// This copy has equal contents at another address, so a search comparing values would wrongly
	// find a word for it.
	const TrackPhoneme stranger = track.WordAt(1).m_Phonemes[0];
	EXPECT_EQ(track.FindWordOfPhoneme(&stranger), nullptr) << "found by identity, not by value";
	EXPECT_EQ(track.FindWordAtTime(0.2f), &track.WordAt(0));
	EXPECT_EQ(track.FindWordAtTime(0.6f), nullptr) << "between the words";
	EXPECT_EQ(track.FindWordAtTime(2.0f), nullptr) << "after the last";
	EXPECT_EQ(SentenceTrack().FindWordAtTime(0.0f), nullptr);
	EXPECT_EQ(track.EmphasisSample(3), nullptr);
	EXPECT_EQ(track.EmphasisSample(-1), nullptr);
	// Index -1 and the index just past the last sample stand for the virtual ends of the emphasis
	// curve: 0.5 at time 0 and at the length given. Indices between them return the stored
	// samples.
	EXPECT_EQ(track.EmphasisSampleOrEnd(-1, 4.0f).m_flTime, 0.0f);
	EXPECT_EQ(track.EmphasisSampleOrEnd(-1, 4.0f).m_flValue, 0.5f);
	EXPECT_EQ(track.EmphasisSampleOrEnd(3, 4.0f).m_flTime, 4.0f);
	EXPECT_EQ(track.EmphasisSampleOrEnd(1, 4.0f).m_flValue, 0.125f);
	EXPECT_FLOAT_EQ(track.EarliestWordStart(), 0.1234f);
	EXPECT_FLOAT_EQ(track.LatestWordEnd(), 1.25f);
	EXPECT_EQ(SentenceTrack().LatestWordEnd(), 0.0f);
	// Each word is followed by a blank, including the last.
	EXPECT_EQ(track.TextFromWords(), "hello there ");
	// The result stops at 1023 characters. The long word alone fills that, so neither its blank
	// nor the second word appears.
	track.WordAt(0).m_Text = std::string(1030, 'a');
	EXPECT_EQ(track.TextFromWords(), std::string(1023, 'a'));

	// The earliest sample is added last. Sorting has to move it from index 3 to index 0, which
	// pushes the sample at time 1 to index 3.
	track.AddEmphasis({0.0f, 0.5f, false});
	track.SortEmphasis();
	EXPECT_EQ(track.EmphasisSample(0)->m_flTime, 0.0f);
	EXPECT_EQ(track.EmphasisSample(3)->m_flTime, 1.0f);
}

TEST(CaptionLanguageTest, TwelveLanguagesWithNamesAndColours)
{
	struct Case
	{
		int m_nId;
		const char *m_pszName;
		int r, g, b;
	};
	// The ids 12 and -1 lie just outside the valid range of 0 to 11. They get a placeholder name
	// and black instead of a failure.
	const Case cases[] = {
		{0, "english", 0, 0, 0},	 {2, "german", 0, 150, 0},		 {8, "japanese", 250, 150, 0},
		{11, "portuguese", 0, 0, 150}, {12, "unknown_language", 0, 0, 0}, {-1, "unknown_language", 0, 0, 0},
	};
	for (const Case &c : cases)
	{
		EXPECT_STREQ(CaptionLanguageName(c.m_nId), c.m_pszName) << c.m_nId;
		// No expected colour has a component of -1, so a component left unwritten would show, even
		// where black is expected.
		int r = -1, g = -1, b = -1;
		CaptionLanguageColor(c.m_nId, r, g, b);
		EXPECT_EQ(r, c.r) << c.m_nId;
		EXPECT_EQ(g, c.g) << c.m_nId;
		EXPECT_EQ(b, c.b) << c.m_nId;
	}
	EXPECT_EQ(CaptionLanguageIndex("GERMAN"), 2);
	EXPECT_EQ(CaptionLanguageIndex("thai"), 10);
	// The placeholder name is not a language of its own, so looking it up gives -1 like any other
	// unknown text.
	EXPECT_EQ(CaptionLanguageIndex("unknown_language"), -1);
	EXPECT_EQ(CaptionLanguageIndex(nullptr), -1);
	// Name and index must be inverse to each other for every valid id, which also rules out two
	// languages with one name.
	for (int id = 0; id < CAPTION_LANGUAGE_COUNT; ++id)
		EXPECT_EQ(CaptionLanguageIndex(CaptionLanguageName(id)), id);
}
} // namespace
