// Panel animation variables: requests and settings by script name (climbing
// to the parent when a panel publishes no such variable), the defaults, the
// converters of each type (bool defaults, text buffers cut to fit, empty
// texture names, proportional numbers, scheme colours and fonts, the other
// type names, saturating floats), a repeated key applied once, a second
// converter refused, and the map listing.
#include "controlsfixture.h"

#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/panelanimationmap.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "ostrum1/convar/convar.h"
#include "support/fakeengineclient.h"
#include "support/testsupport.h"

#include <string>

namespace panelanimationtest
{
// Publishes one variable for each of several type names under the map "PanelAnimationTestPanel",
// based on "Panel". The fields start at values that differ from the published defaults (0 against
// "7", false against "TRUE"), so a test can tell whether the defaults were applied.
class CAnimatedTestPanel final : public qgui::Panel
{
public:
	CAnimatedTestPanel()
	{
		// The initialiser of a function-local static runs at the first construction only, so the
		// variables are registered once however many panels the tests make.
		static const bool s_bRegistered = [] {
			qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("PanelAnimationTestPanel", "Panel");
			// The last argument finds the field in a given panel. It answers an untyped pointer,
			// so the type name must match the field's real type: "int" for an int here.
			qgui::AddPanelAnimationVariable(pMap, "testvalue", "m_nValue", "int", "7", [](qgui::Panel *p) -> void * {
				return &static_cast<CAnimatedTestPanel *>(p)->m_nValue;
			});
			qgui::AddPanelAnimationVariable(pMap, "flag", "m_bFlag", "bool", "TRUE", [](qgui::Panel *p) -> void * {
				return &static_cast<CAnimatedTestPanel *>(p)->m_bFlag;
			});
			// A text variable also passes its buffer size, which the converter needs to cut long
			// texts. The getter answers the array itself, which decays to its first character.
			qgui::AddPanelAnimationVariable(
				pMap, "label", "m_szLabel", "string", "default",
				[](qgui::Panel *p) -> void * { return static_cast<CAnimatedTestPanel *>(p)->m_szLabel; },
				sizeof(m_szLabel));
			qgui::AddPanelAnimationVariable(pMap, "inset", "m_nInset", "proportional_int", "10",
											[](qgui::Panel *p) -> void * {
												return &static_cast<CAnimatedTestPanel *>(p)->m_nInset;
											});
			qgui::AddPanelAnimationVariable(pMap, "tint", "m_Tint", "Color", "Orange", [](qgui::Panel *p) -> void * {
				return &static_cast<CAnimatedTestPanel *>(p)->m_Tint;
			});
			qgui::AddPanelAnimationVariable(pMap, "font", "m_hFont", "HFont", "Title", [](qgui::Panel *p) -> void * {
				return &static_cast<CAnimatedTestPanel *>(p)->m_hFont;
			});
			// No converter is registered under this type name, so the default "1" is not applied
			// and a request for "odd" gets no answer.
			qgui::AddPanelAnimationVariable(pMap, "odd", "m_nOdd", "PanelAnimationTestNoType", "1",
											[](qgui::Panel *p) -> void * {
												return &static_cast<CAnimatedTestPanel *>(p)->m_nOdd;
											});
			return true;
		}();
		(void)s_bRegistered;
	}
	qgui::PanelAnimationMap *GetAnimMap() override
	{
		// Looked up by the same name as the registration and kept, so the search by name runs only
		// once.
		static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("PanelAnimationTestPanel");
		return s_pMap;
	}

	int m_nValue = 0;
	bool m_bFlag = false;
	// Room for seven characters and the terminator, which "default" fills exactly.
	char m_szLabel[8] = "";
	int m_nInset = 0;
	Color m_Tint;
	HFont m_hFont = 0;
	int m_nOdd = 0;
};

// Counts the values set through it and keeps the last one.
class CCountingAnimationConverter final : public qgui::IPanelAnimationPropertyConverter
{
public:
	void GetData(qgui::Panel *, KeyValues *, qgui::PanelAnimationMapEntry *) override {}
	void SetData(qgui::Panel *, KeyValues *pKeyValues, qgui::PanelAnimationMapEntry *pEntry) override
	{
		// Counts before reading, so a set is counted even when the key holds no number. The value
		// is read under the script name, such as "counted", not the field name.
		++m_nSets;
		m_nLast = pKeyValues->GetInt(pEntry->m_pszScriptName);
	}
	void InitFromDefault(qgui::Panel *, qgui::PanelAnimationMapEntry *) override {}

	int m_nSets = 0;
	int m_nLast = 0;
};

// One instance for the whole run, because the converter is registered by address and must outlive
// the panels using it. Its counts carry over from panel to panel, so a test compares differences.
CCountingAnimationConverter &CountingAnimationConverter()
{
	static CCountingAnimationConverter s_Converter;
	return s_Converter;
}

// Variables of the remaining default type names, and one of the counting type.
class CTypeNamesTestPanel final : public qgui::Panel
{
public:
	CTypeNamesTestPanel()
	{
		static const bool s_bRegistered = [] {
			// Inside the run-once block as well, since registering a converter for a known type
			// again is refused with a message.
			qgui::AddPanelAnimationPropertyConverter("PanelAnimationTestCounted", &CountingAnimationConverter());
			qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("PanelAnimationTypeNamesPanel", "Panel");
			qgui::AddPanelAnimationVariable(pMap, "gap", "m_flGap", "proportional_float", "4",
											[](qgui::Panel *p) -> void * {
												return &static_cast<CTypeNamesTestPanel *>(p)->m_flGap;
											});
			qgui::AddPanelAnimationVariable(
				pMap, "tag", "m_szTag", "char", "xy",
				[](qgui::Panel *p) -> void * { return static_cast<CTypeNamesTestPanel *>(p)->m_szTag; },
				sizeof(m_szTag));
			// The font type under its namespaced name; it is expected to convert as "HFont" does,
			// from a scheme font name to a handle.
			qgui::AddPanelAnimationVariable(pMap, "face", "m_hFace", "qgui::HFont", "Title",
											[](qgui::Panel *p) -> void * {
												return &static_cast<CTypeNamesTestPanel *>(p)->m_hFace;
											});
			qgui::AddPanelAnimationVariable(pMap, "counted", "m_nCounted", "PanelAnimationTestCounted", "0",
											[](qgui::Panel *p) -> void * {
												return &static_cast<CTypeNamesTestPanel *>(p)->m_nCounted;
											});
			return true;
		}();
		(void)s_bRegistered;
	}
	qgui::PanelAnimationMap *GetAnimMap() override
	{
		static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("PanelAnimationTypeNamesPanel");
		return s_pMap;
	}

	float m_flGap = 0.0f;
	char m_szTag[4] = "";
	HFont m_hFace = 0;
	int m_nCounted = 0;
};

// One row of the float test: the text put in the settings, the field's value after they are
// applied, and the number a later request answers.
struct ProportionalFloatCase_t
{
	const char *m_pszValue;
	float m_flStored;
	float m_flAnswered;
};

class CPanelAnimationTest : public qguitest::CControlsTest
{
protected:
	// The panel's value answered for that script name; -1 without an answer.
	static float Requested(qgui::Panel &panel, const char *pszName)
	{
		KeyValues *pRequest = new KeyValues(pszName);
		// The two fallbacks differ on purpose: -1 means the request was refused, -2 that it was
		// accepted but no value was written under the name. The value is read before the request
		// is destroyed.
		const float flValue = panel.RequestInfo(pRequest) ? pRequest->GetFloat(pszName, -2.0f) : -1.0f;
		pRequest->Destroy();
		return flValue;
	}
	static bool Set(qgui::Panel &panel, const char *pszName, int nValue)
	{
		// Builds a set named after the variable holding one key of the same name, for example
		// "Alpha" with the key "Alpha" at 64. It is destroyed here whether or not the panel
		// accepted it.
		KeyValues *pSet = new KeyValues(pszName, pszName, nValue);
		const bool bDone = panel.SetInfo(pSet);
		pSet->Destroy();
		return bDone;
	}
};

TEST_F(CPanelAnimationTest, AlphaIsAnsweredAsAFloatAndSetByName)
{
	qgui::Panel panel;
	EXPECT_FLOAT_EQ(Requested(panel, "alpha"), 255.0f);
	EXPECT_FLOAT_EQ(Requested(panel, "ALPHA"), 255.0f);
	// Three spellings of the name reach the same variable, so names are matched without regard to
	// case.
	EXPECT_TRUE(Set(panel, "Alpha", 64));
	EXPECT_EQ(panel.GetAlpha(), 64);
	EXPECT_FLOAT_EQ(Requested(panel, "alpha"), 64.0f);
	EXPECT_FALSE(Set(panel, "nosuchvariable", 1));
	EXPECT_FLOAT_EQ(Requested(panel, "nosuchvariable"), -1.0f);
}

TEST_F(CPanelAnimationTest, ARequestForAnUnpublishedNameClimbsToTheParent)
{
	CAnimatedTestPanel parent;
	qgui::Panel child(&parent);
	parent.m_nValue = 12;
	EXPECT_FLOAT_EQ(Requested(child, "testvalue"), 12.0f);
	// Only requests climb: setting the same name through the child is refused and the parent keeps
	// its 12.
	EXPECT_FALSE(Set(child, "testvalue", 3));
	EXPECT_EQ(parent.m_nValue, 12);
	// A variable of a type without a converter is not answered either.
	EXPECT_FLOAT_EQ(Requested(parent, "odd"), -1.0f);
}

TEST_F(CPanelAnimationTest, DefaultsApplyBeforeTheFirstSchemeApplication)
{
	CAnimatedTestPanel panel;
	panel.SetParentHandle(Root());
	EXPECT_EQ(panel.m_nValue, 0);
	// Moves alpha away from its default, so the 255 checked below can only come from the defaults
	// being applied over it.
	panel.SetAlpha(3);
	panel.ApplySchemeSettingsIfNeeded();
	EXPECT_EQ(panel.m_nValue, 7);
	EXPECT_TRUE(panel.m_bFlag);
	EXPECT_STREQ(panel.m_szLabel, "default");
	EXPECT_EQ(panel.GetAlpha(), 255);
	// The default is the colour name "Orange", which the scheme resolves to these four components.
	EXPECT_EQ(panel.m_Tint, Color(255, 155, 0, 255));
	EXPECT_NE(panel.m_hFont, 0u);
	EXPECT_EQ(panel.m_nOdd, 0);
	// The panel does not publish the four corner textures itself; they come from the base map
	// "Panel", so this also shows that defaults of base classes are applied.
	for (int i = 1; i <= 4; ++i)
		EXPECT_NE(panel.GetBackgroundTexture(i), NO_TEXTURE_ID) << i;
	// Texture ids count from 1 and the surface's file list from 0, hence the subtraction.
	EXPECT_EQ(m_Surface.m_TextureFiles[panel.GetBackgroundTexture(3) - 1], "qgui/hud/800corner3");
	// Once applied, the defaults do not come back.
	panel.m_nValue = 1;
	panel.InvalidateLayout(false, true);
	// Applying the defaults a second time would have put 7 back.
	EXPECT_EQ(panel.m_nValue, 1);
}

TEST_F(CPanelAnimationTest, BoolDefaultsAreTrueInAnyCaseOrAnyNonZeroNumber)
{
	const std::pair<const char *, bool> cases[] = {{"true", true}, {"TRUE", true}, {"tRuE", true}, {"1", true},
												   {"7", true},	   {"0", false},   {"false", false}, {"", false}};
	CAnimatedTestPanel panel;
	// The variable was registered with "bool", so finding the converter as "BOOL" shows that type
	// names ignore case too.
	qgui::IPanelAnimationPropertyConverter *pBool = qgui::FindPanelAnimationPropertyConverter("BOOL");
	ASSERT_NE(pBool, nullptr);
	qgui::PanelAnimationMapEntry *pEntry = panel.FindPanelAnimationEntry("flag", panel.GetAnimMap());
	ASSERT_NE(pEntry, nullptr);
	for (const auto &[pszDefault, bValue] : cases)
	{
		// Works on a copy, because the registered entry is shared by the panels of this class and
		// must keep its "TRUE" for other tests.
		qgui::PanelAnimationMapEntry entry = *pEntry;
		entry.m_pszDefault = pszDefault;
		// Starts from the opposite value, so a converter that wrote nothing would fail in each
		// case.
		panel.m_bFlag = !bValue;
		pBool->InitFromDefault(&panel, &entry);
		EXPECT_EQ(panel.m_bFlag, bValue) << pszDefault;
	}
}

TEST_F(CPanelAnimationTest, AResourceTextLongerThanTheBufferIsCutToFit)
{
	CAnimatedTestPanel panel;
	panel.SetParentHandle(Root());
	KeyValues *pIn = new KeyValues("panel", "label", "abcdefghijkl");
	panel.ApplySettings(pIn);
	pIn->Destroy();
	// Twelve characters go into an eight-byte buffer: seven are kept and the last byte holds the
	// terminator.
	EXPECT_STREQ(panel.m_szLabel, "abcdefg");
	KeyValues *pRequest = new KeyValues("label");
	// The request is answered in place, under the key that names it, and gives the text as cut
	// rather than the one in the settings.
	ASSERT_TRUE(panel.RequestInfo(pRequest));
	EXPECT_STREQ(pRequest->GetString("label"), "abcdefg");
	pRequest->Destroy();
}

TEST_F(CPanelAnimationTest, AnEmptyTextureNameClearsTheTextureAndTheBoxIsNotDrawn)
{
	qgui::Panel panel;
	panel.SetParentHandle(Root());
	panel.SetBounds(0, 0, 40, 40);
	// Only the second corner gets an empty name. The first keeps its default texture, so what is
	// tested is a box with one corner missing.
	KeyValues *pIn = new KeyValues("panel", "Texture2", "");
	pIn->SetInt("PaintBackgroundType", 2);
	panel.ApplySettings(pIn);
	pIn->Destroy();
	EXPECT_EQ(panel.GetBackgroundTexture(2), NO_TEXTURE_ID);
	EXPECT_NE(panel.GetBackgroundTexture(1), NO_TEXTURE_ID);
	EXPECT_EQ(panel.GetPaintBackgroundType(), 2);
	// Drops the calls recorded so far, so the checks below see only the frame that follows.
	m_Surface.Forget();
	RunFrame();
	for (const char *pszOp : {"FillRect", "Texture"})
	{
		// Other panels may draw in the same frame, so the calls are told apart by the panel
		// handle.
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed(pszOp))
			EXPECT_NE(call.m_hPanel, panel.GetPanelHandle()) << pszOp;
	}
	KeyValues *pRequest = new KeyValues("Texture1");
	ASSERT_TRUE(panel.RequestInfo(pRequest));
	// A texture variable is answered with its file name, not with the id the panel stores.
	EXPECT_STREQ(pRequest->GetString("Texture1"), "qgui/hud/800corner1");
	pRequest->Destroy();
}

TEST_F(CPanelAnimationTest, AnAlreadyLoadedTextureFileKeepsItsId)
{
	qgui::Panel first;
	qgui::Panel second;
	first.ApplyPanelAnimationDefaults();
	second.ApplyPanelAnimationDefaults();
	// Loading the same file again for the second panel would have given different ids.
	for (int i = 1; i <= 4; ++i)
		EXPECT_EQ(first.GetBackgroundTexture(i), second.GetBackgroundTexture(i)) << i;
}

TEST_F(CPanelAnimationTest, ProportionalNumbersColoursAndFontsConvertThroughTheScheme)
{
	// Twice the base height of 480, so proportional numbers double on the way in: 6 becomes 6 *
	// 960 / 480 = 12.
	m_Surface.m_nTall = 960;
	CAnimatedTestPanel panel;
	panel.SetParentHandle(Root());
	KeyValues *pIn = new KeyValues("panel", "inset", 6);
	pIn->SetString("tint", "White");
	pIn->SetString("font", "Default");
	panel.ApplySettings(pIn);
	pIn->Destroy();
	EXPECT_EQ(panel.m_nInset, 12);
	EXPECT_EQ(panel.m_Tint, Color(255, 255, 255, 255));
	IQGuiScheme *pScheme = qgui::scheme()->GetIScheme(panel.GetScheme());
	EXPECT_EQ(panel.m_hFont, pScheme->GetFont("Default", false));
	KeyValues *pRequest = new KeyValues("inset");
	ASSERT_TRUE(panel.RequestInfo(pRequest));
	// The answer is scaled back from the stored 12, so a request gives the number as written in
	// the settings.
	EXPECT_EQ(pRequest->GetInt("inset"), 6);
	pRequest->Destroy();
	pRequest = new KeyValues("font");
	ASSERT_TRUE(panel.RequestInfo(pRequest));
	// The field holds a font handle, but the request answers the scheme's name for it.
	EXPECT_STREQ(pRequest->GetString("font"), "Default");
	pRequest->Destroy();
}

TEST_F(CPanelAnimationTest, ASecondConverterForAKnownTypeIsRefusedWithAMessage)
{
	qgui::IPanelAnimationPropertyConverter *pFloat = qgui::FindPanelAnimationPropertyConverter("float");
	ASSERT_NE(pFloat, nullptr);
	qgui::IPanelAnimationPropertyConverter *pInt = qgui::FindPanelAnimationPropertyConverter("int");
	// Tries twice, each time with a fresh capture, so a message printed for the first attempt only
	// would fail.
	for (int nAttempt = 0; nAttempt < 2; ++nAttempt)
	{
		testsupport::CSpewCapture spew;
		qgui::AddPanelAnimationPropertyConverter("Float", pInt);
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "Already have converter for type Float, ignoring...\n"), 1);
	}
	// The int converter did not replace the float one, although "Float" was spelled in another
	// case than "float".
	EXPECT_EQ(qgui::FindPanelAnimationPropertyConverter("float"), pFloat);
	EXPECT_EQ(qgui::FindPanelAnimationPropertyConverter("PanelAnimationTestNoType"), nullptr);
}

TEST_F(CPanelAnimationTest, TheListingShowsTheOwnEntriesFirstThenTheBases)
{
	// Constructing a panel registers its map, which the listing needs when this test runs alone.
	CAnimatedTestPanel panel;
	std::string text;
	{
		testsupport::CSpewCapture spew;
		// Asked with the namespace prefix and in lower case; the heading expected below still has
		// the name as registered.
		qgui::PrintPanelAnimationMap("qgui::panelanimationtestpanel");
		text = spew.Text();
	}
	const std::size_t own = text.find("PanelAnimationTestPanel\n  int testvalue\n  bool flag\n");
	// The own heading also ends in "Panel", but "int testvalue" follows it there, so this text can
	// match only at the base's block.
	const std::size_t base = text.find("Panel\n  float alpha\n  int PaintBackgroundType\n  textureid Texture1\n");
	EXPECT_NE(own, std::string::npos) << text;
	EXPECT_NE(base, std::string::npos) << text;
	EXPECT_LT(own, base);
	{
		testsupport::CSpewCapture spew;
		qgui::PrintPanelAnimationMap("PanelAnimationNoSuchClass");
		EXPECT_EQ(spew.Text(), "No such Panel Animation class PanelAnimationNoSuchClass\n");
	}
	{
		testsupport::CSpewCapture spew;
		// Null lists every map once by itself. Alpha therefore appears a single time, instead of
		// again below each class based on "Panel".
		qgui::PrintPanelAnimationMap(nullptr);
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "  float alpha\n"), 1);
		EXPECT_NE(spew.Text().find("  int testvalue\n"), std::string::npos);
	}
}

TEST_F(CPanelAnimationTest, TheConsoleCommandListsTheNamedClassOrEveryClass)
{
	CAnimatedTestPanel panel;
	ConCommandBase *pEntry = ConCommandBase::FindCommand("ui_panel_animvars");
	// Checked before the casts to ConCommand below, and before the engine pointer is replaced, so
	// a failure here leaves the global untouched.
	ASSERT_TRUE(pEntry && pEntry->IsCommand());
	testsupport::CFakeEngineClient engine;
	IQEngineClient *pOldEngine = g_pEngineClient;
	// The command takes its arguments from the engine client, so a fake one supplies them for both
	// runs.
	g_pEngineClient = &engine;
	std::string named;
	std::string every;
	{
		testsupport::CSpewCapture spew;
		engine.m_Args = {"ui_panel_animvars", "PanelAnimationTestPanel"};
		static_cast<ConCommand *>(pEntry)->Dispatch();
		named = spew.Text();
	}
	{
		testsupport::CSpewCapture spew;
		engine.m_Args = {"ui_panel_animvars"};
		static_cast<ConCommand *>(pEntry)->Dispatch();
		every = spew.Text();
	}
	// Put back before the expectations, and before the fake engine on the stack goes away.
	g_pEngineClient = pOldEngine;
	// Position 0 means the output begins with the heading of the named class, with nothing printed
	// before it.
	EXPECT_EQ(named.find("PanelAnimationTestPanel\n  int testvalue\n"), 0u) << named;
	EXPECT_NE(named.find("  float alpha\n"), std::string::npos);
	EXPECT_NE(every.find("  int testvalue\n"), std::string::npos);
	EXPECT_EQ(testsupport::CountOf(every, "  float alpha\n"), 1);
}
TEST_F(CPanelAnimationTest, TheOtherTypeNamesConvertAndHugeOrInvalidFloatsSaturate)
{
	// Twice the base height: the proportional float doubles going in and
	// halves coming out; past the int range it saturates, NaN reads as 0.
	m_Surface.m_nTall = 960;
	// Halving the upper limit gives 2147483647 / 2 = 1073741823 in whole numbers, the lower one
	// -1073741824. The comparisons are in floats, where such neighbours round to the same value.
	const ProportionalFloatCase_t cases[] = {
		{"6", 12.0f, 6.0f},
		{"1e30", 2147483647.0f, 1073741823.0f},
		{"-1e30", -2147483648.0f, -1073741824.0f},
		{"nan", 0.0f, 0.0f},
	};
	for (const ProportionalFloatCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszValue);
		// A new panel for each case, so the defaults are applied afresh: "4" becomes 8 at this
		// height.
		CTypeNamesTestPanel panel;
		panel.SetParentHandle(Root());
		panel.ApplyPanelAnimationDefaults();
		EXPECT_FLOAT_EQ(panel.m_flGap, 8.0f);
		EXPECT_STREQ(panel.m_szTag, "xy");
		IQGuiScheme *pScheme = qgui::scheme()->GetIScheme(panel.GetScheme());
		EXPECT_EQ(panel.m_hFace, pScheme->GetFont("Title", false));
		KeyValues *pIn = new KeyValues("panel", "gap", c.m_pszValue);
		pIn->SetString("tag", "longer");
		pIn->SetString("face", "Default");
		panel.ApplySettings(pIn);
		pIn->Destroy();
		EXPECT_FLOAT_EQ(panel.m_flGap, c.m_flStored);
		// The buffer has four bytes, so "longer" keeps three characters and the terminator.
		EXPECT_STREQ(panel.m_szTag, "lon");
		EXPECT_EQ(panel.m_hFace, pScheme->GetFont("Default", false));
		EXPECT_FLOAT_EQ(Requested(panel, "gap"), c.m_flAnswered);
	}
}

TEST_F(CPanelAnimationTest, ARepeatedKeyIsAppliedOnceFromItsFirstValue)
{
	CTypeNamesTestPanel panel;
	KeyValues *pIn = new KeyValues("panel");
	// The same key three times in two spellings, and alpha twice: repeats are recognised without
	// regard to case.
	ASSERT_TRUE(pIn->LoadFromBuffer("test", "panel { counted 5 counted 6 COUNTED 7 alpha 10 Alpha 20 }"));
	// The converter is shared by the whole run, so only the difference from this count belongs to
	// this test.
	const int nSetsBefore = CountingAnimationConverter().m_nSets;
	panel.ApplySettings(pIn);
	pIn->Destroy();
	EXPECT_EQ(CountingAnimationConverter().m_nSets - nSetsBefore, 1);
	// The first value, 5, is the only one set; had the later ones been applied too, 7 would be the
	// last.
	EXPECT_EQ(CountingAnimationConverter().m_nLast, 5);
	EXPECT_EQ(panel.GetAlpha(), 10);
}
} // namespace panelanimationtest
