// The effect script entity: its "effect" blocks read through the engine's
// token parser (defaults, keys in any case, braces and quoted words, text
// fields cut to their size, the end of parsing at an unknown entry), the
// sample script, and animation events 16 and 17 of a real model starting and
// stopping trails and sprites at its attachments, also those running when the
// game was saved and loaded.
#include "dlls/entities/animatingmodelfixture.h"

#include "dlls/effects/enveffectsscript.h"
#include "dlls/effects/sprites/spritetrail.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum0/dbg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// One bone with a "tip" 10 units up; "burn" plays a second with the trail
// "Flame" started at cycle 0.1 and stopped at 0.6, "glow" the same for the
// sprite "Glow"; "still" has no events.
constexpr const char *WAND_TEXT =
	"{\n"
	"  \"name\" \"wand.mdl\" \"mins\" \"-4 -4 0\" \"maxs\" \"4 4 12\"\n"
	"  \"bone\" { \"name\" \"root\" }\n"
	"  \"attachment\" { \"name\" \"tip\" \"bone\" \"root\" \"origin\" \"0 0 10\" }\n"
	"  \"animation\" { \"name\" \"sweep\" \"fps\" \"30\" \"frames\" \"31\" }\n"
	"  \"sequence\" { \"name\" \"still\" \"loop\" \"1\" \"animation\" \"sweep\" }\n"
	"  \"sequence\" { \"name\" \"burn\" \"animation\" \"sweep\"\n"
	"    \"event\" { \"cycle\" \"0.1\" \"event\" \"16\" \"options\" \"FLAME\" }\n"
	"    \"event\" { \"cycle\" \"0.6\" \"event\" \"17\" \"options\" \"flame\" } }\n"
	"  \"sequence\" { \"name\" \"glow\" \"animation\" \"sweep\"\n"
	"    \"event\" { \"cycle\" \"0.1\" \"event\" \"16\" \"options\" \"Glow\" }\n"
	"    \"event\" { \"cycle\" \"0.6\" \"event\" \"17\" \"options\" \"Glow\" } }\n"
	"}\n";

// The blocks the wand model's events name in their options. The model writes "FLAME" and "flame"
// for "Flame", so starting and stopping also depend on a lookup that ignores case. Tests reach the
// entries by position: 0 is the trail, 1 the sprite. Neither block gives a texture scale, which
// leaves it automatic.
constexpr const char *WAND_SCRIPT = "effect Flame\n"
									"{\n"
									"  type trail material \"sprites/purplelaser1.qmt\" attachment tip\n"
									"  color \"0 128 255 200\" scale 4 fadetime 0.5 stopfollowonkill 1\n"
									"}\n"
									"effect Glow { type sprite material sprites/glow01.qmt attachment tip scale 2 }\n";

// Swallows the messages that bad or missing scripts cause and lets the run go on. Tests install it
// just around such input.
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// Writes the wand model and its script into the test's game directory and points the global file
// system there, so a spawned entity loads both by path as in a game. Wand gives a spawned entity
// playing a sequence and Run steps it; tests of the parser take Unspawned and pass the text in
// themselves.
class EnvEffectsScriptTest : public animatingtest::AnimatingModelTest
{
protected:
	void SetUp() override
	{
		AnimatingModelTest::SetUp();
		// The base SetUp has to run first because m_FileSystem is used from here on. The old
		// pointer is kept, since the global is shared with whatever runs after this test.
		m_pPreviousFileSystem = g_pFileSystem;
		g_pFileSystem = m_FileSystem.Get();
		std::ofstream(m_FileSystem.GameDir() / "models" / "wand.mdl") << WAND_TEXT;
		// Opening an output stream does not create directories, so this has to come before the
		// script is written. Each stream is a temporary that closes at the end of its statement,
		// so the files are complete before any entity reads them.
		std::filesystem::create_directories(m_FileSystem.GameDir() / "scripts");
		std::ofstream(m_FileSystem.GameDir() / "scripts" / "wand.txt") << WAND_SCRIPT;
	}
	void TearDown() override
	{
		// The global outlives the fixture, so it is put back before the base class takes down its
		// own setup.
		g_pFileSystem = m_pPreviousFileSystem;
		AnimatingModelTest::TearDown();
	}

	// Without a spawn no script file is read, so the entries come from ParseScript alone.
	CEnvEffectsScript *Unspawned() { return static_cast<CEnvEffectsScript *>(Create("env_effectscript")); }
	// A spawned script entity on the wand playing the sequence from now.
	CEnvEffectsScript *Wand(const char *pszSequence)
	{
		CEnvEffectsScript *pScript = Unspawned();
		// Both keys must be set before the spawn, which reads the script file they name.
		pScript->KeyValue("model", "models/wand.mdl");
		pScript->KeyValue("scriptfile", "scripts/wand.txt");
		DispatchSpawn(pScript);
		variant_t value;
		value.SetString(AllocPooledString(pszSequence));
		pScript->AcceptInput("SetSequence", nullptr, nullptr, value, 0);
		// Both animation times start at the present, so the first think moves the sequence on by
		// one step of 0.1 s and not by the time since some older moment.
		pScript->m_flAnimTime = m_Globals.m_flCurTime;
		pScript->m_flPrevAnimTime = m_Globals.m_flCurTime;
		return pScript;
	}
	// Runs the entity's think every 0.1 s for the time.
	void Run(CEnvEffectsScript *pScript, float seconds)
	{
		// Adding 0.1 repeatedly does not land exactly on the wanted time. The margin of 0.001
		// keeps a sum just short of it from adding one more step, so 0.5 s gives five thinks.
		for (float elapsed = 0.0f; elapsed < seconds - 0.001f; elapsed += 0.1f)
		{
			m_Globals.m_flCurTime += 0.1f;
			pScript->Think();
		}
	}

	IQFileSystem *m_pPreviousFileSystem = nullptr;
};

// Reads from the project's own game directory, not from the fixture's temporary one. A file that
// cannot be opened gives an empty string, which then shows up as a wrong number of entries.
std::string ReadGameFile(const char *pszPath)
{
	std::ifstream in(std::filesystem::path(VANTIRA_GAME_DIR) / pszPath);
	return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST_F(EnvEffectsScriptTest, TheSampleScriptGivesItsTwoBlocksInFileOrder)
{
	CEnvEffectsScript *pScript = Unspawned();
	// The text is a temporary that is gone after this statement, while the entries are read
	// afterwards, so the parser has to copy what it keeps.
	pScript->ParseScript(ReadGameFile("scripts/effectscript_sample.txt").c_str());
	ASSERT_EQ(pScript->Entries().size(), 2u);
	const EffectScriptEntry &trail = pScript->Entries()[0];
	EXPECT_STREQ(trail.m_szName, "TipTrail");
	EXPECT_EQ(trail.m_nType, EffectScriptEntry::TYPE_TRAIL);
	EXPECT_STREQ(trail.m_szMaterial, "sprites/purplelaser1.qmt");
	EXPECT_STREQ(trail.m_szAttachment, "tip");
	EXPECT_EQ(trail.m_nRed, 255);
	EXPECT_EQ(trail.m_nGreen, 192);
	EXPECT_EQ(trail.m_nBlue, 64);
	EXPECT_EQ(trail.m_nAlpha, 255);
	EXPECT_FLOAT_EQ(trail.m_flScale, 8.0f);
	EXPECT_FLOAT_EQ(trail.m_flFadeTime, 0.5f);
	EXPECT_FLOAT_EQ(trail.m_flTextureScale, 0.5f);
	EXPECT_TRUE(trail.m_bStopFollowOnKill);
	const EffectScriptEntry &glow = pScript->Entries()[1];
	EXPECT_STREQ(glow.m_szName, "BaseGlow");
	EXPECT_EQ(glow.m_nType, EffectScriptEntry::TYPE_SPRITE);
	EXPECT_EQ(glow.m_nAlpha, 200);
	EXPECT_FALSE(glow.m_bStopFollowOnKill);
	// The lookup ignores case and returns the list's own entry, not a copy. An unknown name gives
	// null.
	EXPECT_EQ(pScript->FindEntry("baseglow"), &pScript->Entries()[1]);
	EXPECT_EQ(pScript->FindEntry("nothing"), nullptr);
}

TEST_F(EnvEffectsScriptTest, ABlockWithoutKeysKeepsTheDefaults)
{
	CEnvEffectsScript *pScript = Unspawned();
	pScript->ParseScript("effect plain { }");
	ASSERT_EQ(pScript->Entries().size(), 1u);
	const EffectScriptEntry &entry = pScript->Entries()[0];
	EXPECT_EQ(entry.m_nType, EffectScriptEntry::TYPE_NONE);
	EXPECT_EQ(entry.m_nRenderMode, 5);
	EXPECT_EQ(entry.m_nRed, 255);
	EXPECT_EQ(entry.m_nGreen, 0);
	EXPECT_EQ(entry.m_nBlue, 0);
	EXPECT_EQ(entry.m_nAlpha, 255);
	EXPECT_STREQ(entry.m_szAttachment, "");
	EXPECT_STREQ(entry.m_szMaterial, "");
	EXPECT_FLOAT_EQ(entry.m_flScale, 1.0f);
	EXPECT_FLOAT_EQ(entry.m_flFadeTime, 1.0f);
	// -1 stands for "not given" and selects the automatic scale when a trail starts. A script
	// cannot write it: the cases below show that a negative value becomes 0.
	EXPECT_FLOAT_EQ(entry.m_flTextureScale, -1.0f);
	EXPECT_FALSE(entry.m_bStopFollowOnKill);
	EXPECT_FALSE(entry.m_bActive);
}

TEST_F(EnvEffectsScriptTest, ScriptTextCases)
{
	SpewOutputFunc(QuietSpew);
	// Far longer than a text field. Name, attachment and material must each keep the first 127
	// characters and end there, without spilling into the next field.
	const std::string longWord(1300, 'n');
	const std::string cut127(127, 'n');
	// Colour numbers follow C's prefixes: 0x10 is 16, 010 is octal 8, and 99999999999 stops at the
	// largest int. With only "9 8" given, blue and alpha keep their defaults of 0 and 255. An
	// unknown key inside a block is passed over, so "scale 3" after it still counts, but an
	// unknown word where a block should begin ends the parsing and "b" is lost. A block that the
	// text ends in the middle of gives no entry, while a name followed by stray words does.
	struct Case
	{
		std::string m_Text;
		std::vector<std::string> m_Names;
		std::string m_Check; // "" or what the first entry must show
	} const CASES[] = {
		{"effect a{TYPE Sprite}effect b{}", {"a", "b"}, "sprite"},
		{"EFFECT \"two words\" { Color \"1 2 3 4\" }", {"two words"}, "color 1 2 3 4"},
		{"effect a { color \"9 8\" }", {"a"}, "color 9 8 0 255"},
		{"effect a { color \"0x10 010 -5 99999999999\" }", {"a"}, "color 16 8 -5 2147483647"},
		{"effect a { texturescale 0 }", {"a"}, "texturescale 0"},
		{"effect a { texturescale -3 }", {"a"}, "texturescale 0"},
		{"effect a { unknown scale 3 }", {"a"}, "scale 3"},
		{"effect a junk junk effect b { }", {"a", "b"}, ""},
		{"effect a { } other effect b { }", {"a"}, ""},
		{"effect a { type trail", {}, ""},
		{"effect", {}, ""},
		{"", {}, ""},
		{"// only a comment\n", {}, ""},
		{"effect " + longWord + " { attachment " + longWord + " material " + longWord + " }", {cut127}, "cut"},
	};
	for (const Case &c : CASES)
	{
		CEnvEffectsScript *pScript = Unspawned();
		pScript->ParseScript(c.m_Text.c_str());
		ASSERT_EQ(pScript->Entries().size(), c.m_Names.size()) << c.m_Text;
		for (size_t i = 0; i < c.m_Names.size(); ++i)
			EXPECT_EQ(pScript->Entries()[i].m_szName, c.m_Names[i]) << c.m_Text;
		if (c.m_Check.empty())
			continue;
		const EffectScriptEntry &e = pScript->Entries()[0];
		// This case also covers letter case, as its text writes "TYPE Sprite".
		if (c.m_Check == "sprite")
			EXPECT_EQ(e.m_nType, EffectScriptEntry::TYPE_SPRITE);
		else if (c.m_Check.rfind("color", 0) == 0)
			EXPECT_EQ("color " + std::to_string(e.m_nRed) + " " + std::to_string(e.m_nGreen) + " " +
						  std::to_string(e.m_nBlue) + " " + std::to_string(e.m_nAlpha),
					  c.m_Check);
		else if (c.m_Check == "texturescale 0")
			EXPECT_EQ(e.m_flTextureScale, 0.0f) << c.m_Text;
		else if (c.m_Check == "scale 3")
			EXPECT_FLOAT_EQ(e.m_flScale, 3.0f);
		else if (c.m_Check == "cut")
		{
			EXPECT_EQ(e.m_szAttachment, cut127);
			EXPECT_EQ(e.m_szMaterial, cut127);
		}
	}
	SpewOutputFunc(nullptr);
}

TEST_F(EnvEffectsScriptTest, AMissingScriptOrNoScriptLeavesNoEffects)
{
	SpewOutputFunc(QuietSpew);
	// One entity names a file that was never written, the other names none. Both must get through
	// their spawn and end with an empty list.
	CEnvEffectsScript *pMissing = Unspawned();
	pMissing->KeyValue("model", "models/wand.mdl");
	pMissing->KeyValue("scriptfile", "scripts/none.txt");
	DispatchSpawn(pMissing);
	EXPECT_TRUE(pMissing->Entries().empty());
	CEnvEffectsScript *pNone = Unspawned();
	pNone->KeyValue("model", "models/wand.mdl");
	DispatchSpawn(pNone);
	EXPECT_TRUE(pNone->Entries().empty());
	SpewOutputFunc(nullptr);
}

TEST_F(EnvEffectsScriptTest, TheModelsEventsStartAndStopATrailThatStaysWhereItWas)
{
	CEnvEffectsScript *pScript = Wand("burn");
	pScript->SetAbsOrigin(Vector(100.0f, 0.0f, 0.0f));
	ASSERT_EQ(pScript->Entries().size(), 2u);
	// A reference and not a copy, so the checks below see the entry change as the events arrive.
	const EffectScriptEntry &flame = pScript->Entries()[0];
	// 31 frames at 30 a second make a sequence of one second, so cycle and seconds agree. After
	// 0.2 s the start event at 0.1 has passed and the stop at 0.6 has not.
	Run(pScript, 0.2f);
	ASSERT_TRUE(flame.m_bActive);
	auto *pTrail = dynamic_cast<CSpriteTrail *>(flame.m_hTrail.Get());
	ASSERT_NE(pTrail, nullptr);
	EXPECT_EQ(pTrail->GetMoveParent(), pScript);
	EXPECT_EQ(pTrail->m_hAttachedToEntity.Get(), pScript);
	// Attachments are numbered from 1, and the wand has just this one.
	EXPECT_EQ(pTrail->m_nAttachment, 1) << "the \"tip\"";
	EXPECT_FLOAT_EQ(pTrail->m_flStartWidth, 4.0f);
	EXPECT_FLOAT_EQ(pTrail->m_flTextureRes, 1.0f / 64.0f) << "automatic: 1 / (scale x 16)";
	EXPECT_FLOAT_EQ(pTrail->m_flLifeTime, 0.5f);
	EXPECT_EQ(pTrail->GetRenderColor().b(), 255);
	EXPECT_EQ(pTrail->m_nBrightness, 200) << "the colour's fourth number is the brightness";
	EXPECT_EQ(pTrail->GetRenderColor().a(), 255) << "the colour's own alpha is kept";
	EXPECT_TRUE(pTrail->IsOn());

	// Moved while the trail is still attached, so the trail must be left at 200, where the model
	// stands at the stop, and not at 100, where it was started.
	pScript->SetAbsOrigin(Vector(200.0f, 0.0f, 0.0f));
	// 0.2 + 0.5 brings the cycle to 0.7, past the stop event at 0.6.
	Run(pScript, 0.5f);
	EXPECT_FALSE(flame.m_bActive);
	EXPECT_EQ(flame.m_hTrail.Get(), nullptr);
	// The entry has dropped its handle, but the trail itself still exists while it fades. Run
	// calls only the script entity's think, so nothing has removed the trail and the raw pointer
	// can still be read.
	EXPECT_EQ(pTrail->GetMoveParent(), nullptr) << "\"stopfollowonkill\" lets it go";
	EXPECT_EQ(pTrail->m_hAttachedToEntity.Get(), nullptr);
	EXPECT_NEAR(pTrail->GetAbsOrigin().x, 200.0f, 0.01f);
	EXPECT_NEAR(pTrail->GetAbsOrigin().z, 10.0f, 0.01f) << "at the tip";
	EXPECT_GT(pTrail->m_flDieTime, 0.0f) << "fading out";
	pScript->SetAbsOrigin(Vector(300.0f, 0.0f, 0.0f));
	EXPECT_NEAR(pTrail->GetAbsOrigin().x, 200.0f, 0.01f) << "it stays while the model moves on";
}

TEST_F(EnvEffectsScriptTest, ASecondStartOrAStrayStopChangesNothing)
{
	// "still" has no events of its own, so only the records passed in by hand act on the entries.
	CEnvEffectsScript *pScript = Wand("still");
	AnimationEventRecord start{CEnvEffectsScript::EVENT_START, "glow"};
	AnimationEventRecord stop{CEnvEffectsScript::EVENT_STOP, "Glow"};
	AnimationEventRecord unknown{CEnvEffectsScript::EVENT_START, "nothing"};
	const EffectScriptEntry &glow = pScript->Entries()[1];
	pScript->OnAnimationEvent(&stop);
	EXPECT_FALSE(glow.m_bActive);
	pScript->OnAnimationEvent(&unknown);
	pScript->OnAnimationEvent(&start);
	CBaseEntity *pSprite = glow.m_hSprite.Get();
	ASSERT_NE(dynamic_cast<CSprite *>(pSprite), nullptr);
	// A trail is also a CSprite, so the cast above would accept one; this check rules it out.
	EXPECT_EQ(dynamic_cast<CSpriteTrail *>(pSprite), nullptr);
	pScript->OnAnimationEvent(&start);
	// The same entity as before: a second start neither replaces the running sprite nor loses
	// track of it.
	EXPECT_EQ(glow.m_hSprite.Get(), pSprite);
	pScript->OnAnimationEvent(&stop);
	EXPECT_FALSE(glow.m_bActive);
	EXPECT_EQ(pSprite->GetMoveParent(), pScript) << "without \"stopfollowonkill\" it fades where it follows";
	EXPECT_GT(static_cast<CSprite *>(pSprite)->m_flDieTime, 0.0f);
}

TEST_F(EnvEffectsScriptTest, AnEffectRunningAtASaveIsStoppedByTheLoadedModelsEvent)
{
	struct Case
	{
		const char *m_pszSequence;
		const char *m_pszEffectClass;
		size_t m_nEntry;
	};
	const Case cases[] = {{"burn", "env_spritetrail", 0}, {"glow", "env_sprite", 1}};
	for (const Case &c : cases)
	{
		// The effects are searched for by class name below, so nothing from the previous case may
		// remain.
		gEntList.Clear();
		CEnvEffectsScript *pScript = Wand(c.m_pszSequence);
		// The load makes new entities and pScript is not valid after it; the name is how the
		// loaded one is found.
		pScript->KeyValue("targetname", "wand");
		Run(pScript, 0.2f);
		ASSERT_TRUE(pScript->Entries()[c.m_nEntry].m_bActive) << c.m_pszSequence;

		SaveClearAndLoad();
		auto *pLoaded = static_cast<CEnvEffectsScript *>(gEntList.FindEntityByName(nullptr, "wand"));
		ASSERT_NE(pLoaded, nullptr) << c.m_pszSequence;
		auto *pEffect = dynamic_cast<CSprite *>(gEntList.FindEntityByClassname(nullptr, c.m_pszEffectClass));
		ASSERT_NE(pEffect, nullptr) << c.m_pszSequence;
		const EffectScriptEntry &entry = pLoaded->Entries()[c.m_nEntry];
		EXPECT_TRUE(entry.m_bActive) << c.m_pszSequence;
		// The saved handle has to lead to the loaded effect, or the stop event would have nothing
		// to fade.
		EXPECT_EQ((c.m_nEntry == 0 ? entry.m_hTrail : entry.m_hSprite).Get(), pEffect) << c.m_pszSequence;

		AnimationEventRecord start{CEnvEffectsScript::EVENT_START, entry.m_szName};
		pLoaded->OnAnimationEvent(&start);
		// The search goes on from the effect already found, so null means there is no further one
		// of its class.
		EXPECT_EQ(gEntList.FindEntityByClassname(pEffect, c.m_pszEffectClass), nullptr)
			<< c.m_pszSequence << ": a start while it runs makes no second one";
		// The run before the save reached cycle 0.2, and 0.5 s more passes the stop at 0.6. This
		// works only if the sequence's progress was saved too.
		Run(pLoaded, 0.5f);
		EXPECT_FALSE(entry.m_bActive) << c.m_pszSequence;
		EXPECT_GT(pEffect->m_flDieTime, 0.0f) << c.m_pszSequence << ": the stop event fades it out";
	}
}
