// The rich text view's cost as the game's chat history uses it: 2,000 chat
// lines (a player's name in one colour, the message in another, some long
// enough to wrap) appended to a view 400 pixels wide that already holds its
// 65,536-character maximum, laid out after each line as a frame would
// (trimming the oldest half whenever the text passes the maximum, line
// breaks from the last line on, the scroll bar following the bottom). The
// widths come from the host's surface with the sample game's scheme and the
// DejaVu faces. Beside it, the width queries the work itself calls for, asked
// of the surface the library is bound to from a list: each appended character
// once, and the whole text again after each frame that trimmed it. The aim is
// at most three times the queries alone. Each prints the expected queries (chars);
// the view's run also the widths its layout asked (asked), and its time over
// the queries' (x_queries) when they ran first.
//
// Both refuse to run when the file system module, the UI services, the
// scheme or the DejaVu faces are missing, when the font measures a height or
// a sample width of 0, or when one recorded run of the appends measured no
// character, never trimmed the text, wrapped no chat line (no more display
// lines than line feeds), or asked for more than twice the expected queries.
#include "benchforwardingsurface.h"
#include "benchguibinding.h"
#include "benchscratchgame.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/schemes.h"
#include "engine/gui/uisystem.h"
#include "engine/host/gamemodule.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/platform.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/richtext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace benchrichtext
{
constexpr int VIEW_WIDE = 400;
constexpr int VIEW_TALL = 300;
constexpr int CHAT_LINES = 2000;
constexpr const char *SCHEME_FILE = "resource/ClientScheme.res";
// How far the view's own width queries may exceed the expected ones (carried words are measured twice).
constexpr std::size_t QUERY_MARGIN = 2;

// The host's surface, every call handed on to it; while a list is given,
// every width asked is appended to it.
class CMeasuringSurface final : public benchforwardingsurface::CBenchForwardingSurface
{
public:
	explicit CMeasuringSurface(IQGuiSurface &target) : CBenchForwardingSurface(target) {}

	void RecordInto(std::vector<std::pair<HFont, int>> *pQueries) { m_pQueries = pQueries; }

	int GetCharacterWidth(HFont font, int ch) override
	{
		if (m_pQueries)
			m_pQueries->emplace_back(font, ch);
		return CBenchForwardingSurface::GetCharacterWidth(font, ch);
	}

private:
	std::vector<std::pair<HFont, int>> *m_pQueries = nullptr;
};

// Chat line i: the player's name, then the message.
std::pair<std::string, std::string> ChatLine(int i)
{
	std::string name = "Player" + std::to_string(i % 32) + ": ";
	std::string message = "message " + std::to_string(i) + " about the next round";
	for (int n = 0; n < i % 7; ++n)
		message += " and some more words to wrap";
	return {name, message + "\n"};
}

void AppendChatLine(qgui::RichText &view, int i)
{
	const std::pair<std::string, std::string> line = ChatLine(i);
	view.InsertColorChange(Color(255, 180, 0, 255));
	view.InsertString(line.first.c_str());
	view.InsertColorChange(Color(230, 230, 230, 255));
	view.InsertString(line.second.c_str());
}

// The whole text of the view.
std::vector<wchar_t> ViewText(qgui::RichText &view)
{
	std::vector<wchar_t> text(static_cast<std::size_t>(view.GetTextLength()) + 1, L'\0');
	view.GetText(0, text.data(), static_cast<int>(text.size() * sizeof(wchar_t)));
	text.pop_back();
	return text;
}

// The library bound to the host's services with the sample game's scheme, and
// the width queries of one recorded run of the appends.
class CRichTextBench
{
public:
	CRichTextBench() : m_Surface(GuiSurface()), m_Schemes(&m_Surface, &GuiPanels())
	{
		m_strProblem = Load();
	}
	CRichTextBench(const CRichTextBench &) = delete;
	CRichTextBench &operator=(const CRichTextBench &) = delete;

	const std::string &Problem() const { return m_strProblem; }
	// The width queries the appends call for.
	const std::vector<std::pair<HFont, int>> &Queries() const { return m_Expected; }
	// The width queries the view's layout asked in the recorded run.
	std::size_t AskedCount() const { return m_nAsked; }

	// A view at its maximum, with its scheme applied and laid out.
	std::unique_ptr<qgui::RichText> MakeFullView()
	{
		auto pView = std::make_unique<qgui::RichText>(nullptr, "ChatHistory");
		pView->SetScheme(m_hScheme);
		pView->SetBounds(0, 0, VIEW_WIDE, VIEW_TALL);
		pView->ApplySchemeSettingsIfNeeded();
		// Filled to the maximum exactly, so that the first append trims.
		constexpr int FILL_MARGIN = 400;
		for (int i = 0; pView->GetTextLength() < qgui::RichText::DEFAULT_MAX_CHARS - FILL_MARGIN; ++i)
			AppendChatLine(*pView, i);
		const int nMissing = qgui::RichText::DEFAULT_MAX_CHARS - pView->GetTextLength();
		pView->InsertString(std::wstring(static_cast<std::size_t>(nMissing), L'x').c_str());
		pView->OnThink();
		return pView;
	}
	// Appends the chat lines, laying out after each; answers how often the text was trimmed. With a font and a
	// list, the widths the work calls for go into it: the appended characters, or the whole text after a trim.
	static int AppendChat(qgui::RichText &view, HFont font = 0, std::vector<std::pair<HFont, int>> *pExpected = nullptr)
	{
		int nTrims = 0;
		for (int i = 0; i < CHAT_LINES; ++i)
		{
			const int nBefore = view.GetTextLength();
			AppendChatLine(view, i);
			const bool bTrimmed = view.GetTextLength() < nBefore;
			nTrims += bTrimmed ? 1 : 0;
			view.OnThink();
			if (!pExpected)
				continue;
			if (bTrimmed)
			{
				for (wchar_t ch : ViewText(view))
					pExpected->emplace_back(font, ch);
			}
			else
			{
				const std::pair<std::string, std::string> line = ChatLine(i);
				for (char ch : line.first + line.second)
					pExpected->emplace_back(font, static_cast<unsigned char>(ch));
			}
		}
		return nTrims;
	}

private:
	std::string Load()
	{
		if (m_GameDir.Path().empty())
			return "the sample game directory could not be copied";
		if (!m_Module.Load(Plat_GetExecutableDir()))
			return "the file system module did not load: " + m_Module.LoadError();
		auto *pFileSystem = static_cast<IQFileSystem *>(m_Module.GetInterface(QFILESYSTEM_INTERFACE_VERSION));
		if (!pFileSystem)
			return "the file system module has no " + std::string(QFILESYSTEM_INTERFACE_VERSION);
		pFileSystem->RemoveAllSearchPaths();
		if (!pFileSystem->SetGameDirectory(m_GameDir.Path().c_str()) || !pFileSystem->AddSearchPath("", "GAME"))
			return "the file system took no search path " + m_GameDir.Path();
		const std::string bindProblem = m_Binding.Bind(m_Surface, m_Schemes, *pFileSystem, SCHEME_FILE, m_hScheme);
		if (!bindProblem.empty())
			return bindProblem;

		std::unique_ptr<qgui::RichText> pView = MakeFullView();
		const HFont font = qgui::scheme()->GetIScheme(m_hScheme)->GetFont("Default", false);
		if (m_Surface.GetFontTall(font) <= 0)
			return "the scheme's font has no height";
		for (int ch : {'P', 'm', '0', ':'})
		{
			if (m_Surface.GetCharacterWidth(font, ch) <= 0)
				return "the scheme's font measures '" + std::string(1, static_cast<char>(ch)) + "' 0 wide";
		}
		std::vector<std::pair<HFont, int>> asked;
		m_Surface.RecordInto(&asked);
		const int nTrims = AppendChat(*pView, font, &m_Expected);
		m_Surface.RecordInto(nullptr);
		m_nAsked = asked.size();
		if (asked.empty())
			return "the view's layout measured no character";
		if (nTrims == 0)
			return "the appends never trimmed the text";
		const std::vector<wchar_t> text = ViewText(*pView);
		const int nLineFeeds = static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
		if (pView->GetLineCount() <= nLineFeeds + 1)
			return "the view wrapped no chat line: " + std::to_string(pView->GetLineCount()) + " display lines for " +
				   std::to_string(nLineFeeds) + " line feeds";
		if (asked.size() > QUERY_MARGIN * m_Expected.size())
			return "the view asked " + std::to_string(asked.size()) + " widths where the work calls for " +
				   std::to_string(m_Expected.size());
		return "";
	}

	CScratchGameDir m_GameDir{"bench_richtext"};
	CGameModule m_Module{"filesystem_stdio.so"};
	CMeasuringSurface m_Surface;
	CSchemeManager m_Schemes;
	benchguibinding::CBenchGuiBinding m_Binding;
	HScheme m_hScheme = 0;
	std::vector<std::pair<HFont, int>> m_Expected;
	std::size_t m_nAsked = 0;
	std::string m_strProblem;
};

CRichTextBench *ReadyBench(benchmark::State &state)
{
	static CRichTextBench s_Bench;
	if (!s_Bench.Problem().empty())
	{
		state.SkipWithError(s_Bench.Problem().c_str());
		return nullptr;
	}
	return &s_Bench;
}

double g_flQueriesSeconds = 0.0;

void BM_RichTextWidthQueries(benchmark::State &state)
{
	CRichTextBench *pBench = ReadyBench(state);
	if (!pBench)
		return;
	// The surface the library is bound to, as the view's layout asks it.
	IQGuiSurface &surface = *qgui::surface();
	double flSeconds = 0.0;
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		int nSum = 0;
		for (const std::pair<HFont, int> &query : pBench->Queries())
			nSum += surface.GetCharacterWidth(query.first, query.second);
		benchmark::DoNotOptimize(nSum);
		flSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
	g_flQueriesSeconds = flSeconds / static_cast<double>(state.iterations());
	state.counters["chars"] = static_cast<double>(pBench->Queries().size());
}

void BM_RichTextChatAppends(benchmark::State &state)
{
	CRichTextBench *pBench = ReadyBench(state);
	if (!pBench)
		return;
	double flSeconds = 0.0;
	for (auto _ : state)
	{
		state.PauseTiming();
		std::unique_ptr<qgui::RichText> pView = pBench->MakeFullView();
		state.ResumeTiming();
		const auto start = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(CRichTextBench::AppendChat(*pView));
		flSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		state.PauseTiming();
		pView.reset();
		state.ResumeTiming();
	}
	flSeconds /= static_cast<double>(state.iterations());
	state.counters["chars"] = static_cast<double>(pBench->Queries().size());
	state.counters["asked"] = static_cast<double>(pBench->AskedCount());
	if (flSeconds > 0.0 && g_flQueriesSeconds > 0.0)
		state.counters["x_queries"] = flSeconds / g_flQueriesSeconds;
}
} // namespace benchrichtext

BENCHMARK(benchrichtext::BM_RichTextWidthQueries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(benchrichtext::BM_RichTextChatAppends)->Unit(benchmark::kMillisecond)->UseRealTime();
