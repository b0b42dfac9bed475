// One host run of a sample with the test dialog open ("ui_testdialog"), shared
// by a suite: what the run printed, the picture it saved, and readers of the
// dialog's own lines.
#pragma once

#include "engine/render/rendercontext.h"
#include "hostprocessfixture.h"
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace testdialogrun
{
struct TestDialogRun_t
{
	testsupport::StreamsResult m_Result;
	std::string m_strAll;
	testsupport::ProbePicture_t m_Picture;
	std::string m_strPictureError;
};

// The lines that begin with that prefix ("ui_testdialog: ", "ui_testframe: "), without it, in order.
inline std::vector<std::string> PrefixedLines(const std::string &output, const std::string &prefix)
{
	std::vector<std::string> lines;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		if (line.compare(0, prefix.size(), prefix) == 0)
			lines.push_back(line.substr(prefix.size()));
	}
	return lines;
}

// Whether the host ended with exit code 0 and without a sanitizer's report;
// otherwise with everything it printed.
inline ::testing::AssertionResult RanClean(const testsupport::StreamsResult &result)
{
	const std::string all = result.m_Output + result.m_Errors;
	if (result.m_nExitCode != 0)
		return ::testing::AssertionFailure() << "exit code " << result.m_nExitCode << "\n" << all;
	for (const char *pszReport : {"ERROR: AddressSanitizer", "runtime error"})
		if (all.find(pszReport) != std::string::npos)
			return ::testing::AssertionFailure() << "\"" << pszReport << "\" reported\n" << all;
	return ::testing::AssertionSuccess();
}

// Whether every line stands whole in what the host printed, each after the one
// before it; otherwise with the first missing and everything the host printed.
inline ::testing::AssertionResult PrintedInOrder(const testsupport::StreamsResult &result,
												 const std::vector<std::string> &lines)
{
	size_t nAt = 0;
	for (const std::string &line : lines)
	{
		const size_t nFound = result.m_Output.find(line + "\n", nAt);
		if (nFound == std::string::npos)
			return ::testing::AssertionFailure() << line << "\n" << result.m_Output << result.m_Errors;
		nAt = nFound + line.size();
	}
	return ::testing::AssertionSuccess();
}

// Light text on the dialog's dark background.
inline bool IsLightPixel(const std::array<int, 4> &rgba)
{
	return rgba[0] >= 160 && rgba[1] >= 160 && rgba[2] >= 160;
}

// A suite whose tests read the one run its SetUpTestSuite starts; TRun is
// TestDialogRun_t or a run holding more.
template <class TRun>
class CTestDialogSuite : public HostProcessTest
{
protected:
	// Runs the sample game's host with those arguments; where a drawing context
	// exists, reads the screenshot of that name the run saved.
	static TRun &StartRun(const std::vector<std::string> &args, const std::string &screenshot)
	{
		s_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		s_pRun = std::make_unique<TRun>();
		TRun &run = *s_pRun;
		run.m_Result = s_pProbe->Run(args);
		run.m_strAll = run.m_Result.m_Output + run.m_Result.m_Errors;
		if (CRenderContext::Get().Available())
			s_pProbe->Picture(screenshot, run.m_Picture, run.m_strPictureError);
		return run;
	}
	static void TearDownTestSuite()
	{
		s_pRun.reset();
		s_pProbe.reset();
	}

	static const testsupport::CRenderProbe &Probe() { return *s_pProbe; }
	static const TRun &Run() { return *s_pRun; }
	static std::vector<std::string> Lines() { return PrefixedLines(Run().m_Result.m_Output, "ui_testdialog: "); }

private:
	inline static std::unique_ptr<testsupport::CRenderProbe> s_pProbe;
	inline static std::unique_ptr<TRun> s_pRun;
};
} // namespace testdialogrun
