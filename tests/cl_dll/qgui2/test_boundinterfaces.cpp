// The UI library's binding: the eight services asked for in their order, each
// bound to the first factory that answers it; no UI system means false and
// nothing initialised, a missing other service false with the rest bound; the
// UI system initialised with the same factories; the module name cut to 255
// characters; the allocator override checked first; decimal numbers read with
// a point whatever the user's locale.
#include "qgui2/controls/boundinterfaces.h"

#include "interfaces/iqfilesystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqguisystem.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/memory/memoverride.h"
#include "support/nulluisystem.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace boundinterfacestest
{
const std::vector<std::string> BOUND_NAMES = {"QGUI_iqgui006",	"QGUI_Panel009", "QGUI_Surface028",
											  "QGUI_Scheme010", "QGUI_System010", "QGUI_Input005",
											  "QGUI_Localize003", "QFileSystem012"};

// A UI system that only records how it was initialised.
class CRecordingUiSystem final : public testsupport::CNullUiSystem
{
public:
	bool Init(const InterfaceFactory *pFactories, int nFactoryCount) override
	{
		++m_nInits;
		m_pInitFactories = pFactories;
		m_nInitCount = nFactoryCount;
		return true;
	}

	int m_nInits = 0;
	const InterfaceFactory *m_pInitFactories = nullptr;
	int m_nInitCount = -1;
};

// One stand-in engine factory: it answers the names it offers with objects of
// its own (the UI system a recording one) and records every request.
struct OfferingFactory_t
{
	std::set<std::string> m_Offered;
	std::vector<std::string> m_Requests;
	std::vector<bool> m_ReturnCodeGiven;
	CRecordingUiSystem m_UiSystem;
	char m_Objects[8] = {};

	void *Answer(const char *pszName, int *pReturnCode)
	{
		m_Requests.emplace_back(pszName);
		m_ReturnCodeGiven.push_back(pReturnCode != nullptr);
		return m_Offered.count(pszName) ? ObjectFor(pszName) : nullptr;
	}
	// The object that stands for the name, seen as the accessor's pointer.
	void *ObjectFor(const std::string &name)
	{
		if (name == "QGUI_iqgui006")
			return static_cast<IQGui *>(&m_UiSystem);
		for (size_t i = 1; i < BOUND_NAMES.size(); ++i)
			if (BOUND_NAMES[i] == name)
				return &m_Objects[i];
		return nullptr;
	}
	void OfferAll() { m_Offered.insert(BOUND_NAMES.begin(), BOUND_NAMES.end()); }
};

OfferingFactory_t g_FirstFactory;
OfferingFactory_t g_SecondFactory;

void *AskFirstFactory(const char *pszName, int *pReturnCode)
{
	return g_FirstFactory.Answer(pszName, pReturnCode);
}

void *AskSecondFactory(const char *pszName, int *pReturnCode)
{
	return g_SecondFactory.Answer(pszName, pReturnCode);
}

// What each accessor answers, by the name it is bound under.
std::map<std::string, void *> BoundPointers()
{
	return {{"QGUI_iqgui006", qgui::iqgui()},		{"QGUI_Panel009", qgui::ipanel()},
			{"QGUI_Surface028", qgui::surface()},	{"QGUI_Scheme010", qgui::scheme()},
			{"QGUI_System010", qgui::system()},		{"QGUI_Input005", qgui::input()},
			{"QGUI_Localize003", qgui::localize()}, {"QFileSystem012", qgui::filesystem()}};
}

int MarkerAnsweringZero()
{
	return 0;
}

class BoundInterfacesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_FirstFactory = {};
		g_SecondFactory = {};
		m_SavedLocale = std::setlocale(LC_ALL, nullptr);
	}
	void TearDown() override
	{
		qgui::ReleaseInterfaces();
		std::setlocale(LC_ALL, m_SavedLocale.c_str());
	}

	std::string m_SavedLocale;
};

TEST_F(BoundInterfacesTest, TheEightNamesAreAskedForInOrderWithoutAReturnCode)
{
	g_FirstFactory.OfferAll();
	const InterfaceFactory factories[] = {&AskFirstFactory};
	ASSERT_TRUE(qgui::BindInterfaces("CLIENT", factories, 1));
	EXPECT_EQ(g_FirstFactory.m_Requests, BOUND_NAMES);
	for (bool bGiven : g_FirstFactory.m_ReturnCodeGiven)
		EXPECT_FALSE(bGiven);
	for (const auto &[name, pBound] : BoundPointers())
		EXPECT_EQ(pBound, g_FirstFactory.ObjectFor(name)) << name;
	EXPECT_STREQ(qgui::GetModuleName(), "CLIENT");
}

TEST_F(BoundInterfacesTest, WhenTwoFactoriesAnswerANameTheFirstWins)
{
	// The first answers every other name, the second all of them: each name
	// goes to the first that answers, null entries are passed over.
	for (size_t i = 0; i < BOUND_NAMES.size(); i += 2)
		g_FirstFactory.m_Offered.insert(BOUND_NAMES[i]);
	g_SecondFactory.OfferAll();
	const InterfaceFactory factories[] = {nullptr, &AskFirstFactory, nullptr, &AskSecondFactory};
	ASSERT_TRUE(qgui::BindInterfaces("CLIENT", factories, 4));
	for (size_t i = 0; i < BOUND_NAMES.size(); ++i)
	{
		OfferingFactory_t &winner = i % 2 == 0 ? g_FirstFactory : g_SecondFactory;
		EXPECT_EQ(BoundPointers()[BOUND_NAMES[i]], winner.ObjectFor(BOUND_NAMES[i])) << BOUND_NAMES[i];
	}
	// The second is not asked for what the first answered.
	EXPECT_EQ(g_SecondFactory.m_Requests.size(), BOUND_NAMES.size() / 2);
	// The UI system of the first is initialised with the same array.
	EXPECT_EQ(g_FirstFactory.m_UiSystem.m_nInits, 1);
	EXPECT_EQ(g_FirstFactory.m_UiSystem.m_pInitFactories, factories);
	EXPECT_EQ(g_FirstFactory.m_UiSystem.m_nInitCount, 4);
	EXPECT_EQ(g_SecondFactory.m_UiSystem.m_nInits, 0);
}

TEST_F(BoundInterfacesTest, WithoutAUiSystemBindingFailsAndNothingIsInitialised)
{
	g_FirstFactory.OfferAll();
	g_FirstFactory.m_Offered.erase("QGUI_iqgui006");
	const InterfaceFactory factories[] = {&AskFirstFactory};
	EXPECT_FALSE(qgui::BindInterfaces("CLIENT", factories, 1));
	EXPECT_EQ(qgui::iqgui(), nullptr);
	EXPECT_EQ(g_FirstFactory.m_UiSystem.m_nInits, 0);
	EXPECT_FALSE(qgui::BindInterfaces("CLIENT", nullptr, 0));
	const InterfaceFactory onlyNull[] = {nullptr};
	EXPECT_FALSE(qgui::BindInterfaces("CLIENT", onlyNull, 1));
}

TEST_F(BoundInterfacesTest, AnyOtherMissingServiceFailsWithTheRestBoundAndTheUiSystemInitialised)
{
	for (size_t nMissing = 1; nMissing < BOUND_NAMES.size(); ++nMissing)
	{
		g_FirstFactory = {};
		g_FirstFactory.OfferAll();
		g_FirstFactory.m_Offered.erase(BOUND_NAMES[nMissing]);
		const InterfaceFactory factories[] = {&AskFirstFactory};
		EXPECT_FALSE(qgui::BindInterfaces("CLIENT", factories, 1)) << BOUND_NAMES[nMissing];
		EXPECT_EQ(g_FirstFactory.m_UiSystem.m_nInits, 1) << BOUND_NAMES[nMissing];
		for (const auto &[name, pBound] : BoundPointers())
			EXPECT_EQ(pBound, name == BOUND_NAMES[nMissing] ? nullptr : g_FirstFactory.ObjectFor(name))
				<< BOUND_NAMES[nMissing] << " missing, " << name;
	}
}

TEST_F(BoundInterfacesTest, TheModuleNameKeepsItsFirst255Characters)
{
	std::string name(300, 'x');
	for (size_t i = 0; i < name.size(); ++i)
		name[i] = static_cast<char>('a' + i % 26);
	g_FirstFactory.OfferAll();
	const InterfaceFactory factories[] = {&AskFirstFactory};
	qgui::BindInterfaces(name.c_str(), factories, 1);
	EXPECT_EQ(std::string(qgui::GetModuleName()), name.substr(0, 255));
	qgui::BindInterfaces(name.substr(0, 255).c_str(), factories, 1);
	EXPECT_EQ(std::string(qgui::GetModuleName()), name.substr(0, 255));
	qgui::BindInterfaces("CLIENT", factories, 1);
	EXPECT_STREQ(qgui::GetModuleName(), "CLIENT");
}

TEST_F(BoundInterfacesTest, ReleasedServicesReadNull)
{
	g_FirstFactory.OfferAll();
	const InterfaceFactory factories[] = {&AskFirstFactory};
	ASSERT_TRUE(qgui::BindInterfaces("CLIENT", factories, 1));
	qgui::ReleaseInterfaces();
	for (const auto &[name, pBound] : BoundPointers())
		EXPECT_EQ(pBound, nullptr) << name;
	EXPECT_STREQ(qgui::GetModuleName(), "CLIENT");
}

TEST_F(BoundInterfacesTest, AnAllocatorOverrideMarkerOtherThanOneIsFatal)
{
	EXPECT_EQ(MemOverrideLinked(), 1);
	testsupport::CFatalErrorTrap trap;
	testsupport::CSpewCapture capture;
	EXPECT_NO_THROW(qgui::CheckMemOverride(&MemOverrideLinked));
	EXPECT_THROW(qgui::CheckMemOverride(&MarkerAnsweringZero), testsupport::FatalError);
	EXPECT_THROW(qgui::CheckMemOverride(nullptr), testsupport::FatalError);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "Must include memoverride in your project."), 2);
}

// A locale that writes decimal numbers with a comma, built from the system's
// locale sources into a directory of its own; empty when it cannot be built.
std::string BuildCommaLocale(const testsupport::CTempDir &dir)
{
	namespace fs = std::filesystem;
	const fs::path compiler = "/usr/bin/localedef";
	if (!fs::exists(compiler) || !fs::exists("/usr/share/i18n/locales/de_DE"))
		return "";
	const fs::path target = dir.Path() / "de_DE.UTF-8";
	testsupport::RunProcess({compiler.string(), "-i", "de_DE", "-f", "UTF-8", target.string()});
	return fs::exists(target / "LC_NUMERIC") ? "de_DE.UTF-8" : "";
}

// Sets environment variables for the length of a test and puts them back.
class CScopedEnvironment
{
public:
	~CScopedEnvironment()
	{
		for (const auto &[name, value] : m_Saved)
		{
			if (value.second)
				setenv(name.c_str(), value.first.c_str(), 1);
			else
				unsetenv(name.c_str());
		}
	}
	void Set(const char *pszName, const std::string &value)
	{
		if (!m_Saved.count(pszName))
		{
			const char *pszOld = std::getenv(pszName);
			m_Saved[pszName] = {pszOld ? pszOld : "", pszOld != nullptr};
		}
		setenv(pszName, value.c_str(), 1);
	}

private:
	std::map<std::string, std::pair<std::string, bool>> m_Saved;
};

TEST_F(BoundInterfacesTest, DecimalNumbersKeepThePointUnderACommaLocale)
{
	testsupport::CTempDir locales;
	const std::string comma = BuildCommaLocale(locales);
	if (comma.empty())
		GTEST_SKIP() << "no comma-decimal locale can be built here (localedef and the de_DE locale source)";
	CScopedEnvironment environment;
	environment.Set("LOCPATH", locales.Path().string());
	environment.Set("LC_ALL", comma);
	// The locale really writes a comma: asked for it, numbers read up to the point.
	ASSERT_NE(std::setlocale(LC_NUMERIC, ""), nullptr);
	ASSERT_EQ(std::strtod("1.5", nullptr), 1.0);
	std::setlocale(LC_NUMERIC, "C");

	g_FirstFactory.OfferAll();
	const InterfaceFactory factories[] = {&AskFirstFactory};
	ASSERT_TRUE(qgui::BindInterfaces("CLIENT", factories, 1));
	// Character classes, time, collation and money follow the user's environment.
	for (int category : {LC_CTYPE, LC_TIME, LC_COLLATE, LC_MONETARY})
		EXPECT_EQ(std::string(std::setlocale(category, nullptr)), comma) << category;
	EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
	EXPECT_DOUBLE_EQ(std::strtod("1.5", nullptr), 1.5);
	KeyValues *pSettings = new KeyValues("settings");
	ASSERT_TRUE(pSettings->LoadFromBuffer("settings.res", "\"settings\" { \"scale\" \"1.5\" }"));
	EXPECT_FLOAT_EQ(pSettings->GetFloat("scale"), 1.5f);
	pSettings->Destroy();
}
} // namespace boundinterfacestest
