// The class reference of docs/levels.md, the part after the heading "## Entity
// classes by family", is what the host's "class_reference" prints: the document
// cannot drift from the classes' data descriptions. VANTIRA_LEVELS_DOC names
// another copy of the document to compare with.
#include "hostprocessfixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{
constexpr const char *LEVELS_DOC_HEADING = "\n## Entity classes by family\n\n";

class ClassReferenceTest : public HostProcessTest
{
protected:
	static std::string DocumentReference()
	{
		const char *pszPath = getenv("VANTIRA_LEVELS_DOC");
		std::ifstream file(pszPath ? std::string(pszPath) : std::string(VANTIRA_GAME_DIR) + "/../docs/levels.md");
		std::ostringstream text;
		text << file.rdbuf();
		const std::string document = text.str();
		const size_t heading = document.find(LEVELS_DOC_HEADING);
		return heading == std::string::npos ? "" : document.substr(heading + strlen(LEVELS_DOC_HEADING));
	}
};

TEST_F(ClassReferenceTest, TheDocumentsReferenceIsTheCommandsOutput)
{
	const testsupport::ProcessResult result =
		Host({"-game", "game", "+echo", "==reference", "+class_reference", "+echo", "==end", "+quit"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string section = OutputSection(result.m_Output, "reference");
	ASSERT_FALSE(section.empty()) << result.m_Output;
	const std::string generated = section.substr(section.find('\n') + 1) + "\n";
	EXPECT_NE(generated.find("\n#### trigger_multiple\n"), std::string::npos) << generated;
	const std::string document = DocumentReference();
	ASSERT_FALSE(document.empty()) << "docs/levels.md has no \"## Entity classes by family\" section";
	EXPECT_EQ(document, generated) << "run the host with +class_reference and put its output after the heading";
}
} // namespace
